#pragma once

// "New Program" (caption message 467): a programme ID of up to six letters or digits and its
// font number. OK (or Enter in either field) appends the programme to the list; the dialogue
// stays open for the next one. Its place is kept in section "Program Font New Dlg".

#include <QDialog>
#include <functional>

#include "config/settings.h"
#include "runorder/programmes.h"

class QLineEdit;

namespace telvane::ui {

class TProgramFontNewDlg : public QDialog {
  Q_OBJECT

 public:
  // inform shows a catalogue message in an information box.
  TProgramFontNewDlg(runorder::Programmes& programmes, config::Settings& settings,
                     const std::function<QString(int)>& message, std::function<void(int)> inform,
                     QWidget* parent = nullptr);
  // OK: the programme is added, or message 480 says why not.
  void accept() override;
  QLineEdit* id_field() const { return id_; }
  QLineEdit* font_field() const { return font_; }

 signals:
  void Added();

 protected:
  void moveEvent(QMoveEvent* event) override;

 private:
  runorder::Programmes& programmes_;
  config::Settings& settings_;
  std::function<void(int)> inform_;
  QLineEdit* id_ = nullptr;
  QLineEdit* font_ = nullptr;
};

}  // namespace telvane::ui
