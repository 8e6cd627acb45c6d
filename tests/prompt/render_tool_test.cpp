/*
 * Tests the render command by running RunRenderCommand with argument lists like a command line and
 * checking what it produces. The page and preview modes write a palette PNG, which the tests read
 * back to check its size, which palette indices appear, and which rows carry ink. The encode mode
 * prints one count line per row and then a total line. The exit status tells usage errors (2)
 * apart from a script or story that cannot be found (1).
 */
#include "prompt/render_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "png_reader.h"
#include "support/temp_dir.h"

namespace telvane::prompt {
namespace {

const std::string kDemo = TELVANE_SOURCE_DIR "/examples/demo.tvl";

// Only the standard output is handed back through out; the error stream is captured and discarded,
// and the status is returned unchanged.
int Render(const std::vector<std::string>& args, std::string* out = nullptr) {
  std::ostringstream o;
  std::ostringstream e;
  const int status = RunRenderCommand(args, o, e);
  if (out != nullptr) *out = o.str();
  return status;
}

TEST(RenderTool, WritesThePageAndThePreview) {
  const telvane::testing::TempDir dir;
  ASSERT_EQ(Render({kDemo, "--out", dir.File("page.png")}), 0);
  const auto page = testing::DecodePalettePng(testing::ReadFile(dir.File("page.png")));
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->width, 668);
  EXPECT_EQ(page->height, 896);
  // Text, slug bands and black background are all there.
  const auto count = [&](std::uint8_t c) {
    return std::count(page->pixels.begin(), page->pixels.end(), c);
  };
  EXPECT_GT(count(0), 0);
  EXPECT_GT(count(7), 0);

  ASSERT_EQ(Render({kDemo, "--preview", "--out", dir.File("preview.png")}), 0);
  const auto preview = testing::DecodePalettePng(testing::ReadFile(dir.File("preview.png")));
  ASSERT_TRUE(preview.has_value());
  EXPECT_EQ(preview->width, 222);
}

TEST(RenderTool, EncodeCountsTheRunWordsOfEachRow) {
  std::string out;
  ASSERT_EQ(Render({kDemo, "--encode"}, &out), 0);
  std::istringstream lines(out);
  std::string line;
  long sum = 0;
  int rows = 0;
  // The loop stops at the first line not starting with "row ", so that line stays in line for the
  // total check below; stol skips the space after the colon, so "row 0: 5" adds 5.
  while (std::getline(lines, line) && line.starts_with("row ")) {
    sum += std::stol(line.substr(line.find(':') + 1));
    ++rows;
  }
  EXPECT_EQ(rows, 896);
  EXPECT_EQ(line, "total: " + std::to_string(sum));
  // At least three words per row, over all 896 rows.
  EXPECT_GE(sum, 3 * 896);
}

// The image's rows from first to last, one string each.
std::vector<std::string> Rows(const testing::IndexedImage& image, int first, int last) {
  std::vector<std::string> rows;
  for (int row = first; row < last; ++row) {
    // Row r spans pixels [r*width, (r+1)*width); with width 668, row 2 is pixels 1336 to 2003. The
    // cast widens before multiplying.
    rows.emplace_back(image.pixels.begin() + static_cast<std::ptrdiff_t>(row) * image.width,
                      image.pixels.begin() + static_cast<std::ptrdiff_t>(row + 1) * image.width);
  }
  return rows;
}

bool HasInk(const std::string& row) {
  return row.find('\x07') != std::string::npos;
}

TEST(RenderTool, PagesAndTheBandAreDrawnOverOrInsteadOfTheScript) {
  const telvane::testing::TempDir dir;
  // A failed decode gives an empty image rather than throwing, so the height and row checks below
  // fail instead of crashing.
  const auto render = [&](std::vector<std::string> args) {
    args.insert(args.begin(), kDemo);
    args.insert(args.end(), {"--out", dir.File("x.png")});
    EXPECT_EQ(Render(args), 0);
    auto image = testing::DecodePalettePng(testing::ReadFile(dir.File("x.png")));
    EXPECT_TRUE(image.has_value());
    return image.value_or(testing::IndexedImage{});
  };
  // The clock page: white text on black where "Clocky" (0) + 52 puts it, nothing above.
  const auto clock = render({"--clock", "10:15:00"});
  ASSERT_EQ(clock.height, 896);
  const auto clock_rows = Rows(clock, 0, clock.height);
  EXPECT_FALSE(std::any_of(clock_rows.begin(), clock_rows.begin() + 52, HasInk));
  EXPECT_TRUE(std::any_of(clock_rows.begin() + 52, clock_rows.begin() + 120, HasInk));

  // The band over it changes its top rows only; at the bottom it leaves the top alone.
  const auto top = Rows(
      render({"--clock", "10:15:00", "--band-timer", "90", "--band-message", "LATE NEWS"}), 0, 896);
  // The band at the top must alter some of rows 0 to 126, and every row from 127 down must match
  // the plain clock page.
  EXPECT_NE(std::vector(top.begin(), top.begin() + 127),
            std::vector(clock_rows.begin(), clock_rows.begin() + 127));
  EXPECT_TRUE(std::equal(top.begin() + 127, top.end(), clock_rows.begin() + 127));
  const auto bottom = Rows(
      render({"--clock", "10:15:00", "--band-clock", "10:15:00", "--band-position", "4"}), 0, 896);
  // At position 4 the band lies in the last 127 rows, so all rows above them must match the clock
  // page.
  EXPECT_TRUE(std::equal(bottom.begin(), bottom.end() - 127, clock_rows.begin()));
  EXPECT_NE(bottom, clock_rows);

  // In the preview a message moves down below a band at the top, whole, first line included.
  const auto alone = Rows(render({"--preview", "--message", "STAND BY|BACK IN ONE"}), 0, 292);
  const auto banded =
      Rows(render({"--preview", "--message", "STAND BY|BACK IN ONE", "--band-clock", "10:15:00"}),
           0, 292);
  // first is the first inked row and last is one past the last inked row: ink in rows 30 to 40
  // gives 30 and 41.
  const int first =
      static_cast<int>(std::find_if(alone.begin(), alone.end(), HasInk) - alone.begin());
  const int last =
      static_cast<int>(alone.rend() - std::find_if(alone.rbegin(), alone.rend(), HasInk));
  ASSERT_LT(first, last);
  int shift = 0;
  // Tries shifts 1 to 79 and keeps the first one at which the whole inked block of the plain
  // preview reappears in the banded one; the bound keeps the shifted block inside the 292 rows.
  // shift stays 0 if no such shift exists.
  for (int d = 1; d < 80 && shift == 0; ++d) {
    if (last + d <= 292 &&
        std::equal(alone.begin() + first, alone.begin() + last, banded.begin() + first + d)) {
      shift = d;
    }
  }
  EXPECT_GT(shift, 0);
}

TEST(RenderTool, Failures) {
  // With no arguments, or with a script but no output mode, the status is 2.
  EXPECT_EQ(Render({}), 2);
  EXPECT_EQ(Render({kDemo}), 2);
  EXPECT_EQ(Render({kDemo, "--encode", "--out", "x.png"}), 2);
  EXPECT_EQ(Render({kDemo, "--story"}), 2);
  EXPECT_EQ(Render({kDemo, "--story", "no such story", "--encode"}), 1);
  EXPECT_EQ(Render({"/nonexistent/script.tvl", "--encode"}), 1);
  // Overlay options: a bad number, a band the page words cannot hold, a message beside a
  // centred clock.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {kDemo, "--timer", "-1", "--out", "x.png"},
           {kDemo, "--band-timer", "1h", "--out", "x.png"},
           {kDemo, "--band-clock", "10:00:00", "--band-position", "7", "--out", "x.png"},
           {kDemo, "--band-position", "1", "--out", "x.png"},
           {kDemo, "--band-clock", "10:00:00", "--encode"},
           {kDemo, "--clock", "10:00:00", "--message", "X", "--out", "x.png"},
           {kDemo, "--band-message", "X", "--band-position", "2", "--out", "x.png"}}) {
    // Streaming args[1] names the option of the failing case.
    EXPECT_EQ(Render(args), 2) << args[1];
  }
}

}  // namespace
}  // namespace telvane::prompt
