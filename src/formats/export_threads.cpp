/*
 * Implements the file write shared by the export threads and each kind's byte builder. The
 * constructors copy the chosen lines out of the store through CopyExportLines, Bytes turns that
 * copy into text or RTF, and Execute hands the result to WriteSaveTarget.
 */
#include "formats/export_threads.h"

#include <filesystem>
#include <system_error>

#include "formats/rtf_files.h"
#include "formats/script_files.h"
#include "platform/files.h"

namespace telvane::formats {

int WriteSaveTarget(const std::string& path, const std::string& bytes) {
  const std::string dir = platform::DirectoryOf(path);
  std::error_code ec;
  // A missing folder is created with all its parents; if that fails, nothing is written and
  // kFolderMissing is returned.
  if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (ec) return kFolderMissing;
  }
  // Checked before writing, since the path exists either way afterwards; it picks kCannotReplace
  // or kCannotCreate when the write fails. An error from the check counts as not existing.
  const bool existed = std::filesystem::exists(path, ec);
  if (!platform::WriteFileAtomically(path, bytes).ok()) {
    return existed ? kCannotReplace : kCannotCreate;
  }
  return kSaved;
}

std::string TSaveAsTextThread::Bytes() const {
  return ExportText(lines(), dos_);
}

// A null end copies through to the end of the script.
TSaveScriptAsTextThread::TSaveScriptAsTextThread(const store::ScriptStore& store,
                                                 std::string target, const store::e_object* first,
                                                 bool dos, bool with_cloaked)
    : TSaveAsTextThread(std::move(target), CopyExportLines(store, first, nullptr, with_cloaked),
                        dos) {}

// The story's first line is found from line, and its end from that first line, so the whole story
// is copied whichever of its lines was chosen.
TSaveStoryAsTextThread::TSaveStoryAsTextThread(const store::ScriptStore& store, std::string target,
                                               const store::e_object* line, bool dos,
                                               bool with_cloaked)
    : TSaveAsTextThread(std::move(target),
                        CopyExportLines(store, StoryStartOf(store, line),
                                        StoryEndOf(store, StoryStartOf(store, line)), with_cloaked),
                        dos) {}

TSaveAsRtfThread::TSaveAsRtfThread(const store::ScriptStore& store, std::string target,
                                   const store::e_object* first, const store::e_object* end,
                                   bool with_cloaked, std::array<std::string, 8> font_names)
    : ExportThread(std::move(target), CopyExportLines(store, first, end, with_cloaked)),
      font_names_(std::move(font_names)) {}

std::string TSaveAsRtfThread::Bytes() const {
  return ExportRtf(lines(), font_names_);
}

}  // namespace telvane::formats
