#pragma once

// The shell's side of the serial lines and the caption output: the lines' reports reach the
// status line and the boxes, captions follow the prompt engine and reach the caption line,
// and the windows show the caption state.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/caption_output.h"
#include "devices/serial_lines.h"

namespace telvane::app {

class Application;

// What the windows show of the captions. The program serves every call.
class CaptionWindows {
 public:
  virtual ~CaptionWindows() = default;
  // The caption status panel: shown while the caption line is open, with the state.
  virtual void CaptionPanel(bool shown, bool on) = 0;
  // The editor's caption panel ("CC Data").
  virtual void CaptionData(const std::vector<std::string>& lines) = 0;
};

// Takes the bytes of the host line, as the host feed's parser does.
class HostLineReceiver {
 public:
  virtual ~HostLineReceiver() = default;
  virtual void HostLineData(std::string_view bytes) = 0;
};

class SerialLink : private devices::SerialLinesView, private devices::CaptionSink {
 public:
  explicit SerialLink(Application& app);
  ~SerialLink() override;
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  void SetWindows(CaptionWindows* windows);
  void SetHostReceiver(HostLineReceiver* receiver) { host_receiver_ = receiver; }

  // At start-up and with "Reset Serial Ports": both lines closed, then opened as enabled.
  void OpenLines();
  void CloseLines();
  // The settings changed (a set-up dialogue, a configuration loaded): captions take them.
  void ApplySettings();
  // The status panel, "Caption Access" and the function button.
  void ToggleCaptions() { captions_->Toggle(true); }
  bool captions_on() const { return captions_->on(); }

  devices::SerialLines& lines() { return *lines_; }
  devices::CaptionOutput& captions() { return *captions_; }

 private:
  // devices::SerialLinesView
  std::string MessageText(int number) const override;
  void StatusMessage(std::string_view text) override;
  void Warning(std::string_view text) override;
  void HostLineData(std::string_view bytes) override;
  void CaptionLineChanged(bool open) override;
  // devices::CaptionSink
  void SendToEncoder(std::string_view bytes) override;
  void CaptionsSwitched(bool on, bool by_operator) override;
  void CaptionDisplayChanged(const std::vector<std::string>& lines) override;

  Application& app_;
  CaptionWindows* windows_ = nullptr;
  HostLineReceiver* host_receiver_ = nullptr;
  std::unique_ptr<devices::SerialLines> lines_;
  std::unique_ptr<devices::CaptionOutput> captions_;
  bool overflow_reported_ = false;
};

}  // namespace telvane::app
