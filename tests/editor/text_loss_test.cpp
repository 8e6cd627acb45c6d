// Edits that once lost text or studio instructions: every character, every instruction and
// every studio mark must come through.

#include <string>

#include "editor/editor_fixture.h"
#include "store/line_markers.h"

namespace telvane::editor::testing {
namespace {

namespace lf = store::line_flag;
using store::colour_bit::kStudioMark;

std::string AllText(const store::ScriptStore& s) {
  std::string out;
  for (const e_object* l = s.first_line(); l != s.edit_tail(); l = l->next) {
    out += l->text_a + l->text_b;
  }
  return out;
}

int MarkBytes(const e_object& line) {
  int n = 0;
  for (const char c : line.colour_a + line.colour_b) n += (c & kStudioMark) != 0 ? 1 : 0;
  return n;
}

// One mark, one flag, one instruction: a marked line holds exactly one mark byte, and no
// other line holds any.
void ExpectTiesWhole(const store::ScriptStore& s) {
  for (const e_object* l = s.first_line(); l != s.edit_tail(); l = l->next) {
    EXPECT_EQ(MarkBytes(*l), HasFlag(*l, lf::kStudioMark) ? 1 : 0) << l->text_a + l->text_b;
  }
}

std::string Instructions(const store::ScriptStore& s) {
  std::string out;
  for (const e_object* l = s.first_line(); l != s.edit_tail(); l = l->next) {
    if (l->studio_text.empty()) continue;
    if (!out.empty()) out += ' ';
    out += l->studio_text;
  }
  return out;
}

class TextLossTest : public EditorTest {
 protected:
  void SetUp() override { store.options().studio_instructions = true; }
  // Marks the character at column of line and ties instruction to it.
  void Tie(e_object* line, std::size_t column, const std::string& instruction) {
    std::string& colour = column < line->text_a.size() ? line->colour_a : line->colour_b;
    const std::size_t at = column < line->text_a.size() ? column : column - line->text_a.size();
    colour[at] = static_cast<char>(colour[at] | kStudioMark);
    line->flags |= lf::kStudioMark;
    line->studio_text = instruction;
  }
};

// A line from a station with wider margins holds more than this layout fits in two rows.
TEST_F(TextLossTest, EnterInAnOverWideLineKeepsEveryCharacter) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word ";
  e_object* line = AddLine(text, lf::kHardReturn);
  AddLine("after");
  ASSERT_GT(store::TextLength(*line), 126u);
  Caret(line, 150);
  Press(Key::kEnter);
  EXPECT_EQ(AllText(store), text + "after");
  // The caret starts the second half, a paragraph of its own.
  EXPECT_EQ(TextOf(model.current_line()).substr(0, 10), text.substr(150, 10));
  EXPECT_EQ(model.caret_column(), 0);
  EXPECT_TRUE(HasFlag(*model.current_line()->prev, lf::kHardReturn));
}

TEST_F(TextLossTest, BackspaceJoinMovesTheTiedInstructionUp) {
  struct Case {
    const char* name;
    std::string upper_instruction;
    bool upper_marked;
  };
  const Case cases[] = {{"upper without instruction", "", false},
                        {"upper with a row instruction", "CAM 1", false},
                        {"upper with its own tie", "CAM 1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    e_object* upper = AddLine("first line");
    e_object* lower = AddLine("second line", lf::kHardReturn);
    AddLine("third");
    upper->studio_text = c.upper_instruction;
    if (c.upper_marked) Tie(upper, 4, c.upper_instruction);
    Tie(lower, 5, "VT 2");
    Caret(lower, 0);
    Press(Key::kBackspace);
    EXPECT_EQ(TextOf(store.first_line()), "first linesecond line");
    EXPECT_TRUE(HasFlag(*store.first_line(), lf::kStudioMark));
    ExpectTiesWhole(store);
    const std::string expected =
        c.upper_instruction.empty() ? "VT 2" : c.upper_instruction + " VT 2";
    EXPECT_EQ(Instructions(store), expected);
  }
}

// The joined word does not fit the upper line: its instruction goes on with it to the
// continuation, and the upper line's own instruction stays on its row.
TEST_F(TextLossTest, JoinedTieFollowsItsWordPastAFullUpperLine) {
  std::string words;
  for (int i = 0; i < 24; ++i) words += "abcd ";
  e_object* upper = AddLine(words, 0);
  upper->studio_text = "CAM 2";
  e_object* lower = AddLine("join us", lf::kHardReturn);
  Tie(lower, 3, "VT OUT");
  Caret(lower, 0);
  Press(Key::kBackspace);
  ASSERT_NE(upper->next, store.edit_tail());
  EXPECT_EQ(TextOf(upper->next), "join us");
  EXPECT_EQ(upper->studio_text, "CAM 2");
  EXPECT_FALSE(HasFlag(*upper, lf::kStudioMark));
  EXPECT_EQ(upper->next->studio_text, "VT OUT");
  ExpectTiesWhole(store);
}

TEST_F(TextLossTest, ReflowThatDeletesALineKeepsTheStudioColumn) {
  std::string words;
  for (int i = 0; i < 24; ++i) words += "abcd ";
  AddParagraph(words + "tail");
  e_object* first = store.first_line();
  ASSERT_EQ(TextOf(first->next), "tail");
  first->studio_text = "CAM 1";
  first->next->studio_text = "CAM 2";
  first->next->flags |= lf::kHardReturn;
  AddLine("below");
  // Deleting most of the first line pulls "tail" up and its line goes.
  Caret(first, 10);
  for (int i = 0; i < 8; ++i) Press(Key::kBackspace);
  EXPECT_EQ(Texts().size(), 2u);
  EXPECT_EQ(Instructions(store), "CAM 1 CAM 2");
}

TEST_F(TextLossTest, ContinuationCarriesItsMarkedWordsInstruction) {
  std::string words;
  for (int i = 0; i < 24; ++i) words += "abcd ";
  e_object* line = AddLine(words, lf::kHardReturn);
  // The last word of the full line is tied to "VT".
  Tie(line, 118, "VT");
  Caret(line, 0);
  Type("zzzzzzz");
  ASSERT_NE(line->next, store.edit_tail()) << ::testing::PrintToString(Texts());
  e_object* continuation = line->next;
  EXPECT_EQ(TextOf(continuation), "abcd ");
  EXPECT_TRUE(HasFlag(*continuation, lf::kStudioMark));
  EXPECT_EQ(continuation->studio_text, "VT");
  EXPECT_FALSE(HasFlag(*line, lf::kStudioMark));
  EXPECT_EQ(line->studio_text, "");
  ExpectTiesWhole(store);
  // A tied line never joins its paragraph again: the word keeps its line, mark and instruction.
  for (int i = 0; i < 7; ++i) Press(Key::kBackspace);
  EXPECT_EQ(Texts(), (std::vector<std::string>{words.substr(5), "abcd "}));
  EXPECT_EQ(Instructions(store), "VT");
  ExpectTiesWhole(store);
}

TEST_F(TextLossTest, DeletingLinesNeverDropsAnInstruction) {
  // Rows full of instructions down to a tied line and to the script's end.
  for (const bool tied_below : {true, false}) {
    SCOPED_TRACE(tied_below ? "a tie below" : "the script's end below");
    Restart();
    e_object* a = AddLine("a", lf::kHardReturn);
    e_object* b = AddLine("b", lf::kHardReturn);
    a->studio_text = "ONE";
    b->studio_text = "TWO";
    if (tied_below) Tie(AddLine("c", lf::kHardReturn), 0, "TIED");
    Caret(a, 0);
    model.DeleteWholeLine();
    const std::string expected = tied_below ? "ONE TWO TIED" : "ONE TWO";
    EXPECT_EQ(Instructions(store), expected);
    ExpectTiesWhole(store);
  }
}

TEST_F(TextLossTest, DeletingATiedLineLeavesItsInstructionInTheColumn) {
  e_object* a = AddLine("a", lf::kHardReturn);
  AddLine("b", lf::kHardReturn);
  Tie(a, 0, "TIED");
  Caret(a, 0);
  model.DeleteWholeLine();
  EXPECT_EQ(Instructions(store), "TIED");
  ExpectTiesWhole(store);
}

TEST_F(TextLossTest, SpaceInTheStudioColumnIsTypedThere) {
  EditorOptions options;
  options.dot_space = true;
  model.SetOptions(options);
  e_object* line = AddLine("Go.", lf::kHardReturn);
  AddLine("on");
  Caret(line, 0);
  model.SetStudioTyping(true);
  Type("CAM 2");
  EXPECT_EQ(line->studio_text, "CAM 2");
  EXPECT_EQ(line->next->studio_text, "");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Go.", "on"}));
}

TEST_F(TextLossTest, InsertedHardCharactersGoThroughTheEditingChecks) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    bool disabled;
    int message;
  };
  const Case cases[] = {{"hard blank line", lf::kHardBlank, false, refusal::kHardBlankLine},
                        {"editing disabled", 0, true, refusal::kEditingDisabled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    notices.shown.clear();
    e_object* line = AddLine("", c.flags);
    EditorOptions options;
    options.editing_disabled = c.disabled;
    model.SetOptions(options);
    Caret(line, 0);
    model.TypeCharacter(static_cast<std::uint8_t>(store::kHardSpace));
    EXPECT_EQ(TextOf(line), "");
    EXPECT_EQ(notices.shown, std::vector<int>{c.message});
  }
  // Typed at the end of a full line, the hard hyphen reflows with the caret after it.
  Restart();
  model.SetOptions({});
  AddParagraph(std::string(24 * 5 - 1, 'x'));
  e_object* first = store.first_line();
  Caret(first, static_cast<int>(store::TextLength(*first)));
  model.TypeCharacter(static_cast<std::uint8_t>(store::kHardHyphen));
  EXPECT_LE(model.caret_column(), static_cast<int>(store::TextLength(*model.current_line())));
  EXPECT_EQ(AllText(store), std::string(24 * 5 - 1, 'x') + store::kHardHyphen);
}

// A space typed where a row is full must not be lost at the row break: the next word would
// run into the last one.
TEST_F(TextLossTest, ASpaceTypedAtAFullRowStaysBetweenTheWords) {
  struct Case {
    std::size_t length;
    char style;  // font 1 is 20 pixels a character: a row is full by its width
  };
  for (const Case c : {Case{62, 0}, Case{63, 0}, Case{126, 0}, Case{32, 0x10}, Case{64, 0x10}}) {
    SCOPED_TRACE(c.length);
    Restart();
    std::string text;
    while (text.size() + 5 <= c.length) text += "abcd ";
    text += std::string(c.length - 1 - text.size(), 'x') + ".";
    store::LayOutText(store, store.first_line(), Plain(text, c.style), 0);
    store.typing().style = static_cast<std::uint8_t>(c.style);
    e_object* last = store.last_line();
    last->flags |= lf::kHardReturn;
    Caret(last, static_cast<int>(store::TextLength(*last)));
    Type(" Join");
    std::string words;
    for (const e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
      words += l->text_a + ' ' + l->text_b + ' ';
    }
    EXPECT_EQ(words.find(".J"), std::string::npos) << words;
    EXPECT_NE(words.find("Join"), std::string::npos) << words;
  }
}

}  // namespace
}  // namespace telvane::editor::testing
