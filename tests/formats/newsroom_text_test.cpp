/*
 * Checks that DecodeNewsroomText turns either plain 8-bit bytes or UTF-16 input marked with FF FE
 * into 8-bit text, and which code page it reports. Each table case is decoded on its own, with 0
 * as the second argument.
 */
#include "formats/newsroom_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvane::formats {
namespace {

// Writes the FF FE mark, then each UTF-16 unit low byte first, so u"AB" becomes FF FE 41 00 42 00.
std::string Utf16(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t u : text) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

TEST(NewsroomText, BytesBecomeEightBitText) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
    int code_page;
  };
  const std::vector<Case> cases{
      {"8-bit as it is", "caf\xE9\r\n", "caf\xE9\r\n", 1252},
      {"UTF-16 drops line feeds", Utf16(u"Caf\u00E9\r\nNext"), "Caf\xE9\rNext", 1252},
      {"Cyrillic takes its code page", Utf16(u"\u041C\u0438\u0440 ok"), "\xCC\xE8\xF0 ok", 1251},
      {"odd last byte dropped", Utf16(u"AB") + "\x43", "AB", 1252},
      {"only the mark", "\xFF\xFE", "", 1252},
      {"unit outside every page", Utf16(u"a\u4E2Db"), "a?b", 1252},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NewsroomText out = DecodeNewsroomText(c.bytes, 0);
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.charset.code_page, c.code_page);
  }
}

}  // namespace
}  // namespace telvane::formats
