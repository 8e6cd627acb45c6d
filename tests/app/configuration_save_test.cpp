// What the configuration save keeps besides the settings: the recent files, the windows'
// places (from the view, at the moment of the save) and the program directory's list files.

#include <gtest/gtest.h>

#include "platform/files.h"
#include "shell_fixture.h"

namespace telvane::app {
namespace {

TEST_F(ShellTest, TheRecentFilesGoWithTheConfiguration) {
  Start();
  RunStartup();
  EXPECT_EQ(view.reopens, 1);  // the editor's creation reopens the windows left open
  app->AddRecentFile(dir.File("first.tvl"));
  app->AddRecentFile(dir.File("second.tvl"));
  ASSERT_TRUE(app->SaveConfiguration().ok());
  EXPECT_EQ(view.places_stored, 1);
  const std::string ini = *platform::ReadWholeFile(app->config_path());
  EXPECT_NE(ini.find("[Recent Files]\r\nFile1=" + dir.File("second.tvl") +
                     "\r\nFile2=" + dir.File("first.tvl") + "\r\nFile3=\r\nFile4=\r\n"),
            std::string::npos);

  app.reset();
  Start();
  EXPECT_EQ(app->recent_files(),
            (std::vector<std::string>{dir.File("second.tvl"), dir.File("first.tvl")}));
  // A copy of the configuration takes them along, and Load Config tells the windows.
  app->AddRecentFile(dir.File("third.tvl"));
  ASSERT_TRUE(app->SaveConfigCopy(dir.File("copy.ini")).ok());
  EXPECT_NE(platform::ReadWholeFile(dir.File("copy.ini"))->find("File1=" + dir.File("third.tvl")),
            std::string::npos);
  ASSERT_TRUE(app->LoadConfigCopy(dir.File("copy.ini")).ok());
  EXPECT_EQ(view.configurations_applied, 1);
}

TEST_F(ShellTest, TheListFilesThatWereLoadedAreWrittenAtTheSave) {
  dir.Write("brackets.txt", "  []\r\n{\r\n\r\n");
  dir.Write("breaks.txt", "take \r\nCue\r\n");
  Start();
  ASSERT_TRUE(app->SaveConfiguration().ok());
  EXPECT_EQ(*platform::ReadWholeFile(dir.File("brackets.txt")), "[]\r\n{{\r\n");
  EXPECT_EQ(*platform::ReadWholeFile(dir.File("breaks.txt")), "TAKE\r\nCUE\r\n");
  EXPECT_FALSE(platform::FileExists(dir.File("newstar.txt")));
}

}  // namespace
}  // namespace telvane::app
