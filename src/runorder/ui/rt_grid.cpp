/*
 * Paints and drives a grid over a ProgramTiming model. Eight columns have stored widths, and any
 * column after them takes the width left over. Each paint asks the model for the visible cells'
 * text, colours and alignment. A press on a header border starts a column resize that follows the
 * pointer until the release emits ColumnsResized. A press on a data cell selects that row and
 * emits SelectionChanged. Double clicks are passed on only for rows the model has a line for.
 */
#include "runorder/ui/rt_grid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/qt/qt_host.h"
#include "store/code_pages.h"

namespace telvane::ui {

RtGrid::RtGrid(runorder::ProgramTiming& model, std::array<int, 8> widths, int row_height,
               QWidget* parent)
    : RowScrollArea(parent), model_(model), widths_(widths) {
  row_height_ = row_height;
  setObjectName(QStringLiteral("RtGrid"));
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll bar always shows, unlike in the programmes grid.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
          qOverload<>(&QWidget::update));
  viewport()->setMouseTracking(true);
  UpdateScrollRange();
}

void RtGrid::Refresh() {
  // A selection past the model's last line after a change drops to 0, meaning no selection.
  if (selected_ > model_.line_rows()) selected_ = 0;
  UpdateScrollRange();
  viewport()->update();
}

void RtGrid::Select(int row) {
  // Rows outside 1 to line_rows select nothing, and the signal is emitted either way.
  selected_ = row >= 1 && row <= model_.line_rows() ? row : 0;
  viewport()->update();
  emit SelectionChanged(selected_);
}

int RtGrid::Width(int column) const {
  if (column < 8) return widths_[static_cast<std::size_t>(column)];
  int used = 0;
  for (const int w : widths_) used += w;
  // No margin is kept here. For example, widths totalling 600 in a 700-pixel viewport leave 100.
  return std::max(0, viewport()->width() - used);
}

std::array<int, runorder::kTimingColumns> RtGrid::Widths() const {
  std::array<int, runorder::kTimingColumns> widths{};
  for (int c = 0; c < runorder::kTimingColumns; ++c) widths[static_cast<std::size_t>(c)] = Width(c);
  return widths;
}

std::pair<int, int> RtGrid::CellAt(QPoint p) const {
  return RowScrollArea::CellAt(p, Widths());
}

QRect RtGrid::CellRect(int row, int column) const {
  return RowScrollArea::CellRect(row, column, Widths());
}

void RtGrid::UpdateScrollRange() {
  // The model derives the row count from the visible rows, so the range is recomputed on each
  // resize.
  RowScrollArea::UpdateScrollRange(model_.RowCount(VisibleRows()));
}

QString RtGrid::CellText(int row, int column) const {
  const runorder::Cell cell = row == 0 ? model_.HeaderCell(column) : model_.DataCell(row, column);
  // Each cell names its character set, which picks the code page its bytes are converted from.
  QString text = QString::fromStdString(
      store::CodePageToUtf8(cell.text, store::CodePageOfCharset(cell.charset)));
  if (cell.message != 0 && message_text_) text += message_text_(cell.message);
  return text;
}

void RtGrid::resizeEvent(QResizeEvent* event) {
  RowScrollArea::resizeEvent(event);
  UpdateScrollRange();
}

void RtGrid::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), platform::qt::ColourOf(model_.options().run_b));
  // Painting stops at the model's last line, with no empty row beyond it.
  const int last = std::min(top_row() + VisibleRows(), model_.line_rows());
  const auto paint = [&](int row, int column) {
    const QRect rect = CellRect(row, column);
    if (rect.width() <= 0) return;
    // The selected row takes its focus colours only while the grid itself has keyboard focus.
    const runorder::CellColours colours =
        row == 0 ? runorder::ProgramTiming::HeaderColours()
                 : model_.Colours(row, column, row == selected_, hasFocus());
    painter.fillRect(rect, platform::qt::ColourOf(colours.background));
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(platform::qt::ColourOf(colours.text));
    const QString text = CellText(row, column);
    // Only data cells can be centred; header text is always inset from the left.
    const bool centred = row != 0 && model_.DataCell(row, column).centred;
    painter.save();
    painter.setClipRect(rect);
    DrawCellText(painter, rect, text, centred);
    painter.restore();
  };
  for (int row = top_row(); row <= last; ++row) {
    for (int c = 0; c < runorder::kTimingColumns; ++c) paint(row, c);
  }
  for (int c = 0; c < runorder::kTimingColumns; ++c) paint(0, c);
}

void RtGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton && at.y() < row_height_) {
    // All eight stored columns can be resized; the remaining width cannot.
    resizing_column_ = BorderAt(at.x(), Widths(), widths_.size());
    // Only a grabbed border stops here. Any other header press falls through and selects nothing,
    // since its row is 0.
    if (resizing_column_ >= 0) return;
  }
  const auto [row, column] = CellAt(at);
  // Any mouse button selects a data cell.
  if (row >= 1 && column >= 0) Select(row);
}

void RtGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (resizing_column_ < 0) {
    const bool border = at.y() < row_height_ && BorderAt(at.x(), Widths(), widths_.size()) >= 0;
    viewport()->setCursor(border ? Qt::SplitHCursor : Qt::ArrowCursor);
    return;
  }
  int left = 0;
  for (int c = 0; c < resizing_column_; ++c) left += Width(c);
  // The same rule as in the programmes grid applies: the pointer's x minus the column's left edge,
  // at least 4.
  widths_[static_cast<std::size_t>(resizing_column_)] = std::max(4, at.x() - left);
  viewport()->update();
}

void RtGrid::mouseReleaseEvent(QMouseEvent* event) {
  // Releases only end a resize, since selection already happened on the press.
  if (event->button() != Qt::LeftButton || resizing_column_ < 0) return;
  resizing_column_ = -1;
  emit ColumnsResized();
}

void RtGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const auto [row, column] = CellAt(event->position().toPoint());
  // Only rows for which the model returns a line, with a column under the pointer, are reported.
  if (event->button() == Qt::LeftButton && model_.LineAt(row) != nullptr && column >= 0) {
    emit DoubleClicked(row, column);
  }
}

}  // namespace telvane::ui
