// The editor's story edits through the run order model: entries come, go and move with
// their slug lines, and the run order's own references follow.

#include "editor/run_order_edits_adapter.h"

#include <string>
#include <vector>

#include "editor/editor_model.h"
#include "editor/recording_links.h"
#include "editor/slug_dialog.h"
#include "runorder/run_order_fixture.h"

namespace telvane::editor {
namespace {

namespace lf = store::line_flag;
using runorder::testing::RunOrderTest;
using store::e_object;
using store::r_object;

// Builds on RunOrderTest's run order, store and observer; the model and the slug dialog share one
// store and one adapter, so edits made through either reach the same run order.
class RunOrderEditsAdapterTest : public RunOrderTest {
 protected:
  std::string TextOf(const e_object* line) const { return line->text_a + line->text_b; }
  // Places the caret straight in the store, bypassing the model's key handling.
  void Caret(e_object* line, int column) {
    store.current_line() = line;
    store.caret_column = column;
  }
  // Every test ends with the store's link check, which must report code 0 whatever the edits did.
  void TearDown() override { EXPECT_EQ(store.CheckScriptLinks().code, 0); }

  // Declared before model and dialog, which are built from it, so it is constructed first.
  RunOrderEditsAdapter adapter{run};
  testing::RecordingPrompt prompt;
  testing::RecordingEdits edits;
  EditorModel model{store, adapter, prompt, edits};
  SlugDialog dialog{store, adapter};
};

TEST_F(RunOrderEditsAdapterTest, SlugDialogMakesEntriesInScriptOrder) {
  Build({"1", "3"});
  e_object* weather = Append("Weather");
  e_object* sport = store.InsertLine(Story("1")->line->next, true);
  sport->text_a = "Sport";
  // Style and colour hold one byte per character, five for "Sport", matching the text.
  sport->style_a = std::string(5, '\0');
  sport->colour_a = std::string(5, store::colour_bit::kDefault);
  // Weather gets 7 before Sport gets 2, yet entries follow script order: Sport's line sits after
  // story 1's slug, so 2 lands between 1 and 3.
  for (const auto& [line, id] : {std::pair{weather, "7"}, std::pair{sport, "2"}}) {
    Caret(line, 0);
    ASSERT_TRUE(dialog.Open());
    ASSERT_TRUE(dialog.Ok(id));
  }
  EXPECT_EQ(Order(), (std::vector<std::string>{"1", "2", "3", "7"}));
  // The run order's own slug parsing rewrites the new slug lines.
  EXPECT_EQ(TextOf(sport), "[2] Sport");
  EXPECT_EQ(TextOf(weather), "[7] Weather");
  EXPECT_EQ(run.StoryOfLine(weather->next), Story("7"));
}

TEST_F(RunOrderEditsAdapterTest, DeletingASlugLineRemovesItsEntryAndMovesTheSelection) {
  Build({"1", "2", "3"});
  r_object* two = Story("2");
  run.Select(two);
  Caret(two->line, 0);
  // Deleting the selected story's slug line removes its entry, reports it to the observer once and
  // passes the selection to the next story.
  model.DeleteWholeLine();
  EXPECT_EQ(Order(), (std::vector<std::string>{"1", "3"}));
  ASSERT_EQ(observer.removed.size(), 1u);
  EXPECT_EQ(observer.removed.front(), two);
  EXPECT_EQ(run.SelectedStory(), Story("3"));
  // The story's body now belongs to the story before it.
  EXPECT_EQ(run.StoryOfLine(model.current_line()), Story("1"));
}

TEST_F(RunOrderEditsAdapterTest, BackspaceJoiningASlugLineEndsItsStory) {
  Build({"1", "2"});
  e_object* slug = Story("2")->line;
  Caret(slug, 0);
  // Backspace at column 0 joins the slug line onto the line above, ending story 2.
  model.KeyDown({Key::kBackspace});
  EXPECT_EQ(Order(), std::vector<std::string>{"1"});
  EXPECT_FALSE(store::IsSlugLine(*model.current_line()));
}

TEST_F(RunOrderEditsAdapterTest, EnterAtTheStartOfASlugLineMovesTheStoryDown) {
  Build({"1", "2"});
  r_object* two = Story("2");
  e_object* old_slug = two->line;
  old_slug->flags |= lf::kHardReturn;
  run.Select(two);
  Caret(old_slug, 0);
  // Enter (13) at column 0 pushes the slug text down: story 2's entry follows it to the new line
  // and the emptied line falls to story 1.
  model.KeyPress(13);
  EXPECT_FALSE(store::IsSlugLine(*old_slug));
  EXPECT_EQ(old_slug->story, nullptr);
  ASSERT_EQ(two->line, old_slug->next);
  EXPECT_TRUE(store::IsSlugLine(*two->line));
  EXPECT_EQ(two->line->story, two);
  EXPECT_EQ(Order(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(run.SelectedStory(), two);
  EXPECT_EQ(run.StoryOfLine(old_slug), Story("1"));
  ExpectConsistent();
}

// Typing [127] over [12]: Find, the grid and saving read the identifier the slug shows.
TEST_F(RunOrderEditsAdapterTest, EditingASlugIdentifierReadsItAgain) {
  for (const bool remove_number : {false, true}) {
    SCOPED_TRACE(remove_number);
    store.NewScript();
    run.options().remove_number_on_prompt = remove_number;
    Build({"12", "5"});
    r_object* story = Story("12");
    // Column 3 is just after "[12", so the '7' lands inside the brackets.
    Caret(story->line, 3);
    model.KeyPress('7');
    ASSERT_EQ(TextOf(story->line).substr(0, 5), "[127]");
    EXPECT_EQ(story->story_id, "127");
    EXPECT_EQ(runorder::FindStory(store, "127", "", false), story);
    // FindStory reports no match with run_end().
    EXPECT_EQ(runorder::FindStory(store, "12", "", false), store.run_end());
    Caret(story->line, 1);
    model.KeyPress(',');  // "[,127]": the identifier is now empty, the programme 127
    EXPECT_EQ(story->story_id, "");
    EXPECT_EQ(story->second_id, "127");
  }
}

}  // namespace
}  // namespace telvane::editor
