/*
 * Wraps a Linux timerfd on CLOCK_MONOTONIC in a QObject. Start arms absolute deadlines at now plus
 * one period, then every period after. A QSocketNotifier on the descriptor calls Read when it is
 * readable, and Read turns the kernel's expiration count into one Due signal. The notifier is
 * enabled only between Start and Stop.
 */
#include "devices/ui/frame_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <ctime>
#include <limits>

namespace telvane::ui {

FrameTimer::FrameTimer(QObject* parent) : QObject(parent) {
  // If this fails, fd_ stays negative and no notifier is made, so Start returns false.
  fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ < 0) return;
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  notifier_->setEnabled(false);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
}

FrameTimer::~FrameTimer() {
  if (fd_ >= 0) ::close(fd_);
}

bool FrameTimer::Start(std::int64_t period_ns) {
  if (fd_ < 0 || period_ns <= 0) return false;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Example: now at 5 s 200 ns with a period of 16'666'667 ns gives first = 5'016'666'867 ns,
  // which is split below into 5 s and 16'666'867 ns.
  const std::int64_t first = now.tv_sec * 1'000'000'000LL + now.tv_nsec + period_ns;
  itimerspec deadlines{};
  deadlines.it_value = {static_cast<time_t>(first / 1'000'000'000),
                   static_cast<long>(first % 1'000'000'000)};
  deadlines.it_interval = {static_cast<time_t>(period_ns / 1'000'000'000),
                      static_cast<long>(period_ns % 1'000'000'000)};
  if (timerfd_settime(fd_, TFD_TIMER_ABSTIME, &deadlines, nullptr) != 0) return false;
  notifier_->setEnabled(true);
  active_ = true;
  return true;
}

void FrameTimer::Stop() {
  if (fd_ < 0) return;
  const itimerspec off{};
  timerfd_settime(fd_, 0, &off, nullptr);
  notifier_->setEnabled(false);
  active_ = false;
}

void FrameTimer::Read() {
  std::uint64_t expirations = 0;
  if (::read(fd_, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations)) {
    return;  // EAGAIN: nothing due after all
  }
  if (expirations == 0) return;
  // The kernel's count is 64-bit but the signal carries an int, so the count is capped at the int
  // maximum.
  emit Due(static_cast<int>(std::min<std::uint64_t>(expirations, std::numeric_limits<int>::max())));
}

}  // namespace telvane::ui
