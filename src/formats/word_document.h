#pragma once

// Word 97 to 2003 documents (the binary format inside a compound file): the main text in order,
// with paragraph ends, page and section breaks, cells, fields' results and the bold, italic,
// underline and hidden properties of its characters.

#include <string>
#include <string_view>

#include "formats/text_import.h"

namespace telvane::formats {

enum class WordReadResult {
  kRead,
  kNoStorage,    // not a compound file, or one whose structure cannot be read
  kNoStream,     // a compound file without a "WordDocument" stream
  kBadDocument,  // the stream is there but its text cannot be found or read
};

struct WordReadOutcome {
  WordReadResult result = WordReadResult::kRead;
  // Why the read failed, in an operator's words (empty when it did not).
  std::string reason;
};

// The whole document is checked before the engine sees any of it, so a document that fails
// part way places nothing. On success the engine is finished.
WordReadOutcome ImportWordDocument(std::string_view data, TextImport& engine);

}  // namespace telvane::formats
