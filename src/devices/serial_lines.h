#pragma once

// The program's two serial lines: the host line (section "Acia1"), which carries a newsroom
// computer's feed, and the caption line ("Acia2") to a caption encoder. Opening them at
// start-up and on "Reset Serial Ports", their settings from the configuration, and what their
// events tell the operator.

#include <cstdint>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "devices/comm32.h"
#include "platform/serial.h"

namespace telvane::devices {

// The settings of one line as the configuration codes them.
struct LineCodes {
  int port = 1;
  int baud = 7;
  int data = 8;
  int stop = 1;
  int parity = 1;
  bool xon_xoff = true;
  bool strip_nulls = false;
  std::string device;
};
LineCodes HostLineCodes(const config::Settings& settings);
LineCodes CaptionLineCodes(const config::Settings& settings);
void StoreHostLineCodes(config::Settings& settings, const LineCodes& codes);
void StoreCaptionLineCodes(config::Settings& settings, const LineCodes& codes);

// A code outside its table leaves the property as it was.
void ApplyLineCodes(TComm32& port, const LineCodes& codes);

// The "Baud" codes 1 to 13 and their rates.
int BaudOfCode(int code);

// What the lines tell the program. The program serves every call.
class SerialLinesView {
 public:
  virtual ~SerialLinesView() = default;
  virtual std::string MessageText(int number) const = 0;
  virtual void StatusMessage(std::string_view text) = 0;
  virtual void Warning(std::string_view text) = 0;
  // Bytes received on the host line, NUL bytes dropped: the host feed's input.
  virtual void HostLineData(std::string_view bytes) = 0;
  // The caption line opened or closed (the caption status panel shows while it is open).
  virtual void CaptionLineChanged(bool open) = 0;
};

class SerialLines {
 public:
  static constexpr int kHostReadTimeoutMs = 250;
  static constexpr int kCaptionReadTimeoutMs = 150;

  SerialLines(config::Settings& settings, platform::SerialPorts& ports, SerialLinesView& view);

  // Closes both lines, then opens each that is enabled; a line that does not open is
  // switched off with a warning.
  void OpenLines();
  void CloseLines();

  TComm32& host() { return host_; }
  TComm32& caption() { return caption_; }
  bool carrier() const { return carrier_; }

 private:
  void Connect(TComm32& port, int error_message);

  config::Settings& settings_;
  SerialLinesView& view_;
  TComm32 host_;
  TComm32 caption_;
  bool carrier_ = false;
};

}  // namespace telvane::devices
