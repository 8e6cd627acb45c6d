// The presenter display's frame loop arithmetic: screen lines per refresh for each speed at
// the usual refresh rates, exact travel without drift, and ramps between speeds.

#include "devices/frame_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "devices/frame_log.h"
#include "devices/soft_card.h"

namespace telvane::devices {
namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

constexpr std::int64_t kRates[] = {50'000, 59'940, 60'000};

TEST(FrameMotion, EachSpeedMovesItsExactLinesPerRefreshEvenlyWithoutDrift) {
  for (const std::int64_t millihertz : kRates) {
    for (const int lines : {1080, 576, 288}) {
      const FrameGeometry geometry{millihertz, lines, 576};
      for (int speed = 4; speed <= 60; ++speed) {
        SCOPED_TRACE(testing::Message()
                     << millihertz << " mHz, " << lines << " lines, speed " << speed);
        const LinesPerRefresh per = SpeedLinesPerRefresh(speed, geometry);
        const double expected = MilliRowsPerSecond(speed) / 1000.0 * lines / 576 /
                                (static_cast<double>(millihertz) / 1000);
        EXPECT_NEAR(per.value(), expected, 1e-9);
        if (speed >= 29 && speed <= 35) EXPECT_EQ(per.numerator, 0);
        // At a steady speed the whole lines moved after n refreshes are those of n times the
        // exact rate, so every refresh moves one of the two whole numbers either side of it.
        FrameMotion motion(geometry);
        std::int64_t travelled = 0;
        for (std::int64_t n = 1; n <= 3000; ++n) {
          const std::int64_t step = motion.Step(speed, true, false);
          travelled += step;
          ASSERT_EQ(travelled, FloorDiv(n * per.numerator, per.denominator)) << "refresh " << n;
          ASSERT_LE(std::abs(static_cast<double>(step) - per.value()), 1.0);
        }
      }
    }
  }
}

TEST(FrameMotion, ARampNeverStepsMoreThanItsSlopeAndTakesAboutTwoHundredMilliseconds) {
  struct Case {
    int from;
    int to;
  };
  for (const std::int64_t millihertz : kRates) {
    FrameMotion motion({millihertz, 1080, 576});
    EXPECT_EQ(motion.RampRefreshes(), (200 * millihertz + 500'000) / 1'000'000);
    for (const Case c : {Case{32, 60}, Case{60, 36}, Case{36, 20}, Case{4, 60}, Case{60, 32}}) {
      SCOPED_TRACE(testing::Message() << millihertz << " mHz, " << c.from << " to " << c.to);
      for (int i = 0; i < 3 * motion.RampRefreshes(); ++i) motion.Step(c.from, true, true);
      ASSERT_EQ(motion.rate(), SpeedLinesPerRefresh(c.from, motion.geometry()).numerator);
      const std::int64_t target = SpeedLinesPerRefresh(c.to, motion.geometry()).numerator;
      const std::int64_t slope =
          (std::abs(target - motion.rate()) + motion.RampRefreshes() - 1) / motion.RampRefreshes();
      int refreshes = 0;
      std::int64_t rate = motion.rate();
      while (motion.rate() != target) {
        motion.Step(c.to, true, true);
        ASSERT_LE(std::abs(motion.rate() - rate), slope);
        // Monotonic toward the target, never past it.
        ASSERT_LE(std::abs(target - motion.rate()), std::abs(target - rate));
        rate = motion.rate();
        ASSERT_LE(++refreshes, motion.RampRefreshes());
      }
    }
  }
}

TEST(FrameMotion, WithoutSmoothingOrWhenTheCardStopsTheRateChangesAtOnce) {
  FrameMotion motion({60'000, 1080, 576});
  motion.Step(60, true, false);
  EXPECT_EQ(motion.rate(), SpeedLinesPerRefresh(60, motion.geometry()).numerator);
  // Held, blanked or paused at a slug: not one more line.
  EXPECT_EQ(motion.Step(60, false, true), 0);
  EXPECT_EQ(motion.rate(), 0);
  // And a move afterwards ramps up from standing.
  motion.Step(60, true, true);
  EXPECT_LT(motion.rate(), SpeedLinesPerRefresh(60, motion.geometry()).numerator);
}

TEST(FrameMotion, LinesBecomeCardRowsWithNothingLost) {
  FrameMotion motion({60'000, 1080, 576});
  std::int64_t lines = 0;
  std::int64_t micro = 0;
  for (int n = 0; n < 1000; ++n) {
    const std::int64_t step = (n * 7) % 23 - 5;
    lines += step;
    micro += motion.MicroRows(step);
    // Within one millionth of a row below the exact place of the lines.
    ASSERT_EQ(micro, FloorDiv(lines * 576 * 1'000'000, 1080)) << n;
  }
}

}  // namespace
}  // namespace telvane::devices

namespace telvane::devices {
namespace {

// The replay of a frame log against a 60 Hz screen: frames on time are even; a frame more
// than half a refresh late shows one refresh late, which a viewer sees twice.
TEST(FrameLog, ReplaysFramesAgainstTheScreensRefresh) {
  const FrameGeometry geometry{60'000, 1080, 576};
  const double nominal = SpeedLinesPerRefresh(60, geometry).value();
  const auto log = [&](std::int64_t late_frame, std::int64_t late_us) {
    std::stringstream text;
    FrameMotion motion(geometry);
    std::int64_t position = 0;
    for (std::int64_t n = 0; n < 120; ++n) {
      const std::int64_t step = motion.Step(60, true, false);
      position += step;
      const std::int64_t wall = 1'000'000 + n * 16'667 + (n == late_frame ? late_us : 0);
      text << n << ' ' << step << ' ' << position << " 60 " << wall << '\n';
    }
    text << "not a frame\n";
    return ReadFrameLog(text);
  };
  const std::vector<FrameLogLine> on_time = log(-1, 0);
  ASSERT_EQ(on_time.size(), 120U);
  const Evenness even = MeasureEvenness(on_time, geometry, 100'000);
  EXPECT_EQ(even.even, even.refreshes);
  EXPECT_GT(even.refreshes, 100);
  EXPECT_NEAR(even.nominal_lines_per_refresh, nominal, 1e-9);
  EXPECT_LT(even.speed_error(), 0.001);

  const Evenness late = MeasureEvenness(log(60, 9'000), geometry, 100'000);
  EXPECT_EQ(late.refreshes - late.even, 2);  // the refresh that repeats and the one that jumps
  const Evenness jitter = MeasureEvenness(log(60, 7'000), geometry, 100'000);
  EXPECT_EQ(jitter.even, jitter.refreshes);
}

}  // namespace
}  // namespace telvane::devices
