/*
 * Paints and drives the programmes grid over RowScrollArea. Columns 0 and 1 have stored widths and
 * column 2 fills the rest, and every paint asks Programmes for each visible cell's text and
 * colours. A press either starts a header column resize or selects a programme, and moving with
 * the button down drags the selected programme to the row under the pointer. Releases emit
 * ColumnsResized or RowsMoved so the owner can save widths or regroup, and double clicks report
 * the programme index and column.
 */
#include "runorder/ui/program_grid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/qt/qt_host.h"

namespace telvane::ui {

ProgramGrid::ProgramGrid(runorder::Programmes& programmes, std::array<int, 2> widths,
                         int row_height, QWidget* parent)
    : RowScrollArea(parent), programmes_(programmes), widths_(widths) {
  // row_height_ belongs to RowScrollArea, so it is set here rather than in the initialiser list.
  row_height_ = row_height;
  setObjectName(QStringLiteral("ProgramGrid"));
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Scrolling only changes the top row, so each change of the scroll value repaints the viewport.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
          qOverload<>(&QWidget::update));
  // Tracking lets moves without a button change the cursor over header borders.
  viewport()->setMouseTracking(true);
  UpdateScrollRange();
}

void ProgramGrid::Refresh() {
  UpdateScrollRange();
  viewport()->update();
}

int ProgramGrid::Width(int column) const {
  if (column < 2) return widths_[static_cast<std::size_t>(column)];
  // For example, a 300-pixel viewport with widths 100 and 80 leaves 117. It never goes below 0.
  return std::max(0, viewport()->width() - widths_[0] - widths_[1] - 3);
}

std::array<int, runorder::kProgrammeColumns> ProgramGrid::Widths() const {
  return {Width(0), Width(1), Width(2)};
}

std::pair<int, int> ProgramGrid::CellAt(QPoint p) const {
  return RowScrollArea::CellAt(p, Widths());
}

QRect ProgramGrid::CellRect(int row, int column) const {
  return RowScrollArea::CellRect(row, column, Widths());
}

// For example, 10 programmes give 11 rows, and with 5 visible rows the top row ranges from 1 to 6.
void ProgramGrid::UpdateScrollRange() {
  // The data rows: one per programme and one empty row below them.
  RowScrollArea::UpdateScrollRange(programmes_.size() + 1);
}

QString ProgramGrid::CellText(int row, int column) const {
  const runorder::Cell cell =
      row == 0 ? programmes_.HeaderCell(column) : programmes_.DataCell(row, column);
  QString text = platform::qt::FromCatalogue(cell.text);
  // A cell may carry a catalogue message number; its text is appended only when a lookup has been
  // set.
  if (cell.message != 0 && message_text_) text += message_text_(cell.message);
  return text;
}

void ProgramGrid::resizeEvent(QResizeEvent* event) {
  RowScrollArea::resizeEvent(event);
  UpdateScrollRange();
}

void ProgramGrid::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::white);
  // The highlight colours apply only while the grid's window is active.
  const bool active = window() != nullptr && window()->isActiveWindow();
  // The bound size() + 1 includes the empty row below the last programme.
  const int last = std::min(top_row() + VisibleRows(), programmes_.size() + 1);
  const auto paint = [&](int row, int column) {
    const QRect rect = CellRect(row, column);
    // Column 2 can be zero wide on a narrow viewport, and it is then skipped.
    if (rect.width() <= 0) return;
    const runorder::CellColours colours =
        row == 0 ? runorder::Programmes::HeaderColours()
                 : programmes_.Colours(row, column, row == selected_row(), active, high_);
    painter.fillRect(rect, platform::qt::ColourOf(colours.background));
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(platform::qt::ColourOf(colours.text));
    // The clip is saved and restored, so each cell's text is cut at its own rectangle only.
    painter.save();
    painter.setClipRect(rect);
    DrawCellText(painter, rect, CellText(row, column), false);
    painter.restore();
  };
  for (int row = top_row(); row <= last; ++row) {
    for (int c = 0; c < runorder::kProgrammeColumns; ++c) paint(row, c);
  }
  // The header row is painted last, at the top, whatever the scroll position.
  for (int c = 0; c < runorder::kProgrammeColumns; ++c) paint(0, c);
}

void ProgramGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() != Qt::LeftButton) return;
  if (at.y() < row_height_) {
    // widths_.size() is 2, so only the borders of columns 0 and 1 can be grabbed. A press
    // elsewhere in the header leaves resizing_column_ at -1.
    resizing_column_ = BorderAt(at.x(), Widths(), widths_.size());
    return;
  }
  const auto [row, column] = CellAt(at);
  if (row < 1 || column < 0) return;
  // Grid rows are 1-based under the header, while programme indexes are 0-based.
  programmes_.Select(row - 1);
  pressed_ = true;
  drag_moved_ = false;
  // The press position lets later moves detect the first vertical change before any row is
  // dragged.
  press_at_ = at;
  viewport()->update();
}

void ProgramGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (resizing_column_ >= 0) {
    int left = 0;
    for (int c = 0; c < resizing_column_; ++c) left += Width(c);
    // The width is the pointer's x minus the column's left edge, at least 4. For example, with
    // column 0 at 100 pixels, x = 250 gives column 1 a width of 150.
    widths_[static_cast<std::size_t>(resizing_column_)] = std::max(4, at.x() - left);
    viewport()->update();
    return;
  }
  if (!pressed_) {
    const bool border = at.y() < row_height_ && BorderAt(at.x(), Widths(), widths_.size()) >= 0;
    viewport()->setCursor(border ? Qt::SplitHCursor : Qt::ArrowCursor);
    return;
  }
  if (at.y() != press_at_.y()) drag_moved_ = true;
  // Each change of the row under the mouse carries the dragged programme with it.
  const int from = programmes_.selected();
  // The target is clamped to the last programme, so dragging over the empty row or below it keeps
  // the programme at the end.
  const int to = std::clamp(CellAt(at).first - 1, 0, std::max(0, programmes_.size() - 1));
  if (drag_moved_ && from >= 0 && to != from) {
    programmes_.MoveRow(from, to);
    viewport()->update();
  }
}

void ProgramGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (resizing_column_ >= 0) {
    resizing_column_ = -1;
    // Saving the new widths is left to whoever receives the signal.
    emit ColumnsResized();
    return;
  }
  const bool moved = pressed_ && drag_moved_;
  // Both flags clear on every left release, so a later move without a press drags nothing.
  pressed_ = drag_moved_ = false;
  if (moved) emit RowsMoved();
}

void ProgramGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = drag_moved_ = false;
  const auto [row, column] = CellAt(event->position().toPoint());
  if (row < 1 || column < 0) return;
  // A double click on the empty row below the programmes, or further down, reports index -1.
  emit DoubleClicked(row <= programmes_.size() ? row - 1 : -1, column);
}

}  // namespace telvane::ui
