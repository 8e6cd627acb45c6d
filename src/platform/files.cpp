/*
 * Holds file and path helpers: bounded whole-file reads, atomic replacing writes, file time
 * stamps, case-insensitive comparisons, path splitting, and the lookup of the user's documents
 * folder. LocalFolder maps a drive-letter path such as C:\Scripts onto DocumentsFolder, which
 * reads the XDG user-dirs file through DocumentsFromUserDirs.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace telvane::platform {

namespace fs = std::filesystem;

Result<std::string> ReadWholeFile(const std::string& path, std::uintmax_t max_bytes) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return Error{path + ": " + ec.message()};
  // The size is checked before reading; if the file grows afterwards, only the size seen here is
  // read.
  if (size > max_bytes) return Error{path + ": file too large"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{path + ": " + std::strerror(errno)};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Shrinks to what was actually read if the file got shorter.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

namespace {

Status WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{std::strerror(errno)};
    }
    // write may take fewer bytes than asked; the loop continues from where it stopped and retries
    // after a signal interruption.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

Status WriteFileAtomically(const std::string& path, std::string_view bytes) {
  std::random_device rd;
  // The temporary file sits beside path so that rename replaces it within one file system; O_EXCL
  // makes open fail rather than reuse an existing name.
  const std::string temp = path + ".tmp" + std::to_string(rd() % 1000000u);
  mode_t mode = 0644;
  struct stat st {};
  // An existing file keeps its permission bits; otherwise 0644 applies.
  if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return Error{path + ": " + std::strerror(errno)};
  Status written = WriteAll(fd, bytes);
  // The data reaches the disk before the rename, so path holds either the old content or the whole
  // new content.
  if (written.ok() && ::fsync(fd) != 0) written = Error{std::strerror(errno)};
  if (::close(fd) != 0 && written.ok()) written = Error{std::strerror(errno)};
  if (written.ok() && ::rename(temp.c_str(), path.c_str()) != 0) {
    written = Error{std::strerror(errno)};
  }
  if (!written.ok()) {
    ::unlink(temp.c_str());
    return Error{path + ": " + written.error().message};
  }
  return {};
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::int64_t FileWriteStamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  // Seconds since 1601 in 100 ns steps, as a file time counts.
  constexpr std::int64_t kEpochDelta = 11644473600LL;
  // Example: an mtime of 0 seconds gives 11644473600 × 10^7 = 116444736000000000.
  return (static_cast<std::int64_t>(st.st_mtim.tv_sec) + kEpochDelta) * 10000000LL +
         st.st_mtim.tv_nsec / 100;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         SameIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string BaseName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DirectoryOf(std::string_view path) {
  const auto slash = path.find_last_of('/');
  // Keeps the trailing slash: "a/b.txt" gives "a/", and a bare name gives an empty string.
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ReplaceExtension(const std::string& path, std::string_view new_ext) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot that appears only in a directory part does not count, so "v1.2/file" gets new_ext
  // appended, while "a/b.txt" with ".bak" gives "a/b.bak".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return path + std::string(new_ext);
  }
  return path.substr(0, dot) + std::string(new_ext);
}

namespace {

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: "$HOME/Documents" with $HOME
// expanded, or an absolute path; empty when the file does not name it.
std::string DocumentsFromUserDirs(const std::string& file, const std::string& home) {
  auto text = ReadWholeFile(file, 64 * 1024);
  if (!text) return {};
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  std::size_t pos = 0;
  while (pos < text->size()) {
    std::size_t end = text->find('\n', pos);
    if (end == std::string::npos) end = text->size();
    std::string_view line(text->data() + pos, end - pos);
    pos = end + 1;
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
      line = line.substr(1, line.size() - 2);
    }
    // "$HOME/Documents" gives home + "/Documents"; a relative value is skipped and later lines are
    // tried.
    if (line.substr(0, 5) == "$HOME") return home + std::string(line.substr(5));
    if (!line.empty() && line.front() == '/') return std::string(line);
  }
  return {};
}

}  // namespace

std::string DocumentsFolder() {
  std::error_code ec;
  // Order of choice: this variable if it names an existing absolute directory, then the user-dirs
  // file, then ~/Documents, then home itself.
  if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
      documents != nullptr && *documents == '/' && std::filesystem::is_directory(documents, ec)) {
    return documents;
  }
  const char* home_env = std::getenv("HOME");
  const std::string home = home_env != nullptr && *home_env != '\0' ? home_env : "/";
  const char* config_env = std::getenv("XDG_CONFIG_HOME");
  const std::string config =
      config_env != nullptr && *config_env == '/' ? config_env : home + "/.config";
  const std::string from_file = DocumentsFromUserDirs(config + "/user-dirs.dirs", home);
  if (!from_file.empty() && std::filesystem::is_directory(from_file, ec)) return from_file;
  if (std::filesystem::is_directory(home + "/Documents", ec)) return home + "/Documents";
  return home;
}

std::string LocalFolder(std::string_view configured) {
  // Only a drive-letter path such as "C:\Scripts\" is mapped; anything else is returned unchanged.
  const bool drive = configured.size() >= 2 && configured[1] == ':' &&
                     std::isalpha(static_cast<unsigned char>(configured[0])) != 0;
  if (!drive) return std::string(configured);
  std::string rest(configured.substr(2));
  std::replace(rest.begin(), rest.end(), '\\', '/');
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::string folder = DocumentsFolder();
  // Example: "C:\Scripts\" gives rest "Scripts" and a result of the documents folder plus
  // "/Scripts"; "C:\" gives the documents folder itself.
  if (!rest.empty()) folder += (folder.back() == '/' ? "" : "/") + rest;
  return folder;
}

}  // namespace telvane::platform
