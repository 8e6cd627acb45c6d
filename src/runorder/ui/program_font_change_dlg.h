#pragma once

// "Program Font Change" (caption message 465): a font number for the selected programme; OK
// (or Enter) sets it on the programme and on every line of its stories. The dialogue stays
// open; its place is kept in section "Program Font Change Dlg".

#include <QDialog>
#include <functional>

#include "config/settings.h"
#include "runorder/programmes.h"

class QLineEdit;

namespace telvane::ui {

class TProgramFontChangeDlg : public QDialog {
  Q_OBJECT

 public:
  // inform shows a catalogue message in an information box.
  TProgramFontChangeDlg(runorder::Programmes& programmes, config::Settings& settings,
                        const std::function<QString(int)>& message, std::function<void(int)> inform,
                        QWidget* parent = nullptr);
  void accept() override;
  QLineEdit* font_field() const { return font_; }

 signals:
  void Changed();

 protected:
  void moveEvent(QMoveEvent* event) override;

 private:
  runorder::Programmes& programmes_;
  config::Settings& settings_;
  std::function<void(int)> inform_;
  QLineEdit* font_ = nullptr;
};

}  // namespace telvane::ui
