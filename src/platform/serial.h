#pragma once

// Serial lines as the core sees them: a port opened with its settings, bytes out through a
// bounded write queue, and bytes in, line errors and modem-line changes as events on the main
// thread. The core never sees a device file; the adapter behind this owns the threads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/result.h"

namespace telvane::platform {

enum class Parity { kNone, kOdd, kEven, kMark, kSpace };
enum class StopBits { kOne, kOnePointFive, kTwo };
enum class RtsControl { kDisable, kEnable, kHandshake, kToggle };
enum class DtrControl { kDisable, kEnable, kHandshake };

struct SerialSettings {
  std::string device;  // a path of this system
  int baud = 9600;
  int data_bits = 8;
  Parity parity = Parity::kNone;
  StopBits stop_bits = StopBits::kOne;
  RtsControl rts = RtsControl::kDisable;
  DtrControl dtr = DtrControl::kEnable;
  bool xon_xoff = false;
  bool null_strip = false;  // received NUL bytes are dropped
  // A received block ends when no byte follows within this time, or at 1024 bytes.
  int read_timeout_ms = 150;
};

// Line-error bits, as the serial driver of the system this program grew up on numbers them;
// receive-error reports quote the word in decimal.
namespace line_error {
inline constexpr std::uint32_t kRxOverflow = 0x1;
inline constexpr std::uint32_t kOverrun = 0x2;
inline constexpr std::uint32_t kParity = 0x4;
inline constexpr std::uint32_t kFraming = 0x8;
inline constexpr std::uint32_t kBreak = 0x10;
}  // namespace line_error

// Events of one open port, each raised on the main thread.
struct SerialHandler {
  std::function<void(std::span<const std::uint8_t>)> on_data;
  std::function<void(std::uint32_t error_word)> on_line_error;
  std::function<void()> on_ring;
  std::function<void()> on_tx_empty;  // the write queue ran empty
  std::function<void(bool)> on_rlsd;
  std::function<void(bool)> on_cts;
  std::function<void(bool)> on_dsr;
  // The port itself failed (a device unplugged, the far end of a pseudo-terminal closed):
  // its threads have ended and it takes no more writes.
  std::function<void(std::string reason)> on_hangup;
};

enum class WriteResult { kQueued, kClosed, kQueueFull };

class SerialPort {
 public:
  // Bytes waiting for a writer that does not get them out: past this, writes are refused.
  static constexpr std::size_t kMaxQueuedBytes = 64 * 1024;

  virtual ~SerialPort() = default;
  // Opens the device exclusively and starts the reader and writer; on failure the port stays
  // closed.
  virtual Status Open(const SerialSettings& settings) = 0;
  // New settings for the open port, at once.
  virtual Status Apply(const SerialSettings& settings) = 0;
  // Wakes and joins both threads, drops what was not written and closes the device.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Queues one block; blocks go out in the order given.
  virtual WriteResult Write(std::span<const std::uint8_t> bytes) = 0;
  virtual std::size_t PendingBytes() const = 0;
};

class SerialPorts {
 public:
  virtual ~SerialPorts() = default;
  virtual std::unique_ptr<SerialPort> Create(SerialHandler handler) = 0;
};

}  // namespace telvane::platform
