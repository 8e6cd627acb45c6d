#pragma once

// ProgramGrid: the programmes window's grid of three columns (programme, state, font) under a
// header row, drawn cell by cell from Programmes. Rows can be dragged into a new order; a
// release after a move regroups the run order.

#include <array>
#include <functional>

#include "runorder/programmes.h"
#include "runorder/ui/row_scroll_area.h"

namespace telvane::ui {

class ProgramGrid : public RowScrollArea {
  Q_OBJECT

 public:
  // widths: columns 0 and 1; column 2 takes the rest less 3 pixels.
  ProgramGrid(runorder::Programmes& programmes, std::array<int, 2> widths, int row_height,
              QWidget* parent = nullptr);

  void set_message_text(std::function<QString(int)> text) { message_text_ = std::move(text); }
  // The "High B"/"High F" colours of the selected cell while the window is active.
  void set_highlight(runorder::CellColours high) { high_ = high; }
  void Refresh();
  // The selected row (1-based; 0 for none).
  int selected_row() const { return programmes_.selected() + 1; }
  const std::array<int, 2>& widths() const { return widths_; }
  int row_height() const { return row_height_; }
  int Width(int column) const;
  std::pair<int, int> CellAt(QPoint point) const;
  QRect CellRect(int row, int column) const;
  QString CellText(int row, int column) const;

 signals:
  // A double click on a programme row (0-based index) or below the last one (index -1).
  void DoubleClicked(int index, int column);
  // Rows were dragged into a new order and the mouse released.
  void RowsMoved();
  void ColumnsResized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::array<int, runorder::kProgrammeColumns> Widths() const;
  void UpdateScrollRange();

  runorder::Programmes& programmes_;
  std::function<QString(int)> message_text_;
  runorder::CellColours high_{0xD77800, 0xFFFFFF};
  std::array<int, 2> widths_;
  int resizing_column_ = -1;
  bool pressed_ = false;
  bool drag_moved_ = false;
  QPoint press_at_;
};

}  // namespace telvane::ui
