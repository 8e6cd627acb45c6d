#pragma once

// DDE conversations on this machine: each conversation ("service|topic") is a local socket of
// that name in this user's directory for them, carrying the poked texts, one per line.

#include <string>
#include <string_view>

#include "platform/result.h"

namespace telvane::platform {

// The conversation of the conference stand's control program and the program's own item.
inline constexpr std::string_view kConferenceConversation = "UpDown|Conference Stand Control";
inline constexpr std::string_view kTelvaneConversation = "telvane|TMainForm";

// A poke longer than this is not a studio command or a status text.
inline constexpr std::size_t kMaxPokeBytes = 4096;

// "$XDG_RUNTIME_DIR/telvane-dde", else "/tmp/telvane-dde-UID": made private to this user when
// missing, refused when it is not this user's own private directory.
Result<std::string> DdeDirectory();

// A name is one path component: no "/", no control characters, no "..", not empty, short
// enough for a socket path.
Status CheckConversationName(std::string_view name);

// The socket of a conversation.
Result<std::string> ConversationPath(std::string_view name);

}  // namespace telvane::platform
