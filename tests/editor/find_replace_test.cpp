/*
 * Tests find and replace against the editor model: whole-word and case-folded matching through
 * FindOccurrence, where backward and forward searches may start, and ReplaceText for a single
 * match and for all matches. FindReplace shares the fixture's store, so its searches and edits act
 * on the lines the model shows, and its not-found notices go to a recorder that the tests compare.
 * Replace-all results are checked against a plain string replacement of the joined line texts,
 * because a reflow may move words between lines but keeps their concatenation. The last test
 * drives FieldCheck with a stepped clock to check when the buttons follow the field.
 */
#include "editor/find_replace.h"

#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "platform/stepped_time.h"

namespace telvane::editor::testing {
namespace {

namespace lf = store::line_flag;
namespace cb = store::colour_bit;

// Keeps every not-found text in arrival order, so a test can assert both that a notice came and
// that only one came.
class RecordingFindNotices : public FindNotices {
 public:
  void NotFound(std::string_view text) override { not_found.emplace_back(text); }
  std::vector<std::string> not_found;
};

class FindReplaceTest : public EditorTest {
 protected:
  // The script's text as one string, lines one after the other: a reflow keeps it.
  std::string Joined() const {
    std::string all;
    for (const std::string& t : Texts()) all += t;
    return all;
  }
  // Resumes each search after the inserted text, so a replacement that contains the searched text
  // is not matched again. For example, "newsnews" with news→newsroom gives a match at 0, then the
  // next search starts at 8 and matches at 8, then the search starts at 16 and finds nothing,
  // giving "newsroomnews" then "newsroomnewsroom".
  static std::string ReplacedEverywhere(std::string text, const std::string& what,
                                        const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
      text.replace(at, what.size(), with);
    }
    return text;
  }
  // Flags are taken by value, so forcing all here leaves the caller's flags as they were; the look
  // arguments are the same in every call.
  int ReplaceAll(const std::string& what, const std::string& with, SearchFlags flags = {}) {
    flags.all = true;
    return find.ReplaceText(model, what, with, 0x38, 0, flags);
  }

  RecordingFindNotices find_notices;
  FindReplace find{store, find_notices};
};

// The expected columns show that digits, letters, apostrophes, hyphens and the bytes above ASCII
// used here count as word characters, while spaces, commas and the ends of the line do not.
// Without whole_word, the first plain substring wins.
TEST_F(FindReplaceTest, WholeWordsAreBorderedByNoWordCharacter) {
  struct Case {
    std::string line, text;
    bool whole_word;
    int column;  // -1: not found
  };
  const Case cases[] = {
      {"call 123 now", "12", true, -1},   {"call A12 now", "12", true, -1},
      {"call 123 now", "12", false, 5},   {"call 12, now", "12", true, 5},
      {"A12 then 12", "12", true, 9},     {"new\xA0york", "new", true, -1},
      {"it's", "it", true, -1},           {"well-known", "known", true, -1},
      {"12 at the start", "12", true, 0}, {"caf\xE9 caf", "caf", true, 5},
  };
  for (const Case& c : cases) {
    Restart();
    e_object* line = AddLine(c.line);
    SearchFlags flags;
    flags.whole_word = c.whole_word;
    const std::optional<Occurrence> found = FindOccurrence(store, c.text, flags, line, 0);
    EXPECT_EQ(found ? found->column : -1, c.column) << c.text << " in " << c.line;
  }
}

// The "cat" at column 3 is rejected because the character before it is 'n', even though the search
// starts there, so the next whole-word match is at 7.
TEST_F(FindReplaceTest, WholeWordLooksAtTheCharacterBeforeTheStartColumn) {
  e_object* line = AddLine("concat cat");
  SearchFlags flags;
  flags.whole_word = true;
  const std::optional<Occurrence> found = FindOccurrence(store, "cat", flags, line, 3);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->column, 7);
}

TEST_F(FindReplaceTest, CaseFoldingAboveAsciiKeepsColumns) {
  // Windows-1252: \xFF folds to \x9F, \xE9 to \xC9; \xDF has no single upper case and stays.
  e_object* line = AddLine("\xFF\xDF caf\xE9 CAF\xC9 x");
  struct Case {
    std::string text;
    bool match_case;
    int column;
  };
  // Folded, "CAF\xC9" first meets the lower-case word at 3; with match_case only the upper-case
  // one at 8 matches. "X" folds onto the x at 13, so folding keeps one column per byte.
  const Case cases[] = {{"CAF\xC9", false, 3},
                        {"CAF\xC9", true, 8},
                        {"\x9F\xDF", false, 0},
                        {"\x9F\xDF", true, -1},
                        {"X", false, 13}};
  for (const Case& c : cases) {
    SearchFlags flags;
    flags.match_case = c.match_case;
    const std::optional<Occurrence> found = FindOccurrence(store, c.text, flags, line, 0);
    EXPECT_EQ(found ? found->column : -1, c.column) << c.text << " case " << c.match_case;
  }
}

TEST_F(FindReplaceTest, BackwardNeverFindsWhatEndsAfterTheCaret) {
  e_object* first = AddLine("news one news");
  e_object* second = AddLine("news at news");
  SearchFlags back;
  back.forward = false;
  struct Case {
    e_object* line;
    int caret;
    e_object* found_line;
    int column;
  };
  // "news at news" has matches at 0 and 8. With the caret at 11, the match at 8 ends at 12 and is
  // skipped, so 0 is found; at 12 it ends exactly at the caret and counts. With the caret at 3,
  // the match at 0 ends at 4, so the search falls back to the previous line's last match at 9. The
  // first line has nothing before it, and the search does not wrap.
  const Case cases[] = {{second, 11, second, 0},
                        {second, 12, second, 8},
                        {second, 3, first, 9},
                        {first, 3, nullptr, 0}};
  for (const Case& c : cases) {
    const std::optional<Occurrence> found = FindOccurrence(store, "news", back, c.line, c.caret);
    ASSERT_EQ(found.has_value(), c.found_line != nullptr) << c.caret;
    if (found) {
      EXPECT_EQ(found->line, c.found_line);
      EXPECT_EQ(found->column, c.column);
    }
  }
}

TEST_F(FindReplaceTest, FindNextStartsAtTheCaretOnlyAfterOpening) {
  AddLine("intro");
  e_object* line = AddLine("news and news");
  e_object* last = AddLine("end");
  Caret(line, 0);
  find.SetSearchText("news");
  find.Opened();
  // Right after Opened, a match at the caret itself is accepted; the second call moves past it to
  // 9.
  ASSERT_TRUE(find.FindNext(model, {}));
  EXPECT_EQ(model.current_line(), line);
  EXPECT_EQ(model.caret_column(), 0);
  // The line before the found one is the top line.
  EXPECT_EQ(model.top_line(), line->prev);
  // The found line is the second row because the line above it ("intro") became the top line.
  EXPECT_EQ(model.caret_row(), 1);
  ASSERT_TRUE(find.FindNext(model, {}));
  EXPECT_EQ(model.caret_column(), 9);

  // No match lies after column 1 of the last line, so a single notice is sent and the caret stays
  // where it was.
  Caret(last, 1);
  EXPECT_FALSE(find.FindNext(model, {}));
  EXPECT_EQ(find_notices.not_found, std::vector<std::string>{"news"});
  EXPECT_EQ(model.current_line(), last);
  EXPECT_EQ(model.caret_column(), 1);
}

TEST_F(FindReplaceTest, ReplaceOnceLeavesTheCaretAfterItForTheNextFind) {
  e_object* line = AddLine("newsnews and more");
  Caret(line, 0);
  // The caret ends after the inserted "newsroom" at column 8. So the next FindNext finds the
  // original second "news" there, not the "news" inside the replacement.
  EXPECT_EQ(find.ReplaceText(model, "news", "newsroom", 0x38, 0, {}), 1);
  EXPECT_EQ(TextOf(line), "newsroomnews and more");
  EXPECT_EQ(model.caret_column(), 8);
  EXPECT_TRUE(store.script_changed());
  ASSERT_EQ(edits.notices.size(), 1U);
  EXPECT_TRUE(edits.notices[0].stories_changed);
  find.SetSearchText("news");
  ASSERT_TRUE(find.FindNext(model, {}));
  EXPECT_EQ(model.caret_column(), 8);
}

TEST_F(FindReplaceTest, NothingToReplaceChangesNothing) {
  e_object* line = AddLine("weather");
  Caret(line, 2);
  // Finding nothing gives a count of 0, a not-found notice and no edit notice, and the caret does
  // not move.
  EXPECT_EQ(ReplaceAll("news", "newsroom"), 0);
  EXPECT_EQ(find_notices.not_found, std::vector<std::string>{"news"});
  EXPECT_FALSE(store.script_changed());
  EXPECT_TRUE(edits.notices.empty());
  EXPECT_EQ(model.caret_column(), 2);
}

TEST_F(FindReplaceTest, ReplacingIsRefusedWhereTypingWouldBe) {
  e_object* line = AddLine("the news");
  EditorOptions options;
  options.editing_disabled = true;
  model.SetOptions(options);
  Caret(line, 0);
  // Replacing goes through the same refusal as typing: the editing-disabled notice is shown and
  // the text is untouched.
  EXPECT_EQ(ReplaceAll("news", "newsroom"), 0);
  EXPECT_EQ(notices.shown, std::vector<int>{refusal::kEditingDisabled});
  EXPECT_EQ(TextOf(line), "the news");
  EXPECT_FALSE(store.script_changed());
}

TEST_F(FindReplaceTest, ReplaceAllReplacesEachOccurrenceOnceThroughTheReflow) {
  struct Case {
    std::string paragraph, what, with;
  };
  // Lines break at spaces and after hyphens; replacements move words to and from the next
  // line, and one occurrence begins each continuation line.
  const Case cases[] = {
      {"news newsnews " + std::string(50, 'x') + " news-news-news- news " + std::string(40, 'y') +
           " news",
       "news", "newsroom"},
      {std::string(60, 'a') +
           " ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab",
       "ab", "abab"},
      {"ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-"
       "ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab-ab",
       "ab-", "a"},
      {"news " + std::string(58, 'n') + " news news", "news", ""},
      // The line's last word outgrows it; its last character then begins an occurrence with
      // the text after it, on the next line.
      {std::string(62, 'q') + " " + std::string(58, 'q') + " abb b end", "ab", "xxa"},
      {std::string(62, 'q') + " " + std::string(58, 'q') + " abb-b end", "ab", "xxa"},
  };
  for (const Case& c : cases) {
    Restart();
    AddParagraph(c.paragraph);
    // A hard-return line follows the paragraph, so the reflow has a line to stop at; its own
    // "news" must also be replaced in the "news" cases.
    AddLine("after news", lf::kHardReturn);
    // Computed before replacing, from the joined text, since line breaks may change but the
    // concatenation must not.
    const std::string expected = ReplacedEverywhere(Joined(), c.what, c.with);
    Caret(store.first_line(), 0);
    // Counts matches that do not overlap, resuming after each one, which is the count ReplaceAll
    // must return.
    const int occurrences = [&] {
      int n = 0;
      for (std::size_t at = Joined().find(c.what); at != std::string::npos;
           at = Joined().find(c.what, at + c.what.size())) {
        ++n;
      }
      return n;
    }();
    // Checks that the paragraph really wrapped onto continuation lines, so the case tests the
    // reflow.
    ASSERT_GT(store.line_count(), 2) << c.paragraph;
    EXPECT_EQ(ReplaceAll(c.what, c.with), occurrences) << c.paragraph;
    EXPECT_EQ(Joined(), expected) << c.paragraph;
    EXPECT_EQ(model.current_line(), store.last_line());
  }
}

// Every fifth of the 50000 lines holds "news", which gives 10000 matches. "the newsroom at ten"
// still fits on one line, so the line count stays the same.
TEST_F(FindReplaceTest, ReplaceAllEndsOnALongScript) {
  for (int i = 0; i < 50000; ++i) {
    AddLine(i % 5 == 0 ? "the news at ten" : "weather", lf::kHardReturn);
  }
  Caret(store.first_line(), 0);
  EXPECT_EQ(ReplaceAll("news", "newsroom"), 10000);
  EXPECT_EQ(TextOf(store.first_line()), "the newsroom at ten");
  EXPECT_EQ(TextOf(store.last_line()->prev->prev->prev->prev), "the newsroom at ten");
  EXPECT_EQ(store.line_count(), 50000);
}

TEST_F(FindReplaceTest, AReplacementKeepsTheFontOneStudioMarkAndTakesTheChosenLook) {
  struct Case {
    std::string with;
    std::uint8_t found_colour;  // every found character's colour
    int mark_at;                // found character with the studio mark, -1 none
    int expected_mark;          // replacement character with it, -1 none
    std::uint8_t expected_colour;
  };
  // The chosen colour replaces the found one, while the 0x40 bit carries over. For the mark, the
  // first character keeps it, the last goes to the last, and a one-character replacement takes it
  // wherever it was. An empty replacement drops the mark and the line's flag, and its expected
  // colour is never read.
  const Case cases[] = {
      {"newsroom", 0x40 | 0x38, 3, 7, 0x40 | 0x39},
      {"xy", 0x38, 0, 0, 0x39},
      {"x", 0x38, 2, 0, 0x39},
      {"", 0x38, 3, -1, 0},
  };
  for (const Case& c : cases) {
    Restart();
    e_object* line = AddLine("a news b");
    for (int i = 2; i < 6; ++i) {
      line->style_a[static_cast<std::size_t>(i)] = 0x10 | store::style_bit::kBold;
      line->colour_a[static_cast<std::size_t>(i)] = static_cast<char>(c.found_colour);
    }
    // Offset 2 because "news" starts at column 2 of "a news b".
    line->colour_a[static_cast<std::size_t>(2 + c.mark_at)] |= static_cast<char>(cb::kStudioMark);
    line->flags |= lf::kStudioMark;
    line->studio_text = "cue";
    Caret(line, 0);
    // Italic, red text on no background of its own.
    ASSERT_EQ(find.ReplaceText(model, "news", c.with, 7 * 8 + 1, store::style_bit::kItalic, {}), 1);
    EXPECT_EQ(TextOf(line), "a " + c.with + " b");
    int marks = 0;
    for (std::size_t i = 0; i < c.with.size(); ++i) {
      const auto colour = static_cast<std::uint8_t>(line->colour_a[2 + i]);
      EXPECT_EQ(colour & ~cb::kStudioMark, c.expected_colour) << c.with << " " << i;
      // The 0x10 style bits are kept from the found text, while bold gives way to the chosen
      // italic.
      EXPECT_EQ(static_cast<std::uint8_t>(line->style_a[2 + i]), 0x10 | store::style_bit::kItalic);
      if ((colour & cb::kStudioMark) != 0) {
        ++marks;
        EXPECT_EQ(static_cast<int>(i), c.expected_mark) << c.with;
      }
    }
    EXPECT_EQ(marks, c.expected_mark >= 0 ? 1 : 0) << c.with;
    EXPECT_EQ(store::HasFlag(*line, lf::kStudioMark), c.expected_mark >= 0) << c.with;
    // The instruction stays on its row, tied or not.
    EXPECT_EQ(line->studio_text, "cue");
  }
}

TEST_F(FindReplaceTest, ButtonsFollowTheFieldAQuarterSecondAfterTheLastKey) {
  platform::SteppedClock clock;
  platform::SteppedTimers timers{clock};
  std::string field = "n";
  std::vector<bool> enabled;
  FieldCheck check(
      timers, [&field] { return !field.empty(); }, [&enabled](bool on) { enabled.push_back(on); });
  const auto at = [&](platform::Milliseconds ms) {
    clock.Set(ms);
    timers.RunDue();
  };
  // Each key restarts a quarter-second wait. The second key, at 200, moves the check to 450, so
  // nothing happens at 449. At 450 one call is made with the field's current (empty) state, and no
  // later call follows by 2000.
  check.KeyTyped();
  at(200);
  field.clear();
  check.KeyTyped();
  at(449);
  EXPECT_TRUE(enabled.empty());
  at(450);
  EXPECT_EQ(enabled, std::vector<bool>{false});
  at(2000);
  EXPECT_EQ(enabled.size(), 1U);
}

}  // namespace
}  // namespace telvane::editor::testing
