#pragma once

// The windows of the serial lines and the captions: the caption status panel and its click,
// "Caption Access", "CC Data", "Reset Serial Ports", the line set-up dialogues and the
// hand-controller buttons dialogue.

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "app/serial_link.h"

namespace telvane::app {
class Application;
}

namespace telvane::ui {

class TMainForm;
class TEditScreen;

class TSerialWindows : public QObject, public app::CaptionWindows {
  Q_OBJECT

 public:
  // editor: the editor now, or null while it is closed. Set on the serial link until
  // destroyed.
  TSerialWindows(app::Application& app, TMainForm& main_form, std::function<TEditScreen*()> editor);
  ~TSerialWindows() override;
  TSerialWindows(const TSerialWindows&) = delete;
  TSerialWindows& operator=(const TSerialWindows&) = delete;

  // app::CaptionWindows
  void CaptionPanel(bool shown, bool on) override;
  void CaptionData(const std::vector<std::string>& lines) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ResetSerialPorts();

  app::Application& app_;
  TMainForm& main_form_;
  std::function<TEditScreen*()> editor_;
};

}  // namespace telvane::ui
