#pragma once

// The programmes window (caption message 420): the programme list with each programme's state
// and font, and the Refresh, View All, View None, Resequence and Delete buttons. It stays on
// top; its place and first two column widths are kept in section "Multi Prog".

#include <QTimer>
#include <QWidget>
#include <functional>

#include "config/settings.h"
#include "runorder/programmes.h"

class QToolButton;

namespace telvane::ui {

class ProgramGrid;
class TProgramFontChangeDlg;
class TProgramFontNewDlg;

class TProgramScreen : public QWidget {
  Q_OBJECT

 public:
  // inform shows a catalogue message in an information box.
  TProgramScreen(runorder::Programmes& programmes, config::Settings& settings,
                 std::function<QString(int)> message_text, std::function<void(int)> inform,
                 QWidget* parent = nullptr);
  ~TProgramScreen() override;

  // The list or a state changed: the rows are drawn again.
  void Refresh();
  // The two dialogues (single instances, brought to the top when open).
  void OpenNewDialog();
  void OpenFontChangeDialog();
  ProgramGrid* grid() const { return grid_; }
  TProgramFontNewDlg* new_dialog() const { return new_dlg_; }
  TProgramFontChangeDlg* font_change_dialog() const { return change_dlg_; }
  // The place and the widths of columns 0 and 1 into section "Multi Prog".
  void SaveInto(config::Settings& settings) const;

 signals:
  // The window was closed: the View menu item is unchecked.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void AddButton(const char* name, int hint, const std::function<void()>& action);
  void SnapHeight();

  runorder::Programmes& programmes_;
  config::Settings& settings_;
  std::function<QString(int)> message_text_;
  std::function<void(int)> inform_;
  QWidget* button_panel_ = nullptr;
  ProgramGrid* grid_ = nullptr;
  TProgramFontNewDlg* new_dlg_ = nullptr;
  TProgramFontChangeDlg* change_dlg_ = nullptr;
  QTimer resize_timer_;
  bool snapping_ = false;
};

}  // namespace telvane::ui
