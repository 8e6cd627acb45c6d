/*
 * Decides whether a file belongs to a newsroom programme folder and imports it as a story. A
 * story's programme is the file named after its folder plus ".dat". That file's text, decoded with
 * layout 0, tells ENPS from AP by the tabs in its first line. For ENPS it also supplies the story
 * list in which the story's key, identifiers and slug are looked up. The import decodes the story
 * bytes, moves lines to the decoded charset and keyboard layout when the code page is not 1252,
 * and passes the text to the ENPS or AP importer.
 */
#include "formats/newsroom_files.h"

#include <algorithm>

#include "formats/newsroom_text.h"
#include "formats/nsml_files.h"
#include "platform/files.h"
#include "runorder/story_status.h"

namespace telvane::formats {

namespace {

// 16 MiB, the size limit handed to the whole-file read of a programme file.
constexpr std::uintmax_t kMaxProgrammeBytes = std::uintmax_t{16} << 20;

// The programme file whose folder holds path: "FOLDER.dat" beside "FOLDER", any case.
std::string ProgrammeFileOf(const std::string& path) {
  // Trailing slashes are stripped so that ".dat" joins the folder's own name. For example,
  // "/news/EVE/story.txt" gives "/news/EVE.dat" when that file exists in any case. An empty folder
  // means no programme.
  std::string folder = platform::DirectoryOf(path);
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  if (folder.empty()) return {};
  const std::string programme = ExistingPathIgnoringCase(folder + ".dat");
  return platform::FileExists(programme) ? programme : std::string();
}

std::optional<std::string> ProgrammeText(const std::string& programme) {
  auto bytes = platform::ReadWholeFile(programme, kMaxProgrammeBytes);
  if (!bytes) return std::nullopt;
  return DecodeNewsroomText(*bytes, 0).text;
}

std::uint32_t FileTimeOf(const std::string& path) {
  // Only compared with a later reading of the same file: seconds are fine enough.
  return static_cast<std::uint32_t>(platform::FileWriteStamp(path) / 10'000'000);
}

}  // namespace

NewsroomStoryKind NewsroomStoryKindOf(const std::string& path) {
  const std::string programme = ProgrammeFileOf(path);
  if (programme.empty()) return NewsroomStoryKind::kNone;
  const std::optional<std::string> text = ProgrammeText(programme);
  if (!text) return NewsroomStoryKind::kNone;
  // Only the text up to the first carriage return is inspected. For example, "A\tB\tC" holds two
  // tabs and so marks an ENPS programme.
  const std::string_view first = std::string_view(*text).substr(0, text->find('\r'));
  if (std::count(first.begin(), first.end(), '\t') >= 2) return NewsroomStoryKind::kEnps;
  return platform::EndsWithIgnoringCase(path, ".TXT") ? NewsroomStoryKind::kAp
                                                      : NewsroomStoryKind::kNone;
}

bool ImportNewsroomStoryFile(const std::string& path, NewsroomStoryKind kind, std::string_view data,
                             runorder::RunOrder& run, const NewsroomFileOptions& options,
                             int& auto_number,
                             const std::function<void(const std::string&)>& report) {
  if (kind == NewsroomStoryKind::kNone) return false;
  const NewsroomText decoded = DecodeNewsroomText(data, options.keyboard_layout);
  NewsroomStoryOptions o = kind == NewsroomStoryKind::kEnps ? options.enps : options.ap;
  // For a decoded code page other than 1252, the charset bits of the line flags are replaced by
  // the decoded charset, and every other configured flag bit is kept.
  const bool other_script = decoded.charset.code_page != 1252;
  if (other_script) {
    o.line_flags =
        (o.line_flags & ~store::line_flag::kCharsetMask) |
        (static_cast<std::uint32_t>(decoded.charset.charset) << store::line_flag::kCharsetShift);
  }
  NewsroomImport imported;
  if (kind == NewsroomStoryKind::kEnps) {
    const std::string name = platform::BaseName(path);
    // This fallback is used when the programme does not list the story. Key and slug are the file
    // name and both identifiers are empty, so ImportEnpsStory numbers the story automatically.
    EnpsListedStory listed{name, {}, {}, name};
    if (const std::optional<std::string> list = ProgrammeText(ProgrammeFileOf(path))) {
      for (EnpsListedStory& row : ReadEnpsStoryList(*list)) {
        // The file name is matched against row keys ignoring case, and the first matching row
        // wins.
        if (platform::SameIgnoringCase(row.key, name)) {
          listed = std::move(row);
          break;
        }
      }
    }
    imported = ImportEnpsStory(run, listed, decoded.text, o, auto_number);
  } else {
    imported = ImportApStory(run, ApStoryIdentifier(path), decoded.text, FileTimeOf(path), o);
  }
  if (imported.entry == nullptr) {
    report(kind == NewsroomStoryKind::kEnps ? "Error in Load ENPS Story: " + path
                                            : "Error in Load AP News Story: " + path);
    return false;
  }
  // Every line of the placed story, from its slug line through its last line, takes the decoded
  // keyboard layout.
  if (other_script) {
    store::ScriptStore& store = run.store();
    store::e_object* const last = runorder::LastLineOfStory(store, imported.entry->line);
    for (store::e_object* l = imported.entry->line; l != nullptr; l = l->next) {
      l->keyboard_layout = decoded.charset.keyboard_layout;
      if (l == last) break;
    }
  }
  return true;
}

}  // namespace telvane::formats
