/*
 * Decodes a fixed-size record of little-endian UTF-16 units into text in the given code page, or
 * returns nothing if the size differs. A zero unit ends the text, surrogate pairs become one code
 * point and a lone surrogate becomes '?'.
 */
#include "runorder/quillbox.h"

#include "store/code_pages.h"

namespace telvane::runorder {

namespace {

}  // namespace

std::optional<std::string> QuillboxText(std::string_view record, int code_page) {
  if (record.size() != kQuillboxRecordSize) return std::nullopt;
  const auto unit = [&](std::size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(record[2 * i]) |
                                 static_cast<unsigned char>(record[2 * i + 1]) << 8);
  };
  std::string utf8;
  const std::size_t units = kQuillboxRecordSize / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t u = unit(i);
    if (u == 0) break;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) <= 0xDFFF) {
      // Units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      store::AppendUtf8(utf8, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                  (static_cast<char32_t>(unit(i + 1)) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      utf8 += '?';
    } else {
      store::AppendUtf8(utf8, u);
    }
  }
  return store::Utf8ToCodePage(utf8, code_page);
}

}  // namespace telvane::runorder
