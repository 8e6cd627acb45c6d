/*
 * Keeps the milliseconds counted before the last start or resume, and when that was. Remaining
 * adds the open stretch unless paused, treats a negative stretch as 0 and truncates to whole
 * seconds.
 */
#include "prompt/countdown.h"

#include <algorithm>

namespace telvane::prompt {

void Countdown::Start(long long seconds, platform::Milliseconds now) {
  started_ = true;
  paused_ = false;
  seconds_ = std::max(0LL, seconds);
  counted_ = 0;
  since_ = now;
}

void Countdown::Pause(bool on, platform::Milliseconds now) {
  if (!started_ || on == paused_) return;
  if (on) {
    counted_ += std::max<platform::Milliseconds>(0, now - since_);
  } else {
    since_ = now;
  }
  paused_ = on;
}

void Countdown::Stop() {
  started_ = false;
  paused_ = false;
}

long long Countdown::Remaining(platform::Milliseconds now) const {
  if (!started_) return 0;
  platform::Milliseconds counted = counted_;
  if (!paused_) counted += std::max<platform::Milliseconds>(0, now - since_);
  // Example: 10 s with 2500 ms counted leaves 8.
  return std::max(0LL, seconds_ - static_cast<long long>(counted / 1000));
}

}  // namespace telvane::prompt
