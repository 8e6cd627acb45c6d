#pragma once

// The hand-controller buttons dialogue: which of the hand controller's keys the prompt obeys
// (next story, previous story, top, function, blank screen).

#include <QCheckBox>
#include <QDialog>
#include <array>
#include <functional>

#include "config/settings.h"

namespace telvane::ui {

class THandControlForm : public QDialog {
  Q_OBJECT

 public:
  // text gives catalogue texts; applied runs after OK has stored the choices.
  THandControlForm(config::Settings& settings, std::function<QString(int)> text,
                   std::function<void()> applied, QWidget* parent);

 private:
  void Store();

  config::Settings& settings_;
  std::function<void()> applied_;
  std::array<QCheckBox*, 5> boxes_{};
};

}  // namespace telvane::ui
