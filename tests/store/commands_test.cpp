/*
 * Exercises the editing commands of ScriptStore through the StoreTest fixture. The commands cover
 * selection style, font, colour and case; studio marks and their column; package and presenter
 * lines; slug lines; rewrapping; markers and typing attributes. Each test builds lines with
 * AddLine, sets selection columns, caret, options or typing state directly, and calls commands. It
 * then checks the strings, line flags, typing state, the notices recorded by RecordingNotices and,
 * where lines or stories are relinked, CheckScriptLinks.
 */
#include <gtest/gtest.h>

#include "store/line_markers.h"
#include "store/slug_commands.h"
#include "store/studio_marks.h"
#include "store/style_commands.h"
#include "store_fixture.h"

namespace telvane::store::testing {
namespace {

using CommandsTest = StoreTest;

// Renders each style byte of both segments as '0' plus its value, so values 0 to 9 read as digits
// and larger bytes such as 0x70 become other characters.
std::string Styles(const e_object& l) {
  std::string out;
  for (const char c : l.style_a + l.style_b) {
    out += static_cast<char>('0' + c);
  }
  return out;
}

// The selection covers columns 4 to 7, the word "two" plus the following space. Both toggles must
// keep text_a at eight characters and text_b at five, so the two segments are not merged.
TEST_F(CommandsTest, BoldThenItalicOnASelectedWordKeepsTheSplit) {
  e_object* line = AddLine("one two ");
  line->text_b = "three";
  line->style_b = std::string(5, '\0');
  line->colour_b = "88888";
  line->sel_start = 4;
  line->sel_end = 7;
  ToggleStyle(store, style_bit::kBold, false);
  ToggleStyle(store, style_bit::kItalic, false);
  // The space after an italic selection leans with it.
  EXPECT_EQ(Styles(*line), "0000333200000");
  EXPECT_EQ(line->text_a.size(), 8u);
  EXPECT_EQ(line->style_b.size(), 5u);
  EXPECT_TRUE(store.script_changed());
}

// With no selection only the typing style and the line's empty-style field change. That field
// reads 4 here, and the text styles and the changed flag stay untouched.
TEST_F(CommandsTest, StyleWithoutSelectionChangesOnlyTheTypingStyle) {
  e_object* line = AddLine("text");
  ToggleStyle(store, style_bit::kUnderline, false);
  EXPECT_EQ(store.typing().style, style_bit::kUnderline);
  EXPECT_EQ((line->flags & line_flag::kEmptyStyleMask) >> line_flag::kEmptyStyleShift, 4u);
  EXPECT_EQ(Styles(*line), "0000");
  EXPECT_FALSE(store.script_changed());
}

// Each of the three commands records one kNothingSelected notice and leaves text and changed flag
// alone.
TEST_F(CommandsTest, SelectionCommandsWithoutABlockSayNothingIsSelected) {
  AddLine("abc");
  SetSelectionFont(store, 3, false);
  SetSelectionColour(store, ColourMode::kText, -1);
  ForceCase(store, true);
  EXPECT_EQ(notices.shown, (std::vector<int>(3, message::kNothingSelected)));
  EXPECT_EQ(Texts(), std::vector<std::string>{"abc"});
  EXPECT_FALSE(store.script_changed());
}

// The selections start at -3 or end at 255 and must be cut to each line's length, including the
// empty line. ForceCase also changes the non-ASCII bytes according to each line's character set.
TEST_F(CommandsTest, SelectedColumnsAreClampedToTheText) {
  e_object* a = AddLine("caf\xE9");
  e_object* b = AddLine("\xE0\xE1");  // Cyrillic in character set 204
  b->flags = (b->flags & ~line_flag::kCharsetMask) | (204u << line_flag::kCharsetShift);
  e_object* empty = AddLine("");
  a->sel_start = -3;
  a->sel_end = 255;
  b->sel_end = 255;
  empty->sel_end = 255;
  ForceCase(store, true);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"CAF\xC9", "\xC0\xC1", ""}));
  // The text colour byte combines fg_sel in the low three bits with the requested index 5 shifted
  // by three, so 2 | 40 gives 42.
  store.typing().fg_sel = 2;
  store.typing().lbg_sel = 4;
  SetSelectionColour(store, ColourMode::kText, 5);
  EXPECT_EQ(static_cast<std::uint8_t>(a->colour_a[0]), 2 | (5 << 3));
  // An index of -1 makes line mode take lbg_sel, so the empty line's colour becomes 4.
  SetSelectionColour(store, ColourMode::kLine, -1);
  EXPECT_EQ(empty->line_colour, 4);
  SetSelectionFont(store, 8, false);
  EXPECT_EQ(Styles(*b), std::string(2, static_cast<char>('0' + 0x70)));
  EXPECT_EQ(store.caret_column, 0);
}

// Each case first plants an old mark on column 0 with the line flag. The mark must move to the
// last letter of the word ending at or before the caret, for example "big" at caret 7 marks column
// 8 and caret 6 marks column 4. With no word before the caret, or a caret past the end, all marks
// and the flag are cleared.
TEST_F(CommandsTest, StudioMarkPlacement) {
  store.options().studio_instructions = true;
  struct Case {
    std::string text;
    int caret;
    int marked;  // -1: no mark, and no flag
  };
  const Case cases[] = {
      {"hello big world", 3, 4}, {"hello big world", 7, 8},
      {"hello big world", 6, 4}, {"hello   big", 8, 4},
      {"hello", 5, 4},           {"hello", 0, -1},
      {"   x", 2, -1},           {"hi", 9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " @" + std::to_string(c.caret));
    store.NewScript();
    e_object* line = AddLine(c.text);
    line->flags |= line_flag::kStudioMark;
    line->colour_a[0] |= static_cast<char>(colour_bit::kStudioMark);
    store.current_line() = line;
    store.caret_column = c.caret;
    SetStudioMark(store, true);
    for (std::size_t i = 0; i < c.text.size(); ++i) {
      EXPECT_EQ((line->colour_a[i] & colour_bit::kStudioMark) != 0, static_cast<int>(i) == c.marked)
          << i;
    }
    EXPECT_EQ(HasFlag(*line, line_flag::kStudioMark), c.marked >= 0);
  }
  // The last case leaves the "hi" line current, so setting and clearing a mark there must restore
  // the plain colours. Once view_si is off, setting adds nothing.
  e_object* line = store.current_line().get();
  store.caret_column = 1;
  SetStudioMark(store, true);
  SetStudioMark(store, false);
  EXPECT_FALSE(HasFlag(*line, line_flag::kStudioMark));
  EXPECT_EQ(line->colour_a, "88");
  store.options().view_si = false;
  SetStudioMark(store, true);
  EXPECT_FALSE(HasFlag(*line, line_flag::kStudioMark));
}

// Five lines whose studio column holds "", "one", "two", "" and "tied", so shifts and edits can be
// read back row by row.
class StudioColumnTest : public StoreTest {
 protected:
  void SetUp() override {
    for (const char* si : {"", "one", "two", "", "tied"}) {
      AddLine("x")->studio_text = si;
    }
  }
  std::vector<std::string> Column() const {
    std::vector<std::string> out;
    for (e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
      out.push_back(l->studio_text);
    }
    return out;
  }
  // Steps n lines down from the first; n must stay below the line count.
  e_object* Line(int n) const {
    e_object* l = store.first_line();
    while (n-- > 0) {
      l = l->next;
    }
    return l;
  }
};

// A shift moves the run of entries starting at the line, one and two, into the empty row above.
// "tied", past the empty row, stays put.
TEST_F(StudioColumnTest, ShiftsMoveTheWholeColumn) {
  ShiftStudioUp(store, *Line(1));
  EXPECT_EQ(Column(), (std::vector<std::string>{"one", "two", "", "", "tied"}));
  ShiftStudioDown(store, *Line(1));
  EXPECT_EQ(Column(), (std::vector<std::string>{"", "one", "two", "", "tied"}));
  ShiftStudioUp(store, *Line(2));  // the row above is taken: nothing moves
  EXPECT_EQ(Column(), (std::vector<std::string>{"", "one", "two", "", "tied"}));
}

// The line holding "tied" carries the studio mark. After the insert the expected column gains one
// empty row just before "tied", and the delete takes it away again. The keep call must come before
// DeleteLine while the line is still linked.
TEST_F(StudioColumnTest, ColumnStaysOnItsRowsAcrossInsertAndDelete) {
  Line(4)->flags |= line_flag::kStudioMark;
  e_object* added = store.InsertLine(Line(0), true);
  KeepStudioColumnOnInsert(store, *added);
  EXPECT_EQ(Column(), (std::vector<std::string>{"", "one", "two", "", "", "tied"}));
  KeepStudioColumnOnDelete(store, *added);
  store.DeleteLine(added);
  EXPECT_EQ(Column(), (std::vector<std::string>{"", "one", "two", "", "tied"}));
}

// InsertPackage on an empty line flags it in place without adding a line. It sets the low nibble
// of the typing style and the empty-style field to 0xA and keeps the 0x3 nibble.
TEST_F(CommandsTest, InsertPackageAndPresenterInstruction) {
  AddLine("text");
  e_object* empty = AddLine("");
  store.current_line() = empty;
  store.typing().style = 0x31;
  InsertPackage(store);
  EXPECT_EQ(store.current_line().get(), empty);
  EXPECT_EQ(store.line_count(), 2);
  EXPECT_TRUE(HasFlag(*empty, line_flag::kPackage));
  EXPECT_EQ((empty->flags & line_flag::kEmptyStyleMask) >> line_flag::kEmptyStyleShift, 0xAu);
  EXPECT_EQ(store.typing().style, 0x3A);

  // The presenter instruction is inserted above the first line, becomes current and the new top
  // line, and sets the typing style's low nibble to 8.
  e_object* text = store.first_line();
  store.current_line() = text;
  store.top_line() = text;
  InsertPresenterInstruction(store);
  e_object* added = store.current_line().get();
  EXPECT_EQ(added->next, text);
  EXPECT_EQ(store.top_line().get(), added);
  EXPECT_TRUE(HasFlag(*added, line_flag::kPresenterInstruction));
  EXPECT_EQ(store.typing().style, 0x38);
}

// Only "[12] word" has a closing bracket, so one slug line is made. The opening bracket is dropped
// and the closing one becomes a blank, giving eight characters with a matching style string.
TEST_F(CommandsTest, InsertSlugLines) {
  AddLine("[12] word");
  AddLine("[no close");
  AddLine("plain");
  EXPECT_EQ(InsertSlugLines(store, StoreSlugEntries(store)), 1);
  e_object* slug = store.first_line();
  EXPECT_EQ(slug->text_a, "12  word");
  EXPECT_EQ(slug->style_a.size(), slug->text_a.size());
  ASSERT_TRUE(IsSlugLine(*slug));
  EXPECT_EQ(slug->story->story_id, "12");
  EXPECT_EQ(slug->next->text_a, "[no close");
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

// Calling CreateSlugLine on a slug line asks before unmaking it. A refusal keeps the slug, while
// acceptance removes it and empties the run order. Calling it on a plain line opens the slug
// dialog instead.
TEST_F(CommandsTest, CreateSlugLineAsksBeforeUnmaking) {
  e_object* slug = AddLine("5 story", line_flag::kSlugLine);
  store.CreateStoryEntry(slug);
  notices.confirm = false;
  CreateSlugLine(store, StoreSlugEntries(store));
  EXPECT_TRUE(IsSlugLine(*slug));
  notices.confirm = true;
  CreateSlugLine(store, StoreSlugEntries(store));
  EXPECT_FALSE(IsSlugLine(*slug));
  EXPECT_EQ(store.run_head()->next, store.run_end());
  EXPECT_EQ(notices.shown, (std::vector<int>(2, message::kRemoveSlugLine)));
  CreateSlugLine(store, StoreSlugEntries(store));
  EXPECT_EQ(notices.slug_dialogs, 1);
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

// All text up to the "after" line is joined, so the font change may only spread the slug over
// added lines and must not lose or reorder characters.
TEST_F(CommandsTest, SlugFontChangeCarriesTextIntoFollowingLines) {
  store.options().prompt_blank = kPromptWidth - 100;
  e_object* slug = AddLine("1 aaaa bbbb cccc", line_flag::kSlugLine);
  AddLine("after");
  store.CreateStoryEntry(slug);
  SetSelectionFont(store, 3, true);  // 30 pixels a character: three fit in a segment
  std::string joined;
  for (e_object* l = slug; l->text_a != "after"; l = l->next) {
    joined += l->text_a + l->text_b;
  }
  EXPECT_EQ(joined, "1 aaaa bbbb cccc");
  EXPECT_GT(store.line_count(), 2);
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

// With hard returns on, the paragraph keeps its break. With them off, "two" is pulled up after
// "one " into a single line.
TEST_F(CommandsTest, HardReturnsStopJoining) {
  store.options().prompt_blank = 18;
  AddLine("one ");
  AddLine("two");
  SetHardReturns(store, true);
  RewrapParagraph(store, store.first_line());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"one ", "two"}));
  SetHardReturns(store, false);
  RewrapParagraph(store, store.first_line());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"one two"}));
}

// The first cloak call passes true as its last argument and only shows kEditingDisabled. With
// one-column selections on both lines, the second call cloaks both. ToggleBookmark clears any old
// bookmark name. Setting a snapshot twice leaves it set, and toggling clears it. The hard blank
// line goes below a and becomes current.
TEST_F(CommandsTest, MarkerToggles) {
  e_object* a = AddLine("a");
  e_object* b = AddLine("b");
  store.current_line() = a;
  ToggleCloak(store, false, true);
  EXPECT_EQ(notices.shown, std::vector<int>{message::kEditingDisabled});
  EXPECT_FALSE(HasFlag(*a, line_flag::kCloaked));
  a->sel_end = 1;
  b->sel_end = 1;
  ToggleCloak(store, false, false);
  EXPECT_TRUE(HasFlag(*a, line_flag::kCloaked) && HasFlag(*b, line_flag::kCloaked));
  a->bookmark_name = "old";
  ToggleBookmark(store);
  EXPECT_TRUE(HasFlag(*a, line_flag::kBookmark));
  EXPECT_EQ(a->bookmark_name, "");
  SetSnapshot(store, *b, SnapshotMode::kSet);
  SetSnapshot(store, *b, SnapshotMode::kSet);
  EXPECT_TRUE(HasFlag(*b, line_flag::kSnapshot));
  SetSnapshot(store, *b, SnapshotMode::kToggle);
  EXPECT_FALSE(HasFlag(*b, line_flag::kSnapshot));
  InsertHardBlankLine(store);
  EXPECT_EQ(store.current_line()->prev, a);
  EXPECT_TRUE(HasFlag(*store.current_line().get(), line_flag::kHardBlank));
}

// Each run of spaces keeps its first space with that space's own style. Style bytes 1 to 8 of "a
// b   c" keep columns 0, 1, 3, 4 and 7, giving 1, 2, 4, 5, 8.
TEST_F(CommandsTest, RemoveMultipleSpacesKeepsAttributesAligned) {
  e_object* line = AddLine("a  b   c");
  line->style_a = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  RemoveMultipleSpaces(store);
  EXPECT_EQ(line->text_a, "a b c");
  EXPECT_EQ(Styles(*line), "12458");
}

// At caret 2 the character before the caret supplies the attributes. Style 0x32 takes the typing
// font 5 as its upper nibble, giving 0x52. Colour 0xAA loses its 0x80 bit, giving 0x2A, so fg_sel
// is 2 and bg_sel is 5. With auto_attribute, caret 0 takes the first character's style 0x21 whole.
TEST_F(CommandsTest, TypingAttributesComeFromTheTextAtTheCaret) {
  e_object* line = AddLine("ab");
  line->style_a = std::string("\x21\x32", 2);
  line->colour_a = std::string("\x11\xAA", 2);
  line->line_colour = 3;
  store.current_line() = line;
  store.typing().font = 5;
  store.caret_column = 2;
  TakeTypingAttributes(store);
  EXPECT_EQ(store.typing().style, 0x52);
  EXPECT_EQ(store.typing().colour, 0x2A);  // never the studio mark
  EXPECT_EQ(store.typing().fg_sel, 2);
  EXPECT_EQ(store.typing().bg_sel, 5);
  EXPECT_EQ(store.typing().lbg_sel, 3);
  store.options().auto_attribute = true;
  store.caret_column = 0;
  TakeTypingAttributes(store);
  EXPECT_EQ(store.typing().style, 0x21);
}

// A change to character set 177 leaves last_ltr_language at kEnglishUk. A change to 204 stores
// language 1049 there. SelectPresenter is expected to set typing font 3 from its argument 4 and to
// store 12 in the line's presenter field.
TEST_F(CommandsTest, InputLanguageAndPresenter) {
  InputLanguageChanged(store, 177, 1037);  // Hebrew
  EXPECT_EQ(CharsetOf(*store.first_line()), 177);
  EXPECT_EQ(store.first_line()->keyboard_layout, 1037);
  EXPECT_EQ(store.typing().last_ltr_language, kEnglishUk);
  InputLanguageChanged(store, 204, 1049);
  EXPECT_EQ(store.typing().last_ltr_language, 1049);
  store.typing().style = style_bit::kBold;
  SelectPresenter(store, 12, 4);
  EXPECT_EQ(store.typing().font, 3);
  // The next typed character is in the presenter's font and keeps its style.
  EXPECT_EQ(store.typing().style, (3 << style_bit::kFontShift) | style_bit::kBold);
  EXPECT_EQ((store.first_line()->flags & line_flag::kPresenterMask) >> line_flag::kPresenterShift,
            12u);
  SetRightToLeft(store, true);
  EXPECT_TRUE(HasFlag(*store.first_line(), line_flag::kRightToLeft));
  EXPECT_FALSE(store.script_changed());  // a single empty line is no change
}

}  // namespace
}  // namespace telvane::store::testing
