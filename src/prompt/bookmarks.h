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

// The hand controller's function button: marks the line as a bookmark (an existing bookmark
// keeps its name). Yields whether the line was marked now.
bool SetBookmark(store::ScriptStore& store, store::e_object& line);

// One key typed into a bookmark's name in the bookmarks window: the first key after the
// name's cell was selected replaces the name (Backspace empties it), later keys append and
// Backspace takes the last character off. typed is the key's character in the line's code
// page, empty for Backspace. The script is marked changed; yields whether the name changed.
bool TypeIntoBookmarkName(store::ScriptStore& store, store::e_object& line, std::string_view typed,
                          bool first_key);

// How a name cell of the bookmarks window is coloured.
enum class NameCellLook {
  kPlain,            // black on white
  kPlainLeftOut,     // silver on white: a story left out of program totals
  kSelected,         // black on silver
  kTypingEmpty,      // red: a name typed away to nothing
  kTypingLeftOut,    // grey on silver
  kTypingHighlight,  // the highlight colours
};
NameCellLook NameCellLookOf(const store::e_object& line, bool selected, bool typing);

// The paragraph that starts at a bookmark: the line and the lines that follow it while the
// paragraph runs on, up to the next bookmark or slug line.
std::vector<store::e_object*> ParagraphFrom(const store::ScriptStore& store,
                                            store::e_object& start);

// Cloaks, uncloaks or toggles (by the bookmarked line's state) the paragraph starting at each
// line. The script is marked changed when a line changed; yields how many did.
enum class CloakMode { kCloak, kUncloak, kToggle };
int CloakFromBookmarks(store::ScriptStore& store, const std::vector<store::e_object*>& starts,
                       CloakMode mode);

// The snapshot window snaps to whole rows after the operator resizes it: the client height
// for rows row_height high (with a one-pixel line between them) below a bar bar_height high,
// rounded to the nearer whole row and at least two rows.
int SnappedClientHeight(int client_height, int row_height, int bar_height);

}  // namespace telvane::prompt
