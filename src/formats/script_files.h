#pragma once

// The current script file: opening any file into the store, saving the script or a story as
// a native file on a worker thread, and holding the file open for other stations to see.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "config/settings.h"
#include "formats/file_detection.h"
#include "formats/native_file.h"
#include "formats/native_format.h"
#include "formats/shared_file.h"
#include "formats/text_import.h"
#include "platform/host.h"
#include "runorder/run_order.h"
#include "store/script_store.h"

namespace telvane::formats {

// What the file commands need of the shell: its messages, questions and panels.
class FileOperator {
 public:
  virtual ~FileOperator() = default;
  virtual void ShowStatusMessage(std::string_view text) = 0;
  virtual platform::BoxAnswer Ask(std::string_view text, platform::BoxKind kind,
                                  platform::BoxButtons buttons) = 0;
  virtual const std::string& MessageText(int n) const = 0;
  virtual void SetReadOnlyPanel(std::string_view text) = 0;
  virtual void SetScriptFileLocked(bool locked) = 0;
  // A script was saved under path: it goes first in the recent files.
  virtual void ScriptSaved(const std::string& path) = 0;
  // A long load reached another hundred records: a running prompt takes its tick now.
  virtual void KeepPromptAlive() = 0;
};

// Results of a save worker, reported on the main thread.
enum SaveErrorCode : int {
  kSaved = 0,
  kCannotCreate = 1,
  kOtherFileError = 5,
  kFolderMissing = 1000,
  kCannotReplace = 1001,
};

// The catalogue text of a save result (0 for success).
int SaveErrorMessage(int code);

// The file name of a story file: "Q" and the identifier, or nothing when the identifier
// would leave the folder or cannot name a file.
std::optional<std::string> StoryFileName(std::string_view story_id);

// The name a script takes from a file: the file's own name when its extension is already
// extension in any case (so no second "x.TVL" appears beside "x.tvl"), else the name with its
// extension replaced by extension.
std::string ScriptNameFor(const std::string& path, std::string_view extension);

FontTable FontTableOf(const config::Settings& settings);
void ApplyFontTable(const FontTable& table, config::Settings& settings);

enum class SaveMode { kSaveAs = 0, kScript = 1, kStory = 2, kOneOfStories = 3 };

enum class ExportFormat { kNative, kText, kDosText, kRtf };

// The RTF part of a Pagewrangler script: what follows the line with "[Dialogue]" (nothing
// when there is none).
std::string_view PagewranglerDialogue(std::string_view data);

struct SaveRequest {
  std::string path;
  SaveMode mode = SaveMode::kScript;
  int version = kNewestVersion;
  bool save_cloaked = true;
  const store::e_object* first = nullptr;  // null: the whole script
  bool story_only = false;
  ExportFormat format = ExportFormat::kNative;
};

class ScriptFiles : private NativeReadCalls {
 public:
  ScriptFiles(store::ScriptStore& store, config::Settings& settings, FileOperator& op,
              platform::EventLoop& loop);
  ~ScriptFiles() override;
  ScriptFiles(const ScriptFiles&) = delete;
  ScriptFiles& operator=(const ScriptFiles&) = delete;

  // File > Open: reads the file into a fresh store and takes that over only when the read
  // succeeded, so a file that cannot be read leaves the script, its name and the held file
  // as they were. False when nothing was taken over.
  bool OpenScriptFile(const std::string& path);
  // Appends the file after the last line; false when nothing was read. The script keeps its
  // own file: the appended one is let go after the read.
  bool ReadScriptFile(const std::string& path);

  // Starts a save worker for the request. False when a guard refused it (a save running, a
  // read-only file) or the worker could not start; the result is reported when it ends.
  bool StartSave(const SaveRequest& request);
  // File > Save Script with the current name.
  bool SaveScript();

  const std::string& current_file_name() const { return current_file_name_; }
  void set_current_file_name(std::string name) { current_file_name_ = std::move(name); }
  bool read_only() const { return read_only_; }
  bool load_abort() const { return load_abort_; }
  bool load_corrected() const { return load_corrected_; }
  const std::string& open_story_id() const { return open_story_id_; }
  bool save_in_progress() const { return save_in_progress_; }
  int save_error_code() const { return last_save_code_; }
  bool holds_file() const { return handle_.is_open(); }
  // How a plain text file is read without asking: the answer to the DOS text question.
  enum class TextAnswer { kWindows, kDos };
  void set_text_answer(std::optional<TextAnswer> answer) { text_answer_ = answer; }
  // Remote directory polling changes how files are opened and held.
  void set_polling(bool on) { polling_ = on; }
  // The run order of the script: stories appended to it come in through it, so its windows
  // and a running prompt follow them. Without one they come in through a run order of their own.
  void set_run_order(runorder::RunOrder* run) { run_order_ = run; }
  // Newsroom story files outside their programme's folder are read as this system's stories.
  enum class StoryAnswer { kEnps, kAp };
  void set_story_answer(std::optional<StoryAnswer> answer) { story_answer_ = answer; }
  // Listed files are being read on a worker: no other file is opened meanwhile.
  bool file_read_busy() const { return file_read_busy_; }
  // A host download or an AP NewsCenter read owns the script: 1, 2 or 3 (0 none).
  std::atomic<int>& busy_owner() { return busy_owner_; }
  // Called when a file brought its own font table into the settings.
  std::function<void()> on_fonts_changed;
  // Called on the main thread after every save ends.
  std::function<void(int code)> on_save_finished;

 private:
  // NativeReadCalls
  bool KeepFontsAndContinue() override;
  void KeepPromptAlive() override { op_.KeepPromptAlive(); }

  void FinishSave(const SaveRequest& request, int code, int busy);
  // While listed files are read in the background, another open is refused with a message.
  bool RefusedWhileReading();
  struct OpenedFile {
    SharedFile handle;
    bool read_only = false;  // another station holds it: opened for reading only
  };
  std::optional<OpenedFile> OpenForReading(const std::string& path);
  struct ReadOutcome {
    bool read = false;
    bool keep_handle = false;  // a native file that this station holds while it works on it
  };
  ReadOutcome ReadOpened(const std::string& path, OpenedFile& file, store::ScriptStore& target);
  void ReportNativeRead(int version, bool unicode, const std::string& data,
                        store::ScriptStore& target, bool read_only);
  store::e_object* PrepareInsertion(store::ScriptStore& target);
  // The import settings, with the identifier the file's name gives.
  TextImportOptions ImportOptions(const std::string& path) const;
  // Why an import read nothing, as the operator is told.
  struct ImportFailure {
    std::string text;
    platform::BoxKind kind;
  };
  // Runs one reader through the import engine at the insertion point; a reader that fails
  // leaves the script as it was and its reason is shown (unless polling).
  bool ImportThrough(const std::string& path, store::ScriptStore& target, bool paragraph_marks,
                     const std::function<std::optional<ImportFailure>(TextImport&)>& read);
  bool ReadPlainText(const std::string& path, const std::string& data, store::ScriptStore& target);
  bool ReadRtf(const std::string& path, std::string_view data, store::ScriptStore& target);
  // NSML story files and run orders (codes 22 and 24).
  bool ReadNsml(const std::string& path, FileFormat format, std::string_view data,
                store::ScriptStore& target);
  // Story files of the newsroom systems that publish programme folders: the kind (a
  // NewsroomStoryKind) a plain text file at path is read as, 0 for none.
  int NewsroomStoryOf(const std::string& path, FileFormat format) const;
  bool ReadNewsroomStory(const std::string& path, int kind, std::string_view data,
                         store::ScriptStore& target);
  // The typing state newsroom stories start from, and the run order they come in through.
  struct StoryStart {
    std::uint8_t style;
    std::uint8_t colour;
    std::uint32_t line_flags;
  };
  bool ImportStories(store::ScriptStore& target,
                     const std::function<bool(runorder::RunOrder&, const StoryStart&)>& import);
  // The older exchange files whose text sits in a simple frame (codes 11, 14 and 20).
  bool ReadFramedText(const std::string& path, FileFormat format, std::string_view data,
                      store::ScriptStore& target);
  // Documents packaged as zip archives (.docx, .odt), told by their parts.
  bool ReadPackaged(const std::string& path, std::string_view data, store::ScriptStore& target);
  bool ReadWord(const std::string& path, std::string_view data, store::ScriptStore& target);
  // Windows Write and the first Word for Windows files (codes 5, 9 and 6).
  bool ReadEarlyDocument(const std::string& path, FileFormat format, std::string_view data,
                         store::ScriptStore& target);

  store::ScriptStore& store_;
  config::Settings& settings_;
  FileOperator& op_;
  platform::EventLoop& loop_;
  std::string current_file_name_;
  SharedFile handle_;
  bool read_only_ = false;
  bool load_abort_ = false;
  bool load_corrected_ = false;
  bool polling_ = false;
  std::optional<TextAnswer> text_answer_;
  std::optional<StoryAnswer> story_answer_;
  runorder::RunOrder* run_order_ = nullptr;
  bool file_read_busy_ = false;
  bool save_in_progress_ = false;
  int last_save_code_ = 0;
  std::atomic<int> busy_owner_{0};
  std::string open_story_id_;
  // The first line of the story being saved, while its save runs.
  store::LineRef saving_story_{store_.refs(), store::OnDelete::kClear, store::OnNewScript::kClear};
  std::thread worker_;
  // Cleared when this goes away, so a worker's late report is dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace telvane::formats
