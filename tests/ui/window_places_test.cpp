// What the operator set survives the program: window places, recent files and the windows
// left open are written at the configuration save and come back at the next start, and Load
// Config puts its places, check marks and panels on the windows at once.

#include "app/ui/window_places.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <filesystem>
#include <memory>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "app/window_layout.h"
#include "editor/ui/edit_screen.h"
#include "platform/files.h"
#include "prompt/ui/prompt_control.h"
#include "prompt/ui/prompt_output.h"
#include "runorder/ui/run_screen.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

using platform::BoxAnswer;

using Program = testing::ProgramUnderTest;

using WindowPlacesTest = testing::ProgramTest;

// The first program is closed inside a block, so its settings are written before the second
// program starts on the same folder.
TEST_F(WindowPlacesTest, PlacesRecentFilesAndOpenWindowsComeBackAtTheNextStart) {
  const QRect main(30, 40, 900, 700);
  const QRect editor(5, 6, 510, 320);
  const QRect run_order(520, 10, 300, 250);
  const QRect list(600, 500, 320, 240);
  {
    Program first(vh, dir.path());
    MoveToFrame(first.form(), main);
    MoveToPlace(*first.edit(), editor);
    MoveToPlace(*first.run(), run_order);
    first.Item("ViewMessageListItem")->setChecked(true);
    auto* message_list = first.form().findChild<QWidget*>(QStringLiteral("TMessageListForm"));
    ASSERT_NE(message_list, nullptr);
    MoveToPlace(*message_list, list);
    first.Item("ViewSpeedControlItem")->setChecked(true);
    first.Item("ViewHardReturnsItem")->setChecked(true);
    first.app.AddRecentFile(dir.File("older.tvl"));
    first.app.AddRecentFile(dir.File("latest.tvl"));
    // The queued Ok answers the box raised when the first program's form closes.
    vh.dialogs.answers = {BoxAnswer::kOk};
    ASSERT_TRUE(first.form().close());
  }
  // Closing writes telvn32.ini in the program folder, and the recent list must be in it with the
  // last file added as File1.
  const std::string ini = *platform::ReadWholeFile(dir.File("telvn32.ini"));
  EXPECT_NE(ini.find("[Recent Files]\r\nFile1=" + dir.File("latest.tvl")), std::string::npos);

  Program second(vh, dir.path());
  EXPECT_EQ(CurrentFrame(second.form()), main);
  EXPECT_EQ(CurrentPlace(*second.edit()), editor);
  EXPECT_EQ(CurrentPlace(*second.run()), run_order);
  // Recent files come back newest first, in the order the first program recorded them.
  EXPECT_EQ(second.app.recent_files(),
            (std::vector<std::string>{dir.File("latest.tvl"), dir.File("older.tvl")}));
  // The File1 menu item must be visible and end with the newest file's path.
  EXPECT_TRUE(second.Item("File1")->isVisible());
  EXPECT_TRUE(
      second.Item("File1")->text().endsWith(QString::fromStdString(dir.File("latest.tvl"))));
  auto* message_list = second.form().findChild<QWidget*>(QStringLiteral("TMessageListForm"));
  ASSERT_NE(message_list, nullptr);
  EXPECT_TRUE(message_list->isVisible());
  EXPECT_EQ(CurrentPlace(*message_list), list);
  EXPECT_TRUE(second.Item("ViewMessageListItem")->isChecked());
  // The speed control checked in the first run must come back as a prompt control window.
  EXPECT_NE(second.form().findChild<TPromptControl*>(), nullptr);
  EXPECT_TRUE(second.Item("ViewHardReturnsItem")->isChecked());
  vh.dialogs.answers = {BoxAnswer::kOk};
  EXPECT_TRUE(second.form().close());
}

TEST_F(WindowPlacesTest, LoadConfigPutsItsPlacesCheckMarksAndPanelsOnTheWindows) {
  Program program(vh, dir.path());
  // The sections give the main and edit window places, the menu check marks and panels, and the
  // inverse prompt option. Top and Left become y and x, so Left=80, Top=70 gives QRect(80, 70,
  // 800, 600).
  dir.Write("other.ini",
            "[Main]\r\nTop=70\r\nLeft=80\r\nWidth=800\r\nHeight=600\r\n"
            "[Edit]\r\nTop=200\r\nLeft=10\r\nWidth=400\r\nHeight=300\r\n"
            "[Menu]\r\nMain Panel=0\r\nFont Panel=0\r\nHard Cret=1\r\nMessage=1\r\n"
            "[PC Card]\r\nInverse=1\r\n");
  vh.dialogs.answers = {BoxAnswer::kOk};
  ASSERT_TRUE(program.app.LoadConfigCopy(dir.File("other.ini")).ok());
  EXPECT_EQ(CurrentFrame(program.form()), QRect(80, 70, 800, 600));
  EXPECT_EQ(CurrentPlace(*program.edit()), QRect(10, 200, 400, 300));
  // Main Panel=0 must both hide the panel and clear its menu check mark.
  EXPECT_FALSE(program.form().findChild<QWidget*>(QStringLiteral("MainToolPanel"))->isVisible());
  EXPECT_FALSE(program.Item("ViewMainToolPanelItem")->isChecked());
  EXPECT_FALSE(program.Item("ViewFontToolPanelItem")->isChecked());
  EXPECT_TRUE(program.Item("ViewHardReturnsItem")->isChecked());
  EXPECT_TRUE(program.Item("PromptInverseItem")->isChecked());
  EXPECT_TRUE(program.Item("ViewMessageListItem")->isChecked());
  // Loading the configuration copy ends with message 601 shown to the operator.
  EXPECT_EQ(vh.dialogs.asked.back().text, program.app.MessageText(601));
}

TEST_F(WindowPlacesTest, FontCommandsAreRefusedWhileTheConfigurationIsLocked) {
  Program program(vh, dir.path());
  // With the configuration lock on, each font command must raise only message 500 and leave prompt
  // font 0 unchanged.
  program.app.settings().SetBool(config::Key::kMainConfigurationLock, true);
  const config::PromptFontSetting before = program.app.settings().PromptFont(0);
  for (const char* item :
       {"FontsFont1Item", "SetDefaultFontsItem", "SetStudioInstructionsFontItem"}) {
    vh.dialogs.asked.clear();
    program.Item(item)->trigger();
    ASSERT_EQ(vh.dialogs.asked.size(), 1u) << item;
    EXPECT_EQ(vh.dialogs.asked[0].text, program.app.MessageText(500)) << item;
  }
  EXPECT_EQ(program.app.settings().PromptFont(0), before);
}

}  // namespace
}  // namespace telvane::ui
