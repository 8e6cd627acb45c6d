/*
 * Carries the editor's caret movement, typing and line editing over the script store. Input passes
 * MayType or MayEdit, and then TypeByte, Enter, Backspace or Delete build the new line text and
 * hand it to Reflow, which lays it out and reads slug identifiers again. Every edit ends in
 * AfterEdit or Command, which follow the caret, widen the damage rows, mark the script changed,
 * resend the prompt feed and notify the observer. The caret line, column, row and top line live in
 * the store. The model keeps the selection, anchors, insert mode and the undelete records that
 * deletions add.
 */
#include "editor/editor_model.h"

#include <algorithm>
#include <utility>

#include "editor/set_line_text.h"
#include "store/code_pages.h"
#include "store/line_edit.h"
#include "store/line_fit.h"
#include "store/slug_commands.h"
#include "store/studio_marks.h"
#include "store/style_commands.h"

namespace telvane::editor {

namespace {

using store::e_object;
using store::StyledText;
namespace lf = store::line_flag;

// Only the hard return and page break count here: a split moves them to the lower line and a join
// takes them from it, while a hard blank stays with its line.
constexpr std::uint32_t kEndFlags = lf::kHardReturn | lf::kPageBreak;
constexpr std::uint8_t kSoftHyphen = 173;
constexpr std::uint8_t kHardHyphen = 150;
// The editor's mark of a line selected in the studio column.
constexpr std::uint32_t kStudioSelection = store::line_state::kDropMark;
// Colour bit of text typed with an Arabic or Hebrew keyboard.
constexpr std::uint8_t kRightToLeftTyped = 0x40;
constexpr int kLangArabic = 1;
constexpr int kLangHebrew = 13;

int Length(const e_object* line) {
  return static_cast<int>(store::TextLength(*line));
}

// Accepts bytes 32 to 126 and every byte from 128 up; control bytes and 127 are not typed.
bool Printable(std::uint8_t c) {
  return (c >= 32 && c <= 126) || c >= 128;
}

int CodePageOf(const e_object& line) {
  return store::CodePageOfCharset(store::CharsetOf(line));
}

}  // namespace

// editing_disabled is not read from the settings and keeps its default.
EditorOptions EditorOptionsFrom(const config::Settings& s) {
  using config::Key;
  EditorOptions o;
  o.force_uppercase = s.Bool(Key::kMenuForceUppercase);
  o.smart_quote = s.Bool(Key::kScriptSmartQuote);
  o.dot_space = s.Bool(Key::kScriptDotSpace);
  o.dot_space_data = s.Text(Key::kScriptDotSpaceData);
  o.space_count = s.Int(Key::kScriptSpaceCount);
  o.pan_european = s.Bool(Key::kLanguagePanEuropean);
  o.remove_number_on_prompt = s.Bool(Key::kScriptRemoveNumberOnPrompt);
  o.disable_on_air_edit = s.Bool(Key::kScriptDisableOnAirEdit);
  o.confirm_block_delete = s.Bool(Key::kMainDeleteHighlightedBlockConfirmation);
  return o;
}

EditorModel::EditorModel(store::ScriptStore& store, RunOrderEdits& run_order,
                         PromptEditHooks& prompt, EditObserver& observer)
    : store_(store), run_order_(run_order), prompt_(prompt), observer_(observer) {}

// There is always at least one row, so the row arithmetic below always has a window.
void EditorModel::SetVisibleRows(int rows) {
  visible_rows_ = std::max(rows, 1);
  FollowCaret();
}

// Hands over the damage gathered so far and resets it, so each change is reported once.
Damage EditorModel::TakeDamage() {
  return std::exchange(damage_, {});
}

std::string EditorModel::TakeStatusText() {
  return std::exchange(status_text_, {});
}

// Grows the damage to cover both ranges: rows 2 to 5 plus rows 0 to 3 give 0 to 5.
void EditorModel::AddDamage(int first, int last) {
  if (damage_.empty()) {
    damage_ = {first, last};
  } else {
    damage_.first_row = std::min(damage_.first_row, first);
    damage_.last_row = std::max(damage_.last_row, last);
  }
}

bool EditorModel::IsReal(const e_object* line) const {
  return line != nullptr && !IsMargin(*line) && line != store_.edit_head() &&
         line != store_.edit_tail();
}

// Counts rows down from the top line, and a line above the top or far below gives -1. The walk
// allows one row past the window, so a line just below it gets visible_rows_, which callers treat
// as outside.
int EditorModel::RowOf(const e_object* line) const {
  int row = 0;
  for (const e_object* at = top_line(); IsReal(at) && row <= visible_rows_; at = at->next, ++row) {
    if (at == line) return row;
  }
  return -1;
}

// A caret line already in the window only updates caret_row. Otherwise a walk of up to
// visible_rows_ lines down from the caret looks for the top line; if found, the caret line becomes
// the top. If not, the top is set up to visible_rows_ - 1 lines above the caret: with 10 rows the
// caret lands on row 9, or higher near the script's start.
void EditorModel::FollowCaret() {
  e_object* current = current_line();
  if (RowOf(current) >= 0 && RowOf(current) < visible_rows_) {
    store_.caret_row = RowOf(current);
    return;
  }
  // Above the window: the caret line becomes the top line; below it: the last row.
  e_object* top = current;
  int row = 0;
  bool above = false;
  for (const e_object* at = current; IsReal(at) && row < visible_rows_; at = at->next, ++row) {
    if (at == top_line()) {
      above = true;
      break;
    }
  }
  if (!above) {
    for (row = 0; row + 1 < visible_rows_ && IsReal(top->prev); ++row) top = top->prev;
  } else {
    row = 0;
  }
  store_.top_line() = top;
  store_.caret_row = row;
  AddDamage(0, Damage::kToBottom);
}

// Every caret move ends the undelete group. The column is clamped to the studio instruction while
// typing there, else to the text.
void EditorModel::MoveCaretTo(e_object* line, int column) {
  if (!IsReal(line)) return;
  undeletes_.EndGroup();
  store_.current_line() = line;
  const int limit = studio_typing_ ? static_cast<int>(line->studio_text.size()) : Length(line);
  store_.caret_column = std::clamp(column, 0, limit);
  FollowCaret();
  CaretMoved();
}

// The found line goes on the second row so the line above stays in view, or on the top row when it
// is the first line.
void EditorModel::ShowFound(e_object* line, int column) {
  if (!IsReal(line)) return;
  ClearSelection();
  studio_typing_ = false;
  const bool first = !IsReal(line->prev);
  store_.top_line() = first ? line : line->prev;
  store_.current_line() = line;
  store_.caret_column = std::clamp(column, 0, Length(line));
  store_.caret_row = first ? 0 : 1;
  FollowCaret();
  CaretMoved();
  AddDamage(0, Damage::kToBottom);
}

CaretPlace EditorModel::Relayout(e_object* line, StyledText text, int caret) {
  return Reflow(line, std::move(text), caret, false);
}

// Typing attributes are taken from the store only outside the studio column.
void EditorModel::CaretMoved() {
  if (!studio_typing_) store::TakeTypingAttributes(store_);
}

// Protection applies only with the option on and while prompting, and only to the on-air story,
// found from the line that starts the caret's story.
bool EditorModel::OnAirProtected() {
  if (!options_.disable_on_air_edit || !store_.prompting()) return false;
  const store::r_object* on_air = prompt_.OnAirStory();
  return on_air != nullptr && store_.StoryStartOf(current_line())->story == on_air;
}

// The on-air refusal is shown only with show_on_air; Backspace and Delete pass false and fail
// silently. A disabled editor always says so.
bool EditorModel::MayEdit(bool show_on_air) {
  if (options_.editing_disabled) {
    store_.notices().Information(refusal::kEditingDisabled);
    return false;
  }
  if (OnAirProtected()) {
    if (show_on_air) store_.notices().Information(refusal::kOnAirProtected);
    return false;
  }
  return true;
}

// Damage starts at the first changed row, or 0 when that row is off screen. It runs to the bottom
// when lines came or went, else to the caret row; a scroll in FollowCaret already damages to the
// bottom.
void EditorModel::AfterEdit(e_object* first_changed, bool lines_changed) {
  const int row = std::max(RowOf(first_changed), 0);
  FollowCaret();
  AddDamage(row, lines_changed ? Damage::kToBottom : RowOf(current_line()));
  store_.MarkChanged(true);
  if (store_.prompting()) prompt_.FeedChanged();
  observer_.ScriptEdited({first_changed, current_line(), lines_changed});
}

bool EditorModel::MayType(std::uint8_t byte) {
  if (options_.editing_disabled) {
    store_.notices().Information(refusal::kEditingDisabled);
    return false;
  }
  // On a hard blank line only the Enter and backspace bytes pass, unless the studio column is
  // being typed.
  if (HasFlag(*current_line(), lf::kHardBlank) && byte != 13 && byte != 8 && !studio_typing_) {
    store_.notices().Information(refusal::kHardBlankLine);
    return false;
  }
  if (OnAirProtected()) {
    store_.notices().Information(refusal::kOnAirProtected);
    return false;
  }
  return true;
}

void EditorModel::KeyPress(std::uint8_t byte) {
  if (!MayType(byte)) return;
  if (block_selected()) {
    // With the confirmation on, typing leaves the block's text alone.
    if (options_.confirm_block_delete || studio_typing_) {
      ClearSelection();
    } else {
      // Otherwise the typed byte replaces the block.
      DeleteBlock();
    }
  }
  e_object* line = current_line();
  if (store_.prompting()) prompt_.RememberFeed();
  // Uppercasing follows the caret line's code page.
  if (options_.force_uppercase) byte = store::ToUpperByte(byte, CodePageOf(*line));
  MarkTypingLanguage();
  // The studio column is typed as it is; sentence ends belong to the script text.
  if (studio_typing_) {
    if (byte == 13) {
      StudioEnter();
    } else if (Printable(byte)) {
      StudioType(byte);
    }
    return;
  }
  if (byte == ' ' && options_.dot_space && !IsSlugLine(*line)) {
    // A sentence end followed by the set number of spaces starts a new line.
    const int count = SpaceCount();
    const std::string text = line->text_a + line->text_b;
    const int col = std::min(store_.caret_column, static_cast<int>(text.size()));
    // Checks the count - 1 spaces before the caret and the sentence mark before them. With count 2
    // and a full stop in dot_space_data, typing a space with the caret at 5 after END. and one
    // space turns that space into an Enter.
    if (col >= count &&
        std::all_of(text.begin() + col - count + 1, text.begin() + col,
                    [](char c) { return c == ' '; }) &&
        options_.dot_space_data.find(text[static_cast<std::size_t>(col - count)]) !=
            std::string::npos) {
      byte = 13;
    }
  }
  if (byte == 13) {
    Enter();
  } else if (Printable(byte)) {
    TypeByte(byte);
  }
}

// Used for the hyphen keys: it does nothing in the studio column, and a block is only deselected,
// never replaced.
void EditorModel::TypeCharacter(std::uint8_t byte) {
  if (studio_typing_ || !MayType(byte)) return;
  if (block_selected()) ClearSelection();
  if (store_.prompting()) prompt_.RememberFeed();
  TypeByte(byte);
}

void EditorModel::MarkTypingLanguage() {
  if (!options_.pan_european) return;
  store::TypingState& typing = store_.typing();
  // The primary language is the low ten bits of the layout's language identifier.
  const int primary = typing.keyboard_language & 0x3FF;
  if (primary == kLangArabic || primary == kLangHebrew) {
    typing.colour |= kRightToLeftTyped;
  } else {
    typing.colour &= static_cast<std::uint8_t>(~kRightToLeftTyped);
  }
}

CaretPlace EditorModel::Reflow(e_object* line, StyledText text, int caret, bool typed_break,
                               const std::string* carried_tie) {
  // The place returned can be on another line, and callers move the caret there.
  const CaretPlace place =
      SetLineText(store_, line, std::move(text), caret, typed_break, carried_tie);
  // Every edit of a slug line reads its identifiers again ([12] typed over as [127]).
  if (IsSlugLine(*place.line) && place.line->story != nullptr) {
    if (options_.remove_number_on_prompt) TakeBracketedStoryId(store_, *place.line, place.column);
    run_order_.StoryNumberEdited(*place.line->story);
  }
  return place;
}

// Switching columns clamps the caret to the length of the column now typed and repaints only the
// caret row.
void EditorModel::SetStudioTyping(bool on) {
  studio_typing_ = on;
  const e_object* line = current_line();
  const int length = static_cast<int>(on ? line->studio_text.size() : store::TextLength(*line));
  store_.caret_column = std::clamp(store_.caret_column, 0, length);
  AddDamage(store_.caret_row, store_.caret_row);
}

void EditorModel::StudioType(std::uint8_t byte) {
  e_object* line = current_line();
  std::string& si = line->studio_text;
  auto col =
      static_cast<std::size_t>(std::clamp(store_.caret_column, 0, static_cast<int>(si.size())));
  // Spaces alone after the caret are dropped first, so typing into padding does not push blanks
  // along: AB followed by three spaces, with the caret at 2, becomes AB.
  if (col < si.size() && si.find_first_not_of(' ', col) == std::string::npos) si.resize(col);
  if (insert_mode_ || col >= si.size()) {
    si.insert(col, 1, static_cast<char>(byte));
  } else {
    si[col] = static_cast<char>(byte);
  }
  store_.caret_column = static_cast<int>(col) + 1;
  bool lines_changed = false;
  if (print_column_ && print_column_->width(si) > print_column_->column_width) {
    // Too wide for the printed column: it breaks at the last space that fits and the rest
    // goes into the next line's instruction, unless that line is a slug line or has its own.
    e_object* next = line->next;
    const bool keep = IsReal(next) && (IsSlugLine(*next) || !next->studio_text.empty());
    std::size_t cut = std::string::npos;
    // Searches back from the end for the last space whose prefix fits; a space at index 0 never
    // counts. A next line that is a slug line or has its own instruction skips the search, so the
    // line stays as typed.
    for (std::size_t i = si.size(); !keep && i-- > 1;) {
      if (si[i] == ' ' &&
          print_column_->width(std::string_view(si).substr(0, i)) <= print_column_->column_width) {
        cut = i;
        break;
      }
    }
    // A line is added only when there is text to move and no line below.
    if (cut != std::string::npos && !IsReal(next)) {
      next = store_.InsertLine(line, true);
      lines_changed = true;
    }
    if (cut != std::string::npos && next != nullptr) {
      next->studio_text = si.substr(cut + 1);
      si.resize(cut);
      // The caret follows the moved text: with the cut at 10 and the byte typed at 12, it ends at
      // column 2 of the next line.
      if (col >= cut) {
        store_.current_line() = next;
        store_.caret_column = static_cast<int>(col - cut);
      }
    }
  }
  AfterEdit(line, lines_changed);
}

// At the script's end a line is added first, and if that fails nothing happens. The text after the
// caret moves down, trimmed, only from a non-slug line with an instruction into an empty one.
void EditorModel::StudioEnter() {
  e_object* line = current_line();
  if (line->next == store_.edit_tail() && store_.InsertLine(line, true) == nullptr) return;
  e_object* next = line->next;
  if (!IsSlugLine(*line) && !line->studio_text.empty() && next->studio_text.empty()) {
    const auto col = std::min(static_cast<std::size_t>(std::max(store_.caret_column, 0)),
                              line->studio_text.size());
    std::string rest = line->studio_text.substr(col);
    line->studio_text.resize(col);
    store::TrimTrailingSpaces(line->studio_text);
    store::TrimLeadingSpaces(rest);
    next->studio_text = std::move(rest);
  }
  store_.current_line() = next;
  store_.caret_column = 0;
  AfterEdit(line, true);
}

void EditorModel::StudioErase(bool before_caret) {
  e_object* line = current_line();
  std::string& si = line->studio_text;
  const int col = std::clamp(store_.caret_column, 0, static_cast<int>(si.size()));
  const int at = before_caret ? col - 1 : col;
  // With nothing to erase, such as backspace at column 0, everything stays as it was.
  if (at < 0 || at >= static_cast<int>(si.size())) return;
  si.erase(static_cast<std::size_t>(at), 1);
  store_.caret_column = at;
  AfterEdit(line, false);
}

void EditorModel::StudioHorizontal(bool forward, bool word) {
  const std::string& si = current_line()->studio_text;
  const int col = std::clamp(store_.caret_column, 0, static_cast<int>(si.size()));
  if (word) {
    // Only the column moves; the studio caret never changes line here.
    store_.caret_column = forward ? WordRight(si, col) : WordLeft(si, col);
  } else {
    store_.caret_column = std::clamp(col + (forward ? 1 : -1), 0, static_cast<int>(si.size()));
  }
}

// Splits every line at each sentence mark followed by SpaceCount spaces and drops those spaces.
// With count 2, ONE.  TWO becomes ONE. ending in a hard return, with TWO on a new line that is
// then searched again.
void EditorModel::ReformatText() {
  if (!options_.dot_space || !MayEdit(true)) return;
  if (store_.IsOnlyLine(store_.first_line()) && store::IsEmptyLine(*store_.first_line())) return;
  const std::size_t count = static_cast<std::size_t>(SpaceCount());
  for (e_object* line = store_.first_line(); IsReal(line);) {
    StyledText text = store_.GetLineText(line);
    std::size_t end = std::string::npos;
    // A match needs at least one character after the spaces, so a sentence end at the line's end
    // is left alone.
    for (std::size_t i = 0; i + count + 1 < text.size() && end == std::string::npos; ++i) {
      if (options_.dot_space_data.find(text.text[i]) != std::string::npos &&
          text.text.compare(i + 1, count, std::string(count, ' ')) == 0) {
        end = i;
      }
    }
    if (end == std::string::npos) {
      line = line->next;
      continue;
    }
    StyledText head = text.take_front(end + 1);
    text.erase(0, count);
    e_object* last = store::LayOutText(store_, line, std::move(head), 0);
    e_object* rest = InsertContinuation(store_, last);
    // A failed insertion ends the reformat. Afterwards the caret column is clamped, and everything
    // from the top line is reported.
    if (rest == nullptr) break;
    last->flags |= lf::kHardReturn;
    store::LayOutText(store_, rest, std::move(text), 0);
    line = rest;
  }
  store_.caret_column = std::min(store_.caret_column, Length(current_line()));
  AfterEdit(top_line(), true);
}

void EditorModel::TypeUnicode(char32_t unicode) {
  if (unicode == '\r' || unicode == '\n') {
    KeyPress(13);
    return;
  }
  // The character is converted through the caret line's code page; a character it lacks, or a
  // control byte, only sets the status text.
  const std::optional<std::uint8_t> byte =
      store::UnicodeToByte(unicode, CodePageOf(*current_line()));
  if (!byte || !Printable(*byte)) {
    status_text_ = "The character set of this line has no such character";
    return;
  }
  KeyPress(*byte);
}

void EditorModel::TypeByte(std::uint8_t byte) {
  e_object* line = current_line();
  StyledText text = store_.GetLineText(line);
  const auto col = static_cast<std::size_t>(std::clamp(store_.caret_column, 0, Length(line)));
  char c = static_cast<char>(byte);
  if (options_.smart_quote && (c == '"' || c == '\'')) {
    // A quote at the line start or after a space takes the opening form, otherwise the closing
    // one.
    const bool opening = col == 0 || text.text[col - 1] == ' ';
    c = static_cast<char>(c == '"' ? (opening ? 147 : 148) : (opening ? 145 : 146));
  }
  const store::TypingState& typing = store_.typing();
  // The text, style and colour strings keep the same length: in insert mode or at the line's end
  // all three get an insertion, else all three are overwritten.
  if (insert_mode_ || col >= text.size()) {
    text.text.insert(col, 1, c);
    text.style.insert(col, 1, static_cast<char>(typing.style));
    text.colour.insert(col, 1, static_cast<char>(typing.colour));
  } else {
    text.text[col] = c;
    text.style[col] = static_cast<char>(typing.style);
    text.colour[col] = static_cast<char>(typing.colour);
  }
  // Without stories there is no saved-story mark to clear, and no walk to the script's top.
  if (store_.run_head()->next != store_.run_end()) {
    e_object* slug = store_.StoryStartOf(line);
    if (IsSlugLine(*slug)) slug->flags2 &= ~store::line_state::kStorySaved;
  }
  const int before = store_.line_count();
  // After a typed space or hyphen, the change is reported from the line above.
  const bool typed_break = c == ' ' || c == '-';
  e_object* first = typed_break && IsReal(line->prev) ? line->prev : line;
  const CaretPlace place = Reflow(line, std::move(text), static_cast<int>(col) + 1, typed_break);
  store_.current_line() = place.line;
  store_.caret_column = place.column;
  AfterEdit(first, before != store_.line_count());
}

void EditorModel::Enter() {
  e_object* line = current_line();
  // No split happens only at the end of a line without a hard return or hard blank that is
  // followed by a line of the same direction. That line just gets a hard return, and the caret
  // moves to the next line's start.
  const bool split = store_.caret_column < Length(line) || HasFlag(*line, lf::kHardReturn) ||
                     HasFlag(*line, lf::kHardBlank) || line->next == store_.edit_tail() ||
                     ((line->flags ^ line->next->flags) & lf::kRightToLeft) != 0;
  if (split) {
    SplitLine();
  } else {
    line->flags |= lf::kHardReturn;
    store_.current_line() = line->next;
    store_.caret_column = 0;
    AfterEdit(line, false);
  }
  e_object* current = current_line();
  // The new caret line's empty-line style takes the low four bits of the typing style.
  current->flags =
      (current->flags & ~lf::kEmptyStyleMask) |
      (static_cast<std::uint32_t>(store_.typing().style & 0xF) << lf::kEmptyStyleShift);
}

void EditorModel::SplitLine() {
  e_object* line = current_line();
  // A hard blank line is never split: an empty line goes in above it and takes the caret.
  if (HasFlag(*line, lf::kHardBlank)) {
    e_object* above = store_.InsertLine(line, false);
    if (above == nullptr) return;
    const bool was_top = top_line() == line;
    store_.current_line() = above;
    if (was_top) store_.top_line() = above;
    AfterEdit(above, true);
    return;
  }
  const auto col = static_cast<std::size_t>(std::clamp(store_.caret_column, 0, Length(line)));
  StyledText right = store_.GetLineText(line);
  StyledText left = right.take_front(col);
  // The tie goes with its marked word: it leaves this line when the word is after the caret.
  std::string tie;
  const bool mark_after = HasFlag(*line, lf::kStudioMark) &&
                          std::any_of(right.colour.begin(), right.colour.end(), [](char c) {
                            return (c & store::colour_bit::kStudioMark) != 0;
                          });
  if (mark_after) {
    tie = std::exchange(line->studio_text, {});
    line->flags &= ~lf::kStudioMark;
  }
  const std::uint32_t end_flags = line->flags & kEndFlags;
  // The upper part always ends in a hard return; its old ending goes to the lower line.
  line->flags = (line->flags & ~(kEndFlags | lf::kEmptyStyleMask)) | lf::kHardReturn;
  const bool presenter = HasFlag(*line, lf::kPresenterInstruction);
  const bool package = HasFlag(*line, lf::kPackage);
  // When a slug line is split at column 0, all its text goes down, so the story moves with it.
  const bool slug_moves = IsSlugLine(*line) && col == 0 && line->story != nullptr;
  // A line wider than this layout (other margins, another prompt size) keeps all of its left
  // part: what does not fit goes on into continuation lines that end with the hard return.
  SetLineText(store_, line, std::move(left), 0, false);
  e_object* left_end = line;
  while (!HasFlag(*left_end, lf::kHardReturn) && IsReal(left_end->next)) left_end = left_end->next;

  e_object* next = store_.InsertLine(left_end, true);
  if (next == nullptr) return;
  if (!mark_after) store::KeepStudioColumnOnInsert(store_, *next);
  next->flags = (next->flags & ~lf::kStatusMask) | (line->flags & lf::kStatusMask);
  if (presenter) {
    // After a mid-line split typing goes on without inverse; after a split at the start, the upper
    // line loses its presenter-instruction flag.
    if (col != 0) {
      store_.typing().style &= static_cast<std::uint8_t>(~store::style_bit::kInverse);
    } else {
      next->flags |= 0x80400;
      line->flags &= ~lf::kPresenterInstruction;
    }
  }
  if (package) next->flags |= 0xA0200;
  if (slug_moves) run_order_.MoveStory(*line->story, *next);
  next->flags |= end_flags;
  if (mark_after) {
    next->flags |= lf::kStudioMark;
    next->studio_text = std::move(tie);
  }
  const CaretPlace place = SetLineText(store_, next, std::move(right), 0, false);
  store_.current_line() = place.line;
  store_.caret_column = 0;
  AfterEdit(line, true);
}

void EditorModel::Backspace(bool ctrl) {
  e_object* line = current_line();
  if (studio_typing_) {
    if (MayEdit(false)) StudioErase(true);
    return;
  }
  if (!MayEdit(false) || HasFlag(*line, lf::kHardBlank)) return;
  const int col = std::clamp(store_.caret_column, 0, Length(line));
  // Ctrl with the caret at column 0 never joins lines.
  if (ctrl && col == 0) return;
  if (store_.prompting()) prompt_.RememberFeed();
  const int before = store_.line_count();
  StyledText text = store_.GetLineText(line);
  if (col > 0) {
    // Ctrl deletes back to the word start; the removed text goes into an undelete record.
    int from = ctrl ? WordLeft(text.text, col) : col - 1;
    StyledText removed = text;
    removed.erase(static_cast<std::size_t>(col), removed.size() - static_cast<std::size_t>(col));
    removed.erase(0, static_cast<std::size_t>(from));
    text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(col - from));
    // A word deleted from the line start takes the space after it too: AB CD with the caret at 2
    // leaves CD and records AB plus the space.
    if (ctrl && from == 0 && !text.empty() && text.text.front() == ' ') {
      removed.append(text.take_front(1));
    }
    const CaretPlace place = Reflow(line, std::move(text), from, false);
    store_.current_line() = place.line;
    store_.caret_column = place.column;
    RecordCharacters(std::move(removed), place);
    AfterEdit(IsReal(line->prev) ? line->prev : line, before != store_.line_count());
    return;
  }
  e_object* prev = line->prev;
  if (!IsReal(prev)) return;
  if (store::IsEmptyLine(*prev)) {
    // An empty line above goes; a story it began ends first so the run order stays whole.
    RecordWholeLine(*prev, HasFlag(*prev, lf::kHardBlank));
    if (IsSlugLine(*prev) && prev->story != nullptr) run_order_.RemoveStory(*prev->story);
    store::KeepStudioColumnOnDelete(store_, *prev);
    const bool was_top = top_line() == prev;
    store_.DeleteLine(prev);
    if (was_top) store_.top_line() = line;
    store_.current_line() = line;
    store_.caret_column = 0;
    AfterEdit(line, true);
    return;
  }
  StyledText joined = store_.GetLineText(prev);
  // The caret lands at the joint: AB above CD gives ABCD with the caret at 2.
  const int caret = static_cast<int>(joined.size());
  joined.append(text);
  if (IsSlugLine(*line) && line->story != nullptr) run_order_.RemoveStory(*line->story);
  // The upper line's ending is replaced by the lower one's, and the removed ending is recorded for
  // Undelete.
  const std::uint32_t removed_ends = prev->flags & kEndFlags;
  prev->flags = (prev->flags & ~kEndFlags) | (line->flags & kEndFlags);
  // A tied instruction goes with its word into the upper line; the upper line's own
  // instruction stays on its row unless the word lands there too.
  std::string tie;
  const bool tied = HasFlag(*line, lf::kStudioMark);
  if (tied) {
    tie = std::exchange(line->studio_text, {});
    line->flags &= ~lf::kStudioMark;
  } else {
    store::KeepStudioOnJoin(store_, *prev, *line);
  }
  const bool was_top = top_line() == line;
  // The caret moves to the upper line before the lower one is deleted, so it never refers to a
  // deleted line.
  store_.current_line() = prev;
  store_.DeleteLine(line);
  if (was_top) store_.top_line() = prev;
  const CaretPlace place = Reflow(prev, std::move(joined), caret, false, tied ? &tie : nullptr);
  store_.current_line() = place.line;
  store_.caret_column = place.column;
  if (removed_ends != 0) RecordLineEnd(removed_ends, place);
  AfterEdit(prev, true);
}

void EditorModel::Delete() {
  e_object* line = current_line();
  if (!MayEdit(false)) return;
  if (studio_typing_) {
    StudioErase(false);
    return;
  }
  const int col = std::clamp(store_.caret_column, 0, Length(line));
  const int length = Length(line);
  // Inside the text one character goes. At the end of a line with an ending, of a hard blank or of
  // an empty line nothing happens; at the end of any other line the caret steps to the next line's
  // start.
  if (col < length || col == 0 || HasFlag(*line, kEndFlags | lf::kHardBlank)) {
    if (col >= length) return;
    if (store_.prompting()) prompt_.RememberFeed();
    const int before = store_.line_count();
    StyledText text = store_.GetLineText(line);
    StyledText removed = text;
    removed.erase(0, static_cast<std::size_t>(col));
    removed.erase(1, removed.size() - 1);
    text.erase(static_cast<std::size_t>(col), 1);
    const CaretPlace place = Reflow(line, std::move(text), col, false);
    store_.current_line() = place.line;
    store_.caret_column = place.column;
    RecordCharacters(std::move(removed), place);
    AfterEdit(line, before != store_.line_count());
  } else if (IsReal(line->next)) {
    MoveCaretTo(line->next, 0);
  }
}

void EditorModel::DeleteWholeLine() {
  if (!MayEdit(true)) return;
  e_object* line = current_line();
  if (store_.prompting()) prompt_.RememberFeed();
  // The line is recorded unless the studio column is being typed on a line that is not the only
  // one; there only the instruction goes.
  if (!studio_typing_ || store_.IsOnlyLine(line)) RecordWholeLine(*line, false);
  if (IsSlugLine(*line) && line->story != nullptr) run_order_.RemoveStory(*line->story);
  // The only line remains in use after DeleteLine and is reset. Its instruction is kept only when
  // the options show studio instructions.
  if (store_.IsOnlyLine(line)) {
    const std::string studio = line->studio_text;
    store_.DeleteLine(line);
    line->flags2 = 0;
    line->sel_start = 0;
    line->sel_end = 0;
    if (store_.typing().right_to_left) line->flags |= lf::kRightToLeft;
    line->studio_text = store_.options().studio_instructions ? studio : std::string();
    store_.caret_column = 0;
    AfterEdit(line, false);
    return;
  }
  if (studio_typing_) {
    // The line stays; the instructions below move up one row.
    line->studio_text.clear();
    store::KeepStudioColumnOnInsert(store_, *line);
    store_.caret_column = 0;
    AfterEdit(line, true);
    return;
  }
  // The caret goes to the line below, or to the line above at the script's end, and its column is
  // clamped to that line.
  e_object* replacement = IsReal(line->next) ? line->next : line->prev;
  if (top_line() == line) store_.top_line() = replacement;
  store_.current_line() = replacement;
  store::KeepStudioColumnOnDelete(store_, *line);
  store_.DeleteLine(line);
  store_.caret_column = std::min(store_.caret_column, Length(replacement));
  AfterEdit(top_line(), true);
}

// Skips spaces, then the word before them: in AB CD, column 5 gives 3 and column 3 gives 0.
int EditorModel::WordLeft(const std::string& text, int column) const {
  int at = std::min(column, static_cast<int>(text.size()));
  while (at > 0 && text[static_cast<std::size_t>(at - 1)] == ' ') --at;
  while (at > 0 && text[static_cast<std::size_t>(at - 1)] != ' ') --at;
  return at;
}

// Skips the rest of the word, then the spaces after it: in AB CD, column 0 gives 3.
int EditorModel::WordRight(const std::string& text, int column) const {
  const int size = static_cast<int>(text.size());
  int at = column;
  while (at < size && text[static_cast<std::size_t>(at)] != ' ') ++at;
  while (at < size && text[static_cast<std::size_t>(at)] == ' ') ++at;
  return at;
}

void EditorModel::Horizontal(bool forward, bool word) {
  e_object* line = current_line();
  const int col = std::clamp(store_.caret_column, 0, Length(line));
  const std::string text = line->text_a + line->text_b;
  if (forward) {
    // At the end or start of a line, the caret crosses to the next or previous line.
    if (col >= Length(line)) {
      if (IsReal(line->next)) MoveCaretTo(line->next, 0);
    } else {
      MoveCaretTo(line, word ? WordRight(text, col) : col + 1);
    }
  } else if (col == 0) {
    if (IsReal(line->prev)) MoveCaretTo(line->prev, Length(line->prev));
  } else {
    MoveCaretTo(line, word ? WordLeft(text, col) : col - 1);
  }
}

// Stops at the first or last line, and MoveCaretTo clamps the column.
void EditorModel::MoveLines(int count) {
  e_object* line = current_line();
  for (; count > 0 && IsReal(line->next); --count) line = line->next;
  for (; count < 0 && IsReal(line->prev); ++count) line = line->prev;
  MoveCaretTo(line, store_.caret_column);
}

// Goes to the next or previous slug line, or to the last or first line when there is none, and
// puts it on the top row.
void EditorModel::PageStory(bool forward) {
  e_object* line = current_line();
  e_object* found = nullptr;
  for (e_object* at = forward ? line->next : line->prev; IsReal(at);
       at = forward ? at->next : at->prev) {
    if (IsSlugLine(*at)) {
      found = at;
      break;
    }
  }
  if (found == nullptr) found = forward ? store_.last_line() : store_.first_line();
  store_.top_line() = found;
  store_.current_line() = found;
  store_.caret_column = 0;
  store_.caret_row = 0;
  AddDamage(0, Damage::kToBottom);
}

void EditorModel::KeyDown(const KeyEvent& e) {
  // On a right-to-left line, left and right swap.
  const bool rtl = HasFlag(*current_line(), lf::kRightToLeft);
  const bool horizontal = e.key == Key::kLeft || e.key == Key::kRight;
  const bool caret_key = horizontal || e.key == Key::kUp || e.key == Key::kDown ||
                         e.key == Key::kHome || e.key == Key::kEnd;
  // Shift with a caret key extends the selection outside the studio column.
  if (caret_key && e.shift && !studio_typing_) {
    ExtendSelection(e);
    return;
  }
  // A caret move ends the group of deletions that Undelete brings back together.
  if (caret_key || e.key == Key::kPageUp || e.key == Key::kPageDown) undeletes_.EndGroup();
  // Moving the caret leaves the block behind, so no later command acts on a stale one; a
  // scroll without a caret move, and a word move in the studio column, keep it.
  const bool keeps_block = (e.ctrl && (e.key == Key::kUp || e.key == Key::kDown)) ||
                           (studio_typing_ && e.ctrl && horizontal);
  if ((caret_key || e.key == Key::kPageUp || e.key == Key::kPageDown) && !keeps_block) {
    ClearSelection();
  }
  // Shift+Delete is a cut.
  if (e.key == Key::kDelete && e.shift && !e.ctrl) {
    LocalCut();
    return;
  }
  if (block_selected() && !studio_typing_ && !e.ctrl &&
      (e.key == Key::kDelete || e.key == Key::kBackspace)) {
    // A block that went with a new script no longer counts; the key acts as usual then.
    if (store_.SelectedRange()) {
      DeleteBlock();
      return;
    }
    block_ = nullptr;
  }
  switch (e.key) {
    case Key::kBackspace:
      Backspace(e.ctrl);
      break;
    case Key::kDelete:
      if (!e.ctrl && !e.shift) Delete();
      break;
    case Key::kEnter:
      KeyPress(13);
      break;
    case Key::kLeft:
    case Key::kRight:
      if (e.shift) break;
      if (studio_typing_) {
        StudioHorizontal(e.key == Key::kRight, e.ctrl);
      } else {
        Horizontal((e.key == Key::kRight) != rtl, e.ctrl);
      }
      break;
    case Key::kUp:
    case Key::kDown: {
      const int step = e.key == Key::kDown ? 1 : -1;
      if (e.shift) break;
      if (e.ctrl) {
        // Ctrl+Up and Ctrl+Down scroll the window one line.
        e_object* top = step > 0 ? top_line()->next : top_line()->prev;
        if (IsReal(top)) {
          store_.top_line() = top;
          AddDamage(0, Damage::kToBottom);
          // The caret line stays unless it would leave the window; then it keeps to the edge.
          const int row = RowOf(current_line());
          if (row < 0 || row >= visible_rows_) {
            MoveCaretTo(step > 0 ? top : current_line()->prev, store_.caret_column);
          } else {
            store_.caret_row = row;
          }
        }
      } else {
        MoveLines(step);
      }
      break;
    }
    case Key::kHome:
      if (e.ctrl) {
        MoveCaretTo(store_.first_line(), 0);
      } else if (!e.shift) {
        MoveCaretTo(current_line(), 0);
      }
      break;
    case Key::kEnd:
      // End without Ctrl does nothing here.
      if (e.ctrl) MoveCaretTo(store_.last_line(), Length(store_.last_line()));
      break;
    case Key::kPageUp:
    case Key::kPageDown: {
      const bool down = e.key == Key::kPageDown;
      if (e.shift) {
        PageStory(down);
      } else if (e.ctrl) {
        // Ctrl+Page Up goes to the top line, and Ctrl+Page Down goes to the last row of the
        // window.
        e_object* at = top_line();
        for (int r = 0; down && r + 1 < visible_rows_ && IsReal(at->next); ++r) at = at->next;
        MoveCaretTo(at, store_.caret_column);
      } else {
        MoveLines(down ? visible_rows_ : -visible_rows_);
      }
      break;
    }
    case Key::kInsert:
      ToggleInsert();
      break;
    case Key::kMinus:
      // On the protected on-air story the minus key does nothing at all.
      if (!e.ctrl || (!options_.editing_disabled && !HasFlag(*current_line(), lf::kHardBlank) &&
                      OnAirProtected())) {
        break;
      }
      // Ctrl+minus types the soft hyphen, and with Shift the hard hyphen. A disabled editor or a
      // hard blank line refuses it in MayType.
      TypeCharacter(e.shift ? kHardHyphen : kSoftHyphen);
      break;
  }
}

void EditorModel::ExtendSelection(const KeyEvent& e) {
  // A new anchor is set at the caret when there is no block or the anchor line was lost.
  if (!block_selected() || anchor_line_.get() == nullptr) {
    ClearSelection();
    anchor_line_ = current_line();
    anchor_column_ = store_.caret_column;
  }
  const bool rtl = HasFlag(*current_line(), lf::kRightToLeft);
  switch (e.key) {
    case Key::kLeft:
    case Key::kRight:
      Horizontal((e.key == Key::kRight) != rtl, e.ctrl);
      break;
    case Key::kUp:
    case Key::kDown:
      MoveLines(e.key == Key::kDown ? 1 : -1);
      break;
    case Key::kHome:
      MoveCaretTo(e.ctrl ? store_.first_line() : current_line(), 0);
      break;
    case Key::kEnd: {
      e_object* line = e.ctrl ? store_.last_line() : current_line();
      MoveCaretTo(line, Length(line));
      break;
    }
    default:
      return;
  }
  SelectBetween(anchor_line_.get(), anchor_column_, current_line(), store_.caret_column);
}

void EditorModel::SelectBetween(e_object* a, int a_column, e_object* b, int b_column) {
  bool inside = false;
  bool first = false;
  bool any = false;
  const e_object* last = nullptr;
  int from = 0;
  int to = 0;
  for (e_object* at = store_.first_line(); at != store_.edit_tail(); at = at->next) {
    at->sel_start = 0;
    at->sel_end = 0;
    if (!inside && (at == a || at == b)) {
      inside = true;
      first = true;
      const bool a_first = at == a;
      last = a_first ? b : a;
      from = a_first ? a_column : b_column;
      to = a_first ? b_column : a_column;
      if (a == b) {
        from = std::min(a_column, b_column);
        to = std::max(a_column, b_column);
      }
    }
    if (!inside) continue;
    const int length = Length(at);
    const int begin = first ? std::clamp(from, 0, length) : 0;
    first = false;
    if (at == last) {
      const int end = std::clamp(to, 0, length);
      if (end > begin) {
        at->sel_start = begin;
        at->sel_end = end;
        any = true;
      }
      inside = false;
    } else {
      // A line selected through its end; an empty rest shows as the line-end block.
      at->sel_start = begin;
      at->sel_end = length > begin ? length : 255;
      any = true;
    }
  }
  // Equal places select nothing, and block_ stays null.
  block_ = any ? current_line() : nullptr;
  AddDamage(0, Damage::kToBottom);
}

void EditorModel::ClearSelection() {
  // The anchor always goes; line marks are cleared only while block_ is set.
  anchor_line_ = nullptr;
  if (all_sluglines_) {
    all_sluglines_ = false;
    AddDamage(0, Damage::kToBottom);
  }
  if (!block_selected()) return;
  for (e_object* at = store_.first_line(); at != store_.edit_tail(); at = at->next) {
    at->sel_start = 0;
    at->sel_end = 0;
    at->flags2 &= ~kStudioSelection;
  }
  block_ = nullptr;
  AddDamage(0, Damage::kToBottom);
}

void EditorModel::SelectAllSluglines() {
  ClearSelection();
  all_sluglines_ = true;
  AddDamage(0, Damage::kToBottom);
}

namespace {

// Adapts the run-order hooks to the store's slug callbacks; the created entry is not passed back.
store::SlugEntries EntriesOf(RunOrderEdits& run_order) {
  return {[&run_order](e_object& line) { run_order.CreateStory(line); },
          [&run_order](store::r_object& entry) { run_order.RemoveStory(entry); }};
}

}  // namespace

void EditorModel::InsertSlugLines() {
  if (!MayEdit(true)) return;
  Command([this] { store::InsertSlugLines(store_, EntriesOf(run_order_)); }, true);
}

void EditorModel::CreateSlugLine() {
  // MayEdit is asked only when the caret line is already a slug line.
  if (IsSlugLine(*current_line()) && !MayEdit(true)) return;
  Command([this] { store::CreateSlugLine(store_, EntriesOf(run_order_)); }, true);
}

void EditorModel::Command(const std::function<void()>& command, bool stories_changed) {
  if (store_.prompting()) prompt_.RememberFeed();
  // Lines count as changed when the line count differs; the caret line is reported as both the
  // first changed line and the caret line.
  const int before = store_.line_count();
  command();
  FollowCaret();
  AddDamage(0, Damage::kToBottom);
  if (store_.prompting()) prompt_.FeedChanged();
  observer_.ScriptEdited(
      {current_line(), current_line(), before != store_.line_count(), stories_changed});
}

void EditorModel::PlaceCaret(int row, int column) {
  ClearSelection();
  undeletes_.EndGroup();
  e_object* line = top_line();
  // A row below the last line picks the last line.
  for (int r = 0; r < row && IsReal(line->next); ++r) line = line->next;
  MoveCaretTo(line, column);
}

e_object* EditorModel::LineAt(int row) const {
  e_object* line = top_line();
  for (int r = 0; r < row && IsReal(line->next); ++r) line = line->next;
  return line;
}

namespace {

// Selects first through last as whole lines, shows empty lines as the line-end block and clears
// every other line; first must not come after last.
void SelectWholeLines(store::ScriptStore& store, e_object* first, e_object* last) {
  bool inside = false;
  for (e_object* at = store.first_line(); at != store.edit_tail(); at = at->next) {
    if (at == first) inside = true;
    at->sel_start = 0;
    at->sel_end = !inside ? 0 : store::IsEmptyLine(*at) ? 255 : Length(at);
    if (at == last) inside = false;
  }
}

}  // namespace

void EditorModel::SelectLineAt(int row) {
  ClearSelection();
  undeletes_.EndGroup();
  e_object* line = LineAt(row);
  SelectWholeLines(store_, line, line);
  block_ = line;
  // The clicked line is the anchor that DragLinesTo extends from.
  drag_anchor_ = line;
  MoveCaretTo(line, 0);
  AddDamage(0, Damage::kToBottom);
}

void EditorModel::DragLinesTo(int row) {
  e_object* anchor = drag_anchor_.get();
  if (!IsReal(anchor)) return;
  // A row above or below the window scrolls it one line per call when there is room, and is then
  // treated as the edge row.
  if (row < 0) {
    if (IsReal(top_line()->prev)) store_.top_line() = top_line()->prev;
    row = 0;
  } else if (row >= visible_rows_) {
    row = visible_rows_ - 1;
    // Only a full window has lines below it to scroll into.
    const e_object* last = LineAt(row);
    if (RowOf(last) == row && IsReal(last->next)) store_.top_line() = top_line()->next;
  }
  e_object* line = LineAt(row);
  bool below = false;
  // Decides whether the row's line is at or below the anchor, so SelectWholeLines gets the two in
  // script order.
  for (const e_object* at = anchor; IsReal(at); at = at->next) {
    if (at == line) {
      below = true;
      break;
    }
  }
  if (below) {
    SelectWholeLines(store_, anchor, line);
  } else {
    SelectWholeLines(store_, line, anchor);
  }
  MoveCaretTo(line, 0);
  AddDamage(0, Damage::kToBottom);
}

store::r_object* EditorModel::StoryAtRow(int row) const {
  e_object* slug = store_.StoryStartOf(LineAt(row));
  return slug != nullptr && IsSlugLine(*slug) ? slug->story : nullptr;
}

void EditorModel::Wheel(int steps) {
  // Each step moves the top line and the caret line together, each only as far as lines exist.
  for (; steps > 0; --steps) {
    if (IsReal(top_line()->next)) store_.top_line() = top_line()->next;
    if (IsReal(current_line()->next)) store_.current_line() = current_line()->next;
  }
  for (; steps < 0; ++steps) {
    if (IsReal(top_line()->prev)) store_.top_line() = top_line()->prev;
    if (IsReal(current_line()->prev)) store_.current_line() = current_line()->prev;
  }
  store_.caret_column = std::min(store_.caret_column, Length(current_line()));
  FollowCaret();
  AddDamage(0, Damage::kToBottom);
}

void EditorModel::ScrollToIndex(long long index) {
  e_object* line = store_.first_line();
  // The index counts lines from the first and stops at the last. The caret stays if it is still in
  // view, else it moves to the new top line.
  for (long long i = 0; i < index && IsReal(line->next); ++i) line = line->next;
  if (!IsReal(line)) return;
  store_.top_line() = line;
  AddDamage(0, Damage::kToBottom);
  const int row = RowOf(current_line());
  if (row >= 0 && row < visible_rows_) {
    store_.caret_row = row;
  } else {
    store_.current_line() = line;
    store_.caret_column = std::min(store_.caret_column, Length(line));
    store_.caret_row = 0;
  }
}

}  // namespace telvane::editor
