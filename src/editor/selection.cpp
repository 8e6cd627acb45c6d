/*
 * Marks selections by setting each line's sel_start and sel_end; a line without text is marked up
 * to 255, its line end. The sentence walk first looks in the caret line for a punctuation mark
 * followed by a blank, then crosses into earlier or later lines until a paragraph boundary: a slug
 * line, an empty line, a line starting with a blank, or the script's start or end. The paragraph,
 * story and programme selections walk lines in the same way and select each line whole.
 */
#include "editor/selection.h"

#include <string>

namespace telvane::editor {

namespace {

using store::e_object;

// The list's head and tail sentinels and margin lines are not script lines, so every walk here
// stops at them.
bool IsReal(const store::ScriptStore& store, const e_object* line) {
  return line != nullptr && line != store.edit_head() && line != store.edit_tail() &&
         !store::IsMargin(*line);
}

std::string FullText(const e_object& line) {
  return line.text_a + line.text_b;
}

// i names the punctuation, and the blank after it must lie inside the text, so a mark at the very
// end of a line is no pair; in "Go. Now" the pair is at 2.
bool IsSentencePair(const std::string& text, std::size_t i) {
  return i + 1 < text.size() && text[i + 1] == ' ' &&
         (text[i] == '.' || text[i] == '?' || text[i] == '!' || text[i] == ':');
}

bool StartsWithBlank(const e_object& line) {
  return !line.text_a.empty() && line.text_a.front() == ' ';
}

// A line that begins a paragraph for the sentence walk.
bool BeginsSentenceParagraph(const store::ScriptStore& store, const e_object& line) {
  // Only a full stop ending the previous line starts a new paragraph here; '?', '!' and ':' do
  // not, unlike in EndsSentenceLine.
  const e_object* prev = line.prev;
  if (!IsReal(store, prev) || store::IsEmptyLine(*prev) || store::IsSlugLine(*prev) ||
      StartsWithBlank(line) || store::IsSlugLine(line)) {
    return true;
  }
  const std::string before = FullText(*prev);
  return !before.empty() && before.back() == '.';
}

// A line ends the sentence when its last character is one of the four marks, or when the next line
// would begin a new paragraph by the same tests as BeginsSentenceParagraph.
bool EndsSentenceLine(const store::ScriptStore& store, const e_object& line) {
  const std::string text = FullText(line);
  if (!text.empty()) {
    const char last = text.back();
    if (last == '.' || last == '!' || last == ':' || last == '?') return true;
  }
  const e_object* next = line.next;
  return !IsReal(store, next) || store::IsSlugLine(*next) || store::IsEmptyLine(*next) ||
         StartsWithBlank(*next) || store::IsSlugLine(line);
}

// Both columns are clamped to the line's length. An empty or reversed range on a line with text is
// stored with sel_end 0; for example, begin 7 and end 4 on a 10-character line give sel_start 7
// and sel_end 0.
void Mark(e_object& line, std::size_t begin, std::size_t end) {
  const std::size_t length = store::TextLength(line);
  line.sel_start = static_cast<std::int32_t>(std::min(begin, length));
  // A line without text gets 255, the same mark SelectWhole gives it.
  line.sel_end = length == 0 ? 255 : static_cast<std::int32_t>(std::min(end, length));
  if (line.sel_end <= line.sel_start && length > 0) line.sel_end = 0;
}

// Whether the paragraph walk may go from line to the line before it.
bool JoinsPrevious(const store::ScriptStore& store, const e_object& line) {
  // A bookmark line does not join back, so a bookmark starts a paragraph; the line before must be
  // a non-empty, non-slug script line.
  const e_object* prev = line.prev;
  return !StartsWithBlank(line) && !store::IsSlugLine(line) &&
         !store::HasFlag(line, store::line_flag::kBookmark) && IsReal(store, prev) &&
         !store::IsEmptyLine(*prev) && !store::IsSlugLine(*prev);
}

// The forward counterpart of JoinsPrevious: next continues the paragraph unless it is a slug,
// bookmark, empty, blank-led or non-script line.
bool ContinuesInto(const store::ScriptStore& store, const e_object& next) {
  return IsReal(store, &next) && !store::IsSlugLine(next) &&
         !store::HasFlag(next, store::line_flag::kBookmark) && !store::IsEmptyLine(next) &&
         !StartsWithBlank(next);
}

}  // namespace

void SelectWhole(e_object& line) {
  line.sel_start = 0;
  line.sel_end =
      store::IsEmptyLine(line) ? 255 : static_cast<std::int32_t>(store::TextLength(line));
}

bool SelectSentenceAt(store::ScriptStore& store, e_object* line, int column) {
  if (!IsReal(store, line)) return false;
  const std::string text = FullText(*line);
  // A negative column counts as 0, and one past the end counts as the end.
  const std::size_t caret =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(column, 0)), text.size());
  // Start: right after the nearest pair before the caret (not one at the caret itself).
  e_object* first = line;
  std::size_t start = 0;
  bool found = false;
  // Walks back from caret - 1. The test i + 1 < caret skips a pair whose blank sits at the caret:
  // in "Go. Now" with the caret at 3, the pair at 2 is skipped and the start is sought further
  // back; with the caret at 4, start becomes 4.
  for (std::size_t i = caret; i-- > 0;) {
    if (IsSentencePair(text, i) && i + 1 < caret) {
      start = i + 2;
      found = true;
      break;
    }
  }
  // With no pair before the caret, earlier lines are searched from their ends, one at a time,
  // until one holds a pair or the line reached begins a paragraph. start then indexes into that
  // earlier line (first); if no pair is found, start stays 0 on the paragraph's first line.
  while (!found && !BeginsSentenceParagraph(store, *first)) {
    first = first->prev;
    const std::string before = FullText(*first);
    for (std::size_t i = before.size(); i-- > 0;) {
      if (IsSentencePair(before, i)) {
        start = i + 2;
        found = true;
        break;
      }
    }
  }
  // End: the next pair at or after the caret, or the end of the line that ends the sentence.
  e_object* last = line;
  std::size_t end = text.size();
  bool ended = false;
  // The forward search takes a pair at the caret itself, and end includes the punctuation but not
  // the blank: in "Go. Now" with the caret at 1, end is 3.
  for (std::size_t i = caret; i < text.size(); ++i) {
    if (IsSentencePair(text, i)) {
      end = i + 1;
      ended = true;
      break;
    }
  }
  // Otherwise the following lines are taken until one holds a pair or ends the sentence; end is
  // then that line's pair end, or its full length.
  while (!ended && !EndsSentenceLine(store, *last)) {
    last = last->next;
    const std::string after = FullText(*last);
    end = after.size();
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (IsSentencePair(after, i)) {
        end = i + 1;
        ended = true;
        break;
      }
    }
  }
  // Every line from first to last is marked: the first from start, the last up to end, and those
  // between whole. first and last may be the same line.
  for (e_object* at = first;; at = at->next) {
    const std::size_t length = store::TextLength(*at);
    Mark(*at, at == first ? start : 0, at == last ? end : length);
    if (at == last) break;
  }
  // The result is read back from the store's own view of the marked columns, rather than assumed.
  return store.SelectedRange().has_value();
}

bool SelectParagraph(store::ScriptStore& store, e_object* line) {
  if (!IsReal(store, line) || store::IsEmptyLine(*line)) return false;
  e_object* first = line;
  while (JoinsPrevious(store, *first)) first = first->prev;
  for (e_object* at = first;; at = at->next) {
    SelectWhole(*at);
    // ContinuesInto rejects the tail sentinel, so the walk ends at the script's last line at the
    // latest.
    if (!ContinuesInto(store, *at->next)) break;
  }
  return true;
}

bool SelectStory(store::ScriptStore& store, e_object* start) {
  if (!IsReal(store, start)) return false;
  // A start that is not a slug line is taken back to its story's start by the store. From there
  // every line is selected up to, but not including, the next slug line or the script's end.
  e_object* first = store::IsSlugLine(*start) ? start : store.StoryStartOf(start);
  for (e_object* at = first; IsReal(store, at); at = at->next) {
    if (at != first && store::IsSlugLine(*at)) break;
    SelectWhole(*at);
  }
  return true;
}

bool SelectProgramme(store::ScriptStore& store, store::r_object* first) {
  // Nothing is selected for a null or end entry, or for an entry without a line.
  if (first == nullptr || first == store.run_end() || first->line == nullptr) return false;
  const std::string programme = first->second_id;
  store::r_object* entry = first;
  // Skips the entries that follow one another with first's second_id; the first entry of another
  // programme is where the selection stops, if that entry has a line.
  for (; entry != store.run_end() && entry->second_id == programme; entry = entry->next) {
  }
  // With no such entry or line, stop stays null and the walk runs to the script's end. Script
  // lines are walked, not entries, so every line between the programme's stories is taken too.
  const e_object* stop = entry != store.run_end() && entry->line != nullptr ? entry->line : nullptr;
  for (e_object* at = first->line; IsReal(store, at) && at != stop; at = at->next) {
    SelectWhole(*at);
  }
  return true;
}

bool SelectAll(store::ScriptStore& store) {
  for (e_object* at = store.first_line(); IsReal(store, at); at = at->next) SelectWhole(*at);
  return true;
}

}  // namespace telvane::editor
