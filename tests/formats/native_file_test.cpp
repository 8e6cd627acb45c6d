/*
 * Tests writing scripts to the native text format and reading them back into a store. A fixture
 * owns a fixed-width measure, scripted read calls and a store whose first line comes from
 * NewScript. Add fills lines in order, and ReadInto reads the way an Open into an empty script
 * would. The cases cover a byte-identical round trip, cloaked and story-only saves, a header with
 * no records, malformed input that must still leave sound links, and the font question asked when
 * the file's fonts differ.
 */
#include "formats/native_file.h"

#include <gtest/gtest.h>

#include "store/line_fit.h"
#include "support/fixed_measure.h"
#include "support/native_read_calls.h"
#include "support/quiet_notices.h"

namespace telvane::formats {
namespace {

using store::e_object;
namespace lf = store::line_flag;

// Ten pixels a character: enough to lay out lines without fonts.
using testing::FixedMeasure;

class NativeFileTest : public ::testing::Test {
 protected:
  NativeFileTest() { store.NewScript(); }

  // Appends a line with uniform attributes after the last line.
  e_object* Add(std::string a, std::string b, std::uint32_t flags = 0) {
    // The first call fills the empty line made by NewScript, and later calls insert after the last
    // line, so lines stay in call order.
    e_object* line = first_used_ ? store.InsertLine(store.last_line(), true) : store.first_line();
    first_used_ = true;
    line->flags |= flags;
    line->text_a = std::move(a);
    line->text_b = std::move(b);
    // Style and colour bytes are one per character in each part, so text and attributes keep
    // matching lengths.
    line->style_a.assign(line->text_a.size(), '\x10');
    line->style_b.assign(line->text_b.size(), '\x01');
    line->colour_a.assign(line->text_a.size(), '8');
    line->colour_b.assign(line->text_b.size(), '\x0B');
    if (store::IsSlugLine(*line)) {
      // The story id is the text between the first [ and the next ], so [12] FIRE gives 12.
      const auto open = line->text_a.find('[');
      store.CreateStoryEntry(line)->story_id =
          line->text_a.substr(open + 1, line->text_a.find(']') - open - 1);
    }
    return line;
  }

  // Reads text into a fresh store the way an Open does: after one empty line.
  NativeReadResult ReadInto(store::ScriptStore& target, const std::string& text, int version) {
    FontTable fonts;
    NativeReadSetup setup;
    setup.fonts = &fonts;
    // Marking the script empty lets differing fonts be taken without asking, as the font test
    // shows.
    setup.script_was_empty = true;
    return ReadNativeFile(text, version, false, target, target.first_line(), setup, calls);
  }

  FixedMeasure measure;
  telvane::testing::ScriptedReadCalls calls;
  telvane::testing::QuietNotices notices;
  store::ScriptStore store{measure, notices};
  bool first_used_ = false;
};

TEST_F(NativeFileTest, ScriptRoundTripsThroughTheStore) {
  e_object* slug = Add("[12] FIRE ", "DOWNTOWN", lf::kSlugLine);
  slug->story->second_id = "LIVE";
  slug->story->length = 88;
  e_object* body = Add("Crews are at ", "the scene.", lf::kBookmark | lf::kHardReturn);
  body->bookmark_name = "top";
  body->studio_text = "CAM 1";
  body->keyboard_layout = 1049;
  Add("hidden", "", lf::kCloaked);
  Add("[13] WEATHER", "", lf::kSlugLine);

  const std::string text = WriteNativeFile(store, store.first_line(), FontTable{}, {});
  store::ScriptStore read{measure, notices};
  read.NewScript();
  const NativeReadResult r = ReadInto(read, text, 5);
  ASSERT_EQ(r.error, NativeReadError::kNone);
  EXPECT_FALSE(r.corrected);
  // Four records come back from four lines, so default options write the cloaked line too.
  EXPECT_EQ(r.records, 4);
  EXPECT_EQ(r.open_story_id, "13");
  EXPECT_EQ(read.CheckScriptLinks().code, 0);
  // Writing the read store must give the same bytes, which checks that each written field is read
  // back.
  EXPECT_EQ(WriteNativeFile(read, read.first_line(), FontTable{}, {}), text);
  const e_object* first = read.first_line();
  ASSERT_NE(first->story, nullptr);
  EXPECT_EQ(first->story->story_id, "12");
  // The read sets load_id from the story id, although Add set only story_id.
  EXPECT_EQ(first->story->load_id, "12");
  EXPECT_EQ(first->story->second_id, "LIVE");
  EXPECT_EQ(first->next->studio_text, "CAM 1");
  EXPECT_EQ(first->next->keyboard_layout, 1049);
}

TEST_F(NativeFileTest, CloakedLinesAndStoryOnlySaves) {
  Add("[1] ONE", "", lf::kSlugLine);
  Add("hidden", "", lf::kCloaked);
  Add("[2] TWO", "", lf::kSlugLine);
  Add("two text", "");
  const std::string without =
      WriteNativeFile(store, store.first_line(), FontTable{}, {5, false, false, false});
  EXPECT_EQ(without.find("hidden"), std::string::npos);
  const e_object* second_story = store.first_line()->next->next;
  const std::string story =
      WriteNativeFile(store, second_story, FontTable{}, {5, true, true, false});
  EXPECT_EQ(story.find("ONE"), std::string::npos);
  EXPECT_NE(story.find("two text"), std::string::npos);
}

TEST_F(NativeFileTest, HeaderOnlyFileAddsNothing) {
  const std::string header = WriteFontHeader(5, FontTable{});
  const NativeReadResult r = ReadInto(store, header, 5);
  EXPECT_EQ(r.error, NativeReadError::kNone);
  EXPECT_EQ(r.records, 0);
  EXPECT_TRUE(store.IsOnlyLine(store.first_line()));
}

TEST_F(NativeFileTest, FaultsLeaveAConsistentStore) {
  // One well-formed record follows the header, and the fault cases append a broken record to it.
  const std::string good = WriteFontHeader(5, FontTable{}) +
                           "16,0,7,,0,[7] OK\r\n\r\n0,6;\r\n\r\n7\r\n56,6;\r\n\r\n\r\n";
  struct Case {
    std::string text;
    int version;
    NativeReadError error;
  };
  // The first two cases are malformed headers. The last two add a record that is either bad in its
  // values or cut short after its first fields.
  const Case cases[] = {
      {"QMR4\r\n11\r\n", 5, NativeReadError::kBadHeader},
      {"QMR5\r\n1234\r\n", 5, NativeReadError::kBadHeader},
      {good + "16,0,8,,0,[8] BAD\r\n\r\n0,99;\r\n\r\n7\r\n\r\n\r\n\r\n", 5,
       NativeReadError::kBadRecord},
      {good + "16,0,9,\r\n", 5, NativeReadError::kBadRecord},
  };
  for (const Case& c : cases) {
    store::ScriptStore s{measure, notices};
    s.NewScript();
    const NativeReadResult r = ReadInto(s, c.text, c.version);
    EXPECT_EQ(r.error, c.error) << c.text;
    // Even a read that stops on a fault must leave the store's links consistent.
    EXPECT_EQ(s.CheckScriptLinks().code, 0) << c.text;
  }
}

TEST_F(NativeFileTest, DifferentFontsAskUnlessTheScriptWasEmpty) {
  FontTable file_fonts;
  file_fonts.fonts[0].name = "Liberation Serif";
  const std::string text = WriteFontHeader(5, file_fonts);
  FontTable current;
  NativeReadSetup setup;
  setup.fonts = &current;
  setup.script_was_empty = false;
  // With a non-empty script the read is aborted, and the current font table keeps its own name.
  EXPECT_EQ(ReadNativeFile(text, 5, false, store, store.first_line(), setup, calls).error,
            NativeReadError::kAborted);
  EXPECT_EQ(current.fonts[0].name, "Arial");
  setup.script_was_empty = true;
  const NativeReadResult r =
      ReadNativeFile(text, 5, false, store, store.first_line(), setup, calls);
  EXPECT_EQ(r.error, NativeReadError::kNone);
  EXPECT_TRUE(r.fonts_differed);
  EXPECT_EQ(current.fonts[0].name, "Liberation Serif");
  // One question is counted across both reads, so the empty-script read took the file's fonts
  // without asking.
  EXPECT_EQ(calls.font_questions, 1);
}

}  // namespace
}  // namespace telvane::formats
