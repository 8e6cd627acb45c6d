#include "prompt/bookmarks.h"

#include <gtest/gtest.h>

#include "prompt_script.h"

namespace telvane::prompt {
namespace {

namespace lf = store::line_flag;

bool Cloaked(const store::e_object* line) {
  return store::HasFlag(*line, lf::kCloaked);
}

// Which lines a cloak from the first line reaches, the paragraph ending in different ways.
TEST(Bookmarks, CloakingCoversTheParagraphFromTheBookmarkToWhereItEnds) {
  const struct {
    const char* what;
    std::uint32_t third_flags;  // of the line after the second
    std::string third_text;
    std::uint32_t second_flags;
    std::size_t reached;
  } cases[] = {
      {"the paragraph runs on", 0, "THREE", 0, 4},
      {"a bookmark inside the paragraph", lf::kBookmark, "THREE", 0, 2},
      {"a slug line", lf::kSlugLine, "STORY", 0, 2},
      {"an empty line", 0, "", 0, 2},
      {"a hard return", 0, "THREE", lf::kHardReturn, 2},
      {"the direction changes", lf::kRightToLeft, "THREE", 0, 2},
  };
  for (const auto& c : cases) {
    testing::PromptScript script;
    store::e_object* first = script.Add("ONE", "", lf::kBookmark);
    script.Add("TWO", "", c.second_flags);
    script.Add(c.third_text, "", c.third_flags);
    store::e_object* fourth = script.Add("FOUR", "", c.third_flags & lf::kRightToLeft);
    script.store().MarkChanged(false);

    EXPECT_EQ(ParagraphFrom(script.store(), *first).size(), c.reached) << c.what;
    EXPECT_EQ(CloakFromBookmarks(script.store(), {first}, CloakMode::kCloak),
              static_cast<int>(c.reached))
        << c.what;
    EXPECT_TRUE(script.store().script_changed()) << c.what;
    EXPECT_EQ(Cloaked(fourth), c.reached == 4) << c.what;
    EXPECT_FALSE(Cloaked(script.store().edit_tail())) << c.what;
  }
}

// Keys typed into a name: the first replaces it, the rest append, Backspace takes one off;
// a key that changes nothing leaves the script unchanged.
TEST(Bookmarks, TypingANameReplacesItFirstThenAppendsAndBacksOff) {
  testing::PromptScript script;
  store::e_object* line = script.Add("ONE", "", lf::kBookmark);
  line->bookmark_name = "old";
  const struct {
    const char* typed;  // "" is Backspace
    bool first_key;
    const char* name;
    bool changed;
  } keys[] = {
      {"w", true, "w", true},  {"x", false, "wx", true}, {"", false, "w", true},
      {"", false, "", true},   {"", false, "", false},   {"", true, "", false},
      {"s", false, "s", true}, {"", true, "", true},
  };
  for (const auto& k : keys) {
    script.store().MarkChanged(false);
    EXPECT_EQ(TypeIntoBookmarkName(script.store(), *line, k.typed, k.first_key), k.changed)
        << k.name;
    EXPECT_EQ(line->bookmark_name, k.name);
    EXPECT_EQ(script.store().script_changed(), k.changed) << k.name;
  }
}

TEST(Bookmarks, NameCellsAreColouredBySelectionTypingAndStoriesLeftOut) {
  testing::PromptScript script;
  store::e_object* line = script.Add("ONE", "", lf::kBookmark);
  const struct {
    const char* name;
    bool left_out;
    bool selected;
    bool typing;
    NameCellLook look;
  } cases[] = {
      {"a", false, false, false, NameCellLook::kPlain},
      {"a", true, false, false, NameCellLook::kPlainLeftOut},
      {"a", true, true, false, NameCellLook::kSelected},
      {"", false, true, true, NameCellLook::kTypingEmpty},
      {"", true, true, true, NameCellLook::kTypingEmpty},
      {"a", true, true, true, NameCellLook::kTypingLeftOut},
      {"a", false, true, true, NameCellLook::kTypingHighlight},
  };
  for (const auto& c : cases) {
    line->bookmark_name = c.name;
    line->flags2 = c.left_out ? store::line_state::kOutOfTotals : 0;
    EXPECT_EQ(NameCellLookOf(*line, c.selected, c.typing), c.look)
        << c.name << c.left_out << c.selected << c.typing;
  }
}

TEST(Bookmarks, ToggleFollowsTheBookmarkedLineAndAnUnchangedScriptStaysUnchanged) {
  testing::PromptScript script;
  store::e_object* first = script.Add("ONE", "", lf::kBookmark);
  store::e_object* second = script.Add("TWO");
  // A line cloaked on its own does not join the bookmarked one, so the first toggle reaches
  // the bookmarked line only; then both are cloaked and the second toggle uncloaks both.
  second->flags |= lf::kCloaked;
  script.store().MarkChanged(false);
  EXPECT_EQ(CloakFromBookmarks(script.store(), {first}, CloakMode::kToggle), 1);
  EXPECT_TRUE(Cloaked(first));
  EXPECT_TRUE(Cloaked(second));
  EXPECT_EQ(CloakFromBookmarks(script.store(), {first}, CloakMode::kToggle), 2);
  EXPECT_FALSE(Cloaked(first) || Cloaked(second));

  script.store().MarkChanged(false);
  EXPECT_EQ(CloakFromBookmarks(script.store(), {first}, CloakMode::kUncloak), 0);
  EXPECT_FALSE(script.store().script_changed());
}

TEST(Bookmarks, TheFunctionButtonMarksABookmarkAndKeepsAnExistingName) {
  testing::PromptScript script;
  store::e_object* line = script.Add("ONE");
  script.store().MarkChanged(false);
  EXPECT_TRUE(SetBookmark(script.store(), *line));
  EXPECT_TRUE(store::HasFlag(*line, lf::kBookmark));
  EXPECT_TRUE(script.store().script_changed());
  line->bookmark_name = "OPEN";
  EXPECT_FALSE(SetBookmark(script.store(), *line));
  EXPECT_EQ(line->bookmark_name, "OPEN");
}

TEST(Bookmarks, TheSnapshotWindowSnapsToTheNearerWholeRowAndKeepsTwoRows) {
  // Rows 20 high make a pitch of 21; a bar 27 high leaves 30 above the rows.
  const struct {
    int client;
    int snapped;
  } cases[] = {
      {30 + 21 * 5, 30 + 21 * 5},       // whole rows already
      {30 + 21 * 5 + 10, 30 + 21 * 5},  // up to half a row drops
      {30 + 21 * 5 + 11, 30 + 21 * 6},  // more than half a row adds one
      {30 + 10, 30 + 21 * 2},           // never below two rows
      {0, 30 + 21 * 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SnappedClientHeight(c.client, 20, 27), c.snapped) << c.client;
}

}  // namespace
}  // namespace telvane::prompt
