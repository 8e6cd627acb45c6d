/*
 * Tests the run order's story-identifier helpers. It covers the StoryIdLess ordering, slug parsing
 * into a story and second identifier, and the rewrite of a slug line into its bracketed form when
 * an entry is created. It also covers finding a story by identifier and programme, and filling
 * RunOrderOptions from settings. The slug and lookup tests share the RunOrderTest fixture and
 * build lines and stories through AddLine, AddStory, Build and CreateStoryEntry.
 */
#include "runorder/story_ids.h"

#include <gtest/gtest.h>

#include <tuple>

#include "config/settings.h"
#include "run_order_fixture.h"

namespace telvane::runorder::testing {
namespace {

// One ordering question: whether a sorts before b under the given decimal and multi-run switches.
struct LessCase {
  const char* a;
  const char* b;
  bool decimal;
  bool multi_run;
  bool less;
};

// Each case checks one direction only, so pairs such as "#1"/"01" that are false both ways show
// identifiers the order treats as equal. "a"/"A" and "9a"/"9B" show that letter case is ignored.
TEST(StoryIdLessTest, NumbersFirstThenTheRest) {
  // The decimal rows show "1.10" sorting before "1.5" and "A7" before "8", unlike the plain rows
  // where unnumbered identifiers come last. With multi_run also set, "1.10" no longer comes first.
  const LessCase cases[] = {
      {"2", "10", false, false, true},
      {"10", "2", false, false, false},
      {"12", "12A", false, false, true},
      {"12A", "12B", false, false, true},
      {"12A", "13", false, false, true},
      {"", "9", false, false, true},
      {"#1", "01", false, false, false},
      {"01", "#1", false, false, false},
      // Identifiers without a number come after every numbered one.
      {"A1", "9", false, false, false},
      {"9", "A1", false, false, true},
      {"99999999", "A1", false, false, true},
      {"10", "A", false, false, true},
      {"9A", "10", false, false, true},
      {"A", "A1", false, false, true},
      {"a", "A", false, false, false},
      {"9a", "9B", false, false, true},
      {"1.10", "1.5", true, false, true},
      {"1.5", "1.10", true, false, false},
      {"A7", "8", true, false, true},
      {"AB", "1", true, false, true},
      {"1.2.3", "1.24", true, false, true},
      {"1.10", "1.5", true, true, false},
  };
  // The failure message names the pair and both switches, so a failing row can be found among the
  // cases.
  for (const LessCase& c : cases) {
    EXPECT_EQ(StoryIdLess(c.a, c.b, c.decimal, c.multi_run), c.less)
        << c.a << " < " << c.b << " decimal " << c.decimal << " multi " << c.multi_run;
  }
}

// Leading blanks and an opening bracket are skipped, and each identifier stops at a comma, blank
// or bracket. Each is cut to eight characters, as with "123456789" giving "12345678". The second
// identifier is upper-cased, and a blank before the comma ends the slug, so "7 ,X" has no second
// identifier.
TEST(SlugParseTest, ReadsIdentifiersUpToCommaAndBlank) {
  RunOrderOptions o;
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"  12,live FIRE", "12", "LIVE"},
      {"[12,live] FIRE", "12", "LIVE"},
      {"123456789,ABCDEFGHIJ X", "12345678", "ABCDEFGH"},
      {"", "", ""},
      {"7 ,X", "7", ""},
  };
  for (const auto& [text, id, second] : cases) {
    const SlugIds ids = ParseSlug(text, o);
    EXPECT_EQ(ids.story_id, id) << text;
    EXPECT_EQ(ids.second_id, second) << text;
  }
  // The remote-script option keeps the second identifier's case.
  o.newstar_remote_script = true;
  EXPECT_EQ(ParseSlug("1,live", o).second_id, "live");
}

using SlugRewriteTest = RunOrderTest;

// The rewrite wraps the identifier in brackets. The expected bracket style is 0x21 (the digits'
// 0x20 plus force_bold), while the digits keep 0x20 and all four characters keep colour 0x0A.
TEST_F(SlugRewriteTest, SlugBeginsWithTheBracketedIdentifierInItsFontAndColour) {
  e_object* line = AddLine("12 FIRE", store::line_flag::kSlugLine);
  line->style_a[0] = line->style_a[1] = 0x20;
  line->colour_a[0] = line->colour_a[1] = 0x0A;
  run.options().force_bold = true;
  r_object* entry = run.CreateStoryEntry(line);
  EXPECT_EQ(entry->story_id, "12");
  EXPECT_EQ(line->text_a + line->text_b, "[12] FIRE");
  EXPECT_EQ(line->style_a.substr(0, 4), std::string("\x21\x20\x20\x21", 4));
  EXPECT_EQ(line->colour_a.substr(0, 4), "\x0A\x0A\x0A\x0A");
  // Parsing the rewritten slug again changes nothing.
  ParseSlugInto(store, *entry, run.options());
  EXPECT_EQ(line->text_a + line->text_b, "[12] FIRE");
  EXPECT_EQ(entry->story_id, "12");
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

// With no identifier the slug becomes "[]", both brackets get style 0x20 with selected_prompt_font
// at 2, and colour 0xF0.
TEST_F(SlugRewriteTest, EmptyIdentifierTakesTheSelectedFontAndColour240) {
  e_object* line = AddLine("", store::line_flag::kSlugLine);
  run.options().selected_prompt_font = 2;
  run.CreateStoryEntry(line);
  EXPECT_EQ(line->text_a, "[]");
  EXPECT_EQ(line->style_a, "\x20\x20");
  EXPECT_EQ(line->colour_a, "\xF0\xF0");
}

// The identifier is still read, but the slug text is left without brackets.
TEST_F(SlugRewriteTest, RemoveNumberOnPromptLeavesTheText) {
  run.options().remove_number_on_prompt = true;
  e_object* line = AddLine("12 FIRE", store::line_flag::kSlugLine);
  EXPECT_EQ(run.CreateStoryEntry(line)->story_id, "12");
  EXPECT_EQ(line->text_a, "12 FIRE");
}

using FindStoryTest = RunOrderTest;

// Build gives two stories "12", and Stories()[1] is the first of them, so lookup returns the first
// match. Leading zeros and surrounding blanks are ignored, and an empty identifier matches a story
// whose identifier is empty.
TEST_F(FindStoryTest, PaddedIdentifiersMatch) {
  Build({"5", "12", "12"});
  r_object* twelve = run.Stories()[1];
  for (const char* id : {"12", "012", "00000012", " 12 "}) {
    EXPECT_EQ(FindStory(store, id, "", false), twelve) << id;
  }
  EXPECT_EQ(FindStory(store, "13", "", false), store.run_end());
  twelve->story_id = "";
  EXPECT_EQ(FindStory(store, "", "", false), twelve);
}

TEST_F(FindStoryTest, LowerCaseIdentifiersAreFound) {
  r_object* five_b = AddStory("5b");
  for (const char* id : {"5b", "5B", "05b", " 5B"}) {
    EXPECT_EQ(FindStory(store, id, "", false), five_b) << id;
  }
}

// In multi-run mode the programme must also match, ignoring case. Without multi-run the programme
// is ignored, so the earlier "AM" story is found instead.
TEST_F(FindStoryTest, MultiRunMatchesTheProgrammeToo) {
  AddStory("1", "AM");
  r_object* pm = AddStory("1", "PM");
  EXPECT_EQ(FindStory(store, "1", "pm", true), pm);
  EXPECT_EQ(FindStory(store, "1", "EVE", true), store.run_end());
  EXPECT_NE(FindStory(store, "1", "pm", false), pm);
}

// Defaults turn pnew_on_button_start on, and slug_open_bracket takes the first character of its
// text setting.
TEST(RunOrderOptionsTest, FilledFromSettings) {
  config::Settings s = config::Settings::Defaults(96);
  EXPECT_TRUE(RunOrderOptionsFrom(s).pnew_on_button_start);
  s.SetBool(config::Key::kMenuMultiRun, true);
  s.SetBool(config::Key::kMainDecimalStoryNumbers, true);
  s.SetBool(config::Key::kMainPnewOnButtonStart, false);
  s.SetText(config::Key::kMainSlugOpenBracket, "<");
  const RunOrderOptions o = RunOrderOptionsFrom(s);
  EXPECT_TRUE(o.multi_run);
  EXPECT_TRUE(o.decimal_story_numbers);
  EXPECT_FALSE(o.pnew_on_button_start);
  EXPECT_EQ(o.slug_open_bracket, '<');
}

}  // namespace
}  // namespace telvane::runorder::testing
