#pragma once

// Files recorded from a host line (format code 16): the stream goes through the host feed's
// parser, its stories appended to the script.

#include <string_view>

#include "config/settings.h"
#include "store/script_store.h"

namespace telvane::formats {

// False when the file held no story. The automatic story numbering of the settings goes on
// from the numbers the file used.
bool ImportHostFile(std::string_view data, store::ScriptStore& target, config::Settings& settings);

}  // namespace telvane::formats
