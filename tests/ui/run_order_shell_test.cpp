// The run order joined to the shell under the offscreen platform: the real Application, its
// main window, the run order and Program Timing windows and the editor, wired as the program
// wires them.

#include "app/ui/run_order_shell.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <filesystem>
#include <string>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "editor/run_order_edits_adapter.h"
#include "editor/ui/edit_screen.h"
#include "prompt/ui/prompt_output.h"
#include "runorder/run_times.h"
#include "runorder/story_status.h"
#include "runorder/ui/display_rt_screen.h"
#include "runorder/ui/insert_dlg.h"
#include "runorder/ui/rt_grid.h"
#include "runorder/ui/run_grid.h"
#include "runorder/ui/run_screen.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

// stories: each a slug text and a body text.
std::string NativeScript(const std::vector<std::pair<std::string, std::string>>& stories) {
  std::vector<std::pair<std::string, std::string>> lines;
  for (const auto& [slug, body] : stories) {
    // A slug line carries its story's identifier: the text between the brackets.
    const std::string id = slug.substr(1, slug.find(']') - 1);
    lines.emplace_back("16,2057," + id + ",,0,", slug);
    lines.emplace_back("0,2057,", body);
  }
  return testing::NativeScript(lines);
}

class RunOrderShellTest : public testing::ProgramTest {
 protected:
  void Start() {
    StartProgram();
    shell = &program->windows.run_order_shell();
  }
  void Open(const std::vector<std::pair<std::string, std::string>>& stories) {
    dir.Write("script.tvl", NativeScript(stories));
    ASSERT_TRUE(app->OpenScriptByName(dir.File("script.tvl")));
  }
  QString RunTimePanel() const {
    return form->findChild<QLabel*>(QStringLiteral("RunTimeDataPanel"))->text();
  }
  std::string Cell(int row, int column) { return run->model().DataCell(row, column).text; }
  void Activate(QWidget* window) {
    for (QMdiSubWindow* sub : form->mdi_area()->subWindowList()) {
      if (sub->widget() == window) form->mdi_area()->setActiveSubWindow(sub);
    }
  }
  void Mouse(QEvent::Type type, int row, int column) {
    RunGrid* grid = run->grid();
    const QPointF at = QRectF(grid->CellRect(row, column)).center();
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &event);
  }

  RunOrderShell* shell = nullptr;
};

TEST_F(RunOrderShellTest, TypingIntoAStoryChangesItsTimeAndTheProgrammeTotal) {
  Start();
  Open({{"[1] NEWS", "one two three four five six seven eight nine ten eleven twelve x"},
        {"[2] SPORT", "a b c d e f g h i j k l m n o p q r s t u v w x y z aa bb cc dd x"}});
  // A load counts every story: 12 and 30 words at 3 words a second.
  EXPECT_EQ(Cell(1, 2), "00:04");
  EXPECT_EQ(Cell(2, 2), "00:10");
  EXPECT_EQ(RunTimePanel(), QStringLiteral("00:00:14"));
  store::e_object* body = app->run_order().first_story()->line->next;
  app->store().current_line() = body;
  app->store().caret_column = 0;
  for (int i = 0; i < 9; ++i) {
    for (const char c : std::string("more ")) edit->model().KeyPress(static_cast<std::uint8_t>(c));
  }
  // Nine more words, wherever the editor broke the paragraph.
  store::r_object* first = app->run_order().first_story();
  const std::uint32_t units =
      runorder::StoryLength(app->store(), *first, app->run_order().timing());
  EXPECT_EQ(units, 21u);
  EXPECT_EQ(Cell(1, 2), "00:07");
  EXPECT_EQ(RunTimePanel(), QStringLiteral("00:00:17"));
}

TEST_F(RunOrderShellTest, ShowTopScrollsTheGridAndTheTimingWindow) {
  Start();
  std::vector<std::pair<std::string, std::string>> stories;
  // More stories than a full-height run order window on a 1080-line screen shows.
  for (int i = 1; i <= 100; ++i) {
    stories.push_back({"[" + std::to_string(i) + "] STORY", "text of the story x"});
  }
  Open(stories);
  run->timing_screen()->show();
  run->timing_screen()->model().Rebuild();
  run->grid()->SetTopRow(30);
  run->timing_screen()->grid()->SetTopRow(50);
  app->run_order().ShowTopStory();
  EXPECT_EQ(run->grid()->top_row(), 1);
  EXPECT_EQ(run->timing_screen()->grid()->top_row(), 1);
  app->run_order().ShowLastStory();
  EXPECT_GT(run->grid()->top_row(), 30);  // as far as the grid scrolls

  // The Program Timing columns are the operator's too: a dragged border is kept.
  RtGrid* timing = run->timing_screen()->grid();
  const int border = timing->CellRect(0, 0).right() + 1;
  const int before = timing->widths()[0];
  for (const auto& [type, x] : {std::pair{QEvent::MouseButtonPress, border},
                                std::pair{QEvent::MouseMove, border + 25},
                                std::pair{QEvent::MouseButtonRelease, border + 25}}) {
    const QPointF at(x, 5);
    QMouseEvent event(type, at, timing->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(timing->viewport(), &event);
  }
  EXPECT_EQ(timing->widths()[0], before + 25);
  EXPECT_EQ(app->settings().Int(config::Key::kDisplayRtC0), before + 25);
  EXPECT_EQ(app->run_order().SelectedStory()->story_id, "100");
}

TEST_F(RunOrderShellTest, InsertDialogStaysOpenAndChainsTheInserts) {
  Start();
  Open({{"[1] A", "a x"}, {"[2] B", "b x"}, {"[3] C", "c x"}, {"[4] D", "d x"}});
  run->findChild<QAbstractButton*>(QStringLiteral("RunInsertBtn"))->click();
  auto* dialog = run->findChild<TInsertDlg*>();
  ASSERT_NE(dialog, nullptr);
  const auto field = [dialog](const char* name) {
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
  };
  field("SourceStoryEdit")->setText(QStringLiteral("4"));
  field("DestinationStoryEdit")->setText(QStringLiteral("1"));
  dialog->accept();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(field("SourceStoryEdit")->text(), QString());
  EXPECT_EQ(field("DestinationStoryEdit")->text(), QStringLiteral("4"));
  field("SourceStoryEdit")->setText(QStringLiteral("3"));
  dialog->accept();
  std::vector<std::string> order;
  for (store::r_object* e : app->run_order().Stories()) order.push_back(e->story_id);
  EXPECT_EQ(order, (std::vector<std::string>{"1", "4", "3", "2"}));
  // A story after itself is refused and the dialogue keeps its fields.
  field("SourceStoryEdit")->setText(QStringLiteral("3"));
  dialog->accept();
  EXPECT_EQ(vh.dialogs.asked.back().text, app->MessageText(170));
  EXPECT_EQ(field("SourceStoryEdit")->text(), QStringLiteral("3"));
}

// The windows serve the run order's references: a drag over a story that an exchange
// replaces follows the new version (the sanitizers watch the freed one).
TEST_F(RunOrderShellTest, DragDuringAnExchange) {
  Start();
  Open({{"[1] A", "a x"}, {"[2] B", "b x"}, {"[3] C", "c x"}, {"[2] B NEW", "new x"}});
  store::r_object* pnew = app->run_order().Stories()[3];
  runorder::SetStoryStatus(app->store(), pnew->line, runorder::StoryStatus::kPnew);
  run->Refresh();
  Mouse(QEvent::MouseButtonPress, 2, 6);
  Mouse(QEvent::MouseMove, 3, 6);
  app->run_order().ExchangePnew({.show_messages = false});
  Mouse(QEvent::MouseMove, 1, 6);
  Mouse(QEvent::MouseButtonRelease, 1, 6);
  EXPECT_EQ(app->run_order().first_story(), pnew);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

// Reordering while prompting re-sends the card's page from where it is: the presenter keeps
// reading the AIR story and the story after it is the new next one.
TEST_F(RunOrderShellTest, ReorderingWhilePromptingResendsThePage) {
  Start();
  Open({{"[1] A", "a x"}, {"[2] B", "b x"}, {"[3] C", "c x"}, {"[4] D", "d x"}});
  runorder::RunOrder& order = app->run_order();
  order.Select(order.first_story());
  app->engine().RequestStart(prompt::StartKind::kChosen);
  vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000);
  ASSERT_TRUE(app->engine().prompting());
  ASSERT_EQ(order.air_story(), order.first_story());
  const auto resent = [&](std::int64_t before) {
    return vh.loop.WaitUntil([&] { return app->engine().counters().resends > before; }, 3000);
  };
  std::int64_t before = app->engine().counters().resends;
  ASSERT_EQ(order.InsertStory("4", "", "1", ""), runorder::InsertResult::kDone);
  EXPECT_TRUE(resent(before));
  // Dropping a story re-sends too, and the AIR story stays on air where it is read.
  before = app->engine().counters().resends;
  order.Select(order.Stories()[2]);
  order.DropStories();
  EXPECT_TRUE(resent(before));
  EXPECT_EQ(order.air_story()->story_id, "1");
  std::vector<std::string> ids;
  for (store::r_object* e : order.Stories()) ids.push_back(e->story_id);
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "4", "3", "2"}));
}

TEST_F(RunOrderShellTest, RunOrderMenuFollowsTheActiveWindow) {
  Start();
  Open({{"[1] A", "a x"}, {"[2] B", "b x"}});
  QAction* insert_after_air = form->Item(QStringLiteral("InsertAfterOnAirItem"));
  Activate(edit);
  // End belongs to the editor while it is active.
  EXPECT_FALSE(insert_after_air->isEnabled());
  EXPECT_FALSE(form->Item(QStringLiteral("MainRunOrderItem"))->isEnabled());
  Activate(run);
  EXPECT_TRUE(insert_after_air->isEnabled());
  EXPECT_FALSE(form->Item(QStringLiteral("RunOrderUndoLastMoveItem"))->isEnabled());
  ASSERT_EQ(app->run_order().InsertStory("1", "", "2", ""), runorder::InsertResult::kDone);
  EXPECT_TRUE(form->Item(QStringLiteral("RunOrderUndoLastMoveItem"))->isEnabled());
}

TEST_F(RunOrderShellTest, ShiftArrowsExtendTheSelectionAndColumnsAreKept) {
  Start();
  Open({{"[1] A", "a b c x"}, {"[2] B", "b c d x"}, {"[3] C", "c d e x"}, {"[4] D", "d x"}});
  runorder::RunOrder& order = app->run_order();
  order.Select(order.Stories()[1]);
  const auto key = [this](Qt::Key k, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(run->grid(), &press);
  };
  key(Qt::Key_Down, Qt::ShiftModifier);
  key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(order.SelectedStory(), order.Stories()[1]);
  EXPECT_EQ(order.selected_last(), order.Stories()[3]);
  key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(order.selected_last(), order.Stories()[2]);
  // Calculate Run Time over the two stories: three words each.
  EXPECT_EQ(run->model().SelectionRunTime(), "00:02");
  key(Qt::Key_Up, Qt::NoModifier);
  EXPECT_EQ(order.SelectedStory(), order.selected_last());

  // A header border dragged to the right widens its column in the configuration.
  RunGrid* grid = run->grid();
  const int before = grid->column_width(1);
  const int border = grid->column_width(0) + before;
  const auto mouse = [grid](QEvent::Type type, int x) {
    const QPointF at(x, 5);
    QMouseEvent event(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &event);
  };
  mouse(QEvent::MouseButtonPress, border);
  mouse(QEvent::MouseMove, border + 30);
  mouse(QEvent::MouseButtonRelease, border + 30);
  EXPECT_EQ(grid->column_width(1), before + 30);
  EXPECT_EQ(app->settings().Int(config::Key::kRunOrderC1), before + 30);
}

TEST_F(RunOrderShellTest, TheStoryColumnFitsEveryIdentifier) {
  Start();
  Open({{"[1] A", "first"}, {"[WEATHER-LATE] B", "second"}});
  RunGrid* grid = run->grid();
  EXPECT_GT(grid->column_width(0), grid->fontMetrics().horizontalAdvance("WEATHER-LATE"));
}

TEST_F(RunOrderShellTest, DoubleClickShowsTheStorysFirstLineInTheEditor) {
  Start();
  Open({{"[1] A", "first story text x"}, {"[2] B", "second story text x"}});
  app->store().caret_column = 4;
  Mouse(QEvent::MouseButtonPress, 2, 6);
  Mouse(QEvent::MouseButtonRelease, 2, 6);
  QMouseEvent twice(QEvent::MouseButtonDblClick, QRectF(run->grid()->CellRect(2, 6)).center(),
                    QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(run->grid()->viewport(), &twice);
  store::r_object* two = app->run_order().Stories()[1];
  EXPECT_EQ(app->store().top_line().get(), two->line);
  EXPECT_EQ(app->store().current_line().get(), two->line->next);
  EXPECT_EQ(app->store().caret_column, 4);
  EXPECT_EQ(form->mdi_area()->activeSubWindow()->widget(), edit);
  // A selected story is where the preview shows from while not prompting.
  EXPECT_EQ(shell->preview_line(), two->line);
  // A button whose command is not built says so on the status line.
  run->findChild<QAbstractButton*>(QStringLiteral("SaveRunOrderRemoteBtn"))->click();
  EXPECT_EQ(form->status_line()->text(), QStringLiteral("Save Run Order (Remote) not available"));
}

}  // namespace
}  // namespace telvane::ui
