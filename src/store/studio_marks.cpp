/*
 * Keeps each line's studio instruction in a column that follows edits; an instruction tied to a
 * word is a studio mark, flagged on the line and on one character's colour byte. Shifts and
 * insert, delete and join helpers move instructions between neighbouring lines through runs of
 * flowing lines, and StudioTies takes the tied instructions of a range before an edit and gives
 * them back to the characters still marked afterwards.
 */
#include "store/studio_marks.h"

#include <algorithm>

#include "store/line_edit.h"

namespace telvane::store {

namespace {

bool Marked(const e_object& line) {
  return HasFlag(line, line_flag::kStudioMark);
}

// A line the column can flow through: it has an instruction not tied to a word.
bool Flows(const ScriptStore& store, const e_object* line) {
  return !IsMargin(*line) && line != store.edit_head() && !line->studio_text.empty() &&
         !Marked(*line);
}

}  // namespace

// Clears every mark on the line, then with place set ties the instruction to the word at the
// caret.
void SetStudioMark(ScriptStore& store, bool place) {
  if (!store.options().studio_instructions || !store.options().view_si) {
    return;
  }
  e_object& line = *store.current_line().get();
  const std::size_t length = TextLength(line);
  for (std::size_t i = 0; i < length; ++i) {
    ColourAt(line, i) &= static_cast<char>(~colour_bit::kStudioMark);
  }
  line.flags &= ~line_flag::kStudioMark;
  const auto c = static_cast<std::size_t>(std::max(store.caret_column, 0));
  if (place && c >= 1 && c <= length) {
    // Caret 3 in "ab cd" sits on the space, so the search steps left to 'b'; caret 4 starts on 'c'
    // and steps right to 'd'; the mark goes on the word's last character.
    std::size_t at = c - 1;
    bool found = true;
    if (TextAt(line, at) == ' ') {
      while (at > 0 && TextAt(line, at) == ' ') {
        --at;
      }
      // A line of only spaces up to the caret gets no mark.
      found = TextAt(line, at) != ' ';
    } else {
      while (at + 1 < length && TextAt(line, at + 1) != ' ') {
        ++at;
      }
    }
    if (found) {
      ColourAt(line, at) |= static_cast<char>(colour_bit::kStudioMark);
      line.flags |= line_flag::kStudioMark;
    }
  }
  store.MarkChanged(true);
  store.notices().Redraw();
}

void ShiftStudioUp(ScriptStore& store, e_object& line) {
  // Needs an empty row above to shift into.
  if (&line == store.first_line() || line.studio_text.empty() || !line.prev->studio_text.empty()) {
    return;
  }
  e_object* at = line.prev;
  e_object* last = nullptr;
  for (;;) {
    // Each line takes the instruction below it until a marked line or a non-flowing line ends the
    // run; the run's last line is then emptied unless marked.
    at->studio_text = at->next->studio_text;
    e_object* below = at->next;
    if (Marked(*below) || !Flows(store, below->next)) {
      last = below;
      break;
    }
    at = below;
  }
  if (!Marked(*last)) {
    last->studio_text.clear();
  }
  store.MarkChanged(true);
  store.notices().Redraw();
}

void ShiftStudioDown(ScriptStore& store, e_object& line) {
  // Mirror of ShiftStudioUp: needs an empty row below, and each line takes the instruction above
  // it.
  if (&line == store.last_line() || line.studio_text.empty() || !line.next->studio_text.empty()) {
    return;
  }
  e_object* at = line.next;
  e_object* last = nullptr;
  for (;;) {
    at->studio_text = at->prev->studio_text;
    e_object* above = at->prev;
    if (Marked(*above) || !Flows(store, above->prev)) {
      last = above;
      break;
    }
    at = above;
  }
  if (!Marked(*last)) {
    last->studio_text.clear();
  }
  store.MarkChanged(true);
  store.notices().Redraw();
}

void KeepStudioColumnOnInsert(ScriptStore& store, e_object& inserted) {
  e_object* at = &inserted;
  // Instructions of the flowing lines below move up one row, and the run's last line is emptied
  // unless it is marked.
  while (Flows(store, at->next)) {
    at->studio_text = at->next->studio_text;
    at = at->next;
  }
  if (!Marked(*at)) {
    at->studio_text.clear();
  }
}

std::string JoinInstructions(const std::string& first, const std::string& second) {
  // Empty parts are skipped: "a" and "" give "a"; "a" and "b" give "a b".
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + ' ' + second;
}

void KeepStudioColumnOnDelete(ScriptStore& store, e_object& deleted) {
  if (deleted.studio_text.empty()) {
    return;
  }
  e_object* end = deleted.next;
  // end stops at the first line below that does not flow.
  while (end != store.edit_tail() && Flows(store, end)) {
    end = end->next;
  }
  // An empty row takes the last instruction; a tied line or the script's end leaves no room.
  if (end == store.edit_tail() || Marked(*end)) {
    end = end->prev;
    // With no row below to absorb it, the instruction joins the line above, or else the line
    // below.
    if (end == &deleted) {
      e_object* above = deleted.prev;
      if (!IsMargin(*above) && above != store.edit_head()) {
        above->studio_text = JoinInstructions(above->studio_text, deleted.studio_text);
      } else if (deleted.next != store.edit_tail()) {
        deleted.next->studio_text =
            JoinInstructions(deleted.studio_text, deleted.next->studio_text);
      }
      return;
    }
    // The last row of the run takes in the instruction above it, freeing a row for the shift.
    end->studio_text = JoinInstructions(end->prev->studio_text, end->studio_text);
    end = end->prev;
  }
  // Each row from end up to the deleted line takes the instruction above it: deleted "X", then
  // "Y", then an empty row gives "X", "Y" once the deleted line is gone.
  for (e_object* at = end; at != &deleted; at = at->prev) {
    at->studio_text = at->prev->studio_text;
  }
}

void KeepStudioOnJoin(ScriptStore& store, e_object& upper, e_object& lower) {
  // A marked lower line passes its instruction and its mark to upper.
  if (Marked(lower)) {
    upper.studio_text = JoinInstructions(upper.studio_text, lower.studio_text);
    upper.flags |= line_flag::kStudioMark;
    lower.studio_text.clear();
    lower.flags &= ~line_flag::kStudioMark;
    return;
  }
  if (lower.studio_text.empty()) {
    return;
  }
  if (upper.studio_text.empty() && !Marked(upper)) {
    upper.studio_text = std::move(lower.studio_text);
    lower.studio_text.clear();
    return;
  }
  KeepStudioColumnOnDelete(store, lower);
}

namespace {

bool HasMarkByte(const e_object& line) {
  const auto marked = [](char c) { return (c & colour_bit::kStudioMark) != 0; };
  return std::any_of(line.colour_a.begin(), line.colour_a.end(), marked) ||
         std::any_of(line.colour_b.begin(), line.colour_b.end(), marked);
}

}  // namespace

void StudioTies::Take(const ScriptStore& store, e_object* first, e_object* last,
                      const std::string* carried) {
  // Tied instructions are collected in line order and removed from their lines; carried follows
  // the first line's own tie.
  for (e_object* at = first; at != store.edit_tail(); at = at->next) {
    if (Marked(*at)) {
      ties_.push_back(std::move(at->studio_text));
      at->studio_text.clear();
      at->flags &= ~line_flag::kStudioMark;
    }
    if (at == first && carried != nullptr) ties_.push_back(*carried);
    if (at == last) break;
  }
}

void StudioTies::GiveBack(const ScriptStore& store, e_object* first, e_object* last) {
  std::size_t next = 0;
  e_object* tied = nullptr;
  for (e_object* at = first; at != store.edit_tail(); at = at->next) {
    if (HasMarkByte(*at)) {
      bool kept = false;
      const std::size_t length = TextLength(*at);
      for (std::size_t i = 0; i < length; ++i) {
        char& colour = ColourAt(*at, i);
        if ((colour & colour_bit::kStudioMark) == 0) continue;
        // Each marked byte takes the next tie in order, but only a line's first marked byte keeps
        // its bit; later ties on the same line join its instruction.
        if (next >= ties_.size() || kept) {
          colour = static_cast<char>(colour & ~colour_bit::kStudioMark);
        }
        if (next < ties_.size()) {
          at->studio_text = JoinInstructions(at->studio_text, ties_[next++]);
          at->flags |= line_flag::kStudioMark;
          tied = at;
        }
        kept = true;
      }
    }
    if (at == last) break;
  }
  // Marks whose characters went with the edit leave their instructions in the column.
  e_object* rest = tied != nullptr ? tied : first;
  for (; next < ties_.size(); ++next) {
    rest->studio_text = JoinInstructions(rest->studio_text, ties_[next]);
  }
  ties_.clear();
}

}  // namespace telvane::store
