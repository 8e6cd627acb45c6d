// NSML story files and run orders through File > Open of the running program.

#include <gtest/gtest.h>

#include <QAction>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "program_under_test.h"
#include "runorder/ui/run_screen.h"

namespace telvane::ui {
namespace {

const std::string kFixtures = TELVANE_SOURCE_DIR "/tests/formats/fixtures/nsml/";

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

}  // namespace
}  // namespace telvane::ui
