#pragma once

// Story files of the newsroom systems that publish a programme as a file with a folder of story
// files beside it: "NAME.dat" and the folder "NAME". A story file opened from such a folder is
// read as that system writes it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "formats/newsroom_story.h"
#include "runorder/run_order.h"

namespace telvane::formats {

enum class NewsroomStoryKind { kNone, kEnps, kAp };

// What the file at path is: an ENPS story when its folder belongs to a programme file whose
// first line holds the programme's tab-separated header, an AP NewsCenter story when it is a
// ".TXT" file in the folder of any other programme file, otherwise neither.
NewsroomStoryKind NewsroomStoryKindOf(const std::string& path);

struct NewsroomFileOptions {
  NewsroomStoryOptions enps;
  NewsroomStoryOptions ap;
  std::int32_t keyboard_layout = 0;  // the layout of Western text
};

// Appends the story of the file at path (whose bytes are data) to the script of run. An ENPS
// story takes its identifier and slug from its programme's story list when it is listed there.
// False, with the failure reported, when the script could not take it.
bool ImportNewsroomStoryFile(const std::string& path, NewsroomStoryKind kind, std::string_view data,
                             runorder::RunOrder& run, const NewsroomFileOptions& options,
                             int& auto_number,
                             const std::function<void(const std::string&)>& report);

}  // namespace telvane::formats
