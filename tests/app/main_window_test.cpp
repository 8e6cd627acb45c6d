// The main window's rules that need no window: recent files, File New and its questions, Zap,
// File Delete, the newsroom choice, the enabling rules and the layout arithmetic.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_menu.h"
#include "app/menu_enabling.h"
#include "app/network_button.h"
#include "app/recent_files.h"
#include "app/window_layout.h"
#include "shell_fixture.h"

namespace telvane::app {
namespace {

using config::Key;
using platform::BoxAnswer;

// Each case feeds its paths to a fresh RecentFiles and expects the list newest first. A reopened
// path moves to the top instead of appearing twice. Paths differing only in letter case count as
// one, and the newest spelling is kept, so "/B.TVL" replaces "/b.tvl". A fifth distinct path
// pushes out the oldest, so at most four remain.
TEST(RecentFiles, MoveToTopKeepFourAndCaptionWithNumbers) {
  struct Case {
    std::vector<std::string> opened;
    std::vector<std::string> expected;
  };
  // Traced: opening /a, /b, /c, then /a again takes /a out of third place and puts it first,
  // leaving /c and then /b below it. In the last case the reopened "/4" is already on top, so all
  // four stay.
  const Case cases[] = {
      {{"/a.tvl", "/a.tvl"}, {"/a.tvl"}},
      {{"/a.tvl", "/b.tvl", "/c.tvl", "/a.tvl"}, {"/a.tvl", "/c.tvl", "/b.tvl"}},
      {{"/a.tvl", "/b.tvl", "/B.TVL"}, {"/B.TVL", "/a.tvl"}},
      {{"/1", "/2", "/3", "/4", "/5"}, {"/5", "/4", "/3", "/2"}},
      {{"/1", "/2", "/3", "/4", "/4"}, {"/4", "/3", "/2", "/1"}},
  };
  for (const Case& c : cases) {
    RecentFiles recent;
    for (const std::string& path : c.opened) recent.Add(path);
    EXPECT_EQ(recent.entries(), c.expected);
  }
  RecentFiles recent;
  recent.Add("/x/one.tvl");
  recent.Add("/x/two.tvl");
  // Captions number entries from 1 behind an ampersand accelerator, so index 0 is "&1". An index
  // past the end gives an empty caption rather than failing.
  EXPECT_EQ(recent.Caption(0), "&1 /x/two.tvl");
  EXPECT_EQ(recent.Caption(1), "&2 /x/one.tvl");
  EXPECT_EQ(recent.Caption(2), "");
  // Removal also ignores case: "/X/TWO.tvl" removes "/x/two.tvl".
  recent.Remove("/X/TWO.tvl");
  EXPECT_EQ(recent.entries(), std::vector<std::string>{"/x/one.tvl"});
}

// A minimal script in the native text format with CRLF line ends. Opening it gives a store of two
// lines, which the Zap test relies on.
std::string NativeScript() {
  return "QMR5\r\n11\r\nFont Selection:0\r\nFont1:Arial/64/12\r\nFont2:Arial/64/12\r\n"
         "Font3:Arial/64/12\r\nFont4:Arial/64/12\r\nFont5:Arial/64/12\r\nFont6:Arial/64/12\r\n"
         "Font7:Arial/64/12\r\nFont8:Arial/64/12\r\nIlsp:0/0/0/0/0/0/0/0\r\nColor:YES\r\n"
         "16,2057,1,,0,[1] NEWS\r\n\r\n0,8;\r\n\r\n7\r\n56,8;\r\n\r\n\r\n"
         "0,2057,Good evening.\r\n\r\n0,13;\r\n\r\n7\r\n56,13;\r\n\r\n\r\n";
}

// The two dialog opens take the queued file choices in order, so two.tvl ends up on top.
TEST_F(ShellTest, OpeningByDialogListsTheFileAndAMissingRecentEntryIsDropped) {
  dir.Write("one.tvl", NativeScript());
  dir.Write("two.tvl", NativeScript());
  Start();
  RunStartup();
  vh.dialogs.files = {dir.File("one.tvl"), dir.File("two.tvl")};
  ASSERT_TRUE(app->FileOpen(false));
  ASSERT_TRUE(app->FileOpen(false));
  EXPECT_EQ(app->recent_files(),
            (std::vector<std::string>{dir.File("two.tvl"), dir.File("one.tvl")}));
  // The file's folder, without its trailing separator, is where the next dialogue starts.
  EXPECT_EQ(app->settings().Text(Key::kConstantsDefaultDir),
            dir.path().substr(0, dir.path().size() - 1));

  // Once one.tvl is deleted it sits at index 1, so opening that entry fails. The shell asks
  // message 4 with the path, drops the entry, and two.tvl is left as "&1".
  std::filesystem::remove(dir.File("one.tvl"));
  // Clearing the recorded questions first means AskedTexts holds only what the failed open asked.
  vh.dialogs.asked.clear();
  EXPECT_FALSE(app->OpenRecentFile(1));
  EXPECT_EQ(AskedTexts(),
            std::vector<std::string>{app->MessageText(4) + ": " + dir.File("one.tvl")});
  EXPECT_EQ(app->recent_files(), std::vector<std::string>{dir.File("two.tvl")});
  EXPECT_EQ(app->RecentFileCaption(0), "&1 " + dir.File("two.tvl"));
}

// Each case queues message box answers and Save Script As choices, then states whether the script
// ends cleared and which message numbers were asked, in order. Message 11 is always asked first.
// When the save dialog is cancelled (nullopt), message 3 follows.
TEST_F(ShellTest, FileNewAsksAboutUnsavedChanges) {
  struct Case {
    std::deque<BoxAnswer> answers;
    std::deque<std::optional<std::string>> files;  // the Save Script As choices
    bool cleared;
    std::vector<int> asked;
  };
  const std::string saved = dir.File("kept.tvl");
  // In the last case, No to message 3 opens the save dialog again, which then picks kept.tvl, so
  // two file choices are queued.
  const Case cases[] = {
      {{BoxAnswer::kNo}, {}, true, {11}},
      {{BoxAnswer::kCancel}, {}, false, {11}},
      {{BoxAnswer::kYes}, {saved}, true, {11}},
      // The save was cancelled: Yes discards, No chooses again, Cancel keeps the script.
      {{BoxAnswer::kYes, BoxAnswer::kYes}, {std::nullopt}, true, {11, 3}},
      {{BoxAnswer::kYes, BoxAnswer::kCancel}, {std::nullopt}, false, {11, 3}},
      {{BoxAnswer::kYes, BoxAnswer::kNo}, {std::nullopt, saved}, true, {11, 3}},
  };
  dir.Write("story.tvl", NativeScript());
  Start();
  RunStartup();
  for (const Case& c : cases) {
    // Removing kept.tvl before each case lets the later exists check prove that this case saved
    // it.
    std::filesystem::remove(saved);
    // Reopening story.tvl and marking it changed gives every case the same start, since an earlier
    // case may have cleared the script.
    ASSERT_TRUE(app->OpenScriptByName(dir.File("story.tvl")));
    app->store().MarkChanged(true);
    vh.dialogs.asked.clear();
    vh.dialogs.answers = c.answers;
    vh.dialogs.files = c.files;
    EXPECT_EQ(app->FileNew(), c.cleared);
    // A cleared script has a single line and no name. A kept one still has story.tvl's two lines
    // and its name.
    EXPECT_EQ(app->store().line_count() == 1, c.cleared);
    EXPECT_EQ(app->script_name().empty(), c.cleared);
    std::vector<std::string> expected;
    for (int n : c.asked) expected.push_back(app->MessageText(n));
    EXPECT_EQ(AskedTexts(), expected);
    // The save is expected only when the last queued file choice is a path rather than a cancel.
    if (!c.files.empty() && c.files.back()) {
      EXPECT_TRUE(std::filesystem::exists(saved)) << "the script is saved before it is cleared";
    }
    // The new empty script is unchanged: a second File New asks nothing.
    if (c.cleared) {
      EXPECT_FALSE(app->store().script_changed());
      vh.dialogs.asked.clear();
      EXPECT_TRUE(app->FileNew());
      EXPECT_TRUE(AskedTexts().empty());
    }
  }
}

TEST_F(ShellTest, ZapAsksOnlyWhenTheScriptHasText) {
  dir.Write("story.tvl", NativeScript());
  Start();
  RunStartup();
  // With nothing opened, Zap returns false without asking.
  EXPECT_FALSE(app->Zap());
  EXPECT_TRUE(vh.dialogs.asked.empty());

  ASSERT_TRUE(app->OpenScriptByName(dir.File("story.tvl")));
  vh.dialogs.answers = {BoxAnswer::kCancel};
  EXPECT_FALSE(app->Zap());
  // An unchanged script gets the short question, message 626 plus "?". Cancel leaves its two
  // lines.
  EXPECT_EQ(vh.dialogs.asked.back().text, app->MessageText(626) + "?");
  EXPECT_EQ(app->store().line_count(), 2);

  app->store().MarkChanged(true);
  vh.dialogs.answers = {BoxAnswer::kOk};
  EXPECT_TRUE(app->Zap());
  // Once the script is marked changed, message 627 is added to the question, and OK clears the
  // script to one line.
  EXPECT_EQ(vh.dialogs.asked.back().text,
            app->MessageText(626) + " " + app->MessageText(627) + "?");
  EXPECT_EQ(app->store().line_count(), 1);
}

// The file to delete comes from the dialog queue. The question is message 16 and the path, with
// Yes and Cancel buttons.
TEST_F(ShellTest, FileDeleteAsksAndReportsAFailure) {
  dir.Write("old.txt", "x");
  Start();
  vh.dialogs.files = {dir.File("old.txt")};
  vh.dialogs.answers = {BoxAnswer::kCancel};
  EXPECT_FALSE(app->FileDelete());
  EXPECT_TRUE(std::filesystem::exists(dir.File("old.txt")));
  EXPECT_EQ(vh.dialogs.asked.back().text, app->MessageText(16) + " " + dir.File("old.txt"));
  EXPECT_EQ(vh.dialogs.asked.back().buttons, platform::BoxButtons::kYesCancel);

  vh.dialogs.files = {dir.File("old.txt")};
  vh.dialogs.answers = {BoxAnswer::kYes};
  EXPECT_TRUE(app->FileDelete());
  EXPECT_FALSE(std::filesystem::exists(dir.File("old.txt")));

  // The file is already gone, so the delete fails and message 702 with the path is shown in a
  // plain box.
  vh.dialogs.files = {dir.File("old.txt")};
  vh.dialogs.answers = {BoxAnswer::kYes};
  EXPECT_FALSE(app->FileDelete());
  EXPECT_EQ(vh.dialogs.asked.back().text, app->MessageText(702) + ": " + dir.File("old.txt"));
  EXPECT_EQ(vh.dialogs.asked.back().kind, platform::BoxKind::kPlain);
}

// While remote polling is on, message 768 refuses the choice and both the newsroom and the default
// remote script flag stay as they were. During an Avid transfer, message 997 refuses it instead.
TEST_F(ShellTest, NewsroomChoiceIsRefusedWhilePollingOrDuringAnAvidTransfer) {
  Start();
  app->SetRemotePolling(true);
  EXPECT_FALSE(app->SelectNewsroom(NewsroomSystem::kAvid));
  EXPECT_EQ(AskedTexts(), std::vector<std::string>{app->MessageText(768)});
  EXPECT_EQ(app->newsroom(), NewsroomSystem::kDefault);
  EXPECT_TRUE(app->settings().Bool(Key::kMainDefaultRemoteScript));

  app->SetRemotePolling(false);
  EXPECT_TRUE(app->SelectNewsroom(NewsroomSystem::kAvid));
  EXPECT_EQ(app->newsroom(), NewsroomSystem::kAvid);
  // Choosing Avid clears the default remote script flag and gives the network button a width of
  // 44.
  EXPECT_FALSE(app->settings().Bool(Key::kMainDefaultRemoteScript));
  EXPECT_EQ(NetworkButtonsFor(app->settings()).network_width, 44);

  app->SetAvidTransfer(true);
  EXPECT_FALSE(app->SelectNewsroom(NewsroomSystem::kEnps));
  EXPECT_EQ(AskedTexts().back(), app->MessageText(997));
  EXPECT_EQ(app->newsroom(), NewsroomSystem::kAvid);

  app->SetAvidTransfer(false);
  EXPECT_TRUE(app->SelectNewsroom(NewsroomSystem::kEnps));
  // ENPS hides the network button and shows the ENPS one. Nepras then changes the remote mask from
  // "*.dat" to "Q*", sets the run order file name and clears the ENPS remote script flag.
  const NetworkButtons enps = NetworkButtonsFor(app->settings());
  EXPECT_FALSE(enps.network_visible);
  EXPECT_TRUE(enps.enps_visible);
  EXPECT_EQ(app->settings().Text(Key::kConstantsRemoteMask), "*.dat");
  EXPECT_TRUE(app->SelectNewsroom(NewsroomSystem::kNepras));
  EXPECT_EQ(app->settings().Text(Key::kConstantsRemoteMask), "Q*");
  EXPECT_EQ(app->settings().Text(Key::kConstantsRunOrderFilename), "telvane.txt");
  EXPECT_FALSE(app->settings().Bool(Key::kMainEnpsRemoteScript));
}

// Panels are laid out leftward from width − 1, each with a 1-pixel gap. Their widths depend on ppi
// only, which is why two window widths are tried. At 96 ppi and width 640, the read-only panel is
// at 640 − 1 − 20 = 619, 20 wide and 25 high. The first shown flag changes only the insert panel,
// from 86 to 100 at 96 ppi. Hidden master/slave and battery panels have zero width. The status
// line fills from the end panel to the nexus panel.
TEST(StatusBarLayout, RightPanelsFromTheEdgeAndTheStatusLineTakesTheRest) {
  struct Case {
    int ppi;
    StatusPanels shown;
    int read_only, edit_changed, run_time, insert, end_panel;
  };
  const Case cases[] = {
      {96, {}, 20, 80, 74 + 82 + 1, 86, 56},
      {120, {}, 24, 120, 86 + 110 + 1, 120, 64},
      {96, {true, false, false, false}, 20, 80, 157, 100, 56},
      {120, {true, false, false, false}, 24, 120, 197, 150, 64},
  };
  for (const Case& c : cases) {
    for (const int width : {640, 1000}) {
      const StatusLayout l = LayOutStatusBar(width, c.ppi, c.shown);
      EXPECT_EQ(l.read_only, (PanelRect{width - 1 - c.read_only, 0, c.read_only, 25}));
      EXPECT_EQ(l.edit_changed.width, c.edit_changed);
      EXPECT_EQ(l.edit_changed.x + l.edit_changed.width + 1, l.read_only.x);
      EXPECT_EQ(l.run_time.width, c.run_time);
      EXPECT_EQ(l.run_time.x + l.run_time.width + 1, l.edit_changed.x);
      EXPECT_EQ(l.insert.width, c.insert);
      EXPECT_EQ(l.nexus.width, 26);
      EXPECT_EQ(l.nexus.x + 27, l.insert.x);
      EXPECT_EQ(l.run_order_end.width, c.end_panel);
      EXPECT_EQ(l.status_line.x, c.end_panel + 1);
      EXPECT_EQ(l.status_line.x + l.status_line.width + 1, l.nexus.x);
      EXPECT_EQ(l.master_slave.width, 0);
      EXPECT_EQ(l.usb_battery.width, 0);
    }
  }
  // Shown panels take their places in the row: the battery beside the read-only panel, the
  // master/slave lights after the insert panel, the caption panel leftmost.
  const StatusLayout all = LayOutStatusBar(800, 96, {false, true, true, true});
  // At width 800, the read-only panel is at 779. The 40-wide battery panel plus its gap ends
  // there, so x = 800 − 21 − 41 = 738.
  EXPECT_EQ(all.usb_battery, (PanelRect{800 - 21 - 41, 0, 40, 25}));
  EXPECT_EQ(all.master_slave.x + 27, all.insert.x);
  EXPECT_EQ(all.nexus.x + 27, all.master_slave.x);
  // The caption panel is 80 wide plus its 1-pixel gap.
  EXPECT_EQ(all.closed_caption.x + 81, all.nexus.x);
  EXPECT_EQ(all.status_line.x + all.status_line.width + 1, all.closed_caption.x);
}

// The callback gives each button's width, with 0 for the two with no room. Buttons start at x = 2
// with 2-pixel gaps inside a group. Between groups the gap is 5 at 96 ppi but 2 at 120.
TEST(ToolPanelLayout, GroupsAndWidthsFollowTheResolution) {
  for (const int ppi : {96, 120}) {
    const int width = ToolButtonWidth(ppi);
    const int gap = ppi == 120 ? 2 : 5;
    const auto places = LayOutToolButtons(ppi, [&](std::string_view name) {
      if (name == "EnpsBtn" || name == "ColorBtn") return 0;  // hidden: no room
      return name == "NetworkBtn" ? 44 : width;
    });
    ASSERT_EQ(places.size(), 21u);
    EXPECT_EQ(places[0].name, "OpenBtn");
    EXPECT_EQ(places[0].rect.x, 2);
    EXPECT_EQ(places[1].rect.x, 2 + width + 2);
    // ControlBtn ends the first group; PromptBlackBtn starts the second after the group gap.
    EXPECT_EQ(places[8].name, "PromptBlackBtn");
    EXPECT_EQ(places[8].rect.x, places[7].rect.x + width + gap);
    EXPECT_EQ(places[13].name, "BookmarkBtn");
    EXPECT_EQ(places[14].name, "BoldBtn");
    EXPECT_EQ(places[14].rect.x, places[13].rect.x + width + gap);
    EXPECT_EQ(places.back().name, "NetworkBtn");
    EXPECT_EQ(places.back().rect.width, 44);
    // The network button comes last, 44 wide, with the ordinary 2-pixel gap after the button
    // before it.
    EXPECT_EQ(places.back().rect.x, places[19].rect.x + width + 2);
  }
}

TEST(MenuEnabling, FollowsTheWindowsAndThePrompt) {
  // Looks an item up by name. A name absent from EnabledItems records a failure, so a renamed item
  // is not silently read as off.
  const auto on = [](const WindowState& s, std::string_view name) {
    for (const ItemState& item : EnabledItems(s)) {
      if (item.name == name) return item.on;
    }
    ADD_FAILURE() << name;
    return false;
  };
  WindowState none;
  EXPECT_FALSE(on(none, "FileSaveScriptItem"));
  EXPECT_FALSE(on(none, "SaveBtn"));
  // Restoring the edit form is offered only while no editor window exists.
  EXPECT_TRUE(on(none, "HelpRestoreEditFormItem"));
  WindowState editor;
  editor.editor = true;
  EXPECT_TRUE(on(editor, "FileSaveStoryAsItem"));
  EXPECT_FALSE(on(editor, "HelpRestoreEditFormItem"));
  EXPECT_FALSE(on(editor, "PromptRestartItem"));
  // Prompting enables restart and the black button. With cut to black off, the blank screen item
  // is disabled.
  editor.prompting = true;
  EXPECT_TRUE(on(editor, "RestartBtn"));
  EXPECT_TRUE(on(editor, "PromptBlackBtn"));
  editor.cut_to_black = false;
  EXPECT_FALSE(on(editor, "PromptBlankScreenItem"));
}

TEST(MenuItems, ColourCaptionsTakeTheirLettersInAssignmentOrder) {
  MessageCatalogue catalogue;
  catalogue.Parse("heading\n150=Run Order\n210=Background\n211=Foreground\n216=Cloaked\n");
  // Returns "missing" for an unknown name, so a renamed item fails the comparison instead of being
  // looked up out of range.
  const auto caption = [&](std::string_view name) {
    const auto items = ColourItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].name == name) return ColourItemCaption(i, catalogue);
    }
    return std::string("missing");
  };
  // Accelerators A to Z and then digits are handed out in ColourItems order. An item past them has
  // no accelerator. The texts join catalogue entries, such as 150 and 210 for "Run Order
  // Background".
  EXPECT_EQ(caption("DefaultColorItem"), "&A Default");
  EXPECT_EQ(caption("RunOrderBackgroundItem"), "&B Run Order Background");
  EXPECT_EQ(caption("CloakedForegroundItem"), "&K Cloaked Foreground");
  EXPECT_EQ(caption("OverrunErrorBackgroundItem"), "&Y Overrun Error");
  EXPECT_EQ(caption("SpellErrorBackgroundItem"), "&Z Spell Error");
  EXPECT_EQ(caption("MosEventForegroundItem"), "&1 MOS Event Foreground");
  EXPECT_EQ(caption("VgaCuePanelBackgroundItem"), "VGA Cue Panel Background");
}

}  // namespace
}  // namespace telvane::app
