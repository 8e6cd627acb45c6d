// Selection commands, the local clipboard, paste from other programs and Undelete.

#include <random>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "editor/selection.h"
#include "store/line_edit.h"

namespace telvane::editor::testing {
namespace {

namespace lf = store::line_flag;
namespace ls = store::line_state;

// What a line is, for comparing a script before a deletion with it after Undelete.
struct LineImage {
  // Text, style and colour each hold the line's a and b segments joined, as Image fills them, so
  // two images match even when the split between segments differs.
  std::string text, style, colour;
  std::uint32_t flags, flags2;
  std::string studio, bookmark;
  // Only whether a story entry hangs on the line is kept, not which entry, so a restored slug line
  // matches its image even if its entry is a different object.
  bool has_story;
  bool operator==(const LineImage&) const = default;
};

class BlockTest : public EditorTest {
 protected:
  // Walks the chain from the first line up to, but not including, edit_tail, taking one image per
  // line in script order.
  std::vector<LineImage> Image() const {
    std::vector<LineImage> out;
    for (const e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
      out.push_back({l->text_a + l->text_b, l->style_a + l->style_b, l->colour_a + l->colour_b,
                     l->flags, l->flags2, l->studio_text, l->bookmark_name, l->story != nullptr});
    }
    return out;
  }
  // Joins the selected columns of each selected line with a bar, so a selected empty line shows as
  // an empty piece: the story case below yields "and the rest||Last words.".
  std::string Selected() const {
    std::string out;
    for (const e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
      // A line whose sel_end is zero counts as unselected and adds no piece, not even an empty
      // one.
      if (l->sel_end == 0) continue;
      const store::Columns c = store::SelectedColumns(*l);
      if (!out.empty()) out += "|";
      out += TextOf(l).substr(c.begin, c.end - c.begin);
    }
    return out;
  }
  // Four stories of two paragraph lines each, after an untitled first line.
  void Stories() {
    Restart();
    AddLine("opening words", lf::kHardReturn);
    for (int n = 1; n <= 4; ++n) {
      const std::string id = std::to_string(n);
      // The hard return is added after AddSlug returns, so each slug line ends its own paragraph;
      // the script has 1 + 4 × 3 = 13 lines.
      AddSlug("[" + id + "] Story " + id)->flags |= lf::kHardReturn;
      AddLine("First sentence of " + id + ". More of it", lf::kHardReturn);
      AddLine("closing line " + id, lf::kHardReturn);
    }
  }
  void Check() { ASSERT_EQ(store.CheckScriptLinks().code, 0); }
};

TEST_F(BlockTest, SelectionCommands) {
  AddLine("Opening line.", lf::kHardReturn);
  AddSlug("[5] Story five")->flags |= lf::kHardReturn;
  e_object* body = AddLine("One. Two three. Four");
  AddLine("and the rest", lf::kHardReturn);
  AddLine("", lf::kHardReturn);
  AddLine("Last words.", lf::kHardReturn);
  struct Case {
    const char* name;
    std::function<void()> select;
    std::string selected;
  };
  // At column 6 of "One. Two three. Four" the sentence is "Two three."; at column 17, inside
  // "Four", it runs past the line end to the paragraph's hard return and takes "and the rest" too.
  // The story starts at its slug, so "Opening line." is left out.
  const Case cases[] = {
      {"sentence", [&] { Caret(body, 6), model.SelectSentence(); }, "Two three."},
      {"sentence to the line end", [&] { Caret(body, 17), model.SelectSentence(); },
       "Four|and the rest"},
      {"paragraph", [&] { Caret(body->next, 2), model.SelectParagraph(); },
       "One. Two three. Four|and the rest"},
      {"story", [&] { Caret(body, 0), model.SelectStory(nullptr); },
       "[5] Story five|One. Two three. Four|and the rest||Last words."},
      {"all", [&] { model.SelectAll(); },
       "Opening line.|[5] Story five|One. Two three. Four|and the rest||Last words."},
  };
  // Cases run one after another without clearing, so each command must replace the selection left
  // by the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.select();
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_TRUE(model.block_selected());
  }
  // Nothing to select on an empty line; the earlier selection is gone all the same.
  Caret(body->next->next, 0);
  model.SelectParagraph();
  EXPECT_EQ(Selected(), "");
}

TEST_F(BlockTest, APartialFirstToLastSelectionKeepsTheUnselectedTextAndComesBack) {
  AddLine("alpha beta", lf::kHardReturn);
  AddLine("gamma", lf::kHardReturn);
  AddLine("delta epsilon", lf::kHardReturn);
  const std::vector<LineImage> before = Image();
  // From column 2 of the first line, two Down presses extend the selection to column 2 of the
  // third, so the cut takes "pha beta", "gamma" and "de".
  Caret(store.first_line(), 2);
  Press(Key::kDown, false, true);
  Press(Key::kDown, false, true);
  model.LocalCut();
  // The lines outside the cut are not joined: the first keeps "al" and the third keeps "lta
  // epsilon", and the caret returns to where the selection began.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"al", "lta epsilon"}));
  ASSERT_EQ(model.local_clipboard().size(), 3u);
  EXPECT_EQ(model.local_clipboard().back().text.text, "de");
  // The clipboard's last line left its paragraph end with the kept text.
  EXPECT_EQ(model.local_clipboard().back().flags & lf::kHardReturn, 0u);
  EXPECT_EQ(model.current_line(), store.first_line());
  EXPECT_EQ(model.caret_column(), 2);
  model.Undelete();
  EXPECT_EQ(Image(), before);
  // The cut was one group, so a single Undelete restores it and empties the list.
  EXPECT_FALSE(model.can_undelete());
}

TEST_F(BlockTest, CutAllThenUndeleteBringsBackTheScriptAndItsStories) {
  Stories();
  const std::vector<LineImage> before = Image();
  model.SelectAll();
  model.LocalCut();
  EXPECT_EQ(Texts(), std::vector<std::string>{""});
  EXPECT_EQ(StoryCount(), 0);
  Check();
  model.Undelete();
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(StoryCount(), 4);
  Check();
  // The clipboard pastes the whole script again at the end.
  Press(Key::kEnd, true);
  Press(Key::kEnter);
  model.LocalPaste();
  // The clipboard kept all four stories through Undelete, so pasting adds four entries: 4 + 4 = 8.
  EXPECT_EQ(StoryCount(), 8);
}

TEST_F(BlockTest, ThreeBlockDeletesWithoutACaretMoveComeBackTogether) {
  Stories();
  const std::vector<LineImage> before = Image();
  // run_head()->next is story 1's entry, so this puts the current line on story 2's slug line.
  store.current_line() = store.run_head()->next->next->line;
  for (int i = 0; i < 3; ++i) {
    model.SelectStory(nullptr);
    model.LocalDelete();
  }
  EXPECT_EQ(StoryCount(), 1);
  EXPECT_EQ(notices.shown, (std::vector<int>{23, 23, 23}));
  // No caret move came between the three deletions, so they form one group and a single Undelete
  // restores all three stories.
  model.Undelete();
  EXPECT_EQ(Image(), before);
  EXPECT_FALSE(model.can_undelete());
  // A caret move between two deletions makes them two groups.
  model.SelectParagraph();
  model.LocalDelete();
  Press(Key::kDown);
  model.SelectParagraph();
  model.LocalDelete();
  model.Undelete();
  // The Down press split the two paragraph deletions into two groups, so after one Undelete a
  // group is still left.
  EXPECT_TRUE(model.can_undelete());
}

TEST_F(BlockTest, DeletionsByKeyComeBack) {
  struct Case {
    const char* name;
    std::function<void(e_object*)> edit;
  };
  const Case cases[] = {
      {"backspaces",
       [&](e_object* l) { Caret(l, 4), Press(Key::kBackspace), Press(Key::kBackspace); }},
      {"word", [&](e_object* l) { Caret(l, 4), Press(Key::kBackspace, true); }},
      {"delete key", [&](e_object* l) { Caret(l, 0), Press(Key::kDelete), Press(Key::kDelete); }},
      {"hard return", [&](e_object* l) { Caret(l, 0), Press(Key::kBackspace); }},
      {"whole line", [&](e_object* l) { Caret(l, 3), model.DeleteWholeLine(); }},
      {"empty line", [&](e_object* l) { Caret(l->next->next, 0), Press(Key::kBackspace); }},
      {"only line",
       [&](e_object*) {
         // This case builds its own one-line script after the shared image was taken, so its
         // expected image is written out below instead.
         Restart();
         AddLine("alone", lf::kHardReturn)->studio_text = "cue";
         Caret(store.first_line(), 2);
         model.DeleteWholeLine();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    AddLine("first words", lf::kHardReturn);
    e_object* second = AddLine("more words here", lf::kHardReturn | lf::kPageBreak);
    AddLine("", lf::kHardBlank);
    AddLine("end", lf::kHardReturn);
    const std::vector<LineImage> before =
        std::string(c.name) == "only line"
            ? std::vector<LineImage>{{"alone", std::string(5, 0), "88888",
                                      lf::kHardReturn | (1u << lf::kCharsetShift), 0, "cue", "",
                                      false}}
            : Image();
    c.edit(second);
    // Every case must leave something to undelete and must change the image, so the equality after
    // Undelete shows a restore and not an untouched script.
    ASSERT_TRUE(model.can_undelete());
    EXPECT_NE(Image(), before);
    model.Undelete();
    EXPECT_EQ(Image(), before);
    Check();
  }
}

TEST_F(BlockTest, TheUndeleteListOutlivesANewScript) {
  AddLine("keep this", lf::kHardReturn);
  model.SelectAll();
  model.LocalCut();
  store.NewScript();
  Type("new");
  model.Undelete();
  // The line cut before NewScript survives it and comes back after the line typed into the new
  // script.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"new", "keep this"}));
}

TEST_F(BlockTest, PasteJoinsWithABlankInTheStyleBeforeIt) {
  e_object* hello = AddLine("hello", lf::kHardReturn);
  // Every character of "hello" gets style 0x11, the style the joining blank is expected to copy.
  hello->style_a = std::string(5, 0x11);
  e_object* world = AddLine("world wide", lf::kHardReturn);
  Caret(world, 0);
  // With the second argument set Right moves by word, selecting "world " with its blank; Left with
  // the third argument set takes the blank back off, leaving "world".
  Press(Key::kRight, true, true);
  Press(Key::kLeft, false, true);
  model.LocalCopy();
  Caret(hello, 5);
  // Pasting "world" straight after "hello" puts a blank between them, styled like the character
  // before it, so column 5 gets 0x11.
  model.LocalPaste();
  EXPECT_EQ(TextOf(hello), "hello world");
  EXPECT_EQ(hello->style_a[5], 0x11);
  EXPECT_EQ(model.current_line(), hello);
  // Caret column 11 = 5 for "hello" + 1 for the blank + 5 for "world".
  EXPECT_EQ(model.caret_column(), 11);
  // Nothing selected: the clipboard stays as it was.
  model.LocalCopy();
  EXPECT_EQ(notices.shown, std::vector<int>{20});
  EXPECT_EQ(model.local_clipboard().front().text.text, "world");
}

TEST_F(BlockTest, PastedLinesTakeTheirStoryMarksFromTheDestination) {
  Stories();
  // The third entry after run_head is story 3's; line is story 1's first body line.
  e_object* one = store.run_head()->next->line;
  e_object* three = store.run_head()->next->next->next->line;
  one->flags2 |= ls::kOutOfTotals;
  e_object* line = one->next;
  // The body line gets every listed state bit and a status of 4, so the test can see which of them
  // the paste keeps.
  line->flags2 |= ls::kOnAir | ls::kStorySaved | ls::kOutOfTotals | ls::kMosEvent | ls::kFitMark;
  line->flags = (line->flags & ~lf::kStatusMask) | 4;
  Caret(line, 0);
  // That body line ends in a hard return, so the paragraph is that one line.
  model.SelectParagraph();
  model.LocalCopy();
  Caret(three->next, 0);
  model.LocalPaste();
  e_object* pasted = three->next;
  EXPECT_EQ(TextOf(pasted), "First sentence of 1. More of it");
  EXPECT_EQ(pasted->flags2, ls::kMosEvent);
  // The status comes from the destination: the pasted line matches the line it went in front of,
  // now three->next->next.
  EXPECT_EQ(pasted->flags & lf::kStatusMask, three->next->next->flags & lf::kStatusMask);
  // Into a story left out of totals the line is left out too.
  three->flags2 |= ls::kOutOfTotals;
  Caret(three->next, 0);
  model.LocalPaste();
  EXPECT_EQ(three->next->flags2, ls::kMosEvent | ls::kOutOfTotals);
}

TEST_F(BlockTest, AStoryCutAndPastedFurtherOnMovesInTheRunOrder) {
  Stories();
  auto ids = [this] {
    std::string out;
    for (auto* r = store.run_head()->next; r != store.run_end(); r = r->next) out += r->story_id;
    return out;
  };
  store.current_line() = store.run_head()->next->line;
  model.SelectStory(nullptr);
  model.LocalCut();
  EXPECT_EQ(ids(), "234");
  store.current_line() = store.run_head()->next->next->next->line;
  // The paste goes in at story 4's slug line, so story 1's entry lands just before story 4's.
  model.LocalPaste();
  EXPECT_EQ(ids(), "2314");
  EXPECT_EQ(TextOf(store.run_head()->next->next->next->line->next),
            "First sentence of 1. More of it");
  EXPECT_EQ(TextOf(store.run_head()->next->next->next->next->line), "[4] Story 4");
}

TEST_F(BlockTest, PlainTextIsFilteredAndTyped) {
  e_object* line = AddLine("ab", lf::kHardReturn);
  Caret(line, 1);
  store.typing().style = 0x21;
  // The explicit length 27 keeps the embedded NUL and the "end" after it; a string built from a
  // plain char pointer would stop at the NUL. The backspace, the 0x1A byte and the NUL are
  // dropped, CR LF and the lone CR each end a line, and the tab becomes a blank.
  model.WindowsPaste("", std::string("x\by\x1Az\r\nsecond\rthird\ttab\0end", 27), {});
  // The paste goes in at column 1 of "ab", so "a" opens the first line and "b" closes the last;
  // "third tabend" is 12 characters, hence caret column 12.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"axyz", "second", "third tabendb"}));
  EXPECT_EQ(line->style_a[0], 0);
  EXPECT_EQ(line->style_a[1], 0x21);
  EXPECT_EQ(model.caret_column(), 12);
  EXPECT_TRUE(HasFlag(*line, lf::kHardReturn));
  EXPECT_TRUE(HasFlag(*store.last_line(), lf::kHardReturn));
}

TEST_F(BlockTest, RtfGoesThroughTheImportEngine) {
  e_object* line = AddLine("start end", lf::kHardReturn);
  Caret(line, 6);
  formats::TextImportOptions import;
  import.accept_cr = true;
  // When RTF is given the plain text "ignored" goes unused; the par control word ends the first
  // paragraph, so "end" after column 6 moves down behind "second".
  model.WindowsPaste("{\\rtf1\\ansi {\\b Bold} plain\\par second }", "ignored", import);
  const std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
  EXPECT_EQ(texts[0], "start Bold plain");
  EXPECT_EQ(texts[1], "secondend");
  // Column 6 is the "B" of "Bold" and column 11 the "p" of "plain", so only the bold run carries
  // the bold bit.
  EXPECT_NE(line->style_a[6] & store::style_bit::kBold, 0);
  EXPECT_EQ(line->style_a[11] & store::style_bit::kBold, 0);
  // A hard blank line takes no paste.
  store.current_line()->flags |= lf::kHardBlank;
  model.WindowsPaste("", "x", {});
  EXPECT_EQ(notices.shown, std::vector<int>{309});
}

TEST_F(BlockTest, RandomBlockEditsKeepTheScriptWhole) {
  // A fixed seed makes every run take the same steps, so a failure can be replayed from the round
  // and step in the trace.
  std::mt19937 random(30);
  for (int round = 0; round < 4; ++round) {
    Stories();
    for (int step = 0; step < 120; ++step) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " step " << step);
      const auto pick = [&](int n) {
        return static_cast<int>(random() % static_cast<unsigned>(n));
      };
      e_object* line = store.first_line();
      // Walks a random number of lines but stops on the line before edit_tail, so the caret lands
      // on a real line.
      for (int i = pick(store.line_count()); i > 0 && line->next != store.edit_tail(); --i) {
        line = line->next;
      }
      Caret(line, pick(static_cast<int>(store::TextLength(*line)) + 1));
      switch (pick(9)) {
        case 0:
          model.SelectSentence();
          break;
        case 1:
          model.SelectStory(nullptr);
          break;
        case 2:
          // pick(4) gives 0 to 3 and the loop runs down to 0 inclusive, so one to four presses
          // extend the selection.
          for (int i = pick(4); i >= 0; --i) Press(pick(2) ? Key::kDown : Key::kRight, false, true);
          break;
        case 3:
          model.LocalCut();
          break;
        case 4:
          model.LocalCopy();
          break;
        case 5:
          model.LocalPaste();
          break;
        case 6:
          model.Undelete();
          break;
        case 7:
          Press(pick(2) ? Key::kBackspace : Key::kDelete);
          break;
        default:
          model.LocalDelete();
          break;
      }
      Check();
      // Every slug line must carry a story entry that points back at it, and the number of slug
      // lines must equal the story count.
      int slugs = 0;
      for (const e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
        if (store::IsSlugLine(*l)) {
          ASSERT_NE(l->story, nullptr);
          ASSERT_EQ(l->story->line, l);
          ++slugs;
        }
      }
      ASSERT_EQ(slugs, StoryCount());
    }
  }
}

}  // namespace
}  // namespace telvane::editor::testing
