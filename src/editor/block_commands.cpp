// The editor's block commands: selection, the local clipboard, paste from other programs and
// Undelete.

#include <algorithm>
#include <utility>

#include "editor/editor_model.h"
#include "editor/selection.h"
#include "formats/rtf_files.h"
#include "store/line_edit.h"
#include "store/line_fit.h"

namespace telvane::editor {

namespace {

using store::e_object;
using store::StyledText;
namespace lf = store::line_flag;
namespace ls = store::line_state;
namespace uk = undelete_kind;

// Message numbers of the block commands.
constexpr int kNothingSelected = 20;
constexpr int kConfirmBlockDelete = 23;
// These flags end a line. A record or pasted line whose text stops short of its line's end loses
// them, so the restored or pasted text runs on into what follows.
constexpr std::uint32_t kEndFlags = lf::kHardReturn | lf::kPageBreak | lf::kHardBlank;
constexpr std::uint32_t kStudioSelection = ls::kDropMark;

// Null, the store's head and tail sentinels and margin lines are not text lines, and the scans
// below stop at the first such line.
bool IsRealLine(const store::ScriptStore& store, const e_object* line) {
  return line != nullptr && line != store.edit_head() && line != store.edit_tail() &&
         !store::IsMargin(*line);
}

// Returns true as soon as one line, counting from the first, carries the studio selection bit.
bool HasStudioSelection(const store::ScriptStore& store) {
  for (const e_object* at = store.first_line(); IsRealLine(store, at); at = at->next) {
    if ((at->flags2 & kStudioSelection) != 0) return true;
  }
  return false;
}

}  // namespace

// This is the common ending of the block commands: keep the caret in view, repaint from the top,
// mark the script changed, resend the prompt feed while prompting, and report that lines changed.
// A first_changed that is not a text line, such as the head before a block at the script's top, is
// reported as the first line.
void EditorModel::AfterBlockEdit(e_object* first_changed, bool stories_changed) {
  FollowCaret();
  AddDamage(0, Damage::kToBottom);
  store_.MarkChanged(true);
  if (store_.prompting()) prompt_.FeedChanged();
  observer_.ScriptEdited({IsReal(first_changed) ? first_changed : store_.first_line(),
                          current_line(), true, stories_changed});
}

// Each selector clears the old selection first and sets block_ only when the helper reports a
// selection, so block_selected() stays false when nothing was found.
void EditorModel::SelectSentence() {
  ClearSelection();
  if (SelectSentenceAt(store_, current_line(), store_.caret_column)) block_ = current_line();
  AddDamage(0, Damage::kToBottom);
}

void EditorModel::SelectParagraph() {
  ClearSelection();
  if (editor::SelectParagraph(store_, current_line())) block_ = current_line();
  AddDamage(0, Damage::kToBottom);
}

// A run-order entry is used only when it is a real entry with a line; null, the end sentinel or a
// lineless entry fall back to the caret's line.
void EditorModel::SelectStory(store::r_object* chosen) {
  ClearSelection();
  e_object* start = chosen != nullptr && chosen != store_.run_end() && chosen->line != nullptr
                        ? chosen->line
                        : current_line();
  if (editor::SelectStory(store_, start)) block_ = current_line();
  AddDamage(0, Damage::kToBottom);
}

// Without a chosen entry the programme is found from the caret: the line that starts the caret's
// story gives its entry. When that line is not a slug line, nothing is selected and nothing is
// redrawn.
void EditorModel::SelectProgramme(store::r_object* chosen) {
  ClearSelection();
  if (chosen == nullptr || chosen == store_.run_end()) {
    const e_object* slug = store_.StoryStartOf(current_line());
    chosen = IsSlugLine(*slug) ? slug->story : nullptr;
  }
  if (chosen == nullptr) return;
  // The programme starts at the first of its stories in a row.
  while (chosen->prev != store_.run_head() && chosen->prev->second_id == chosen->second_id) {
    chosen = chosen->prev;
  }
  if (editor::SelectProgramme(store_, chosen)) block_ = current_line();
  AddDamage(0, Damage::kToBottom);
}

void EditorModel::SelectAll() {
  ClearSelection();
  if (editor::SelectAll(store_)) block_ = current_line();
  AddDamage(0, Damage::kToBottom);
}

// A text range wins over a studio-column selection. Each copy replaces its clipboard whole, and no
// text changes, so nothing is redrawn or reported.
void EditorModel::LocalCopy() {
  if (store_.SelectedRange()) {
    clipboard_ = CopySelection(store_);
    return;
  }
  if (HasStudioSelection(store_)) {
    studio_clipboard_.clear();
    for (const e_object* at = store_.first_line(); IsReal(at); at = at->next) {
      if ((at->flags2 & kStudioSelection) != 0) studio_clipboard_.push_back(at->studio_text);
    }
    return;
  }
  store_.notices().Information(kNothingSelected);
}

namespace {

// The studio instructions of the lines marked in the studio column go; with copy they are
// kept for a studio paste first.
void CutStudioSelection(store::ScriptStore& store, std::vector<std::string>* copy) {
  if (copy != nullptr) copy->clear();
  for (e_object* at = store.first_line(); IsRealLine(store, at); at = at->next) {
    if ((at->flags2 & kStudioSelection) == 0) continue;
    if (copy != nullptr) copy->push_back(at->studio_text);
    at->studio_text.clear();
    // The instruction, its tie to a marked word and the studio selection go together, so no bit is
    // left on an empty instruction.
    at->flags &= ~lf::kStudioMark;
    at->flags2 &= ~kStudioSelection;
  }
}

}  // namespace

// The range is copied before RemoveBlock, which clears the selection, and the feed position is
// remembered before any text changes. A studio cut touches only the studio column, so no stories
// are reported changed.
void EditorModel::LocalCut() {
  if (!MayEdit(true)) return;
  if (store_.SelectedRange()) {
    if (store_.prompting()) prompt_.RememberFeed();
    clipboard_ = CopySelection(store_);
    RemoveBlock();
    return;
  }
  if (HasStudioSelection(store_)) {
    CutStudioSelection(store_, &studio_clipboard_);
    block_ = nullptr;
    AfterBlockEdit(store_.first_line(), false);
    return;
  }
  store_.notices().Information(kNothingSelected);
}

void EditorModel::LocalDelete() {
  if (!MayEdit(true)) return;
  const bool range = store_.SelectedRange().has_value();
  // The kind of selection is settled before the optional confirmation, so an empty selection gets
  // the nothing-selected message and no question.
  const bool studio = !range && HasStudioSelection(store_);
  if (!range && !studio) {
    store_.notices().Information(kNothingSelected);
    return;
  }
  if (options_.confirm_block_delete && !store_.notices().Confirm(kConfirmBlockDelete)) return;
  if (store_.prompting()) prompt_.RememberFeed();
  // Unlike a cut, a delete leaves both clipboards alone. A range delete also drops the
  // shift-selection anchor, and a studio delete discards the instructions outright.
  if (range) {
    RemoveBlock();
    anchor_line_ = nullptr;
  } else {
    CutStudioSelection(store_, nullptr);
    block_ = nullptr;
    AfterBlockEdit(store_.first_line(), false);
  }
}

void EditorModel::DeleteBlock() {
  // A remembered block with no selected range left is forgotten without asking MayEdit.
  if (!store_.SelectedRange()) {
    block_ = nullptr;
    return;
  }
  if (!MayEdit(true)) return;
  if (store_.prompting()) prompt_.RememberFeed();
  RemoveBlock();
}

// Removes the range in four steps: one undelete record per line, the stories it ends, removal of
// the whole lines with reflow of the kept ends, and the new caret place. Returns false and changes
// nothing when no range is selected.
bool EditorModel::RemoveBlock() {
  const std::optional<store::Selection> range = store_.SelectedRange();
  if (!range) return false;
  e_object* const first = range->first;
  e_object* const last = range->last;
  const store::Columns first_cols = store::SelectedColumns(*first);
  const store::Columns last_cols = store::SelectedColumns(*last);
  // Selecting columns 6 to 11 of the 11-character line HELLO WORLD keeps text on the first line
  // but not on the last.
  const bool keep_first = first_cols.begin > 0;
  const bool keep_last = last_cols.end < store::TextLength(*last);
  e_object* const before = first->prev;
  // The single-line cut takes the blank after it along.
  std::size_t single_end = first_cols.end;
  // Only a block inside one line with text after it takes the blank. Selecting TWO, columns 4 to
  // 7, in ONE TWO THREE finds a space at column 7, so single_end becomes 8 and ONE THREE remains.
  if (first == last && keep_last) {
    const StyledText text = store_.GetLineText(first);
    if (single_end < text.size() && text.text[single_end] == ' ') ++single_end;
  }
  // One undelete record per line, from the last line back to the first.
  std::vector<u_object*> records;
  for (e_object* at = last;; at = at->prev) {
    const store::Columns cols = store::SelectedColumns(*at);
    const std::size_t length = store::TextLength(*at);
    const bool whole = cols.begin == 0 && cols.end == length;
    u_object& r = undeletes_.Add(uk::kBlock);
    // Only a line selected from column 0 to its end carries its bookmark and studio instruction
    // into the record; a partly selected line keeps them.
    if (whole) r.kind |= uk::kWhole;
    StyledText text = store_.GetLineText(at);
    const std::size_t end = at == first && first == last ? single_end : cols.end;
    text.erase(end, text.size() - end);
    text.erase(0, cols.begin);
    r.text = std::move(text);
    r.line_flags = at->flags;
    // The line's ending stays behind when the record stops before the text's end, so its end flags
    // are not restored with it.
    if (end < length) r.line_flags &= ~kEndFlags;
    // Studio selection, on-air, saved-story and click marks are left out, so a restored line comes
    // back without them.
    r.line_flags2 =
        at->flags2 & ~(kStudioSelection | ls::kOnAir | ls::kStorySaved | ls::kClickMark);
    r.caret_row = store_.caret_row;
    r.top_line = top_line();
    r.keyboard_layout = at->keyboard_layout;
    r.line_colour = at->line_colour;
    if (whole) {
      r.bookmark_name = at->bookmark_name;
      r.studio_text = at->studio_text;
    }
    records.push_back(&r);
    if (at == first) break;
  }
  // The first line's record is added last and heads the block. It holds the block start mark, the
  // line before the block as anchor, and a caret column: the block's start column when text is
  // kept before it or beside it on one line, else 0.
  u_object& head = *records.back();
  head.block_start = true;
  head.line = before;
  head.caret_column =
      keep_first || (first == last && keep_last) ? static_cast<int>(first_cols.begin) : 0;
  // Stories change when a slug line goes whole. A slug line that keeps text as the block's first
  // or last line stays, and so does its story.
  const bool stories = [&] {
    for (e_object* at = first;; at = at->next) {
      if (IsSlugLine(*at) && (at != first || !keep_first) && (at != last || !keep_last)) {
        return true;
      }
      if (at == last) return false;
    }
  }();
  ClearSelection();
  CaretPlace place{first, static_cast<int>(first_cols.begin)};
  // A block inside one line with text kept on either side is erased and the rest reflowed. A whole
  // single line takes the branch below and is deleted.
  if (first == last && (keep_first || keep_last)) {
    StyledText text = store_.GetLineText(first);
    text.erase(first_cols.begin, single_end - first_cols.begin);
    place = Reflow(first, std::move(text), static_cast<int>(first_cols.begin), false);
  } else {
    StyledText first_kept = store_.GetLineText(first).take_front(first_cols.begin);
    StyledText last_kept = store_.GetLineText(last);
    last_kept.erase(0, last_cols.end);
    e_object* const after = last->next;
    // The block's lines go one by one, each story with its slug line; the margins stay, and
    // the kept parts of the first and last lines stay in their lines.
    e_object* at = keep_first ? first->next : first;
    e_object* const stop = keep_last ? last : after;
    while (at != stop) {
      e_object* next = at->next;
      // A slug line's story leaves the run order before the line itself is deleted.
      if (IsSlugLine(*at) && at->story != nullptr) run_order_.RemoveStory(*at->story);
      store_.DeleteLine(at);
      at = next;
    }
    // The store clears this reference if the last line is deleted during the reflows below. It
    // starts null when the last line went with the block.
    const store::LineRef kept_last(store_.refs(), store::OnDelete::kClear,
                                   store::OnNewScript::kClear, keep_last ? last : nullptr);
    // The last line is reflowed before the first. When both are kept, the first line's reflow sets
    // the final caret at the block's start column.
    if (keep_last) place = Reflow(last, std::move(last_kept), 0, false);
    if (keep_first) {
      place = Reflow(first, std::move(first_kept), static_cast<int>(first_cols.begin), false);
    } else if (!keep_last) {
      // When nothing is kept, the caret goes to the start of the line that followed the block.
      if (IsReal(after)) {
        place = {after, 0};
      } else {
        // The block reached the script's end: the caret ends the line before it.
        e_object* end = IsReal(before) ? before : store_.first_line();
        place = {end, static_cast<int>(store::TextLength(*end))};
      }
    }
    // Both ends kept in lines of their own: Undelete joins them again before it restores.
    head.rejoin = keep_first && keep_last && kept_last.get() != nullptr &&
                  place.line->next == kept_last.get();
  }
  // The caret is set through the store rather than MoveCaretTo, so the undelete group is not ended
  // here.
  store_.current_line() = place.line;
  store_.caret_column = place.column;
  block_ = nullptr;
  AfterBlockEdit(IsReal(before) ? before : store_.first_line(), stories);
  return true;
}

void EditorModel::LocalPaste() {
  if (!MayEdit(true)) return;
  // In the studio column, the studio clipboard overwrites the instructions of the caret line and
  // the lines below, one entry per line. Lines are added at the script's end, and a failed
  // insertion ends the paste early.
  if (studio_typing_) {
    if (studio_clipboard_.empty()) return;
    e_object* line = current_line();
    bool added = false;
    for (std::size_t i = 0; i < studio_clipboard_.size(); ++i) {
      if (i > 0) {
        if (!IsReal(line->next)) {
          if (store_.InsertLine(line, true) == nullptr) break;
          added = true;
        }
        line = line->next;
      }
      line->studio_text = studio_clipboard_[i];
      store::UpdateTimingBit(store_, *line);
    }
    AfterEdit(current_line(), added);
    return;
  }
  // A hard blank line takes no pasted text. An empty clipboard returns before the selection is
  // cleared.
  if (HasFlag(*current_line(), lf::kHardBlank)) {
    store_.notices().Information(refusal::kHardBlankLine);
    return;
  }
  if (clipboard_.empty()) return;
  ClearSelection();
  if (store_.prompting()) prompt_.RememberFeed();
  e_object* line = current_line();
  const bool stories =
      std::any_of(clipboard_.begin(), clipboard_.end(), [](const ClipLine& c) { return c.slug; });
  const CaretPlace place =
      InsertLines(store_, run_order_, clipboard_, line, store_.caret_column, InsertMode{});
  store_.current_line() = place.line;
  store_.caret_column = place.column;
  AfterBlockEdit(line, stories);
}

int EditorModel::WindowsPaste(std::string_view rtf, std::string_view text,
                              const formats::TextImportOptions& import) {
  // Returns the story number for the next import: the import's own number when the paste is
  // refused or yields nothing, else the number the import engine ended on.
  int next_number = import.auto_story_number;
  if (HasFlag(*current_line(), lf::kHardBlank)) {
    store_.notices().Information(refusal::kHardBlankLine);
    return next_number;
  }
  if (!MayEdit(true) || studio_typing_) return next_number;
  std::vector<ClipLine> lines;
  if (!rtf.empty()) {
    // The document is read into a scratch script as a file would be, then pasted.
    store::ScriptStore scratch(store_.measure(), store_.notices());
    scratch.options() = store_.options();
    formats::TextImport engine(scratch, scratch.first_line(), import);
    formats::ImportRtf(rtf, engine);
    next_number = engine.auto_story_number();
    for (const e_object* at = scratch.first_line(); at != scratch.edit_tail(); at = at->next) {
      ClipLine clip;
      clip.text = scratch.GetLineText(at);
      clip.flags = at->flags;
      clip.flags2 = at->flags2;
      clip.keyboard_layout = at->keyboard_layout;
      clip.line_colour = at->line_colour;
      clip.whole = true;
      clip.slug = IsSlugLine(*at);
      lines.push_back(std::move(clip));
    }
    // The import ends its last paragraph; pasted, it runs on into the text after the caret.
    if (!lines.empty()) lines.back().flags &= ~kEndFlags;
  } else {
    lines = PlainTextLines(text, store_.typing().style);
  }
  // There is nothing to paste when there are no lines, or only one empty line without a line
  // ending. The original number is returned, so an import that produced nothing uses up no story
  // numbers.
  if (lines.empty() ||
      (lines.size() == 1 && lines.front().text.empty() && (lines.front().flags & kEndFlags) == 0)) {
    return import.auto_story_number;
  }
  ClearSelection();
  if (store_.prompting()) prompt_.RememberFeed();
  e_object* line = current_line();
  const bool stories =
      std::any_of(lines.begin(), lines.end(), [](const ClipLine& c) { return c.slug; });
  const CaretPlace place = InsertLines(store_, run_order_, lines, line, store_.caret_column,
                                       InsertMode{.as_typed = true});
  store_.current_line() = place.line;
  store_.caret_column = place.column;
  AfterBlockEdit(line, stories);
  return next_number;
}

// An empty removal adds no record. The record holds the caret place after the reflow, where
// Undelete splices the text back.
void EditorModel::RecordCharacters(StyledText removed, CaretPlace at) {
  if (removed.empty()) return;
  u_object& r = undeletes_.Add(uk::kCharacters);
  r.text = std::move(removed);
  r.line = at.line;
  r.top_line = top_line();
  r.caret_column = at.column;
  r.caret_row = store_.caret_row;
}

// The record is anchored to the line above, which Undelete uses to find where the line goes back;
// a hard blank line gets its own record kind.
void EditorModel::RecordWholeLine(const e_object& line, bool hard_blank) {
  u_object& r = undeletes_.Add(hard_blank ? uk::kHardBlank : uk::kWholeLine);
  r.kind |= uk::kWhole;
  r.line = line.prev;
  r.top_line = top_line();
  r.caret_column = store_.caret_column;
  r.caret_row = store_.caret_row;
  r.text = store_.GetLineText(&line);
  r.line_flags = line.flags;
  r.line_flags2 = line.flags2 & ~(kStudioSelection | ls::kOnAir | ls::kStorySaved | ls::kClickMark);
  r.bookmark_name = line.bookmark_name;
  r.studio_text = line.studio_text;
  r.keyboard_layout = line.keyboard_layout;
  r.line_colour = line.line_colour;
}

// Saves only the ending that a join removed: a page break when that flag is set, else a hard
// return, at the place where the two lines met.
void EditorModel::RecordLineEnd(std::uint32_t end_flags, CaretPlace at) {
  u_object& r =
      undeletes_.Add((end_flags & lf::kPageBreak) != 0 ? uk::kPageBreak : uk::kHardReturn);
  r.line = at.line;
  r.top_line = top_line();
  r.caret_column = at.column;
  r.caret_row = store_.caret_row;
  r.line_flags = end_flags;
}

// Takes the latest group of records, replays them in order and leaves the caret where the last one
// put it, clamped to that line's text.
void EditorModel::Undelete() {
  if (undeletes_.empty()) return;
  if (!MayEdit(true)) return;
  ClearSelection();
  if (store_.prompting()) prompt_.RememberFeed();
  std::vector<u_object> group = undeletes_.TakeGroup();
  bool stories = false;
  e_object* first_changed = nullptr;
  CaretPlace caret{current_line(), store_.caret_column};
  // A record's anchor is the line before what it restores. When the store has cleared that
  // reference, the head stands in, so insertion starts at the first line.
  const auto point_after = [this](const u_object& r) {
    e_object* anchor = r.line.get();
    if (anchor == nullptr) anchor = store_.edit_head();
    return anchor->next;
  };
  const InsertMode exact_whole{.exact = true, .join = false};
  const InsertMode exact_joined{.exact = true, .join = true};
  for (std::size_t i = 0; i < group.size(); ++i) {
    const u_object& r = group[i];
    const std::uint8_t kind = r.kind & uk::kKindMask;
    // The text is spliced back at the recorded column, clamped to the line: ABEF with CD at column
    // 2 becomes ABCDEF, with the caret at 4.
    if (kind == uk::kCharacters) {
      e_object* line = r.line.get();
      if (!IsReal(line)) line = store_.first_line();
      StyledText text = store_.GetLineText(line);
      const auto at =
          static_cast<std::size_t>(std::clamp(r.caret_column, 0, static_cast<int>(text.size())));
      StyledText after = text;
      after.erase(0, at);
      text.erase(at, text.size() - at);
      text.append(r.text);
      text.append(after);
      caret = Reflow(line, std::move(text), static_cast<int>(at + r.text.size()), false);
      first_changed = line;
    } else if (kind == uk::kHardReturn || kind == uk::kPageBreak) {
      e_object* line = r.line.get();
      if (!IsReal(line)) line = store_.first_line();
      ClipLine mark;
      mark.flags = r.line_flags & kEndFlags;
      caret = InsertLines(store_, run_order_, {mark}, line, r.caret_column, exact_joined);
      if (IsReal(caret.line->next)) caret = {caret.line->next, 0};
      first_changed = line;
    } else if (kind == uk::kWholeLine || kind == uk::kHardBlank) {
      e_object* point = point_after(r);
      const ClipLine clip = ClipLineOf(r);
      stories = stories || clip.slug;
      caret = InsertLines(store_, run_order_, {clip}, point, 0, exact_whole);
      caret.column = std::min(r.caret_column, static_cast<int>(store::TextLength(*caret.line)));
      first_changed = caret.line;
      if (!r.bookmark_name.empty()) store_.notices().MarkersChanged();
    } else if (kind == uk::kBlock) {
      // The block's records run from its first line (the newest) to its last.
      std::vector<ClipLine> lines{ClipLineOf(r)};
      // The block's other records follow until the next block start or a record of another kind. i
      // then skips past them.
      std::size_t j = i + 1;
      for (; j < group.size() && !group[j].block_start &&
             (group[j].kind & uk::kKindMask) == uk::kBlock;
           ++j) {
        lines.push_back(ClipLineOf(group[j]));
      }
      for (const ClipLine& c : lines) stories = stories || c.slug;
      e_object* point = point_after(r);
      // The two kept ends that RemoveBlock left as separate lines are joined back first, taking
      // the lower line's ending. This is skipped when the lower line has become a slug line.
      if (r.rejoin && IsReal(point) && IsReal(point->next) && !IsSlugLine(*point->next)) {
        StyledText joined = store_.GetLineText(point);
        joined.append(store_.GetLineText(point->next));
        point->flags = (point->flags & ~kEndFlags) | (point->next->flags & kEndFlags);
        store_.DeleteLine(point->next);
        store::ClearLineText(*point);
        point->text_a = std::move(joined.text);
        point->style_a = std::move(joined.style);
        point->colour_a = std::move(joined.colour);
      }
      // When no line follows the anchor, the block reached the script's end and is appended before
      // the tail.
      if (IsReal(point)) {
        caret = InsertLines(store_, run_order_, lines, point, r.caret_column, exact_joined);
      } else {
        caret = InsertLines(store_, run_order_, lines, store_.edit_tail(), 0, exact_whole);
      }
      first_changed = IsReal(r.line.get()) ? r.line.get() : store_.first_line();
      i = j - 1;
    }
  }
  store_.current_line() = IsReal(caret.line) ? caret.line : store_.first_line();
  store_.caret_column =
      std::clamp(caret.column, 0, static_cast<int>(store::TextLength(*current_line())));
  AfterBlockEdit(first_changed, stories);
}

}  // namespace telvane::editor
