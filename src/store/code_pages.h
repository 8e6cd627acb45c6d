#pragma once

// Script text is bytes in the code page of the line's character set. These convert at the
// edges (drawing, measuring, Unicode files, the clipboard, the newsroom links) and give the
// case conversion of bytes above 127.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace telvane::store {

inline constexpr int kDefaultCodePage = 1252;
// The DOS text code page.
inline constexpr int kDosCodePage = 437;

// The code page of a Windows character-set number; 1252 for one we do not know.
int CodePageOfCharset(int charset);
// Whether we hold a table for the code page.
bool IsKnownCodePage(int code_page);

// A code page we do not know is read as 1252.
char32_t ByteToUnicode(std::uint8_t byte, int code_page);
std::optional<std::uint8_t> UnicodeToByte(char32_t unicode, int code_page);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t code_point);
std::string CodePageToUtf8(std::string_view bytes, int code_page);
// A character the code page lacks, and a malformed UTF-8 sequence, become '?'.
std::string Utf8ToCodePage(std::string_view utf8, int code_page);

// A keyboard's input language as Windows reports it: the character set of its text and the
// language identifier.
struct InputLanguage {
  int charset;
  int language;
};
// The input language of a locale name ("ru_RU", "el", "en-GB"). Western languages keep the
// default character set 1, so that a line typed under them is never read again in another
// set; a language we do not know is English (United Kingdom).
InputLanguage InputLanguageOfLocale(std::string_view locale_name);

std::uint8_t ToUpperByte(std::uint8_t byte, int code_page);
std::uint8_t ToLowerByte(std::uint8_t byte, int code_page);

}  // namespace telvane::store
