#pragma once

// Plain text in and out: Windows text (code page 1252) and DOS text (code page 437).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The lines from first on (the whole script, or the story that first belongs to), each as
// segment A and B followed by CR LF; cloaked lines only when with_cloaked.
std::string ExportText(const store::ScriptStore& store, const store::e_object* first,
                       bool whole_script, bool dos, bool with_cloaked);

}  // namespace telvane::formats
