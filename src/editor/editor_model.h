#pragma once

// The editing model behind the editor window: keys and mouse in, store changes and the view
// state out. The window only draws what it is told changed.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "editor/edit_hooks.h"
#include "editor/local_clipboard.h"
#include "editor/set_line_text.h"
#include "editor/undelete.h"
#include "formats/text_import.h"
#include "store/script_store.h"

namespace telvane::editor {

enum class Key {
  kBackspace,
  kDelete,
  kEnter,
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kMinus,
};

struct KeyEvent {
  Key key;
  bool ctrl = false;
  bool shift = false;
};

struct EditorOptions {
  bool force_uppercase = false;
  bool smart_quote = false;
  bool dot_space = false;
  std::string dot_space_data = ".";
  int space_count = 1;
  bool disable_on_air_edit = false;
  // "Pan European": text typed with an Arabic or Hebrew keyboard is marked.
  bool pan_european = false;
  // "Remove Number On Prompt": a truncated slug line's bracketed identifier is the story's.
  bool remove_number_on_prompt = false;
  // A newsroom link runs and "Disable Editing While Polling" is on.
  bool editing_disabled = false;
  // "Delete Highlighted Block Confirmation": typing leaves a selected block alone.
  bool confirm_block_delete = true;
};

EditorOptions EditorOptionsFrom(const config::Settings& settings);

// Message numbers of the refusals.
namespace refusal {
inline constexpr int kEditingDisabled = 725;
inline constexpr int kHardBlankLine = 309;
inline constexpr int kOnAirProtected = 289;
}  // namespace refusal

// Rows relative to the top line; last_row kToBottom when lines were added or removed.
struct Damage {
  static constexpr int kNone = -1;
  static constexpr int kToBottom = INT_MAX;
  int first_row = kNone;
  int last_row = kNone;
  bool empty() const { return first_row == kNone; }
};

// The printed studio column, when a printer is there: an instruction's width in the printer's
// studio font and the column's width (the page less the column margin less 20).
struct StudioPrintColumn {
  std::function<int(std::string_view)> width;
  int column_width = 0;
};

class EditorModel {
 public:
  EditorModel(store::ScriptStore& store, RunOrderEdits& run_order, PromptEditHooks& prompt,
              EditObserver& observer);

  void SetOptions(EditorOptions options) { options_ = std::move(options); }
  const EditorOptions& options() const { return options_; }
  void SetVisibleRows(int rows);
  int visible_rows() const { return visible_rows_; }
  bool insert_mode() const { return insert_mode_; }

  void KeyDown(const KeyEvent& event);
  // A character byte of the line's code page, or 13 for Enter.
  void KeyPress(std::uint8_t byte);
  // A character from the input method: stored as a byte of the line's character set, or
  // refused with a status text when that set has no such character.
  void TypeUnicode(char32_t unicode);
  // A character from a menu (Hard Space, Hard Hyphen): typed as a key press is.
  void TypeCharacter(std::uint8_t byte);
  void DeleteWholeLine();
  void ToggleInsert() { insert_mode_ = !insert_mode_; }
  // Reformat Text: with "Dot Space" on, every sentence end followed by the set spaces ends
  // its line with a hard return and the rest goes on in a new line.
  void ReformatText();
  // With a printer, studio typing breaks an instruction that outgrows the printed column;
  // without one (nullopt) instructions are stored unmeasured.
  void SetStudioPrintColumn(std::optional<StudioPrintColumn> column) {
    print_column_ = std::move(column);
  }
  // Typing goes into the studio-instruction column instead of the text.
  void SetStudioTyping(bool on);
  bool studio_typing() const { return studio_typing_; }

  // A press in the text at a row (0 at the top) and column.
  void PlaceCaret(int row, int column);
  // The caret on a line and column, the window following it (a click in the prompt preview).
  void MoveCaretTo(store::e_object* line, int column);
  // Find and replace: the found line shows in the second row (the script's first line in the
  // first), the caret at column of its text; a selected block and studio typing end.
  void ShowFound(store::e_object* line, int column);
  // A replacement in line's text, laid out as an edit by key is; yields where the caret
  // column of text lands.
  CaretPlace Relayout(store::e_object* line, store::StyledText text, int caret);
  // Whether the caret line may be edited now; a refusal is shown.
  bool MayEditCaretLine() { return MayEdit(true); }
  // A press in the left margin: the whole line is selected and a drag by lines starts.
  void SelectLineAt(int row);
  // The drag reached row; above or below the window the window scrolls one row towards it.
  void DragLinesTo(int row);
  void EndLineDrag() { drag_anchor_ = nullptr; }
  bool dragging_lines() const { return static_cast<bool>(drag_anchor_); }
  // The story of the line at row (its slug line's entry), or null before the first story.
  store::r_object* StoryAtRow(int row) const;
  // Positive steps move down.
  void Wheel(int steps);
  // The top line becomes the line at index (0 = first real line).
  void ScrollToIndex(long long index);

  store::e_object* top_line() const { return store_.top_line().get(); }
  store::e_object* current_line() const { return store_.current_line().get(); }
  int caret_row() const { return store_.caret_row; }
  int caret_column() const { return store_.caret_column; }
  // A block is selected (by the keyboard or the margin); the caret is not drawn meanwhile.
  bool block_selected() const { return block_.get() != nullptr; }
  void ClearSelection();
  // Deletes the selected block; the caret goes where the block began.
  void DeleteBlock();
  // Select All Sluglines: the style, font and cloak commands act on every slug line.
  void SelectAllSluglines();
  // Select Sentence, Paragraph, Story, Programme and All; chosen is the run order's story
  // when its grid has the focus, else null for the caret's story.
  void SelectSentence();
  void SelectParagraph();
  void SelectStory(store::r_object* chosen);
  void SelectProgramme(store::r_object* chosen);
  void SelectAll();
  // The local clipboard (block_commands.cpp).
  void LocalCopy();
  void LocalCut();
  void LocalDelete();
  void LocalPaste();
  const std::vector<ClipLine>& local_clipboard() const { return clipboard_; }
  // Text from another program at the caret: an RTF document (when not empty) through the
  // import engine, else plain text in the caret line's code page. Returns the automatic story
  // number to use next, which the document's unnumbered stories may have taken.
  int WindowsPaste(std::string_view rtf, std::string_view text,
                   const formats::TextImportOptions& import);
  // Brings back the last group of deletions.
  void Undelete();
  bool can_undelete() const { return !undeletes_.empty(); }
  // Saving or exporting the whole script empties the undelete list.
  void ForgetDeletions() { undeletes_.Clear(); }
  bool all_sluglines() const { return all_sluglines_; }
  // Insert Slug Lines and Create Slug Line: the run order makes and ends the stories.
  void InsertSlugLines();
  void CreateSlugLine();
  // A menu command that changes the script at the caret: it reaches the prompt and the
  // windows as an edit by key does.
  void Command(const std::function<void()>& command, bool stories_changed = false);

  // The rows changed since the last call.
  Damage TakeDamage();
  // A refusal that goes to the status line rather than a box; empty when none.
  std::string TakeStatusText();

 private:
  bool MayEdit(bool show_on_air);
  // The refusals of a typed key or inserted character.
  bool MayType(std::uint8_t byte);
  bool OnAirProtected();
  void TypeByte(std::uint8_t byte);
  void MarkTypingLanguage();
  CaretPlace Reflow(store::e_object* line, store::StyledText text, int caret, bool typed_break,
                    const std::string* carried_tie = nullptr);
  store::e_object* LineAt(int row) const;
  void StudioType(std::uint8_t byte);
  void StudioEnter();
  void StudioErase(bool before_caret);
  void StudioHorizontal(bool forward, bool word);
  int SpaceCount() const { return std::max(options_.space_count, 1); }
  void Enter();
  void SplitLine();
  void Backspace(bool ctrl);
  void Delete();
  void MoveLines(int count);
  void Horizontal(bool forward, bool word);
  int WordLeft(const std::string& text, int column) const;
  int WordRight(const std::string& text, int column) const;
  void PageStory(bool forward);
  void AfterEdit(store::e_object* first_changed, bool lines_changed);
  void FollowCaret();
  int RowOf(const store::e_object* line) const;
  void AddDamage(int first, int last);
  bool IsReal(const store::e_object* line) const;
  // Shift with a caret key: the block runs from the anchor to the caret's new place.
  void ExtendSelection(const KeyEvent& event);
  void SelectBetween(store::e_object* a, int a_column, store::e_object* b, int b_column);
  // The typing attributes follow the text at the caret.
  void CaretMoved();
  // Undelete records of the deletions by key (block_commands.cpp).
  void RecordCharacters(store::StyledText removed, CaretPlace at);
  void RecordWholeLine(const store::e_object& line, bool hard_blank);
  void RecordLineEnd(std::uint32_t end_flags, CaretPlace at);
  // Deletes the selected block, writing its undelete records; null when nothing was deleted.
  bool RemoveBlock();
  void AfterBlockEdit(store::e_object* first_changed, bool stories_changed);

  store::ScriptStore& store_;
  RunOrderEdits& run_order_;
  PromptEditHooks& prompt_;
  EditObserver& observer_;
  EditorOptions options_;
  int visible_rows_ = 20;
  bool insert_mode_ = true;
  bool studio_typing_ = false;
  Damage damage_;
  std::string status_text_;
  store::LineRef drag_anchor_{store_.refs(), store::OnDelete::kFollow, store::OnNewScript::kClear};
  store::LineRef anchor_line_{store_.refs(), store::OnDelete::kFollow, store::OnNewScript::kClear};
  int anchor_column_ = 0;
  // A line of the selected block while there is one; a new script ends it.
  store::LineRef block_{store_.refs(), store::OnDelete::kFollow, store::OnNewScript::kClear};
  bool all_sluglines_ = false;
  std::optional<StudioPrintColumn> print_column_;
  std::vector<ClipLine> clipboard_;
  // Studio instructions copied from the studio column.
  std::vector<std::string> studio_clipboard_;
  UndeleteList undeletes_{store_};
};

}  // namespace telvane::editor
