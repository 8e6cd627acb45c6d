#include "prompt/bookmarks.h"

namespace telvane::prompt {

using store::e_object;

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

}  // namespace telvane::prompt
