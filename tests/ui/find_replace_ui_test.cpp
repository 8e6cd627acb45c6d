// Find and replace in the real program: the Edit menu opens the dialogues, their fields and
// buttons move the editor's caret and change the script.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "editor/ui/edit_screen.h"
#include "editor/ui/find_dialog.h"
#include "editor/ui/replace_dialog.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

// One story in the native format: a slug line and lines of text, each ending its paragraph.
std::string NewsScript() {
  // Line(0) is the slug line "[1] NEWS" and Line(1) to Line(3) are the three text lines, so each
  // test names a line by its place in this list.
  return testing::NativeScript({{"16,2057,1,,0,", "[1] NEWS"},
                                {"8,2057,", "The news at ten."},
                                {"8,2057,", "More news, newsnews."},
                                {"8,2057,", "End of the news"}});
}

// Opens the script below in the running program, then gives each test the dialogue's children, the
// script's lines and their joined text to check against.
class FindReplaceUiTest : public testing::ProgramTest {
 protected:
  FindReplaceUiTest() {
    // The file has to be on disk before StartProgram, which opens it as the program starts.
    dir.Write("news.tvl", NewsScript());
    StartProgram({dir.File("news.tvl")});
    // Emptied so that later counts of asked boxes cover only the message boxes raised by the test
    // itself.
    vh.dialogs.asked.clear();
  }
  template <typename T>
  T* Child(QWidget* parent, const char* name) const {
    // EXPECT rather than ASSERT because gtest's ASSERT needs a void function; the failure names
    // the missing child before the null result is used.
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static void TypeInto(QWidget* field, const QString& text) {
    for (const QChar c : text) {
      // A key event with no key code and the character as its text, one per character, so the
      // field's text changes as it would under typing.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
    }
  }
  store::e_object* Line(int index) const {
    store::e_object* line = app->store().first_line();
    // Follows next links with no end check, so index must lie inside the script.
    for (; index > 0; --index) line = line->next;
    return line;
  }
  std::string TextOf(int index) const { return Line(index)->text_a + Line(index)->text_b; }
  // The script's text, line after line: the reflow may break a line anew but keeps this.
  std::string Joined() const {
    std::string all;
    for (const store::e_object* l = app->store().first_line(); l != app->store().edit_tail();
         l = l->next) {
      // The script's whole text, with no mark between lines, so the check holds however the reflow
      // breaks the lines.
      all += l->text_a + l->text_b;
    }
    return all;
  }
};

TEST_F(FindReplaceUiTest, FindGoesDownAndUpFromTheCaret) {
  edit->PlaceCaretAt(Line(1), 0);
  form->Item(QStringLiteral("EditFindItem"))->trigger();
  auto* dialogue = form->findChild<TMyFindDlg*>();
  ASSERT_NE(dialogue, nullptr);
  EXPECT_TRUE(dialogue->isVisible());
  EXPECT_TRUE(dialogue->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(dialogue->pos(), QPoint(340, 340));
  auto* field = Child<QLineEdit>(dialogue, "FindData");
  auto* find_next = Child<QPushButton>(dialogue, "FindNextButton");
  // The button starts disabled with the field empty.
  EXPECT_FALSE(find_next->isEnabled());

  TypeInto(field, QStringLiteral("news"));
  // Typing arms a delay: at 249 ms the button is still off and at 250 ms it comes on.
  vh.loop.Advance(249);
  EXPECT_FALSE(find_next->isEnabled());
  vh.loop.Advance(1);
  EXPECT_TRUE(find_next->isEnabled());

  find_next->click();
  // The caret lands on the start of the match: "The news at ten." has "news" at column 4.
  EXPECT_EQ(edit->model().current_line(), Line(1));
  EXPECT_EQ(edit->model().caret_column(), 4);
  find_next->click();
  // The next search starts past the last match, so it finds "More news," at column 5 rather than
  // column 4 again.
  EXPECT_EQ(edit->model().current_line(), Line(2));
  EXPECT_EQ(edit->model().caret_column(), 5);
  Child<QCheckBox>(dialogue, "WholeWordCheckBox")->setChecked(true);
  // With whole word on, "newsnews" at Line(2) column 11 is passed over and "End of the news"
  // matches at column 11.
  find_next->click();
  EXPECT_EQ(edit->model().current_line(), Line(3));
  EXPECT_EQ(edit->model().caret_column(), 11);

  Child<QRadioButton>(dialogue, "UpButton")->setChecked(true);
  find_next->click();
  EXPECT_EQ(edit->model().current_line(), Line(2));
  EXPECT_EQ(edit->model().caret_column(), 5);
  // Up again finds the first line's; above it the slug line has "NEWS", and case counts now.
  Child<QCheckBox>(dialogue, "MatchCaseCheckBox")->setChecked(true);
  find_next->click();
  find_next->click();
  EXPECT_EQ(edit->model().current_line(), Line(1));
  // The slug's "NEWS" fails the case check, so the second click finds nothing, leaves the caret on
  // Line(1) and asks one box: the search text, a space and message 19.
  ASSERT_EQ(vh.dialogs.asked.size(), 1U);
  EXPECT_EQ(vh.dialogs.asked[0].text, "news " + app->MessageText(19));

  dialogue->move(120, 130);
  Child<QPushButton>(dialogue, "CancelButton")->click();
  EXPECT_FALSE(dialogue->isVisible());
  // Cancel hides the dialogue and keeps its place in kFindLeft and kFindTop for next time.
  EXPECT_EQ(app->settings().Int(config::Key::kFindLeft), 120);
  EXPECT_EQ(app->settings().Int(config::Key::kFindTop), 130);
}

TEST_F(FindReplaceUiTest, ReplaceOneInBoldRedThenAllOfAWordItsReplacementContains) {
  edit->PlaceCaretAt(Line(1), 0);
  form->Item(QStringLiteral("EditReplaceItem"))->trigger();
  auto* dialogue = form->findChild<TMyReplaceDlg*>();
  ASSERT_NE(dialogue, nullptr);
  EXPECT_TRUE(dialogue->isVisible());
  TypeInto(Child<QLineEdit>(dialogue, "FindData"), QStringLiteral("news"));
  TypeInto(Child<QLineEdit>(dialogue, "ReplaceData"), QStringLiteral("newsroom"));
  vh.loop.Advance(250);
  auto* replace = Child<QPushButton>(dialogue, "ReplaceButton");
  ASSERT_TRUE(replace->isEnabled());
  // The background list starts on entry 7; the colour check below uses it.
  EXPECT_EQ(Child<QComboBox>(dialogue, "ReplaceBgPanel")->currentIndex(), 7);
  Child<QCheckBox>(dialogue, "BoldCheckBox")->setChecked(true);
  Child<QComboBox>(dialogue, "ReplaceFgPanel")->setCurrentIndex(1);

  replace->click();
  EXPECT_EQ(TextOf(1), "The newsroom at ten.");
  const store::e_object* line = Line(1);
  for (std::size_t i = 4; i < 12; ++i) {
    // "newsroom" spans columns 4 to 11, and each cell gets the bold bit and colour 7 * 8 + 1 = 57,
    // background entry 7 by eight plus foreground entry 1.
    EXPECT_EQ(line->style_a[i], store::style_bit::kBold);
    EXPECT_EQ(static_cast<std::uint8_t>(line->colour_a[i]), 7 * 8 + 1);
  }
  EXPECT_EQ(line->style_a[3], 0);
  // Column 12 = 4 + 8, just past the inserted text, so the next search starts behind it.
  EXPECT_EQ(edit->model().caret_column(), 12);
  EXPECT_TRUE(app->store().script_changed());

  Child<QCheckBox>(dialogue, "BoldCheckBox")->setChecked(false);
  Child<QComboBox>(dialogue, "ReplaceFgPanel")->setCurrentIndex(0);
  Child<QPushButton>(dialogue, "ReplaceAllButton")->click();
  const std::string all =
      "[1] NEWSThe newsroom at ten.More newsroom, newsroomnewsroom.End of the newsroom";
  // Every "news" after the caret becomes "newsroom", "newsnews" twice, while no inserted
  // "newsroom" is matched again.
  EXPECT_EQ(Joined(), all);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  EXPECT_TRUE(vh.dialogs.asked.empty());

  // Nothing left after the caret: the operator is told.
  replace->click();
  ASSERT_EQ(vh.dialogs.asked.size(), 1U);
  // After Replace All nothing after the caret matches, so Replace asks the same message 19 box and
  // leaves the text as it was.
  EXPECT_EQ(vh.dialogs.asked[0].text, "news " + app->MessageText(19));
  EXPECT_EQ(Joined(), all);

  // The shared texts show in the other dialogue.
  form->Item(QStringLiteral("EditFindItem"))->trigger();
  auto* find = form->findChild<TMyFindDlg*>();
  ASSERT_NE(find, nullptr);
  // The replace dialogue's search text shows up in the find dialogue's field.
  EXPECT_EQ(Child<QLineEdit>(find, "FindData")->text(), QStringLiteral("news"));
}

}  // namespace
}  // namespace telvane::ui
