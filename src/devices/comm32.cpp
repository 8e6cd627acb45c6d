/*
 * Wraps one serial port behind settable properties. Each setter stores its value and, while a port
 * is open, either pushes the new settings through Reapply or reopens the port. Open builds a fresh
 * port from the SerialPorts factory, with a handler whose callbacks forward to the public event
 * functions through Raise. Settings merges the stored settings with the path from DevicePath and
 * the rate from BitRate, and it is read again at every Open and Reapply.
 */
#include "devices/comm32.h"

#include <array>

namespace telvane::devices {

int BitRate(TBaudRate rate) {
  // The table is indexed by the enum's position, so its entries follow TBaudRate's order: tbr9600,
  // the seventh enumerator, gives 9600.
  static constexpr std::array<int, 15> kRates{110,   300,   600,    1200,   2400,
                                              4800,  9600,  14400,  19200,  38400,
                                              56000, 57600, 115200, 128000, 256000};
  return kRates[static_cast<std::size_t>(rate)];
}

std::string DevicePath(std::string_view comm_port, std::string_view device) {
  if (!device.empty()) return std::string(device);
  // Only COM1 to COM8 map to ttyS, with the digit lowered by one: "COM3" gives "/dev/ttyS2", while
  // "COM9" or "COM10" fall through to "/dev/COM9" and "/dev/COM10".
  if (comm_port.size() == 4 && comm_port.substr(0, 3) == "COM" && comm_port[3] >= '1' &&
      comm_port[3] <= '8') {
    return "/dev/ttyS" + std::string(1, static_cast<char>(comm_port[3] - 1));
  }
  return "/dev/" + std::string(comm_port);
}

std::string ReceiveErrorText(std::uint32_t word) {
  std::string names;
  const auto add = [&names](const char* name) {
    if (!names.empty()) names += " and ";
    names += name;
  };
  // A zero word still yields a line: "RX Error: NULL Error: EvtMask = 0".
  if (word == 0) {
    names = "NULL Error";
  } else {
    if ((word & platform::line_error::kFraming) != 0) add("FRAMING");
    if ((word & platform::line_error::kOverrun) != 0) add("OVERRUN");
    if ((word & platform::line_error::kParity) != 0) add("PARITY");
    if ((word & platform::line_error::kBreak) != 0) add("BREAK");
    const std::uint32_t known = platform::line_error::kFraming | platform::line_error::kOverrun |
                                platform::line_error::kParity | platform::line_error::kBreak;
    // Bits outside the four known ones add a single UNKNOWN, so framing plus parity plus a stray
    // bit reads "FRAMING and PARITY and UNKNOWN".
    if ((word & ~known) != 0) add("UNKNOWN");
  }
  return "RX Error: " + names + ": EvtMask = " + std::to_string(word);
}

TComm32::TComm32(platform::SerialPorts& ports) : ports_(ports) {}

TComm32::~TComm32() {
  Close();
}

template <typename... Args>
void TComm32::Raise(const std::function<void(Args...)>& event, Args... args) {
  if (!event) return;
  // Raise swallows every exception from a handler, so a throwing event cannot unwind into the
  // port's callback.
  try {
    event(args...);
  } catch (...) {
    // A handler's failure stays with the handler: the port goes on.
  }
}

platform::SerialSettings TComm32::Settings() const {
  platform::SerialSettings s = settings_;
  s.device = DevicePath(comm_port_, device_);
  s.baud = BitRate(baud_);
  return s;
}

Status TComm32::Open() {
  // Closing first turns Open into a reopen when a port exists, which the port, device, null-strip
  // and timeout setters rely on.
  Close();
  platform::SerialHandler handler;
  handler.on_data = [this](std::span<const std::uint8_t> b) { Raise(OnReceiveData, b); };
  handler.on_line_error = [this](std::uint32_t word) {
    // Args is named outright, because deducing it from the event's const std::string& and from the
    // passed string would give two different types.
    Raise<const std::string&>(OnReceiveError, ReceiveErrorText(word));
  };
  handler.on_ring = [this] { Raise(OnReceiveRing); };
  handler.on_tx_empty = [this] { Raise(OnReceiveTxEmpty); };
  handler.on_rlsd = [this](bool on) { Raise(OnReceiveRLSD, on); };
  handler.on_cts = [this](bool on) { Raise(OnReceiveCTS, on); };
  handler.on_dsr = [this](bool on) { Raise(OnReceiveDSR, on); };
  handler.on_hangup = [this](std::string reason) {
    Raise<const std::string&>(OnRequestHangup, reason);
  };
  port_ = ports_.Create(std::move(handler));
  Status opened = port_->Open(Settings());
  // A port that failed to open is dropped at once, so IsOpen stays false and Write answers
  // kClosed.
  if (!opened) port_.reset();
  return opened;
}

void TComm32::Close() {
  if (!port_) return;
  port_->Close();
  port_.reset();
}

platform::WriteResult TComm32::Write(std::span<const std::uint8_t> bytes) {
  return port_ ? port_->Write(bytes) : platform::WriteResult::kClosed;
}

platform::WriteResult TComm32::Write(std::string_view bytes) {
  return Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void TComm32::Reapply() {
  // The result of Apply is discarded. While closed, the stored value simply waits for the next
  // Open.
  if (IsOpen()) (void)port_->Apply(Settings());
}

void TComm32::SetCommPort(std::string name) {
  comm_port_ = std::move(name);
  // Another device is another port: it is opened anew.
  if (IsOpen()) (void)Open();
}
void TComm32::SetDevice(std::string path) {
  device_ = std::move(path);
  if (IsOpen()) (void)Open();
}
void TComm32::SetBaudRate(TBaudRate rate) {
  baud_ = rate;
  Reapply();
}
void TComm32::SetParity(platform::Parity parity) {
  settings_.parity = parity;
  Reapply();
}
void TComm32::SetDataBits(int bits) {
  settings_.data_bits = bits;
  Reapply();
}
void TComm32::SetStopBits(platform::StopBits bits) {
  settings_.stop_bits = bits;
  Reapply();
}
void TComm32::SetRtsControl(platform::RtsControl rts) {
  settings_.rts = rts;
  Reapply();
}
void TComm32::SetDtrControl(platform::DtrControl dtr) {
  settings_.dtr = dtr;
  Reapply();
}
void TComm32::SetXonXoff(bool on) {
  settings_.xon_xoff = on;
  Reapply();
}
void TComm32::SetNullStrip(bool on) {
  settings_.null_strip = on;
  // The reader strips as it reads: it takes the change at the next opening.
  if (IsOpen()) (void)Open();
}
void TComm32::SetReadTimeout(int ms) {
  settings_.read_timeout_ms = ms;
  if (IsOpen()) (void)Open();
}

}  // namespace telvane::devices
