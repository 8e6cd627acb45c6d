#pragma once

// Word-processor documents packaged as zip archives: Office Open XML (.docx) and OpenDocument
// text (.odt). Paragraphs, bold, italic, underline, page breaks, tabs, line breaks and table
// cells go to the engine; headers, footers, notes, drawings and hidden text do not.

#include <string>
#include <string_view>

#include "formats/text_import.h"

namespace telvane::formats {

enum class PackagedKind { kNone, kOfficeOpenXml, kOpenDocumentText };

// Which kind of document a zip archive holds, from its parts (kNone for any other archive and
// for bytes that are no archive).
PackagedKind PackagedDocumentKind(std::string_view data);

struct PackagedReadOutcome {
  bool read = false;
  std::string reason;  // why not, in an operator's words
};

// The whole document is parsed before the engine sees any of it, so a damaged document places
// nothing. On success the engine is finished.
PackagedReadOutcome ImportPackagedDocument(std::string_view data, TextImport& engine);

}  // namespace telvane::formats
