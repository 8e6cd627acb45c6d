#pragma once

// The bytes of a newsroom system's story, list or programme file as 8-bit text: such files are
// either 8-bit text or UTF-16 (little-endian, starting FF FE).

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/native_unicode.h"

namespace telvane::formats {

struct NewsroomText {
  std::string text;
  // The script the UTF-16 text chose, the last one other than Western (Western when none did,
  // and for 8-bit files); the lines it goes into take its character set and keyboard layout.
  CharsetChoice charset;
};

// UTF-16 text becomes one byte per code unit in the code page of the unit's script (line feeds
// dropped, a unit the code page cannot hold becoming "?"); a last byte without its pair is
// dropped. Other bytes are taken as they are.
NewsroomText DecodeNewsroomText(std::string_view bytes, std::int32_t default_keyboard_layout);

}  // namespace telvane::formats
