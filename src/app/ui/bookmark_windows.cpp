/*
 * Builds and runs two stay-on-top tool windows that list marked lines of the script store. The
 * bookmark window shows a name, a cloak mark and the line text, and the snapshot window shows the
 * line text alone. BookmarkWindows ties the menu items to opening and closing each window,
 * creating a window on first need. It rebuilds both lists from prompt::MarkedLines whenever the
 * run screen reports RunOrderRefreshed. One chosen line, bookmark_line_, is shared by go-to,
 * prompting, cloaking and the snapshot list, and any of them can set it. Grid cells carry copies
 * of each line's text, style and colour bytes, which StyledLineDelegate paints in runs, while
 * NameDelegate paints name cells in the look chosen by prompt::NameCellLookOf.
 */
#include "app/ui/bookmark_windows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "editor/row_layout.h"
#include "editor/ui/edit_screen.h"
#include "editor/ui/qt_edit_font_metrics.h"
#include "platform/qt/qt_host.h"
#include "prompt/bookmarks.h"
#include "runorder/ui/run_screen.h"
#include "store/code_pages.h"

namespace telvane::ui {

using config::Key;
using platform::qt::FromCatalogue;
using store::e_object;
namespace lf = store::line_flag;

namespace {

// A tool window that stays on top, tells when it closes, and keeps its place in four
// settings.
class MarkerWindow : public QWidget {
 public:
  // The four keys are read as top, left, width and height, in that order. The closed callback runs
  // from closeEvent after the place has been saved.
  MarkerWindow(QWidget* parent, config::Settings& settings, Key top, Key left, Key width,
               Key height, std::function<void()> closed)
      : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
        settings_(settings),
        keys_{top, left, width, height},
        closed_(std::move(closed)) {
    // Closing deletes the window, so its owner has to build it again on the next open.
    setAttribute(Qt::WA_DeleteOnClose);
    // An unset or tiny stored size still gives a usable window. For example, a stored width of 0
    // becomes 100 and a height of 20 becomes 60.
    resize(std::max(100, settings_.Int(width)), std::max(60, settings_.Int(height)));
    // move() takes x first, so the left setting goes first and the top setting second.
    move(settings_.Int(left), settings_.Int(top));
  }

  // Told of a resize by the operator; a resize it makes itself is not passed on.
  void SetResized(std::function<void()> resized) { resized_ = std::move(resized); }
  // Sets snapping_ around its own resize, so the resize event it raises is not handed to resized_.
  // Without the flag, each snap would start another snap.
  void ResizeClient(int height) {
    snapping_ = true;
    resize(width(), height);
    snapping_ = false;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The first resize, before the window has a size, has no valid old size and is not reported.
    // Only later size changes count as the operator's.
    if (!snapping_ && resized_ && event->oldSize().isValid()) resized_();
  }
  void closeEvent(QCloseEvent* event) override {
    // Saves the place in the same order as keys_: y goes to top, x to left, then width and height.
    settings_.SetInt(keys_[0], y());
    settings_.SetInt(keys_[1], x());
    settings_.SetInt(keys_[2], width());
    settings_.SetInt(keys_[3], height());
    closed_();
    QWidget::closeEvent(event);
  }

 private:
  config::Settings& settings_;
  // Holds the keys in the order top, left, width, height, which closeEvent relies on.
  Key keys_[4];
  std::function<void()> closed_;
  std::function<void()> resized_;
  bool snapping_ = false;
};

// A line's text, style and colour bytes, kept with the grid cell so that painting never
// reaches back into a script that may have changed since.
constexpr int kTextRole = Qt::UserRole;
constexpr int kStyleRole = Qt::UserRole + 1;
constexpr int kColourRole = Qt::UserRole + 2;
// The line's character set: the text reads as the editor and the prompt show it.
constexpr int kCharsetRole = Qt::UserRole + 3;
// A slug line in the snapshot list: grey on silver when selected.
constexpr int kSlugRole = Qt::UserRole + 4;

// Builds a read-only cell. The shown text is text_a + text_b decoded in the line's character set.
// The raw text, style and colour bytes are each joined a then b, so byte i of every array belongs
// to the same character, which the delegate's run splitting depends on.
QTableWidgetItem* StyledItem(const e_object& line) {
  const int charset = store::CharsetOf(line);
  auto* item = new QTableWidgetItem(BytesToQString(line.text_a + line.text_b, charset));
  item->setData(kCharsetRole, charset);
  const auto bytes = [](const std::string& a, const std::string& b) {
    const std::string joined = a + b;
    return QByteArray(joined.data(), static_cast<qsizetype>(joined.size()));
  };
  item->setData(kTextRole, bytes(line.text_a, line.text_b));
  item->setData(kStyleRole, bytes(line.style_a, line.style_b));
  item->setData(kColourRole, bytes(line.colour_a, line.colour_b));
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// Takes red from the low byte, green from the next byte and blue from bits 16 to 23. For example,
// 0x00FF00 gives (0, 255, 0) and 0x0000FF gives pure red.
QColor ColourOf(editor::Rgb rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

// Draws a line's text in runs of equal style: each in the typeface of the prompt font its
// style names, with its bold, italic and underline, from 2 pixels inside the cell.
class StyledLineDelegate : public QStyledItemDelegate {
 public:
  // When text_colours is true, runs also split on colour changes and characters take their own
  // ink. When it is false, all text uses the row's colour, as in the snapshot list.
  StyledLineDelegate(QObject* parent, const prompt::PromptFontTable& fonts, bool text_colours)
      : QStyledItemDelegate(parent), fonts_(fonts), text_colours_(text_colours) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QByteArray text = index.data(kTextRole).toByteArray();
    // Cells with no text bytes get the stock painting. This covers the empty filler rows, which
    // have no item.
    if (text.isEmpty()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // The style draws the background, the selection and the focus with the text removed, so only
    // the runs below draw characters.
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
    const QByteArray styles = index.data(kStyleRole).toByteArray();
    const QByteArray colours = index.data(kColourRole).toByteArray();
    const int charset = index.data(kCharsetRole).toInt();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    // The selection's text colour of the window's state: black on silver while inactive.
    const QPalette::ColorGroup group =
        (option.state & QStyle::State_Active) != 0 ? QPalette::Active : QPalette::Inactive;
    // Selected rows use the highlighted text colour of the palette group. Other rows use the
    // item's foreground, such as silver for slug lines, and black when none is set.
    QColor base = selected ? option.palette.color(group, QPalette::HighlightedText)
                  : index.data(Qt::ForegroundRole).isValid()
                      ? index.data(Qt::ForegroundRole).value<QBrush>().color()
                      : QColor(Qt::black);
    painter->save();
    // A selected slug line overrides the highlight with a silver fill and grey text.
    if (selected && index.data(kSlugRole).toBool()) {
      painter->fillRect(option.rect, QColor(192, 192, 192));
      base = QColor(128, 128, 128);
    }
    // The 2-pixel inset is also the clip, so a long line is cut at the cell edge instead of
    // spilling into the next cell.
    const QRect cell = option.rect.adjusted(2, 0, -2, 0);
    painter->setClipRect(cell);
    int x = cell.left();
    // Stops at the end of the text or once x passes the right edge. Style bytes missing past the
    // end of their array count as 0, and missing colour bytes count as the default colour.
    for (qsizetype at = 0; at < text.size() && x < cell.right();) {
      const char style = at < styles.size() ? styles[at] : '\0';
      const char colour = at < colours.size() ? colours[at] : store::colour_bit::kDefault;
      // Extends the run while the style byte matches and, with text colours on, the colour byte
      // matches too. A missing colour byte compares equal, so it never splits a run. For example,
      // styles "AAB" give the runs [0,2) and [2,3).
      qsizetype end = at + 1;
      while (end < text.size() && (end < styles.size() ? styles[end] : '\0') == style &&
             (!text_colours_ || (end < colours.size() ? colours[end] : colour) == colour)) {
        ++end;
      }
      const auto bits = static_cast<std::uint8_t>(style);
      // The typeface comes from the prompt font that FontOfStyle picks for the style byte. The
      // point size stays that of the grid cell.
      QFont font(QString::fromStdString(fonts_.font(store::FontOfStyle(style)).name),
                 option.font.pointSize());
      font.setBold((bits & store::style_bit::kBold) != 0);
      font.setItalic((bits & store::style_bit::kItalic) != 0);
      font.setUnderline((bits & store::style_bit::kUnderline) != 0);
      painter->setFont(font);
      // Only the text-colour bits count. An ink of 0 means the default colour and so follows the
      // row.
      const int ink = static_cast<std::uint8_t>(colour) & store::colour_bit::kTextMask;
      // The default text colour (0) follows the row; others show as the editor shows them.
      painter->setPen(text_colours_ && !selected && ink != 0 ? ColourOf(editor::PaletteColour(ink))
                                                             : base);
      const QString run =
          BytesToQString(std::string_view(text.constData() + at, end - at), charset);
      painter->drawText(QRect(x, cell.top(), cell.right() - x, cell.height()),
                        Qt::AlignVCenter | Qt::AlignLeft, run);
      // Moves x by the run's measured width, so the next run, in its own font, starts just after
      // it.
      x += QFontMetrics(font).horizontalAdvance(run);
      at = end;
    }
    painter->restore();
  }

 private:
  const prompt::PromptFontTable& fonts_;
  bool text_colours_;
};

// The bookmark names: black on white, silver for a story left out of program totals, black on
// silver when selected, and while a name is typed red when it is empty, grey on silver for a
// left-out story, else the highlight colours.
class NameDelegate : public QStyledItemDelegate {
 public:
  // The look callback returns nullopt for rows it has no line for, and those rows get the stock
  // painting.
  NameDelegate(QObject* parent, const config::Settings& settings,
               std::function<std::optional<prompt::NameCellLook>(int row, bool selected)> look)
      : QStyledItemDelegate(parent), settings_(settings), look_(std::move(look)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const std::optional<prompt::NameCellLook> look = look_(index.row(), selected);
    if (!look) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const QColor silver(192, 192, 192);
    QColor text = Qt::black;
    QColor background = Qt::white;
    switch (*look) {
      case prompt::NameCellLook::kPlain:
        break;
      case prompt::NameCellLook::kPlainLeftOut:
        text = silver;
        break;
      case prompt::NameCellLook::kSelected:
        background = silver;
        break;
      case prompt::NameCellLook::kTypingEmpty:
        background = Qt::red;
        break;
      case prompt::NameCellLook::kTypingLeftOut:
        text = QColor(128, 128, 128);
        background = silver;
        break;
      // The braces scope the colours that are read from the settings at paint time.
      case prompt::NameCellLook::kTypingHighlight: {
        const editor::EditorColours colours = editor::EditorColoursFrom(settings_);
        text = ColourOf(colours.high_f);
        background = ColourOf(colours.high_b);
        break;
      }
    }
    painter->fillRect(option.rect, background);
    painter->setPen(text);
    painter->setFont(option.font);
    // Uses the same 2-pixel inset as the line delegate, so names line up with line text.
    painter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(Qt::DisplayRole).toString());
  }

 private:
  const config::Settings& settings_;
  std::function<std::optional<prompt::NameCellLook>(int row, bool selected)> look_;
};

// Selected rows in the highlight colours while the window is active, black on silver while
// it is not.
void SetSelectionColours(QTableWidget* grid, const config::Settings& s) {
  // Colours are read from the settings only when this is called. The active and inactive
  // HighlightedText set here is what StyledLineDelegate reads as its selected text colour.
  const editor::EditorColours colours = editor::EditorColoursFrom(s);
  QPalette palette = grid->palette();
  palette.setColor(QPalette::Active, QPalette::Highlight, ColourOf(colours.high_b));
  palette.setColor(QPalette::Active, QPalette::HighlightedText, ColourOf(colours.high_f));
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(192, 192, 192));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  grid->setPalette(palette);
}

// Creates a grid that selects one whole row at a time and has no row header. Row height, font name
// and size come from the main grid settings, and the font size is held to at least 1.
QTableWidget* MakeGrid(QWidget* parent, const config::Settings& s, const char* name) {
  auto* grid = new QTableWidget(parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(s.Int(Key::kMainGridRowHeight));
  QFont font(FromCatalogue(s.Text(Key::kMainGridFontName)));
  font.setPointSize(std::max(1, s.Int(Key::kMainGridFontSize)));
  grid->setFont(font);
  SetSelectionColours(grid, s);
  return grid;
}

}  // namespace

// bookmark_line_ is registered with the store's refs and set to clear when its line is deleted or
// a new script arrives.
BookmarkWindows::BookmarkWindows(app::Application& app, TMainForm& form, TRunScreen* run_screen,
                                 std::function<TEditScreen*()> editor)
    : QObject(&form),
      app_(app),
      form_(form),
      run_screen_(run_screen),
      editor_(std::move(editor)),
      bookmark_line_(app.store().refs(), store::OnDelete::kClear, store::OnNewScript::kClear) {
  // Every marker change and every new script redraws the run order; the lists follow it.
  if (run_screen_)
    connect(run_screen_, &TRunScreen::RunOrderRefreshed, this, [this] { Refresh(); });
  // Connects a named menu action to a handler and tags the action with the "wired" property.
  const auto wire = [this](const char* name, auto action) {
    QAction* item = form_.Item(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, action);
    item->setProperty("wired", true);
  };
  // The checkable View item opens or closes the window, while the Window item only ever opens it.
  wire("ViewMarkedLineItem", [this](bool on) { SetBookmarksOpen(on); });
  wire("WindowBookmarkItem", [this] { SetBookmarksOpen(true); });
  wire("ViewSnapshotItem", [this](bool on) { SetSnapshotOpen(on); });
}

BookmarkWindows::~BookmarkWindows() {
  // The timer goes first, so its callback, which uses the snapshot window, cannot run while the
  // object is being torn down.
  snap_timer_.reset();
  // The windows are children of the form, not of this object, so they are deleted here. A window
  // that has already closed has deleted itself, and deleting null does nothing.
  delete bookmarks_.data();
  delete snapshots_.data();
}

void BookmarkWindows::CheckItem(const char* name, bool on) {
  QAction* item = form_.Item(QString::fromLatin1(name));
  // The action's signals are blocked while its check mark is set to match the window.
  const QSignalBlocker block(item);
  item->setChecked(on);
}

// Opening refreshes the list before showing, so a window that was built earlier shows current
// lines. Closing goes through closeEvent, which saves the place.
void BookmarkWindows::SetBookmarksOpen(bool open) {
  // Builds the window only when opening and no window exists yet, including after a close has
  // deleted the old one.
  if (open && !bookmarks_) MakeBookmarks();
  if (open) {
    RefreshBookmarks();
    bookmarks_->show();
    bookmarks_->raise();
  } else if (bookmarks_) {
    bookmarks_->close();
  }
  CheckItem("ViewMarkedLineItem", open);
}

void BookmarkWindows::SetSnapshotOpen(bool open) {
  if (open && !snapshots_) MakeSnapshots();
  if (open) {
    RefreshSnapshots();
    snapshots_->show();
    snapshots_->raise();
  } else if (snapshots_) {
    snapshots_->close();
  }
  CheckItem("ViewSnapshotItem", open);
}

// The close callback also saves the widths of the first two columns. The third column stretches,
// so its width is never stored.
void BookmarkWindows::MakeBookmarks() {
  config::Settings& s = app_.settings();
  auto* window = new MarkerWindow(
      &form_, s, Key::kBookmarksTop, Key::kBookmarksLeft, Key::kBookmarksWidth,
      Key::kBookmarksHeight, [this] {
        if (bookmark_grid_) {
          app_.settings().SetInt(Key::kBookmarksC0, bookmark_grid_->columnWidth(0));
          app_.settings().SetInt(Key::kBookmarksC1, bookmark_grid_->columnWidth(1));
        }
        CheckItem("ViewMarkedLineItem", false);
      });
  window->setObjectName(QStringLiteral("TMarkedLine"));
  window->setWindowTitle(FromCatalogue(app_.MessageText(140)));
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QHBoxLayout();
  // Adds a glyph tool button whose tooltip is a catalogue text, with its click sent to the action.
  const auto add = [&](const char* name, const char* glyph, int hint, auto action) {
    auto* button = new QToolButton(window);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(glyph));
    button->setToolTip(FromCatalogue(app_.MessageText(hint)));
    connect(button, &QToolButton::clicked, this, action);
    bar->addWidget(button);
  };
  add("TopBtn", "⤒", 145, [this] {
    if (bookmark_grid_) bookmark_grid_->scrollToTop();
  });
  add("BottomBtn", "⤓", 146, [this] {
    if (bookmark_grid_) bookmark_grid_->scrollToBottom();
  });
  // Scrolls so the current bookmark row sits at the top of the grid.
  add("ScrollBtn", "↧", 147, [this] {
    if (bookmark_grid_ && bookmark_grid_->currentItem() != nullptr) {
      bookmark_grid_->scrollToItem(bookmark_grid_->currentItem(), QAbstractItemView::PositionAtTop);
    }
  });
  add("PromptBtn", "▶", 115, [this] { PromptFromBookmark(); });
  add("CloakBtn", "◐", 192, [this] { CloakFromBookmark(prompt::CloakMode::kToggle); });
  add("ClearBtn", "✕", 378, [this] { ClearBookmarks(); });
  auto* label = new QLabel(FromCatalogue(app_.MessageText(230)), window);
  bar->addWidget(label);
  auto* go_to = new QLineEdit(window);
  go_to->setObjectName(QStringLiteral("GoToEdit"));
  connect(go_to, &QLineEdit::returnPressed, this, [this] { GoTo(); });
  // Filtered so that + and - in the go-to field cloak and uncloak instead of being typed (see
  // eventFilter).
  go_to->installEventFilter(this);
  bar->addWidget(go_to, 1);
  layout->addLayout(bar);

  bookmark_grid_ = MakeGrid(window, s, "MarkedLineGrid");
  bookmark_grid_->setColumnCount(3);
  bookmark_grid_->setHorizontalHeaderLabels(
      {QLatin1Char(' ') + FromCatalogue(app_.MessageText(142)), QString(),
       QLatin1Char(' ') + FromCatalogue(app_.MessageText(143))});
  bookmark_grid_->horizontalHeader()->setStyleSheet(
      QStringLiteral("QHeaderView::section { background: #808000; color: #ffff00; }"));
  bookmark_grid_->horizontalHeader()->setStretchLastSection(true);
  bookmark_grid_->setColumnWidth(0, s.Int(Key::kBookmarksC0));
  bookmark_grid_->setColumnWidth(1, s.Int(Key::kBookmarksC1));
  bookmark_grid_->setItemDelegateForColumn(
      2, new StyledLineDelegate(bookmark_grid_, app_.prompt_fonts(), true));
  bookmark_grid_->setItemDelegateForColumn(
      0, new NameDelegate(bookmark_grid_, app_.settings(),
                          [this](int row, bool selected) -> std::optional<prompt::NameCellLook> {
                            // Rows past the list, such as the single filler row when there are no
                            // bookmarks, get the stock painting.
                            if (row < 0 || row >= static_cast<int>(bookmark_rows_.size())) {
                              return std::nullopt;
                            }
                            return prompt::NameCellLookOf(*bookmark_rows_[row], selected,
                                                          row == typing_row_);
                          }));
  // Names are typed straight into their cells, key by key (see eventFilter).
  bookmark_grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  bookmark_grid_->installEventFilter(this);
  // Moving to another cell ends any name being typed, so the next key there counts as a first key
  // again. The move also updates the chosen line.
  connect(bookmark_grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
    typing_row_ = -1;
    SelectBookmarkRow(row);
  });
  connect(bookmark_grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
    if (row >= 0 && row < static_cast<int>(bookmark_rows_.size())) {
      // Double-clicking shows the line in the editor, and in the run order when multi-run is on.
      ShowInEditor(bookmark_rows_[row]);
    }
  });
  layout->addWidget(bookmark_grid_, 1);
  bookmarks_ = window;
}

void BookmarkWindows::MakeSnapshots() {
  config::Settings& s = app_.settings();
  auto* window =
      new MarkerWindow(&form_, s, Key::kSnapshotTop, Key::kSnapshotLeft, Key::kSnapshotWidth,
                       Key::kSnapshotHeight, [this] { CheckItem("ViewSnapshotItem", false); });
  window->setObjectName(QStringLiteral("TSnapshotForm"));
  window->setWindowTitle(FromCatalogue(app_.MessageText(307)));
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  auto* clear = new QToolButton(window);
  clear->setObjectName(QStringLiteral("SnapshotClearBtn"));
  clear->setText(QStringLiteral("✕"));
  clear->setToolTip(FromCatalogue(app_.MessageText(378)));
  connect(clear, &QToolButton::clicked, this, [this] { ClearSnapshots(); });
  layout->addWidget(clear, 0, Qt::AlignLeft);
  snapshot_grid_ = MakeGrid(window, s, "SnapshotGrid");
  // The list uses the system font name but keeps the point size from the main grid settings.
  QFont font(FromCatalogue(s.Text(Key::kMainSystemFontName)), snapshot_grid_->font().pointSize());
  snapshot_grid_->setFont(font);
  snapshot_grid_->setColumnCount(1);
  snapshot_grid_->horizontalHeader()->hide();
  snapshot_grid_->horizontalHeader()->setStretchLastSection(true);
  snapshot_grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  snapshot_grid_->setItemDelegate(
      new StyledLineDelegate(snapshot_grid_, app_.prompt_fonts(), false));
  // The timer is made once and kept across rebuilt windows. It stops itself on each tick, so one
  // Start gives one snap.
  if (!snap_timer_) {
    snap_timer_ = app_.host().timers.CreateTimer([this] {
      snap_timer_->Stop();
      SnapSnapshots();
    });
  }
  // Each operator resize starts a 100 ms timer, and the snap runs from its tick. Resizes made by
  // the snap itself are not reported here.
  window->SetResized([this] { snap_timer_->Start(100); });
  // Choosing a snapshot also makes it the chosen line, so the bookmark window's prompt and cloak
  // act on it.
  const auto choose = [this](int row) {
    if (row < 0 || row >= static_cast<int>(snapshot_rows_.size())) return;
    bookmark_line_ = snapshot_rows_[row];
    ShowInEditor(snapshot_rows_[row]);
  };
  connect(snapshot_grid_, &QTableWidget::cellDoubleClicked, this, choose);
  // cellActivated covers Enter on a row, in addition to the double-click.
  connect(snapshot_grid_, &QTableWidget::cellActivated, this, choose);
  layout->addWidget(snapshot_grid_, 1);
  snapshots_ = window;
}

// Only lists whose windows exist are rebuilt.
void BookmarkWindows::Refresh() {
  if (bookmarks_) RefreshBookmarks();
  if (snapshots_) RefreshSnapshots();
}

void BookmarkWindows::RefreshBookmarks() {
  // Signals are blocked and filling_ is set, so making a row current during the fill cannot
  // replace the chosen line through SelectBookmarkRow.
  const QSignalBlocker block(bookmark_grid_.data());
  filling_ = true;
  bookmark_rows_ = prompt::MarkedLines(app_.store(), lf::kBookmark);
  bookmark_grid_->clearContents();
  // With no bookmark the grid keeps one empty row.
  bookmark_grid_->setRowCount(std::max<int>(1, static_cast<int>(bookmark_rows_.size())));
  for (int row = 0; row < static_cast<int>(bookmark_rows_.size()); ++row) {
    const e_object& line = *bookmark_rows_[row];
    bookmark_grid_->setItem(
        row, 0, new QTableWidgetItem(BytesToQString(line.bookmark_name, store::CharsetOf(line))));
    auto* cloaked = new QTableWidgetItem(store::HasFlag(line, lf::kCloaked) ? "C" : "");
    cloaked->setFlags(cloaked->flags() & ~Qt::ItemIsEditable);
    bookmark_grid_->setItem(row, 1, cloaked);
    bookmark_grid_->setItem(row, 2, StyledItem(line));
    // The chosen line's row is found by pointer. If that line is no longer a bookmark, no row is
    // made current here.
    if (bookmark_rows_[row] == bookmark_line_.get()) bookmark_grid_->setCurrentCell(row, 0);
  }
  filling_ = false;
}

void BookmarkWindows::RefreshSnapshots() {
  snapshot_rows_ = prompt::MarkedLines(app_.store(), lf::kSnapshot);
  snapshot_grid_->clearContents();
  // At least one row; a single snapshot shows above an empty second row.
  const int count = static_cast<int>(snapshot_rows_.size());
  // For example, 0 snapshots give 1 row, 1 snapshot gives 2 rows and 3 snapshots give 3 rows.
  snapshot_grid_->setRowCount(count == 1 ? 2 : std::max(1, count));
  for (int row = 0; row < count; ++row) {
    const e_object& line = *snapshot_rows_[row];
    QTableWidgetItem* item = StyledItem(line);
    // Slug lines show in silver and are tagged so the delegate paints them grey on silver when
    // selected.
    if (store::IsSlugLine(line)) {
      item->setForeground(QColor(192, 192, 192));
      item->setData(kSlugRole, true);
    }
    snapshot_grid_->setItem(row, 0, item);
  }
  // When nothing is chosen yet, the first snapshot becomes the chosen line.
  if (!bookmark_line_ && count > 0) bookmark_line_ = snapshot_rows_.front();
}

// Ignored during a refill. A row outside the list, such as -1 or the filler row, clears the chosen
// line.
void BookmarkWindows::SelectBookmarkRow(int row) {
  if (filling_) return;
  bookmark_line_ =
      row >= 0 && row < static_cast<int>(bookmark_rows_.size()) ? bookmark_rows_[row] : nullptr;
}

// Puts the editor caret at the start of the line. With the multi-run setting on, it also selects
// the story that holds the line in the run order and refreshes the run screen.
void BookmarkWindows::ShowInEditor(e_object* line) {
  if (TEditScreen* editor = editor_()) {
    editor->model().MoveCaretTo(line, 0);
    editor->Redraw();
  }
  if (app_.settings().Bool(Key::kMenuMultiRun) && run_screen_) {
    if (store::r_object* story = app_.run_order().StoryOfLine(line)) {
      app_.run_order().Select(story);
      run_screen_->Refresh();
    }
  }
}

// Returns true when the key has been consumed. It acts only in the name column of a real bookmark
// row. Tab and Escape are swallowed without effect, and Backspace is passed on as an empty string.
bool BookmarkWindows::TypeName(const QKeyEvent& key) {
  const int row = bookmark_grid_->currentRow();
  if (bookmark_grid_->currentColumn() != 0 || row < 0 ||
      row >= static_cast<int>(bookmark_rows_.size())) {
    return false;
  }
  if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Escape) return true;
  e_object& line = *bookmark_rows_[row];
  std::string typed;
  if (key.key() != Qt::Key_Backspace) {
    const QByteArray utf8 = key.text().toUtf8();
    // Keys with no printable first character go back to the grid's normal handling. Typed text is
    // converted from UTF-8 into the code page of the line's character set.
    if (utf8.isEmpty() || !key.text().at(0).isPrint()) return false;
    typed = store::Utf8ToCodePage(std::string_view(utf8.constData(), utf8.size()),
                                  store::CodePageOfCharset(store::CharsetOf(line)));
  }
  // The first key typed in a row is flagged as such to TypeIntoBookmarkName. Later keys in the
  // same row are not flagged.
  const bool first_key = typing_row_ != row;
  typing_row_ = row;
  // The cell text changes only when the store reports a change. The repaint below runs either way,
  // because the name's look depends on typing_row_.
  if (prompt::TypeIntoBookmarkName(app_.store(), line, typed, first_key)) {
    const QSignalBlocker block(bookmark_grid_.data());
    bookmark_grid_->item(row, 0)->setText(
        BytesToQString(line.bookmark_name, store::CharsetOf(line)));
  }
  bookmark_grid_->viewport()->update();
  return true;
}

// Grid keys go to TypeName first. In the go-to field, + or = cloaks and - or _ uncloaks. All other
// keys pass through, so the field still takes normal typing.
bool BookmarkWindows::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == bookmark_grid_.data() &&
      TypeName(*static_cast<QKeyEvent*>(event))) {
    return true;
  }
  if (event->type() == QEvent::KeyPress && bookmarks_ &&
      watched == bookmarks_->findChild<QLineEdit*>(QStringLiteral("GoToEdit"))) {
    const QString key = static_cast<QKeyEvent*>(event)->text();
    if (key == QLatin1String("+") || key == QLatin1String("=")) {
      CloakFromBookmark(prompt::CloakMode::kCloak);
      return true;
    }
    if (key == QLatin1String("-") || key == QLatin1String("_")) {
      CloakFromBookmark(prompt::CloakMode::kUncloak);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void BookmarkWindows::CloakFromBookmark(prompt::CloakMode mode) {
  auto* field = bookmarks_->findChild<QLineEdit*>(QStringLiteral("GoToEdit"));
  // Text in the go-to field is resolved first, and a failed go-to stops the cloak.
  if (!field->text().trimmed().isEmpty() && !GoTo()) return;
  e_object* line = bookmark_line_.get();
  // Acts only on a chosen line that is still flagged as a bookmark.
  if (line == nullptr || !store::HasFlag(*line, lf::kBookmark)) return;
  prompt::ScrollEngine& engine = app_.engine();
  // The feed is remembered before the change when the engine needs an update for this line.
  // EditDone, the refresh and the redraw follow only when at least one line changed.
  if (engine.UpdateNeeded(line)) engine.RememberFeed();
  if (prompt::CloakFromBookmarks(app_.store(), {line}, mode) > 0) {
    engine.EditDone();
    RefreshBookmarks();
    if (TEditScreen* editor = editor_()) editor->Redraw();
  }
}

// bar is the grid's top less the 3-pixel layout spacing, which is the height taken by the clear
// button. The window is resized only when SnappedClientHeight gives a different height, and
// ResizeClient keeps that resize from starting another snap.
void BookmarkWindows::SnapSnapshots() {
  auto* window = static_cast<MarkerWindow*>(snapshots_.data());
  if (window == nullptr || !snapshot_grid_) return;
  const int bar = snapshot_grid_->geometry().top() - 3;
  const int height = prompt::SnappedClientHeight(
      window->height(), snapshot_grid_->verticalHeader()->defaultSectionSize(), bar);
  if (height != window->height()) window->ResizeClient(height);
}

// Looks up the field text as Latin-1 and returns whether a bookmark was found. On success it
// clears the field, makes the line the chosen one, refills so its row is current, scrolls the row
// to the top and shows it in the editor.
bool BookmarkWindows::GoTo() {
  auto* field = bookmarks_->findChild<QLineEdit*>(QStringLiteral("GoToEdit"));
  const QByteArray typed = field->text().toLatin1();
  e_object* line =
      prompt::FindBookmark(app_.store(), std::string_view(typed.constData(), typed.size()));
  if (line == nullptr) {
    // The box shows on every other failed attempt, so a held Enter does not stack boxes.
    goto_failed_before_ = !goto_failed_before_;
    if (goto_failed_before_) {
      app_.Ask(app_.MessageText(143) + " \"" + typed.toStdString() + "\" " + app_.MessageText(19),
               platform::BoxKind::kInformation, platform::BoxButtons::kOk);
    }
    return false;
  }
  goto_failed_before_ = false;
  field->clear();
  bookmark_line_ = line;
  RefreshBookmarks();
  if (QTableWidgetItem* item = bookmark_grid_->currentItem()) {
    bookmark_grid_->scrollToItem(item, QAbstractItemView::PositionAtTop);
  }
  ShowInEditor(line);
  return true;
}

// The result of GoTo is not checked, so a failed go-to leaves the earlier chosen line in place.
// With no chosen line at all, an information box is shown instead.
void BookmarkWindows::PromptFromBookmark() {
  auto* field = bookmarks_->findChild<QLineEdit*>(QStringLiteral("GoToEdit"));
  if (!field->text().trimmed().isEmpty()) GoTo();
  e_object* line = bookmark_line_.get();
  if (line == nullptr) {
    app_.Ask(app_.MessageText(125), platform::BoxKind::kInformation, platform::BoxButtons::kOk);
    return;
  }
  // Starts prompting there, or moves the running prompt there.
  app_.engine().JumpToLine(line);
}

// Asks for confirmation first. On OK it removes the bookmark flag from the store's lines, drops
// the chosen line, refills the list and redraws the editor.
void BookmarkWindows::ClearBookmarks() {
  if (app_.Ask(app_.MessageText(528), platform::BoxKind::kConfirmation,
               platform::BoxButtons::kOkCancel) != platform::BoxAnswer::kOk) {
    return;
  }
  prompt::ClearMarkers(app_.store(), lf::kBookmark);
  bookmark_line_ = nullptr;
  RefreshBookmarks();
  if (TEditScreen* editor = editor_()) editor->Redraw();
}

void BookmarkWindows::ClearSnapshots() {
  // The question must not hide behind a window that stays on top.
  snapshots_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
  const bool ok = app_.Ask(app_.MessageText(516), platform::BoxKind::kConfirmation,
                           platform::BoxButtons::kOkCancel) == platform::BoxAnswer::kOk;
  if (ok) prompt::ClearMarkers(app_.store(), lf::kSnapshot);
  // The window is checked again after the modal question before the flag is restored. The list is
  // refilled only when the snapshots were actually cleared.
  if (snapshots_) {
    snapshots_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    snapshots_->show();
    if (ok) RefreshSnapshots();
  }
}

}  // namespace telvane::ui
