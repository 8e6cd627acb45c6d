/*
 * Converts plain text between files and the script store. On import, FeedText normalises line
 * ends, drops the descripting columns, maps DOS bytes and turns source control bytes into engine
 * calls before passing everything to a TextImport. UnicodeTextOf decides whether bytes declare or
 * show a Unicode encoding, and decodes them to UTF-16. On export, store lines are copied into
 * ExportLine values; ExportText then straightens typographic punctuation, maps to DOS when asked
 * and ends each line with CR LF.
 */
#include "formats/text_files.h"

#include "formats/rtf_files.h"
#include "store/code_pages.h"

namespace telvane::formats {

namespace {

// Bytes 0–127 map to themselves. Each upper byte goes to its Unicode character under from and back
// to a byte under to. A character that to lacks becomes '?'.
ByteTable MapBetween(int from, int to) {
  ByteTable table{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    if (b < 128) {
      table[static_cast<std::size_t>(b)] = byte;
      continue;
    }
    const auto mapped = store::UnicodeToByte(store::ByteToUnicode(byte, from), to);
    table[static_cast<std::size_t>(b)] = mapped.value_or(static_cast<std::uint8_t>('?'));
  }
  return table;
}

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;

// Control characters of the source systems that mean commands or layout.
void Feed(std::uint8_t c, TextImport& engine) {
  // Bytes 4 and 17 turn inverse on and 5 and 16 turn it off. Bytes 30 and 31 switch underline on
  // and off. Bytes 8 and 20 act as carriage returns, and a tab becomes one blank.
  switch (c) {
    case 4:
    case 17:
      engine.Command('I');
      return;
    case 5:
    case 16:
      engine.Command('V');
      return;
    case 8:
    case 20:
      engine.PutChar(kCr);
      return;
    case 9:
      engine.PutChar(' ');
      return;
    case 30:
      engine.Command('U');
      return;
    case 31:
      engine.Command('L');
      return;
    case kCr:
    case kLf:
      engine.PutChar(c);
      return;
    default:
      // Other control bytes mean nothing in a script line and would show as boxes.
      if (c >= 32) engine.PutChar(c);
      return;
  }
}

// Whether data holds a multi-byte UTF-8 sequence and no malformed one.
bool LooksLikeUtf8(std::string_view data) {
  // Pure ASCII gives false, because multi_byte turns true only after a complete sequence of two or
  // more bytes. "café" in UTF-8 (C3 A9) passes. The same word in code page 1252 ends with a lone
  // E9, whose three-byte sequence runs past the end, so it fails.
  bool multi_byte = false;
  for (std::size_t i = 0; i < data.size();) {
    const auto c = static_cast<std::uint8_t>(data[i]);
    std::size_t length = 0;
    if (c < 0x80) {
      length = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
    } else {
      return false;
    }
    if (i + length > data.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<std::uint8_t>(data[i + k]) & 0xC0) != 0x80) return false;
    }
    multi_byte = multi_byte || length > 1;
    i += length;
  }
  return multi_byte;
}

}  // namespace

std::optional<std::u16string> UnicodeTextOf(std::string_view data) {
  // byte reads data by reference, so once the UTF-8 mark is removed below, index 0 is the first
  // byte after the mark.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(data[i]); };
  if (data.starts_with("\xFF\xFE") || data.starts_with("\xFE\xFF")) {
    const bool little_endian = byte(0) == 0xFF;
    std::u16string out;
    out.reserve(data.size() / 2);
    // A trailing odd byte is dropped, and units are kept as read, so a surrogate pair stays two
    // units. For example, FF FE 41 00 gives "A".
    for (std::size_t i = 2; i + 1 < data.size(); i += 2) {
      const unsigned low = little_endian ? byte(i) : byte(i + 1);
      const unsigned high = little_endian ? byte(i + 1) : byte(i);
      out.push_back(static_cast<char16_t>(low | high << 8));
    }
    return out;
  }
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (data.starts_with(kBom)) {
    data.remove_prefix(kBom.size());
  } else if (!LooksLikeUtf8(data)) {
    return std::nullopt;
  }
  std::u16string out;
  out.reserve(data.size());
  for (std::size_t i = 0; i < data.size();) {
    const std::uint8_t c = byte(i);
    // The length comes from the lead byte alone. A bad lead byte or a broken sequence becomes one
    // '?', and decoding resumes at the next byte. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 7);
    bool well_formed = i + length <= data.size() && (length == 1 || c >= 0xC2) && c <= 0xF4;
    for (std::size_t k = 1; well_formed && k < length; ++k) {
      well_formed = (byte(i + k) & 0xC0) == 0x80;
      cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    if (!well_formed) {
      out.push_back(u'?');
      ++i;
      continue;
    }
    // Characters beyond the 16-bit range have no code page byte.
    out.push_back(cp > 0xFFFF ? u'?' : static_cast<char16_t>(cp));
    i += length;
  }
  return out;
}

const ByteTable& DosInputTable() {
  // The table is built on the first call only; C++ runs a function-local static initialiser once,
  // even when threads make that first call together.
  static const ByteTable table = MapBetween(store::kDosCodePage, store::kDefaultCodePage);
  return table;
}

const ByteTable& DosOutputTable() {
  static const ByteTable table = MapBetween(store::kDefaultCodePage, store::kDosCodePage);
  return table;
}

namespace {

// Units are code page bytes, or UTF-16 units when unicode is set.
template <typename Units>
void FeedText(const Units& data, bool unicode, const PlainTextOptions& options,
              TextImport& engine) {
  int column = 0;
  bool in_slug_id = false;
  char32_t previous = 0;
  for (const auto unit : data) {
    char32_t c = unicode ? static_cast<char32_t>(unit)
                         : static_cast<char32_t>(static_cast<std::uint8_t>(unit));
    if (options.dos && !unicode) c = DosInputTable()[c];
    if (c == kLf) {
      // Line feeds do not count as columns. A line feed alone is a line end of a Unix file:
      // it ends the line as the carriage return of a Windows file does.
      engine.PutChar(previous == kCr ? kLf : kCr);
      previous = c;
      continue;
    }
    previous = c;
    if (c == kCr) {
      column = 0;
      in_slug_id = false;
      engine.PutChar(kCr);
      continue;
    }
    // With width 6, "12 [A1] News" drops "12 " and keeps "[A1", because '[' sets in_slug_id before
    // the test. The "]" at column 7 lies past the width, so it is kept anyway.
    if (column < options.descripting_width) {
      ++column;
      if (c == static_cast<std::uint8_t>(options.slug_open)) in_slug_id = true;
      if (!in_slug_id) continue;
      if (c == static_cast<std::uint8_t>(options.slug_close)) in_slug_id = false;
    }
    if (unicode && c >= 128) {
      // The byte order mark inside the text is no character.
      if (c != 0xFEFF) engine.PutUnicode(static_cast<char16_t>(c));
    } else {
      Feed(static_cast<std::uint8_t>(c), engine);
    }
  }
  engine.Finish();
}

}  // namespace

void ImportPlainText(std::string_view data, const PlainTextOptions& options, TextImport& engine) {
  FeedText(data, false, options, engine);
}

void ImportUnicodeText(std::u16string_view text, const PlainTextOptions& options,
                       TextImport& engine) {
  FeedText(text, true, options, engine);
}

std::vector<ExportLine> CopyExportLines(const store::ScriptStore& store,
                                        const store::e_object* first, const store::e_object* end,
                                        bool with_cloaked) {
  std::vector<ExportLine> lines;
  for (const store::e_object* line = first; line != store.edit_tail() && line != end;
       line = line->next) {
    // Skipped cloaked lines do not stop the walk.
    if (store::HasFlag(*line, store::line_flag::kCloaked) && !with_cloaked) continue;
    lines.push_back({line->text_a + line->text_b, line->style_a + line->style_b, line->flags});
  }
  return lines;
}

const store::e_object* StoryStartOf(const store::ScriptStore& store, const store::e_object* line) {
  while (!store::IsSlugLine(*line) && line->prev != store.edit_head()) line = line->prev;
  return line;
}

std::string ExportText(std::span<const ExportLine> lines, bool dos) {
  std::string out;
  for (const ExportLine& line : lines) {
    for (const char ch : line.text) {
      auto c = static_cast<std::uint8_t>(ch);
      // Curly quotes and dashes are straightened first: once mapped, these byte values are
      // DOS letters.
      switch (c) {
        case 145:
        case 146:
          c = '\'';
          break;
        case 147:
        case 148:
          c = '"';
          break;
        case 150:
        case 173:
          c = '-';
          break;
        default:
          break;
      }
      // Straightening happens before the DOS mapping and also in plain export.
      if (dos) c = DosOutputTable()[c];
      out.push_back(static_cast<char>(c));
    }
    out += "\r\n";
  }
  return out;
}

std::string ExportText(const store::ScriptStore& store, const store::e_object* first,
                       bool whole_script, bool dos, bool with_cloaked) {
  // For a whole script, first is the start and a null end runs to edit_tail. Otherwise the slug
  // line and StoryEndOf bound the story.
  const store::e_object* start = whole_script ? first : StoryStartOf(store, first);
  const store::e_object* end = whole_script ? nullptr : StoryEndOf(store, start);
  return ExportText(CopyExportLines(store, start, end, with_cloaked), dos);
}

}  // namespace telvane::formats
