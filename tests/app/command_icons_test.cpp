// The pictures of the buttons and menu items: every tool button has one, and every entry names
// a real button or item, so that a misspelt name cannot leave a control bare.

#include "app/command_icons.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "app/main_menu.h"
#include "app/window_layout.h"

namespace telvane::app {
namespace {

// The run order's, the programmes window's and the prompt control panel's buttons, which have
// no table in the core.
constexpr std::string_view kOtherButtons[] = {"RunTopBtn",
                                              "RunBottomBtn",
                                              "RunAirBtn",
                                              "RunEndBtn",
                                              "RunInsertBtn",
                                              "RunBlockMoveBtn",
                                              "RunPnewBtn",
                                              "RunDropBtn",
                                              "RunTimeBtn",
                                              "SaveRunOrderRemoteBtn",
                                              "SaveStoryRemoteBtn",
                                              "SaveAllRemoteBtn",
                                              "ProgramRefreshBtn",
                                              "ProgramViewAllBtn",
                                              "ProgramViewNoneBtn",
                                              "ProgramResequenceBtn",
                                              "ProgramDeleteBtn",
                                              "TopBtn",
                                              "PrevBtn",
                                              "NextBtn",
                                              "StopBtn",
                                              "PauseBtn",
                                              "CueUpBtn",
                                              "CueDownBtn",
                                              "DirectionBtn",
                                              "LatchBtn"};

// Collects every command name known to the program: tool buttons, the other buttons and menu
// items. Each button must have a picture, while menu items need not have one. Each icon entry must
// name a known command, appear once, and name a .bmp file when it is shipped.
TEST(CommandIcons, EveryToolButtonHasAPictureAndEveryEntryARealCommand) {
  std::set<std::string_view> known;
  for (const ToolButtonDef& b : MainToolButtons()) {
    known.insert(b.name);
    EXPECT_NE(IconOf(b.name), nullptr) << b.name;
  }
  for (std::string_view name : kOtherButtons) {
    known.insert(name);
    EXPECT_NE(IconOf(name), nullptr) << name;
  }
  for (const MenuItemDef& item : MainMenuItems()) known.insert(item.name);

  std::set<std::string_view> seen;
  for (const CommandIcon& icon : CommandIcons()) {
    // A misspelt command in the icon table fails here, because no button or item carries that
    // name.
    EXPECT_TRUE(known.contains(icon.command)) << icon.command;
    // insert reports false in .second when the command is already in the set, so a second entry
    // for it is caught.
    EXPECT_TRUE(seen.insert(icon.command).second) << "twice: " << icon.command;
    EXPECT_FALSE(icon.name.empty()) << icon.command;
    if (icon.source == IconSource::kShipped) {
      EXPECT_TRUE(icon.name.ends_with(".bmp")) << icon.command;
    }
  }
}

// Each pair must resolve to the same picture name, so a button and its menu item cannot drift
// apart.
TEST(CommandIcons, AButtonAndItsMenuItemShowTheSamePicture) {
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {"OpenBtn", "FileOpenItem"},
      {"SaveBtn", "FileSaveScriptItem"},
      {"RunTopBtn", "ShowTopStoryItem"},
      {"RunAirBtn", "ShowAirStoryItem"},
      {"RunDropBtn", "DropStoryItem"},
      {"PromptBlackBtn", "PromptBlankScreenItem"},
      {"ControlBtn", "ViewSpeedControlItem"},
      {"SlugBtn", "EditCreateSlugItem"},
  };
  for (const auto& [button, item] : pairs) {
    ASSERT_NE(IconOf(button), nullptr) << button;
    ASSERT_NE(IconOf(item), nullptr) << item;
    EXPECT_EQ(IconOf(button)->name, IconOf(item)->name) << button;
  }
  // An unknown name gives a null pointer rather than a default picture.
  EXPECT_EQ(IconOf("NoSuchBtn"), nullptr);
}

}  // namespace
}  // namespace telvane::app
