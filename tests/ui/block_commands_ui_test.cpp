// The editor's block commands in the real program: select, cut, paste, undelete through the
// Edit menu, the system clipboard both ways, and text dropped on the editor.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "config/settings_keys.h"
#include "editor/ui/edit_screen.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

class BlockCommandsTest : public testing::ProgramTest {
 protected:
  BlockCommandsTest() {
    StartProgram({dir.File("demo.tvl")});
    vh.dialogs.asked.clear();
  }
  void Trigger(const char* name) {
    QAction* item = form->Item(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled()) << name;
    item->trigger();
    ASSERT_EQ(app->store().CheckScriptLinks().code, 0) << name;
  }
  std::vector<std::string> Ids() const {
    std::vector<std::string> ids;
    for (const store::r_object* r = app->store().run_head()->next; r != app->store().run_end();
         r = r->next) {
      ids.push_back(r->story_id);
    }
    return ids;
  }
  store::r_object* Story(int n) const {
    store::r_object* r = app->store().run_head()->next;
    for (; n > 0; --n) r = r->next;
    return r;
  }
  std::string Text(const store::e_object* line) const { return line->text_a + line->text_b; }
  // The text of the paragraph from line on (laid out again, its breaks may move).
  std::string ParagraphText(const store::e_object* line) const {
    std::string text;
    for (; !store::IsMargin(*line) && !store::IsSlugLine(*line) && !store::IsEmptyLine(*line);
         line = line->next) {
      text += Text(line);
      if ((line->flags & store::line_flag::kHardReturn) != 0) break;
    }
    return text;
  }
};

TEST_F(BlockCommandsTest, AStoryCutPastedTwoStoriesOnAndAParagraphUndeleted) {
  const std::vector<std::string> before = Ids();
  ASSERT_GE(before.size(), 4u);
  const std::string slug = Text(Story(0)->line);
  edit->PlaceCaretAt(Story(0)->line->next, 0);
  Trigger("EditSelectStoryItem");
  EXPECT_TRUE(edit->model().block_selected());
  Trigger("EditCutItem");
  EXPECT_EQ(Ids().front(), before[1]);
  // Other programs get the story as RTF and as text.
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
  EXPECT_TRUE(copied->text().startsWith(QString::fromStdString(slug)));

  // Two stories further on: before the slug line of what is now the third story.
  edit->PlaceCaretAt(Story(2)->line, 0);
  Trigger("EditPasteItem");
  const std::vector<std::string> moved = Ids();
  EXPECT_EQ(moved[0], before[1]);
  EXPECT_EQ(moved[1], before[2]);
  EXPECT_EQ(moved[2], before[0]);
  EXPECT_EQ(moved[3], before[3]);
  EXPECT_EQ(Text(Story(2)->line), slug);

  // A paragraph of the second story goes with Local Delete (after its question) and comes
  // back with Undelete.
  store::e_object* body = Story(1)->line->next;
  const std::string paragraph = ParagraphText(body);
  edit->PlaceCaretAt(body, 1);
  Trigger("EditSelectParagraphItem");
  Trigger("EditDeleteItem");
  ASSERT_EQ(vh.dialogs.asked.size(), 1u);
  EXPECT_EQ(vh.dialogs.asked[0].text, app->MessageText(23));
  EXPECT_NE(ParagraphText(Story(1)->line->next), paragraph);
  Trigger("EditUndoItem");
  EXPECT_EQ(ParagraphText(Story(1)->line->next), paragraph);
  EXPECT_EQ(Ids(), moved);
  // The story's cut is still there to bring back, until the script is saved whole.
  EXPECT_TRUE(form->Item(QStringLiteral("EditUndoItem"))->isEnabled());
  Trigger("FileSaveScriptItem");
  EXPECT_FALSE(form->Item(QStringLiteral("EditUndoItem"))->isEnabled());
}

TEST_F(BlockCommandsTest, ShiftDeleteCutsToOtherProgramsToo) {
  const std::vector<std::string> before = Ids();
  const std::string slug = Text(Story(0)->line);
  QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
  edit->PlaceCaretAt(Story(0)->line->next, 0);
  Trigger("EditSelectStoryItem");
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
  QApplication::sendEvent(edit, &press);
  EXPECT_EQ(Ids().front(), before[1]);
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
  EXPECT_TRUE(copied->text().startsWith(QString::fromStdString(slug)));
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

TEST_F(BlockCommandsTest, PasteFromOtherProgramsAndDrops) {
  store::e_object* line = Story(0)->line->next;
  const std::string text = Text(line);
  // Plain text: typed at the caret, its line break a new line.
  QGuiApplication::clipboard()->setText(QStringLiteral("Breaking:\r\nnews "));
  edit->PlaceCaretAt(line, 0);
  edit->PasteFromSystem();
  EXPECT_EQ(Text(Story(0)->line->next), "Breaking:");
  EXPECT_TRUE(Text(Story(0)->line->next->next).starts_with("news " + text.substr(0, 10)));
  // RTF through the import engine.
  auto* rtf = new QMimeData;
  rtf->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi {\\b Bold} words }");
  rtf->setText(QStringLiteral("plain words"));
  QGuiApplication::clipboard()->setMimeData(rtf);
  edit->PlaceCaretAt(Story(1)->line->next, 0);
  edit->PasteFromSystem();
  const store::e_object* pasted = Story(1)->line->next;
  EXPECT_TRUE(Text(pasted).starts_with("Bold words")) << Text(pasted);
  EXPECT_NE(pasted->style_a[0] & store::style_bit::kBold, 0);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  // A story without a number takes the next automatic one, which is not given out again.
  const int number = app->settings().Int(config::Key::kConstantsAutoStoryNumber);
  for (int paste = 0; paste < 2; ++paste) {
    auto* story = new QMimeData;
    story->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi %%B[] Late\\par words\\par }");
    QGuiApplication::clipboard()->setMimeData(story);
    edit->PlaceCaretAt(Story(1)->line, 0);
    edit->PasteFromSystem();
    EXPECT_EQ(Story(1)->story_id, std::to_string(number + paste));
  }
  EXPECT_EQ(app->settings().Int(config::Key::kConstantsAutoStoryNumber), number + 2);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);

  // A text dropped on a row of text goes in where it lands.
  const store::e_object* top = edit->model().top_line();
  int row = 0;
  for (; store::IsSlugLine(*top); top = top->next) ++row;
  const QPoint at(edit->text_left() + 3,
                  edit->rows_top() + row * edit->row_height() + edit->row_height() / 2);
  QMimeData dropped;
  dropped.setText(QStringLiteral("Dropped "));
  QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDragMoveEvent move(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_TRUE(Text(top).starts_with("Dropped ")) << Text(top);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

}  // namespace
}  // namespace telvane::ui
