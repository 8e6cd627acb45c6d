/*
 * Keeps the File menu's recent paths, most recent first and never more than kLimit, with paths
 * that differ only in case counted as one. Add and Remove edit the list in memory, while Load and
 * SaveInto carry it through numbered keys of one profile section.
 */
#include "app/recent_files.h"

#include <algorithm>

#include "platform/files.h"

namespace telvane::app {

void RecentFiles::Add(const std::string& path) {
  Remove(path);
  entries_.insert(entries_.begin(), path);
  // With four entries, adding a new path makes five for a moment, and the oldest one at the end is
  // cut.
  if (entries_.size() > kLimit) entries_.resize(kLimit);
}

void RecentFiles::Remove(const std::string& path) {
  std::erase_if(entries_,
                [&](const std::string& p) { return platform::SameIgnoringCase(p, path); });
}

std::string RecentFiles::Caption(std::size_t index) const {
  if (index >= entries_.size()) return {};
  return "&" + std::to_string(index + 1) + " " + entries_[index];
}

namespace {
constexpr std::string_view kSection = "Recent Files";
std::string KeyOf(std::size_t index) {
  return "File" + std::to_string(index + 1);
}
}  // namespace

void RecentFiles::Load(const config::ProfileFile& file) {
  entries_.clear();
  for (std::size_t i = 0; i < kLimit; ++i) {
    const std::string path = file.GetString(kSection, KeyOf(i), "");
    // The first empty key ends the list, so entries written after a gap are not read.
    if (path.empty()) break;
    if (std::none_of(entries_.begin(), entries_.end(),
                     [&](const std::string& p) { return platform::SameIgnoringCase(p, path); })) {
      entries_.push_back(path);
    }
  }
}

void RecentFiles::SaveInto(config::ProfileFile& file) const {
  for (std::size_t i = 0; i < kLimit; ++i) {
    // Keys past the end of the list are written empty, so a list that got shorter leaves no old
    // paths for Load to read back.
    file.Set(kSection, KeyOf(i), i < entries_.size() ? entries_[i] : std::string());
  }
}

}  // namespace telvane::app
