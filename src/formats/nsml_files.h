#pragma once

// NSML story files and run-order files. A run order lists story files and queues; a queue is a
// folder "N.QUE" holding its own run order "N.OML", whose queues are read in turn. The stories
// go into the script in the order: the main run order's, then each queue's.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/file_detection.h"
#include "formats/nsml_story.h"
#include "store/script_store.h"

namespace telvane::formats {

struct NsmlRunOrderList {
  std::vector<std::string> stories;  // full paths, in loading order
  std::vector<std::string> queues;   // the queues read, each once
  std::vector<std::string> unread;   // queues whose run order could not be read
};

// Reads a file's bytes; an empty optional when it cannot be read.
using NsmlFileReader = std::function<std::optional<std::string>(const std::string& path)>;
// Reads many files: one result per path.
using NsmlBatchReader =
    std::function<std::vector<std::optional<std::string>>(const std::vector<std::string>& paths)>;

struct NsmlReaders {
  NsmlFileReader one;    // a queue's run order, as its name is found
  NsmlBatchReader many;  // the story files, once all are listed
};

// Readers that read on the calling thread.
NsmlReaders DirectNsmlReaders();

// The story files that the run order at path (whose text is text) and its queues list.
NsmlRunOrderList ListNsmlRunOrder(const std::string& path, std::string_view text,
                                  const NsmlFileReader& read);

// The path that names an existing file, matching the last component without regard to case
// when the exact name is not there (run orders written on other systems name "Q.OML" for
// "q.oml"); the path itself when nothing matches.
std::string ExistingPathIgnoringCase(const std::string& path);

// Appends an NSML story file (format 22) or the stories of a run-order file (format 24) to the
// script of run. Each story or queue that cannot be read is reported and skipped; false when no
// story came in, and then the script is as it was.
bool ImportNsmlFile(const std::string& path, FileFormat format, std::string_view data,
                    runorder::RunOrder& run, const NsmlOptions& options, int& auto_number,
                    const NsmlReaders& readers,
                    const std::function<void(const std::string&)>& report);

}  // namespace telvane::formats
