#pragma once

// Blocks of lines taken out of the script and put back: the local clipboard's lines, the
// insertion of lines at the caret that Local Paste, Windows paste and Undelete share, and the
// clipboard's text and RTF for other programs.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_hooks.h"
#include "editor/set_line_text.h"
#include "store/script_store.h"

namespace telvane::editor {

// One line of a block: the selected part of a script line with the attributes that go with
// it.
struct ClipLine {
  store::StyledText text;
  std::uint32_t flags = 0;
  std::uint32_t flags2 = 0;
  std::string bookmark_name;
  std::string studio_text;
  std::int32_t keyboard_layout = 0;
  std::uint8_t line_colour = store::kNoLineColour;
  // Selected from column 0 to its end.
  bool whole = false;
  // A whole slug line: it is put back as a slug line with a story of its own.
  bool slug = false;
};

// The selected block as clipboard lines: slug, bookmark and snapshot marks stay behind, a
// studio mark and instruction go only with a line selected whole, and a line cut before its
// end leaves its paragraph end behind.
std::vector<ClipLine> CopySelection(const store::ScriptStore& store);

// Text from another program (8-bit, in the caret line's code page) as lines in the typing
// style: CR LF, CR or LF ends a paragraph, a tab is a blank and other control characters are
// dropped.
std::vector<ClipLine> PlainTextLines(std::string_view text, std::uint8_t style);

struct InsertMode {
  // The lines' own flags come back as they were (Undelete); otherwise only the flags that
  // belong to the text are taken and the story's marks come from the destination.
  bool exact = false;
  // Text joins the text at the caret as it is; otherwise a blank goes between two words.
  bool as_typed = false;
  // The first and last lines join the text before and after the caret; otherwise the lines
  // go in whole before the caret line (the caret at column 0).
  bool join = true;
};

// Puts lines in at column of line and lays the paragraphs they touch out again. A whole slug
// line gets a story from run_order. Yields where the inserted text ends.
CaretPlace InsertLines(store::ScriptStore& store, RunOrderEdits& run_order,
                       const std::vector<ClipLine>& lines, store::e_object* line, int column,
                       InsertMode mode);

// The clipboard lines as a document for other programs.
struct ExportedBlock {
  std::string rtf;
  // Code page 1252, lines ended by CR LF.
  std::string text;
};
ExportedBlock ExportLines(store::ScriptStore& like, const std::vector<ClipLine>& lines,
                          const std::array<std::string, 8>& font_names);

}  // namespace telvane::editor
