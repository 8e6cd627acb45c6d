/*
 * Gathers the story files that an NSML run order names and places each one through ParseNsmlStory.
 * ListNsmlRunOrder collects item paths with AddItems and reads each queue's ".OML" through the
 * single reader. Queues found there are appended to the list being walked, so queues are read
 * breadth-first. ImportNsmlFile then reads every listed story through the batch reader and reports
 * each story it cannot read or place.
 */
#include "formats/nsml_files.h"

#include <filesystem>
#include <set>

#include "platform/files.h"

namespace telvane::formats {

namespace {

// Bounds against a run order that names itself in a loop of folders or lists without end.
constexpr std::size_t kMaxQueues = 1000;
// Stories listed after this many are left out without a report; queue names are still collected.
constexpr std::size_t kMaxStories = 20000;
// The largest file (16 MiB) that DirectNsmlReaders will read.
constexpr std::uintmax_t kMaxStoryBytes = std::uintmax_t{16} << 20;

// Item names are written with "\" between folders.
std::string Native(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

// Strips trailing slashes but keeps a lone "/", so the root stays a path.
std::string WithoutSeparator(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Adds the items of one run order (in the folder dir) to the lists.
void AddItems(std::string_view text, const std::string& dir, std::vector<std::string>& stories,
              std::vector<std::string>& queues) {
  // An item's name runs from "<item>" to the next CR or LF; an item with no line end after it ends
  // the scan.
  constexpr std::string_view kItem = "<item>";
  std::size_t at = text.find(kItem);
  while (at != std::string_view::npos) {
    const std::size_t start = at + kItem.size();
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) break;
    const std::string name = Native(std::string(text.substr(start, end - start)));
    if (!name.empty()) {
      const std::string full = dir + name;
      // A name ending ".QUE" in any case is a queue folder and is not counted against kMaxStories.
      if (platform::EndsWithIgnoringCase(name, ".QUE")) {
        queues.push_back(WithoutSeparator(full));
      } else if (stories.size() < kMaxStories) {
        stories.push_back(full);
      }
    }
    at = text.find(kItem, end);
  }
}

// Falls back to the path as given when canonicalising fails, so the visited set still compares
// textual paths.
std::string Canonical(const std::string& path) {
  std::error_code ec;
  const auto p = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : p.string();
}

}  // namespace

// The exact path is tried first. Otherwise the folder is scanned and the first entry whose name
// matches without regard to case is returned. A folder that cannot be opened yields no entries,
// and the path comes back unchanged.
std::string ExistingPathIgnoringCase(const std::string& path) {
  if (platform::FileExists(path)) return path;
  const std::string dir = platform::DirectoryOf(path);
  const std::string name = platform::BaseName(path);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
    if (platform::SameIgnoringCase(entry.path().filename().string(), name)) {
      return dir + entry.path().filename().string();
    }
  }
  return path;
}

NsmlRunOrderList ListNsmlRunOrder(const std::string& path, std::string_view text,
                                  const NsmlFileReader& read) {
  NsmlRunOrderList list;
  std::vector<std::string> queues;
  AddItems(text, platform::DirectoryOf(path), list.stories, queues);
  // A queue listed again (in itself, or in a queue it lists) is read once.
  std::set<std::string> visited{Canonical(path)};
  // The queues vector grows inside the loop. The bound is on queues taken, so unvisited names
  // beyond kMaxQueues are dropped.
  for (std::size_t i = 0; i < queues.size() && list.queues.size() < kMaxQueues; ++i) {
    const std::string folder = ExistingPathIgnoringCase(queues[i]);
    const std::string base = platform::BaseName(folder);
    // For "NEWS.QUE" the run order is "NEWS.QUE/NEWS.OML"; the base is cut at its first dot, so
    // "A.B.QUE" gives "A.OML".
    const std::string run_order =
        ExistingPathIgnoringCase(folder + "/" + base.substr(0, base.find('.')) + ".OML");
    // Duplicates are detected by the run order's canonical path, not by the folder name.
    if (!visited.insert(Canonical(run_order)).second) continue;
    // The queue is recorded before reading, so an unreadable one counts toward kMaxQueues and
    // appears in both queues and unread.
    list.queues.push_back(folder);
    const std::optional<std::string> queue_text = read(run_order);
    if (!queue_text) {
      list.unread.push_back(run_order);
      continue;
    }
    AddItems(*queue_text, platform::DirectoryOf(run_order), list.stories, queues);
  }
  return list;
}

NsmlReaders DirectNsmlReaders() {
  NsmlReaders readers;
  readers.one = [](const std::string& p) -> std::optional<std::string> {
    auto bytes = platform::ReadWholeFile(p, kMaxStoryBytes);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
  };
  // The batch reader captures a copy of the single reader and reads the paths in order, one result
  // each.
  readers.many = [one = readers.one](const std::vector<std::string>& paths) {
    std::vector<std::optional<std::string>> texts;
    texts.reserve(paths.size());
    for (const std::string& p : paths) texts.push_back(one(p));
    return texts;
  };
  return readers;
}

bool ImportNsmlFile(const std::string& path, FileFormat format, std::string_view data,
                    runorder::RunOrder& run, const NsmlOptions& options, int& auto_number,
                    const NsmlReaders& readers,
                    const std::function<void(const std::string&)>& report) {
  // The key kNoNewsroomKey never matches an earlier story, so each file is placed as a new story
  // with program 0 and no cloaking from the caller.
  const auto place = [&](const std::string& name, std::string_view text) {
    const NsmlOutcome out =
        ParseNsmlStory(run, kNoNewsroomKey, text, false, options, 0, auto_number);
    if (out.placed == NsmlPlaced::kPlaced) return true;
    report(out.placed == NsmlPlaced::kMalformed ? "Error in Load Nsml File: " + name
                                                : "Not an NSML story: " + name);
    return false;
  };
  // A single story file goes straight in, with no run-order listing.
  if (format == kNsmlStory) return place(path, data);

  const NsmlRunOrderList list = ListNsmlRunOrder(path, data, readers.one);
  for (const std::string& queue : list.unread)
    report("Cannot read the queue's run order: " + queue);
  std::vector<std::string> files;
  files.reserve(list.stories.size());
  // The resolved names are read and placed, while unreadable ones are reported under their listed
  // names.
  for (const std::string& story : list.stories) files.push_back(ExistingPathIgnoringCase(story));
  const std::vector<std::optional<std::string>> texts = readers.many(files);
  int placed = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The size check covers a batch reader that returns fewer results than paths.
    if (i >= texts.size() || !texts[i]) {
      report("Cannot read the story file: " + list.stories[i]);
      continue;
    }
    if (place(files[i], *texts[i])) ++placed;
  }
  // True when at least one story was placed.
  return placed > 0;
}

}  // namespace telvane::formats
