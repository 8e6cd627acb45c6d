// Keyboard selection with Shift: the block follows the caret from its anchor, plain moves
// leave it behind, and Delete, Backspace and typing act on it.

#include <string>
#include <vector>

#include "editor/editor_fixture.h"

namespace telvane::editor::testing {
namespace {

namespace lf = store::line_flag;

// Each test starts from three hard-return lines; looping tests call Restart and SetUp again to get
// them back.
class SelectionTest : public EditorTest {
 protected:
  void SetUp() override {
    one = AddLine("alpha beta", lf::kHardReturn);
    two = AddLine("gamma delta", lf::kHardReturn);
    three = AddLine("epsilon", lf::kHardReturn);
  }
  // Text between sel_start and sel_end, or "" when sel_end is 0; sel_end is clipped to the text,
  // so on "alpha beta" a range 6 to 20 gives "beta".
  std::string Selected(const e_object* line) const {
    if (line->sel_end == 0) return "";
    const std::string text = TextOf(line);
    const auto end = std::min<std::size_t>(static_cast<std::size_t>(line->sel_end), text.size());
    return text.substr(static_cast<std::size_t>(line->sel_start),
                       end - static_cast<std::size_t>(line->sel_start));
  }
  e_object* one = nullptr;
  e_object* two = nullptr;
  e_object* three = nullptr;
};

TEST_F(SelectionTest, ShiftKeysExtendTheBlockFromTheAnchor) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> keys;
    std::vector<std::string> selected;
  };
  // Each case starts at column 6 of "alpha beta", just before "beta"; a KeyEvent's second field
  // picks the word or script-wide move and the third is Shift. Down, Up, Left ends at column 5, so
  // that block becomes the space before the anchor.
  const Case cases[] = {
      {"characters", {{Key::kRight, false, true}, {Key::kRight, false, true}}, {"be", "", ""}},
      {"a word", {{Key::kRight, true, true}}, {"beta", "", ""}},
      {"to the line end", {{Key::kEnd, false, true}}, {"beta", "", ""}},
      {"to the line start", {{Key::kHome, false, true}}, {"alpha ", "", ""}},
      {"a line down", {{Key::kDown, false, true}}, {"beta", "gamma ", ""}},
      {"back over the anchor",
       {{Key::kDown, false, true}, {Key::kUp, false, true}, {Key::kLeft, false, true}},
       {" ", "", ""}},
      {"to the script's end", {{Key::kEnd, true, true}}, {"beta", "gamma delta", "epsilon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared each round so the previous case's block cannot carry into this one.
    model.ClearSelection();
    Caret(one, 6);
    for (const KeyEvent& key : c.keys) model.KeyDown(key);
    EXPECT_EQ((std::vector<std::string>{Selected(one), Selected(two), Selected(three)}),
              c.selected);
    EXPECT_TRUE(model.block_selected());
  }
  // A plain move leaves the block behind.
  Press(Key::kLeft);
  EXPECT_FALSE(model.block_selected());
  EXPECT_FALSE(store.SelectedRange().has_value());
}

TEST_F(SelectionTest, DeleteAndBackspaceRemoveTheBlock) {
  for (const Key key : {Key::kDelete, Key::kBackspace}) {
    Restart();
    SetUp();
    Caret(one, 6);
    // Down keeps column 6 and Right adds one, so the block is "beta" plus "gamma d"; either key
    // removes it, the two lines stay apart and the caret returns to the anchor.
    Press(Key::kDown, false, true);
    Press(Key::kRight, false, true);
    Press(key);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"alpha ", "elta", "epsilon"}));
    EXPECT_EQ(model.current_line(), one);
    EXPECT_EQ(model.caret_column(), 6);
    EXPECT_FALSE(model.block_selected());
    EXPECT_TRUE(store.script_changed());
  }
}

TEST_F(SelectionTest, TypingReplacesTheBlockOnlyWithoutConfirmation) {
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmation on" : "confirmation off");
    Restart();
    SetUp();
    EditorOptions options;
    options.confirm_block_delete = confirm;
    model.SetOptions(options);
    Caret(two, 0);
    // Control+Shift+Right from column 0 selects "gamma "; with confirmation on, the block is
    // dropped and X goes where the move left the caret, column 6.
    Press(Key::kRight, true, true);
    Type("X");
    // With the confirmation on nothing selected is lost: the key types at the caret.
    EXPECT_EQ(TextOf(two), confirm ? "gamma Xdelta" : "Xdelta");
    EXPECT_FALSE(model.block_selected());
  }
}

TEST_F(SelectionTest, BlockWithAStoryEndsItAndAWholeScriptStartsAgain) {
  Restart();
  AddLine("top", lf::kHardReturn);
  e_object* slug = AddSlug("[7] Story");
  slug->flags |= lf::kHardReturn;
  AddLine("body", lf::kHardReturn);
  Caret(store.first_line(), 1);
  // From column 1 of "top", two Shift+Down moves cover "op", the whole slug line and the "b" of
  // "body", so the story goes with them.
  Press(Key::kDown, false, true);
  Press(Key::kDown, false, true);
  Press(Key::kDelete);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"t", "ody"}));
  EXPECT_EQ(StoryCount(), 0);
  // Control+Home then Control+Shift+End covers the whole script.
  Press(Key::kHome, true);
  Press(Key::kEnd, true, true);
  Press(Key::kDelete);
  EXPECT_EQ(Texts(), std::vector<std::string>{""});
  EXPECT_TRUE(store.script_changed());
}

TEST_F(SelectionTest, ANewScriptEndsTheBlock) {
  Caret(one, 0);
  Press(Key::kEnd, false, true);
  store.NewScript();
  EXPECT_FALSE(model.block_selected());
  // Typing and deleting touch only the new script's single empty line.
  Type("x");
  Press(Key::kBackspace);
  EXPECT_EQ(Texts(), std::vector<std::string>{""});
}

TEST_F(SelectionTest, ShiftDeleteCutsTheBlockToTheLocalClipboard) {
  Caret(one, 6);
  Press(Key::kEnd, false, true);
  // Shift+Delete on a block keeps the removed text as the single local clipboard entry.
  Press(Key::kDelete, false, true);
  EXPECT_EQ(TextOf(one), "alpha ");
  ASSERT_EQ(model.local_clipboard().size(), 1u);
  EXPECT_EQ(model.local_clipboard().front().text.text, "beta");
}

}  // namespace
}  // namespace telvane::editor::testing
