#include "prompt/countdown.h"

#include <gtest/gtest.h>

namespace telvane::prompt {
namespace {

TEST(Countdown, CountsWholeSecondsFromItsStartAndStopsAtZero) {
  Countdown timer;
  EXPECT_FALSE(timer.started());
  EXPECT_EQ(timer.Remaining(5000), 0);
  timer.Start(3, 1000);
  const struct {
    platform::Milliseconds now;
    long long remaining;
  } cases[] = {{1000, 3}, {1999, 3}, {2000, 2}, {3999, 1}, {4000, 0}, {90000, 0}};
  for (const auto& c : cases) EXPECT_EQ(timer.Remaining(c.now), c.remaining) << c.now;
  EXPECT_FALSE(timer.Finished(3999));
  EXPECT_TRUE(timer.Finished(4000));
  // A clock that steps back never adds time.
  EXPECT_EQ(timer.Remaining(0), 3);
  timer.Stop();
  EXPECT_FALSE(timer.Finished(90000));
}

TEST(Countdown, APauseHoldsTheTimeLeftAndResumingCountsOnFromIt) {
  Countdown timer;
  timer.Pause(true, 0);
  EXPECT_FALSE(timer.paused()) << "nothing to pause before a start";
  timer.Start(10, 0);
  timer.Pause(true, 2500);
  EXPECT_EQ(timer.Remaining(60000), 8);
  timer.Pause(false, 60000);
  EXPECT_EQ(timer.Remaining(60499), 8);
  EXPECT_EQ(timer.Remaining(60500), 7) << "the half second before the pause still counts";
  // A second pause and resume add up with the first.
  timer.Pause(true, 61000);
  timer.Pause(false, 70000);
  EXPECT_EQ(timer.Remaining(70000), 7);
  // A new start forgets the pauses.
  timer.Start(5, 80000);
  EXPECT_EQ(timer.Remaining(81000), 4);
}

}  // namespace
}  // namespace telvane::prompt
