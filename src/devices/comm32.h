#pragma once

// TComm32: one serial line of the program (the host line or the caption line). It keeps the
// port's properties, opens the port through the host's serial ports and raises the port's
// events on the main thread; an exception from a handler stops there.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/serial.h"

namespace telvane::devices {

enum class TBaudRate {
  tbr110,
  tbr300,
  tbr600,
  tbr1200,
  tbr2400,
  tbr4800,
  tbr9600,
  tbr14400,
  tbr19200,
  tbr38400,
  tbr56000,
  tbr57600,
  tbr115200,
  tbr128000,
  tbr256000,
};
int BitRate(TBaudRate rate);

// "COM1" to "COM8" are /dev/ttyS0 to /dev/ttyS7 here; a device path named for the line
// ("Device" of its section) takes their place, for USB adapters and pseudo-terminals.
std::string DevicePath(std::string_view comm_port, std::string_view device);

// "RX Error: " and the names of the errors in the word joined by " and ", then
// ": EvtMask = " and the word in decimal.
std::string ReceiveErrorText(std::uint32_t error_word);

class TComm32 {
 public:
  explicit TComm32(platform::SerialPorts& ports);
  ~TComm32();
  TComm32(const TComm32&) = delete;
  TComm32& operator=(const TComm32&) = delete;

  // Properties; a change while open applies to the port at once.
  const std::string& CommPort() const { return comm_port_; }
  void SetCommPort(std::string name);
  const std::string& Device() const { return device_; }
  void SetDevice(std::string path);
  TBaudRate BaudRate() const { return baud_; }
  void SetBaudRate(TBaudRate rate);
  platform::Parity Parity() const { return settings_.parity; }
  void SetParity(platform::Parity parity);
  int DataBits() const { return settings_.data_bits; }
  void SetDataBits(int bits);
  platform::StopBits StopBits() const { return settings_.stop_bits; }
  void SetStopBits(platform::StopBits bits);
  platform::RtsControl RtsControl() const { return settings_.rts; }
  void SetRtsControl(platform::RtsControl rts);
  platform::DtrControl DtrControl() const { return settings_.dtr; }
  void SetDtrControl(platform::DtrControl dtr);
  bool XonXoff() const { return settings_.xon_xoff; }
  void SetXonXoff(bool on);
  bool NullStrip() const { return settings_.null_strip; }
  void SetNullStrip(bool on);
  int ReadTimeout() const { return settings_.read_timeout_ms; }
  void SetReadTimeout(int ms);

  // The port's settings as the adapter takes them.
  platform::SerialSettings Settings() const;

  Status Open();
  void Close();
  bool IsOpen() const { return port_ != nullptr && port_->IsOpen(); }
  platform::WriteResult Write(std::span<const std::uint8_t> bytes);
  platform::WriteResult Write(std::string_view bytes);
  std::size_t PendingBytes() const { return port_ ? port_->PendingBytes() : 0; }

  // Events, on the main thread.
  std::function<void(std::span<const std::uint8_t>)> OnReceiveData;
  std::function<void(const std::string& text)> OnReceiveError;
  std::function<void()> OnReceiveRing;
  std::function<void()> OnReceiveTxEmpty;
  std::function<void(bool)> OnReceiveRLSD;
  std::function<void(bool)> OnReceiveCTS;
  std::function<void(bool)> OnReceiveDSR;
  std::function<void(const std::string& reason)> OnRequestHangup;

 private:
  void Reapply();
  template <typename... Args>
  static void Raise(const std::function<void(Args...)>& event, Args... args);

  platform::SerialPorts& ports_;
  std::unique_ptr<platform::SerialPort> port_;
  std::string comm_port_ = "COM1";
  std::string device_;
  TBaudRate baud_ = TBaudRate::tbr9600;
  platform::SerialSettings settings_;
};

}  // namespace telvane::devices
