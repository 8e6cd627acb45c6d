// The editor window under the offscreen platform: typed keys reach the store, rows are drawn.

#include "editor/ui/edit_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "editor/recording_links.h"
#include "editor/ui/slug_form.h"
#include "store/store_fixture.h"

namespace telvane::ui {
namespace {

namespace lf = store::line_flag;

// Drives a TEditScreen over the fixture's store by sending it Qt events, with the recording
// prompt, edits and panels members as its collaborators.
class EditScreenTest : public store::testing::StoreTest {
 protected:
  // sendEvent delivers the event synchronously, so its effect on the store can be seen as soon as
  // Key returns.
  void Key(int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&screen, &press);
  }
  void Type(const QString& text) {
    // Each character goes as key code 0 carrying the character as text, so the screen has to read
    // typed characters from the event text.
    for (const QChar c : text) Key(0, QString(c));
  }
  static void KeyTo(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // A release reports no buttons held; a press or move reports the given button as held, as a
    // drag would.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(at), QPointF(screen.mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&screen, &event);
  }
  config::Settings settings = config::Settings::Defaults(96);
  editor::StoreRunOrderEdits run_order{store};
  editor::testing::RecordingPrompt prompt;
  editor::testing::RecordingEdits edits;
  editor::testing::RecordingPanels panels;
  // Declared last because it takes references to the store, settings and collaborator members, and
  // members are built in declaration order.
  TEditScreen screen{store, settings, {run_order, prompt, edits, panels}};
};

TEST_F(EditScreenTest, TypedKeysReachTheStore) {
  screen.resize(500, 300);
  screen.show();
  Type(QStringLiteral("Hello w\u00f6rld"));
  EXPECT_EQ(Texts(), std::vector<std::string>{"Hello w\xF6rld"});
  // Five Lefts from the end of the 11-character text put the caret at column 6, before "w", where
  // Return splits the line.
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Left);
  Key(Qt::Key_Return);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Hello ", "w\xF6rld"}));
  // Backspace at column 0 of the lower line joins it back, then Delete removes the "w".
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Hello \xF6rld"});
  // A character that code page 1252 cannot hold is refused, not stored as something else.
  QString status;
  QObject::connect(&screen, &TEditScreen::StatusMessage, [&](const QString& s) { status = s; });
  Type(QStringLiteral("\u0416"));
  EXPECT_EQ(Texts(), std::vector<std::string>{"Hello \xF6rld"});
  EXPECT_FALSE(status.isEmpty());
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

// The keyboard's input language sets the character set of new text: Cyrillic typed on a
// Russian layout lands as code page 1251 bytes in a line marked with character set 204.
TEST_F(EditScreenTest, InputLanguageSetsTheCharacterSetOfNewText) {
  screen.resize(500, 300);
  screen.show();
  screen.InputLanguageChanged(QStringLiteral("ru_RU"));
  EXPECT_EQ(store.typing().keyboard_language, 1049);
  Type(QStringLiteral("\u0416\u0443\u043a"));
  EXPECT_EQ(Texts(), std::vector<std::string>{"\xC6\xF3\xEA"});
  EXPECT_EQ(store::CharsetOf(*store.first_line()), 204);
  // Back on an English layout the line keeps its set and its text.
  screen.InputLanguageChanged(QStringLiteral("en_GB"));
  EXPECT_EQ(store::CharsetOf(*store.first_line()), 204);
  // Only the typing character set changes back; text already typed keeps the line's set.
  EXPECT_EQ(store.typing().charset, 1);
}

TEST_F(EditScreenTest, DrawsSlugLinesInTheirColours) {
  store::e_object* slug = AddLine("[1] Headlines", lf::kSlugLine | lf::kHardReturn);
  store.CreateStoryEntry(slug);
  store::e_object* body = AddLine("Good evening, the news.", lf::kStudioMark | lf::kHardReturn);
  body->studio_text = "CAM 2";
  // Sets the studio mark bit on column 12's colour so the line's mark agrees with its kStudioMark
  // flag.
  body->colour_a[12] = static_cast<char>(body->colour_a[12] | store::colour_bit::kStudioMark);
  AddLine("Cloaked note", lf::kCloaked | lf::kHardReturn);
  store.options().studio_instructions = true;
  screen.resize(500, 200);
  screen.ApplySettings();
  const QImage image = screen.grab().toImage();
  // Middle of the first row; the samples at text_left + 300 lie right of the text, on each row's
  // background.
  const int y = screen.rows_top() + screen.row_height() / 2;
  // Slug B (yellow) behind the slug line, Edit B (white) behind the text and below it.
  EXPECT_EQ(image.pixelColor(screen.text_left() + 300, y), QColor(Qt::yellow));
  EXPECT_EQ(image.pixelColor(screen.text_left() + 300, y + screen.row_height()), QColor(Qt::white));
  // Row 2 is the cloaked note, drawn on grey; row 4 lies past the last line.
  EXPECT_EQ(image.pixelColor(screen.text_left() + 300, y + 2 * screen.row_height()),
            QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(image.pixelColor(screen.text_left() + 300, y + 4 * screen.row_height()),
            QColor(Qt::white));
  // The studio column left of the margin, in the editor background.
  EXPECT_GT(screen.text_left(), 150);
  EXPECT_EQ(image.pixelColor(100, y + screen.row_height()), QColor(Qt::white));
  // When this variable names a file, the grab is saved there to inspect by eye.
  const QString shot = qEnvironmentVariable("TELVANE_EDITOR_SHOT");
  if (!shot.isEmpty()) image.save(shot);
}

TEST_F(EditScreenTest, SlugFormMakesTheCurrentLineASlugLine) {
  store.current_line() = AddLine("Weather");
  editor::SlugDialog dialog(store, run_order);
  TSlugForm form(dialog, QStringLiteral("Slug"), QStringLiteral("Story number"), {100, 100});
  form.OpenForCurrentLine();
  auto* field = form.findChild<QLineEdit*>(QStringLiteral("SlugData"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), QStringLiteral("1"));
  // A blank identifier is refused, and accept leaves the form open.
  field->setText(QStringLiteral("   "));
  form.accept();
  EXPECT_TRUE(form.isVisible());
  field->setText(QStringLiteral("7"));
  // A real identifier closes the form and makes the line a slug line with a story entry named "7".
  form.accept();
  EXPECT_FALSE(form.isVisible());
  ASSERT_NE(store.first_line()->story, nullptr);
  EXPECT_EQ(store.first_line()->story->story_id, "7");
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

TEST_F(EditScreenTest, FontNumberBoxTakesOnlyOneToEight) {
  screen.resize(500, 300);
  screen.show();
  auto* number = screen.findChild<QLineEdit*>(QStringLiteral("EditFontNumber"));
  auto* edit_size = screen.findChild<QLineEdit*>(QStringLiteral("EditScriptSize"));
  ASSERT_NE(number, nullptr);
  ASSERT_NE(edit_size, nullptr);
  EXPECT_EQ(number->text(), QStringLiteral("1"));
  // Each refused character leaves the box at 1 and the typing font at 0, because the box shows
  // fonts 1 to 8 and the store holds 0 to 7.
  for (const char* typed : {"9", "0", "x"}) {
    number->selectAll();
    KeyTo(number, 0, QString::fromLatin1(typed));
    EXPECT_EQ(number->text(), QStringLiteral("1")) << typed;
    EXPECT_EQ(store.typing().font, 0) << typed;
  }
  number->selectAll();
  KeyTo(number, Qt::Key_4, QStringLiteral("4"));
  EXPECT_EQ(number->text(), QStringLiteral("4"));
  EXPECT_EQ(store.typing().font, 3);

  // The size boxes belong to the font shown: a refused size gives the old value back.
  int fonts = 0;
  QObject::connect(&screen, &TEditScreen::FontsChanged, [&] { ++fonts; });
  const int row_height = screen.row_height();
  // 99 is refused: the box shows the old size 12 again and no FontsChanged is sent.
  edit_size->setText(QStringLiteral("99"));
  KeyTo(edit_size, Qt::Key_Return);
  EXPECT_EQ(edit_size->text(), QStringLiteral("12"));
  EXPECT_EQ(fonts, 0);
  // 40 is taken for font 3, the one shown, while font 0 keeps 12; the larger size makes rows
  // taller.
  edit_size->setText(QStringLiteral("40"));
  KeyTo(edit_size, Qt::Key_Return);
  EXPECT_EQ(settings.PromptFont(3).edit_size, 40);
  EXPECT_EQ(settings.PromptFont(0).edit_size, 12);
  EXPECT_EQ(fonts, 1);
  EXPECT_GT(screen.row_height(), row_height);
}

TEST_F(EditScreenTest, DraggingTheSplitMovesTheTextArea) {
  store.options().studio_instructions = true;
  AddLine("Good evening");
  screen.resize(500, 300);
  screen.show();
  screen.ApplySettings();
  auto* split = screen.findChild<QWidget*>(QStringLiteral("SplitPanel"));
  ASSERT_NE(split, nullptr);
  const int split_before = screen.split_left();
  const int text_before = screen.text_left();
  EXPECT_EQ(split->x(), split_before);
  const int y = screen.rows_top() + 5;
  // Pressing one pixel inside the split and moving 60 pixels right drags the split, its panel and
  // the text edge by 60.
  Mouse(QEvent::MouseButtonPress, {split_before + 1, y});
  Mouse(QEvent::MouseMove, {split_before + 61, y});
  Mouse(QEvent::MouseButtonRelease, {split_before + 61, y});
  EXPECT_EQ(screen.split_left(), split_before + 60);
  EXPECT_EQ(screen.text_left(), text_before + 60);
  EXPECT_EQ(split->x(), split_before + 60);
  // Dragged beyond the right edge, some text area stays.
  Mouse(QEvent::MouseButtonPress, {screen.split_left() + 1, y});
  // A drag far past the 500-pixel width still leaves more than 40 pixels of text area.
  Mouse(QEvent::MouseMove, {2000, y});
  Mouse(QEvent::MouseButtonRelease, {2000, y});
  EXPECT_LT(screen.text_left(), 500 - 40);
  // A later press in the text does not drag the split.
  const int split_now = screen.split_left();
  // This press starts inside the text, so moving left past the split does not drag it.
  Mouse(QEvent::MouseButtonPress, {screen.text_left() + 30, y});
  Mouse(QEvent::MouseMove, {screen.text_left() - 100, y});
  Mouse(QEvent::MouseButtonRelease, {screen.text_left() - 100, y});
  EXPECT_EQ(screen.split_left(), split_now);
}

TEST_F(EditScreenTest, MarginRightClickAndPromptLineMarker) {
  store::e_object* slug = AddLine("[1] Headlines", lf::kSlugLine | lf::kHardReturn);
  store.CreateStoryEntry(slug);
  store::e_object* body = AddLine("Good evening", lf::kHardReturn);
  screen.resize(500, 300);
  screen.show();
  screen.ApplySettings();
  std::vector<store::r_object*> shown;
  QObject::connect(&screen, &TEditScreen::ShowStoryInRunOrder,
                   [&](store::r_object* entry) { shown.push_back(entry); });
  const int margin_x = screen.text_left() - 5;
  // A right click just left of the text on the second row, the body line, reports the story
  // holding that line and selects nothing.
  Mouse(QEvent::MouseButtonPress, {margin_x, screen.rows_top() + screen.row_height() + 2},
        Qt::RightButton);
  EXPECT_EQ(shown, std::vector<store::r_object*>{slug->story});
  EXPECT_EQ(body->sel_end, 0);

  auto* marker = screen.findChild<QWidget*>(QStringLiteral("PromptLinePanel"));
  ASSERT_NE(marker, nullptr);
  // Marking the body line puts the marker one row height down in red; unmarking turns it yellow.
  screen.SetPromptLine(body, true);
  EXPECT_TRUE(marker->isVisible());
  EXPECT_EQ(marker->y(), screen.row_height());
  EXPECT_EQ(marker->palette().color(QPalette::Window), QColor(Qt::red));
  screen.SetPromptLine(body, false);
  EXPECT_EQ(marker->palette().color(QPalette::Window), QColor(Qt::yellow));
  // The marker follows its line when the line goes.
  store.DeleteLine(slug);
  screen.Redraw();
  EXPECT_TRUE(marker->isVisible());
  EXPECT_EQ(marker->y(), 0);
  screen.SetPromptLine(nullptr, false);
  EXPECT_FALSE(marker->isVisible());
}

}  // namespace
}  // namespace telvane::ui

// InitGoogleTest runs first and strips its own flags from argc and argv; the QApplication must
// exist before any test builds a widget.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
