/*
 * Converts the two serial lines' settings, host and caption, to and from LineCodes, and applies
 * LineCodes to a TComm32 port. SerialLines owns both ports and wires their callbacks to the view.
 * Host data, ring and carrier changes go to the view; errors and hang-ups on either line are
 * reported with that line's message number. OpenLines closes both lines and reopens each enabled
 * one. A line that fails to open is switched off in the settings. The caption line's open state is
 * passed to the view whenever it changes.
 */
#include "devices/serial_lines.h"

#include <array>

namespace telvane::devices {

using config::Key;

namespace {

// Baud codes are 1-based indexes into this table: code 1 is tbr110, code 7 is tbr9600, and code 13
// is tbr256000.
constexpr std::array<TBaudRate, 13> kBaudCodes{
    TBaudRate::tbr110,   TBaudRate::tbr300,   TBaudRate::tbr600,   TBaudRate::tbr1200,
    TBaudRate::tbr2400,  TBaudRate::tbr4800,  TBaudRate::tbr9600,  TBaudRate::tbr14400,
    TBaudRate::tbr19200, TBaudRate::tbr38400, TBaudRate::tbr57600, TBaudRate::tbr115200,
    TBaudRate::tbr256000};

}  // namespace

int BaudOfCode(int code) {
  // A code outside 1 to 13 gives 0 rather than a rate.
  if (code < 1 || code > static_cast<int>(kBaudCodes.size())) return 0;
  return BitRate(kBaudCodes[static_cast<std::size_t>(code - 1)]);
}

LineCodes HostLineCodes(const config::Settings& s) {
  return {s.Int(Key::kAcia1Port),        s.Int(Key::kAcia1Baud),   s.Int(Key::kAcia1Data),
          s.Int(Key::kAcia1Stop),        s.Int(Key::kAcia1Parity), s.Bool(Key::kAcia1Xonxoff),
          s.Bool(Key::kAcia1StripNulls), s.Text(Key::kAcia1Device)};
}

LineCodes CaptionLineCodes(const config::Settings& s) {
  return {s.Int(Key::kAcia2Port),
          s.Int(Key::kAcia2Baud),
          s.Int(Key::kAcia2Data),
          s.Int(Key::kAcia2Stop),
          s.Int(Key::kAcia2Parity),
          s.Bool(Key::kAcia2Xonxoff),
          false,
          s.Text(Key::kAcia2Device)};
}

void StoreHostLineCodes(config::Settings& s, const LineCodes& c) {
  s.SetInt(Key::kAcia1Port, c.port);
  s.SetInt(Key::kAcia1Baud, c.baud);
  s.SetInt(Key::kAcia1Data, c.data);
  s.SetInt(Key::kAcia1Stop, c.stop);
  s.SetInt(Key::kAcia1Parity, c.parity);
  s.SetBool(Key::kAcia1Xonxoff, c.xon_xoff);
  s.SetBool(Key::kAcia1StripNulls, c.strip_nulls);
  s.SetText(Key::kAcia1Device, c.device);
}

// strip_nulls is not stored for the caption line, matching CaptionLineCodes.
void StoreCaptionLineCodes(config::Settings& s, const LineCodes& c) {
  s.SetInt(Key::kAcia2Port, c.port);
  s.SetInt(Key::kAcia2Baud, c.baud);
  s.SetInt(Key::kAcia2Data, c.data);
  s.SetInt(Key::kAcia2Stop, c.stop);
  s.SetInt(Key::kAcia2Parity, c.parity);
  s.SetBool(Key::kAcia2Xonxoff, c.xon_xoff);
  s.SetText(Key::kAcia2Device, c.device);
}

void ApplyLineCodes(TComm32& port, const LineCodes& c) {
  // Ports 1 to 8 become names such as "COM3"; any other value leaves the port name as it was. The
  // device is always set.
  if (c.port >= 1 && c.port <= 8) port.SetCommPort("COM" + std::to_string(c.port));
  port.SetDevice(c.device);
  if (c.baud >= 1 && c.baud <= static_cast<int>(kBaudCodes.size())) {
    port.SetBaudRate(kBaudCodes[static_cast<std::size_t>(c.baud - 1)]);
  }
  // Codes outside their known values leave that port setting untouched, here and in the switches
  // below.
  if (c.data == 7 || c.data == 8) port.SetDataBits(c.data);
  switch (c.stop) {
    case 1:
      port.SetStopBits(platform::StopBits::kOne);
      break;
    case 2:
    // Stop code 3 is treated the same as 2; code 15 gives one and a half stop bits.
    case 3:
      port.SetStopBits(platform::StopBits::kTwo);
      break;
    case 15:
      port.SetStopBits(platform::StopBits::kOnePointFive);
      break;
    default:
      break;
  }
  switch (c.parity) {
    case 1:
      port.SetParity(platform::Parity::kNone);
      break;
    case 2:
      port.SetParity(platform::Parity::kEven);
      break;
    case 3:
      port.SetParity(platform::Parity::kOdd);
      break;
    case 4:
      port.SetParity(platform::Parity::kMark);
      break;
    case 5:
      port.SetParity(platform::Parity::kSpace);
      break;
    default:
      break;
  }
  port.SetXonXoff(c.xon_xoff);
}

SerialLines::SerialLines(config::Settings& settings, platform::SerialPorts& ports,
                         SerialLinesView& view)
    : settings_(settings), view_(view), host_(ports), caption_(ports) {
  // Timeouts and callbacks are set before OpenLines opens either port.
  host_.SetReadTimeout(kHostReadTimeoutMs);
  caption_.SetReadTimeout(kCaptionReadTimeoutMs);
  Connect(host_, 809);
  Connect(caption_, 810);
  host_.OnReceiveData = [this](std::span<const std::uint8_t> bytes) {
    // The feed reads text: a NUL is dropped, never taken for the end of the block.
    std::string text;
    text.reserve(bytes.size());
    // NULs are removed here whatever the strip setting is, so the view never sees one.
    for (std::uint8_t b : bytes) {
      if (b != 0) text.push_back(static_cast<char>(b));
    }
    if (!text.empty()) view_.HostLineData(text);
  };
  host_.OnReceiveRing = [this] {
    view_.StatusMessage(view_.MessageText(825) + " " + view_.MessageText(834));
  };
  host_.OnReceiveRLSD = [this](bool on) {
    carrier_ = on;
    view_.StatusMessage(view_.MessageText(825) + " " + view_.MessageText(on ? 832 : 833));
  };
}

void SerialLines::Connect(TComm32& port, int error_message) {
  port.OnReceiveError = [this, error_message](const std::string& text) {
    view_.StatusMessage(view_.MessageText(error_message) + " " + text);
  };
  // The line went away (a cable pulled, an adapter unplugged): it is closed and said so; the
  // prompt goes on, and "Reset Serial Ports" opens it again.
  port.OnRequestHangup = [this, &port, error_message](const std::string& reason) {
    port.Close();
    view_.StatusMessage(view_.MessageText(error_message) + " " + port.Settings().device + ": " +
                        reason);
    // Only the caption line's state is given to the view; a host hang-up just closes and reports
    // it.
    if (&port == &caption_) view_.CaptionLineChanged(false);
  };
}

void SerialLines::CloseLines() {
  // Read before closing, so the view hears of the caption line closing only if it was open.
  const bool caption_was_open = caption_.IsOpen();
  host_.Close();
  caption_.Close();
  if (caption_was_open) view_.CaptionLineChanged(false);
}

void SerialLines::OpenLines() {
  CloseLines();
  if (settings_.Bool(Key::kAcia1HostEnabled)) {
    ApplyLineCodes(host_, HostLineCodes(settings_));
    // Null stripping is set here because ApplyLineCodes does not apply it.
    host_.SetNullStrip(settings_.Bool(Key::kAcia1StripNulls));
    if (!host_.Open()) {
      view_.Warning(view_.MessageText(602) + " " + view_.MessageText(604));
      // Switching the line off means later OpenLines calls skip it until it is enabled again.
      settings_.SetBool(Key::kAcia1HostEnabled, false);
    }
  }
  if (settings_.Bool(Key::kAcia2CaptionEnabled)) {
    ApplyLineCodes(caption_, CaptionLineCodes(settings_));
    if (caption_.Open()) {
      view_.CaptionLineChanged(true);
    } else {
      view_.Warning(view_.MessageText(603) + " " + view_.MessageText(604));
      settings_.SetBool(Key::kAcia2CaptionEnabled, false);
    }
  }
}

}  // namespace telvane::devices
