/*
 * Turns card speeds into whole screen lines per refresh. SpeedLinesPerRefresh gives the rate as an
 * exact fraction over field_rows times refresh_millihertz. FrameMotion::Step ramps the numerator
 * toward that target and carries the remainder from refresh to refresh, and MicroRows converts the
 * lines into card rows with a remainder of its own.
 */
#include "devices/frame_motion.h"

#include <algorithm>

#include "devices/soft_card.h"

namespace telvane::devices {

namespace {

constexpr std::int64_t kMicro = 1'000'000;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  // Rounds toward minus infinity, so a backward carry stays non-negative: -7 / 2 gives -4, not -3.
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return -FloorDiv(-a, b);
}

FrameGeometry Sane(FrameGeometry geometry) {
  geometry.refresh_millihertz = std::max<std::int64_t>(1'000, geometry.refresh_millihertz);
  geometry.screen_lines = std::max(1, geometry.screen_lines);
  geometry.field_rows = std::max(1, geometry.field_rows);
  return geometry;
}

}  // namespace

LinesPerRefresh SpeedLinesPerRefresh(int speed, const FrameGeometry& given) {
  const FrameGeometry geometry = Sane(given);
  // milli-rows/s * (lines / rows) / (millihertz / 1000) = lines per refresh.
  return {MilliRowsPerSecond(speed) * geometry.screen_lines,
          geometry.field_rows * geometry.refresh_millihertz};
}

FrameMotion::FrameMotion(FrameGeometry geometry)
    : geometry_(Sane(geometry)),
      denominator_(static_cast<std::int64_t>(geometry_.field_rows) * geometry_.refresh_millihertz),
      ramp_refreshes_(static_cast<int>(std::max<std::int64_t>(
          1, (kRampMs * geometry_.refresh_millihertz + 500'000) / 1'000'000))) {}

std::int64_t FrameMotion::Step(int speed, bool moving, bool smooth) {
  if (!moving) {
    rate_ = target_ = slope_ = 0;
    return 0;
  }
  const std::int64_t target = SpeedLinesPerRefresh(speed, geometry_).numerator;
  if (target != target_) {
    target_ = target;
    // Rounding the slope up makes a ramp reach its target within ramp_refreshes_ steps.
    slope_ = smooth ? CeilDiv(std::abs(target_ - rate_), ramp_refreshes_) : 0;
  }
  if (slope_ == 0) {
    rate_ = target_;
  } else if (rate_ < target_) {
    rate_ = std::min(target_, rate_ + slope_);
  } else {
    rate_ = std::max(target_, rate_ - slope_);
  }
  carried_ += rate_;
  // With 576 rows at 60 Hz the denominator is 34,560,000. A rate of 51,840,000 (1.5 lines) gives 1
  // line, then 2, then 1 again, alternating.
  const std::int64_t lines = FloorDiv(carried_, denominator_);
  carried_ -= lines * denominator_;
  return lines;
}

std::int64_t FrameMotion::MicroRows(std::int64_t lines) {
  micro_carried_ += lines * geometry_.field_rows * kMicro;
  const std::int64_t micro = FloorDiv(micro_carried_, geometry_.screen_lines);
  micro_carried_ -= micro * geometry_.screen_lines;
  return micro;
}

void FrameMotion::Reset() {
  carried_ = 0;
  micro_carried_ = 0;
}

}  // namespace telvane::devices
