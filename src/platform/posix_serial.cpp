/*
 * Drives a Linux serial device through termios2 ioctls and two threads per opening. TermiosFor
 * turns SerialSettings into termios words, Configure applies them with the RS-485 and modem-line
 * settings, and Open starts a reader and a writer sharing one Shared block with the main thread.
 * The reader gathers received bytes into blocks and watches modem lines and error counters; the
 * writer drains the queue that Write fills. Both threads report only by posting events, which drop
 * themselves once Close has marked the port closed.
 */
#include "platform/posix_serial.h"

// termios2 lives in the kernel's headers, which clash with the C library's <termios.h>.
#include <asm/termbits.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace telvane::platform {

namespace {

// Largest block handed to on_data; a partial block is handed on after a quiet read timeout.
constexpr std::size_t kReadBlock = 1024;
constexpr std::uint8_t kXon = 17;
constexpr std::uint8_t kXoff = 19;
// Without a block in progress the reader still looks at the modem lines this often.
constexpr int kModemPollMs = 250;

struct RateCode {
  int rate;
  std::uint32_t code;
};
// Rates with a fixed termios code; any other positive rate is set through BOTHER with the number
// itself.
constexpr RateCode kRates[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

std::string ErrnoText(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

}  // namespace

// Touches no device, so bad settings fail before any ioctl. CLOCAL and CREAD are always set, so
// the receiver runs whatever the modem control lines say.
Result<TermiosWords> TermiosFor(const SerialSettings& s) {
  TermiosWords w;
  w.cflag = CLOCAL | CREAD;
  switch (s.data_bits) {
    case 5:
      w.cflag |= CS5;
      break;
    case 6:
      w.cflag |= CS6;
      break;
    case 7:
      w.cflag |= CS7;
      break;
    case 8:
      w.cflag |= CS8;
      break;
    default:
      return Error{std::to_string(s.data_bits) + " data bits cannot be set on this system"};
  }
  if (s.baud <= 0) return Error{"baud rate " + std::to_string(s.baud) + " is not a rate"};
  // BOTHER survives only for rates not in kRates: 9600 replaces the CBAUD bits with B9600, while
  // 250000 keeps BOTHER and relies on ispeed and ospeed.
  w.cflag |= BOTHER;
  for (const RateCode& r : kRates) {
    if (r.rate == s.baud) {
      w.cflag = (w.cflag & ~static_cast<std::uint32_t>(CBAUD)) | r.code;
      break;
    }
  }
  w.ispeed = static_cast<std::uint32_t>(s.baud);
  w.ospeed = static_cast<std::uint32_t>(s.baud);
  switch (s.parity) {
    case Parity::kNone:
      break;
    case Parity::kOdd:
      w.cflag |= PARENB | PARODD;
      break;
    case Parity::kEven:
      w.cflag |= PARENB;
      break;
    case Parity::kMark:
      w.cflag |= PARENB | PARODD | CMSPAR;
      break;
    case Parity::kSpace:
      w.cflag |= PARENB | CMSPAR;
      break;
  }
  if (s.parity != Parity::kNone) w.iflag |= INPCK;
  // With five data bits the UART sends one and a half stop bits for CSTOPB.
  if (s.stop_bits != StopBits::kOne) w.cflag |= CSTOPB;
  // drive_rts makes Configure set or clear RTS itself; with handshaking it stays false so the
  // driver owns RTS, and toggling goes through RS-485 mode in Configure.
  switch (s.rts) {
    case RtsControl::kDisable:
      w.drive_rts = true;
      break;
    case RtsControl::kEnable:
      w.drive_rts = w.rts = true;
      break;
    case RtsControl::kHandshake:
      w.cflag |= CRTSCTS;
      break;
    case RtsControl::kToggle:
      w.drive_rts = w.rts_toggle = true;
      break;
  }
  switch (s.dtr) {
    case DtrControl::kDisable:
      break;
    case DtrControl::kEnable:
      w.dtr = true;
      break;
    case DtrControl::kHandshake:
      // TermiosFor fails here, so Open and Apply change nothing on the device.
      return Error{"DTR handshaking cannot be set on this system"};
  }
  if (s.xon_xoff) {
    w.iflag |= IXON | IXOFF;
    w.vstart = kXon;
    w.vstop = kXoff;
  }
  return w;
}

namespace {

// What the threads of one opening share with the main thread. Posted events carry a
// reference, so an event that arrives after its port closed finds it closed and is dropped.
struct Shared {
  explicit Shared(SerialHandler h) : handler(std::move(h)) {}
  SerialHandler handler;
  bool open = true;  // main thread only
  // The device and the two eventfds the threads poll beside it; Close closes all three only after
  // both threads are joined.
  int fd = -1;
  int close_fd = -1;  // readable once the port closes: wakes both threads
  int work_fd = -1;   // counts blocks queued for the writer
  bool null_strip = false;
  int read_timeout_ms = 150;
  std::mutex queue_mutex;
  std::deque<std::vector<std::uint8_t>> queue;
  // Raised by Write and lowered by the writer as each write returns, so PendingBytes reads it from
  // any thread without the mutex.
  std::atomic<std::size_t> pending{0};
};

class PosixSerialPort : public SerialPort {
 public:
  PosixSerialPort(EventLoop& loop, SerialHandler handler)
      : loop_(loop), handler_(std::move(handler)) {}
  ~PosixSerialPort() override { Close(); }

  Status Open(const SerialSettings& settings) override;
  Status Apply(const SerialSettings& settings) override;
  void Close() override;
  bool IsOpen() const override { return shared_ != nullptr && shared_->open; }
  WriteResult Write(std::span<const std::uint8_t> bytes) override;
  std::size_t PendingBytes() const override { return shared_ ? shared_->pending.load() : 0; }

 private:
  static void Post(EventLoop& loop, const std::shared_ptr<Shared>& shared,
                   std::function<void(SerialHandler&)> event);
  static void ReadLoop(EventLoop& loop, std::shared_ptr<Shared> shared);
  static void WriteLoop(EventLoop& loop, std::shared_ptr<Shared> shared);
  static Status Configure(int fd, const SerialSettings& settings);

  EventLoop& loop_;
  SerialHandler handler_;
  std::shared_ptr<Shared> shared_;
  std::thread reader_;
  std::thread writer_;
};

void PosixSerialPort::Post(EventLoop& loop, const std::shared_ptr<Shared>& shared,
                           std::function<void(SerialHandler&)> event) {
  // The event holds its own reference to shared, keeping the block alive after Close; open is read
  // on the main thread, where Close clears it.
  loop.Post([shared, event = std::move(event)] {
    if (!shared->open) return;
    // A handler's failure must not reach the event loop.
    try {
      event(shared->handler);
    } catch (...) {
    }
  });
}

Status PosixSerialPort::Configure(int fd, const SerialSettings& settings) {
  auto words = TermiosFor(settings);
  if (!words) return words.error();
  termios2 t{};
  // Reading the current termios2 first keeps the fields not set here.
  if (ioctl(fd, TCGETS2, &t) != 0) return Error{ErrnoText(settings.device)};
  t.c_iflag = words->iflag;
  t.c_oflag = words->oflag;
  t.c_cflag = words->cflag;
  t.c_lflag = words->lflag;
  t.c_ispeed = words->ispeed;
  t.c_ospeed = words->ospeed;
  t.c_cc[VSTART] = words->vstart;
  t.c_cc[VSTOP] = words->vstop;
  // With VMIN 1 and VTIME 0 a read returns what has arrived; with O_NONBLOCK it fails with EAGAIN
  // when nothing has.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (ioctl(fd, TCSETS2, &t) != 0) return Error{ErrnoText(settings.device)};
  if (words->rts_toggle) {
    serial_rs485 rs485{};
    rs485.flags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    if (ioctl(fd, TIOCSRS485, &rs485) != 0) {
      return Error{settings.device + ": RTS toggling is not available on this port"};
    }
  }
  // Pseudo-terminals have no modem lines: their refusal is no failure of the port.
  int lines = 0;
  if (ioctl(fd, TIOCMGET, &lines) == 0) {
    // DTR is always set or cleared; RTS only when the settings drive it.
    if (words->drive_rts) lines = words->rts ? (lines | TIOCM_RTS) : (lines & ~TIOCM_RTS);
    lines = words->dtr ? (lines | TIOCM_DTR) : (lines & ~TIOCM_DTR);
    (void)ioctl(fd, TIOCMSET, &lines);
  }
  return {};
}

Status PosixSerialPort::Open(const SerialSettings& settings) {
  Close();
  if (settings.device.empty()) return Error{"no device is named for the port"};
  // Non-blocking so both threads wait in poll, the writer included when the output buffer is full;
  // O_NOCTTY keeps the device from becoming the controlling terminal.
  const int fd = ::open(settings.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Error{ErrnoText(settings.device)};
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !isatty(fd)) {
    ::close(fd);
    return Error{settings.device + " is not a serial device"};
  }
  // No sharing: a second opener is refused while this one holds the port.
  if (ioctl(fd, TIOCEXCL) != 0) {
    const Status failed = Error{ErrnoText(settings.device)};
    ::close(fd);
    return failed;
  }
  if (Status configured = Configure(fd, settings); !configured) {
    ::close(fd);
    return configured;
  }
  (void)ioctl(fd, TCFLSH, TCIOFLUSH);
  const int close_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  const int work_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (close_fd < 0 || work_fd < 0) {
    const Status failed = Error{ErrnoText("eventfd")};
    if (close_fd >= 0) ::close(close_fd);
    if (work_fd >= 0) ::close(work_fd);
    ::close(fd);
    return failed;
  }
  shared_ = std::make_shared<Shared>(handler_);
  shared_->fd = fd;
  shared_->close_fd = close_fd;
  shared_->work_fd = work_fd;
  shared_->null_strip = settings.null_strip;
  // Clamped to at least 1 ms, since poll treats 0 as no wait and a negative value as waiting
  // forever.
  shared_->read_timeout_ms = std::max(1, settings.read_timeout_ms);
  reader_ = std::thread(ReadLoop, std::ref(loop_), shared_);
  writer_ = std::thread(WriteLoop, std::ref(loop_), shared_);
  return {};
}

Status PosixSerialPort::Apply(const SerialSettings& settings) {
  // Only the termios, RS-485 and modem-line settings change; null_strip and the read timeout keep
  // their values from Open.
  if (!IsOpen()) return Error{"the port is not open"};
  // The reader reads these between blocks; the settings are applied from the main thread.
  return Configure(shared_->fd, settings);
}

void PosixSerialPort::Close() {
  if (!shared_) return;
  // Cleared first, on the main thread, so events the threads already posted are dropped when they
  // run.
  shared_->open = false;
  const std::uint64_t one = 1;
  (void)::write(shared_->close_fd, &one, sizeof one);
  (void)ioctl(shared_->fd, TCFLSH, TCIOFLUSH);
  // Joining before the descriptors close means neither thread can use a closed or reused
  // descriptor.
  if (reader_.joinable()) reader_.join();
  if (writer_.joinable()) writer_.join();
  ::close(shared_->fd);
  ::close(shared_->close_fd);
  ::close(shared_->work_fd);
  {
    // Blocks the writer never took are dropped, so PendingBytes reads 0 afterwards.
    std::lock_guard lock(shared_->queue_mutex);
    shared_->queue.clear();
    shared_->pending = 0;
  }
  shared_.reset();
}

WriteResult PosixSerialPort::Write(std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return WriteResult::kClosed;
  if (bytes.empty()) return WriteResult::kQueued;
  // A block that would take the queue past kMaxQueuedBytes is refused whole; none of it is queued.
  if (shared_->pending.load() + bytes.size() > kMaxQueuedBytes) return WriteResult::kQueueFull;
  {
    std::lock_guard lock(shared_->queue_mutex);
    shared_->queue.emplace_back(bytes.begin(), bytes.end());
    shared_->pending += bytes.size();
  }
  // Raising the eventfd counter wakes the writer; writes made before it wakes are drained in one
  // pass.
  const std::uint64_t one = 1;
  (void)::write(shared_->work_fd, &one, sizeof one);
  return WriteResult::kQueued;
}

void PosixSerialPort::ReadLoop(EventLoop& loop, std::shared_ptr<Shared> shared) {
  std::vector<std::uint8_t> block;
  block.reserve(kReadBlock);
  // -1 marks the lines unknown, so the first look takes a baseline and reports nothing.
  int last_lines = -1;
  serial_icounter_struct last_counts{};
  // Decided once; a driver without error counters never gets line errors reported.
  const bool counts_known = ioctl(shared->fd, TIOCGICOUNT, &last_counts) == 0;
  const auto flush = [&] {
    if (block.empty()) return;
    Post(loop, shared, [data = block](SerialHandler& h) {
      if (h.on_data) h.on_data(data);
    });
    block.clear();
  };
  const auto hang_up = [&](std::string reason) {
    flush();
    Post(loop, shared, [reason = std::move(reason)](SerialHandler& h) {
      if (h.on_hangup) h.on_hangup(reason);
    });
  };
  const auto look_at_lines = [&] {
    int lines = 0;
    if (ioctl(shared->fd, TIOCMGET, &lines) == 0) {
      const int changed = last_lines < 0 ? 0 : (lines ^ last_lines);
      // Posts one line's new state, through a pointer to the handler member, only when its bit
      // changed since the last look.
      const auto report = [&](int bit, std::function<void(bool)> SerialHandler::*event) {
        if ((changed & bit) == 0) return;
        const bool on = (lines & bit) != 0;
        Post(loop, shared, [event, on](SerialHandler& h) {
          if (h.*event) (h.*event)(on);
        });
      };
      report(TIOCM_CAR, &SerialHandler::on_rlsd);
      report(TIOCM_CTS, &SerialHandler::on_cts);
      report(TIOCM_DSR, &SerialHandler::on_dsr);
      if ((changed & lines & TIOCM_RNG) != 0) {
        Post(loop, shared, [](SerialHandler& h) {
          if (h.on_ring) h.on_ring();
        });
      }
      last_lines = lines;
    }
    serial_icounter_struct counts{};
    if (counts_known && ioctl(shared->fd, TIOCGICOUNT, &counts) == 0) {
      std::uint32_t word = 0;
      // Each counter that moved since the last look sets its error's bit; several bits can go out
      // in one word.
      if (counts.frame != last_counts.frame) word |= line_error::kFraming;
      if (counts.overrun != last_counts.overrun) word |= line_error::kOverrun;
      if (counts.parity != last_counts.parity) word |= line_error::kParity;
      if (counts.brk != last_counts.brk) word |= line_error::kBreak;
      if (counts.buf_overrun != last_counts.buf_overrun) word |= line_error::kRxOverflow;
      last_counts = counts;
      if (word != 0) {
        Post(loop, shared, [word](SerialHandler& h) {
          if (h.on_line_error) h.on_line_error(word);
        });
      }
    }
  };
  look_at_lines();
  std::array<pollfd, 2> fds{{{shared->fd, POLLIN, 0}, {shared->close_fd, POLLIN, 0}}};
  for (;;) {
    // With nothing gathered the wait serves only the modem lines; with a partial block, a quiet
    // gap of read_timeout_ms hands it on. Example: 300 bytes then 150 ms of silence deliver those
    // 300 bytes.
    const int timeout = block.empty() ? kModemPollMs : shared->read_timeout_ms;
    const int n = poll(fds.data(), fds.size(), timeout);
    if (n < 0) {
      if (errno == EINTR) continue;
      hang_up(ErrnoText("poll"));
      return;
    }
    // A close ends the reader even with data waiting, and nothing is reported.
    if (fds[1].revents != 0) return;
    // Lines and counters are looked at only when a wait times out, so a steady stream of data
    // postpones their reports.
    if (n == 0) {
      flush();
      look_at_lines();
      continue;
    }
    if ((fds[0].revents & POLLIN) != 0) {
      std::array<std::uint8_t, kReadBlock> buffer{};
      // Reading no more than the room left keeps block at most kReadBlock; with null_strip zero
      // bytes are left out of it.
      const ssize_t got = ::read(shared->fd, buffer.data(), kReadBlock - block.size());
      if (got > 0) {
        for (ssize_t i = 0; i < got; ++i) {
          if (buffer[static_cast<std::size_t>(i)] != 0 || !shared->null_strip) {
            block.push_back(buffer[static_cast<std::size_t>(i)]);
          }
        }
        if (block.size() >= kReadBlock) flush();
        continue;
      }
      // A read of 0 or any error other than EAGAIN or EINTR ends the reader after delivering what
      // it gathered.
      if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      hang_up(got == 0 ? std::string("the line closed") : ErrnoText("read"));
      return;
    }
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      hang_up("the line closed");
      return;
    }
  }
}

void PosixSerialPort::WriteLoop(EventLoop& loop, std::shared_ptr<Shared> shared) {
  for (;;) {
    // Reading the eventfd resets its counter before the queue is drained.
    std::array<pollfd, 2> wait{{{shared->work_fd, POLLIN, 0}, {shared->close_fd, POLLIN, 0}}};
    if (poll(wait.data(), wait.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (wait[1].revents != 0) return;
    std::uint64_t count = 0;
    (void)::read(shared->work_fd, &count, sizeof count);
    // Each block is taken under the mutex and written without it, so Write can keep queuing
    // meanwhile.
    for (;;) {
      std::vector<std::uint8_t> block;
      {
        std::lock_guard lock(shared->queue_mutex);
        if (shared->queue.empty()) break;
        block = std::move(shared->queue.front());
        shared->queue.pop_front();
      }
      std::size_t done = 0;
      while (done < block.size()) {
        const ssize_t put = ::write(shared->fd, block.data() + done, block.size() - done);
        if (put > 0) {
          done += static_cast<std::size_t>(put);
          shared->pending -= static_cast<std::size_t>(put);
          continue;
        }
        if (put < 0 && errno == EINTR) continue;
        // A write error posts a hang-up and ends the writer; blocks still queued stay until Close
        // clears them.
        if (put < 0 && errno != EAGAIN) {
          const std::string reason = ErrnoText("write");
          Post(loop, shared, [reason](SerialHandler& h) {
            if (h.on_hangup) h.on_hangup(reason);
          });
          return;
        }
        // The output buffer is full: waits for room or for the close signal.
        std::array<pollfd, 2> room{{{shared->fd, POLLOUT, 0}, {shared->close_fd, POLLIN, 0}}};
        if (poll(room.data(), room.size(), -1) < 0 && errno != EINTR) return;
        if (room[1].revents != 0) return;
      }
    }
    // Posted after each drain: every byte has reached the driver, which may still be sending some.
    Post(loop, shared, [](SerialHandler& h) {
      if (h.on_tx_empty) h.on_tx_empty();
    });
  }
}

}  // namespace

std::unique_ptr<SerialPort> PosixSerialPorts::Create(SerialHandler handler) {
  return std::make_unique<PosixSerialPort>(loop_, std::move(handler));
}

}  // namespace telvane::platform
