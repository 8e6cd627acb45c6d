/*
 * Maps the name of each tool button and menu item that has a picture to where that picture comes
 * from and what it is called there. Each row is a command name, a source (a desktop theme icon
 * name, a picture file in the program directory, or one of the program's own drawings) and the
 * name within that source. The table is a constant array fixed at compile time, so nothing is
 * built or allocated at run time. CommandIcons hands out the whole table as a read-only span, and
 * IconOf looks up one command by scanning it.
 */
#include "app/command_icons.h"

#include <array>

namespace telvane::app {

namespace {

// Short aliases keep each table row on one line in the form {command, source, name}; a name is
// only meaningful together with its source, since the same text could be a theme name or a file
// name.
constexpr IconSource kTheme = IconSource::kTheme;
constexpr IconSource kShipped = IconSource::kShipped;
constexpr IconSource kOwn = IconSource::kOwn;

// A button and the menu item that does the same show the same picture.
constexpr auto kIcons = std::to_array<CommandIcon>({
    // Main tool panel. The prompt button changes its picture with the prompt (main window).
    {"OpenBtn", kTheme, "document-open"},
    {"SaveBtn", kTheme, "document-save"},
    {"LocalCutBtn", kTheme, "edit-cut"},
    {"LocalCopyBtn", kTheme, "edit-copy"},
    {"LocalPasteBtn", kTheme, "edit-paste"},
    {"WindowsPasteBtn", kOwn, "paste-from-clipboard"},
    {"ZapBtn", kTheme, "edit-clear-all"},
    {"ControlBtn", kTheme, "speedometer"},
    {"PromptBlackBtn", kShipped, "pblack.bmp"},
    {"RestartBtn", kTheme, "media-skip-backward"},
    {"PromptTrackBtn", kOwn, "prompt-track"},
    {"PromptBtn", kShipped, "btstart0.bmp"},
    {"SlugBtn", kOwn, "slug-line"},
    {"BookmarkBtn", kTheme, "bookmark-new"},
    {"ColorBtn", kTheme, "format-text-color"},
    {"BoldBtn", kTheme, "format-text-bold"},
    {"ItalicsBtn", kTheme, "format-text-italic"},
    {"UnderlineBtn", kTheme, "format-text-underline"},
    {"InverseBtn", kTheme, "color-mode-invert-text"},
    {"ForceUppercaseBtn", kTheme, "format-text-uppercase"},
    {"HardReturnsBtn", kOwn, "hard-returns"},
    // Run order tool panel.
    {"RunTopBtn", kTheme, "go-top"},
    {"RunBottomBtn", kTheme, "go-bottom"},
    {"RunAirBtn", kOwn, "air-story"},
    {"RunEndBtn", kTheme, "edit-table-insert-row-below"},
    {"RunInsertBtn", kTheme, "edit-table-insert-row-above"},
    {"RunBlockMoveBtn", kTheme, "transform-move"},
    {"RunPnewBtn", kTheme, "exchange-positions"},
    {"RunDropBtn", kTheme, "list-remove"},
    {"RunTimeBtn", kTheme, "chronometer"},
    {"SaveRunOrderRemoteBtn", kTheme, "document-export"},
    {"SaveStoryRemoteBtn", kTheme, "document-send"},
    {"SaveAllRemoteBtn", kTheme, "document-save-all"},
    // Programmes window.
    {"ProgramRefreshBtn", kTheme, "view-refresh"},
    {"ProgramViewAllBtn", kTheme, "view-visible"},
    {"ProgramViewNoneBtn", kTheme, "view-hidden"},
    {"ProgramResequenceBtn", kTheme, "view-sort-ascending"},
    {"ProgramDeleteBtn", kTheme, "edit-delete"},
    // Prompt control panel.
    {"TopBtn", kTheme, "go-top"},
    {"PrevBtn", kTheme, "go-up"},
    {"NextBtn", kTheme, "go-down"},
    {"StopBtn", kTheme, "media-playback-stop"},
    {"PauseBtn", kTheme, "media-playback-pause"},
    {"CueUpBtn", kTheme, "arrow-up"},
    {"CueDownBtn", kTheme, "arrow-down"},
    {"DirectionBtn", kTheme, "object-flip-vertical"},
    {"LatchBtn", kTheme, "input-mouse"},
    // File menu.
    {"FileNewItem", kTheme, "document-new"},
    {"FileOpenItem", kTheme, "document-open"},
    {"FileAppendItem", kTheme, "document-import"},
    {"FileDeleteItem", kTheme, "edit-delete"},
    {"FileSaveScriptItem", kTheme, "document-save"},
    {"FileSaveScriptAsItem", kTheme, "document-save-as"},
    {"FileSaveAllStoriesItem", kTheme, "document-save-all"},
    {"FileSaveStoryRemoteItem", kTheme, "document-send"},
    {"FileSaveAllStoriesRemoteItem", kTheme, "document-save-all"},
    {"FileSaveRunOrderRemoteItem", kTheme, "document-export"},
    {"FilePrintStoryItem", kTheme, "document-print"},
    {"FilePrintScriptItem", kTheme, "document-print"},
    {"FilePrintSetupItem", kTheme, "document-print-direct"},
    {"FileExitItem", kTheme, "application-exit"},
    // Edit menu.
    {"EditUndoItem", kTheme, "edit-undo"},
    {"EditCutItem", kTheme, "edit-cut"},
    {"EditCopyItem", kTheme, "edit-copy"},
    {"EditPasteItem", kTheme, "edit-paste"},
    {"EditDeleteItem", kTheme, "edit-delete"},
    {"EditWinPasteItem", kOwn, "paste-from-clipboard"},
    {"EditSelectAllItem", kTheme, "edit-select-all"},
    {"EditFindItem", kTheme, "edit-find"},
    {"EditReplaceItem", kTheme, "edit-find-replace"},
    {"EditCreateSlugItem", kOwn, "slug-line"},
    {"EditMarkLineItem", kTheme, "bookmark-new"},
    {"EditDeleteLineItem", kTheme, "edit-table-delete-row"},
    {"EditForceUppercaseItem", kTheme, "format-text-uppercase"},
    {"EditForceLowercaseItem", kTheme, "format-text-lowercase"},
    // Insert menu.
    {"InsertPageBreakItem", kTheme, "insert-page-break"},
    // Run Order menu.
    {"DropStoryItem", kTheme, "list-remove"},
    {"RunOrderUndoLastMoveItem", kTheme, "edit-undo"},
    {"ShowTopStoryItem", kTheme, "go-top"},
    {"ShowLastStoryItem", kTheme, "go-bottom"},
    {"ShowAirStoryItem", kOwn, "air-story"},
    {"InsertStoryItem", kTheme, "edit-table-insert-row-above"},
    {"InsertAfterOnAirItem", kTheme, "edit-table-insert-row-below"},
    {"ExchangePnewItem", kTheme, "exchange-positions"},
    {"MoveStoryBlockItem", kTheme, "transform-move"},
    {"DeleteStoryItem", kTheme, "edit-delete"},
    {"CalculateRunTimeItem", kTheme, "chronometer"},
    {"RunOrderConfigurationItem", kTheme, "configure"},
    // Prompt menu.
    {"PromptOnItem", kTheme, "media-playback-start"},
    {"PromptOffItem", kTheme, "media-playback-stop"},
    {"PromptRestartItem", kTheme, "media-skip-backward"},
    {"CentreJustifyItem", kTheme, "format-justify-center"},
    {"PromptBlankScreenItem", kShipped, "pblack.bmp"},
    // View menu.
    {"ViewNextStoryItem", kTheme, "go-down"},
    {"ViewPreviousStoryItem", kTheme, "go-up"},
    {"ViewSpeedControlItem", kTheme, "speedometer"},
    {"ViewMarkedLineItem", kTheme, "bookmarks"},
    {"ViewMessageListItem", kTheme, "view-list-text"},
    {"ViewDisplayRtItem", kTheme, "view-time-schedule"},
    // Options menu.
    {"OptionsBoldItem", kTheme, "format-text-bold"},
    {"OptionsItalicsItem", kTheme, "format-text-italic"},
    {"OptionsUnderlineItem", kTheme, "format-text-underline"},
    {"OptionsInverseItem", kTheme, "color-mode-invert-text"},
    {"OptionsFontItem", kTheme, "preferences-desktop-font"},
    {"OptionsConfigurationItem", kTheme, "configure"},
    {"OptionsColorItem", kTheme, "color-management"},
    {"OptionsSpellCheckItem", kTheme, "tools-check-spelling"},
    // Window and Help menus.
    {"WindowDefaultItem", kTheme, "view-restore"},
    {"HelpContentsItem", kTheme, "help-contents"},
    {"HelpAboutItem", kTheme, "help-about"},
});

}  // namespace

// The span covers every row in table order and points at static storage, so a caller may keep it
// or keep pointers into it for the life of the program without copying.
std::span<const CommandIcon> CommandIcons() {
  return kIcons;
}

// A linear scan over the table; with little more than a hundred rows this is cheap enough for
// lookups when windows are built. The returned pointer refers into the static table and never
// dangles.
const CommandIcon* IconOf(std::string_view command) {
  for (const CommandIcon& icon : kIcons) {
    // Matching is exact and case-sensitive: "PromptBtn" finds the shipped picture "btstart0.bmp",
    // while "promptbtn" matches no row. If two rows had the same command, the first one would win.
    if (icon.command == command) return &icon;
  }
  // Null for any command without a row. Every row has a non-empty command, so an empty name also
  // gives null.
  return nullptr;
}

}  // namespace telvane::app
