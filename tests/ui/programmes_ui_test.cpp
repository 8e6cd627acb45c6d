// The programmes of the demo script through the operator's program: Options > Multiple Run
// Order and View > Program List, a programme switched off in the programmes window and what
// the run order, the run time and the prompt make of it, and a script of two programmes saved
// and read back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include "app/ui/main_form.h"
#include "app/ui/programme_list_windows.h"
#include "devices/soft_card.h"
#include "program_under_test.h"
#include "runorder/story_ids.h"
#include "runorder/story_status.h"
#include "runorder/ui/program_font_new_dlg.h"
#include "runorder/ui/program_grid.h"
#include "runorder/ui/program_screen.h"
#include "runorder/ui/run_screen.h"

namespace telvane::ui {
namespace {

using config::Key;

class ProgrammesUiTest : public testing::ProgramTest {
 protected:
  ProgrammesUiTest() {
    StartProgram({dir.File("demo.tvl")});
    vh.dialogs.asked.clear();
  }
  QAction* Item(const char* name) const { return form->Item(QString::fromLatin1(name)); }
  // Multi Run on, the programmes window open and its list read from the run order.
  TProgramScreen* OpenProgrammes() {
    Item("OptionsMultipleRunOrderItem")->trigger();
    Item("ViewProgramItem")->trigger();
    TProgramScreen* screen = program->windows.programme_list().screen();
    if (screen != nullptr) screen->findChild<QToolButton*>("ProgramRefreshBtn")->click();
    return screen;
  }
  void DoubleClick(ProgramGrid* grid, int row, int column) {
    const QPointF at = QRectF(grid->CellRect(row, column)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &release);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, grid->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &twice);
  }
  QString RunTimePanel() const {
    return form->findChild<QLabel*>(QStringLiteral("RunTimeDataPanel"))->text();
  }
  store::r_object* Story(const char* id, const char* programme) {
    return runorder::FindStory(app->store(), id, programme, true);
  }
  std::vector<std::string> Programmes() {
    std::vector<std::string> ids;
    for (const runorder::ProgrammeRow& row : app->programmes().Rows()) ids.push_back(row.id);
    return ids;
  }
  // Prompts from the story at speed until the presenter reaches a story of the late bulletin
  // or a minute has gone by; the stories that were on air, in order.
  std::vector<std::string> PromptFrom(store::r_object* story) {
    std::vector<std::string> seen;
    app->run_order().Select(story);
    app->engine().RequestStart(prompt::StartKind::kChosen);
    EXPECT_TRUE(vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000));
    // The presenter's hand controller at full speed forward.
    devices::SoftCard* card = app->prompt_output()->soft_card();
    EXPECT_NE(card, nullptr);
    if (card != nullptr) card->HandSpeed(prompt::kSpeedMax);
    vh.loop.WaitUntil(
        [&] {
          const store::r_object* air = app->run_order().air_story();
          if (air != nullptr) {
            const std::string id = air->story_id + "," + air->second_id;
            if (seen.empty() || seen.back() != id) seen.push_back(id);
          }
          return air != nullptr && air->second_id == "LATE";
        },
        60000);
    app->engine().RequestStop(false);
    EXPECT_TRUE(vh.loop.WaitUntil([&] { return !app->engine().prompting(); }, 5000));
    return seen;
  }
};

TEST_F(ProgrammesUiTest, TheListNeedsMultiRunAndFollowsItsWindow) {
  for (const char* item : {"ViewProgramItem", "ProgramCreateItem", "ProgramActivityItem"}) {
    SCOPED_TRACE(item);
    form->status_line()->clear();
    Item(item)->trigger();
    EXPECT_EQ(program->windows.programme_list().screen(), nullptr);
    EXPECT_FALSE(Item("ViewProgramItem")->isChecked());
    EXPECT_EQ(form->status_line()->text(),
              QStringLiteral("Programmes need Options > Multiple Run Order"));
  }

  TProgramScreen* screen = OpenProgrammes();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isVisible());
  EXPECT_TRUE(Item("ViewProgramItem")->isChecked());
  EXPECT_EQ(screen->windowTitle(), QString::fromStdString(app->MessageText(420)));
  EXPECT_EQ(Programmes(), (std::vector<std::string>{"EVE", "LATE"}));
  ProgramGrid* grid = screen->grid();
  EXPECT_EQ(grid->CellText(2, 0), QStringLiteral(" LATE"));
  EXPECT_EQ(grid->CellText(2, 1), QString::fromStdString(app->MessageText(433)));

  // A programme without stories from the New Program dialogue (a double click below the
  // list); a bad entry is refused with message 480.
  DoubleClick(grid, 3, 0);
  TProgramFontNewDlg* dialog = screen->new_dialog();
  ASSERT_NE(dialog, nullptr);
  dialog->id_field()->setText(QStringLiteral("sport"));
  dialog->font_field()->setText(QStringLiteral("9"));
  dialog->accept();
  ASSERT_EQ(vh.dialogs.asked.size(), 1u);
  EXPECT_EQ(vh.dialogs.asked[0].text, app->MessageText(480));
  dialog->font_field()->setText(QStringLiteral("3"));
  dialog->accept();
  EXPECT_EQ(Programmes(), (std::vector<std::string>{"EVE", "LATE", "SPORT"}));
  EXPECT_EQ(app->programmes().Rows()[2].font, 2);

  screen->close();
  EXPECT_FALSE(Item("ViewProgramItem")->isChecked());
  EXPECT_FALSE(app->settings().Bool(Key::kMenuProgram));
  EXPECT_TRUE(app->settings().Bool(Key::kMenuMultiRun));
}

// The operator switches the late bulletin off and on in the programmes window: its stories go
// grey in the run order, its time leaves the run time, and the prompt runs from the end of the
// evening news past it.
TEST_F(ProgrammesUiTest, SwitchingAProgrammeOffChangesRunOrderTimingAndPrompting) {
  TProgramScreen* screen = OpenProgrammes();
  ASSERT_NE(screen, nullptr);
  const QString all = RunTimePanel();
  const int late_row = app->run_order().RowOf(Story("1", "LATE"));
  ASSERT_EQ(late_row, 14);

  DoubleClick(screen->grid(), 2, 1);
  EXPECT_FALSE(app->programmes().IsActive("LATE"));
  EXPECT_TRUE(runorder::IsInactive(*Story("4", "LATE")));
  EXPECT_EQ(screen->grid()->CellText(2, 1), QString());
  EXPECT_EQ(run->model().Colours(late_row, 6, false),
            (runorder::CellColours{runorder::grid_colour::kWhite, runorder::grid_colour::kSilver}));
  EXPECT_LT(RunTimePanel(), all);
  DoubleClick(screen->grid(), 2, 1);
  EXPECT_TRUE(app->programmes().IsActive("LATE"));
  EXPECT_EQ(RunTimePanel(), all);

  DoubleClick(screen->grid(), 2, 1);
  const std::vector<std::string> switched_off = PromptFrom(Story("12", "EVE"));
  EXPECT_EQ(switched_off, (std::vector<std::string>{"12,EVE", "13,EVE"}));
  DoubleClick(screen->grid(), 2, 1);
  const std::vector<std::string> switched_on = PromptFrom(Story("12", "EVE"));
  EXPECT_EQ(switched_on, (std::vector<std::string>{"12,EVE", "13,EVE", "1,LATE"}));
  EXPECT_TRUE(vh.dialogs.asked.empty());
}

TEST_F(ProgrammesUiTest, AScriptOfTwoProgrammesIsSavedAndReadBackInItsOrder) {
  TProgramScreen* screen = OpenProgrammes();
  ASSERT_NE(screen, nullptr);
  // The late bulletin dragged to the top of the list: the run order is regrouped by it.
  ProgramGrid* grid = screen->grid();
  const auto mouse = [grid](QEvent::Type type, int row) {
    const QPointF at = QRectF(grid->CellRect(row, 0)).center();
    QMouseEvent event(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &event);
  };
  mouse(QEvent::MouseButtonPress, 2);
  mouse(QEvent::MouseMove, 1);
  mouse(QEvent::MouseButtonRelease, 1);
  EXPECT_EQ(Programmes(), (std::vector<std::string>{"LATE", "EVE"}));
  ASSERT_EQ(app->run_order().first_story(), Story("1", "LATE"));
  vh.dialogs.files = {dir.File("two.tvl")};
  vh.dialogs.filter_indexes = {1};
  Item("FileSaveScriptAsItem")->trigger();
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return !app->files().save_in_progress(); }, 5000));
  ASSERT_EQ(app->files().save_error_code(), 0);

  const auto order = [this] {
    std::vector<std::string> ids;
    for (const store::r_object* e : app->run_order().Stories()) {
      ids.push_back(e->story_id + "," + e->second_id);
    }
    return ids;
  };
  const std::vector<std::string> saved = order();
  ASSERT_TRUE(app->FileNew());
  EXPECT_TRUE(app->run_order().empty());
  ASSERT_TRUE(app->OpenScriptByName(dir.File("two.tvl")));
  EXPECT_EQ(order(), saved);
  EXPECT_EQ(saved.size(), 17u);
  EXPECT_EQ(saved.front(), "1,LATE");
  EXPECT_EQ(saved[4], "1,EVE");
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

}  // namespace
}  // namespace telvane::ui
