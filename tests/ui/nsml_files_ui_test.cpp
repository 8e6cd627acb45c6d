// NSML story files and run orders through File > Open of the running program.

#include <gtest/gtest.h>

#include <QAction>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "devices/soft_card.h"
#include "program_under_test.h"
#include "prompt/scroll_engine.h"
#include "runorder/story_status.h"
#include "runorder/ui/run_screen.h"

namespace telvane::ui {
namespace {

const std::string kFixtures = TELVANE_SOURCE_DIR "/tests/formats/fixtures/nsml/";
const std::string kNewsroom = TELVANE_SOURCE_DIR "/tests/formats/fixtures/newsroom/";

class NsmlFilesTest : public testing::ProgramTest {
 protected:
  NsmlFilesTest() {
    StartProgram({dir.File("demo.tvl")});
    vh.dialogs.asked.clear();
  }
  void Open(const std::string& path) {
    vh.dialogs.files = {path};
    form->Item(QStringLiteral("FileOpenItem"))->trigger();
  }
  std::vector<std::string> StoryIds() {
    std::vector<std::string> ids;
    for (const store::r_object* e = app->store().run_head()->next; e != app->store().run_end();
         e = e->next) {
      ids.push_back(e->story_id);
    }
    return ids;
  }
};

TEST_F(NsmlFilesTest, OpenRunOrderShowsTheStoriesOfItsQueuesInTheRunOrder) {
  Open(kFixtures + "rundown/show.oml");
  EXPECT_EQ(StoryIds(), (std::vector<std::string>{"B1", "B2", "C1", "D1"}));
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  // The run order window lists them, with the slug's title.
  const std::string row = run->model().DataCell(3, 0).text + "|" + run->model().DataCell(3, 1).text;
  EXPECT_NE(row.find("C1"), std::string::npos) << row;
  EXPECT_TRUE(vh.dialogs.asked.empty());
  // A save writes a script beside the run order, never over it.
  EXPECT_EQ(app->files().current_file_name(), kFixtures + "rundown/show.TVL");
}

TEST_F(NsmlFilesTest, AFileWithoutAReadableStoryKeepsThePreviousScript) {
  const std::vector<std::string> before = StoryIds();
  const std::string name = app->files().current_file_name();
  dir.Write("broken.sml", "<nsml><head><fields><f id=title>x</f></fields></head></body>");
  Open(dir.File("broken.sml"));
  EXPECT_EQ(StoryIds(), before);
  EXPECT_EQ(app->files().current_file_name(), name);
  ASSERT_FALSE(vh.dialogs.asked.empty());
  EXPECT_NE(vh.dialogs.asked.back().text.find("No NSML story could be read"), std::string::npos);
}

TEST_F(NsmlFilesTest, AStoryAppendedWhilePromptingReachesThePresenterWithoutAJump) {
  const std::size_t before = StoryIds().size();
  app->engine().RequestStart(prompt::StartKind::kTop);
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000));
  vh.loop.Advance(500);
  const std::int64_t resends = app->engine().counters().resends;
  // A story file dropped on the run order is appended to the live script: the run order and
  // the prompt that is running both learn of it.
  ASSERT_TRUE(app->files().ReadScriptFile(kFixtures + "story-2x.sml"));
  vh.loop.Advance(500);
  const std::vector<std::string> ids = StoryIds();
  ASSERT_EQ(ids.size(), before + 1);
  EXPECT_EQ(ids.back(), "A10");
  EXPECT_GT(app->engine().counters().resends, resends);
  EXPECT_TRUE(app->engine().prompting());
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

TEST_F(NsmlFilesTest, OpenNewsroomStoryFilesFromTheirProgrammeFolders) {
  Open(kNewsroom + "enps/EVENING/FIRE.STY");
  EXPECT_EQ(StoryIds(), (std::vector<std::string>{"10"}));
  const store::r_object* fire = app->store().run_head()->next;
  EXPECT_EQ(fire->second_id, "ANNA");
  EXPECT_EQ(fire->load_id, "FIRE.STY");
  // The instruction in round brackets stands on a line of its own, not read.
  const store::e_object* instruction = fire->line->next->next;
  EXPECT_EQ(instruction->text_a + instruction->text_b, "(ANCHOR ON CAM 1)");
  EXPECT_TRUE(store::HasFlag(*instruction, store::line_flag::kPresenterInstruction));
  EXPECT_TRUE(vh.dialogs.asked.empty()) << "no DOS text question for a newsroom story";

  Open(kNewsroom + "ap/SIXOCLCK/Z0000001.TXT");
  EXPECT_EQ(StoryIds(), (std::vector<std::string>{"Z0000001"}));
  EXPECT_EQ(runorder::StatusOf(*app->store().run_head()->next), runorder::StoryStatus::kDrop);
  const std::string row = run->model().DataCell(1, 0).text + "|" + run->model().DataCell(1, 1).text;
  EXPECT_NE(row.find("Z0000001"), std::string::npos) << row;
}

}  // namespace
}  // namespace telvane::ui
