/*
 * Loads script files of many formats into the script store and saves the script natively or as
 * text or RTF on a worker thread. A load runs OpenForReading, which checks the path and takes a
 * shared hold on the file, then ReadOpened, which reads every byte, tells the format from the
 * first eight and hands the data to one reader. Most readers go through ImportThrough and a
 * TextImport engine; story formats go through ImportStories and a run order. StartSave builds the
 * output on the calling thread, a worker writes it, and FinishSave runs back on the event loop.
 * The members handle_, load_abort_, polling_, file_read_busy_ and save_in_progress_ carry state
 * between these steps.
 */
#include "formats/script_files.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <memory>

#include "formats/early_documents.h"
#include "formats/export_threads.h"
#include "formats/host_file.h"
#include "formats/legacy_formats.h"
#include "formats/native_file.h"
#include "formats/newsroom_files.h"
#include "formats/nsml_files.h"
#include "formats/office_documents.h"
#include "formats/rtf_files.h"
#include "formats/tap_read_thread.h"
#include "formats/text_files.h"
#include "formats/text_import.h"
#include "formats/word_document.h"
#include "platform/files.h"
#include "runorder/headless_run_order.h"

namespace telvane::formats {

using config::Key;
using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxKind;

namespace {

// Upper bound on a script read into memory: 256 << 20 is 268,435,456 bytes, and ReadAll fails as
// soon as the total would pass it.
constexpr std::size_t kMaxScriptBytes = std::size_t{256} << 20;
// One gap setting per prompt font slot, in the same 0 to 7 order as settings.PromptFont(i), so
// index i pairs a font with its gap.
constexpr std::array<Key, 8> kGapKeys{Key::kScriptF1Gap, Key::kScriptF2Gap, Key::kScriptF3Gap,
                                      Key::kScriptF4Gap, Key::kScriptF5Gap, Key::kScriptF6Gap,
                                      Key::kScriptF7Gap, Key::kScriptF8Gap};

// Reads the descriptor to end of file in 8 KiB blocks. The size check runs before each append, so
// a file of exactly 268,435,456 bytes is read but one byte more fails with "file too large" and
// nothing partial is returned.
Result<std::string> ReadAll(int fd) {
  std::string data;
  char block[8192];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0) return Error{"read failed"};
    if (n == 0) return data;
    if (data.size() + static_cast<std::size_t>(n) > kMaxScriptBytes) return Error{"file too large"};
    data.append(block, static_cast<std::size_t>(n));
  }
}

// The names of the eight prompt fonts, in slot order, for the font table of an RTF export.
std::array<std::string, 8> FontNames(const config::Settings& settings) {
  std::array<std::string, 8> names;
  for (int i = 0; i < 8; ++i) names[static_cast<std::size_t>(i)] = settings.PromptFont(i).name;
  return names;
}

}  // namespace

// Returns everything after the line holding "[Dialogue]". For "x\n[Dialogue]\nHi" it returns "Hi".
// If the marker is missing, or no newline follows it, the result is empty, and ReadOpened treats
// empty as having no dialogue to import.
std::string_view PagewranglerDialogue(std::string_view data) {
  const std::size_t marker = data.find("[Dialogue]");
  if (marker == std::string_view::npos) return {};
  const std::size_t line_end = data.find('\n', marker);
  return line_end == std::string_view::npos ? std::string_view() : data.substr(line_end + 1);
}

// Maps a save result code to a message number. kSaved gives 0, and any code not listed falls back
// to 249, the same message shown when the save thread cannot start.
int SaveErrorMessage(int code) {
  switch (code) {
    case kSaved:
      return 0;
    case kOtherFileError:
      return 248;
    case kFolderMissing:
      return 629;
    case kCannotReplace:
      return 807;
    default:
      return 249;
  }
}

// Refuses an id that is empty or holds a slash, backslash, "..", or NUL, so the name cannot reach
// outside the folder it is joined to. An id of "1234" gives "Q1234"; FinishSave strips that
// leading Q back off.
std::optional<std::string> StoryFileName(std::string_view story_id) {
  if (story_id.empty() || story_id.find('/') != std::string_view::npos ||
      story_id.find('\\') != std::string_view::npos ||
      story_id.find("..") != std::string_view::npos ||
      story_id.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  return "Q" + std::string(story_id);
}

// Keeps the path when it already ends in the extension, in any case: "show.TVL" with ".tvl" stays
// as it is. Otherwise the extension is replaced.
std::string ScriptNameFor(const std::string& path, std::string_view extension) {
  return platform::EndsWithIgnoringCase(path, extension)
             ? path
             : platform::ReplaceExtension(path, extension);
}

// Builds the font table from settings, one entry per slot with its gap. The selected slot is
// clamped into 0..7 so a bad setting cannot index past the table.
FontTable FontTableOf(const config::Settings& settings) {
  FontTable table;
  for (int i = 0; i < 8; ++i) {
    const auto& f = settings.PromptFont(i);
    table.fonts[static_cast<std::size_t>(i)] = {
        f.name, f.prompt_size, f.edit_size, settings.Int(kGapKeys[static_cast<std::size_t>(i)])};
  }
  table.selected = std::clamp(settings.Int(Key::kFontSelect), 0, 7);
  return table;
}

// Writes the eight fonts and their gaps back into settings, then stores table.selected as it
// stands.
void ApplyFontTable(const FontTable& table, config::Settings& settings) {
  for (int i = 0; i < 8; ++i) {
    const FontEntry& f = table.fonts[static_cast<std::size_t>(i)];
    settings.SetPromptFont(i, {f.name, f.edit_size, f.prompt_size});
    settings.SetInt(kGapKeys[static_cast<std::size_t>(i)], f.spacing);
  }
  settings.SetInt(Key::kFontSelect, table.selected);
}

ScriptFiles::ScriptFiles(store::ScriptStore& store, config::Settings& settings, FileOperator& op,
                         platform::EventLoop& loop)
    : store_(store), settings_(settings), op_(op), loop_(loop) {}

// Clearing the shared alive flag makes any FinishSave the worker has already posted do nothing.
// The join then waits for a write still running.
ScriptFiles::~ScriptFiles() {
  *alive_ = false;
  if (worker_.joinable()) worker_.join();
}

// Sets the typing style with the selected font slot in the high four bits (slot 3 gives 0x30) and
// the default colour. A script that is a single empty line reuses that line; any other script gets
// a new line after its last one. The returned line is where imported text starts.
store::e_object* ScriptFiles::PrepareInsertion(store::ScriptStore& target) {
  target.typing().style =
      static_cast<std::uint8_t>(std::clamp(settings_.Int(Key::kFontSelect), 0, 7) << 4);
  target.typing().colour = static_cast<std::uint8_t>(store::colour_bit::kDefault);
  store::e_object* last = target.last_line();
  if (target.IsOnlyLine(last) && store::IsEmptyLine(*last)) return last;
  return target.InsertLine(last, true);
}

// The checks run in order: executable extensions, then a folder, then a missing file, and each
// failure sets load_abort_. While polling, the folder and missing-file boxes are not shown, but
// the executable box always is.
std::optional<ScriptFiles::OpenedFile> ScriptFiles::OpenForReading(const std::string& path) {
  // 1.
  if (platform::EndsWithIgnoringCase(path, ".EXE") ||
      platform::EndsWithIgnoringCase(path, ".SYS") ||
      platform::EndsWithIgnoringCase(path, ".COM")) {
    load_abort_ = true;
    op_.Ask(op_.MessageText(191) + ": " + path, BoxKind::kInformation, BoxButtons::kOk);
    return std::nullopt;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    if (!polling_)
      op_.Ask("A folder is not a script file: " + path, BoxKind::kInformation, BoxButtons::kOk);
    load_abort_ = true;
    return std::nullopt;
  }
  if (!platform::FileExists(path)) {
    if (!polling_)
      op_.Ask(op_.MessageText(4) + ": " + path, BoxKind::kInformation, BoxButtons::kOk);
    load_abort_ = true;
    return std::nullopt;
  }
  // 2. and 3. This station's own hold on the file would refuse the open: it goes first.
  if (handle_.is_open() && path == current_file_name_) handle_.Close();
  // The first attempt gives a hold that lets other stations only read; success means the script is
  // editable here (read_only false).
  auto opened = SharedFile::Open(path, Access::kReadWrite, Share::kReadOnly);
  if (opened) return OpenedFile{std::move(*opened), false};
  // When the exclusive open fails, polling opens read-only without asking. Otherwise the operator
  // may accept a read-only copy that shares reading and writing with the station holding it, or
  // cancel the load.
  if (polling_) {
    opened = SharedFile::Open(path, Access::kRead, Share::kReadOnly);
  } else if (op_.Ask(path + " " + op_.MessageText(812), BoxKind::kConfirmation,
                     BoxButtons::kOkCancel) == BoxAnswer::kOk) {
    opened = SharedFile::Open(path, Access::kRead, Share::kReadAndWrite);
  } else {
    load_abort_ = true;
    return std::nullopt;
  }
  if (!opened) {
    if (!polling_)
      op_.Ask(op_.MessageText(191) + ": " + path, BoxKind::kInformation, BoxButtons::kOk);
    load_abort_ = true;
    return std::nullopt;
  }
  return OpenedFile{std::move(*opened), true};
}

ScriptFiles::ReadOutcome ScriptFiles::ReadOpened(const std::string& path, OpenedFile& file,
                                                 store::ScriptStore& target) {
  // A read error aborts the load with an error box. The script in the editor is untouched because
  // nothing has been imported yet.
  auto data = ReadAll(file.handle.fd());
  if (!data) {
    op_.Ask(op_.MessageText(191) + ": " + path, BoxKind::kError, BoxButtons::kOk);
    load_abort_ = true;
    return {};
  }
  // 4. and 5.
  load_abort_ = false;
  load_corrected_ = false;
  // Only the first eight bytes decide the format; substr keeps shorter data as it is.
  const FileFormat format = DetectFileFormat(std::string_view(*data).substr(0, 8));
  // A zip archive holding a word processor's document starts as no format of the table does.
  const bool packaged = format == kPlainText && PackagedDocumentKind(*data) != PackagedKind::kNone;
  constexpr int kWordProcessorDocument = 401;
  const int message = packaged ? kWordProcessorDocument : FormatMessage(format);
  const auto status_text = [&] {
    const bool wide = IsUnicodeNative(format);
    return op_.MessageText(399) + (wide ? ": " : " ") + op_.MessageText(message);
  };
  // Some formats announce themselves before reading. The rest announce only after a successful
  // read, which is the check after the dispatch.
  if (message != 0 && !FormatMessageAfterReading(format)) op_.ShowStatusMessage(status_text());

  const int version = NativeVersionOf(format);
  ReadOutcome outcome;
  // A non-zero version means a native file. The native reader reports failure only through
  // load_abort_, so success is read from that flag. The hold is kept only for multi-user scripts
  // in formats V4, V5 or Unicode native.
  if (version != 0) {
    ReportNativeRead(version, IsUnicodeNative(format), *data, target, file.read_only);
    outcome.read = !load_abort_;
    outcome.keep_handle = settings_.Bool(Key::kScriptMultiUser) &&
                          (format == kNativeV4 || format == kNativeV5 || IsUnicodeNative(format));
  } else if (packaged) {
    outcome.read = ReadPackaged(path, *data, target);
  } else if (const int story = NewsroomStoryOf(path, format); story != 0) {
    outcome.read = ReadNewsroomStory(path, story, *data, target);
  } else if (format == kPlainText) {
    outcome.read = ReadPlainText(path, *data, target);
  } else if (format == kRtf) {
    outcome.read = ReadRtf(path, *data, target);
  } else if (format == kFormat11 || format == kFormat14 || format == kFormat20) {
    outcome.read = ReadFramedText(path, format, *data, target);
  } else if (format == kFormat16) {
    outcome.read = ImportHostFile(*data, target, settings_);
    if (!outcome.read) {
      load_abort_ = true;
      op_.Ask("The file holds no story: " + path, BoxKind::kInformation, BoxButtons::kOk);
    }
  } else if (format == kOleDocument) {
    outcome.read = ReadWord(path, *data, target);
  } else if (format == kWrite || format == kWrite2 || format == kWordForWindows1) {
    outcome.read = ReadEarlyDocument(path, format, *data, target);
  } else if (format == kNsmlStory || format == kNsmlRunOrder) {
    outcome.read = ReadNsml(path, format, *data, target);
  } else if (format == kPagewrangler) {
    const std::string_view dialogue = PagewranglerDialogue(*data);
    if (dialogue.empty()) {
      // Nothing to import is a failed import: the script in the editor stays.
      load_abort_ = true;
      op_.Ask("The script has no [Dialogue] part: " + path, BoxKind::kInformation, BoxButtons::kOk);
    } else {
      outcome.read = ReadRtf(path, dialogue, target);
    }
  } else {
    // Formats whose readers this station does not have read nothing, and say so.
    load_abort_ = true;
    const std::string kind = message != 0 ? " (" + op_.MessageText(message) + ")" : "";
    op_.Ask("No reader for this kind of file" + kind + ": " + path, BoxKind::kInformation,
            BoxButtons::kOk);
  }
  if (outcome.read && message != 0 && FormatMessageAfterReading(format)) {
    op_.ShowStatusMessage(status_text());
  }
  return outcome;
}

// file_read_busy_ is set only while ReadNsml imports, so an open or read asked for during that
// import gets message 873 and is turned away.
bool ScriptFiles::RefusedWhileReading() {
  if (!file_read_busy_) return false;
  op_.Ask(op_.MessageText(873), BoxKind::kInformation, BoxButtons::kOk);
  return true;
}

// Reads into a fresh store that shares the live store's measure, notices, options and typing. The
// result is swapped in only when the read succeeds, so a failed load leaves the editor's script as
// it was.
bool ScriptFiles::OpenScriptFile(const std::string& path) {
  if (RefusedWhileReading()) return false;
  const bool held_before = handle_.is_open();
  const std::string held_name = current_file_name_;
  auto file = OpenForReading(path);
  ReadOutcome outcome;
  if (file) {
    store::ScriptStore fresh(store_.measure(), store_.notices());
    fresh.options() = store_.options();
    fresh.typing() = store_.typing();
    fresh.NewScript();  // the typing state a new script starts with, as Open had before
    // ReportNativeRead clears open_story_id_ before reading, so the old id is saved here and put
    // back if the read fails.
    std::string previous_story = open_story_id_;
    outcome = ReadOpened(path, *file, fresh);
    if (outcome.read) {
      store_.SwapScript(fresh);
    } else {
      open_story_id_ = std::move(previous_story);
    }
  }
  if (!outcome.read) {
    // The script stays, and so does this station's hold on its file.
    if (held_before && !handle_.is_open() && platform::FileExists(held_name)) {
      if (auto held = SharedFile::Open(held_name, Access::kReadWrite, Share::kReadOnly)) {
        handle_ = std::move(*held);
      }
    }
    return false;
  }
  // 6.
  read_only_ = file->read_only;
  if (!polling_) op_.SetReadOnlyPanel(read_only_ ? op_.MessageText(771) : "");
  // The previous file's hold is let go. The new file's handle replaces it only for a writable,
  // multi-user-capable read outside polling; in any other case handle_ stays closed.
  handle_.Close();
  if (outcome.keep_handle && !polling_ && !read_only_) handle_ = std::move(file->handle);
  op_.SetScriptFileLocked(handle_.is_open());
  // The cursor goes to the last line of the loaded script.
  store_.current_line() = store_.last_line();
  return true;
}

bool ScriptFiles::ReadScriptFile(const std::string& path) {
  if (RefusedWhileReading()) return false;
  // The appended file is read and let go: the script keeps its own file and hold.
  auto file = OpenForReading(path);
  if (!file) return false;
  // Here the reader works on the live store, unlike OpenScriptFile, which works on a fresh copy.
  const bool read = ReadOpened(path, *file, store_).read;
  store_.current_line() = store_.last_line();
  return read;
}

TextImportOptions ScriptFiles::ImportOptions(const std::string& path) const {
  TextImportOptions options = TextImportOptionsFrom(settings_);
  // When the setting is on, the number found in the file name becomes the identifier the import
  // engine uses.
  if (settings_.Bool(Key::kScriptExtractNumberFromFilename)) {
    options.file_identifier = NumberFromFileName(path);
  }
  return options;
}

bool ScriptFiles::ReadPlainText(const std::string& path, const std::string& data,
                                store::ScriptStore& target) {
  // UTF-8 and UTF-16 text tell their own encoding: there is nothing to ask.
  const std::optional<std::u16string> unicode = UnicodeTextOf(data);
  bool dos = false;
  // A preset text_answer_ decides without asking. While polling with no preset, dos stays false.
  // Cancel aborts the load, and Yes means DOS text.
  if (!unicode && text_answer_) {
    dos = *text_answer_ == TextAnswer::kDos;
  } else if (!unicode && !polling_) {
    const BoxAnswer answer =
        op_.Ask(op_.MessageText(580), BoxKind::kConfirmation, BoxButtons::kYesNoCancel);
    if (answer == BoxAnswer::kCancel) {
      load_abort_ = true;
      return false;
    }
    dos = answer == BoxAnswer::kYes;
  }
  PlainTextOptions options;
  options.dos = dos;
  options.descripting_width = settings_.Int(Key::kScriptAsciiDescriptingWidth);
  options.slug_open = target.options().slug_open_bracket;
  options.slug_close = target.options().slug_close_bracket;
  return ImportThrough(path, target, false, [&](TextImport& engine) {
    if (unicode) {
      ImportUnicodeText(*unicode, options, engine);
    } else {
      ImportPlainText(data, options, engine);
    }
    return std::optional<ImportFailure>();
  });
}

// Shared path for text-like readers. It prepares the insertion line, sets accept_cr from
// paragraph_marks, and runs read against a TextImport engine. A returned ImportFailure aborts the
// load and shows its text unless polling. On success, the story number the engine reached is saved
// for the next import.
bool ScriptFiles::ImportThrough(
    const std::string& path, store::ScriptStore& target, bool paragraph_marks,
    const std::function<std::optional<ImportFailure>(TextImport&)>& read) {
  store::e_object* insertion = PrepareInsertion(target);
  if (insertion == nullptr) {
    load_abort_ = true;
    return false;
  }
  TextImportOptions options = ImportOptions(path);
  // A word processor's paragraph ends its line with a hard return.
  options.accept_cr = paragraph_marks;
  TextImport engine(target, insertion, options);
  if (const std::optional<ImportFailure> failure = read(engine)) {
    // A failed import leaves the script in the editor as it was.
    load_abort_ = true;
    if (!polling_) op_.Ask(failure->text + ": " + path, failure->kind, BoxButtons::kOk);
    return false;
  }
  settings_.SetInt(Key::kConstantsAutoStoryNumber, engine.auto_story_number());
  return true;
}

bool ScriptFiles::ReadRtf(const std::string& path, std::string_view data,
                          store::ScriptStore& target) {
  // The RTF reader has no failure of its own to report, so an RTF import always counts as read
  // once the insertion line exists.
  return ImportThrough(path, target, false, [data](TextImport& engine) {
    ImportRtf(data, engine);
    return std::optional<ImportFailure>();
  });
}

bool ScriptFiles::ReadWord(const std::string& path, std::string_view data,
                           store::ScriptStore& target) {
  // Word documents are read with paragraph marks on, and any result other than kRead becomes an
  // error box that gives the reader's reason.
  return ImportThrough(path, target, true, [data](TextImport& engine) {
    const WordReadOutcome outcome = ImportWordDocument(data, engine);
    if (outcome.result == WordReadResult::kRead) return std::optional<ImportFailure>();
    return std::optional<ImportFailure>(
        {"The Word document cannot be read (" + outcome.reason + ")", BoxKind::kError});
  });
}

bool ScriptFiles::ReadEarlyDocument(const std::string& path, FileFormat format,
                                    std::string_view data, store::ScriptStore& target) {
  // Word for Windows 1 has its own reader; both Write formats share the other one.
  return ImportThrough(path, target, true, [&](TextImport& engine) {
    const EarlyReadOutcome outcome = format == kWordForWindows1
                                         ? ImportEarlyWordDocument(data, engine)
                                         : ImportWriteDocument(data, engine);
    if (outcome.read) return std::optional<ImportFailure>();
    return std::optional<ImportFailure>(
        {"The document cannot be read (" + outcome.reason + ")", BoxKind::kError});
  });
}

// The StoryStart takes its style, colour and charset bits before the prepared line is deleted, so
// the stories keep that look. The live run order is used only when the target is the live store.
// Any other target, such as the fresh store of OpenScriptFile, gets a headless run order over that
// target.
bool ScriptFiles::ImportStories(
    store::ScriptStore& target,
    const std::function<bool(runorder::RunOrder&, const StoryStart&)>& import) {
  store::e_object* insertion = PrepareInsertion(target);
  if (insertion == nullptr) {
    load_abort_ = true;
    return false;
  }
  const StoryStart start{target.typing().style, target.typing().colour,
                         insertion->flags & store::line_flag::kCharsetMask};
  // Each story comes in after the last line: an empty line made for the insertion would stay
  // as a gap before it.
  if (!target.IsOnlyLine(insertion)) target.DeleteLine(insertion);
  if (run_order_ != nullptr && &target == &store_) return import(*run_order_, start);
  runorder::HeadlessRunOrderObserver observer;
  runorder::HeadlessRunOrderDialogs dialogs;
  runorder::RunOrder run(target, observer, dialogs);
  return import(run, start);
}

bool ScriptFiles::ReadNsml(const std::string& path, FileFormat format, std::string_view data,
                           store::ScriptStore& target) {
  // The NSML reader fetches further files through ReadFilesInBackground on the event loop. The
  // story number is passed by reference, and the value it reaches is saved back even when nothing
  // was read.
  NsmlOptions options = NsmlOptionsFrom(settings_, op_.MessageText(915));
  NsmlReaders readers;
  readers.one = [this](const std::string& p) {
    return std::move(ReadFilesInBackground(loop_, {p}).front());
  };
  readers.many = [this](const std::vector<std::string>& paths) {
    return ReadFilesInBackground(loop_, paths);
  };
  int number = settings_.Int(Key::kConstantsAutoStoryNumber);
  // The flag spans the whole import, including the background file reads, so RefusedWhileReading
  // can turn away a new load requested meanwhile.
  file_read_busy_ = true;
  const bool read = ImportStories(target, [&](runorder::RunOrder& run, const StoryStart& start) {
    options.style = start.style;
    options.colour = start.colour;
    options.line_flags = start.line_flags;
    return ImportNsmlFile(path, format, data, run, options, number, readers,
                          [this](const std::string& text) { op_.ShowStatusMessage(text); });
  });
  file_read_busy_ = false;
  settings_.SetInt(Key::kConstantsAutoStoryNumber, number);
  if (!read) {
    load_abort_ = true;
    op_.Ask((format == kNsmlStory ? "No NSML story could be read from "
                                  : "No story of the run order could be read: ") +
                path,
            BoxKind::kInformation, BoxButtons::kOk);
  }
  return read;
}

// Returns 0 when the file is not treated as a newsroom story; only plain text can be one. A preset
// story_answer_ forces ENPS or AP; otherwise the kind comes from the path.
int ScriptFiles::NewsroomStoryOf(const std::string& path, FileFormat format) const {
  if (format != kPlainText) return 0;
  if (story_answer_)
    return static_cast<int>(*story_answer_ == StoryAnswer::kEnps ? NewsroomStoryKind::kEnps
                                                                 : NewsroomStoryKind::kAp);
  return static_cast<int>(NewsroomStoryKindOf(path));
}

bool ScriptFiles::ReadNewsroomStory(const std::string& path, int kind, std::string_view data,
                                    store::ScriptStore& target) {
  NewsroomFileOptions options;
  options.enps = EnpsStoryOptionsFrom(settings_);
  options.ap = ApStoryOptionsFrom(settings_);
  options.keyboard_layout = target.typing().keyboard_language;
  int number = settings_.Int(Key::kConstantsAutoStoryNumber);
  const bool read = ImportStories(target, [&](runorder::RunOrder& run, const StoryStart& start) {
    // Both option sets get the start style because the importer picks which one to use from the
    // kind.
    for (NewsroomStoryOptions* o : {&options.enps, &options.ap}) {
      o->style = start.style;
      o->colour = start.colour;
      o->line_flags = start.line_flags;
    }
    return ImportNewsroomStoryFile(
        path, static_cast<NewsroomStoryKind>(kind), data, run, options, number,
        [this](const std::string& text) { op_.ShowStatusMessage(text); });
  });
  // The story number is saved back whether or not the import succeeded.
  settings_.SetInt(Key::kConstantsAutoStoryNumber, number);
  if (!read) load_abort_ = true;
  return read;
}

bool ScriptFiles::ReadFramedText(const std::string& path, FileFormat format, std::string_view data,
                                 store::ScriptStore& target) {
  return ImportThrough(path, target, false, [&](TextImport& engine) {
    // Format 11, format 14 and format 20 each have their own reader; the named-story reader also
    // gets the path.
    const bool read = format == kFormat11   ? ImportEdocSection(data, engine)
                      : format == kFormat14 ? ImportNamedStory(data, path, engine)
                                            : ImportFieldStory(data, engine);
    if (read) return std::optional<ImportFailure>();
    return std::optional<ImportFailure>(
        {"The file holds no text this station can read", BoxKind::kInformation});
  });
}

bool ScriptFiles::ReadPackaged(const std::string& path, std::string_view data,
                               store::ScriptStore& target) {
  // Zip-packaged documents are read with paragraph marks on, like other word processor files.
  return ImportThrough(path, target, true, [data](TextImport& engine) {
    const PackagedReadOutcome outcome = ImportPackagedDocument(data, engine);
    if (outcome.read) return std::optional<ImportFailure>();
    return std::optional<ImportFailure>(
        {"The document cannot be read (" + outcome.reason + ")", BoxKind::kError});
  });
}

bool ScriptFiles::KeepFontsAndContinue() {
  // Message 308 is shown as a warning, and only the operator's Ok returns true.
  return op_.Ask(op_.MessageText(308), BoxKind::kWarning, BoxButtons::kOkCancel) == BoxAnswer::kOk;
}

void ScriptFiles::ReportNativeRead(int version, bool unicode, const std::string& data,
                                   store::ScriptStore& target, bool read_only) {
  // A copy of the current font table that the native reader may change; it is applied to settings
  // only when the file's fonts differed.
  FontTable fonts = FontTableOf(settings_);
  // Taken before PrepareInsertion, which may add a line and make the script look non-empty.
  const bool was_empty =
      target.IsOnlyLine(target.first_line()) && store::IsEmptyLine(*target.first_line());
  store::e_object* insertion = PrepareInsertion(target);
  if (insertion == nullptr) {
    load_abort_ = true;
    return;
  }
  NativeReadSetup setup;
  setup.fonts = &fonts;
  setup.configuration_lock = settings_.Bool(Key::kMainConfigurationLock);
  setup.script_was_empty = was_empty;
  setup.read_only = read_only;
  setup.default_keyboard_layout = target.typing().keyboard_language;
  open_story_id_.clear();
  const NativeReadResult r =
      ReadNativeFile(data, version, unicode, target, insertion, setup, *this);
  open_story_id_ = r.open_story_id;
  // A version 1 file is always counted as corrected, so the corrected-file warning follows every
  // successful version 1 read.
  load_corrected_ = r.corrected || version == 1;
  switch (r.error) {
    case NativeReadError::kNone: {
      // The file's selected font is taken whether or not its font table is.
      const bool selection_changed = settings_.Int(Key::kFontSelect) != r.selected_font;
      if (r.fonts_differed) ApplyFontTable(fonts, settings_);
      settings_.SetInt(Key::kFontSelect, std::clamp(r.selected_font, 0, 7));
      if ((r.fonts_differed || selection_changed) && on_fonts_changed) on_fonts_changed();
      break;
    }
    case NativeReadError::kBadHeader:
      load_abort_ = true;
      op_.Ask(op_.MessageText(24) + " " + op_.MessageText(26), BoxKind::kError, BoxButtons::kOk);
      return;
    case NativeReadError::kBadRecord:
      load_abort_ = true;
      op_.Ask(op_.MessageText(24) + " " + op_.MessageText(25), BoxKind::kError, BoxButtons::kOk);
      return;
    case NativeReadError::kAborted:
      load_abort_ = true;
      return;
  }
  if (load_corrected_) op_.Ask(op_.MessageText(762), BoxKind::kWarning, BoxButtons::kOk);
  // The presenter warning follows a table change, but not for version 1 files.
  if (settings_.Bool(Key::kPresenterEnabled) && r.fonts_differed && version != 1) {
    op_.Ask(op_.MessageText(869), BoxKind::kWarning, BoxButtons::kOk);
  }
}

bool ScriptFiles::SaveScript() {
  // When the configuration lock is on together with disable-save-on-lock, saving is refused.
  if (settings_.Bool(Key::kMainConfigurationLock) && settings_.Bool(Key::kMainDisableSaveOnLock)) {
    op_.Ask(op_.MessageText(500) + " " + op_.MessageText(185) + " " + op_.MessageText(363),
            BoxKind::kInformation, BoxButtons::kOk);
    return false;
  }
  SaveRequest request;
  request.path = current_file_name_;
  request.mode = SaveMode::kScript;
  return StartSave(request);
}

// Only one save runs at a time, and the read-only script's own file is never overwritten. The
// native bytes or the export thread are built here, so the worker reads nothing from the live
// store. Returns true once the save has started, or once it has finished at once as
// kCannotReplace.
bool ScriptFiles::StartSave(const SaveRequest& request) {
  if (save_in_progress_) {
    op_.Ask(op_.MessageText(976), BoxKind::kInformation, BoxButtons::kOk);
    return false;
  }
  const bool own_file = request.path == current_file_name_;
  if (read_only_ && own_file) {
    op_.Ask(op_.MessageText(813), BoxKind::kInformation, BoxButtons::kOk);
    return false;
  }
  NativeWriteSetup setup;
  setup.version = request.version;
  setup.save_cloaked = request.save_cloaked;
  setup.story_only = request.story_only;
  setup.presenter_enabled = settings_.Bool(Key::kPresenterEnabled);
  // A null first means the whole script from its first line.
  const store::e_object* first = request.first != nullptr ? request.first : store_.first_line();
  // The worker writes a native file's bytes made here, or an export made from lines copied
  // here: either way it never reads the store the operator goes on editing.
  std::string bytes;
  std::shared_ptr<const ExportThread> export_thread;
  const bool dos = request.format == ExportFormat::kDosText;
  switch (request.format) {
    case ExportFormat::kNative:
      bytes = WriteNativeFile(store_, first, FontTableOf(settings_), setup);
      break;
    case ExportFormat::kText:
    case ExportFormat::kDosText:
      if (request.story_only) {
        export_thread = std::make_shared<TSaveStoryAsTextThread>(store_, request.path, first, dos,
                                                                 request.save_cloaked);
      } else {
        export_thread = std::make_shared<TSaveScriptAsTextThread>(store_, request.path, first, dos,
                                                                  request.save_cloaked);
      }
      break;
    case ExportFormat::kRtf:
      // A story-only RTF ends at the next story's slug line; a whole-script export has no end line
      // (null).
      export_thread = std::make_shared<TSaveAsRtfThread>(
          store_, request.path, first, request.story_only ? StoryEndOf(store_, first) : nullptr,
          request.save_cloaked, FontNames(settings_));
      break;
  }

  // A file another station holds open for writing is not replaced behind its back.
  if (own_file) handle_.Close();
  if (platform::FileExists(request.path) &&
      !SharedFile::Open(request.path, Access::kReadWrite, Share::kReadAndWrite).ok()) {
    // A file that cannot be opened with shared write is reported through FinishSave at once, with
    // save_in_progress_ set as FinishSave expects.
    save_in_progress_ = true;
    saving_story_ = nullptr;
    FinishSave(request, kCannotReplace, 0);
    return true;
  }
  // A finished earlier worker must be joined before worker_ is given a new thread.
  if (worker_.joinable()) worker_.join();
  save_in_progress_ = true;
  // The story's first line is found again through a reference that a deletion or a new
  // script clears: the operator may go on working while the worker writes.
  saving_story_ = request.story_only ? const_cast<store::e_object*>(first) : nullptr;
  SaveRequest copied = request;
  // The first-line pointer is cleared in the worker's copy; the line is reached afterwards only
  // through saving_story_.
  copied.first = nullptr;
  try {
    worker_ =
        std::thread([this, alive = alive_, request = std::move(copied), bytes = std::move(bytes),
                     export_thread = std::move(export_thread)] {
          // A non-zero busy_owner_ skips the write entirely, and FinishSave then reports message
          // 872 for 1 or 887 for any other value.
          const int busy = busy_owner_.load();
          int code = kSaved;
          if (busy == 0) {
            code = export_thread ? export_thread->Execute() : WriteSaveTarget(request.path, bytes);
          }
          // The result goes back through the event loop, and the alive flag keeps FinishSave from
          // running on a destroyed object.
          loop_.Post([this, alive, request, code, busy] {
            if (*alive) FinishSave(request, code, busy);
          });
        });
  } catch (const std::system_error&) {
    // If the thread cannot start, the save is marked idle again and message 249 is shown.
    save_in_progress_ = false;
    op_.Ask(op_.MessageText(249), BoxKind::kWarning, BoxButtons::kOk);
    return false;
  }
  return true;
}

// Runs on the event loop after the worker posts, or directly for kCannotReplace. The worker has
// already posted its result, so the join waits at most for its end. A busy skip is recorded as
// kSaved.
void ScriptFiles::FinishSave(const SaveRequest& request, int code, int busy) {
  if (worker_.joinable()) worker_.join();
  save_in_progress_ = false;
  last_save_code_ = busy != 0 ? kSaved : code;
  if (busy != 0) {
    op_.Ask(op_.MessageText(busy == 1 ? 872 : 887), BoxKind::kWarning, BoxButtons::kOk);
  } else {
    if (code != kSaved) {
      op_.Ask(op_.MessageText(SaveErrorMessage(code)), BoxKind::kWarning, BoxButtons::kOk);
    }
    op_.ShowStatusMessage(op_.MessageText(876));
  }
  const bool multi_user = settings_.Bool(Key::kScriptMultiUser) && !polling_;
  // An export leaves the script, its name and its state as they were.
  if (busy == 0 && code == kSaved && request.format == ExportFormat::kNative) {
    switch (request.mode) {
      case SaveMode::kScript:
      case SaveMode::kSaveAs: {
        if (request.story_only) break;  // Save Story As changes nothing further
        if (request.mode == SaveMode::kSaveAs) {
          // The script is now the new file: this station's hold moves there with it.
          const std::string name = ScriptNameFor(request.path, ".tvl");
          if (name != current_file_name_) handle_.Close();
          current_file_name_ = name;
          if (read_only_ && !polling_) op_.SetReadOnlyPanel("");
          read_only_ = false;
        }
        store_.MarkChanged(false);
        op_.ScriptSaved(request.path);
        break;
      }
      case SaveMode::kStory:
      case SaveMode::kOneOfStories: {
        store::e_object* first = saving_story_.get();
        if (first != nullptr) {
          // The story's first line is marked saved and its status bits cleared, provided the line
          // still exists.
          first->flags2 |= store::line_state::kStorySaved;
          first->flags &= ~store::line_flag::kStatusMask;
        }
        std::string name = platform::BaseName(request.path);
        // "Q1234" becomes the story id "1234". A bare "Q" is kept, because the size check needs
        // more than one character.
        if (name.size() > 1 && name[0] == 'Q') name.erase(0, 1);
        open_story_id_ = name;
        break;
      }
    }
  }
  // The station keeps holding its script file, as it did before the save.
  if (multi_user && (request.mode == SaveMode::kScript || request.path == current_file_name_) &&
      !handle_.is_open() && platform::FileExists(current_file_name_)) {
    if (auto held = SharedFile::Open(current_file_name_, Access::kReadWrite, Share::kReadOnly)) {
      handle_ = std::move(*held);
    }
  }
  if (multi_user && busy == 0 && code == kSaved && request.format == ExportFormat::kNative &&
      (request.mode == SaveMode::kStory || request.mode == SaveMode::kOneOfStories) &&
      handle_.is_open()) {
    // After a story save, the operator may give up the hold; Yes makes this station read-only on
    // the script.
    if (op_.Ask(op_.MessageText(814), BoxKind::kConfirmation, BoxButtons::kYesNo) ==
        BoxAnswer::kYes) {
      handle_.Close();
      read_only_ = true;
      op_.SetReadOnlyPanel(op_.MessageText(771));
    } else {
      op_.SetReadOnlyPanel("");
    }
  }
  // Cleared so a later save does not mark a stale story line.
  saving_story_ = nullptr;
  op_.SetScriptFileLocked(handle_.is_open());
  // The callback gets the recorded result, which is kSaved when the write was skipped as busy.
  if (on_save_finished) on_save_finished(last_save_code_);
}

}  // namespace telvane::formats
