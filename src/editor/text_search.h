#pragma once

// Searching the script's lines for a text: forward from a column, or backward before it, with
// whole words and case folding. Each line is searched in its full text (segment A followed by
// segment B); an occurrence never runs from one line into the next.

#include <cstdint>
#include <optional>
#include <string_view>

#include "store/script_store.h"

namespace telvane::editor {

// The apostrophe, the hyphen, letters, digits and every code above 127 (the hard space 160
// among them): a whole word is not bordered by one of these.
bool IsWordCharacter(std::uint8_t c);

struct SearchFlags {
  bool forward = true;
  bool whole_word = false;
  bool match_case = false;
  // Replacing: every occurrence to the end of the script.
  bool all = false;
};

struct Occurrence {
  store::e_object* line = nullptr;
  int column = 0;
};

// Forward: the first occurrence that starts at or after column of line, then in each
// following line. Backward: the last occurrence that ends at or before column of line, then in
// each preceding line from its end. Without match_case both sides are folded to upper case in
// the code page of each line's character set, byte for byte, so columns stay as they are.
std::optional<Occurrence> FindOccurrence(const store::ScriptStore& store, std::string_view text,
                                         const SearchFlags& flags, store::e_object* line,
                                         int column);

}  // namespace telvane::editor
