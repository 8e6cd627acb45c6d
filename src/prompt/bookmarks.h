#pragma once

// The bookmarked and snapshot lines of a script, as the bookmarks and snapshot windows list
// them, and the commands on every one of them at once.

#include <cstdint>
#include <string_view>
#include <vector>

#include "store/script_store.h"

namespace telvane::prompt {

// Lines carrying the marker flag, in script order from the first real line to EditTail.
std::vector<store::e_object*> MarkedLines(const store::ScriptStore& store, std::uint32_t flag);

// The first bookmark whose name equals name with its surrounding blanks trimmed; null when
// none does or the trimmed name is empty.
store::e_object* FindBookmark(const store::ScriptStore& store, std::string_view name);

// Removes the marker flag from every line. The script is marked changed and the windows told
// only when a marker was removed; yields how many were.
int ClearMarkers(store::ScriptStore& store, std::uint32_t flag);

}  // namespace telvane::prompt
