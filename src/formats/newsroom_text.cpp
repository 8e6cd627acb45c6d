/*
 * Turns a newsroom file's bytes into 8-bit text. Bytes without the FF FE mark pass through
 * unchanged. Otherwise each little-endian UTF-16 unit becomes one byte in its own script's code
 * page, and the last non-Western script met is kept for the lines.
 */
#include "formats/newsroom_text.h"

#include "store/code_pages.h"

namespace telvane::formats {

NewsroomText DecodeNewsroomText(std::string_view bytes, std::int32_t default_keyboard_layout) {
  NewsroomText out;
  out.charset.keyboard_layout = default_keyboard_layout;
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
      static_cast<unsigned char>(bytes[1]) != 0xFE) {
    out.text = std::string(bytes);
    return out;
  }
  out.text.reserve(bytes.size() / 2);
  // Pairs only: an odd last byte is half a character and is dropped.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (unit == u'\n') continue;
    const CharsetChoice choice = MapUnicodeChar(unit, default_keyboard_layout);
    // A Western (1252) unit never replaces a script already chosen, and a unit of the page already
    // held keeps the first choice's keyboard layout.
    if (choice.code_page != 1252 && choice.code_page != out.charset.code_page) {
      out.charset = choice;
    }
    const auto byte = store::UnicodeToByte(unit, choice.code_page);
    out.text += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

}  // namespace telvane::formats
