#pragma once

// The presenter display's frame log and what a viewer would have seen of it. Each line is
// "frame advance position speed wall_us": the frame's number, the screen lines the text moved
// since the frame before and in all, the card's speed, and the monotonic wall-clock time in
// microseconds at which the frame was presented.

#include <cstdint>
#include <istream>
#include <span>
#include <vector>

#include "devices/frame_motion.h"

namespace telvane::devices {

struct FrameLogLine {
  std::int64_t frame = 0;
  std::int64_t advance = 0;
  std::int64_t position = 0;
  int speed = 0;
  std::int64_t wall_us = 0;
};

// Lines that do not read as five numbers end the log.
std::vector<FrameLogLine> ReadFrameLog(std::istream& in);

// The frames of one speed, once its ramp has settled, replayed against a screen refreshing at
// the geometry's rate: at each refresh the screen shows the last frame presented before it.
struct Evenness {
  int refreshes = 0;  // refresh periods measured
  int even = 0;       // periods whose advance lies within one line of the nominal advance
  double nominal_lines_per_refresh = 0;
  double measured_lines_per_refresh = 0;  // travel over wall time, per refresh period
  double share() const { return refreshes > 0 ? static_cast<double>(even) / refreshes : 0; }
  // Measured against nominal speed, as a fraction (0.01 is one per cent).
  double speed_error() const;
};

// frames: consecutive frames at one speed. settle_us of them after the first are left out,
// so that a ramp into the speed does not count against it.
Evenness MeasureEvenness(std::span<const FrameLogLine> frames, const FrameGeometry& geometry,
                         std::int64_t settle_us);

}  // namespace telvane::devices
