/*
 * Checks how the prompt pages and bands are drawn: the clock text, the message page, the clock
 * page, and the band's separator, clock, message and on-screen rectangle. Each page or band is a
 * raster with one byte per pixel holding a colour index, kRowBytes bytes to a row. InkOf finds the
 * box of rows and columns that hold one colour. The tests compare that box with the offsets each
 * look should produce, so they hold even where glyph shapes differ by a few pixels.
 */
#include "prompt/prompt_pages.h"

#include <gtest/gtest.h>

#include "config/settings_keys.h"
#include "prompt/prompt_page.h"

namespace telvane::prompt {
namespace {

using config::Key;

// The rows and columns of a raster that hold a colour.
struct Ink {
  // Both rows stay -1 when the colour never occurs; tests can check first_row for that.
  int first_row = -1;
  int last_row = -1;
  // Starts one past the last column, so the first match always lowers it.
  int left = kRowBytes;
  int right = -1;
};

// The raster is read row-major at row * width + x and must hold at least rows * width bytes; width
// defaults to a page row.
Ink InkOf(const std::vector<std::uint8_t>& raster, int rows, int colour, int width = kRowBytes) {
  Ink ink;
  for (int row = 0; row < rows; ++row) {
    for (int x = 0; x < width; ++x) {
      if (raster[static_cast<std::size_t>(row) * width + x] != colour) continue;
      if (ink.first_row < 0) ink.first_row = row;
      ink.last_row = row;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
    }
  }
  return ink;
}

// 3661 seconds is 1 h 1 min 1 s, giving "01:01:01"; 360000 seconds is 100 hours, which is held at
// the 99:59:59 cap; a negative count reads as zero.
TEST(PromptPages, TimeTextIsHoursMinutesSecondsCappedAt99Hours) {
  const struct {
    long long seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},      {59, "00:00:59"},     {3661, "01:01:01"},
      {359999, "99:59:59"}, {360000, "99:59:59"}, {-4, "00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeText(c.seconds), c.text) << c.seconds;
}

// The cue text has six CRLF-separated lines, and only the first five reach look.lines.
TEST(PromptPages, MessagePageShowsAtMostFiveLinesFromTheCuePanel) {
  config::Settings settings = config::Settings::Defaults(96);
  FontFaces faces;
  MessagePageLook look =
      MessagePageLookFrom(settings, "ONE\r\nTWO\r\nTHREE\r\nFOUR\r\nFIVE\r\nSIX");
  EXPECT_EQ(look.lines, (std::vector<std::string>{"ONE", "TWO", "THREE", "FOUR", "FIVE"}));
  const std::vector<std::uint8_t> page = DrawMessagePage(faces, look);
  ASSERT_EQ(page.size(), static_cast<std::size_t>(kRowBytes) * kPageRows);
  // The line height of the card face at the look's size gives the bounds each text line must fall
  // within.
  const int height = faces.Metrics(look.card.face, true, false, look.card.pixels).height;
  ASSERT_GT(height, 0);
  const Ink ink = InkOf(page, kPageRows, kWhite);
  // Text starts at row 80: the first ink lies within the first line, and the last ink lies within
  // the fifth line, between 80 + 4h and 80 + 5h.
  EXPECT_GE(ink.first_row, 80);
  EXPECT_LT(ink.first_row, 80 + height);
  EXPECT_LT(ink.last_row, 80 + 5 * height);
  EXPECT_GE(ink.last_row, 80 + 4 * height);
  EXPECT_NEAR(ink.left, 10, 8);

  // Inverse video: black text on white.
  settings.SetBool(Key::kPcCardInverse, true);
  look = MessagePageLookFrom(settings, "ONE");
  const std::vector<std::uint8_t> inverse = DrawMessagePage(faces, look);
  // The page's first byte is top-left background, so it shows the inverted background.
  EXPECT_EQ(inverse.front(), kWhite);
  EXPECT_GE(InkOf(inverse, kPageRows, kBlack).first_row, 80);
}

TEST(PromptPages, ClockPageStandsAtItsPlaceInItsColours) {
  config::Settings settings = config::Settings::Defaults(96);
  // The clock is placed at x 120, y 150, in foreground index 3 on background index 4.
  settings.SetInt(Key::kClockTimerx, 120);
  settings.SetInt(Key::kClockTimery, 150);
  settings.SetInt(Key::kClockClockFgColour, 3);
  settings.SetInt(Key::kClockClockBgColour, 4);
  FontFaces faces;
  const ClockPageLook look = ClockPageLookFrom(settings, true);
  const std::vector<std::uint8_t> page = DrawClockPage(faces, look, "00:00:30");
  EXPECT_EQ(page.front(), 4);
  const Ink ink = InkOf(page, kPageRows, 3);
  // The first clock ink falls 52 rows below the set y, within one text size of that row.
  EXPECT_GE(ink.first_row, 150 + 52);
  EXPECT_LT(ink.first_row, 150 + 52 + look.card.pixels);
  EXPECT_NEAR(ink.left, 120, 8);
}

// The band of the default settings at a position.
BandLook BlankBand(BandPosition position, bool separator) {
  // Only position and separator differ from the default band, so any other change in the defaults
  // moves every band test.
  BandLook look = BandLookFrom(config::Settings::Defaults(96));
  look.position = position;
  look.separator = separator;
  return look;
}

TEST(PromptPages, BandSeparatorLiesUnderTheTextAtTheTopAndAboveItAtTheBottom) {
  FontFaces faces;
  for (const bool top : {true, false}) {
    BandLook look = BlankBand(top ? BandPosition::kTopLeft : BandPosition::kBottomLeft, true);
    const int height = faces.Metrics(look.text.face, false, false, look.text.pixels).height;
    ASSERT_GT(height, 0);
    // The clock and message texts are both empty, so only the separator can put white in the band.
    const std::vector<std::uint8_t> band = DrawBand(faces, look, {"", ""});
    ASSERT_EQ(band.size(), static_cast<std::size_t>(kRowBytes) * kBandRows);
    // A blank clock draws no ink: white is the separator alone, whole rows of it.
    const Ink rule = InkOf(band, kBandRows, kWhite);
    // At the top the rule sits under the text line, at 8 + line height. At the bottom it starts at
    // row 3, above the text. It is five rows deep either way.
    const int expected = top ? 8 + height : 3;
    EXPECT_EQ(rule.first_row, expected) << top;
    EXPECT_EQ(rule.last_row, expected + 4) << top;
    EXPECT_EQ(rule.left, 0);
    EXPECT_EQ(rule.right, kRowBytes - 1);
  }
}

TEST(PromptPages, BandClockStandsLeftCentredOrRightByPosition) {
  FontFaces faces;
  const struct {
    BandPosition position;
    int centre_low;
    int centre_high;
  } cases[] = {
      {BandPosition::kTopLeft, 0, kRowBytes / 3},
      {BandPosition::kBottomCentre, kRowBytes / 2 - 10, kRowBytes / 2 + 10},
      {BandPosition::kTopRight, 2 * kRowBytes / 3, kRowBytes},
  };
  for (const auto& c : cases) {
    const BandLook look = BlankBand(c.position, false);
    const std::vector<std::uint8_t> band = DrawBand(faces, look, {"12:34:56", ""});
    const Ink ink = InkOf(band, kBandRows, kWhite);
    // A first row of at least 8 also proves the clock drew something, since an empty box leaves it
    // at -1.
    ASSERT_GE(ink.first_row, 8) << static_cast<int>(c.position);
    const int centre = (ink.left + ink.right) / 2;
    EXPECT_GE(centre, c.centre_low) << static_cast<int>(c.position);
    EXPECT_LE(centre, c.centre_high) << static_cast<int>(c.position);
  }
  // The message follows the clock on the same line.
  const BandLook look = BlankBand(BandPosition::kTopLeft, false);
  const Ink clock = InkOf(DrawBand(faces, look, {"12:34:56", ""}), kBandRows, kWhite);
  // Adding "GO" leaves the left edge where the clock put it and pushes the right edge more than 16
  // pixels further.
  const Ink both = InkOf(DrawBand(faces, look, {"12:34:56", "GO"}), kBandRows, kWhite);
  EXPECT_EQ(both.left, clock.left);
  EXPECT_GT(both.right, clock.right + 16);
}

TEST(PromptPages, BandGeometryFollowsPositionAndStandard) {
  FontFaces faces;
  BandLook look = BlankBand(BandPosition::kTopLeft, false);
  // With a message adjustment of 4, the top band's rectangle starts at row 24 and is half a text
  // line high.
  look.message_adjustment = 4;
  const int height = faces.Metrics(look.text.face, false, false, look.text.pixels).height;
  devices::BandRect rect = BandRectOf(faces, look);
  EXPECT_EQ(rect.top, 24);
  EXPECT_EQ(rect.height, height / 2);
  EXPECT_EQ(rect.left, look.geometry.horizontal_start);
  look.position = BandPosition::kBottomRight;
  rect = BandRectOf(faces, look);
  // At the bottom right, the top is 309 less the line height and the adjustment, and the right
  // edge ends at 666.
  EXPECT_EQ(rect.top, 309 - height - 4);
  EXPECT_EQ(rect.left + rect.width, 666);
  // A geometry built with other arguments moves the top-centre band up to row 19.
  look.geometry = devices::MakeGeometry(false, true, 0);
  look.position = BandPosition::kTopCentre;
  EXPECT_EQ(BandRectOf(faces, look).top, 19);
  // Centred positions allow no message beside the clock; the left positions do.
  EXPECT_FALSE(MessagePossibleAt(BandPosition::kTopCentre));
  EXPECT_FALSE(MessagePossibleAt(BandPosition::kBottomCentre));
  EXPECT_TRUE(MessagePossibleAt(BandPosition::kBottomLeft));
}

}  // namespace
}  // namespace telvane::prompt
