// Which studio instructions reach the conference stand, and how often.

#include "newsroom/conference_link.h"

#include <gtest/gtest.h>

namespace telvane::newsroom {
namespace {

TEST(StudioCommand, TextThatGoesToTheStand) {
  const struct {
    const char* text;
    const char* sent;  // null: nothing
  } cases[] = {
      {"//CP MIC UP", "MIC UP"},
      {"//cp  MIC UP  ", "MIC UP"},  // the word in any case; the command trimmed
      {"//LIGHTS a b", "b"},         // another word: after the second blank
      {"//LIGHTS on", nullptr},      // another word without a second blank
      {"///CP MIC", nullptr},        // three slashes
      {"//CP", nullptr},             // not longer than four characters
      {"//CP ", nullptr},            // nothing after the word
      {"CP MIC UP", nullptr},        // no slashes
  };
  for (const auto& c : cases) {
    const auto sent = StudioCommandOf(c.text, "CP");
    if (c.sent == nullptr) {
      EXPECT_FALSE(sent.has_value()) << c.text;
    } else {
      ASSERT_TRUE(sent.has_value()) << c.text;
      EXPECT_EQ(*sent, c.sent) << c.text;
    }
  }
}

TEST(ConferenceCommands, ALineSendsOnceUntilSixteenOthersPassed) {
  ConferenceCommands commands("CP");
  std::vector<store::e_object> lines(18);
  for (auto& line : lines) line.studio_text = "//CP CAM 1";
  EXPECT_TRUE(commands.Reached(lines[0]));
  EXPECT_FALSE(commands.Reached(lines[0]));
  for (std::size_t i = 1; i < 16; ++i) EXPECT_TRUE(commands.Reached(lines[i]));
  // Sixteen remembered: line 0 is still among them until the seventeenth.
  EXPECT_FALSE(commands.Reached(lines[0]));
  EXPECT_TRUE(commands.Reached(lines[16]));
  EXPECT_TRUE(commands.Reached(lines[0]));
}

}  // namespace
}  // namespace telvane::newsroom
