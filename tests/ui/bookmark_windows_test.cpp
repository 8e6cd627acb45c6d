// The bookmarks and snapshot windows of the operator's program on the demo script: lines
// marked from the Edit menu listed in script order, a bookmark named key by key, found,
// prompted from and cloaked from, every marker of a kind cleared, lines in their own character
// set, and the snapshot window snapping to rows.

#include "app/ui/bookmark_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "app/ui/main_form.h"
#include "editor/ui/edit_screen.h"
#include "program_under_test.h"
#include "prompt/bookmarks.h"
#include "store/line_record.h"

namespace telvane::ui {
namespace {

namespace lf = store::line_flag;

class BookmarkWindowsTest : public testing::ProgramTest {
 protected:
  BookmarkWindowsTest() {
    StartProgram({dir.File("demo.tvl")});
    vh.dialogs.asked.clear();
  }
  QAction* Item(const char* name) const { return form->Item(QString::fromLatin1(name)); }
  BookmarkWindows& windows() { return program->windows.bookmark_windows(); }
  // The demo's n-th line with text.
  store::e_object* TextLine(int n) {
    for (store::e_object* line = app->store().first_line(); line != app->store().edit_tail();
         line = line->next) {
      if (!line->text_a.empty() && !store::IsSlugLine(*line) && n-- == 0) return line;
    }
    return nullptr;
  }
  // Marks the line from the Edit menu, the caret on it.
  void Mark(store::e_object* line, const char* item) {
    edit->model().MoveCaretTo(line, 0);
    Item(item)->trigger();
  }
  static QStringList Column(QTableWidget* grid, int column) {
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row) {
      const QTableWidgetItem* item = grid->item(row, column);
      texts << (item != nullptr ? item->text() : QStringLiteral("<none>"));
    }
    return texts;
  }
  static void Press(QWidget* widget, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
  }
  // Types text into the name cell of row, one key at a time.
  static void TypeName(QTableWidget* grid, int row, const QString& text) {
    grid->setCurrentCell(row, 0);
    for (const QChar c : text) Press(grid, Qt::Key_A, QString(c));
  }
  // The colour in the middle of a cell's right half, as the grid draws it.
  static QColor CellColour(QTableWidget* grid, int row, int column) {
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    return image.pixelColor(cell.right() - 3, cell.center().y());
  }
  static QString Text(const store::e_object* line) {
    return QString::fromLatin1(line->text_a + line->text_b);
  }
};

TEST_F(BookmarkWindowsTest, ListsBookmarksInScriptOrderAndPromptsFromTheOneFound) {
  Item("ViewMarkedLineItem")->trigger();
  QWidget* window = windows().bookmarks();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Item("ViewMarkedLineItem")->isChecked());
  auto* grid = window->findChild<QTableWidget*>(QStringLiteral("MarkedLineGrid"));
  EXPECT_EQ(Column(grid, 2), QStringList{QStringLiteral("<none>")}) << "one empty row";

  store::e_object* early = TextLine(2);
  store::e_object* middle = TextLine(8);
  store::e_object* late = TextLine(14);
  ASSERT_NE(late, nullptr);
  // Marked out of order; the list is in script order and follows each mark.
  Mark(late, "EditMarkLineItem");
  Mark(early, "EditMarkLineItem");
  Mark(middle, "EditMarkLineItem");
  EXPECT_EQ(Column(grid, 2), (QStringList{Text(early), Text(middle), Text(late)}));

  // Naming the later two the same: the go-to field finds the first of them. The first key
  // replaces a name, Backspace takes a key off; a name typed away to nothing shows red.
  late->bookmark_name = "old";
  app->store().MarkChanged(false);
  TypeName(grid, 1, QStringLiteral("weatherx"));
  Press(grid, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(middle->bookmark_name, "weather");
  EXPECT_TRUE(app->store().script_changed());
  TypeName(grid, 2, QStringLiteral("w"));
  EXPECT_EQ(late->bookmark_name, "w");
  Press(grid, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(CellColour(grid, 2, 0), QColor(Qt::red));
  for (const QChar c : QStringLiteral("weather")) Press(grid, Qt::Key_A, QString(c));
  EXPECT_EQ(late->bookmark_name, "weather");
  EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("weather"));

  edit->model().MoveCaretTo(early, 0);
  auto* go_to = window->findChild<QLineEdit*>(QStringLiteral("GoToEdit"));
  go_to->setText(QStringLiteral("  weather "));
  emit go_to->returnPressed();
  EXPECT_TRUE(go_to->text().isEmpty());
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(app->store().current_line().get(), middle);
  EXPECT_EQ(windows().bookmark_line(), middle);

  // A name no bookmark has: told so, and nothing moves.
  go_to->setText(QStringLiteral("sport"));
  emit go_to->returnPressed();
  ASSERT_EQ(vh.dialogs.asked.size(), 1U);
  EXPECT_NE(vh.dialogs.asked[0].text.find("\"sport\""), std::string::npos);
  EXPECT_EQ(windows().bookmark_line(), middle);
  go_to->clear();

  window->findChild<QToolButton*>(QStringLiteral("PromptBtn"))->click();
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000));
  EXPECT_EQ(app->engine().preview_top().line, middle);
  app->engine().RequestStop();
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return !app->engine().prompting(); }, 5000));

  // Clear asks first; Cancel keeps every bookmark, OK removes them all.
  vh.dialogs.answers = {platform::BoxAnswer::kCancel, platform::BoxAnswer::kOk};
  auto* clear = window->findChild<QToolButton*>(QStringLiteral("ClearBtn"));
  clear->click();
  EXPECT_EQ(grid->rowCount(), 3);
  clear->click();
  EXPECT_EQ(Column(grid, 2), QStringList{QStringLiteral("<none>")});
  EXPECT_FALSE(store::HasFlag(*middle, lf::kBookmark));
  EXPECT_EQ(windows().bookmark_line(), nullptr);

  // Without a bookmark the prompt button says so instead of starting.
  vh.dialogs.asked.clear();
  window->findChild<QToolButton*>(QStringLiteral("PromptBtn"))->click();
  vh.loop.Advance(500);
  EXPECT_FALSE(app->engine().prompting());
  ASSERT_EQ(vh.dialogs.asked.size(), 1U);
  EXPECT_EQ(vh.dialogs.asked[0].text, app->MessageText(125));

  window->close();
  EXPECT_FALSE(Item("ViewMarkedLineItem")->isChecked());
}

TEST_F(BookmarkWindowsTest, SnapshotWindowListsClearsAndChoosesTheLineToPromptFrom) {
  Item("ViewSnapshotItem")->trigger();
  QWidget* window = windows().snapshots();
  ASSERT_NE(window, nullptr);
  auto* grid = window->findChild<QTableWidget*>(QStringLiteral("SnapshotGrid"));
  EXPECT_EQ(Column(grid, 0), QStringList{QStringLiteral("<none>")});

  // Clear with nothing to clear changes nothing.
  app->store().MarkChanged(false);
  vh.dialogs.answers = {platform::BoxAnswer::kOk};
  window->findChild<QToolButton*>(QStringLiteral("SnapshotClearBtn"))->click();
  EXPECT_FALSE(app->store().script_changed());

  store::e_object* first = TextLine(3);
  store::e_object* second = TextLine(9);
  Mark(second, "EditSnapshotLineItem");
  EXPECT_EQ(Column(grid, 0), (QStringList{Text(second), QStringLiteral("<none>")}))
      << "one snapshot shows above an empty second row";
  EXPECT_EQ(windows().bookmark_line(), second) << "the first snapshot when none was chosen";
  Mark(first, "EditSnapshotLineItem");
  EXPECT_EQ(Column(grid, 0), (QStringList{Text(first), Text(second)}));

  edit->model().MoveCaretTo(TextLine(0), 0);
  emit grid->cellDoubleClicked(1, 0);
  EXPECT_EQ(windows().bookmark_line(), second);
  EXPECT_EQ(app->store().current_line().get(), second);

  // A selected slug line reads grey, a selected text line black.
  store::e_object* slug = app->store().first_line();
  ASSERT_TRUE(store::IsSlugLine(*slug));
  Mark(slug, "EditSnapshotLineItem");
  const auto darkest = [&](int row) {
    grid->setCurrentCell(row, 0);
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualItemRect(grid->item(row, 0));
    int least = 255;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      for (int x = cell.left(); x <= cell.right(); ++x) {
        least = std::min(least, image.pixelColor(x, y).lightness());
      }
    }
    return least;
  };
  EXPECT_GE(darkest(0), 100);
  EXPECT_LT(darkest(1), 60);

  app->store().MarkChanged(false);
  vh.dialogs.answers = {platform::BoxAnswer::kOk};
  window->findChild<QToolButton*>(QStringLiteral("SnapshotClearBtn"))->click();
  EXPECT_TRUE(app->store().script_changed());
  EXPECT_FALSE(store::HasFlag(*first, lf::kSnapshot));
  EXPECT_EQ(Column(grid, 0), QStringList{QStringLiteral("<none>")});

  Item("ViewSnapshotItem")->trigger();
  EXPECT_FALSE(Item("ViewSnapshotItem")->isChecked());
  EXPECT_TRUE(windows().snapshots() == nullptr || !windows().snapshots()->isVisible());
}

TEST_F(BookmarkWindowsTest, CloaksTheParagraphAtABookmarkFromTheGoToFieldAndTheButton) {
  store::e_object* line = TextLine(2);
  Mark(line, "EditMarkLineItem");
  line->bookmark_name = "flood";
  Item("ViewMarkedLineItem")->trigger();
  QWidget* window = windows().bookmarks();
  auto* grid = window->findChild<QTableWidget*>(QStringLiteral("MarkedLineGrid"));
  auto* go_to = window->findChild<QLineEdit*>(QStringLiteral("GoToEdit"));
  const std::vector<store::e_object*> paragraph = prompt::ParagraphFrom(app->store(), *line);
  ASSERT_GT(paragraph.size(), 1U) << "the demo's paragraph runs over more than one line";
  const auto cloaked = [&] {
    return std::all_of(paragraph.begin(), paragraph.end(),
                       [](const store::e_object* l) { return store::HasFlag(*l, lf::kCloaked); });
  };

  // "+" after the name: found and cloaked, the key not typed; the grid says so.
  app->store().MarkChanged(false);
  go_to->setText(QStringLiteral("flood"));
  Press(go_to, Qt::Key_Plus, QStringLiteral("+"));
  EXPECT_TRUE(go_to->text().isEmpty());
  EXPECT_TRUE(cloaked());
  EXPECT_FALSE(store::HasFlag(*paragraph.back()->next, lf::kCloaked));
  EXPECT_TRUE(app->store().script_changed());
  EXPECT_EQ(Column(grid, 1), QStringList{QStringLiteral("C")});

  // The button toggles back; "-" on an uncloaked paragraph changes nothing.
  window->findChild<QToolButton*>(QStringLiteral("CloakBtn"))->click();
  EXPECT_TRUE(std::none_of(paragraph.begin(), paragraph.end(), [](const store::e_object* l) {
    return store::HasFlag(*l, lf::kCloaked);
  }));
  app->store().MarkChanged(false);
  Press(go_to, Qt::Key_Minus, QStringLiteral("-"));
  EXPECT_FALSE(app->store().script_changed());
  EXPECT_EQ(Column(grid, 1), QStringList{QString()});
}

// A Cyrillic line reads in both lists as the editor and the prompt show it.
TEST_F(BookmarkWindowsTest, BothListsShowALineInItsOwnCharacterSet) {
  store::e_object* line = TextLine(4);
  // 0xC4 0xE0 is "Да" in the Cyrillic set 204.
  line->text_a = "\xC4\xE0";
  line->text_b.clear();
  line->style_a.assign(2, line->style_a.empty() ? '\0' : line->style_a[0]);
  line->colour_a.assign(2, store::colour_bit::kDefault);
  line->flags = (line->flags & ~lf::kCharsetMask) | (204u << lf::kCharsetShift);
  Mark(line, "EditMarkLineItem");
  Mark(line, "EditSnapshotLineItem");
  Item("ViewMarkedLineItem")->trigger();
  Item("ViewSnapshotItem")->trigger();
  auto* marked = windows().bookmarks()->findChild<QTableWidget*>(QStringLiteral("MarkedLineGrid"));
  auto* snapshots = windows().snapshots()->findChild<QTableWidget*>(QStringLiteral("SnapshotGrid"));
  EXPECT_EQ(marked->item(0, 2)->text(), QString::fromUtf8("Да"));
  EXPECT_EQ(snapshots->item(0, 0)->text(), QString::fromUtf8("Да"));
  // A name typed there is kept in the line's own code page.
  TypeName(marked, 0, QString::fromUtf8("Я"));
  EXPECT_EQ(line->bookmark_name, "\xDF");
  EXPECT_EQ(marked->item(0, 0)->text(), QString::fromUtf8("Я"));
}

TEST_F(BookmarkWindowsTest, TheSnapshotWindowSnapsToWholeRowsAfterAResize) {
  Item("ViewSnapshotItem")->trigger();
  QWidget* window = windows().snapshots();
  auto* grid = window->findChild<QTableWidget*>(QStringLiteral("SnapshotGrid"));
  const int pitch = grid->verticalHeader()->defaultSectionSize() + 1;
  window->resize(window->width(), grid->geometry().top() + 5 * pitch + pitch / 2 + 2);
  // The window system's resize reaches the window through Qt's own events.
  QApplication::processEvents();
  vh.loop.Advance(150);
  QApplication::processEvents();
  EXPECT_EQ((window->height() - grid->geometry().top()) % pitch, 0);
  EXPECT_EQ(window->height(), grid->geometry().top() + 6 * pitch);
}

}  // namespace
}  // namespace telvane::ui
