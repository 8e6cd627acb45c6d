#include "formats/text_files.h"

#include "store/code_pages.h"

namespace telvane::formats {

namespace {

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

std::optional<std::string> Utf8TextAsWindows(std::string_view data) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (data.starts_with(kBom)) {
    data.remove_prefix(kBom.size());
  } else if (!LooksLikeUtf8(data)) {
    return std::nullopt;
  }
  return store::Utf8ToCodePage(data, store::kDefaultCodePage);
}

const ByteTable& DosInputTable() {
  static const ByteTable table = MapBetween(store::kDosCodePage, store::kDefaultCodePage);
  return table;
}

const ByteTable& DosOutputTable() {
  static const ByteTable table = MapBetween(store::kDefaultCodePage, store::kDosCodePage);
  return table;
}

void ImportPlainText(std::string_view data, const PlainTextOptions& options, TextImport& engine) {
  int column = 0;
  bool in_slug_id = false;
  std::uint8_t previous = 0;
  for (const char ch : data) {
    auto c = static_cast<std::uint8_t>(ch);
    if (options.dos) c = DosInputTable()[c];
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
      engine.PutChar(c);
      continue;
    }
    if (column < options.descripting_width) {
      ++column;
      if (c == static_cast<std::uint8_t>(options.slug_open)) in_slug_id = true;
      if (!in_slug_id) continue;
      if (c == static_cast<std::uint8_t>(options.slug_close)) in_slug_id = false;
    }
    Feed(c, engine);
  }
  engine.Finish();
}

std::string ExportText(const store::ScriptStore& store, const store::e_object* first,
                       bool whole_script, bool dos, bool with_cloaked) {
  using store::e_object;
  const e_object* start = first;
  if (!whole_script) {
    while (!store::IsSlugLine(*start) && start->prev != store.edit_head()) start = start->prev;
  }
  std::string out;
  for (const e_object* line = start; line != store.edit_tail(); line = line->next) {
    if (!whole_script && line != start && store::IsSlugLine(*line)) break;
    if (store::HasFlag(*line, store::line_flag::kCloaked) && !with_cloaked) continue;
    for (const char ch : line->text_a + line->text_b) {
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
      if (dos) c = DosOutputTable()[c];
      out.push_back(static_cast<char>(c));
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace telvane::formats
