/*
 * Keeps DDE conversation sockets in a per-user directory and turns conversation names into socket
 * paths. ConversationPath checks the name, gets the directory from DdeDirectory, then checks the
 * full path length.
 */
#include "platform/dde_names.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace telvane::platform {

Result<std::string> DdeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string dir = runtime != nullptr && *runtime != '\0'
                              ? std::string(runtime) + "/telvane-dde"
                              : "/tmp/telvane-dde-" + std::to_string(::getuid());
  // An existing path is accepted here and checked below.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return Error{"cannot make " + dir + ": " + std::strerror(errno)};
  }
  // Another user's directory, or a link planted in a shared /tmp, would hand them the
  // conversations.
  struct stat st {};
  // lstat does not follow a link, so a link fails S_ISDIR; any group or other permission bit also
  // refuses the directory.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0) {
    return Error{dir + " is not this user's private directory"};
  }
  return dir;
}

Status CheckConversationName(std::string_view name) {
  if (name.empty()) return Error{"a conversation needs a name"};
  if (name.size() > 64) return Error{"conversation name longer than 64 characters"};
  // Any ".." substring is refused, even inside a name such as "a..b".
  if (name.find("..") != std::string_view::npos || name == ".") {
    return Error{"conversation name may not contain \"..\""};
  }
  for (const char c : name) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < ' ' || c == 0x7F) {
      return Error{"conversation name may not contain separators or control characters"};
    }
  }
  return {};
}

Result<std::string> ConversationPath(std::string_view name) {
  if (Status checked = CheckConversationName(name); !checked) return checked.error();
  Result<std::string> dir = DdeDirectory();
  if (!dir) return dir.error();
  std::string path = *dir + "/" + std::string(name);
  // sun_path must also hold the terminating NUL, hence the >= test.
  if (path.size() >= sizeof(sockaddr_un::sun_path)) {
    return Error{"conversation path too long: " + path};
  }
  return path;
}

}  // namespace telvane::platform
