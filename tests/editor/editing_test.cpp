/*
 * Tests how EditorModel handles keys and commands on a script store: typing and its options,
 * Enter, Backspace and Delete, slug lines and their story entries, refused edits, caret movement,
 * reformatting, studio instructions and slug identifiers. Each test builds lines with the
 * fixture's AddLine, AddSlug or AddParagraph and places the caret with Caret. It then drives the
 * model through Press, Type, KeyPress or KeyDown and reads the result back through Texts, TextOf
 * and the model's caret accessors. Inked, InstructionWords and OneEdit snapshot the script before
 * and after each step of a seeded random key run. That run also checks the chain, the story
 * back-pointers and the parallel style and colour strings.
 */
#include <algorithm>
#include <functional>
#include <string>

#include "editor/editor_fixture.h"
#include "store/code_pages.h"

namespace telvane::editor::testing {
namespace {

namespace lf = store::line_flag;

// Returns n copies of "abcd ", five characters each, so Words(24) is 120 characters.
std::string Words(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "abcd ";
  return s;
}

// 24 five-character words fill both segments of a line exactly.
TEST_F(EditorTest, TypingAtTheEndOfAFullLineMovesTheWordDown) {
  AddParagraph(Words(24) + "next more");
  e_object* first = store.first_line();
  ASSERT_EQ(TextOf(first), Words(24));
  // Column 119 is before the last blank; "efgh" makes the last word "abcdefgh", which no longer
  // fits and moves to the front of the next line, leaving 23 words above.
  Caret(first, 119);
  Type("efgh");
  EXPECT_EQ(TextOf(first), Words(23));
  EXPECT_EQ(TextOf(first->next), "abcdefgh next more");
  EXPECT_EQ(model.current_line(), first->next);
  // The caret follows the moved word: 8 characters into row 1.
  EXPECT_EQ(model.caret_column(), 8);
  EXPECT_EQ(model.caret_row(), 1);
}

TEST_F(EditorTest, InsertAndOverwrite) {
  struct Case {
    bool insert;
    int column;
    std::string typed, expected;
  };
  // Overwrite at column 1 replaces "b"; overwrite at column 3, the end, has nothing to replace and
  // appends.
  const Case cases[] = {{true, 1, "x", "axbc"},
                        {false, 1, "x", "axc"},
                        {false, 3, "xy", "abcxy"},
                        {true, 0, "z", "zabc"}};
  for (const Case& c : cases) {
    store.NewScript();
    e_object* line = store.first_line();
    line->text_a = "abc";
    line->style_a = std::string(3, '\0');
    line->colour_a = std::string(3, store::colour_bit::kDefault);
    // Insert toggles the mode, so it is pressed only when the mode differs from the case's.
    if (model.insert_mode() != c.insert) Press(Key::kInsert);
    Caret(line, c.column);
    Type(c.typed);
    EXPECT_EQ(TextOf(line), c.expected) << c.typed << " at " << c.column;
    EXPECT_EQ(model.caret_column(), c.column + static_cast<int>(c.typed.size()));
    // Style and colour must stay the same length as the text in both modes.
    EXPECT_TRUE(line->style_a.size() == line->text_a.size() &&
                line->colour_a.size() == line->text_a.size());
  }
}

TEST_F(EditorTest, TypingOptions) {
  EditorOptions o;
  o.smart_quote = true;
  o.force_uppercase = true;
  model.SetOptions(o);
  e_object* line = AddLine("");
  Caret(line, 0);
  // Opening and closing quotes come out as different bytes, and the letters are uppercased.
  Type("\"a\" 'b'");
  EXPECT_EQ(TextOf(line),
            "\x93"
            "A\x94 \x91"
            "B\x92");
}

TEST_F(EditorTest, DotSpaceStartsANewLineAfterASentenceEnd) {
  struct Case {
    int space_count;
    std::string text;
    int column;
    bool new_line;
  };
  // With count 2, "End. " plus the typed blank makes two blanks after the dot, enough for a new
  // line, while "End." plus one blank is not.
  const Case cases[] = {
      {1, "End.", 4, true},  {0, "End.", 4, true},  // a count below 1 counts as 1
      {2, "End. ", 5, true}, {2, "End.", 4, false},
      {3, " ", 1, false},  // fewer characters than the count: nothing read before column 0
      {1, "", 0, false},
  };
  for (const Case& c : cases) {
    store.NewScript();
    EditorOptions o;
    o.dot_space = true;
    o.space_count = c.space_count;
    model.SetOptions(o);
    e_object* line = store.first_line();
    line->text_a = c.text;
    line->style_a = std::string(c.text.size(), '\0');
    line->colour_a = std::string(c.text.size(), store::colour_bit::kDefault);
    Caret(line, c.column);
    Type(" ");
    // A new line shows as the store holding more than one line after the typed blank.
    EXPECT_EQ(store.line_count() > 1, c.new_line) << c.space_count << " '" << c.text << "'";
  }
}

TEST_F(EditorTest, EnterAtTheEndOfAContinuingLineOnlySetsAHardReturn) {
  AddParagraph(Words(24) + "next more");
  e_object* first = store.first_line();
  const int lines = store.line_count();
  // Column 120 is the end of the first line, whose paragraph goes on in the next line.
  Caret(first, 120);
  Press(Key::kEnter);
  // No line is added: Enter only marks the end of the paragraph and moves the caret to the next
  // line.
  EXPECT_EQ(store.line_count(), lines);
  EXPECT_TRUE(HasFlag(*first, lf::kHardReturn));
  EXPECT_EQ(model.current_line(), first->next);
  EXPECT_EQ(model.caret_column(), 0);
}

TEST_F(EditorTest, EnterInsideALineSplitsIt) {
  e_object* line = AddLine("hello world", lf::kPageBreak);
  Caret(line, 6);
  Press(Key::kEnter);
  EXPECT_EQ(TextOf(line), "hello ");
  // The upper half gets only a hard return; the page break travels with the lower half.
  EXPECT_EQ(line->flags & (lf::kHardReturn | lf::kPageBreak), lf::kHardReturn);
  ASSERT_EQ(model.current_line(), line->next);
  EXPECT_EQ(TextOf(line->next), "world");
  EXPECT_TRUE(HasFlag(*line->next, lf::kPageBreak));
  EXPECT_EQ(model.caret_column(), 0);
}

TEST_F(EditorTest, EnterAtColumnZeroOfASlugLineMovesTheStoryDown) {
  AddLine("intro", lf::kHardReturn);
  e_object* slug = AddSlug("[12] Story");
  slug->flags |= lf::kHardReturn;
  AddLine("body");
  store::r_object* entry = slug->story;
  Caret(slug, 0);
  // Enter at column 0 of the slug leaves an empty plain line behind and moves the slug text, its
  // flag and its story entry down one line.
  Press(Key::kEnter);
  e_object* moved = slug->next;
  EXPECT_EQ(TextOf(slug), "");
  EXPECT_FALSE(IsSlugLine(*slug));
  EXPECT_EQ(slug->story, nullptr);
  EXPECT_TRUE(IsSlugLine(*moved));
  EXPECT_EQ(TextOf(moved), "[12] Story");
  EXPECT_EQ(moved->story, entry);
  // The entry's line pointer follows the move, so entry and slug line still point at each other.
  EXPECT_EQ(entry->line, moved);
  EXPECT_EQ(model.current_line(), moved);
  EXPECT_EQ(StoryCount(), 1);
}

TEST_F(EditorTest, StudioMarkAfterTheCaretGoesIntoTheNewLowerLine) {
  e_object* line = AddLine("one two three four", lf::kStudioMark);
  line->studio_text = "CAM 2";
  // Column 12 is inside "three", after the split at column 4, so the mark, the flag and the
  // instruction all move to the lower line.
  line->colour_a[12] = static_cast<char>(line->colour_a[12] | store::colour_bit::kStudioMark);
  Caret(line, 4);
  Press(Key::kEnter);
  e_object* lower = line->next;
  EXPECT_EQ(TextOf(line), "one ");
  EXPECT_FALSE(HasFlag(*line, lf::kStudioMark));
  EXPECT_EQ(line->studio_text, "");
  EXPECT_EQ(TextOf(lower), "two three four");
  EXPECT_TRUE(HasFlag(*lower, lf::kStudioMark));
  EXPECT_EQ(lower->studio_text, "CAM 2");
}

TEST_F(EditorTest, BackspaceAtColumnZeroOfTheFirstLineChangesNothing) {
  e_object* line = AddLine("first");
  AddLine("second");
  Caret(line, 0);
  Press(Key::kBackspace);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "second"}));
  // Nothing was deleted, so the script is not marked changed and no notice appears.
  EXPECT_FALSE(store.script_changed());
  EXPECT_TRUE(notices.shown.empty());
}

TEST_F(EditorTest, BackspaceDeletesAndJoins) {
  e_object* first = AddLine("one ", lf::kHardReturn);
  e_object* second = AddLine("two", lf::kPageBreak);
  Caret(second, 2);
  Press(Key::kBackspace);
  EXPECT_EQ(TextOf(second), "to");
  Caret(second, 0);
  Press(Key::kBackspace);
  EXPECT_EQ(Texts(), std::vector<std::string>{"one to"});
  EXPECT_EQ(model.current_line(), first);
  EXPECT_EQ(model.caret_column(), 4);
  // The joined line ends where the lower one ended.
  EXPECT_EQ(first->flags & (lf::kHardReturn | lf::kPageBreak), lf::kPageBreak);
  Caret(first, 6);
  // With the second argument set, Backspace at column 6 of "one to" removes the word "to" back to
  // column 4.
  Press(Key::kBackspace, true);
  EXPECT_EQ(TextOf(first), "one ");
}

TEST_F(EditorTest, BackspaceOfASlugLineIntoTextEndsItsStory) {
  AddLine("intro", lf::kHardReturn);
  e_object* slug = AddSlug("[12] Story");
  Caret(slug, 0);
  // Backspace at column 0 of a slug line joins it to the line above; the joined line is plain text
  // and the story entry goes.
  Press(Key::kBackspace);
  EXPECT_EQ(Texts(), std::vector<std::string>{"intro[12] Story"});
  EXPECT_FALSE(IsSlugLine(*store.first_line()));
  EXPECT_EQ(StoryCount(), 0);
}

TEST_F(EditorTest, BackspaceOfASlugLineUnderAnEmptyLineMovesItUp) {
  AddLine("");
  e_object* slug = AddSlug("[12] Story");
  Caret(slug, 0);
  // Under an empty line it is the empty line that goes, and the slug line moves up keeping its
  // story.
  Press(Key::kBackspace);
  EXPECT_EQ(store.first_line(), slug);
  EXPECT_EQ(StoryCount(), 1);
  EXPECT_EQ(slug->story->line, slug);
}

TEST_F(EditorTest, BackspaceIntoAnEmptySlugLineEndsThatStory) {
  AddSlug("");
  e_object* body = AddLine("body");
  Caret(body, 0);
  // The empty slug line above is removed together with its story, leaving "body" alone.
  Press(Key::kBackspace);
  EXPECT_EQ(Texts(), std::vector<std::string>{"body"});
  EXPECT_EQ(StoryCount(), 0);
}

TEST_F(EditorTest, DeleteKey) {
  AddParagraph(Words(24) + "next");
  e_object* first = store.first_line();
  Caret(first, 0);
  // Delete at column 0 removes the "a" of the first word.
  Press(Key::kDelete);
  EXPECT_EQ(TextOf(first).substr(0, 4), "bcd ");
  // At the end of a line whose paragraph continues the caret only moves on.
  const std::string before = TextOf(first);
  // The caret goes to the line's end; the paragraph continues in the next line, so Delete moves
  // the caret instead of joining.
  Caret(first, static_cast<int>(before.size()));
  Press(Key::kDelete);
  EXPECT_EQ(TextOf(first), before);
  EXPECT_EQ(model.current_line(), first->next);
  EXPECT_EQ(model.caret_column(), 0);
}

TEST_F(EditorTest, DeleteWholeLine) {
  AddLine("intro", lf::kHardReturn);
  e_object* slug = AddSlug("[1] A");
  e_object* body = AddLine("body");
  Caret(slug, 2);
  // Deleting the slug line removes its story entry and moves the caret to the line below.
  model.DeleteWholeLine();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"intro", "body"}));
  EXPECT_EQ(StoryCount(), 0);
  EXPECT_EQ(model.current_line(), body);
  // Two more deletions clear the last two lines; the last one left is emptied in place.
  model.DeleteWholeLine();
  model.DeleteWholeLine();
  // The only line is emptied, not removed.
  EXPECT_EQ(Texts(), std::vector<std::string>{""});
  EXPECT_EQ(store.line_count(), 1);
  EXPECT_EQ(model.caret_column(), 0);
}

TEST_F(EditorTest, RefusedEditsLeaveTheStoreUnchanged) {
  struct Case {
    const char* name;
    bool disabled;
    std::uint32_t flags;
    std::function<void(EditorModel&)> act;
    std::vector<int> shown;
  };
  // Each case turns editing off or marks the line hard blank, tries one edit at column 1 of "ab",
  // and lists the notices expected; Backspace on a hard blank line is refused without any.
  const std::vector<Case> cases = {
      {"type while polling", true, 0, [](EditorModel& m) { m.KeyPress('x'); }, {725}},
      {"backspace while polling",
       true,
       0,
       [](EditorModel& m) { m.KeyDown({Key::kBackspace}); },
       {725}},
      {"delete while polling", true, 0, [](EditorModel& m) { m.KeyDown({Key::kDelete}); }, {725}},
      {"soft hyphen while polling",
       true,
       0,
       [](EditorModel& m) {
         // Minus with the ctrl field set is the key this case names the soft hyphen.
         m.KeyDown({Key::kMinus, true});
       },
       {725}},
      {"type on a hard blank line",
       false,
       lf::kHardBlank,
       [](EditorModel& m) { m.KeyPress('x'); },
       {309}},
      {"soft hyphen on a hard blank line",
       false,
       lf::kHardBlank,
       [](EditorModel& m) {
         m.KeyDown({Key::kMinus, true});
       },
       {309}},
      {"backspace on a hard blank line",
       false,
       lf::kHardBlank,
       [](EditorModel& m) { m.KeyDown({Key::kBackspace}); },
       {}},
  };
  for (const Case& c : cases) {
    store.NewScript();
    // Notices are cleared per case so each list holds only that case's notices.
    notices.shown.clear();
    e_object* line = store.first_line();
    line->text_a = "ab";
    line->style_a = std::string(2, '\0');
    line->colour_a = std::string(2, store::colour_bit::kDefault);
    line->flags |= c.flags;
    EditorOptions o;
    o.editing_disabled = c.disabled;
    model.SetOptions(o);
    Caret(line, 1);
    c.act(model);
    EXPECT_EQ(TextOf(store.first_line()), "ab") << c.name;
    EXPECT_EQ(store.line_count(), 1) << c.name;
    EXPECT_EQ(notices.shown, c.shown) << c.name;
  }
}

TEST_F(EditorTest, OnAirStoryIsProtectedWhilePrompting) {
  EditorOptions o;
  o.disable_on_air_edit = true;
  model.SetOptions(o);
  e_object* slug1 = AddSlug("[1] A");
  slug1->flags |= lf::kHardReturn;
  e_object* body1 = AddLine("on air", lf::kHardReturn);
  e_object* slug2 = AddSlug("[2] B");
  slug2->flags |= lf::kHardReturn;
  e_object* body2 = AddLine("next");
  store.set_prompting(true);
  // The prompt collaborator reports story 1 as on air while prompting is on.
  prompt.on_air = slug1->story;

  Caret(body1, 0);
  Type("x");
  Press(Key::kBackspace);
  Press(Key::kDelete);
  EXPECT_EQ(TextOf(body1), "on air");
  // Three refused edits record only one notice.
  EXPECT_EQ(notices.shown, std::vector<int>{289});
  // The refused edits reach the prompt not at all; the accepted edit in story 2 below counts one
  // of each.
  EXPECT_EQ(prompt.remembered, 0);

  Caret(body2, 0);
  Type("x");
  EXPECT_EQ(TextOf(body2), "xnext");
  EXPECT_EQ(prompt.remembered, 1);
  EXPECT_EQ(prompt.changed, 1);
}

TEST_F(EditorTest, UnicodeIsStoredInTheLinesCharacterSet) {
  e_object* line = AddLine("");
  Caret(line, 0);
  // The euro sign has a byte in the line's character set, so it is stored as one byte.
  model.TypeUnicode(U'\u20AC');
  EXPECT_EQ(TextOf(line), "\x80");
  model.TypeUnicode(U'\u0416');
  // U+0416 has no byte in that set: the text is unchanged and a status message waits to be taken.
  EXPECT_EQ(TextOf(line), "\x80");
  EXPECT_FALSE(model.TakeStatusText().empty());
}

TEST_F(EditorTest, CaretKeys) {
  e_object* first = AddLine("one  two three", lf::kHardReturn);
  e_object* second = AddLine("four", lf::kHardReturn);
  struct Case {
    e_object* line;
    int column;
    KeyEvent key;
    e_object* to_line;
    int to_column;
  };
  // With the second field set, Left and Right move by word and skip the double blank, so column 0
  // or 9 lands on 5, and Home and End go to the script's start and end. Plain Left and Right cross
  // line ends; Up on the first line stays put.
  const Case cases[] = {
      {first, 9, {Key::kLeft, true}, first, 5},   {first, 0, {Key::kRight, true}, first, 5},
      {first, 5, {Key::kRight, true}, first, 9},  {first, 14, {Key::kRight, true}, second, 0},
      {second, 0, {Key::kLeft, true}, first, 14}, {second, 0, {Key::kLeft}, first, 14},
      {first, 14, {Key::kRight}, second, 0},      {first, 12, {Key::kDown}, second, 4},
      {second, 3, {Key::kUp}, first, 3},          {second, 3, {Key::kHome}, second, 0},
      {second, 3, {Key::kHome, true}, first, 0},  {first, 3, {Key::kEnd, true}, second, 4},
      {first, 0, {Key::kUp}, first, 0},
  };
  for (const Case& c : cases) {
    Caret(c.line, c.column);
    model.KeyDown(c.key);
    EXPECT_EQ(model.current_line(), c.to_line) << c.column;
    EXPECT_EQ(model.caret_column(), c.to_column) << c.column;
  }
}

TEST_F(EditorTest, CaretRowFollowsTheCaretOutOfTheWindow) {
  for (int i = 0; i < 10; ++i) AddLine("line " + std::to_string(i), lf::kHardReturn);
  model.SetVisibleRows(3);
  Caret(store.first_line(), 0);
  store.top_line() = store.first_line();
  for (int i = 0; i < 4; ++i) Press(Key::kDown);
  EXPECT_EQ(model.caret_row(), 2);
  EXPECT_EQ(TextOf(model.top_line()), "line 2");
  Press(Key::kPageUp);
  EXPECT_EQ(TextOf(model.current_line()), "line 1");
  EXPECT_EQ(model.top_line(), model.current_line());
  EXPECT_EQ(model.caret_row(), 0);
}

TEST_F(EditorTest, ReformatTextBreaksAtSentenceEnds) {
  struct Case {
    int space_count;
    std::string text;
    std::vector<std::string> lines;
  };
  // A break comes after a sentence end only when space_count blanks follow it, with 0 counting as
  // 1: with count 2 only "Two." has two blanks after it. A final sentence end with nothing after
  // it does not break.
  const std::vector<Case> cases = {
      {1, "One. Two! Three", {"One.", "Two! Three"}},
      {0, "One. Two", {"One.", "Two"}},
      {2, "One. Two.  Three", {"One. Two.", "Three"}},
      {1, "Trailing. ", {"Trailing. "}},
  };
  for (const Case& c : cases) {
    store.NewScript();
    EditorOptions o;
    o.dot_space = true;
    o.space_count = c.space_count;
    model.SetOptions(o);
    e_object* line = store.first_line();
    store::LayOutText(store, line, Plain(c.text), 0);
    // The page break on the laid-out line must end up on the last line after reformatting.
    line->flags |= lf::kPageBreak;
    model.ReformatText();
    EXPECT_EQ(Texts(), c.lines) << c.text;
    EXPECT_TRUE(HasFlag(*store.last_line(), lf::kPageBreak)) << c.text;
    if (c.lines.size() > 1) {
      EXPECT_EQ(store.first_line()->flags & (lf::kHardReturn | lf::kPageBreak), lf::kHardReturn);
    }
  }
}

TEST_F(EditorTest, StudioTyping) {
  e_object* line = AddLine("text", lf::kHardReturn);
  AddLine("more");
  Caret(line, 0);
  model.SetStudioTyping(true);
  Type("CAM 1 WIDE");
  EXPECT_EQ(line->studio_text, "CAM 1 WIDE");
  EXPECT_EQ(TextOf(line), "text");
  // Word left from column 10, the end of "CAM 1 WIDE", goes to 6, the start of "WIDE".
  Press(Key::kLeft, true);
  EXPECT_EQ(model.caret_column(), 6);
  Press(Key::kBackspace);
  // Backspace removes the blank before "WIDE", then Enter at column 5 splits "CAM 1WIDE" into "CAM
  // 1" and "WIDE" on the next line.
  Press(Key::kEnter);
  EXPECT_EQ(line->studio_text, "CAM 1");
  EXPECT_EQ(line->next->studio_text, "WIDE");
  EXPECT_EQ(model.current_line(), line->next);
  // Delete Whole Line in the column clears the instruction and pulls the ones below up.
  Caret(line, 0);
  // From column 0 of the studio column, Delete Whole Line clears this line's instruction and moves
  // the one below up.
  model.DeleteWholeLine();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"text", "more"}));
  EXPECT_EQ(line->studio_text, "WIDE");
  EXPECT_EQ(line->next->studio_text, "");
}

// With a printer the instruction is measured against the printed column (here ten pixels a
// character, 60 wide) and breaks at the last space that fits.
TEST_F(EditorTest, StudioTypingBreaksAtThePrintedColumn) {
  e_object* line = AddLine("text", lf::kHardReturn);
  model.SetStudioPrintColumn(
      StudioPrintColumn{[](std::string_view s) { return static_cast<int>(s.size()) * 10; }, 60});
  Caret(line, 0);
  model.SetStudioTyping(true);
  Type("CAM 2 WIDE");
  // At ten pixels a character "CAM 2 WIDE" needs 100 of the 60, so it breaks after "CAM 2" (50)
  // and "WIDE" goes to the next line, caret after it at column 4.
  EXPECT_EQ(line->studio_text, "CAM 2");
  ASSERT_NE(line->next, store.edit_tail());
  EXPECT_EQ(line->next->studio_text, "WIDE");
  EXPECT_EQ(model.current_line(), line->next);
  EXPECT_EQ(model.caret_column(), 4);
  // A line below with its own instruction is not overwritten: the text is kept whole.
  Caret(line, 5);
  // 13 characters no longer fit, but the next line already has "WIDE", so nothing moves down.
  Type(" ON ANNA");
  EXPECT_EQ(line->studio_text, "CAM 2 ON ANNA");
  EXPECT_EQ(line->next->studio_text, "WIDE");
}

TEST_F(EditorTest, ASpaceTypedJoinsTheWordToThePreviousLine) {
  std::string words;
  for (int i = 0; i < 24; ++i) words += "abcd ";
  AddParagraph(words + "abcdef gh");
  e_object* first = store.first_line();
  ASSERT_EQ(TextOf(first->next), "abcdef gh");
  // With the caret after the "a" of "abcdef", the typed blank lets "a " fit at the end of the
  // first line, 120 + 2 = 122 characters, so it joins that line with the caret at 122.
  Caret(first->next, 1);
  Type(" ");
  EXPECT_EQ(Texts(), (std::vector<std::string>{words + "a ", "bcdef gh"}));
  EXPECT_EQ(model.current_line(), first);
  EXPECT_EQ(model.caret_column(), 122);
}

TEST_F(EditorTest, AHyphenTypedAtTheLineStartJoinsThePreviousLine) {
  AddLine(Words(10) + "xxxxxxxxxx");
  e_object* second = AddLine("ab cd", lf::kHardReturn);
  // The first line is 60 characters with no hard return; a hyphen at column 0 of the next line
  // joins the two, caret after the hyphen at 61.
  Caret(second, 0);
  Type("-");
  EXPECT_EQ(Texts(), std::vector<std::string>{Words(10) + "xxxxxxxxxx-ab cd"});
  EXPECT_EQ(model.caret_column(), 61);
}

// Random keys over a script of stories: the chain, the run order and the parallel strings
// stay sound after every one.
TEST_F(EditorTest, PanEuropeanMarksTextTypedWithRightToLeftKeyboards) {
  // Bit 0x40 of each colour byte is the right-to-left mark; the low six bits must still hold the
  // typing colour.
  struct Case {
    bool pan_european;
    int language;
    bool marked;
  };
  // Arabic (Saudi Arabia), Hebrew, English (UK); without the option the mark stays as it was.
  const Case cases[] = {{true, 0x0401, true},
                        {true, 0x040D, true},
                        {true, 0x0809, false},
                        {false, 0x0401, false},
                        {false, 0x0809, false}};
  for (const Case& c : cases) {
    store.NewScript();
    EditorOptions options;
    options.pan_european = c.pan_european;
    model.SetOptions(options);
    store.typing().keyboard_language = c.language;
    store.typing().colour = static_cast<std::uint8_t>(store::colour_bit::kDefault);
    Type("ab");
    const e_object* line = store.first_line();
    ASSERT_EQ(line->colour_a.size(), 2u);
    for (const char colour : line->colour_a) {
      EXPECT_EQ((colour & 0x40) != 0, c.marked) << c.language;
      EXPECT_EQ(colour & 0x3F, store::colour_bit::kDefault & 0x3F);
    }
  }
}

class CountingRunOrderEdits : public StoreRunOrderEdits {
 public:
  using StoreRunOrderEdits::StoreRunOrderEdits;
  // Records the entry without calling the base, so the test sees exactly which entries the editor
  // reported.
  void StoryNumberEdited(store::r_object& entry) override { edited.push_back(&entry); }
  std::vector<const store::r_object*> edited;
};

TEST_F(EditorTest, RemoveNumberOnPromptTakesTheBracketedIdentifier) {
  struct Case {
    bool remove_number;
    bool truncated;
    int column;
    bool backspace;
    std::string text, id;
    bool told;
  };
  // Every slug edit tells the run order, which reads the identifiers again (the adapter's
  // tests); the editor itself takes the bracketed one only for a truncated slug.
  const Case cases[] = {
      {true, true, 2, false, "[1x2] News", "1x2", true},
      {true, true, 3, true, "[1] News", "1", true},
      {true, true, 9, false, "[12] Newsx", "12", true},
      {true, true, 1, false, "[x12] News", "x12", true},
      {false, true, 2, false, "[1x2] News", "12", true},
      {true, false, 2, false, "[1x2] News", "12", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    store.NewScript();
    store.options().inverse_slug = true;
    store.options().truncate_slugline = c.truncated;
    // A local adapter and editor count the calls for this case; this->edits names the fixture's
    // member, which the local edits hides.
    CountingRunOrderEdits edits(store);
    EditorModel editor(store, edits, prompt, this->edits);
    EditorOptions options;
    options.remove_number_on_prompt = c.remove_number;
    editor.SetOptions(options);
    e_object* slug = store.first_line();
    const store::StyledText t = Plain("[12] News");
    slug->text_a = t.text;
    slug->style_a = t.style;
    slug->colour_a = t.colour;
    slug->flags |= lf::kSlugLine | lf::kHardReturn;
    store::r_object* entry = store.CreateStoryEntry(slug);
    entry->story_id = "12";
    // Typing "x" at column 2 of "[12] News" gives "[1x2] News", and with both options on the
    // identifier becomes "1x2"; Backspace at column 3 leaves "[1]", and column 9 lies outside the
    // brackets.
    Caret(slug, c.column);
    if (c.backspace) {
      editor.KeyDown({Key::kBackspace});
    } else {
      editor.KeyPress('x');
    }
    EXPECT_EQ(TextOf(slug), c.text);
    EXPECT_EQ(entry->story_id, c.id);
    EXPECT_EQ(edits.edited, c.told ? std::vector<const store::r_object*>{entry}
                                   : std::vector<const store::r_object*>{});
  }
}

// The identifier keeps to eight characters however many are typed between the brackets.
TEST_F(EditorTest, BracketedIdentifierKeepsEightCharacters) {
  store.options().truncate_slugline = true;
  EditorOptions options;
  options.remove_number_on_prompt = true;
  model.SetOptions(options);
  e_object* slug = AddLine("[1] News", lf::kSlugLine | lf::kHardReturn);
  store.CreateStoryEntry(slug);
  Caret(slug, 2);
  Type("23456789");
  EXPECT_EQ(TextOf(slug), "[123456789] News");
  // Nine digits stand between the brackets, but only the first eight become the identifier.
  EXPECT_EQ(slug->story->story_id, "12345678");
}

// The script's text without blanks (row breaks drop blanks), and the words of every studio
// instruction, sorted (a column that has no room joins two instructions on one row).
std::string Inked(const store::ScriptStore& s) {
  std::string out;
  for (const e_object* l = s.first_line(); l != s.edit_tail(); l = l->next) {
    for (const char c : l->text_a + l->text_b) {
      if (c != ' ') out += c;
    }
  }
  return out;
}

std::vector<std::string> InstructionWords(const store::ScriptStore& s) {
  std::vector<std::string> words;
  for (const e_object* l = s.first_line(); l != s.edit_tail(); l = l->next) {
    std::size_t at = 0;
    while ((at = l->studio_text.find_first_not_of(' ', at)) != std::string::npos) {
      // find returns npos for the last word, so min clamps the end to the instruction's length.
      const std::size_t end = std::min(l->studio_text.find(' ', at), l->studio_text.size());
      words.push_back(l->studio_text.substr(at, end - at));
      at = end;
    }
  }
  // Sorted so that an instruction moved to another line still compares equal.
  std::sort(words.begin(), words.end());
  return words;
}

// after is before with at most `most` characters taken out of one place (or put in, when
// most is negative: exactly -most).
bool OneEdit(const std::string& before, const std::string& after, int most) {
  const std::string& longer = most < 0 ? after : before;
  const std::string& shorter = most < 0 ? before : after;
  // The size check below is tested first, so gone's value is used only when longer is not the
  // shorter string.
  const std::size_t gone = longer.size() - shorter.size();
  if (longer.size() < shorter.size() || (most < 0 && gone != static_cast<std::size_t>(-most)) ||
      (most >= 0 && gone > static_cast<std::size_t>(most))) {
    return false;
  }
  std::size_t p = 0;
  while (p < shorter.size() && shorter[p] == longer[p]) ++p;
  return longer.compare(p + gone, std::string::npos, shorter, p) == 0;
}

class RandomEditingTest : public EditorTest {
 protected:
  void RunRandomKeys(std::uint32_t seed) {
    store.options().studio_instructions = true;
    e_object* one = AddSlug("[1] One");
    one->flags |= store::line_flag::kHardReturn;
    one->studio_text = "OPEN";
    AddParagraph(
        "The first story has a paragraph that runs over more than one line of the "
        "prompt, so that typing reflows it both ways.");
    store.first_line()->next->studio_text = "CAM 1";
    AddSlug("[2] Two")->flags |= store::line_flag::kHardReturn;
    // "short" is tied to "VT 2"; the line after it holds a row instruction.
    e_object* tied = AddLine("short words here");
    // Column 4 is the "t" of "short"; the mark bit is set together with the flag so the
    // one-mark-one-flag check below holds from the start.
    tied->colour_a[4] = static_cast<char>(tied->colour_a[4] | store::colour_bit::kStudioMark);
    tied->flags |= store::line_flag::kStudioMark;
    tied->studio_text = "VT 2";
    AddLine("last")->studio_text = "CLOSE";
    // Four visible rows bound the caret_row checks below.
    model.SetVisibleRows(4);
    Caret(store.first_line(), 0);
    // A linear congruential generator over the seed whose upper bits, reduced modulo n, give each
    // choice, so a given seed repeats the same run.
    auto next = [&seed](std::uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % n;
    };
    const Key keys[] = {Key::kBackspace, Key::kDelete, Key::kLeft, Key::kRight,  Key::kUp,
                        Key::kDown,      Key::kHome,   Key::kEnd,  Key::kPageUp, Key::kPageDown};
    for (int step = 0; step < 3000; ++step) {
      const std::string text_before = Inked(store);
      const std::vector<std::string> instructions_before = InstructionWords(store);
      const e_object* caret_line = model.current_line();
      std::string line_before;
      for (const char c : caret_line->text_a + caret_line->text_b) {
        if (c != ' ') line_before += c;
      }
      const int caret_before = model.caret_column();
      // How many characters other than blanks the step may take out; -1 for one typed.
      int most = 0;
      // Picks 0 to 7 type a character (0 and 1 a blank, 2 to 7 a letter), 8 presses Enter, 9
      // deletes the whole line one time in eight, and the rest press a listed key with ctrl one
      // time in four.
      const std::uint32_t pick = next(20);
      if (pick < 8) {
        const char c = static_cast<char>(pick < 2 ? ' ' : 'a' + next(26));
        model.KeyPress(static_cast<std::uint8_t>(c));
        // Inked drops blanks, so a typed blank may change nothing the check sees.
        most = c == ' ' ? 0 : -1;
      } else if (pick == 8) {
        model.KeyPress(13);
      } else if (pick == 9 && next(8) == 0) {
        model.DeleteWholeLine();
        // Deleting the whole line may take every non-blank character it held.
        most = static_cast<int>(line_before.size());
      } else {
        const KeyEvent key{keys[next(std::size(keys))], next(4) == 0, false};
        model.KeyDown(key);
        if (key.key == Key::kBackspace || key.key == Key::kDelete) {
          // A ctrl deletion is bounded by the caret column; a plain one takes at most one
          // character.
          most = key.ctrl ? caret_before : 1;
        }
      }
      ASSERT_EQ(store.CheckScriptLinks().code, 0) << "step " << step;
      // No text goes but what the key took, and no instruction goes at all.
      ASSERT_TRUE(OneEdit(text_before, Inked(store), most)) << "step " << step << " pick " << pick;
      ASSERT_EQ(InstructionWords(store), instructions_before) << "step " << step;
      const e_object* line = model.current_line();
      ASSERT_TRUE(IsReal(line)) << "step " << step;
      // The caret may sit after the last character but not beyond it, and its row must lie inside
      // the window.
      ASSERT_LE(model.caret_column(), static_cast<int>(store::TextLength(*line))) << step;
      ASSERT_GE(model.caret_row(), 0) << "step " << step << " pick " << pick;
      ASSERT_LT(model.caret_row(), model.visible_rows());
      for (const e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
        ASSERT_EQ(l->style_a.size(), l->text_a.size()) << step;
        ASSERT_EQ(l->colour_b.size(), l->text_b.size()) << step;
        // A slug line's entry, when there is one, must point back at it, and identifiers stay
        // within eight characters.
        ASSERT_TRUE(!IsSlugLine(*l) || l->story == nullptr || l->story->line == l) << step;
        ASSERT_TRUE(l->story == nullptr || l->story->story_id.size() <= 8) << step;
        // One mark, one flag, one instruction.
        int marks = 0;
        for (const char c : l->colour_a + l->colour_b) {
          marks += (c & store::colour_bit::kStudioMark) != 0 ? 1 : 0;
        }
        ASSERT_LE(marks, 1) << step;
        ASSERT_EQ(marks == 1, HasFlag(*l, store::line_flag::kStudioMark)) << step;
      }
    }
  }
};

TEST_F(RandomEditingTest, KeepsTheScriptSound) {
  // The run happens twice, with full and truncated slug lines, each from its own seed.
  for (const bool truncated_slugs : {false, true}) {
    SCOPED_TRACE(truncated_slugs ? "truncated slug lines" : "full slug lines");
    store.NewScript();
    store.options().truncate_slugline = truncated_slugs;
    // Truncated slug lines also take their bracketed identifiers as they are typed.
    EditorOptions options;
    options.remove_number_on_prompt = truncated_slugs;
    model.SetOptions(options);
    RunRandomKeys(truncated_slugs ? 77u : 12345u);
  }
}

}  // namespace
}  // namespace telvane::editor::testing
