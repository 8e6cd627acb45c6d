// The main window's menus, tool buttons and status bar under the offscreen platform.

#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <filesystem>
#include <map>
#include <set>

#include "app/application.h"
#include "app/editor_link.h"
#include "app/ui/main_form.h"
#include "app/ui/prompt_windows.h"
#include "editor/ui/edit_screen.h"
#include "platform/qt/qt_host.h"
#include "prompt/ui/prompt_output.h"
#include "runorder/ui/display_rt_screen.h"
#include "runorder/ui/run_screen.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

using platform::BoxAnswer;
using platform::qt::FromCatalogue;

// The keys of the menu items as the operator knows them.
const std::map<QString, QString>& ExpectedKeys() {
  // The table is built once, on the first call, and every test shares it. An item with no entry
  // here is expected to have no shortcut at all, so a key added to the program fails the first
  // test until it is listed here too.
  static const std::map<QString, QString> keys = {
      {"FileNewItem", "Ctrl+N"},
      {"FileOpenItem", "Ctrl+O"},
      {"FileAppendItem", "Ctrl+E"},
      {"FileSaveScriptItem", "Ctrl+S"},
      {"FileSaveStoryRemoteItem", "Ctrl+T"},
      {"FilePrintStoryItem", "F7"},
      {"FilePrintScriptItem", "Ctrl+F7"},
      {"FilePrintRunOrderItem", "Shift+F7"},
      {"EditUndoItem", "Ctrl+Z"},
      {"EditCutItem", "Ctrl+X"},
      {"EditCopyItem", "Ctrl+C"},
      {"EditPasteItem", "Ctrl+V"},
      {"EditDeleteItem", "Ctrl+Del"},
      {"EditSelectSentenceItem", "Ctrl+J"},
      {"EditSelectParagraphItem", "Ctrl+K"},
      {"EditSelectStoryItem", "Ctrl+L"},
      {"EditSelectProgramItem", "Ctrl+M"},
      {"EditSelectAllItem", "Ctrl+A"},
      {"EditSelectAllSluglinesItem", "Ctrl+Shift+S"},
      {"EditFindItem", "Ctrl+F"},
      {"EditReplaceItem", "Ctrl+H"},
      {"EditInsertItem", "Ins"},
      {"EditReformatItem", "Ctrl+F3"},
      {"EditCreateSlugItem", "Ctrl+F5"},
      {"EditCloakLineItem", "Ctrl+F10"},
      {"EditSnapshotLineItem", "F6"},
      {"EditNonCaptionItem", "Ctrl+F11"},
      {"EditDeleteLineItem", "Ctrl+Y"},
      {"ShiftFocusItem", "F3"},
      {"EscapeItem", "Esc"},
      {"GridsUpItem", "Ctrl+Shift+A"},
      {"GridsNarrowerItem", "Ctrl+Shift+B"},
      {"MosEventTriggerItem", "F10"},
      {"PciCueLeftItem", "Ctrl+Shift+Left"},
      {"PciCueRightItem", "Ctrl+Shift+Right"},
      {"LeftMarginIncreaseItem", "Ctrl+Shift+C"},
      {"LeftMarginDecreaseItem", "Ctrl+Shift+D"},
      {"RightMarginIncreaseItem", "Ctrl+Shift+E"},
      {"RightMarginDecreaseItem", "Ctrl+Shift+F"},
      {"BackgroundMessageIncreaseItem", "Ctrl+Shift+G"},
      {"BackgroundMessageDecreaseItem", "Ctrl+Shift+H"},
      {"Macro0Item", "Ctrl+1"},
      {"Macro1SaveItem", "Ctrl+2"},
      {"Macro2Item", "Ctrl+3"},
      {"Macro3Item", "Ctrl+4"},
      {"Macro4Item", "Ctrl+5"},
      {"Macro5Item", "Ctrl+6"},
      {"Macro6Item", "Ctrl+7"},
      {"Macro7Item", "Ctrl+8"},
      {"Macro8Item", "Ctrl+9"},
      {"Macro9Item", "Ctrl+0"},
      {"Macro10Item", "Ctrl+-"},
      {"Macro11Item", "Ctrl+="},
      {"RunTrackOffsetUpItem", "Ctrl+Shift+J"},
      {"RunTrackOffsetDownItem", "Ctrl+Shift+K"},
      {"SiShiftUpItem", "Ctrl+Shift+1"},
      {"SiShiftDownItem", "Ctrl+Shift+2"},
      {"CompleteNewLineItem", "Ctrl+Return"},
      {"InsertSlugLinesItem", "Shift+F2"},
      {"InsertPageBreakItem", "Ctrl+P"},
      {"InsertHardReturnItem", "Ctrl+G"},
      {"InsertHardSpaceItem", "Ctrl+Shift+Space"},
      {"InsertHardBlankItem", "Ctrl+Shift+Return"},
      {"InsertHardHyphenItem", "Ctrl+Shift+-"},
      {"InsertPresenterInstructionItem", "Ctrl+Shift+Q"},
      {"InsertPackageTextItem", "Ctrl+Shift+N"},
      {"InsertStudioMarkItem", "Ctrl+/"},
      {"RemoveStudioMarkItem", "Ctrl+Shift+/"},
      {"DropStoryItem", "F5"},
      {"InsertAfterOnAirItem", "End"},
      {"PromptOnItem", "F9"},
      {"PromptOffItem", "Ctrl+F9"},
      {"PromptTrackOnItem", "F8"},
      {"PromptTrackOffItem", "Ctrl+F8"},
      {"PromptInverseItem", "Ctrl+Shift+I"},
      {"ClosedCaptionAccessItem", "F12"},
      {"PromptBlankScreenItem", "Shift+F9"},
      {"ViewMaxPreviewItem", "Ctrl+Q"},
      {"ViewSpeedControlItem", "Ctrl+R"},
      {"ViewMarkedLineItem", "Ctrl+B"},
      {"ViewRemoteInputDirectoryItem", "Shift+F3"},
      {"ViewProgramNamesItem", "Shift+F4"},
      {"OptionsBoldItem", "Ctrl+D"},
      {"OptionsItalicsItem", "Ctrl+I"},
      {"OptionsUnderlineItem", "Ctrl+U"},
      {"OptionsInverseItem", "Ctrl+W"},
      {"OptionsCloakAllSluglinesItem", "Ctrl+Shift+L"},
      {"OptionsConfigurationItem", "Shift+F5"},
      {"OptionsMasterSlaveModeItem", "F11"},
      {"HelpRestoreEditFormItem", "Ctrl+F1"},
      {"HelpRestoreRunOrderFormItem", "Ctrl+F2"},
      {"HelpResetSerialPortsItem", "Ctrl+F12"},
      {"HelpSetDefaultColorsItem", "Shift+F8"},
  };
  // The reference stays valid for the rest of the run because the map is a function-local static.
  return keys;
}

// Before anything starts, each test gets a two-line script named "story.tvl" in the fixture's
// directory, so the tests that open it by name find it.
class MainMenuTest : public testing::ProgramTest {
 protected:
  MainMenuTest() {
    // This runs in the constructor, so the file is on disk before any test calls Start. Each pair
    // gives a line's field string and its text.
    dir.Write("story.tvl",
              testing::NativeScript({{"16,2057,1,,0,", "[1] NEWS"}, {"0,2057,", "Good evening."}}));
  }
  // The main window with its permanent children, through the start-up states.
  void Start() { StartProgram(); }
  // Looks up an item by its object name through the form. Every name passed here is a Latin-1
  // literal.
  QAction* Item(const char* name) { return form->Item(QString::fromLatin1(name)); }
  // Takes a snapshot of the enabled state of every defined menu item and five tool buttons, keyed
  // by object name. Two snapshots can then be compared whole with ==, so any item that changes
  // shows up in one comparison.
  std::map<QString, bool> EnabledItems() {
    std::map<QString, bool> enabled;
    for (const app::MenuItemDef& def : app::MainMenuItems()) {
      // def.name carries its own length, so the QString is built from the data and size rather
      // than from a terminator.
      const QString name = QString::fromLatin1(def.name.data(), static_cast<int>(def.name.size()));
      // The returned item is used without a null check. The first test asserts that every defined
      // item exists on the form.
      enabled[name] = form->Item(name)->isEnabled();
    }
    // The buttons go into the same map under their own names, so a change in a button's state
    // breaks map equality just as an item's would.
    for (const char* name : {"SaveBtn", "RestartBtn", "PromptBlackBtn", "LocalCutBtn", "ZapBtn"}) {
      enabled[QString::fromLatin1(name)] =
          form->findChild<QToolButton*>(QString::fromLatin1(name))->isEnabled();
    }
    return enabled;
  }

};

// Compares the menu bar with the definition lists: the order and titles of the top menus, then
// each item's caption, shortcut, checkability, place and enabling.
TEST_F(MainMenuTest, EveryItemHasItsCaptionKeysAndPlace) {
  Start();
  const auto menus = form->menuBar()->actions();
  // This is an assertion, so the indexed loop below can never read past either list.
  ASSERT_EQ(menus.size(), static_cast<qsizetype>(app::MainMenus().size()));
  for (qsizetype i = 0; i < menus.size(); ++i) {
    const app::MenuDef& def = app::MainMenus()[static_cast<std::size_t>(i)];
    EXPECT_EQ(menus[i]->objectName().toStdString(), def.name);
    EXPECT_EQ(menus[i]->text(), FromCatalogue(app->MessageText(def.message)));
  }
  // Holds the last index seen in each parent menu. It is used to require that visible items keep
  // their definition order within their menu.
  std::map<QString, qsizetype> last_place;
  for (const app::MenuItemDef& def : app::MainMenuItems()) {
    const QString name = QString::fromLatin1(def.name.data(), static_cast<int>(def.name.size()));
    SCOPED_TRACE(name.toStdString());
    QAction* item = form->Item(name);
    ASSERT_NE(item, nullptr);
    // Captions: the catalogue's text, the design's where the catalogue has none.
    if (name == "FunctionTenSecondTimerItem") {
      EXPECT_EQ(item->text(), QStringLiteral("10 ") + FromCatalogue(app->MessageText(1325)));
    } else if (name == "OptionsSaveConfigurationAsItem") {
      EXPECT_EQ(item->text(), FromCatalogue(app->MessageText(177)));
    } else if (!name.startsWith(QStringLiteral("File")) || name.size() > 5) {
      const std::string& text = app->MessageText(def.message);
      // A message number of zero or less, or an empty catalogue entry, falls back to the caption
      // stored in the definition.
      EXPECT_EQ(item->text(), def.message > 0 && !text.empty()
                                  ? FromCatalogue(text)
                                  : QString::fromLatin1(def.caption.data(),
                                                        static_cast<int>(def.caption.size())));
    }
    // An item missing from ExpectedKeys must compare equal to an empty QKeySequence.
    const auto keys = ExpectedKeys().find(name);
    EXPECT_EQ(item->shortcut(), keys == ExpectedKeys().end()
                                    ? QKeySequence()
                                    : QKeySequence::fromString(keys->second));
    // Checkability comes from the definition, so a toggle item built as a plain action fails here.
    EXPECT_EQ(item->isCheckable(), def.checkable());
    // Hidden items are on the window, where their keys work, and in no menu.
    const QString parent =
        QString::fromLatin1(def.parent.data(), static_cast<int>(def.parent.size()));
    // findChild searches the whole tree by object name, so the definition's parent name must be
    // the object name of a QMenu somewhere under the form.
    auto* menu = form->findChild<QMenu*>(parent);
    ASSERT_NE(menu, nullptr);
    // Hidden items are checked in two places. They must not be in their menu, and they must be
    // among the form's own actions, which is what lets their shortcuts fire.
    if (def.hidden()) {
      EXPECT_FALSE(menu->actions().contains(item));
      EXPECT_TRUE(form->actions().contains(item));
    } else {
      // indexOf returns -1 when the item is not in the menu. Because the check below is strictly
      // greater and the seed is -1, a missing visible item fails too.
      const qsizetype place = menu->actions().indexOf(item);
      // try_emplace seeds -1 the first time a menu is seen, so the first item may sit at index 0.
      // For example, indices 0, 2, 5 pass, but 3 followed by 1 fails.
      EXPECT_GT(place, last_place.try_emplace(parent, -1).first->second);
      last_place[parent] = place;
    }
    // Nothing pretends: an item works, or it is disabled with its missing subsystem named.
    if (!def.missing.empty()) {
      EXPECT_FALSE(item->isEnabled());
      // ...and says why where the operator looks: its tip and the status bar.
      const QString missing =
          QString::fromLatin1(def.missing.data(), static_cast<int>(def.missing.size()));
      // This uses contains rather than equality, because the tip may wrap the subsystem's name in
      // more text.
      EXPECT_TRUE(item->toolTip().contains(missing)) << def.name;
      EXPECT_EQ(item->statusTip(), item->toolTip()) << def.name;
    } else if (!def.submenu()) {
      // Every other item that is not a submenu must carry a dynamic property "wired" set to true.
      // An unset property converts to false and fails.
      EXPECT_TRUE(item->property("wired").toBool());
    }
  }
  // The colour submenu is found by object name. It must hold exactly one action per entry in
  // ColourItems.
  auto* colours = form->findChild<QMenu*>(QStringLiteral("OptionsColorItem"));
  ASSERT_EQ(colours->actions().size(), static_cast<qsizetype>(app::ColourItems().size()));
  // The second colour action's caption is the "&B " accelerator prefix followed by two catalogue
  // texts joined by a space.
  EXPECT_EQ(colours->actions()[1]->text(), QStringLiteral("&B ") +
                                               FromCatalogue(app->MessageText(150)) + " " +
                                               FromCatalogue(app->MessageText(210)));
  // The action is found by object name anywhere under the form, and it must be invisible.
  EXPECT_FALSE(form->findChild<QAction*>(QStringLiteral("MosEventBackgroundItem"))->isVisible());
}

// Compares whole enable snapshots across three states: just started, with a script open, and
// prompting. Then it checks that Restore Edit Form follows whether the editor exists.
TEST_F(MainMenuTest, EnablingWithAndWithoutAScriptAndWhilePrompting) {
  Start();
  // This is the baseline that the other two snapshots are compared against.
  const std::map<QString, bool> empty = EnabledItems();
  EXPECT_TRUE(empty.at("FileSaveScriptItem"));
  EXPECT_TRUE(empty.at("SaveBtn"));
  EXPECT_FALSE(empty.at("PromptRestartItem"));
  EXPECT_FALSE(empty.at("RestartBtn"));
  EXPECT_FALSE(empty.at("PromptBlankScreenItem"));
  EXPECT_FALSE(empty.at("HelpRestoreEditFormItem"));
  EXPECT_TRUE(empty.at("LocalCutBtn"));
  EXPECT_TRUE(empty.at("EditCutItem"));

  ASSERT_TRUE(app->OpenScriptByName(dir.File("story.tvl")));
  EXPECT_EQ(EnabledItems(), empty) << "a script changes no item's enabling";

  // Starting is asynchronous. WaitUntil runs the loop for up to 5000 ms, and the assertion after
  // it catches a time-out, since the wait's own result is not checked.
  app->engine().RequestStart(prompt::StartKind::kFirstStory);
  vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000);
  ASSERT_TRUE(app->engine().prompting());
  std::map<QString, bool> prompting = EnabledItems();
  // The four prompt controls must turn on. Each is then reset to false, so the rest of the map can
  // be compared with the baseline. This also requires that all four were false in the baseline.
  for (const char* name :
       {"PromptRestartItem", "RestartBtn", "PromptBlankScreenItem", "PromptBlackBtn"}) {
    EXPECT_TRUE(prompting.at(name)) << name;
    prompting[name] = false;
  }
  EXPECT_EQ(prompting, empty) << "only the prompt's own items follow it";
  // The checked state of the On/Off pair follows the engine.
  EXPECT_TRUE(Item("PromptOnItem")->isChecked());
  EXPECT_FALSE(Item("PromptOffItem")->isChecked());

  // The editor closed: Restore Edit Form is enabled and makes a new one.
  for (QMdiSubWindow* sub : form->mdi_area()->subWindowList()) {
    // Deleting the sub-window that holds the editor destroys the editor with it. The program must
    // then report no editor.
    if (sub->widget() == edit) delete sub;
  }
  EXPECT_EQ(program->edit(), nullptr);
  EXPECT_TRUE(Item("HelpRestoreEditFormItem")->isEnabled());
  // trigger runs the slot synchronously. Once the new editor exists, the item disables itself
  // again.
  Item("HelpRestoreEditFormItem")->trigger();
  EXPECT_NE(program->edit(), nullptr);
  EXPECT_FALSE(Item("HelpRestoreEditFormItem")->isEnabled());
}

// Checks two things. No two named actions share a key. Any action on a key the editor handles
// itself is either the editor's matching command or disabled.
TEST_F(MainMenuTest, NoShortcutCollidesWithAnotherOrWithTheEditorsKeys) {
  Start();
  std::map<QKeySequence, QString> taken;
  // findChildren is recursive, so actions inside menus and the form's hidden actions are all
  // visited.
  for (QAction* action : form->findChildren<QAction*>()) {
    // The MDI frames' own menus are the toolkit's.
    if (action->shortcut().isEmpty() || action->objectName().isEmpty()) continue;
    // emplace keeps the first owner of a key. When fresh is false, the message names both owners.
    // QKeySequence orders with operator<, which is what lets it serve as a map key.
    const auto [it, fresh] = taken.emplace(action->shortcut(), action->objectName());
    EXPECT_TRUE(fresh) << action->objectName().toStdString() << " and " << it->second.toStdString()
                       << " on " << action->shortcut().toString().toStdString();
  }
  // The keys the editor handles itself. A menu item on one of them must carry the editor's
  // own command, or stay disabled so the key reaches the editor.
  const std::map<QString, QString> shared = {{"Ins", "EditInsertItem"},
                                             {"Ctrl+Y", "EditDeleteLineItem"},
                                             {"Ctrl+Shift+-", "InsertHardHyphenItem"}};
  // These are the keys the editor consumes. Keys that no named action uses are skipped below.
  for (const char* key :
       {"Backspace",   "Ctrl+Backspace", "Del",        "Shift+Del",    "PgUp",      "PgDown",
        "Ctrl+PgUp",   "Ctrl+PgDown",    "Shift+PgUp", "Shift+PgDown", "Home",      "Ctrl+Home",
        "Shift+Home",  "Ctrl+End",       "Shift+End",  "Left",         "Right",     "Up",
        "Down",        "Ctrl+Left",      "Ctrl+Right", "Ctrl+Up",      "Ctrl+Down", "Shift+Left",
        "Shift+Right", "Shift+Up",       "Shift+Down", "Return",       "Ins",       "Ctrl+Y",
        "Ctrl+-",      "Ctrl+Shift+-"}) {
    const auto it = taken.find(QKeySequence::fromString(QString::fromLatin1(key)));
    if (it == taken.end()) continue;
    SCOPED_TRACE(key);
    const auto same = shared.find(QString::fromLatin1(key));
    // On the three shared keys, the action must be the one listed in shared. A different action
    // owning the key fails.
    if (same != shared.end()) {
      EXPECT_EQ(it->second, same->second);
    } else {
      // A disabled action's shortcut does not fire, so the key press reaches the focused editor
      // instead.
      EXPECT_FALSE(form->Item(it->second)->isEnabled()) << it->second.toStdString();
    }
  }
}

// The configuration file is written before Start so it is read at start-up. With the setting at 0,
// PromptOnItem loses its F9 key while its counterpart keeps Ctrl+F9.
TEST_F(MainMenuTest, F9StartsPromptingOnlyWhenConfigured) {
  dir.Write("telvn32.ini", "[Shortcut]\r\nF9 Shortcut Enabled=0\r\n");
  Start();
  EXPECT_TRUE(Item("PromptOnItem")->shortcut().isEmpty());
  EXPECT_EQ(Item("PromptOffItem")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F9")));
}

// Runs the whole check at 96 and at 120 pixels per inch, building a fresh window for each.
TEST_F(MainMenuTest, StatusBarLayoutAtBothResolutions) {
  for (const int ppi : {96, 120}) {
    SCOPED_TRACE(ppi);
    // This is set before Start, because panel and button sizes are fixed when the window is built.
    vh.host().facts.pixels_per_inch = ppi;
    Start();
    auto* bar = form->findChild<QWidget*>(QStringLiteral("StatusBar"));
    const auto panel = [&](const char* name) {
      return form->findChild<QWidget*>(QString::fromLatin1(name))->geometry();
    };
    // At both widths, the right-hand panels keep their widths and stay anchored to the bar's right
    // edge, and the status line's left edge does not move. Only the status line stretches.
    for (const int width : {900, 1200}) {
      form->resize(width, 700);
      // Processes pending events so the resize and layout are applied before any geometry is read.
      QApplication::processEvents();
      // QRect::right is left + width - 1, so a bar 900 wide puts the panel's last column at 898
      // and leaves one column free.
      EXPECT_EQ(panel("ReadOnlyPanel").right(), bar->width() - 2);
      EXPECT_EQ(panel("ReadOnlyPanel").width(), ppi == 120 ? 24 : 20);
      EXPECT_EQ(panel("InsertPanel").width(), ppi == 120 ? 120 : 86);
      EXPECT_EQ(panel("RTBackPanel").width(), ppi == 120 ? 197 : 157);
      // The status line ends one free column short of the next panel. For example, a right edge of
      // 500 means NexusPanel starts at 502.
      EXPECT_EQ(panel("StatusLine").right() + 2, panel("NexusPanel").left());
      EXPECT_EQ(panel("StatusLine").left(), ppi == 120 ? 65 : 57);
    }
    EXPECT_EQ(form->findChild<QToolButton*>(QStringLiteral("OpenBtn"))->width(),
              ppi == 120 ? 30 : 24);
    EXPECT_FALSE(form->findChild<QWidget*>(QStringLiteral("MasterSlavePanel"))->isVisible());
    // Destroys the program, so the next pass's Start builds a new window at the new resolution.
    program.reset();
  }
}

// While remote polling is on, choosing a newsroom system is refused with a message box and nothing
// changes. Once polling is off, the choice takes effect, swaps the toolbar button and sets the
// tips.
TEST_F(MainMenuTest, NewsroomChoiceRefusedWhilePolling) {
  Start();
  app->SetRemotePolling(true);
  Item("NewsroomEnpsItem")->trigger();
  // vh.dialogs records message boxes instead of showing them. The text is compared with the raw
  // catalogue string.
  ASSERT_FALSE(vh.dialogs.asked.empty());
  EXPECT_EQ(vh.dialogs.asked.back().text, app->MessageText(768));
  EXPECT_TRUE(Item("NewsroomDefaultItem")->isChecked());
  EXPECT_FALSE(Item("NewsroomEnpsItem")->isChecked());
  auto* network = form->findChild<QToolButton*>(QStringLiteral("NetworkBtn"));
  auto* enps = form->findChild<QToolButton*>(QStringLiteral("EnpsBtn"));
  EXPECT_TRUE(network->isVisible());
  EXPECT_FALSE(enps->isVisible());

  app->SetRemotePolling(false);
  Item("NewsroomEnpsItem")->trigger();
  EXPECT_TRUE(Item("NewsroomEnpsItem")->isChecked());
  EXPECT_FALSE(Item("NewsroomDefaultItem")->isChecked());
  EXPECT_FALSE(network->isVisible());
  EXPECT_TRUE(enps->isVisible());
  EXPECT_EQ(enps->toolTip(), FromCatalogue(app->MessageText(693)));
  // The ENPS button takes the network button's x position, so it stands in the same place in the
  // toolbar.
  EXPECT_EQ(enps->x(), network->x());

  // Choosing Dalet brings the network button back, at a fixed width of 34.
  Item("NewsroomDaletItem")->trigger();
  EXPECT_TRUE(network->isVisible());
  EXPECT_EQ(network->width(), 34);
  EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("NexusListeningPanel"))->toolTip(),
            FromCatalogue(app->MessageText(1057)));
}

TEST_F(MainMenuTest, RecentFilesTimingWindowAndInsertState) {
  Start();
  // A recent-file slot stays hidden until a file has been opened.
  EXPECT_FALSE(Item("File1")->isVisible());
  // vh.dialogs.files supplies the path that the open dialog returns when FileOpenItem runs.
  vh.dialogs.files = {dir.File("story.tvl")};
  Item("FileOpenItem")->trigger();
  EXPECT_TRUE(Item("File1")->isVisible());
  // The caption is the accelerator "&1 " followed by the full path of the opened file.
  EXPECT_EQ(Item("File1")->text(),
            QStringLiteral("&1 ") + QString::fromStdString(dir.File("story.tvl")));
  EXPECT_FALSE(Item("File2")->isVisible());

  // Showing the timing screen also stores the kMenuTiming setting.
  Item("ViewDisplayRtItem")->trigger();
  EXPECT_TRUE(run->timing_screen()->isVisible());
  EXPECT_TRUE(app->settings().Bool(config::Key::kMenuTiming));
  // Closing the screen itself, rather than using the menu, must still uncheck the item and clear
  // the setting.
  run->timing_screen()->close();
  EXPECT_FALSE(Item("ViewDisplayRtItem")->isChecked());
  EXPECT_FALSE(app->settings().Bool(config::Key::kMenuTiming));

  auto* insert = form->findChild<QLabel*>(QStringLiteral("InsertPanel"));
  const QString insert_text = insert->text();
  // The press lands at (3,3), inside the label. The label reacts to the press alone, with no
  // release.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // Clicking the panel turns insert mode off and changes the label. This relies on insert mode
  // being on at start.
  QApplication::sendEvent(insert, &press);
  EXPECT_FALSE(edit->model().insert_mode());
  EXPECT_NE(insert->text(), insert_text);
  // The menu item turns insert mode back on, and the label returns to its first text.
  Item("EditInsertItem")->trigger();
  EXPECT_TRUE(edit->model().insert_mode());
  EXPECT_EQ(insert->text(), insert_text);
}

TEST_F(MainMenuTest, AboutShowsTheVersionAndTheLinkDiagnostic) {
  Start();
  // Only substrings are checked, so any surrounding text may change.
  const std::string about = app->AboutText();
  EXPECT_NE(about.find("Version "), std::string::npos);
  EXPECT_NE(about.find("Diagnostic Test : Pass"), std::string::npos);
}

}  // namespace
}  // namespace telvane::ui
