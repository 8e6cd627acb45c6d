/*
 * Converts script bytes in a Windows code page to and from Unicode, using per-code-page tables for
 * bytes 0x80 to 0xFF; bytes below 0x80 pass through unchanged in every direction. TableOf falls
 * back to the 1252 table, so an unknown code page reads and writes as 1252 rather than failing.
 * CodePageToUtf8 indexes the table and encodes with AppendUtf8. Utf8ToCodePage takes code points
 * off the input with TakeUtf8 and maps each one back by searching the table. Case conversion uses
 * the same tables, and CodePageOfCharset links Windows character-set numbers to code pages.
 */
#include "store/code_pages.h"

#include <algorithm>
#include <array>
#include <utility>

#include "store/code_page_tables.h"

namespace telvane::store {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Relies on a table existing for kDefaultCodePage, since the fallback dereferences it unchecked.
const CodePageTable& TableOf(int code_page) {
  const CodePageTable* table = FindCodePageTable(code_page);
  return table != nullptr ? *table : *FindCodePageTable(kDefaultCodePage);
}

// Decodes one character at the front of s and consumes it; a malformed sequence yields
// U+FFFD and consumes one byte.
char32_t TakeUtf8(std::string_view& s) {
  // Requires s to be non-empty; Utf8ToCodePage calls it only inside its !empty() loop.
  const auto lead = static_cast<std::uint8_t>(s[0]);
  int extra = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    s.remove_prefix(1);
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    // For C3 A9 the lead 0xC3 matches 110xxxxx, so there is one continuation byte and cp starts at
    // 0x03; the loop then gives (0x03 << 6) | 0x29 = 0xE9.
    extra = 1;
    cp = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
    least = 0x10000;
  } else {
    // A stray continuation byte (10xxxxxx), or a lead of 0xF8 or above, lands here.
    s.remove_prefix(1);
    return kReplacement;
  }
  // Too few bytes follow the lead: only the lead is dropped, and each byte after it is then read
  // as a lead of its own.
  if (s.size() <= static_cast<std::size_t>(extra)) {
    s.remove_prefix(1);
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    if ((b & 0xC0) != 0x80) {
      s.remove_prefix(1);
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  s.remove_prefix(extra + 1);
  // The whole sequence is already consumed, so an overlong form such as C0 80 (value 0, below
  // least 0x80) or an encoded surrogate becomes a single U+FFFD.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return kReplacement;
  }
  return cp;
}

}  // namespace

// Everything from 0x10000 up takes the four-byte form; e.g. 0xE9 takes the two-byte branch and
// gives C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int CodePageOfCharset(int charset) {
  // Each pair is a Windows character-set number and its code page; charsets 0 and 1 both give
  // 1252, and 204 gives 1251.
  static constexpr std::array<std::pair<int, int>, 10> kMap{{{0, 1252},
                                                             {1, 1252},
                                                             {161, 1253},
                                                             {162, 1254},
                                                             {177, 1255},
                                                             {178, 1256},
                                                             {186, 1257},
                                                             {204, 1251},
                                                             {222, 874},
                                                             {238, 1250}}};
  for (const auto& [set, page] : kMap) {
    if (set == charset) {
      return page;
    }
  }
  return kDefaultCodePage;
}

bool IsKnownCodePage(int code_page) {
  return FindCodePageTable(code_page) != nullptr;
}

char32_t ByteToUnicode(std::uint8_t byte, int code_page) {
  // A byte from 0x80 indexes high from 0, so 0x80 reads high[0] and 0xFF reads high[127].
  return byte < 0x80 ? byte : TableOf(code_page).high[byte - 0x80];
}

std::optional<std::uint8_t> UnicodeToByte(char32_t unicode, int code_page) {
  if (unicode < 0x80) {
    return static_cast<std::uint8_t>(unicode);
  }
  // U+FFFD marks an unreadable input character, so it always becomes '?', even if a table holds it
  // for some byte.
  if (unicode == kReplacement) {
    return std::nullopt;
  }
  const CodePageTable& table = TableOf(code_page);
  // The search keeps the first match, so if a table maps one character to several bytes, the
  // lowest byte is used.
  for (std::size_t i = 0; i < table.high.size(); ++i) {
    if (table.high[i] == unicode) {
      return static_cast<std::uint8_t>(0x80 + i);
    }
  }
  return std::nullopt;
}

std::string CodePageToUtf8(std::string_view bytes, int code_page) {
  const CodePageTable& table = TableOf(code_page);
  std::string out;
  // Only a lower bound: each byte above 0x7F grows to two or three UTF-8 bytes.
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    AppendUtf8(out, b < 0x80 ? b : table.high[b - 0x80]);
  }
  return out;
}

std::string Utf8ToCodePage(std::string_view utf8, int code_page) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    // Each TakeUtf8 call consumes at least one byte, so the loop ends.
    const std::optional<std::uint8_t> byte = UnicodeToByte(TakeUtf8(utf8), code_page);
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

std::uint8_t ToUpperByte(std::uint8_t byte, int code_page) {
  if (byte < 0x80) {
    // Bytes below 0x80 are case-mapped as ASCII without a table; only higher bytes depend on the
    // code page.
    return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
  }
  return TableOf(code_page).upper[byte - 0x80];
}

std::uint8_t ToLowerByte(std::uint8_t byte, int code_page) {
  if (byte < 0x80) {
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
  }
  return TableOf(code_page).lower[byte - 0x80];
}

InputLanguage InputLanguageOfLocale(std::string_view locale_name) {
  struct Entry {
    std::string_view name;  // language, or language and territory
    int charset;
    int language;
  };
  static constexpr Entry kEntries[] = {
      {"en_GB", 1, 2057}, {"en_US", 1, 1033}, {"en", 1, 2057},   {"de", 1, 1031},
      {"fr", 1, 1036},    {"es", 1, 3082},    {"it", 1, 1040},   {"nl", 1, 1043},
      {"pt_BR", 1, 1046}, {"pt", 1, 2070},    {"sv", 1, 1053},   {"da", 1, 1030},
      {"nb", 1, 1044},    {"no", 1, 1044},    {"fi", 1, 1035},   {"ru", 204, 1049},
      {"uk", 204, 1058},  {"be", 204, 1059},  {"bg", 204, 1026}, {"sr", 204, 3098},
      {"mk", 204, 1071},  {"el", 161, 1032},  {"tr", 162, 1055}, {"he", 177, 1037},
      {"ar", 178, 1025},  {"th", 222, 1054},  {"pl", 238, 1045}, {"cs", 238, 1029},
      {"sk", 238, 1051},  {"hu", 238, 1038},  {"ro", 238, 1048}, {"hr", 238, 1050},
      {"sl", 238, 1060},  {"lt", 186, 1063},  {"lv", 186, 1062}, {"et", 186, 1061},
  };
  // "ru_RU.UTF-8" becomes "ru_RU" and "en-GB" becomes "en_GB"; language is then the part before
  // '_', here "ru" and "en".
  std::string name(locale_name.substr(0, locale_name.find_first_of(".@")));
  std::replace(name.begin(), name.end(), '-', '_');
  const std::string language = name.substr(0, name.find('_'));
  // The full name is tried first, so a territory entry wins: "pt_BR" gives 1046, while "pt_PT" has
  // no exact entry and falls back to "pt", 2070.
  for (const std::string& key : {name, language}) {
    for (const Entry& entry : kEntries) {
      if (entry.name == key) return {entry.charset, entry.language};
    }
  }
  // No match, including an empty name, gives the same result as the "en" entry.
  return {1, 2057};
}

}  // namespace telvane::store
