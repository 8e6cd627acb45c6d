#pragma once

// The one reading of a slug line's identifiers. The store, the editor's reflow, the run order,
// its grid cells and the slug text all read them here, so that the identifier the grid shows
// is the one Find, Resequence, Insert and saving use. It depends on nothing but the text and
// the two bracket characters, so every layer may call it.

#include <cstddef>
#include <string>
#include <string_view>

namespace telvane::runorder {

inline constexpr std::size_t kStoryIdLimit = 8;

struct SlugIds {
  std::string story_id;   // as typed (case kept), at most 8 characters
  std::string second_id;  // as typed (case kept), at most 8 characters
  // The identifier characters' place in the text: [id_begin, id_begin + story_id.size()).
  std::size_t id_begin = 0;
  // Where the text after the identifiers (and their closing bracket) begins.
  std::size_t rest_begin = 0;
  // The slug begins (after blanks) with open ... close: the identifiers are what stands
  // between them, and [open_at, close_at] is the bracketed part.
  bool bracketed = false;
  std::size_t open_at = 0;
  std::size_t close_at = 0;
};

// Skips the blanks, reads non-blanks up to a comma into story_id (8 kept), after the comma
// non-blanks into second_id (8 kept), and stops at the first blank. A slug that begins with
// the open bracket (and closes it) yields the text between the brackets.
SlugIds ReadSlugIds(std::string_view text, char open, char close);

}  // namespace telvane::runorder
