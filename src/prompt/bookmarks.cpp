/*
 * Reads and changes marker flags and bookmark names on a script's lines, walking the store's line
 * list from first_line up to edit_tail. Every change marks the script changed; the flag and cloak
 * changes also send MarkersChanged and Redraw, and only when something changed, while typing a
 * name only marks the script changed. CloakFromBookmarks relies on ParagraphFrom to decide how far
 * each bookmark's paragraph runs.
 */
#include "prompt/bookmarks.h"

#include <algorithm>
#include <string>

#include "store/line_fit.h"

namespace telvane::prompt {

using store::e_object;

// Follows next links from first_line and stops at null or at edit_tail, which is never included.
std::vector<e_object*> MarkedLines(const store::ScriptStore& store, std::uint32_t flag) {
  std::vector<e_object*> lines;
  for (e_object* line = store.first_line(); line != nullptr && line != store.edit_tail();
       line = line->next) {
    if ((line->flags & flag) != 0) lines.push_back(line);
  }
  return lines;
}

e_object* FindBookmark(const store::ScriptStore& store, std::string_view name) {
  const auto first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return nullptr;
  // Only spaces are trimmed, at both ends: "  Intro " looks up "Intro". A name made only of spaces
  // finds nothing.
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  for (e_object* line : MarkedLines(store, store::line_flag::kBookmark)) {
    if (line->bookmark_name == name) return line;
  }
  return nullptr;
}

int ClearMarkers(store::ScriptStore& store, std::uint32_t flag) {
  int removed = 0;
  for (e_object* line : MarkedLines(store, flag)) {
    line->flags &= ~flag;
    ++removed;
  }
  if (removed > 0) {
    store.MarkChanged(true);
    store.notices().MarkersChanged();
    store.notices().Redraw();
  }
  return removed;
}

bool SetBookmark(store::ScriptStore& store, e_object& line) {
  if ((line.flags & store::line_flag::kBookmark) != 0) return false;
  line.flags |= store::line_flag::kBookmark;
  line.bookmark_name.clear();
  store.MarkChanged(true);
  store.notices().MarkersChanged();
  store.notices().Redraw();
  return true;
}

bool TypeIntoBookmarkName(store::ScriptStore& store, e_object& line, std::string_view typed,
                          bool first_key) {
  // With first_key the edit starts from an empty name, so a first Backspace empties it. Comparing
  // with the old name skips MarkChanged when nothing changed, as for Backspace on a name that is
  // already empty.
  std::string name = first_key ? std::string() : line.bookmark_name;
  if (typed.empty()) {
    if (!name.empty()) name.pop_back();
  } else {
    name += typed;
  }
  if (name == line.bookmark_name) return false;
  line.bookmark_name = std::move(name);
  store.MarkChanged(true);
  return true;
}

NameCellLook NameCellLookOf(const e_object& line, bool selected, bool typing) {
  const bool left_out = (line.flags2 & store::line_state::kOutOfTotals) != 0;
  if (typing) {
    if (line.bookmark_name.empty()) return NameCellLook::kTypingEmpty;
    return left_out ? NameCellLook::kTypingLeftOut : NameCellLook::kTypingHighlight;
  }
  if (selected) return NameCellLook::kSelected;
  return left_out ? NameCellLook::kPlainLeftOut : NameCellLook::kPlain;
}

std::vector<e_object*> ParagraphFrom(const store::ScriptStore& store, e_object& start) {
  using namespace store::line_flag;
  std::vector<e_object*> lines{&start};
  for (e_object* line = &start;;) {
    e_object* next = line->next;
    // The paragraph stops before a next line that is missing, the edit tail, a bookmark, a slug
    // line or an empty line. It also stops after a line with a hard return, where the
    // right-to-left flag changes, or where CanJoinNext refuses.
    if (next == nullptr || next == store.edit_tail() || store::HasFlag(*next, kBookmark) ||
        store::IsSlugLine(*next) || store::HasFlag(*line, kHardReturn) ||
        ((line->flags ^ next->flags) & kRightToLeft) != 0 || store::IsEmptyLine(*next) ||
        !store::CanJoinNext(store, *line, false)) {
      break;
    }
    lines.push_back(next);
    line = next;
  }
  return lines;
}

int CloakFromBookmarks(store::ScriptStore& store, const std::vector<e_object*>& starts,
                       CloakMode mode) {
  using store::line_flag::kCloaked;
  int changed = 0;
  for (e_object* start : starts) {
    if (start == nullptr) continue;
    const bool cloak =
        mode == CloakMode::kToggle ? !store::HasFlag(*start, kCloaked) : mode == CloakMode::kCloak;
    // Measured before any line changes, so that the new state does not cut the paragraph.
    for (e_object* line : ParagraphFrom(store, *start)) {
      if (store::HasFlag(*line, kCloaked) == cloak) continue;
      line->flags ^= kCloaked;
      ++changed;
    }
  }
  if (changed > 0) {
    store.MarkChanged(true);
    store.notices().MarkersChanged();
    store.notices().Redraw();
  }
  return changed;
}

int SnappedClientHeight(int client_height, int row_height, int bar_height) {
  // Rows repeat every row_height plus one pixel, below a fixed bar_height plus 3. Example: client
  // 210, row 15, bar 20 gives pitch 16 and fixed 23, leaving 187 for rows. That is 11 rows with 11
  // over, more than 8, so 12 rows and a height of 215.
  const int pitch = std::max(1, row_height + 1);
  const int fixed = bar_height + 3;
  const int rows_height = client_height - fixed;
  int rows = rows_height / pitch;
  if (rows_height % pitch > pitch / 2) ++rows;
  return fixed + pitch * std::max(2, rows);
}

}  // namespace telvane::prompt
