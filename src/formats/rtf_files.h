#pragma once

// Rich Text Format in and out: text with bold, italic, underline, page breaks and the
// typographic characters of code page 1252.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "formats/text_files.h"
#include "formats/text_import.h"
#include "store/script_store.h"

namespace telvane::formats {

// Feeds the document's text to the engine and finishes it. Groups nested deeper than the
// reader keeps track of are skipped whole.
void ImportRtf(std::string_view data, TextImport& engine);

// The lines as an RTF document whose font table names the eight prompt fonts.
std::string ExportRtf(std::span<const ExportLine> lines,
                      const std::array<std::string, 8>& font_names);
// The lines from first up to end (not included; null: the end of the script).
std::string ExportRtf(const store::ScriptStore& store, const store::e_object* first,
                      const store::e_object* end, bool with_cloaked,
                      const std::array<std::string, 8>& font_names);

// The line after the story that first belongs to: the next story's slug line, or null.
const store::e_object* StoryEndOf(const store::ScriptStore& store, const store::e_object* first);

}  // namespace telvane::formats
