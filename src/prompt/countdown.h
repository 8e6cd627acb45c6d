#pragma once

// A count-down of whole seconds kept on the host's monotonic clock, so that a late or skipped
// tick never loses or gains time: the remaining time is worked out from when it started.

#include "platform/host.h"

namespace telvane::prompt {

class Countdown {
 public:
  // Counts down from seconds (at least 0), not paused.
  void Start(long long seconds, platform::Milliseconds now);
  // Pausing holds the remaining time; resuming counts on from it.
  void Pause(bool on, platform::Milliseconds now);
  void Stop();

  bool started() const { return started_; }
  bool paused() const { return paused_; }
  // The whole seconds left, never below 0; the start value while paused at the start.
  long long Remaining(platform::Milliseconds now) const;
  // Started and counted down to 0.
  bool Finished(platform::Milliseconds now) const { return started_ && Remaining(now) == 0; }

 private:
  bool started_ = false;
  bool paused_ = false;
  long long seconds_ = 0;
  // Time counted so far before the last start or resume, and when that was.
  platform::Milliseconds counted_ = 0;
  platform::Milliseconds since_ = 0;
};

}  // namespace telvane::prompt
