#include "app/ui/bookmark_windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "editor/ui/edit_screen.h"
#include "platform/qt/qt_host.h"
#include "prompt/bookmarks.h"
#include "runorder/ui/run_screen.h"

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
  MarkerWindow(QWidget* parent, config::Settings& settings, Key top, Key left, Key width,
               Key height, std::function<void()> closed)
      : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
        settings_(settings),
        keys_{top, left, width, height},
        closed_(std::move(closed)) {
    setAttribute(Qt::WA_DeleteOnClose);
    resize(std::max(100, settings_.Int(width)), std::max(60, settings_.Int(height)));
    move(settings_.Int(left), settings_.Int(top));
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    settings_.SetInt(keys_[0], y());
    settings_.SetInt(keys_[1], x());
    settings_.SetInt(keys_[2], width());
    settings_.SetInt(keys_[3], height());
    closed_();
    QWidget::closeEvent(event);
  }

 private:
  config::Settings& settings_;
  Key keys_[4];
  std::function<void()> closed_;
};

QString LineText(const e_object& line) {
  return FromCatalogue(line.text_a + line.text_b);
}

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
  return grid;
}

}  // namespace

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
  const auto wire = [this](const char* name, auto action) {
    QAction* item = form_.Item(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, action);
    item->setProperty("wired", true);
  };
  wire("ViewMarkedLineItem", [this](bool on) { SetBookmarksOpen(on); });
  wire("WindowBookmarkItem", [this] { SetBookmarksOpen(true); });
  wire("ViewSnapshotItem", [this](bool on) { SetSnapshotOpen(on); });
}

BookmarkWindows::~BookmarkWindows() {
  delete bookmarks_.data();
  delete snapshots_.data();
}

void BookmarkWindows::CheckItem(const char* name, bool on) {
  QAction* item = form_.Item(QString::fromLatin1(name));
  const QSignalBlocker block(item);
  item->setChecked(on);
}

void BookmarkWindows::SetBookmarksOpen(bool open) {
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
  add("ScrollBtn", "↧", 147, [this] {
    if (bookmark_grid_ && bookmark_grid_->currentItem() != nullptr) {
      bookmark_grid_->scrollToItem(bookmark_grid_->currentItem(), QAbstractItemView::PositionAtTop);
    }
  });
  add("PromptBtn", "▶", 115, [this] { PromptFromBookmark(); });
  add("ClearBtn", "✕", 378, [this] { ClearBookmarks(); });
  auto* label = new QLabel(FromCatalogue(app_.MessageText(230)), window);
  bar->addWidget(label);
  auto* go_to = new QLineEdit(window);
  go_to->setObjectName(QStringLiteral("GoToEdit"));
  connect(go_to, &QLineEdit::returnPressed, this, [this] { GoTo(); });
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
  bookmark_grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                  QAbstractItemView::EditKeyPressed);
  connect(bookmark_grid_, &QTableWidget::currentCellChanged, this,
          [this](int row) { SelectBookmarkRow(row); });
  connect(bookmark_grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
    if (row >= 0 && row < static_cast<int>(bookmark_rows_.size())) {
      ShowInEditor(bookmark_rows_[row]);
    }
  });
  // Typing in the name column names the bookmark.
  connect(bookmark_grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_ || item->column() != 0) return;
    const int row = item->row();
    if (row < 0 || row >= static_cast<int>(bookmark_rows_.size())) return;
    const QByteArray name = item->text().toLatin1();
    bookmark_rows_[row]->bookmark_name.assign(name.constData(), name.size());
    app_.store().MarkChanged(true);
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
  QFont font(FromCatalogue(s.Text(Key::kMainSystemFontName)), snapshot_grid_->font().pointSize());
  snapshot_grid_->setFont(font);
  snapshot_grid_->setColumnCount(1);
  snapshot_grid_->horizontalHeader()->hide();
  snapshot_grid_->horizontalHeader()->setStretchLastSection(true);
  snapshot_grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const auto choose = [this](int row) {
    if (row < 0 || row >= static_cast<int>(snapshot_rows_.size())) return;
    bookmark_line_ = snapshot_rows_[row];
    ShowInEditor(snapshot_rows_[row]);
  };
  connect(snapshot_grid_, &QTableWidget::cellDoubleClicked, this, choose);
  connect(snapshot_grid_, &QTableWidget::cellActivated, this, choose);
  layout->addWidget(snapshot_grid_, 1);
  snapshots_ = window;
}

void BookmarkWindows::Refresh() {
  if (bookmarks_) RefreshBookmarks();
  if (snapshots_) RefreshSnapshots();
}

void BookmarkWindows::RefreshBookmarks() {
  const QSignalBlocker block(bookmark_grid_.data());
  filling_ = true;
  bookmark_rows_ = prompt::MarkedLines(app_.store(), lf::kBookmark);
  bookmark_grid_->clearContents();
  // With no bookmark the grid keeps one empty row.
  bookmark_grid_->setRowCount(std::max<int>(1, static_cast<int>(bookmark_rows_.size())));
  for (int row = 0; row < static_cast<int>(bookmark_rows_.size()); ++row) {
    const e_object& line = *bookmark_rows_[row];
    bookmark_grid_->setItem(row, 0, new QTableWidgetItem(FromCatalogue(line.bookmark_name)));
    auto* cloaked = new QTableWidgetItem(store::HasFlag(line, lf::kCloaked) ? "C" : "");
    cloaked->setFlags(cloaked->flags() & ~Qt::ItemIsEditable);
    bookmark_grid_->setItem(row, 1, cloaked);
    auto* text = new QTableWidgetItem(LineText(line));
    text->setFlags(text->flags() & ~Qt::ItemIsEditable);
    bookmark_grid_->setItem(row, 2, text);
    if (bookmark_rows_[row] == bookmark_line_.get()) bookmark_grid_->setCurrentCell(row, 0);
  }
  filling_ = false;
}

void BookmarkWindows::RefreshSnapshots() {
  snapshot_rows_ = prompt::MarkedLines(app_.store(), lf::kSnapshot);
  snapshot_grid_->clearContents();
  // At least one row; a single snapshot shows above an empty second row.
  const int count = static_cast<int>(snapshot_rows_.size());
  snapshot_grid_->setRowCount(count == 1 ? 2 : std::max(1, count));
  for (int row = 0; row < count; ++row) {
    const e_object& line = *snapshot_rows_[row];
    auto* item = new QTableWidgetItem(LineText(line));
    if (store::IsSlugLine(line)) item->setForeground(QColor(192, 192, 192));
    snapshot_grid_->setItem(row, 0, item);
  }
  if (!bookmark_line_ && count > 0) bookmark_line_ = snapshot_rows_.front();
}

void BookmarkWindows::SelectBookmarkRow(int row) {
  if (filling_) return;
  bookmark_line_ =
      row >= 0 && row < static_cast<int>(bookmark_rows_.size()) ? bookmark_rows_[row] : nullptr;
}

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

void BookmarkWindows::GoTo() {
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
    return;
  }
  goto_failed_before_ = false;
  field->clear();
  bookmark_line_ = line;
  RefreshBookmarks();
  if (QTableWidgetItem* item = bookmark_grid_->currentItem()) {
    bookmark_grid_->scrollToItem(item, QAbstractItemView::PositionAtTop);
  }
  ShowInEditor(line);
}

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
  if (snapshots_) {
    snapshots_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    snapshots_->show();
    if (ok) RefreshSnapshots();
  }
}

}  // namespace telvane::ui
