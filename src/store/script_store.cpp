/*
 * Holds one script as a doubly linked chain of line records and keeps the run-order list of story
 * entries beside it. NewScript builds the empty chain of head margin lines, one real line and tail
 * margin lines, with edit_head_ and edit_tail_ marking the real lines' bounds, plus three sentinel
 * run entries; FreeAll frees all of it. InsertLine, DeleteLine and MoveLines relink real lines,
 * and CreateStoryEntry and RemoveStoryEntry tie slug lines to run entries. Registered entry
 * watchers hear before an entry is freed and after every entry is replaced, and line references
 * hear before a line is freed.
 */
#include "store/script_store.h"

#include <algorithm>
#include <new>

#include "runorder/slug_syntax.h"

namespace telvane::store {

namespace {

// Margin lines show this text, style and colour in each segment they fill; the style string has
// one byte per text character.
constexpr char kMarginText[] = "...";
const std::string kMarginStyle(3, '\0');
constexpr char kMarginColour[] = "888";

// Splices line in directly after anchor; anchor->next must already be a line.
void LinkAfter(e_object* anchor, e_object* line) {
  line->prev = anchor;
  line->next = anchor->next;
  anchor->next->prev = line;
  anchor->next = line;
}

// Mirror of LinkAfter: line goes directly before anchor, whose prev must already be a line.
void LinkBefore(e_object* anchor, e_object* line) {
  line->next = anchor;
  line->prev = anchor->prev;
  anchor->prev->next = line;
  anchor->prev = line;
}

}  // namespace

ScriptStore::ScriptStore(const SegmentMeasure& measure, StoreNotices& notices)
    : measure_(measure), notices_(notices) {
  // The store always holds a script, since first_line() reads edit_head_ without a null test.
  NewScript();
}

ScriptStore::~ScriptStore() {
  FreeAll();
}

e_object* ScriptStore::NewLine() const {
  auto* line = new e_object;
  // Only the charset bits are set in flags; the keyboard layout follows the current typing
  // language.
  line->flags = static_cast<std::uint32_t>(kDefaultCharset) << line_flag::kCharsetShift;
  line->keyboard_layout = typing_.keyboard_language;
  return line;
}

e_object* ScriptStore::NewMarginLine(std::uint32_t margin, bool with_segment_b) const {
  e_object* line = NewLine();
  line->text_a = kMarginText;
  line->style_a = kMarginStyle;
  line->colour_a = kMarginColour;
  if (with_segment_b) {
    line->text_b = kMarginText;
    line->style_b = kMarginStyle;
    line->colour_b = kMarginColour;
  }
  // flags2 holds the margin kind; NewScript zeroes it on the line it turns into the first real
  // line.
  line->flags2 = margin;
  return line;
}

// The typing flags, plus the right-to-left bit, and in presenter mode the presenter field replaced
// by the low four bits of typing_.presenter (presenter 18 gives 2).
std::uint32_t ScriptStore::DefaultLineFlags() const {
  std::uint32_t flags = typing_.default_line_flags;
  if (typing_.right_to_left) {
    flags |= line_flag::kRightToLeft;
  }
  if (options_.presenter_mode) {
    flags = (flags & ~line_flag::kPresenterMask) |
            (static_cast<std::uint32_t>(typing_.presenter & 0xF) << line_flag::kPresenterShift);
  }
  return flags;
}

void ScriptStore::NewScript() {
  // Any previous chain and run list are freed first, so NewScript can also serve as File New.
  FreeAll();
  typing_.charset = kDefaultCharset;
  typing_.default_line_flags = static_cast<std::uint32_t>(kDefaultCharset)
                               << line_flag::kCharsetShift;
  typing_.keyboard_language = typing_.last_ltr_language;

  chain_first_ = NewMarginLine(line_state::kHeadMargin, true);
  e_object* last = chain_first_;
  // chain_first_ plus kMarginLines more lines are built; the last one becomes the first real line,
  // leaving kMarginLines head margin lines above it.
  for (int i = 0; i < kMarginLines; ++i) {
    e_object* line = NewMarginLine(line_state::kHeadMargin, true);
    line->prev = last;
    last->next = line;
    last = line;
  }
  e_object* first = last;
  ClearLineText(*first);
  first->line_colour = static_cast<std::uint8_t>(typing_.lbg_sel);
  first->flags2 = 0;
  first->flags = DefaultLineFlags();
  // edit_head_ is the last head margin line, and only it loses its segment B.
  edit_head_ = first->prev;
  edit_head_->text_b.clear();
  edit_head_->style_b.clear();
  edit_head_->colour_b.clear();

  edit_tail_ = NewMarginLine(line_state::kTailMargin, false);
  edit_tail_->prev = first;
  first->next = edit_tail_;
  last = edit_tail_;
  // edit_tail_ plus kMarginLines further lines form the tail, so the tail is one line longer than
  // the head.
  for (int i = 0; i < kMarginLines; ++i) {
    e_object* line = NewMarginLine(line_state::kTailMargin, true);
    line->prev = last;
    last->next = line;
    last = line;
  }
  chain_last_ = last;
  // The chain's last line links forward to itself rather than to null.
  chain_last_->next = chain_last_;

  // FreeAll restores these two links before its backward walk, so the walk still passes every
  // margin line if the links round edit_head_ and edit_tail_ were changed.
  saved_head_prev_ = edit_head_->prev;
  saved_tail_next_ = edit_tail_->next;
  refs_.Reset(first);
  caret_column = 0;
  caret_row = 0;
  line_count_ = 1;

  // Three empty sentinels linked head, end, tail; CreateStoryEntry places each new entry after
  // run_head_ or after another entry.
  run_head_ = new r_object;
  run_end_ = new r_object;
  run_tail_ = new r_object;
  run_head_->next = run_end_;
  run_end_->prev = run_head_;
  run_end_->next = run_tail_;
  run_tail_->prev = run_end_;
  NotifyEntriesReplaced();
  // An empty script has nothing to save: File New answered No does not ask again.
  if (script_changed_) MarkChanged(false);
}

void ScriptStore::SwapScript(ScriptStore& other) {
  // Only script data moves; options, watchers, reference lists and notices stay with their store.
  std::swap(chain_first_, other.chain_first_);
  std::swap(chain_last_, other.chain_last_);
  std::swap(edit_head_, other.edit_head_);
  std::swap(edit_tail_, other.edit_tail_);
  std::swap(saved_head_prev_, other.saved_head_prev_);
  std::swap(saved_tail_next_, other.saved_tail_next_);
  std::swap(run_head_, other.run_head_);
  std::swap(run_end_, other.run_end_);
  std::swap(run_tail_, other.run_tail_);
  std::swap(line_count_, other.line_count_);
  std::swap(typing_, other.typing_);
  for (ScriptStore* store : {this, &other}) {
    store->refs_.Reset(store->first_line());
    store->caret_column = 0;
    store->caret_row = 0;
    store->NotifyEntriesReplaced();
  }
}

void ScriptStore::NotifyEntriesReplaced() {
  // A copy is walked so a watcher may add or remove itself during its callback.
  const std::vector<EntryWatcher*> watchers = entry_watchers_;
  for (EntryWatcher* w : watchers) {
    w->EntriesReplaced();
  }
}

void ScriptStore::AddEntryWatcher(EntryWatcher* watcher) {
  // A watcher already present is not added again, so one RemoveEntryWatcher call drops it.
  if (std::find(entry_watchers_.begin(), entry_watchers_.end(), watcher) == entry_watchers_.end()) {
    entry_watchers_.push_back(watcher);
  }
}

void ScriptStore::RemoveEntryWatcher(EntryWatcher* watcher) {
  std::erase(entry_watchers_, watcher);
}

void ScriptStore::MoveLines(e_object* first, e_object* last, e_object* after) {
  // Nothing moves when after is last or the range already follows after.
  if (first == nullptr || last == nullptr || after == nullptr || after == last ||
      after->next == first) {
    return;
  }
  // The range is first closed out of its old place, then opened in after the anchor.
  first->prev->next = last->next;
  last->next->prev = first->prev;
  first->prev = after;
  last->next = after->next;
  after->next->prev = last;
  after->next = first;
}

e_object* ScriptStore::InsertLine(e_object* line, bool after) {
  e_object* added = nullptr;
  try {
    added = NewLine();
  } catch (const std::bad_alloc&) {
    notices_.Error(message::kOutOfMemory);
    return nullptr;
  }
  // From the neighbour only the charset bits carry over; the other attributes come from the typing
  // state.
  std::uint32_t flags = line->flags & line_flag::kCharsetMask;
  if (typing_.right_to_left) {
    flags |= line_flag::kRightToLeft;
  }
  if (typing_.package) {
    flags |= line_flag::kPackage;
  }
  if (typing_.presenter_instruction) {
    flags |= line_flag::kPresenterInstruction;
  }
  if (typing_.cloaked) {
    flags |= line_flag::kCloaked;
  }
  if (options_.presenter_mode) {
    flags |= static_cast<std::uint32_t>(typing_.presenter & 0xF) << line_flag::kPresenterShift;
  }
  added->flags = flags;
  added->height_a = added->height_b = measure_.RowHeight(0);
  added->presenter = line->presenter;
  if (after) {
    LinkAfter(line, added);
  } else {
    LinkBefore(line, added);
  }
  // A line directly under edit_head_ takes the typing line colour; any other copies its new
  // predecessor's.
  added->line_colour = added->prev == edit_head_ ? static_cast<std::uint8_t>(typing_.lbg_sel)
                                                 : added->prev->line_colour;
  ++line_count_;
  return added;
}

e_object* ScriptStore::DeleteLine(e_object* line) {
  // The run entry goes first, while the line still exists.
  if (IsSlugLine(*line) && line->story != nullptr) {
    RemoveStoryEntry(line->story);
    notices_.RunOrderChanged();
  }
  // The script keeps at least one real line: the only one is emptied and reset instead of freed.
  if (IsOnlyLine(line)) {
    ClearLineText(*line);
    line->flags = DefaultLineFlags();
    line->flags2 = 0;
    line->story = nullptr;
    return line;
  }
  // References are moved off the line while its links are still intact.
  refs_.BeforeDelete(line, edit_head_, edit_tail_);
  // The line below replaces it, or the line above when it was the last real line.
  e_object* replacement = line->next == edit_tail_ ? line->prev : line->next;
  line->prev->next = line->next;
  line->next->prev = line->prev;
  delete line;
  --line_count_;
  return replacement;
}

void ScriptStore::FreeAll() {
  if (chain_first_ != nullptr) {
    edit_head_->prev = saved_head_prev_;
    edit_tail_->next = saved_tail_next_;
    // Frees backwards from chain_last_ until a line's prev is null.
    e_object* line = chain_last_;
    while (line != nullptr) {
      e_object* prev = line->prev;
      delete line;
      line = prev;
    }
  }
  r_object* entry = run_tail_;
  // With no run list yet (the constructor's first NewScript) run_tail_ is null and nothing is
  // freed.
  while (entry != nullptr) {
    r_object* prev = entry->prev;
    delete entry;
    entry = prev;
  }
  chain_first_ = chain_last_ = edit_head_ = edit_tail_ = nullptr;
  saved_head_prev_ = saved_tail_next_ = nullptr;
  run_head_ = run_end_ = run_tail_ = nullptr;
  refs_.Reset(nullptr);
  line_count_ = 0;
}

void ScriptStore::FreeScriptStore() {
  FreeAll();
  NotifyEntriesReplaced();
}

r_object* ScriptStore::CreateStoryEntry(e_object* slug_line) {
  // A slug line already owning an entry gets that same entry back.
  if (slug_line->story != nullptr) {
    return slug_line->story;
  }
  r_object* entry = nullptr;
  try {
    entry = new r_object;
  } catch (const std::bad_alloc&) {
    notices_.Error(message::kOutOfMemory);
    return nullptr;
  }
  r_object* after = run_head_;
  // The upward search stops at the first margin line; without a slug entry above, the entry
  // follows run_head_.
  for (const e_object* l = slug_line->prev; l != nullptr && !IsMargin(*l); l = l->prev) {
    if (IsSlugLine(*l) && l->story != nullptr) {
      after = l->story;
      break;
    }
  }
  entry->prev = after;
  entry->next = after->next;
  after->next->prev = entry;
  after->next = entry;
  entry->line = slug_line;
  slug_line->story = entry;

  runorder::SlugIds ids =
      runorder::ReadSlugIds(slug_line->text_a + slug_line->text_b, options_.slug_open_bracket,
                            options_.slug_close_bracket);
  entry->story_id = std::move(ids.story_id);
  entry->second_id = std::move(ids.second_id);
  // Only ASCII lower-case letters become capitals: "b12x" becomes "B12X".
  std::transform(entry->second_id.begin(), entry->second_id.end(), entry->second_id.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  return entry;
}

void ScriptStore::RemoveStoryEntry(r_object* entry) {
  // Null and the three sentinels are ignored.
  if (entry == nullptr || entry == run_end_ || entry == run_head_ || entry == run_tail_) {
    return;
  }
  // Watchers hear while the entry is still linked and readable.
  const std::vector<EntryWatcher*> watchers = entry_watchers_;
  for (EntryWatcher* w : watchers) {
    w->BeforeEntryRemoved(*entry);
  }
  entry->prev->next = entry->next;
  entry->next->prev = entry->prev;
  // The slug line's pointer is cleared only when it still points back at this entry.
  if (entry->line != nullptr && entry->line->story == entry) {
    entry->line->story = nullptr;
  }
  delete entry;
}

StyledText ScriptStore::GetLineText(const e_object* line) const {
  if (line == nullptr || IsEmptyLine(*line)) {
    return {};
  }
  return {line->text_a + line->text_b, line->style_a + line->style_b,
          line->colour_a + line->colour_b};
}

e_object* ScriptStore::StoryStartOf(e_object* line) const {
  // A tail margin line is its own start; any head margin line maps to the first real line.
  if (line == nullptr || IsTailMargin(*line)) {
    return line;
  }
  if (IsHeadMargin(*line)) {
    return first_line();
  }
  // Climbs until a slug line, the first real line, or a line with a margin line above it.
  while (!IsSlugLine(*line) && line != first_line() && line->prev != nullptr &&
         !IsMargin(*line->prev)) {
    line = line->prev;
  }
  return line;
}

std::optional<Selection> ScriptStore::SelectedRange() const {
  e_object* first = first_line();
  // The selection is the first line with nonzero sel_end and the unbroken run below it with
  // sel_end above 0.
  while (first != edit_tail_ && first->sel_end == 0) {
    first = first->next;
  }
  if (first == edit_tail_) {
    return std::nullopt;
  }
  e_object* last = first;
  while (last->next != edit_tail_ && last->next->sel_end > 0) {
    last = last->next;
  }
  return Selection{first, last};
}

// The changed panel is told on every call, even when the value does not change.
void ScriptStore::MarkChanged(bool changed) {
  script_changed_ = changed;
  notices_.ChangedPanel(changed);
}

}  // namespace telvane::store
