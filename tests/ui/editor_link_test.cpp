// The editor inside the real program: what is typed, selected and deleted reaches the run
// order's times and the prompt preview, and the menus type through the editing model.

#include "app/editor_link.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <filesystem>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "editor/ui/edit_screen.h"
#include "program_under_test.h"
#include "prompt/ui/prompt_output.h"
#include "runorder/ui/run_grid.h"
#include "runorder/ui/run_screen.h"
#include "store/line_markers.h"

namespace telvane::ui {
namespace {

namespace lf = store::line_flag;

// Two stories in the native format, each a slug line and one line of text.
std::string TwoStories() {
  return testing::NativeScript({{"16,2057,1,,0,", "[1] NEWS"},
                                {"8,2057,", "Good evening."},
                                {"16,2057,2,,0,", "[2] WEATHER"},
                                {"8,2057,", "Rain later."}});
}

class EditorLinkTest : public testing::ProgramTest {
 protected:
  EditorLinkTest() {
    dir.Write("two.tvl", TwoStories());
    StartProgram();
  }
  void Key(int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(edit, &press);
  }
  void Type(const QString& text) {
    for (const QChar c : text) Key(0, QString(c));
  }
  std::string StoryTime(int row) const { return run->model().DataCell(row, 2).text; }
  // The real line at index, 0 for the first.
  store::e_object* Line(int index) const {
    store::e_object* line = app->store().first_line();
    for (; index > 0; --index) line = line->next;
    return line;
  }
};

TEST_F(EditorLinkTest, TypingAndDeletingASelectionReachTheRunOrderAndThePreview) {
  ASSERT_TRUE(app->OpenScriptByName(dir.File("two.tvl")));
  ASSERT_EQ(app->run_order().story_count(), 2);
  const std::string time_before = StoryTime(1);
  const std::string other_before = StoryTime(2);
  const QImage preview_before = preview->grab().toImage();

  edit->PlaceCaretAt(Line(1), 13);
  Type(
      QStringLiteral(" The storm brought down power lines across the county and schools "
                     "stay closed tomorrow while crews work through the night."));
  EXPECT_NE(StoryTime(1), time_before);
  EXPECT_EQ(StoryTime(2), other_before);
  EXPECT_NE(preview->grab().toImage(), preview_before);
  const std::uint32_t typed_length = app->run_order().first_story()->length;

  // Shift+Left selects the last word; Delete takes it, and the story's length follows.
  for (int i = 0; i < 7; ++i) Key(Qt::Key_Left, {}, Qt::ShiftModifier);
  EXPECT_TRUE(edit->model().block_selected());
  Key(Qt::Key_Delete);
  EXPECT_FALSE(edit->model().block_selected());
  EXPECT_LT(app->run_order().first_story()->length, typed_length);
  const store::e_object* body = Line(1);
  std::string text;
  for (const store::e_object* l = body; !store::IsSlugLine(*l); l = l->next) {
    text += l->text_a + l->text_b;
  }
  EXPECT_TRUE(text.ends_with("through the")) << text;
  EXPECT_TRUE(app->store().script_changed());
}

TEST_F(EditorLinkTest, InsertMenuTypesThroughTheEditorAndItsRefusals) {
  ASSERT_TRUE(app->OpenScriptByName(dir.File("two.tvl")));
  store::e_object* body = Line(1);
  edit->PlaceCaretAt(body, 4);
  form->Item(QStringLiteral("InsertHardSpaceItem"))->trigger();
  EXPECT_EQ(body->text_a, std::string("Good") + store::kHardSpace + " evening.");
  EXPECT_EQ(app->store().caret_column, 5);
  // On a hard blank line the editor refuses with message 309, as it does for a key.
  body->flags |= lf::kHardBlank;
  vh.dialogs.asked.clear();
  form->Item(QStringLiteral("InsertHardHyphenItem"))->trigger();
  ASSERT_EQ(vh.dialogs.asked.size(), 1u);
  EXPECT_EQ(vh.dialogs.asked[0].text, app->MessageText(309));
  EXPECT_EQ(body->text_a, std::string("Good") + store::kHardSpace + " evening.");
}

TEST_F(EditorLinkTest, StudioColumnTakesASpaceAndAJoinKeepsItsInstruction) {
  app->settings().SetBool(config::Key::kMainStudioInstructions, true);
  app->settings().SetBool(config::Key::kScriptDotSpace, true);
  app->SettingsChanged();
  edit->ApplySettings();
  ASSERT_TRUE(app->OpenScriptByName(dir.File("two.tvl")));
  store::e_object* body = Line(1);
  // A press in the studio column beside "Good evening." types there; the space after the
  // thirteenth character is not read against the script's sentence end.
  const int y = edit->rows_top() + edit->row_height() + edit->row_height() / 2;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, y),
                    QPointF(edit->mapToGlobal(QPoint(10, y))), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(edit, &press);
  ASSERT_TRUE(edit->model().studio_typing());
  Type(QStringLiteral("STUDIO WIDE A SHOT"));
  EXPECT_EQ(body->studio_text, "STUDIO WIDE A SHOT");
  EXPECT_EQ(Line(2)->studio_text, "");

  // Enter splits "Rain later."; a tie on "later" goes down with it and Backspace brings the
  // word, its mark and its instruction back up.
  edit->model().SetStudioTyping(false);
  store::e_object* rain = Line(3);
  edit->PlaceCaretAt(rain, 5);
  Key(Qt::Key_Return);
  store::e_object* later = rain->next;
  ASSERT_EQ(later->text_a, "later.");
  later->studio_text = "VT";
  later->colour_a[4] = static_cast<char>(later->colour_a[4] | store::colour_bit::kStudioMark);
  later->flags |= lf::kStudioMark;
  Key(Qt::Key_Backspace);
  EXPECT_EQ(rain->text_a + rain->text_b, "Rain later.");
  EXPECT_EQ(rain->studio_text, "VT");
  EXPECT_TRUE(store::HasFlag(*rain, lf::kStudioMark));
  EXPECT_EQ(body->studio_text, "STUDIO WIDE A SHOT");
}

TEST_F(EditorLinkTest, SlugLinesAreMadeAndEndedThroughTheRunOrder) {
  app->settings().SetInt(config::Key::kSlugDlgLeft, 150);
  app->settings().SetInt(config::Key::kSlugDlgTop, 120);
  ASSERT_TRUE(app->OpenScriptByName(dir.File("two.tvl")));
  edit->PlaceCaretAt(Line(3), 11);
  Type(QStringLiteral(" Heavy"));
  ASSERT_GT(app->run_order().Stories()[1]->length, 0u);
  // Create Slug Line on "Rain later.": the dialogue opens where it was left.
  edit->PlaceCaretAt(Line(3), 0);
  form->Item(QStringLiteral("EditCreateSlugItem"))->trigger();
  auto* slug_form = form->findChild<QDialog*>(QStringLiteral("TSlugForm"));
  ASSERT_NE(slug_form, nullptr);
  EXPECT_EQ(slug_form->pos(), QPoint(150, 120));
  auto* field = slug_form->findChild<QLineEdit*>(QStringLiteral("SlugData"));
  ASSERT_NE(field, nullptr);
  field->setText(QStringLiteral("9"));
  slug_form->move(170, 140);
  slug_form->accept();
  EXPECT_EQ(app->run_order().story_count(), 3);
  EXPECT_EQ(app->run_order().Stories()[2]->story_id, "9");
  // "Rain later. Heavy" left the weather story for the new one: its length is counted again.
  EXPECT_EQ(app->run_order().Stories()[1]->length, 0u);
  EXPECT_EQ(app->settings().Int(config::Key::kSlugDlgLeft), 170);
  EXPECT_EQ(app->settings().Int(config::Key::kSlugDlgTop), 140);
  // On a slug line it asks 495 and ends the story through the run order.
  vh.dialogs.answers = {platform::BoxAnswer::kOk};
  form->Item(QStringLiteral("EditCreateSlugItem"))->trigger();
  EXPECT_EQ(app->run_order().story_count(), 2);
  EXPECT_EQ(run->model().RowCount(0), 4);
}

TEST_F(EditorLinkTest, ColourSelectionColoursTheBlockAndTheTyping) {
  ASSERT_TRUE(app->OpenScriptByName(dir.File("two.tvl")));
  store::e_object* body = Line(1);
  edit->PlaceCaretAt(body, 0);
  Key(Qt::Key_Right, {}, Qt::ControlModifier | Qt::ShiftModifier);
  form->Item(QStringLiteral("ViewColorSelectionItem"))->setChecked(true);
  auto* red = form->findChild<QAbstractButton*>(QStringLiteral("TextColour1"));
  ASSERT_NE(red, nullptr);
  red->click();
  EXPECT_EQ(app->settings().Int(config::Key::kColorSelFgSel), 1);
  EXPECT_EQ(app->store().typing().fg_sel, 1);
  // "Good " is red now, "evening." is not.
  EXPECT_EQ(body->colour_a[0] & store::colour_bit::kTextMask, 1);
  EXPECT_EQ(body->colour_a[4] & store::colour_bit::kTextMask, 1);
  EXPECT_EQ(body->colour_a[5] & store::colour_bit::kTextMask, 0);
  EXPECT_TRUE(app->store().script_changed());
}

TEST_F(EditorLinkTest, StyleItemsFollowTheTextAtTheCaret) {
  ASSERT_TRUE(app->OpenScriptByName(dir.File("two.tvl")));
  store::e_object* body = Line(1);
  QAction* bold = form->Item(QStringLiteral("OptionsBoldItem"));
  ASSERT_TRUE(bold->isCheckable());
  edit->PlaceCaretAt(body, 0);
  Key(Qt::Key_Right, {}, Qt::ControlModifier | Qt::ShiftModifier);
  bold->trigger();
  EXPECT_EQ(body->style_a[0] & store::style_bit::kBold, store::style_bit::kBold);
  // Into the bold word the item is checked; past it, not.
  Key(Qt::Key_Right);
  edit->PlaceCaretAt(body, 2);
  EXPECT_TRUE(bold->isChecked());
  edit->PlaceCaretAt(body, 9);
  EXPECT_FALSE(bold->isChecked());
}

TEST_F(EditorLinkTest, ToggleCloakUsesSelectAllSluglinesOrTheRunOrdersStory) {
  ASSERT_TRUE(app->OpenScriptByName(dir.File("two.tvl")));
  const auto cloaked = [this](int index) { return store::HasFlag(*Line(index), lf::kCloaked); };
  edit->setFocus();
  form->Item(QStringLiteral("EditSelectAllSluglinesItem"))->trigger();
  EXPECT_TRUE(form->Item(QStringLiteral("EditSelectAllSluglinesItem"))->isChecked());
  form->Item(QStringLiteral("EditCloakLineItem"))->trigger();
  EXPECT_EQ((std::vector<bool>{cloaked(0), cloaked(1), cloaked(2), cloaked(3)}),
            (std::vector<bool>{true, false, true, false}));
  // A caret move ends the mode: the command acts on the caret line again.
  edit->PlaceCaretAt(Line(1), 0);
  Key(Qt::Key_Left);
  EXPECT_FALSE(edit->model().all_sluglines());
  form->Item(QStringLiteral("EditCloakLineItem"))->trigger();
  EXPECT_FALSE(cloaked(0));
  EXPECT_TRUE(cloaked(2));
  // With the run order grid focused it is the selected story that changes.
  form->activateWindow();
  run->grid()->setFocus();
  QApplication::processEvents();
  if (!run->grid()->hasFocus()) GTEST_SKIP() << "the platform gives no focus";
  app->run_order().Select(app->run_order().Stories()[1]);
  form->Item(QStringLiteral("EditCloakLineItem"))->trigger();
  EXPECT_FALSE(cloaked(2));
  EXPECT_FALSE(cloaked(0));
}

TEST_F(EditorLinkTest, EditingIsRefusedWhilePollingWhenConfigured) {
  ASSERT_TRUE(app->OpenScriptByName(dir.File("two.tvl")));
  store::e_object* body = Line(1);
  edit->PlaceCaretAt(body, 0);
  // A link running without the setting changes nothing.
  edit->SetNewsroomLinkRunning(true);
  Type(QStringLiteral("A"));
  EXPECT_EQ(body->text_a + body->text_b, "AGood evening.");
  app->settings().SetBool(config::Key::kMainDisableEditingWhilePolling, true);
  edit->ApplySettings();
  vh.dialogs.asked.clear();
  Type(QStringLiteral("B"));
  EXPECT_EQ(body->text_a + body->text_b, "AGood evening.");
  ASSERT_EQ(vh.dialogs.asked.size(), 1u);
  EXPECT_EQ(vh.dialogs.asked[0].text, app->MessageText(725));
  // The link stops: typing goes on.
  edit->SetNewsroomLinkRunning(false);
  Type(QStringLiteral("B"));
  EXPECT_EQ(body->text_a + body->text_b, "ABGood evening.");
}

}  // namespace
}  // namespace telvane::ui
