#pragma once

// Serial ports of a Linux system: termios2 on the device, a reader and a writer thread per
// open port, both woken through an eventfd when the port closes and then joined. Their events
// reach the main thread through EventLoop::Post.

#include <cstdint>

#include "platform/host.h"
#include "platform/serial.h"

namespace telvane::platform {

// The termios words for a port's settings. A rate without its own speed constant goes
// through BOTHER with the rate itself; mark and space parity use CMSPAR.
struct TermiosWords {
  std::uint32_t iflag = 0;
  std::uint32_t oflag = 0;
  std::uint32_t cflag = 0;
  std::uint32_t lflag = 0;
  std::uint32_t ispeed = 0;
  std::uint32_t ospeed = 0;
  std::uint8_t vstart = 0;
  std::uint8_t vstop = 0;
  // Modem lines the program drives itself (RTS is the driver's under hardware handshake).
  bool drive_rts = false;
  bool rts = false;
  bool dtr = false;
  bool rts_toggle = false;  // RTS raised while sending (the driver's RS-485 mode)
};

// Settings this system cannot give a port (four data bits, DTR handshaking) are refused.
Result<TermiosWords> TermiosFor(const SerialSettings& settings);

class PosixSerialPorts : public SerialPorts {
 public:
  explicit PosixSerialPorts(EventLoop& loop) : loop_(loop) {}
  std::unique_ptr<SerialPort> Create(SerialHandler handler) override;

 private:
  EventLoop& loop_;
};

}  // namespace telvane::platform
