// The main window's menus: built from the item tables, each item wired to the command that
// carries it out.

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>

#include "app/main_menu.h"
#include "app/menu_enabling.h"
#include "app/newsroom.h"
#include "app/ui/about_box.h"
#include "app/ui/find_windows.h"
#include "app/ui/help_window.h"
#include "app/ui/main_form.h"
#include "app/ui/message_list_window.h"
#include "app/ui/mos_event_window.h"
#include "devices/ui/adjustment_window.h"
#include "editor/colour_selection.h"
#include "editor/ui/colour_selection_form.h"
#include "editor/ui/edit_screen.h"
#include "editor/ui/slug_form.h"
#include "platform/qt/icons.h"
#include "platform/qt/qt_host.h"
#include "prompt/ui/prompt_control.h"
#include "runorder/run_grid_model.h"
#include "runorder/ui/display_rt_screen.h"
#include "runorder/ui/run_grid.h"
#include "runorder/ui/run_screen.h"
#include "store/code_pages.h"
#include "store/line_markers.h"
#include "store/slug_commands.h"
#include "store/studio_marks.h"
#include "store/style_commands.h"

namespace telvane::ui {

using config::Key;
using platform::qt::FromCatalogue;

namespace {

// Builds a QString from the view's bytes as Latin-1, taking the length from the view itself, so no
// terminating zero is needed and each byte becomes one character. Every object name and every key
// of items_, menus_ and commands_ goes through this, so lookups by table name match the names
// stored here.
QString Name(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<int>(name.size()));
}

}  // namespace

// The order matters: the top-level menus come first, so that each item can find its parent in
// menus_. DefineCommands then fills commands_ before the item loop, because each item is connected
// by looking up its own name there. The check marks, visibility and bindings are set only once
// every item exists. Each menu's own action is also stored in items_ under the menu's name, so
// Item() finds menus as well as items.
void TMainForm::BuildMenus() {
  const app::MessageCatalogue& catalogue = app_.catalogue();
  for (const app::MenuDef& def : app::MainMenus()) {
    QMenu* menu =
        menuBar()->addMenu(FromCatalogue(app::CaptionOf(def.caption, def.message, catalogue)));
    menu->setObjectName(Name(def.name));
    menu->setToolTipsVisible(true);
    menu->menuAction()->setObjectName(Name(def.name));
    menus_[Name(def.name)] = menu;
    items_[Name(def.name)] = menu->menuAction();
  }
  // Must run before the loop below, which connects each item only to a command already in
  // commands_.
  DefineCommands();
  const auto& s = app_.settings();
  for (const app::MenuItemDef& def : app::MainMenuItems()) {
    // at() throws when the parent is not yet in menus_, so a submenu must come before its children
    // in the item table.
    QMenu* parent = menus_.at(Name(def.parent));
    std::string caption = app::CaptionOf(def.caption, def.message, catalogue);
    // The caption of this item comes from the settings, not from the table's caption.
    if (def.name == "FunctionTenSecondTimerItem") caption = app::TimerFunctionCaption(s, catalogue);
    // The message number depends on the multiple-configuration flag; the toggle in BindToggles
    // picks the caption the same way when that flag changes.
    if (def.name == "OptionsSaveConfigurationAsItem") {
      caption = app::CaptionOf(def.caption, app_.master_config().multiple_configuration ? 679 : 177,
                               catalogue);
    }
    // Only visible items get their separator, so a hidden item leaves no stray line in its menu.
    if ((def.flags & app::item_flag::kSeparator) != 0 && !def.hidden()) parent->addSeparator();
    QAction* action = nullptr;
    // A submenu is recorded in menus_ so that later items can name it as their parent, and its
    // action goes into items_ like any other item.
    if (def.submenu()) {
      QMenu* sub = parent->addMenu(FromCatalogue(caption));
      sub->setObjectName(Name(def.name));
      sub->setToolTipsVisible(true);
      menus_[Name(def.name)] = sub;
      action = sub->menuAction();
    } else if (def.hidden()) {
      // Never in a menu, but on the window, so its keys still work.
      action = new QAction(FromCatalogue(caption), this);
      // Owned by the window, so the action's shortcut works whichever child has the focus.
      addAction(action);
    } else {
      action = parent->addAction(FromCatalogue(caption));
    }
    action->setObjectName(Name(def.name));
    // The icon is looked up by the item's name in the application folder; when none is found the
    // action keeps no icon.
    if (const QIcon icon = platform::qt::CommandIcon(def.name, app_.paths().dir); !icon.isNull()) {
      action->setIcon(icon);
    }
    // Records on the action, as a dynamic property, whether the item is kept out of the menus.
    action->setProperty("hidden", def.hidden());
    action->setCheckable(def.checkable());
    // An empty key string leaves the item with no shortcut. PortableText parses the English key
    // names, such as "Ctrl+S", whatever the system language.
    if (!def.keys.empty()) {
      action->setShortcut(QKeySequence::fromString(Name(def.keys), QKeySequence::PortableText));
    }
    // Stored before the missing check, so Item() still finds an item whose subsystem is absent.
    items_[Name(def.name)] = action;
    if (!def.missing.empty()) {
      // Disabled until its subsystem arrives, and it says so where the operator looks.
      action->setProperty("missing", Name(def.missing));
      action->setToolTip(QStringLiteral("Not available yet: comes with the ") + Name(def.missing));
      action->setStatusTip(action->toolTip());
      action->setEnabled(false);
      // A missing item is neither connected to a command nor, for the colour item, given its
      // submenu of colours.
      continue;
    }
    // Only items that have a command are connected to it; check items are connected later by
    // BindToggles, which marks them "wired" in the same way.
    if (const auto it = commands_.find(Name(def.name)); it != commands_.end()) {
      connect(action, &QAction::triggered, this, it->second);
      action->setProperty("wired", true);
    }
    // The colour item is a submenu; each entry of ColourItems() becomes one item in it, and the
    // loop index is captured by value so ChooseColour receives that entry's position in the table.
    if (def.name == "OptionsColorItem") {
      const auto colours = app::ColourItems();
      for (std::size_t i = 0; i < colours.size(); ++i) {
        QAction* colour = menus_.at(Name(def.name))
                              ->addAction(FromCatalogue(app::ColourItemCaption(i, catalogue)));
        colour->setObjectName(Name(colours[i].name));
        // A hidden colour stays out of sight but is still registered in items_.
        colour->setVisible(!colours[i].hidden);
        colour->setProperty("wired", true);
        items_[Name(colours[i].name)] = colour;
        connect(colour, &QAction::triggered, this, [this, i] { ChooseColour(i); });
      }
    }
  }
  // 28. F9 only when the configuration allows it.
  if (!s.Bool(Key::kShortcutF9ShortcutEnabled))
    Item(QStringLiteral("PromptOnItem"))->setShortcut({});
  // Prompting is off at start, so the Off item begins checked.
  Item(QStringLiteral("PromptOffItem"))->setChecked(true);
  // The presenter items run from 0 to kPresenters inclusive, that is kPresenters + 1 items, and
  // their captions come from the catalogue.
  for (int n = 0; n <= config::Settings::kPresenters; ++n) {
    Item(QString::fromStdString(app::PresenterItemName(n)))
        ->setText(FromCatalogue(app::PresenterCaption(n, catalogue)));
  }
  // Besides checking the matching function item, SelectFunction writes the same code back to the
  // settings and calls SettingsChanged.
  SelectFunction(s.Int(Key::kPcCardFunctionCommand));
  // The stored presenter is clamped so that an existing item is always checked: a negative value
  // checks item 0, and a value above kPresenters checks the last one.
  Item(QString::fromStdString(app::PresenterItemName(
           std::clamp(s.Int(Key::kPresenterSelected), 0, config::Settings::kPresenters))))
      ->setChecked(true);
  CheckNewsroomItem();
  // State 2 shows the newsroom features; until then they are hidden.
  for (const app::ItemState& feature :
       app::NewsroomFeatureItems(s, app_.master_config().multiple_configuration)) {
    // The delete item is left out here because its visibility follows the multiple-configuration
    // flag alone, set on the next line.
    if (feature.name != "OptionsDeleteConfigurationItem")
      Item(Name(feature.name))->setVisible(false);
  }
  Item(QStringLiteral("OptionsDeleteConfigurationItem"))
      ->setVisible(app_.master_config().multiple_configuration);
  // Both pointers are kept so that code can check or uncheck these two items without looking them
  // up by name.
  message_list_item_ = Item(QStringLiteral("ViewMessageListItem"));
  prompt_control_item_ = Item(QStringLiteral("ViewSpeedControlItem"));
  // BindToggles looks every item and button up by name, so it can run only once all items exist.
  BindToggles();
  // Fills the recent-file slots with their captions and hides the empty ones.
  RecentFilesChanged();
}

// Two helpers are used: toggled connects a check item to an action without storing anything, and
// BindSetting also keeps a yes/no setting in step with the item. Each check mark is set before its
// handler is connected, so the start-up state does not run the handler. The second half makes the
// tool buttons trigger the menu items they stand for.
void TMainForm::BindToggles() {
  const auto toggled = [this](const char* name, std::function<void(bool)> action) {
    QAction* item = Item(QString::fromLatin1(name));
    connect(item, &QAction::toggled, this, std::move(action));
    item->setProperty("wired", true);
  };
  // The common reaction when a setting changes the text layout: the application, the editor and
  // the run order re-read the settings, then the script windows redraw.
  const auto settings_changed = [this](bool) {
    app_.SettingsChanged();
    if (edit_screen_) edit_screen_->ApplySettings();
    if (run_screen_) run_screen_->SettingsChanged();
    ScriptChanged();
  };
  // The blocker stops the button's toggled handler, which checks this same item, from running once
  // more while the button is brought into line.
  BindSetting("ViewHardReturnsItem", Key::kMenuHardCret, [this](bool on) {
    if (edit_screen_) edit_screen_->SetShowHardReturns(on);
    const QSignalBlocker block(buttons_[QStringLiteral("HardReturnsBtn")]);
    buttons_[QStringLiteral("HardReturnsBtn")]->setChecked(on);
  });
  // The preview's parent is its MDI frame. Turning this on remembers the frame's place and
  // stretches it to the viewport's full height, keeping its x and width; turning it off puts it
  // back only when a place was remembered, so a frame that was never stretched does not move.
  BindSetting("ViewMaxPreviewItem", Key::kMenuMaxPreview, [this](bool on) {
    if (!preview_ || preview_->parentWidget() == nullptr) return;
    QWidget* frame = preview_->parentWidget();
    if (on) {
      preview_place_before_max_ = frame->geometry();
      frame->setGeometry(frame->x(), 0, frame->width(), mdi_area_->viewport()->height());
    } else if (preview_place_before_max_.isValid()) {
      frame->setGeometry(preview_place_before_max_);
    }
  });
  // These two check items only open or close a window; no setting is stored through BindSetting.
  toggled("ViewSpeedControlItem", [this](bool on) { TogglePromptControl(on); });
  toggled("ViewColorSelectionItem", [this](bool on) { ToggleColourSelection(on); });
  // The message list's setting is stored by hand, as this item is connected through toggled rather
  // than BindSetting.
  toggled("ViewMessageListItem", [this](bool on) {
    app_.settings().SetBool(Key::kMenuMessage, on);
    ToggleMessageList(on);
  });
  BindSetting("ViewMainToolPanelItem", Key::kMenuMainPanel,
              [this](bool on) { tool_panel_->setVisible(on); });
  // The panel is found by its object name inside the run order window; with no run order window,
  // or no such child, only the setting changes.
  BindSetting("ViewRunOrderToolPanelItem", Key::kMenuRunOrderPanel, [this](bool on) {
    if (!run_screen_) return;
    if (auto* panel = run_screen_->findChild<QWidget*>(QStringLiteral("RunOrderToolPanel"))) {
      panel->setVisible(on);
    }
  });
  BindSetting("ViewFontToolPanelItem", Key::kMenuFontPanel, [this](bool on) {
    if (edit_screen_) edit_screen_->SetFontPanelVisible(on);
  });
  BindSetting("ViewDisplayRtItem", Key::kMenuTiming, [this](bool on) {
    if (run_screen_) run_screen_->timing_screen()->setVisible(on);
  });
  BindSetting("ViewStudioInstructionsItem", Key::kMainStudioInstructions, settings_changed);
  // The battery panel is part of the status bar, so the bar is laid out again to show or hide it.
  BindSetting("ViewUsbBatteryVoltageItem", Key::kMenuUsbBatteryVoltage,
              [this](bool) { LayOutStatusBar(); });
  // No after function: BindSetting skips a null one, so only the setting is stored.
  BindSetting("OptionsCloakAllSluglinesItem", Key::kMenuAllSluglinesCloaked, nullptr);
  BindSetting("CentreJustifyItem", Key::kMenuCentreJustify, settings_changed);
  BindSetting("RemoveBlankLinesItem", Key::kMenuRemoveBlanks, settings_changed);
  BindSetting("PromptInverseItem", Key::kPcCardInverse, settings_changed);
  BindSetting("DisplayRunTimesItem", Key::kRunOrderDisplayRunTimes, settings_changed);
  BindSetting("DisplayAccumulationTimesItem", Key::kRunOrderDisplayAccumulationTimes,
              settings_changed);
  BindSetting("RunOrderPromptTrackItem", Key::kRunOrderRunOrderPromptTrack, settings_changed);

  // Checked before the handler below is connected, so the initial state is not written back
  // through SetSaveSetupOnExit.
  QAction* save_setup = Item(QStringLiteral("OptionsSaveSetupExitItem"));
  save_setup->setChecked(app_.save_setup_on_exit());
  toggled("OptionsSaveSetupExitItem", [this](bool on) { app_.SetSaveSetupOnExit(on); });
  QAction* multiple = Item(QStringLiteral("OptionsMultipleConfigurationItem"));
  multiple->setChecked(app_.master_config().multiple_configuration);
  // Changing the mode also shows or hides the delete item and picks the Save Configuration As
  // caption with the same message choice that BuildMenus uses.
  toggled("OptionsMultipleConfigurationItem", [this](bool on) {
    app_.SetMultipleConfiguration(on);
    Item(QStringLiteral("OptionsDeleteConfigurationItem"))->setVisible(on);
    Item(QStringLiteral("OptionsSaveConfigurationAsItem"))
        ->setText(FromCatalogue(
            app::CaptionOf("Save Configuration &As", on ? 679 : 177, app_.catalogue())));
  });
  // The tracking state is shown in three places: the On and Off items and the tool button.
  const bool tracking = app_.settings().Bool(Key::kPromptPromptTrackActive);
  Item(QStringLiteral("PromptTrackOnItem"))->setChecked(tracking);
  Item(QStringLiteral("PromptTrackOffItem"))->setChecked(!tracking);

  // The tool buttons that stand for menu items.
  const auto click = [this](const char* button, const char* item) {
    connect(buttons_[QString::fromLatin1(button)], &QToolButton::clicked, this,
            [this, item] { Item(QString::fromLatin1(item))->trigger(); });
  };
  click("OpenBtn", "FileOpenItem");
  click("SaveBtn", "FileSaveScriptItem");
  click("SlugBtn", "EditCreateSlugItem");
  click("LocalCutBtn", "EditCutItem");
  click("LocalCopyBtn", "EditCopyItem");
  click("LocalPasteBtn", "EditPasteItem");
  click("WindowsPasteBtn", "EditWinPasteItem");
  click("BookmarkBtn", "EditMarkLineItem");
  click("BoldBtn", "OptionsBoldItem");
  click("ItalicsBtn", "OptionsItalicsItem");
  click("UnderlineBtn", "OptionsUnderlineItem");
  click("InverseBtn", "OptionsInverseItem");
  // The button checks the menu item, whose BindSetting handler stores the setting and sets the
  // button back under a blocker, so the two stay in step without looping.
  connect(buttons_[QStringLiteral("HardReturnsBtn")], &QToolButton::toggled, this,
          [this](bool on) { Item(QStringLiteral("ViewHardReturnsItem"))->setChecked(on); });
  // clicked(bool) delivers the button's checked state after the click, which becomes the new
  // tracking state.
  connect(buttons_[QStringLiteral("PromptTrackBtn")], &QToolButton::clicked, this,
          [this](bool on) { SetPromptTracking(on); });
  buttons_[QStringLiteral("PromptTrackBtn")]->setChecked(tracking);
  // The uppercase button has no menu item: it stores its setting directly and the editor re-reads
  // the settings.
  QToolButton* upper = buttons_[QStringLiteral("ForceUppercaseBtn")];
  upper->setChecked(app_.settings().Bool(Key::kMenuForceUppercase));
  connect(upper, &QToolButton::toggled, this, [this](bool on) {
    app_.settings().SetBool(Key::kMenuForceUppercase, on);
    if (edit_screen_) edit_screen_->ApplySettings();
  });
}

// Each newsroom feature item is shown or hidden by its own state, replacing the blanket hiding
// done in BuildMenus.
void TMainForm::ShowNewsroomFeatures() {
  for (const app::ItemState& feature :
       app::NewsroomFeatureItems(app_.settings(), app_.master_config().multiple_configuration)) {
    Item(Name(feature.name))->setVisible(feature.on);
  }
  CheckNewsroomItem();
  // State 2 also opens the run order's tool panel to input and shows the run order anew.
  if (run_screen_) {
    if (auto* panel = run_screen_->findChild<QWidget*>(QStringLiteral("RunOrderToolPanel"))) {
      panel->setEnabled(true);
    }
    run_screen_->Refresh();
  }
  LayOutStatusBar();
}

// The slots are named File1 to File{kLimit}, and slot i + 1 shows caption i. An empty caption
// hides its slot; for example, with two recent files only File1 and File2 stay visible. The loop
// stops at the first slot that has no item.
void TMainForm::RecentFilesChanged() {
  for (std::size_t i = 0; i < app::RecentFiles::kLimit; ++i) {
    QAction* item = Item(QStringLiteral("File%1").arg(i + 1));
    if (item == nullptr) return;
    const std::string caption = app_.RecentFileCaption(i);
    item->setVisible(!caption.empty());
    item->setText(FromCatalogue(caption));
  }
}

// Undo is enabled only while an editor exists and its model still has deletions it can restore.
void TMainForm::ScriptChanged() {
  SetItemEnabled("EditUndoItem", edit_screen_ && edit_screen_->model().can_undelete());
  RefreshScriptWindows();
}

// The check mark is set from the setting before the handler is connected, so start-up does not
// write the setting back. After that each toggle stores the new value, then runs after when there
// is one. The pair of action and key is kept in bound_settings_.
void TMainForm::BindSetting(const char* item, Key key, std::function<void(bool)> after) {
  QAction* action = Item(QString::fromLatin1(item));
  action->setChecked(app_.settings().Bool(key));
  connect(action, &QAction::toggled, this, [this, key, after = std::move(after)](bool on) {
    app_.settings().SetBool(key, on);
    if (after) after(on);
  });
  action->setProperty("wired", true);
  bound_settings_.emplace_back(action, key);
}

// Each group assigns into the same map, so a name given in two groups keeps the command of the
// later one.
void TMainForm::DefineCommands() {
  DefineFileCommands();
  DefineEditCommands();
  DefineRunOrderCommands();
  DefinePromptCommands();
  DefineViewCommands();
  DefineOptionsCommands();
  DefineWindowCommands();
}

void TMainForm::DefineFileCommands() {
  auto& c = commands_;
  c[QStringLiteral("FileNewItem")] = [this] { app_.FileNew(); };
  c[QStringLiteral("FileOpenItem")] = [this] { app_.FileOpen(false); };
  c[QStringLiteral("FileAppendItem")] = [this] { app_.FileOpen(true); };
  // When the file dialogue is cancelled the optional is empty and nothing is loaded; the result of
  // the load is discarded.
  c[QStringLiteral("FileLoadLocalConfigurationItem")] = [this] {
    if (auto path = app_.dialogs().ChooseOpenFile(
            app_.MessageText(1163), app_.ConfiguredFolder(Key::kMainConfigurationDirectory),
            "INI Files (*.ini)|*.ini")) {
      (void)app_.LoadConfigCopy(*path);
    }
  };
  c[QStringLiteral("FileDeleteItem")] = [this] { app_.FileDelete(); };
  // A script saved whole empties the undelete list.
  const auto saved = [this](bool whole) {
    if (!whole || !edit_screen_) return;
    edit_screen_->model().ForgetDeletions();
    SetItemEnabled("EditUndoItem", false);
  };
  // The save's result says whether the whole script was written, and it decides whether the
  // undelete list is emptied.
  c[QStringLiteral("FileSaveScriptItem")] = [this, saved] { saved(app_.SaveScriptCommand()); };
  c[QStringLiteral("FileSaveScriptAsItem")] = [this, saved] { saved(app_.SaveScriptAs()); };
  c[QStringLiteral("FileSaveStoryItem")] = [this] {
    if (const auto line = StoryForCommand()) app_.SaveStory(*line, false);
  };
  c[QStringLiteral("FileSaveStoryAsItem")] = [this] {
    if (const auto line = StoryForCommand()) app_.SaveStoryAs(*line);
  };
  c[QStringLiteral("FileSaveAllStoriesItem")] = [this] { SaveAllStories(false); };
  c[QStringLiteral("FileSaveStoryRemoteItem")] = [this] {
    if (const auto line = StoryForCommand()) app_.SaveStory(*line, true);
  };
  c[QStringLiteral("FileSaveAllStoriesRemoteItem")] = [this] { SaveAllStories(true); };
  c[QStringLiteral("FileSaveLocalConfigurationAsItem")] = [this] {
    const auto& s = app_.settings();
    if (auto path =
            app_.dialogs().ChooseSaveFile(app_.MessageText(677),
                                          app_.ConfiguredFolder(Key::kMainConfigurationDirectory) +
                                              "/" + s.Text(Key::kMainConfigurationFilename),
                                          "INI Files (*.ini)|*.ini")) {
      (void)app_.SaveConfigCopy(*path);
    }
  };
  c[QStringLiteral("FileExitItem")] = [this] { close(); };
  // The names File1 to File{kLimit} map to indexes from 0 upward; for example, "File3" opens
  // recent file 2.
  for (std::size_t i = 0; i < app::RecentFiles::kLimit; ++i) {
    c[QStringLiteral("File%1").arg(i + 1)] = [this, i] { app_.OpenRecentFile(i); };
  }
}

std::optional<store::e_object*> TMainForm::StoryForCommand() {
  // The run order's selected row while its grid has the focus, else the editor's story.
  if (run_screen_ && run_screen_->grid()->hasFocus()) {
    const runorder::RunOrder& run = app_.run_order();
    const store::r_object* chosen = run.SelectedStory();
    // An empty run order, no selection, the run-end row or a row without a line all lead to
    // message 124 and no save.
    if (run.empty() || chosen == nullptr || chosen == run.run_end() || chosen->line == nullptr) {
      app_.Ask(app_.MessageText(124), platform::BoxKind::kInformation, platform::BoxButtons::kOk);
      return std::nullopt;
    }
    return chosen->line;
  }
  // On this path the result always holds a value: whatever pointer the store has for its current
  // line.
  return app_.store().current_line().get();
}

void TMainForm::SaveAllStories(bool remote) {
  // The grid's selected range; the application saves every story when it is one row.
  const runorder::RunOrder& run = app_.run_order();
  const store::r_object* first = run.SelectedStory();
  const store::r_object* last = run.selected_last();
  // Maps the run-end row and a null entry to a null line, so the application receives null for
  // either end of the range in those cases.
  const auto line_of = [&](const store::r_object* entry) -> store::e_object* {
    return entry != nullptr && entry != run.run_end() ? entry->line : nullptr;
  };
  app_.SaveAllStories(line_of(first), line_of(last), remote);
}

void TMainForm::DefineEditCommands() {
  auto& c = commands_;
  // Every lambda below holds this reference, so each command acts on the application's store at
  // the time it runs.
  store::ScriptStore& store = app_.store();
  // A store command on the caret line goes through the editor, as a key would, so that the
  // prompt, the story's time and the windows follow.
  const auto on_store = [this](std::function<void()> command) {
    // Running inside the editor's RunCommand lets the editor bring its caret and view into line
    // with the change; without an editor the command runs on the store alone. The windows are
    // redrawn in either case.
    return [this, command = std::move(command)] {
      if (edit_screen_) {
        edit_screen_->RunCommand(command);
      } else {
        command();
      }
      ScriptChanged();
    };
  };
  // Takes a plain function on the store and a line, and does nothing when the store has no current
  // line.
  const auto on_line = [on_store, &store](void (*command)(store::ScriptStore&, store::e_object&)) {
    return on_store([&store, command] {
      if (store::e_object* line = store.current_line().get()) command(store, *line);
    });
  };
  // The editor's own commands need the editor; without it the operator is told.
  const auto in_editor = [this](std::function<void(TEditScreen&)> command) {
    return [this, command = std::move(command)] {
      if (!edit_screen_) {
        app_.ShowStatusMessage("Script window not open");
        return;
      }
      command(*edit_screen_);
      ScriptChanged();
    };
  };
  c[QStringLiteral("EditInsertItem")] = [this] { app_.ToggleInsertMode(); };
  // Without an editor nothing is reformatted, but the windows are still redrawn.
  c[QStringLiteral("EditReformatItem")] = [this] {
    if (edit_screen_) edit_screen_->model().ReformatText();
    ScriptChanged();
  };
  // The editor is passed by reference into the inner command, which runs inside that same editor's
  // RunCommand.
  c[QStringLiteral("EditCreateSlugItem")] = in_editor([](TEditScreen& editor) {
    editor.RunCommand([&editor] { editor.model().CreateSlugLine(); });
  });
  c[QStringLiteral("EditCloakLineItem")] = [this, &store, on_store] {
    // With the run order grid focused the selected story is cloaked or uncloaked.
    if (run_screen_ && run_screen_->grid()->hasFocus() && !app_.run_order().empty()) {
      const store::r_object* story = app_.run_order().SelectedStory();
      // The selected story's cloak flag decides the new state, and it is inverted for every
      // selected story. A story without a line counts as uncloaked, so it gets cloaked.
      const bool cloaked = story != nullptr && story->line != nullptr &&
                           store::HasFlag(*story->line, store::line_flag::kCloaked);
      app_.run_order().CloakStories(!cloaked);
      ScriptChanged();
      return;
    }
    const bool all = edit_screen_ && edit_screen_->model().all_sluglines();
    const bool disabled = edit_screen_ && edit_screen_->model().options().editing_disabled;
    // Both flags are read before the command is built; the lambda that on_store returns is called
    // at once with the trailing ().
    on_store([&store, all, disabled] { store::ToggleCloak(store, all, disabled); })();
  };
  // The editor reference is ignored; in_editor is used so that, with no editor, the operator sees
  // the status message instead of a dialogue.
  c[QStringLiteral("EditFindItem")] = in_editor([this](TEditScreen&) {
    if (find_windows_ != nullptr) find_windows_->OpenFind();
  });
  c[QStringLiteral("EditReplaceItem")] = in_editor([this](TEditScreen&) {
    if (find_windows_ != nullptr) find_windows_->OpenReplace();
  });
  c[QStringLiteral("EditSelectAllSluglinesItem")] =
      in_editor([](TEditScreen& editor) { editor.SelectAllSluglines(); });
  // The block commands; the run order's chosen story counts while its grid has the focus.
  const auto block = [in_editor](std::function<void(editor::EditorModel&)> command,
                                 bool to_system_clipboard = false) {
    // The second argument is true only for cut and copy, and it is passed to the editor's
    // BlockCommand together with the command.
    return in_editor([command = std::move(command), to_system_clipboard](TEditScreen& editor) {
      editor.BlockCommand(command, to_system_clipboard);
    });
  };
  // Yields the grid's selected story only while the grid has the focus and the run order is not
  // empty, otherwise null. The const_cast is needed because SelectedStory returns a const pointer.
  const auto chosen_story = [this]() -> store::r_object* {
    const runorder::RunOrder& run = app_.run_order();
    if (!run_screen_ || !run_screen_->grid()->hasFocus() || run.empty()) return nullptr;
    return const_cast<store::r_object*>(run.SelectedStory());
  };
  c[QStringLiteral("EditUndoItem")] = block([](editor::EditorModel& m) { m.Undelete(); });
  c[QStringLiteral("EditCutItem")] = block([](editor::EditorModel& m) { m.LocalCut(); }, true);
  c[QStringLiteral("EditCopyItem")] = block([](editor::EditorModel& m) { m.LocalCopy(); }, true);
  c[QStringLiteral("EditPasteItem")] = block([](editor::EditorModel& m) { m.LocalPaste(); });
  c[QStringLiteral("EditDeleteItem")] = block([](editor::EditorModel& m) { m.LocalDelete(); });
  c[QStringLiteral("EditWinPasteItem")] =
      in_editor([](TEditScreen& editor) { editor.PasteFromSystem(); });
  c[QStringLiteral("EditSelectSentenceItem")] =
      block([](editor::EditorModel& m) { m.SelectSentence(); });
  c[QStringLiteral("EditSelectParagraphItem")] =
      block([](editor::EditorModel& m) { m.SelectParagraph(); });
  c[QStringLiteral("EditSelectStoryItem")] =
      block([chosen_story](editor::EditorModel& m) { m.SelectStory(chosen_story()); });
  // The programme chosen in the programme list; without a list, the one of the chosen story.
  const auto chosen_programme = [this, chosen_story]() -> store::r_object* {
    const runorder::Programmes& programmes = app_.programmes();
    // A negative selected() means no row is chosen in the programme list.
    if (programmes.selected() < 0) return chosen_story();
    return programmes.FirstStoryOf(
        programmes.Rows()[static_cast<std::size_t>(programmes.selected())].id);
  };
  c[QStringLiteral("EditSelectProgramItem")] = block(
      [chosen_programme](editor::EditorModel& m) { m.SelectProgramme(chosen_programme()); });
  c[QStringLiteral("EditSelectAllItem")] = block([](editor::EditorModel& m) { m.SelectAll(); });
  c[QStringLiteral("EditMarkLineItem")] = on_store([&store] { store::ToggleBookmark(store); });
  c[QStringLiteral("EditSnapshotLineItem")] =
      on_line([](store::ScriptStore& s, store::e_object& l) {
        store::SetSnapshot(s, l, store::SnapshotMode::kToggle);
      });
  c[QStringLiteral("EditNonCaptionItem")] = on_store([&store] { store::ToggleNonCaption(store); });
  c[QStringLiteral("EditPresenterInstructionItem")] =
      on_store([&store] { store::TogglePresenterInstruction(store); });
  c[QStringLiteral("EditPackageTextItem")] =
      on_store([&store] { store::TogglePackageText(store); });
  c[QStringLiteral("EditDeleteLineItem")] = [this] {
    if (edit_screen_) edit_screen_->model().DeleteWholeLine();
    ScriptChanged();
  };
  c[QStringLiteral("EditSetHardReturnsItem")] =
      on_store([&store] { store::SetHardReturns(store, true); });
  c[QStringLiteral("EditClearHardReturnsItem")] =
      on_store([&store] { store::SetHardReturns(store, false); });
  c[QStringLiteral("EditForceUppercaseItem")] =
      on_store([&store] { store::ForceCase(store, true); });
  c[QStringLiteral("EditForceLowercaseItem")] =
      on_store([&store] { store::ForceCase(store, false); });
  c[QStringLiteral("EditRemoveMultipleSpacesItem")] =
      on_store([&store] { store::RemoveMultipleSpaces(store); });
  // Both are hidden items, so these commands are reached only through their keys.
  c[QStringLiteral("ShiftFocusItem")] = [this] { ShiftFocus(); };
  c[QStringLiteral("EscapeItem")] = [this] { Escape(); };
  // The picture adjustments move the raster on the presenter's screen a pixel at a time and
  // show what they did.
  const auto adjust = [this](devices::PictureAdjustment adjustment) {
    return [this, adjustment] {
      // A refused adjustment opens no window. Otherwise the window is made once, then reused to
      // show the values taken from the settings.
      if (app_.AdjustPicture(adjustment) == devices::AdjustmentOutcome::kRefused) return;
      if (!adjustment_window_) adjustment_window_ = new TAdjustmentWindow(this);
      adjustment_window_->Show(devices::AdjustmentViewOf(app_.settings()));
    };
  };
  using devices::PictureAdjustment;
  c[QStringLiteral("PciCueLeftItem")] = adjust(PictureAdjustment::kCueLeft);
  c[QStringLiteral("PciCueRightItem")] = adjust(PictureAdjustment::kCueRight);
  c[QStringLiteral("LeftMarginIncreaseItem")] = adjust(PictureAdjustment::kLeftIncrease);
  c[QStringLiteral("LeftMarginDecreaseItem")] = adjust(PictureAdjustment::kLeftDecrease);
  c[QStringLiteral("RightMarginIncreaseItem")] = adjust(PictureAdjustment::kRightIncrease);
  c[QStringLiteral("RightMarginDecreaseItem")] = adjust(PictureAdjustment::kRightDecrease);
  // The offset is kept between 0 and 30; for example, Up at 30 leaves it at 30 and Down at 0
  // leaves it at 0. The application and the run order re-read the settings afterwards.
  const auto track_offset = [this](int step) {
    return [this, step] {
      auto& s = app_.settings();
      s.SetInt(Key::kRunOrderRunOrderTrackOffset,
               std::clamp(s.Int(Key::kRunOrderRunOrderTrackOffset) + step, 0, 30));
      app_.SettingsChanged();
      if (run_screen_) run_screen_->SettingsChanged();
    };
  };
  c[QStringLiteral("RunTrackOffsetUpItem")] = track_offset(1);
  c[QStringLiteral("RunTrackOffsetDownItem")] = track_offset(-1);
  // The studio shifts go through on_line, so they act only when there is a current line.
  c[QStringLiteral("SiShiftUpItem")] = on_line(&store::ShiftStudioUp);
  c[QStringLiteral("SiShiftDownItem")] = on_line(&store::ShiftStudioDown);

  c[QStringLiteral("InsertSlugLinesItem")] = in_editor([](TEditScreen& editor) {
    editor.RunCommand([&editor] { editor.model().InsertSlugLines(); });
  });
  c[QStringLiteral("InsertPageBreakItem")] = on_store([&store] { store::InsertPageBreak(store); });
  c[QStringLiteral("InsertHardReturnItem")] =
      on_store([&store] { store::InsertHardReturn(store); });
  // Typed through the editor like a key press, so it needs the editor and is inserted at the
  // caret.
  c[QStringLiteral("InsertHardSpaceItem")] = in_editor([](TEditScreen& editor) {
    editor.TypeCharacter(static_cast<std::uint8_t>(store::kHardSpace));
  });
  c[QStringLiteral("InsertHardBlankItem")] =
      on_store([&store] { store::InsertHardBlankLine(store); });
  c[QStringLiteral("InsertHardHyphenItem")] = in_editor([](TEditScreen& editor) {
    editor.TypeCharacter(static_cast<std::uint8_t>(store::kHardHyphen));
  });
  c[QStringLiteral("InsertPresenterInstructionItem")] =
      on_store([&store] { store::InsertPresenterInstruction(store); });
  c[QStringLiteral("InsertPackageTextItem")] = on_store([&store] { store::InsertPackage(store); });
  c[QStringLiteral("InsertStudioMarkItem")] =
      on_store([&store] { store::SetStudioMark(store, true); });
  c[QStringLiteral("RemoveStudioMarkItem")] =
      on_store([&store] { store::SetStudioMark(store, false); });
}

// The button is found by its object name among the run order window's descendants. A click runs
// that button's own handlers, so the menu item behaves exactly like the button; with no window or
// no such button nothing happens.
void TMainForm::ClickRunOrderButton(const char* name) {
  if (!run_screen_) return;
  if (auto* button = run_screen_->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
    button->click();
  }
}

void TMainForm::DefineRunOrderCommands() {
  auto& c = commands_;
  runorder::RunOrder& run = app_.run_order();
  // The run order's commands act on its selected stories, and only when there are some.
  const auto on_run = [this, &run](std::function<void()> command) {
    // The windows are redrawn even when the run order was empty and the command did not run.
    return [this, &run, command = std::move(command)] {
      if (!run.empty()) command();
      ScriptChanged();
    };
  };
  c[QStringLiteral("DropStoryItem")] = on_run([&run] { run.DropStories(); });
  c[QStringLiteral("UndropAllItem")] = on_run([&run] { run.UndropAll(); });
  c[QStringLiteral("RunOrderUndoLastMoveItem")] = on_run([&run] { run.UndoLastMove(); });
  c[QStringLiteral("ShowTopStoryItem")] = on_run([&run] { run.ShowTopStory(); });
  c[QStringLiteral("ShowLastStoryItem")] = on_run([&run] { run.ShowLastStory(); });
  c[QStringLiteral("ShowAirStoryItem")] = on_run([&run] { run.ShowAirStory(); });
  c[QStringLiteral("InsertStoryItem")] = [this] { ClickRunOrderButton("RunInsertBtn"); };
  // One path with the End button: the typed identifier, then both cleared.
  c[QStringLiteral("InsertAfterOnAirItem")] = [this] { ClickRunOrderButton("RunEndBtn"); };
  c[QStringLiteral("ExchangePnewItem")] = on_run([&run] {
    run.ExchangePnew({true, true, false, false});
  });
  c[QStringLiteral("MoveStoryBlockItem")] = [this] { ClickRunOrderButton("RunBlockMoveBtn"); };
  c[QStringLiteral("DeleteStoryItem")] = on_run([&run] { run.DeleteStories(); });
  c[QStringLiteral("CloakStoryItem")] = on_run([&run] { run.CloakStories(true); });
  c[QStringLiteral("UnCloakStoryItem")] = on_run([&run] { run.CloakStories(false); });
  c[QStringLiteral("ResequenceRunOrderItem")] = on_run([&run] { run.Resequence(); });
  c[QStringLiteral("ClearRepItem")] = on_run([&run] { run.ClearRepToNorm(); });
  c[QStringLiteral("ChangeProgramIdItem")] = [this] {
    // The grid's own request opens the run order's change-ID dialogue.
    if (run_screen_ && !app_.run_order().empty()) {
      // Emitting the grid's request signal lets whatever handles that request open the dialogue,
      // as though the grid itself had asked.
      runorder::GridRequest request;
      request.kind = runorder::GridRequest::Kind::kProgramIdDialog;
      emit run_screen_->grid()->Request(request);
    }
  };
  c[QStringLiteral("ChangeStoryFontItem")] = [this] {
    if (run_screen_) run_screen_->OpenStoryFontDialog();
  };
  c[QStringLiteral("CalculateRunTimeItem")] = [this] { ClickRunOrderButton("RunTimeBtn"); };
  c[QStringLiteral("RunOrderConfigurationItem")] = [this] {
    if (run_screen_) run_screen_->OpenConfiguration();
  };
}

void TMainForm::DefinePromptCommands() {
  auto& c = commands_;
  // F10: the MOS event window's trigger, also while the window is closed.
  c[QStringLiteral("MosEventTriggerItem")] = [this] {
    if (mos_events_) {
      mos_events_->TriggerFirst();
      return;
    }
    app::MosLink* link = app_.mos_link();
    if (link == nullptr || link->events().empty()) return;
    if (app_.settings().Bool(config::Key::kMosConfirmManualTrigger) &&
        app_.Ask(app_.MessageText(1142), platform::BoxKind::kConfirmation,
                 platform::BoxButtons::kOkCancel) != platform::BoxAnswer::kOk) {
      return;
    }
    link->TriggerFirstEvent();
  };
  c[QStringLiteral("PromptOnItem")] = [this] {
    // A start is only requested here, so the controls show prompting as on while it runs or while
    // the start is still pending.
    if (!app_.engine().prompting()) app_.engine().RequestStart(prompt::StartKind::kChosen);
    SetPrompting(app_.engine().prompting() || app_.engine().start_requested());
  };
  c[QStringLiteral("PromptOffItem")] = [this] {
    app_.engine().RequestStop();
    // Shows prompting as on only while it is still running and no stop has been requested.
    SetPrompting(app_.engine().prompting() && !app_.engine().stop_requested());
  };
  c[QStringLiteral("PromptRestartItem")] = [this] { RestartPrompt(); };
  c[QStringLiteral("PromptTrackOnItem")] = [this] { SetPromptTracking(true); };
  c[QStringLiteral("PromptTrackOffItem")] = [this] { SetPromptTracking(false); };
  c[QStringLiteral("ResetPromptCardItem")] = [this] {
    if (app_.prompt_output() != nullptr) app_.prompt_output()->Reset();
  };
  c[QStringLiteral("PromptBlankScreenItem")] = [this] {
    // The controls follow the state that the engine reports after the toggle, not the state that
    // was asked for.
    app_.engine().SetBlank(!app_.engine().blanked());
    SetBlanked(app_.engine().blanked());
  };
}

// Sets both items and the button; setChecked does not emit clicked, so the button's handler does
// not call this method again.
void TMainForm::SetPromptTracking(bool on) {
  app_.settings().SetBool(Key::kPromptPromptTrackActive, on);
  app_.SettingsChanged();
  Item(QStringLiteral("PromptTrackOnItem"))->setChecked(on);
  Item(QStringLiteral("PromptTrackOffItem"))->setChecked(!on);
  buttons_[QStringLiteral("PromptTrackBtn")]->setChecked(on);
}

void TMainForm::DefineViewCommands() {
  auto& c = commands_;
  // The story step is sent to the editor's model as a page key; without an editor only the redraw
  // happens.
  const auto story_step = [this](editor::Key key) {
    return [this, key] {
      if (edit_screen_) edit_screen_->model().KeyDown({key, false, true});
      ScriptChanged();
    };
  };
  c[QStringLiteral("ViewNextStoryItem")] = story_step(editor::Key::kPageDown);
  c[QStringLiteral("ViewPreviousStoryItem")] = story_step(editor::Key::kPageUp);
  c[QStringLiteral("ViewFontNamesItem")] = [this] { ShowFontNames(false); };
  c[QStringLiteral("ViewDefaultFontNamesItem")] = [this] { ShowFontNames(true); };
}

// Lists the eight prompt fonts, one line each, as name, prompt size, a slash and edit size; for
// example "Font 1: <name> 48/12". When defaults is true the default fonts are listed instead of
// the current ones.
void TMainForm::ShowFontNames(bool defaults) {
  const auto& s = app_.settings();
  std::string text;
  for (int n = 0; n < 8; ++n) {
    const config::PromptFontSetting& f = defaults ? s.DefaultPromptFont(n) : s.PromptFont(n);
    text += "Font " + std::to_string(n + 1) + ": " + f.name + " " + std::to_string(f.prompt_size) +
            "/" + std::to_string(f.edit_size) + "\n";
  }
  app_.Ask(text, platform::BoxKind::kInformation, platform::BoxButtons::kOk);
}

void TMainForm::DefineOptionsCommands() {
  auto& c = commands_;
  c[QStringLiteral("OptionsMasterSlaveModeItem")] = [this] {
    // The check mark shows the connection, which the link sets when it opens or closes.
    Item(QStringLiteral("OptionsMasterSlaveModeItem"))
        ->setChecked(app_.master_slave() != nullptr && app_.master_slave()->client_connected());
    app_.ToggleMasterSlaveMode();
  };
  store::ScriptStore& store = app_.store();
  // The all-sluglines flag is read when the item is chosen, and with an editor the toggle runs
  // inside its RunCommand. Afterwards the style items and buttons follow the typing state again.
  const auto style = [this, &store](std::uint8_t bit) {
    return [this, &store, bit] {
      const bool all = edit_screen_ && edit_screen_->model().all_sluglines();
      if (edit_screen_) {
        edit_screen_->RunCommand([&store, bit, all] { store::ToggleStyle(store, bit, all); });
      } else {
        store::ToggleStyle(store, bit, all);
      }
      ShowTypingStyle();
      ScriptChanged();
    };
  };
  c[QStringLiteral("OptionsBoldItem")] = style(store::style_bit::kBold);
  c[QStringLiteral("OptionsItalicsItem")] = style(store::style_bit::kItalic);
  c[QStringLiteral("OptionsUnderlineItem")] = style(store::style_bit::kUnderline);
  c[QStringLiteral("OptionsInverseItem")] = style(store::style_bit::kInverse);
  const auto direction = [this, &store](bool right_to_left) {
    return [this, &store, right_to_left] {
      if (edit_screen_) {
        edit_screen_->RunCommand(
            [&store, right_to_left] { store::SetRightToLeft(store, right_to_left); });
      } else {
        store::SetRightToLeft(store, right_to_left);
      }
      ShowTypingStyle();
      ScriptChanged();
    };
  };
  c[QStringLiteral("OptionsLeftToRightItem")] = direction(false);
  c[QStringLiteral("OptionsRightToLeftItem")] = direction(true);
  c[QStringLiteral("OptionsSaveConfigurationAsItem")] = [this] {
    // With a single configuration the setup is saved at once and no chooser opens.
    if (!app_.master_config().multiple_configuration) {
      (void)app_.SaveConfiguration();
      return;
    }
    app::ConfigChooser chooser = app_.MakeConfigChooser(app::ChooserMode::kSave);
    OpenConfigChooser(chooser);
    // The chooser lives in this lambda's frame, so WaitFor keeps it alive until the operator
    // closes it.
    app_.WaitFor([&] { return chooser.closed(); });
  };
  c[QStringLiteral("OptionsDeleteConfigurationItem")] = [this] {
    app::ConfigChooser chooser = app_.MakeConfigChooser(app::ChooserMode::kDelete);
    OpenConfigChooser(chooser);
    app_.WaitFor([&] { return chooser.closed(); });
  };
  c[QStringLiteral("SetDefaultFontsItem")] = [this] {
    // When the configuration lock refuses the change, all eight fonts stay as they are.
    if (app_.RefusedByConfigurationLock()) return;
    auto& s = app_.settings();
    for (int n = 0; n < 8; ++n) s.SetPromptFont(n, s.DefaultPromptFont(n));
    app_.SettingsChanged();
    if (edit_screen_) edit_screen_->ApplySettings();
    ScriptChanged();
  };
  // The names FontsFont1Item to FontsFont8Item map to font indexes 0 to 7.
  for (int n = 0; n < 8; ++n) {
    c[QStringLiteral("FontsFont%1Item").arg(n + 1)] = [this, n] { ChoosePromptFont(n); };
  }
  c[QStringLiteral("SetStudioInstructionsFontItem")] = [this] {
    if (app_.RefusedByConfigurationLock()) return;
    auto& s = app_.settings();
    bool ok = false;
    const QFont chosen =
        QFontDialog::getFont(&ok,
                             QFont(QString::fromStdString(s.Text(Key::kMainStudioFontName)),
                                   s.Int(Key::kMainStudioFontSize)),
                             this);
    // Cancelling the dialogue leaves the studio font setting unchanged.
    if (!ok) return;
    s.SetText(Key::kMainStudioFontName, chosen.family().toStdString());
    s.SetInt(Key::kMainStudioFontSize, chosen.pointSize());
    app_.SettingsChanged();
    if (edit_screen_) edit_screen_->ApplySettings();
    ScriptChanged();
  };
  for (const app::NewsroomDef& system : app::NewsroomSystems()) {
    // Each newsroom item carries its system by value; selecting it updates the check marks of
    // every newsroom item.
    c[Name(system.item)] = [this, chosen = system.system] {
      app_.SelectNewsroom(chosen);
      CheckNewsroomItem();
    };
  }
  for (const app::FunctionItemDef& function : app::FunctionItems()) {
    c[Name(function.name)] = [this, code = function.code] { SelectFunction(code); };
  }
  for (int n = 0; n <= config::Settings::kPresenters; ++n) {
    c[QString::fromStdString(app::PresenterItemName(n))] = [this, n] { SelectPresenter(n); };
  }
  c[QStringLiteral("HelpContentsItem")] = [this] {
    // The help window is made once and placed as a tool window without a stored place; later uses
    // show and raise the same window.
    if (!help_form_) {
      help_form_ = new THelpForm(QString::fromStdString(app_.paths().help),
                                 QStringLiteral("Title_Heading"), this);
      PlaceToolWindow(help_form_, false);
    }
    help_form_->show();
    help_form_->raise();
  };
  c[QStringLiteral("HelpAboutItem")] = [this] {
    // A local modal dialogue: exec() returns when the box closes, and the box is destroyed at the
    // end of the lambda.
    TAboutBox about(FromCatalogue(app_.AboutText()),
                    QString::fromStdString(app_.paths().File("dvmode.bmp")), this);
    about.exec();
  };
  c[QStringLiteral("HelpRestoreEditFormItem")] = [this] {
    // A new editor is made only when none exists and a factory has been set.
    if (!edit_screen_ && make_editor_) make_editor_();
    UpdateEnabling();
  };
  c[QStringLiteral("HelpRestoreRunOrderFormItem")] = [this] {
    if (run_screen_) {
      if (QWidget* frame = run_screen_->parentWidget()) {
        // The client area here is the MDI area: the tool and bottom panels are outside it.
        const QSize client = mdi_area_->size();
        // The run order takes the left half of the client area inside small margins; for example,
        // a client area of 1000 by 700 gives a frame at (1, 1), 489 wide and 677 high.
        frame->setGeometry(1, 1, client.width() / 2 - 11, client.height() - 23);
        frame->show();
      }
      run_screen_->show();
      BringToFront(run_screen_);
    }
    UpdateEnabling();
  };
  c[QStringLiteral("HelpSetDefaultColorsItem")] = [this] {
    // The default settings are built for the screen's pixels per inch, and only the colour keys
    // are copied from them, so every other setting keeps its value.
    const config::Settings defaults = config::Settings::Defaults(app_.host_facts().pixels_per_inch);
    for (const app::ColourItemDef& colour : app::ColourItems()) {
      app_.settings().SetInt(colour.key, defaults.Int(colour.key));
    }
    app_.SettingsChanged();
    if (edit_screen_) edit_screen_->ApplySettings();
    if (run_screen_) run_screen_->SettingsChanged();
    ScriptChanged();
  };
}

// Only the name and the prompt size change; the edit size is kept. The prompt size is clamped to
// 16 to 200, so a 12 point choice is stored as 16, and a font with no point size, which reports
// -1, also becomes 16.
void TMainForm::ChoosePromptFont(int n) {
  if (app_.RefusedByConfigurationLock()) return;
  auto& s = app_.settings();
  config::PromptFontSetting font = s.PromptFont(n);
  bool ok = false;
  const QFont chosen =
      QFontDialog::getFont(&ok, QFont(QString::fromStdString(font.name), font.prompt_size), this);
  if (!ok) return;
  font.name = chosen.family().toStdString();
  font.prompt_size = std::clamp(chosen.pointSize(), 16, 200);
  s.SetPromptFont(n, font);
  app_.SettingsChanged();
  if (edit_screen_) edit_screen_->ApplySettings();
  ScriptChanged();
}

void TMainForm::ChooseColour(std::size_t index) {
  const app::ColourItemDef& item = app::ColourItems()[index];
  auto& s = app_.settings();
  const QColor chosen = QColorDialog::getColor(
      platform::qt::ColourOf(static_cast<std::uint32_t>(s.Int(item.key))), this);
  // A cancelled dialogue returns an invalid colour, and the setting is left as it was.
  if (!chosen.isValid()) return;
  // Settings hold colours as 0x00BBGGRR.
  s.SetInt(item.key, chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
  app_.SettingsChanged();
  if (edit_screen_) edit_screen_->ApplySettings();
  if (run_screen_) run_screen_->SettingsChanged();
  ScriptChanged();
}

void TMainForm::ToggleColourSelection(bool show) {
  if (!show) {
    if (colour_selection_) colour_selection_->close();
    return;
  }
  // The window deletes itself on close, so the QPointer becomes null and the next show makes a new
  // window at the stored position.
  if (!colour_selection_) {
    auto& s = app_.settings();
    colour_selection_ = new TColourSelection(this);
    colour_selection_->setAttribute(Qt::WA_DeleteOnClose);
    colour_selection_->move(s.Int(Key::kColorSelLeft), s.Int(Key::kColorSelTop));
    // On close the position is stored and the item is unchecked with its signals blocked, so its
    // toggled handler does not try to close the window a second time.
    connect(colour_selection_, &TColourSelection::Closed, this, [this] {
      app_.settings().SetInt(Key::kColorSelLeft, colour_selection_->x());
      app_.settings().SetInt(Key::kColorSelTop, colour_selection_->y());
      const QSignalBlocker block(Item(QStringLiteral("ViewColorSelectionItem")));
      Item(QStringLiteral("ViewColorSelectionItem"))->setChecked(false);
    });
    connect(colour_selection_, &TColourSelection::ColourChosen, this,
            [this](store::ColourMode mode, int index) {
              store::ScriptStore& store = app_.store();
              editor::ChooseColour(store.typing(), app_.settings(), mode, index);
              // A selected block takes the colour at once; otherwise only what is typed next.
              if (edit_screen_ && edit_screen_->model().block_selected()) {
                const int edit_b = editor::EditBackgroundIndex(app_.settings());
                edit_screen_->RunCommand(
                    [&store, mode, edit_b] { store::SetSelectionColour(store, mode, edit_b); });
                ScriptChanged();
              }
            });
  }
  // The window opens showing the typing state's current text, background and line-background
  // choices.
  const store::TypingState& typing = app_.store().typing();
  colour_selection_->ShowChosen(typing.fg_sel, typing.bg_sel, typing.lbg_sel);
  colour_selection_->show();
  colour_selection_->raise();
}

void TMainForm::ShowTypingStyle() {
  const store::TypingState& typing = app_.store().typing();
  const std::pair<const char*, const char*> styles[] = {{"OptionsBoldItem", "BoldBtn"},
                                                        {"OptionsItalicsItem", "ItalicsBtn"},
                                                        {"OptionsUnderlineItem", "UnderlineBtn"},
                                                        {"OptionsInverseItem", "InverseBtn"}};
  // Entry i of the table reads bit i of the typing style. The items are connected by triggered,
  // which setChecked does not emit, so only the buttons need a blocker.
  for (std::size_t i = 0; i < std::size(styles); ++i) {
    const bool on = (typing.style & (1u << i)) != 0;
    Item(QString::fromLatin1(styles[i].first))->setChecked(on);
    QToolButton* button = buttons_[QString::fromLatin1(styles[i].second)];
    const QSignalBlocker block(button);
    button->setChecked(on);
  }
  Item(QStringLiteral("OptionsLeftToRightItem"))->setChecked(!typing.right_to_left);
  Item(QStringLiteral("OptionsRightToLeftItem"))->setChecked(typing.right_to_left);
  Item(QStringLiteral("EditSelectAllSluglinesItem"))
      ->setChecked(edit_screen_ && edit_screen_->model().all_sluglines());
  SetItemEnabled("EditUndoItem", edit_screen_ && edit_screen_->model().can_undelete());
  // Entering a line in presenter mode makes its presenter the current one.
  if (app_.settings().Bool(Key::kPresenterEnabled)) {
    const int presenter = typing.presenter;
    for (int i = 0; i <= config::Settings::kPresenters; ++i) {
      Item(QString::fromStdString(app::PresenterItemName(i)))->setChecked(i == presenter);
    }
  }
}

void TMainForm::SelectPresenter(int n) {
  auto& s = app_.settings();
  s.SetInt(Key::kPresenterSelected, n);
  // Presenter 0 gets font 0; every other presenter gets the font set for it in the settings.
  store::SelectPresenter(app_.store(), n, n == 0 ? 0 : s.Presenter(n).font);
  for (int i = 0; i <= config::Settings::kPresenters; ++i) {
    // Only the chosen presenter's item stays checked.
    Item(QString::fromStdString(app::PresenterItemName(i)))->setChecked(i == n);
  }
  ScriptChanged();
}

void TMainForm::SelectFunction(int code) {
  // The code is stored and the settings re-read before the check marks are moved to the item that
  // has this code.
  app_.settings().SetInt(Key::kPcCardFunctionCommand, code);
  app_.SettingsChanged();
  for (const app::FunctionItemDef& function : app::FunctionItems()) {
    Item(Name(function.name))->setChecked(function.code == code);
  }
}

void TMainForm::CheckNewsroomItem() {
  const app::NewsroomSystem selected = app_.newsroom();
  for (const app::NewsroomDef& system : app::NewsroomSystems()) {
    QAction* item = Item(Name(system.item));
    // When a system's item is absent the method returns here, before the MOS item's visibility
    // below is set.
    if (item == nullptr) return;
    item->setChecked(system.system == selected);
  }
  // The MOS item is hidden unless the configuration selects MOS.
  Item(QStringLiteral("NewsroomMosItem"))->setVisible(selected == app::NewsroomSystem::kMos);
}

void TMainForm::DefineWindowCommands() {
  auto& c = commands_;
  c[QStringLiteral("WindowDefaultItem")] = [this] { DefaultLayout(); };
  c[QStringLiteral("WindowScriptItem")] = [this] {
    // The focus numbers match ShiftFocus: 0 is the script, 1 the control panel and 2 the run
    // order.
    focus_window_ = 0;
    BringToFront(edit_screen_);
  };
  c[QStringLiteral("WindowRunOrderItem")] = [this] {
    focus_window_ = 2;
    BringToFront(run_screen_);
  };
  c[QStringLiteral("WindowPromptPreviewItem")] = [this] { BringToFront(preview_); };
  c[QStringLiteral("WindowPromptControlItem")] = [this] {
    if (!prompt_control_) return;
    focus_window_ = 1;
    prompt_control_->raise();
    prompt_control_->activateWindow();
  };
  c[QStringLiteral("WindowMessageListItem")] = [this] {
    // Checking the item opens the list through its toggled handler; an open list is just raised.
    if (!message_list_) message_list_item_->setChecked(true);
    if (message_list_) message_list_->raise();
  };
  c[QStringLiteral("WindowDisplayRtItem")] = [this] {
    // The timing screen is raised only while it is already visible; this item never opens it.
    if (run_screen_ && run_screen_->timing_screen()->isVisible()) {
      run_screen_->timing_screen()->raise();
    }
  };
}

// An MDI child is brought forward by activating its subwindow; any other window is raised. Either
// way it takes the focus, and a null window is ignored.
void TMainForm::BringToFront(QWidget* window) {
  if (window == nullptr) return;
  for (QMdiSubWindow* sub : mdi_area_->subWindowList()) {
    if (sub->widget() == window) {
      mdi_area_->setActiveSubWindow(sub);
      window->setFocus();
      return;
    }
  }
  window->raise();
  window->setFocus();
}

void TMainForm::ShiftFocus() {
  // The editor and the run order alternate; the open control panel comes between them.
  const int windows = prompt_control_ ? 3 : 2;
  // With the control panel open, the step is 1, so the focus goes 0, 1, 2, 0. Without it the step
  // is 2, so from the script (0) it moves to the run order (2).
  focus_window_ = (focus_window_ + (windows == 3 ? 1 : 2)) % 3;
  // The control panel's number is skipped when the panel is not open.
  if (focus_window_ == 1 && !prompt_control_) focus_window_ = 2;
  if (focus_window_ == 0) {
    BringToFront(edit_screen_);
  } else if (focus_window_ == 1) {
    prompt_control_->activateWindow();
    prompt_control_->setFocus();
  } else if (run_screen_) {
    BringToFront(run_screen_);
    run_screen_->grid()->setFocus();
  }
}

// Clears the status line and the run-end panel's text, and cancels the slug form when it is
// showing.
void TMainForm::Escape() {
  app_.ClearStatusLine();
  run_order_end_panel_->clear();
  if (slug_form_ && slug_form_->isVisible()) slug_form_->reject();
}

}  // namespace telvane::ui
