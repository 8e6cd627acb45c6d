#pragma once

// How far the presenter's text moves on each displayed refresh. The card's speed curve is
// turned into an exact fraction of screen lines per refresh at the screen's own rate, and the
// whole lines of every refresh are carried from one to the next, so that a steady speed moves
// the same whole number of lines each refresh (or the two whole numbers either side of a
// fractional rate, evenly mixed) and the travel over any time is exact. Speed changes ramp.

#include <cstdint>

namespace telvane::devices {

// Screen lines per refresh as numerator / denominator.
struct LinesPerRefresh {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
  double value() const { return static_cast<double>(numerator) / static_cast<double>(denominator); }
};

struct FrameGeometry {
  std::int64_t refresh_millihertz = 60'000;  // 59'940 for 59.94 Hz
  int screen_lines = 1080;                   // the lines the field fills
  int field_rows = 576;                      // the card's visible rows
};

// The speed value (4 to 60, 32 stop) as screen lines per refresh, negative backward.
LinesPerRefresh SpeedLinesPerRefresh(int speed, const FrameGeometry& geometry);

class FrameMotion {
 public:
  static constexpr int kRampMs = 200;

  explicit FrameMotion(FrameGeometry geometry);

  const FrameGeometry& geometry() const { return geometry_; }
  // Refreshes a ramp from one speed to another takes.
  int RampRefreshes() const { return ramp_refreshes_; }

  // One displayed refresh: the whole screen lines the text moves. A card that does not move
  // (held, paused at a slug, blanked, nothing held) stops at once; a change of speed ramps
  // over kRampMs when smooth, else takes effect at once.
  std::int64_t Step(int speed, bool moving, bool smooth);
  // The same lines as millionths of a card row, the remainder carried so that the card's
  // position always lies on the screen line the display shows.
  std::int64_t MicroRows(std::int64_t lines);
  // After a new page the card starts from a whole row: nothing is carried over.
  void Reset();

  // The rate of the last step, in 1/denominator lines per refresh.
  std::int64_t rate() const { return rate_; }
  std::int64_t denominator() const { return denominator_; }

 private:
  FrameGeometry geometry_;
  std::int64_t denominator_;
  int ramp_refreshes_;
  std::int64_t rate_ = 0;           // numerator of lines per refresh now
  std::int64_t target_ = 0;         // numerator the rate is ramping to
  std::int64_t slope_ = 0;          // numerator change per refresh while ramping
  std::int64_t carried_ = 0;        // numerator of a line not yet moved
  std::int64_t micro_carried_ = 0;  // of lines * field rows * 10^6 not yet given to the card
};

}  // namespace telvane::devices
