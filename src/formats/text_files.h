#pragma once

// Plain text in and out: Windows text (code page 1252) and DOS text (code page 437).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/text_import.h"
#include "store/script_store.h"

namespace telvane::formats {

using ByteTable = std::array<std::uint8_t, 256>;

// DOS bytes as Windows bytes and back; a character the other side lacks becomes "?".
const ByteTable& DosInputTable();
const ByteTable& DosOutputTable();

struct PlainTextOptions {
  bool dos = false;
  // "Ascii Descripting Width": the first n characters of every line are the source system's
  // line numbers or codes, except a bracketed slug identifier among them.
  int descripting_width = 0;
  char slug_open = '[';
  char slug_close = ']';
};

// Text that tells its own encoding, as UTF-16: UTF-16 with its byte order mark (FF FE or
// FE FF), UTF-8 with its mark or with multi-byte sequences that are all well formed. Nothing
// for other text.
std::optional<std::u16string> UnicodeTextOf(std::string_view data);

// Feeds the whole text to the engine and finishes it.
void ImportPlainText(std::string_view data, const PlainTextOptions& options, TextImport& engine);
// The same for decoded text: each character in the code page of its script.
void ImportUnicodeText(std::u16string_view text, const PlainTextOptions& options,
                       TextImport& engine);

// A line as the exports write it, copied out of the store so that a worker can write it
// while the operator goes on editing.
struct ExportLine {
  std::string text;   // segments A and B
  std::string style;  // their style bytes
  std::uint32_t flags = 0;
};

// The lines from first up to end (not included; null: the end of the script); cloaked lines
// only when with_cloaked.
std::vector<ExportLine> CopyExportLines(const store::ScriptStore& store,
                                        const store::e_object* first, const store::e_object* end,
                                        bool with_cloaked);
// The slug line of the story that line belongs to (the first line when it has none).
const store::e_object* StoryStartOf(const store::ScriptStore& store, const store::e_object* line);

// Each line's text followed by CR LF.
std::string ExportText(std::span<const ExportLine> lines, bool dos);
// The lines from first on (the whole script, or the story that first belongs to).
std::string ExportText(const store::ScriptStore& store, const store::e_object* first,
                       bool whole_script, bool dos, bool with_cloaked);

}  // namespace telvane::formats
