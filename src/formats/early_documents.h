#pragma once

// Word-processor documents older than the compound-file ones: Windows Write (text with its
// character and paragraph formatting in 128-byte pages after it) and the first Word for
// Windows files, whose text lies in one block after their header.

#include <string>
#include <string_view>

#include "formats/text_import.h"

namespace telvane::formats {

struct EarlyReadOutcome {
  bool read = false;
  // Why the read failed, in an operator's words (empty when it did not).
  std::string reason;
};

// The text with bold, italic and underline, paragraph ends and page breaks; picture paragraphs
// are skipped. Every page and offset is checked against the file before the engine sees any
// of it, so a damaged file places nothing. On success the engine is finished.
EarlyReadOutcome ImportWriteDocument(std::string_view data, TextImport& engine);

// The main text with paragraph ends, page breaks, cells and fields' results (their formatting
// is not read). Fast-saved and password-protected files are refused.
EarlyReadOutcome ImportEarlyWordDocument(std::string_view data, TextImport& engine);

}  // namespace telvane::formats
