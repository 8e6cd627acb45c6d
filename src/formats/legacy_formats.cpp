/*
 * Reads three older story layouts into the text import engine: the text of an [edoc] section in a
 * sectioned file, a story named by its file, and a story of bar-separated fields. The first two
 * hand their text to ImportPlainText. The field reader drives the engine itself and finishes it.
 * Each returns false, having put nothing, when its layout is not found.
 */
#include "formats/legacy_formats.h"

#include <cctype>
#include <string>

#include "formats/text_files.h"

namespace telvane::formats {

namespace {

bool IsSectionName(std::string_view line) {
  // A section line is a bracketed run of at least one letter, so "[]" or "[A 1]" is not one.
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') return false;
  for (const char c : line.substr(1, line.size() - 2)) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
    line.remove_suffix(1);
  }
  return line;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ImportEdocSection(std::string_view data, TextImport& engine) {
  std::size_t pos = 0;
  std::size_t start = std::string_view::npos;
  std::size_t end = data.size();
  while (pos < data.size()) {
    const std::size_t next = data.find('\n', pos);
    const std::size_t line_end = next == std::string_view::npos ? data.size() : next + 1;
    const std::string_view line = TrimLineEnd(data.substr(pos, line_end - pos));
    if (start == std::string_view::npos) {
      // The header is matched in any case after trailing CR, LF and spaces are trimmed, and the
      // text begins on the next line: "[EDOC]\r\nHello\n[Next]\n" gives "Hello\n".
      if (SameIgnoringCase(line, "[edoc]")) start = line_end;
    } else if (IsSectionName(line)) {
      // With no later section, the text runs to the end of the data.
      end = pos;
      break;
    }
    pos = line_end;
  }
  if (start == std::string_view::npos) return false;
  ImportPlainText(data.substr(start, end - start), {}, engine);
  return true;
}

bool ImportNamedStory(std::string_view data, std::string_view path, TextImport& engine) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t first_line_end = data.find('\n');
  // A one-character name has nothing after its first character for the identifier, and data
  // without a line end has no body after its skipped first line.
  if (name.size() < 2 || first_line_end == std::string_view::npos) return false;
  // The identifier in brackets, as every imported story keeps it.
  engine.Command('B');
  // Characters two to seven of the file name form the identifier: "S123456.TXT" gives "[123456]",
  // and shorter names give fewer.
  for (const char c : "[" + std::string(name.substr(1, 6)) + "]") {
    engine.PutChar(static_cast<std::uint8_t>(c));
  }
  engine.PutChar('\r');
  ImportPlainText(data.substr(first_line_end + 1), {}, engine);
  return true;
}

bool ImportFieldStory(std::string_view data, TextImport& engine) {
  bool slug_taken = false;
  bool any = false;
  std::size_t pos = data.find('|');
  // A field is a bar, a letter, "=" and the value up to the next bar or the end: "|V=Fire|N=Text"
  // gives the slug line "[] Fire" and the text "Text".
  while (pos != std::string_view::npos && pos + 2 < data.size()) {
    const char letter = data[pos + 1];
    const std::size_t next = data.find('|', pos + 1);
    // "|Story..." and other bars without a letter and "=" frame no field.
    if (!std::isalpha(static_cast<unsigned char>(letter)) || data[pos + 2] != '=') {
      pos = next;
      continue;
    }
    const std::size_t value_end = next == std::string_view::npos ? data.size() : next;
    const std::string_view value = data.substr(pos + 3, value_end - pos - 3);
    const char field = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (field == 'N') {
      // The value goes in unchanged, line ends included.
      for (const char c : value) engine.PutChar(static_cast<std::uint8_t>(c));
    } else if (field == 'V') {
      if (!slug_taken) {
        slug_taken = true;
        // Empty brackets: the story takes the next automatic number.
        engine.Command('B');
        for (const char c : std::string("[] ") + std::string(TrimLineEnd(value))) {
          engine.PutChar(static_cast<std::uint8_t>(c));
        }
        engine.PutChar('\r');
      }
    } else if (field == 'R') {
      engine.SetStudioInstruction(std::string(TrimLineEnd(value)));
    } else {
      // Any other field letter ends the reading, and the fields before it still count.
      break;
    }
    any = true;
    pos = next;
  }
  if (!any) return false;
  engine.Finish();
  return true;
}

}  // namespace telvane::formats
