/*
 * Draws the run order grid cell by cell from RunGridModel and passes mouse, key and drop input to
 * the model and RunOrder, then re-reads everything through Refresh. Column widths are read from
 * settings into configured_. UpdateColumns then derives the drawn widths_ from them: it zeroes
 * hidden time columns, widens the identifier column and gives column 6 the leftover width.
 * Painting draws the scrolled rows first and the header row last, so the header sits on top, and
 * the vertical scroll bar sets the run order's top row. A drag on a header border edits
 * configured_ until release emits ColumnsResized. A drag over the rows goes through DragOver,
 * which a 100 ms timer repeats while the pointer is near or past the row edges. Drops take a
 * Quillbox text record or local files.
 */
#include "runorder/ui/run_grid.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/qt/qt_host.h"
#include "runorder/quillbox.h"
#include "store/code_pages.h"

namespace telvane::ui {

using runorder::RunGridModel;

namespace {

constexpr int kTimeColumnWidth = 56;
// The registered format, as another program offers it here and as Qt names a Windows
// clipboard format it carries.
const QString kQuillboxFormats[] = {
    QStringLiteral("Quillbox"), QStringLiteral("application/x-qt-windows-mime;value=\"Quillbox\"")};
// Longer names were never accepted by the drop.
constexpr qsizetype kMaxDroppedName = 254;

// Returns the first of the two names that the data actually carries, so the bytes can be fetched
// under that exact name; nullopt when neither is present.
std::optional<QString> QuillboxFormat(const QMimeData* data) {
  for (const QString& format : kQuillboxFormats) {
    if (data->hasFormat(format)) return format;
  }
  return std::nullopt;
}

// True when at least one dragged URL is a local file; remote URLs alone do not make a drop
// acceptable.
bool HasLocalFile(const QMimeData* data) {
  if (!data->hasUrls()) return false;
  const QList<QUrl> urls = data->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
}

// Copy and link drops of a story's text or of files; a move from another program would
// take its text away.
bool Acceptable(const QDropEvent* event) {
  // Only copy and link count here; a drag that offers nothing but a move gives 0 and is refused.
  const Qt::DropActions allowed = event->possibleActions() & (Qt::CopyAction | Qt::LinkAction);
  return allowed != 0 && (QuillboxFormat(event->mimeData()) || HasLocalFile(event->mimeData()));
}

void AcceptCopyOrLink(QDropEvent* event) {
  // Copy is preferred when the source allows it, otherwise link; Acceptable has already made sure
  // that one of the two is offered.
  event->setDropAction((event->possibleActions() & Qt::CopyAction) != 0 ? Qt::CopyAction
                                                                        : Qt::LinkAction);
  event->accept();
}

}  // namespace

// Reads the row height, font and six column widths from settings, clamped so that a zero or
// negative setting cannot give a row under 8 pixels, a font under 4 points or a negative width.
// The closing Refresh sizes the columns and the scroll range before the first paint.
RunGrid::RunGrid(runorder::RunOrder& run_order, RunGridModel& model,
                 const config::Settings& settings, QWidget* parent)
    : RowScrollArea(parent), run_(run_order), model_(model) {
  using config::Key;
  setObjectName(QStringLiteral("RunGrid"));
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Drops and mouse moves arrive at the viewport, not at the scroll area. Mouse tracking lets
  // mouseMoveEvent change the cursor over header borders with no button held.
  viewport()->setAcceptDrops(true);
  viewport()->setMouseTracking(true);
  row_height_ = std::max(8, settings.Int(Key::kMainGridRowHeight));
  QFont font(QString::fromStdString(settings.Text(Key::kMainGridFontName)));
  font.setPointSize(std::max(4, settings.Int(Key::kMainGridFontSize)));
  const config::FontStyle style = settings.Style(Key::kMainGridFontStyle);
  font.setBold(style.bold);
  font.setItalic(style.italic);
  setFont(font);
  // Index i of keys fills configured_[i], so the six keys must stay in column order.
  const Key keys[6] = {Key::kRunOrderC0, Key::kRunOrderC1, Key::kRunOrderC2,
                       Key::kRunOrderC3, Key::kRunOrderC4, Key::kRunOrderC5};
  for (std::size_t i = 0; i < configured_.size(); ++i) {
    configured_[i] = std::max(0, settings.Int(keys[i]));
  }
  // A time column stored as 0 would stay invisible once shown again.
  for (const std::size_t i : {std::size_t{2}, std::size_t{3}}) {
    if (configured_[i] == 0) configured_[i] = kTimeColumnWidth;
  }
  // A tooltip-coloured label over the viewport. ShowPresenterTip shows it after a release over
  // column 5, and the single-shot timer hides it 1.5 s later.
  presenter_panel_ = new QLabel(viewport());
  presenter_panel_->setObjectName(QStringLiteral("PresenterPanel"));
  presenter_panel_->setAutoFillBackground(true);
  presenter_panel_->setBackgroundRole(QPalette::ToolTipBase);
  presenter_panel_->setForegroundRole(QPalette::ToolTipText);
  QFont tip_font(QStringLiteral("Arial"));
  tip_font.setPixelSize(12);
  presenter_panel_->setFont(tip_font);
  presenter_panel_->hide();
  presenter_time_.setSingleShot(true);
  presenter_time_.setInterval(1500);
  connect(&presenter_time_, &QTimer::timeout, presenter_panel_, &QWidget::hide);
  scroll_time_.setInterval(100);
  // While the pointer is held past the rows, each tick re-runs DragOver at the last known y, so
  // the grid keeps scrolling without any mouse movement.
  connect(&scroll_time_, &QTimer::timeout, this, [this] { DragOver(last_y_); });
  // The run order learns the new top row before the repaint, so the model and the view agree on
  // which story is at the top.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    run_.set_top_row(value);
    viewport()->update();
  });
  Refresh();
}

void RunGrid::Refresh() {
  // The model is refreshed first because both the identifier widths and the scroll range are
  // measured from its current rows.
  model_.Refresh();
  UpdateColumns();
  UpdateScrollRange();
  viewport()->update();
}

// Example: configured {40,100,56,56,80,60} with run times shown and accumulation times hidden
// gives column 3 a width of 0 and used = 336. If the identifier needs 70, column 0 grows by 30 and
// used becomes 366. In a 600-pixel viewport, column 6 then gets 600 - 366 - 6 = 228.
void RunGrid::UpdateColumns() {
  const runorder::GridOptions& o = model_.options();
  int used = 0;
  for (std::size_t i = 0; i < configured_.size(); ++i) {
    widths_[i] = configured_[i];
    if ((i == 2 && !o.display_run_times) || (i == 3 && !o.display_accumulation_times)) {
      widths_[i] = 0;
    }
    used += widths_[i];
  }
  // The identifier column always fits its header and the identifiers shown with their
  // programmes ("10,EVE"), up to a third of the grid so the slugs stay readable.
  const QFontMetrics metrics(font());
  // The minimum comes from the sample "2,LIVE" and is raised to the header's message text when a
  // message source is set; that header width is never capped.
  int id_width = metrics.horizontalAdvance(QStringLiteral("2,LIVE"));
  if (message_text_) {
    id_width = std::max(
        id_width, metrics.horizontalAdvance(message_text_(runorder::grid_message::kStoryHeader)));
  }
  int ids_width = 0;
  // The widest identifier over story rows 1 to story_count counts for at most a third of the
  // viewport width, and 2 * kTextInset is then added as padding.
  for (int row = 1; row <= model_.story_count(); ++row) {
    ids_width = std::max(ids_width, metrics.horizontalAdvance(CellText(model_.DataCell(row, 0))));
  }
  id_width = std::max(id_width, std::min(ids_width, viewport()->width() / 3)) + 2 * kTextInset;
  // The identifier column only ever grows past its configured width. The growth is added to used,
  // so column 6 gives up the space.
  if (widths_[0] < id_width) {
    used += id_width - widths_[0];
    widths_[0] = id_width;
  }
  // Column 6 takes what is left less 6 pixels, and becomes 0 rather than negative when the other
  // columns already fill the viewport.
  widths_[6] = std::max(0, viewport()->width() - used - 6);
}

int RunGrid::BorderAt(int x) const {
  return RowScrollArea::BorderAt(x, widths_, configured_.size());
}

// Scrolls as little as possible. A row above the top becomes the top row, and a row below the view
// becomes the bottom row: with 20 visible rows, row 35 gives top 35 - 20 + 1 = 16. The header and
// negative rows are ignored.
void RunGrid::EnsureRowVisible(int row) {
  if (row < 1) return;
  if (row < top_row()) {
    SetTopRow(row);
  } else if (row >= top_row() + VisibleRows()) {
    SetTopRow(row - VisibleRows() + 1);
  }
}

void RunGrid::UpdateScrollRange() {
  // The model is given the page size so that it decides how many rows the scroll range covers.
  RowScrollArea::UpdateScrollRange(model_.RowCount(VisibleRows()));
}

std::pair<int, int> RunGrid::CellAt(QPoint p) const {
  return RowScrollArea::CellAt(p, widths_);
}

QRect RunGrid::CellRect(int row, int column) const {
  return RowScrollArea::CellRect(row, column, widths_);
}

// Column 6 and the identifier cap both depend on viewport width, so a resize recomputes the
// columns and then the scroll range.
void RunGrid::resizeEvent(QResizeEvent* event) {
  RowScrollArea::resizeEvent(event);
  UpdateColumns();
  UpdateScrollRange();
}

// Decodes the stored bytes from the code page of the cell's charset and appends the message for
// cell.message. When set, message(prefix_message) and " : " go in front. A message number of 0
// means none, and with no message source every message is empty.
QString RunGrid::CellText(const runorder::Cell& cell) const {
  const auto message = [this](int n) { return message_text_ ? message_text_(n) : QString(); };
  QString text = QString::fromStdString(
      store::CodePageToUtf8(cell.text, store::CodePageOfCharset(cell.charset)));
  if (cell.message != 0) text += message(cell.message);
  if (cell.prefix_message != 0) text = message(cell.prefix_message) + QStringLiteral(" : ") + text;
  return text;
}

void RunGrid::PaintCell(QPainter& painter, int row, int column) {
  const QRect rect = CellRect(row, column);
  // Zero-width cells, such as hidden time columns, are not drawn at all.
  if (rect.width() <= 0) return;
  const bool header = row == 0;
  const runorder::Cell cell = header ? model_.HeaderCell(column) : model_.DataCell(row, column);
  // Data cell colours come from the model and depend on whether the grid has focus; the header
  // always uses the fixed header colours.
  const runorder::CellColours colours =
      header ? RunGridModel::HeaderColours() : model_.Colours(row, column, hasFocus());
  painter.fillRect(rect, platform::qt::ColourOf(colours.background));
  painter.setPen(QColor(0xC0, 0xC0, 0xC0));
  // The rect is shrunk by one pixel so the grey outline stays inside the cell's own rect.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.setPen(platform::qt::ColourOf(colours.text));
  // The clip keeps long text inside the cell. restore removes the clip and any font that PaintRuns
  // set, so the next cell starts from the grid font.
  painter.save();
  painter.setClipRect(rect);
  const QString text = CellText(cell);
  if (!cell.style.empty()) {
    PaintRuns(painter, rect, cell, colours);
  } else {
    DrawCellText(painter, rect, text, cell.centred);
  }
  painter.restore();
  // Drawn after restore so that it is not clipped: a red band 4 pixels high straddling the row's
  // top edge, 2 pixels above it and 2 below.
  if (!header && model_.SeparatorAbove(row)) {
    painter.fillRect(QRect(rect.left(), rect.top() - 2, rect.width(), 4),
                     platform::qt::ColourOf(0xFF0000));
  }
}

// Draws each run from the inset leftwards to right, moving x by the run's measured width. Bold and
// italic are combined with the painter's current font, and underline is set per run. Once x passes
// the right edge, the text width is clamped at 0, and PaintCell's clip cuts the rest.
void RunGrid::PaintRuns(QPainter& painter, const QRect& rect, const runorder::Cell& cell,
                        runorder::CellColours colours) {
  int x = rect.left() + kTextInset;
  const int code_page = store::CodePageOfCharset(cell.charset);
  for (const runorder::CellRun& run :
       runorder::CellRuns(cell, colours, model_.options().colour_selection)) {
    QFont font = painter.font();
    font.setBold(font.bold() || run.bold);
    font.setItalic(font.italic() || run.italic);
    font.setUnderline(run.underline);
    painter.setFont(font);
    const QString text = QString::fromStdString(store::CodePageToUtf8(run.bytes, code_page));
    const int width = painter.fontMetrics().horizontalAdvance(text);
    if (run.opaque) {
      painter.fillRect(QRect(x, rect.top() + 1, width, rect.height() - 2),
                       platform::qt::ColourOf(run.colours.background));
    }
    painter.setPen(platform::qt::ColourOf(run.colours.text));
    painter.drawText(QRect(x, rect.top(), std::max(0, rect.right() - x), rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    x += width;
  }
}

void RunGrid::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  // The run_b colour fills the viewport first, so the area below the last row and past the columns
  // is not left blank.
  painter.fillRect(viewport()->rect(), platform::qt::ColourOf(model_.options().run_b));
  try {
    // Row 0 is drawn again after the loop, so it covers whatever scrolled row was drawn under it.
    const int last = std::min(top_row() + VisibleRows(), model_.story_count() + 1);
    for (int row = top_row(); row <= last; ++row) {
      for (int c = 0; c < runorder::kGridColumns; ++c) PaintCell(painter, row, c);
    }
    for (int c = 0; c < runorder::kGridColumns; ++c) PaintCell(painter, 0, c);
  } catch (const std::exception&) {
    emit StatusMessage(QStringLiteral("Error in Run Order Draw Cell"));
  }
  emit HeaderPainted();
}

void RunGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // A left press on a header column border starts a resize and goes no further; other header
  // presses and presses outside the columns are ignored below.
  if (event->button() == Qt::LeftButton && at.y() < row_height_) {
    resizing_column_ = BorderAt(at.x());
    if (resizing_column_ >= 0) return;
  }
  const auto [row, column] = CellAt(at);
  if (row < 1 || column < 0) return;
  if (event->button() == Qt::LeftButton) {
    model_.Press(row, column);
    // The y is kept for the scroll timer, which re-runs DragOver with no new mouse event.
    last_y_ = event->position().toPoint().y();
    emit TypedIdChanged({});
  } else if (event->button() == Qt::RightButton) {
    model_.RightClick(row, column);
    // A right press hands the cell to the model and brings this window to the front.
    activateWindow();
  }
  Refresh();
}

void RunGrid::DragOver(int y) {
  const int visible = VisibleRows();
  // The row is clamped to top_row() through top_row() + visible, so a pointer above or below the
  // rows still maps to an edge row. The model's step can carry a message, a number of rows to
  // scroll and an ended flag.
  const int row = std::clamp(CellAt({0, y}).first, top_row(), top_row() + visible);
  const runorder::DragStep step = model_.MoveTo(row, top_row(), visible);
  if (step.message != 0 && message_text_) emit StatusMessage(message_text_(step.message));
  if (step.scroll != 0) SetTopRow(top_row() + step.scroll);
  // The scroll timer repeats the step while the pointer stays beyond the visible rows.
  const bool beyond = y < row_height_ * 2 || y > row_height_ * visible;
  if (step.scroll != 0 && beyond && !step.ended) {
    scroll_time_.start();
  } else {
    scroll_time_.stop();
  }
  Refresh();
}

void RunGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (resizing_column_ >= 0) {
    int left = 0;
    // The left edge adds up the drawn widths, including a widened identifier column. For example,
    // with widths_[0] = 60 and the pointer at x = 150, configured_[1] becomes 90, never less than
    // 4.
    for (int c = 0; c < resizing_column_; ++c) left += widths_[static_cast<std::size_t>(c)];
    configured_[static_cast<std::size_t>(resizing_column_)] = std::max(4, at.x() - left);
    UpdateColumns();
    viewport()->update();
    return;
  }
  viewport()->setCursor(at.y() < row_height_ && BorderAt(at.x()) >= 0 ? Qt::SplitHCursor
                                                                      : Qt::ArrowCursor);
  // Without the left button held, a move only updates the cursor.
  if ((event->buttons() & Qt::LeftButton) == 0) return;
  last_y_ = event->position().toPoint().y();
  DragOver(last_y_);
}

void RunGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Ending a resize emits ColumnsResized so the new widths can be stored; the model is not told of
  // this release.
  if (resizing_column_ >= 0) {
    resizing_column_ = -1;
    emit ColumnsResized();
    return;
  }
  // Auto-scroll stops and the model's press or drag ends before the grid is re-read.
  scroll_time_.stop();
  model_.Release();
  const QPoint at = event->position().toPoint();
  const auto [row, column] = CellAt(at);
  // A release over column 5, the font cell, raises the presenter tip; a release anywhere else
  // hides it.
  if (column == 5) {
    emit FontCellReleased(row);
    ShowPresenterTip(row, at);
  } else {
    presenter_panel_->hide();
  }
  Refresh();
}

void RunGrid::ShowPresenterTip(int row, QPoint at) {
  const std::optional<runorder::Cell> tip = model_.PresenterTip(row);
  if (!tip) {
    presenter_panel_->hide();
    return;
  }
  const QString text = CellText(*tip);
  presenter_panel_->setText(text);
  // Placed 20 pixels below and right of the pointer and sized to the text plus 10 by 4 pixels.
  // Restarting the timer on each show gives every tip a full 1.5 s.
  presenter_panel_->setGeometry(at.x() + 20, at.y() + 20,
                                presenter_panel_->fontMetrics().horizontalAdvance(text) + 10,
                                presenter_panel_->fontMetrics().height() + 4);
  presenter_panel_->show();
  presenter_panel_->raise();
  presenter_time_.start();
}

void RunGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const auto [row, column] = CellAt(event->position().toPoint());
  // The typed identifier display is cleared even when the double click is then ignored.
  emit TypedIdChanged({});
  if (row < 1 || column < 0 || event->button() != Qt::LeftButton) return;
  try {
    const runorder::GridRequest request = model_.DoubleClick(row, column);
    // Refresh comes before the request is emitted, so its handlers see the grid as the model left
    // it.
    Refresh();
    if (request.kind != runorder::GridRequest::Kind::kNone) emit Request(request);
  } catch (const std::exception&) {
    emit StatusMessage(QStringLiteral("Error in Run Grid Dbl Click"));
  }
}

// Each handled key ends by emitting the typed identifier, decoded from code page 1252, and then
// calls Refresh. Escape and keys that give no text go to the base class and return early.
void RunGrid::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_End && (event->modifiers() & Qt::ControlModifier) != 0) {
    run_.ShowLastStory();
  } else if (key == Qt::Key_Delete) {
    run_.DeleteStories();
  } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
    const int step = key == Qt::Key_Up ? -1 : 1;
    // top and bottom are the rows of the first and last selected stories, with bottom never above
    // top.
    const int top = model_.RowOf(run_.SelectedStory());
    const int bottom = std::max(top, model_.RowOf(run_.selected_last()));
    const int last = model_.story_count() + 1;
    if ((event->modifiers() & Qt::ShiftModifier) != 0) {
      // Shift extends the selection from its anchor: the row the selection started on.
      if (anchor_row_ < top || anchor_row_ > bottom) anchor_row_ = top;
      // The end opposite the anchor moves. From rows 5 to 8 with anchor 5, Shift+Down moves 8 to 9
      // and selects 5 to 9. The moving end stays between 1 and story_count + 1.
      const int moving = anchor_row_ == top ? bottom : top;
      const int to = std::clamp(moving + step, 1, last);
      run_.SelectRows(std::min(anchor_row_, to), std::max(anchor_row_, to));
    } else {
      const int row = top + step;
      // Without Shift, the anchor follows the new row even when it is out of range and nothing
      // gets selected.
      anchor_row_ = row;
      if (row >= 1 && row <= last) run_.SelectRows(row, row);
    }
    // Keeps the moved edge in view: the first selected story for Up, the last one for Down.
    EnsureRowVisible(model_.RowOf(key == Qt::Key_Up ? run_.SelectedStory() : run_.selected_last()));
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    const runorder::GridRequest request = model_.Enter();
    if (request.kind != runorder::GridRequest::Kind::kNone) emit Request(request);
  } else if (key == Qt::Key_Backspace) {
    model_.Backspace();
  } else if (key != Qt::Key_Escape && !event->text().isEmpty()) {
    // Typed text is turned into code page 1252 bytes and given to the model one byte at a time.
    const std::string bytes = store::Utf8ToCodePage(event->text().toStdString(), 1252);
    for (const char c : bytes) model_.TypeCharacter(c);
  } else {
    RowScrollArea::keyPressEvent(event);
    return;
  }
  emit TypedIdChanged(QString::fromStdString(store::CodePageToUtf8(model_.typed_id(), 1252)));
  Refresh();
}

void RunGrid::focusOutEvent(QFocusEvent* event) {
  // The typed identifier is dropped when focus leaves, and the repaint follows because cell
  // colours depend on focus.
  model_.ClearTypedId();
  emit TypedIdChanged({});
  RowScrollArea::focusOutEvent(event);
  viewport()->update();
}

void RunGrid::dragEnterEvent(QDragEnterEvent* event) {
  // Accepting on enter and again on every move keeps the drop cursor while the pointer crosses the
  // rows.
  if (Acceptable(event)) AcceptCopyOrLink(event);
}

void RunGrid::dragMoveEvent(QDragMoveEvent* event) {
  if (Acceptable(event)) AcceptCopyOrLink(event);
}

void RunGrid::dropEvent(QDropEvent* event) {
  if (!Acceptable(event)) return;
  const QMimeData* data = event->mimeData();
  // A drop over the header or outside the rows uses row 0.
  const int row = std::max(0, CellAt(event->position().toPoint()).first);
  // A Quillbox record takes precedence over files when a drag carries both.
  if (const std::optional<QString> format = QuillboxFormat(data)) {
    store::r_object* entry = model_.EntryAt(row);
    // Text can only join a story entry that has a slug line; the run end entry is refused.
    if (entry == nullptr || entry == run_.run_end() || entry->line == nullptr) return;
    const QByteArray record = data->data(*format);
    const auto text = runorder::QuillboxText(
        std::string_view(record.constData(), static_cast<std::size_t>(record.size())),
        store::CodePageOfCharset(store::CharsetOf(*entry->line)));
    // A record that gives no text leaves the drop unaccepted.
    if (!text) return;
    if (receive_text_) {
      receive_text_(entry->line, *text);
    } else {
      model_.ReceiveText(row, *text);
    }
    AcceptCopyOrLink(event);
  } else if (read_file_) {
    for (const QUrl& url : data->urls()) {
      if (!url.isLocalFile()) continue;
      const QString path = url.toLocalFile();
      // Each local path of up to kMaxDroppedName characters is passed to the reader in turn.
      if (path.isEmpty() || path.size() > kMaxDroppedName) continue;
      const int before = run_.story_count();
      // A story is moved to the drop row only when the reader succeeded and the story count grew.
      if (read_file_(path.toStdString()) && run_.story_count() > before) {
        model_.PlaceAppendedStory(row);
        emit FileStoryPlaced();
      }
    }
    AcceptCopyOrLink(event);
  }
  Refresh();
}

}  // namespace telvane::ui
