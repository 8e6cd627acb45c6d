#pragma once

// The set-up of a serial line: the host line (section "Acia1") or the caption line ("Acia2")
// with its port, rate, framing and handshake, and for the caption line the caption output's
// settings. OK stores them; the lines are then opened again with them.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>

#include "config/settings.h"

namespace telvane::ui {

class TSerialSetupForm : public QDialog {
  Q_OBJECT

 public:
  enum class Line { kHost, kCaption };
  TSerialSetupForm(Line line, config::Settings& settings, std::function<void()> applied,
                   QWidget* parent);

 private:
  void Load();
  void Store();

  Line line_;
  config::Settings& settings_;
  std::function<void()> applied_;
  QCheckBox* enabled_ = nullptr;
  QComboBox* port_ = nullptr;
  QLineEdit* device_ = nullptr;
  QComboBox* baud_ = nullptr;
  QComboBox* data_ = nullptr;
  QComboBox* stop_ = nullptr;
  QComboBox* parity_ = nullptr;
  QCheckBox* xon_xoff_ = nullptr;
  QCheckBox* strip_nulls_ = nullptr;
  QSpinBox* offset_ = nullptr;
  QCheckBox* sluglines_ = nullptr;
  QCheckBox* maximize_ = nullptr;
  QCheckBox* uppercase_ = nullptr;
  QLineEdit* access_on_ = nullptr;
  QLineEdit* access_off_ = nullptr;
  QLineEdit* pre_line_ = nullptr;
  QSpinBox* timeout_ = nullptr;
};

}  // namespace telvane::ui
