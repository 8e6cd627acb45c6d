// The file commands of the shell where a script could be lost: a failed open, a failed save
// before New, and Save All while the script changes under it.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "shell_fixture.h"

namespace telvane::app {
namespace {

using platform::BoxAnswer;

// Stories 1 to count, each a slug line and one line of text, with the story length (2 s)
// that a load counts for it.
std::string Stories(int count) {
  std::string text =
      "QMR5\r\n11\r\nFont Selection:0\r\nFont1:Arial/64/12\r\nFont2:Arial/64/12\r\n"
      "Font3:Arial/64/12\r\nFont4:Arial/64/12\r\nFont5:Arial/64/12\r\nFont6:Arial/64/12\r\n"
      "Font7:Arial/64/12\r\nFont8:Arial/64/12\r\nIlsp:0/0/0/0/0/0/0/0\r\nColor:YES\r\n";
  for (int id = 1; id <= count; ++id) {
    const std::string n = std::to_string(id);
    // Story n's slug line carries n twice, as its number and as "[n] NEWS". With one text line
    // each, Stories(3) loads as 6 lines, the count the tests check.
    text += "16,2057," + n + ",,2,[" + n + "] NEWS\r\n\r\n0,8;\r\n\r\n7\r\n56,8;\r\n\r\n\r\n";
    text += "0,2057,Good evening.\r\n\r\n0,13;\r\n\r\n7\r\n56,13;\r\n\r\n\r\n";
  }
  return text;
}

class FileCommandsTest : public ShellTest {
 protected:
  // Every test starts from an opened three-story script, with the dialogs cleared so that only its
  // own questions count.
  void SetUp() override {
    dir.Write("news.tvl", Stories(3));
    Start();
    RunStartup();
    ASSERT_TRUE(app->OpenScriptByName(dir.File("news.tvl")));
    vh.dialogs.asked.clear();
  }
  void WaitForSave() {
    // Saves finish asynchronously, so the helper waits up to 10 s for the save to end.
    ASSERT_TRUE(vh.loop.WaitUntil([&] { return !app->files().save_in_progress(); }, 10000));
  }
};

TEST_F(FileCommandsTest, ADamagedFileLeavesTheOpenScriptUnderItsName) {
  std::string damaged = Stories(2);
  // Replacing the last "0,13;" with "0,4;" damages the second story, so the load fails.
  damaged.replace(damaged.rfind("0,13;"), 5, "0,4;");
  dir.Write("damaged.tvl", damaged);
  vh.dialogs.files = {dir.File("damaged.tvl")};
  EXPECT_FALSE(app->FileOpen(false));
  EXPECT_EQ(app->script_name(), dir.File("news.tvl"));
  EXPECT_EQ(app->store().line_count(), 6);
  EXPECT_FALSE(app->store().script_changed());
  EXPECT_EQ(view.background, app->MessageText(113) + " news.tvl");
  EXPECT_TRUE(app->recent_files().empty());  // a file that was not read is not listed
  // Save Script now writes the script that is still there, not an empty one.
  ASSERT_TRUE(app->SaveScriptCommand());
  WaitForSave();
  // The saved file must equal Stories(3) byte for byte, which proves the kept script, not a partly
  // read one, was written.
  EXPECT_EQ(*platform::ReadWholeFile(dir.File("news.tvl")), Stories(3));
}

TEST_F(FileCommandsTest, NewIsRefusedWhenTheSaveBeforeItFails) {
  app->store().MarkChanged(true);
  // A plain file standing where a folder is needed makes the save fail with message 629.
  dir.Write("plain", "a file where a folder should be");
  vh.dialogs.answers = {BoxAnswer::kYes};
  vh.dialogs.files = {dir.File("plain/kept.tvl")};
  EXPECT_FALSE(app->FileNew());
  EXPECT_EQ(AskedTexts(), (std::vector<std::string>{app->MessageText(11), app->MessageText(629)}));
  // The refused New leaves all 6 lines and the changed flag as they were.
  EXPECT_EQ(app->store().line_count(), 6);
  EXPECT_TRUE(app->store().script_changed());
}

TEST_F(FileCommandsTest, SaveAllGoesOnPastAStoryDeletedWhileItWaits) {
  app->settings().SetText(config::Key::kConstantsDefaultDir, dir.path() + "stories");
  store::e_object* first_story = app->store().first_line();
  bool deleted = false;
  std::vector<bool> busy_while_waiting;
  // The step hook deletes the first story once, as soon as a save is running, and records whether
  // the view was busy at each step.
  vh.loop.on_step = [&] {
    busy_while_waiting.push_back(view.busy);
    if (!deleted && app->files().save_in_progress()) {
      deleted = true;
      app->store().DeleteLine(first_story);
    }
  };
  // All three files are still written, but only two run entries keep kStorySaved, since the
  // deleted story's line is gone.
  EXPECT_EQ(app->SaveAllStories(nullptr, nullptr, false), 3);
  vh.loop.on_step = nullptr;
  EXPECT_TRUE(deleted);
  for (const char* name : {"Q1", "Q2", "Q3"}) {
    EXPECT_TRUE(platform::FileExists(dir.File(std::string("stories/") + name))) << name;
  }
  int marked = 0;
  for (store::r_object* entry = app->store().run_head()->next; entry != app->store().run_end();
       entry = entry->next) {
    if ((entry->line->flags2 & store::line_state::kStorySaved) != 0) ++marked;
  }
  EXPECT_EQ(marked, 2);
  // The operator's input waited until the stories were written.
  ASSERT_FALSE(busy_while_waiting.empty());
  // The view was busy from the first step of the wait and is free again afterwards.
  EXPECT_TRUE(busy_while_waiting.front());
  EXPECT_FALSE(view.busy);
}

// The filter index chosen in each chooser is stored in its own setting and offered the next time,
// even when that chooser is cancelled. The save chooser starts in the scripts' folder.
TEST_F(FileCommandsTest, TheChoosersRememberTheirFileTypesAndStartInTheScriptsFolder) {
  vh.dialogs.files = {dir.File("news.tvl")};
  vh.dialogs.filter_indexes = {6};
  ASSERT_TRUE(app->FileOpen(false));
  EXPECT_EQ(app->settings().Int(config::Key::kConstantsFileOpenFilter), 6);
  vh.dialogs.files = {std::nullopt};
  EXPECT_FALSE(app->FileOpen(false));
  EXPECT_EQ(vh.dialogs.offered_filters.back(), 6);

  vh.dialogs.files = {dir.File("copy.tvl")};
  vh.dialogs.filter_indexes = {7};
  ASSERT_TRUE(app->SaveScriptAs());
  WaitForSave();
  EXPECT_EQ(app->settings().Int(config::Key::kConstantsFileFilter), 7);
  EXPECT_EQ(vh.dialogs.start_dirs.back(), dir.path());
  vh.dialogs.files = {std::nullopt};
  EXPECT_FALSE(app->SaveScriptAs());
  EXPECT_EQ(vh.dialogs.offered_filters.back(), 7);
}

// Appending a script whose story number is already present asks message 857. Renumbering it to 9
// asks nothing, and an append never changes the script's name.
TEST_F(FileCommandsTest, AppendingStoriesTheScriptHasAlreadyWarns) {
  dir.Write("more.tvl", Stories(1));
  vh.dialogs.files = {dir.File("more.tvl")};
  ASSERT_TRUE(app->FileOpen(true));
  EXPECT_EQ(AskedTexts().back(), app->MessageText(857));
  // Stories with new numbers need nothing.
  std::string other = Stories(1);
  other.replace(other.find("16,2057,1,"), 10, "16,2057,9,");
  dir.Write("other.tvl", other);
  vh.dialogs.asked.clear();
  vh.dialogs.files = {dir.File("other.tvl")};
  ASSERT_TRUE(app->FileOpen(true));
  EXPECT_TRUE(vh.dialogs.asked.empty());
  EXPECT_EQ(app->script_name(), dir.File("news.tvl"));
}

}  // namespace
}  // namespace telvane::app
