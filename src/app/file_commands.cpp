// File > Save Script and Save Script As: the choosing and asking around a native save.

#include <deque>
#include <filesystem>

#include "app/application.h"
#include "platform/files.h"

namespace telvane::app {

using config::Key;
using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxKind;

namespace {

// Eight label|pattern pairs. Their 1-based positions (1 Telvane, 2 Text, … 8 All Files) are the
// indices EntryOf switches on.
constexpr std::string_view kSaveFilter =
    "Telvane (*.tvl)|*.tvl|Text File (*.txt)|*.txt|DOS Text (*.txt)|*.txt|"
    "Rich Text Format (*.rtf)|*.rtf|Old Telvane2 Format (*.tvl)|*.tvl|"
    "Old Telvane3 Format (*.tvl)|*.tvl|Old Telvane4 Format (*.tvl)|*.tvl|All Files (*.*)|*.*";

// The version and format that a chosen filter writes, and the extension the save path is checked
// against.
struct SaveEntry {
  int version;                 // 0: a text or RTF export
  std::string_view extension;  // expected, as the question shows it; empty: any
  formats::ExportFormat format = formats::ExportFormat::kNative;
};

// Example: index 3 gives a DOS text export expecting ".TXT"; 8 (All Files) gives a native version
// 5 file with no extension check. Index 1, or any other unlisted value read back from the
// settings, gives native ".TVL".
SaveEntry EntryOf(int index) {
  switch (index) {
    case 2:
      return {0, ".TXT", formats::ExportFormat::kText};
    case 3:
      return {0, ".TXT", formats::ExportFormat::kDosText};
    case 4:
      return {0, ".RTF", formats::ExportFormat::kRtf};
    case 5:
      return {2, ".TVL"};
    case 6:
      return {3, ".TVL"};
    case 7:
      return {4, ".TVL"};
    case 8:
      return {5, ""};
    default:
      return {5, ".TVL"};
  }
}

// Values of the status field selected by kStatusMask on a slug line.
constexpr std::uint32_t kStatusDrop = 4;
constexpr std::uint32_t kStatusTemp = 5;

// Dropped, temporary and untimed stories are not saved as story files.
bool Excluded(const store::e_object& slug) {
  const std::uint32_t status = slug.flags & store::line_flag::kStatusMask;
  return status == kStatusDrop || status == kStatusTemp ||
         (slug.flags2 & store::line_state::kOutOfTotals) != 0;
}

// Adds a trailing slash so a file name can be appended directly; an empty directory stays empty.
std::string Folder(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// Looks only at the base name, so a dot in a directory name is ignored. The dot is kept: "x.tvl"
// gives ".tvl", and a name without a dot gives "".
std::string ExtensionOf(const std::string& path) {
  const std::string name = platform::BaseName(path);
  const auto dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

// A script that has no file name yet goes through Save As. The result tells whether a save
// started, and is false when the dialogue is cancelled.
bool Application::SaveScriptCommand() {
  return files_.current_file_name().empty() ? SaveScriptAs() : files_.SaveScript();
}

void Application::WaitForSave() {
  // Events and timers go on while the worker writes; the operator's input waits, so nothing
  // changes the script under a save that is about to be relied on.
  if (view_ != nullptr) view_->SetBusy(true);
  host_.loop.WaitUntil([this] { return !files_.save_in_progress(); }, -1);
  if (view_ != nullptr) view_->SetBusy(false);
}

// kCancelled means no save was started. Otherwise it waits for the worker, and a zero error code
// counts as saved. CloseQuery relies on this to keep the program open after a failed save.
SaveOutcome Application::SaveScriptAndWait() {
  if (!SaveScriptCommand()) return SaveOutcome::kCancelled;
  WaitForSave();
  return files_.save_error_code() == 0 ? SaveOutcome::kSaved : SaveOutcome::kFailed;
}

// A save already running is refused first. The filter index and the cloaked flag are stored as
// soon as the dialogue returns, even if a later question cancels the save.
std::optional<Application::SaveTarget> Application::ChooseSaveTarget() {
  if (files_.save_in_progress()) {
    Ask(MessageText(976), BoxKind::kInformation, BoxButtons::kOk);
    return std::nullopt;
  }
  bool save_cloaked = settings_.Bool(Key::kMenuFileSaveCloaked);
  int filter = settings_.Int(Key::kConstantsFileFilter);
  auto chosen = host_.dialogs.ChooseSaveFileOfType(MessageText(59), ScriptFolder(), kSaveFilter,
                                                   filter, &save_cloaked);
  if (!chosen) return std::nullopt;
  settings_.SetBool(Key::kMenuFileSaveCloaked, save_cloaked);
  settings_.SetInt(Key::kConstantsFileFilter, filter);
  std::string path = *chosen;
  const SaveEntry entry = EntryOf(filter);
  // The check ignores case, so "story.tvl" passes for ".TVL". At the question, Yes replaces the
  // extension, No keeps the path as typed, and Cancel abandons the save.
  if (!entry.extension.empty() && !platform::SameIgnoringCase(ExtensionOf(path), entry.extension)) {
    const BoxAnswer answer = Ask(
        MessageText(518) + " ." + std::string(entry.extension.substr(1)) + " " + MessageText(519),
        BoxKind::kConfirmation, BoxButtons::kYesNoCancel);
    if (answer == BoxAnswer::kCancel) return std::nullopt;
    if (answer == BoxAnswer::kYes) path = platform::ReplaceExtension(path, entry.extension);
  }
  // Refuses only to overwrite the current file when it is read-only; any other existing file needs
  // confirmation just below.
  if (path == files_.current_file_name() && files_.read_only()) {
    Ask(MessageText(813), BoxKind::kWarning, BoxButtons::kOk);
    return std::nullopt;
  }
  if (platform::FileExists(path) &&
      Ask(platform::BaseName(path) + " " + MessageText(517), BoxKind::kWarning,
          BoxButtons::kOkCancel) != BoxAnswer::kOk) {
    return std::nullopt;
  }
  return SaveTarget{path, entry.version, entry.format};
}

// A null story saves the whole script; otherwise only the story that starts at that slug is saved.
// The cloaked flag is read from settings, where ChooseSaveTarget has just stored it.
formats::SaveRequest Application::SaveAsRequest(const SaveTarget& target,
                                                const store::e_object* story) const {
  formats::SaveRequest request;
  request.path = target.path;
  request.mode = formats::SaveMode::kSaveAs;
  request.version = target.version;
  request.save_cloaked = settings_.Bool(Key::kMenuFileSaveCloaked);
  request.first = story;
  request.story_only = story != nullptr;
  request.format = target.format;
  return request;
}

bool Application::SaveScriptAs() {
  const auto target = ChooseSaveTarget();
  if (!target) return false;
  // The default folder changes only after the save has started. Trailing slashes are removed but a
  // lone "/" stays, and an empty directory is stored as "c:".
  if (!files_.StartSave(SaveAsRequest(*target, nullptr))) return false;
  if (settings_.Bool(Key::kMainSaveasUpdatesDefaultDir)) {
    std::string dir = platform::DirectoryOf(target->path);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    settings_.SetText(Key::kConstantsDefaultDir, dir.empty() ? "c:" : dir);
  }
  return true;
}

// Any line inside a story selects it through its story start, which must be a slug line that is
// not excluded.
bool Application::SaveStoryAs(store::e_object* line) {
  store::e_object* slug = line != nullptr ? store_.StoryStartOf(line) : nullptr;
  if (slug == nullptr || !store::IsSlugLine(*slug)) {
    Ask(MessageText(124), BoxKind::kInformation, BoxButtons::kOk);
    return false;
  }
  if (Excluded(*slug)) {
    Ask(MessageText(685), BoxKind::kWarning, BoxButtons::kOk);
    return false;
  }
  const auto target = ChooseSaveTarget();
  return target && files_.StartSave(SaveAsRequest(*target, slug));
}

// A remote save can be turned off entirely; an empty folder setting is refused with its own
// message. The folder is returned with a trailing slash.
std::optional<std::string> Application::StoryFolder(bool remote) {
  if (remote && settings_.Bool(Key::kMainDisableRemoteSave)) {
    Ask(MessageText(688), BoxKind::kInformation, BoxButtons::kOk);
    return std::nullopt;
  }
  const Key key = remote ? Key::kConstantsRemoteOutputDir : Key::kConstantsDefaultDir;
  if (settings_.Text(key).empty()) {
    Ask(MessageText(remote ? 174 : 1099), BoxKind::kInformation, BoxButtons::kOk);
    return std::nullopt;
  }
  return Folder(ConfiguredFolder(key));
}

// The file name comes from the story id; a story without a run order entry or without a valid name
// is refused.
std::optional<std::string> Application::StoryTarget(store::e_object* slug,
                                                    const std::string& folder) {
  if (slug == nullptr || !store::IsSlugLine(*slug) || slug->story == nullptr) {
    Ask(MessageText(124), BoxKind::kInformation, BoxButtons::kOk);
    return std::nullopt;
  }
  if (Excluded(*slug)) {
    Ask(MessageText(685), BoxKind::kWarning, BoxButtons::kOk);
    return std::nullopt;
  }
  const auto name = formats::StoryFileName(slug->story->story_id);
  if (!name) {
    Ask(MessageText(249), BoxKind::kWarning, BoxButtons::kOk);
    return std::nullopt;
  }
  return folder + *name;
}

bool Application::SaveStory(store::e_object* line, bool remote) {
  if (files_.save_in_progress()) {
    Ask(MessageText(976), BoxKind::kInformation, BoxButtons::kOk);
    return false;
  }
  const auto folder = StoryFolder(remote);
  if (!folder) return false;
  store::e_object* slug = line != nullptr ? store_.StoryStartOf(line) : nullptr;
  const auto target = StoryTarget(slug, *folder);
  if (!target) return false;
  // The question shows the base name without its first character.
  const std::string shown = platform::BaseName(*target).substr(1);
  if (Ask(MessageText(platform::FileExists(*target) ? 914 : 686) + " " + shown + " " +
              MessageText(687) + " " + *folder,
          BoxKind::kConfirmation, BoxButtons::kOkCancel) != BoxAnswer::kOk) {
    ShowStatusMessage(MessageText(930));
    return false;
  }
  formats::SaveRequest request;
  request.path = *target;
  request.mode = formats::SaveMode::kStory;
  request.first = slug;
  request.story_only = true;
  return files_.StartSave(request);
}

// Returns how many stories were written. A failed write is not counted but does not stop the rest;
// a refused start stops the loop.
int Application::SaveAllStories(store::e_object* first_selected, store::e_object* last_selected,
                                bool remote) {
  if (files_.save_in_progress()) {
    Ask(MessageText(976), BoxKind::kInformation, BoxButtons::kOk);
    return 0;
  }
  if (settings_.Bool(Key::kMainConfigurationLock) && settings_.Bool(Key::kMainDisableSaveOnLock)) {
    Ask(MessageText(500) + " " + MessageText(185) + " " + MessageText(363), BoxKind::kInformation,
        BoxButtons::kOk);
    return 0;
  }
  const auto folder = StoryFolder(remote);
  if (!folder) return 0;
  // A selection of several rows saves that range; otherwise every story is saved.
  const bool range =
      first_selected != nullptr && last_selected != nullptr && first_selected != last_selected;
  const int question = range ? (remote ? 926 : 1100) : 683;
  if (Ask(MessageText(question) + " " + *folder + "?", BoxKind::kConfirmation,
          BoxButtons::kOkCancel) != BoxAnswer::kOk) {
    return 0;
  }
  // The stories are named now; each is found again through a reference that a deletion or
  // a new script clears, as anything may run while a save is waited for.
  struct Pending {
    store::LineRef slug;
    std::string path;
  };
  std::deque<Pending> pending;
  // The walk runs from the first selected story to the one after the last selected, and it also
  // stops at the run order end so it cannot run past the list.
  store::r_object* entry = range ? first_selected->story : store_.run_head()->next;
  store::r_object* stop = range ? last_selected->story->next : store_.run_end();
  for (; entry != nullptr && entry != stop && entry != store_.run_end(); entry = entry->next) {
    store::e_object* slug = entry->line;
    if (slug == nullptr || Excluded(*slug)) continue;
    const auto name = formats::StoryFileName(entry->story_id);
    if (!name) continue;
    pending.push_back(
        {store::LineRef(store_.refs(), store::OnDelete::kClear, store::OnNewScript::kClear, slug),
         *folder + *name});
  }
  // The operator's input waits until the last story is written.
  if (view_ != nullptr) view_->SetBusy(true);
  int saved = 0;
  for (const Pending& story : pending) {
    store::e_object* slug = story.slug.get();
    // Each story is checked again, because a story deleted or changed while the previous file was
    // written comes back null or may no longer qualify.
    if (slug == nullptr || !store::IsSlugLine(*slug) || Excluded(*slug)) continue;
    formats::SaveRequest request;
    request.path = story.path;
    request.mode = formats::SaveMode::kOneOfStories;
    request.first = slug;
    request.story_only = true;
    // One story at a time: the next starts when the previous worker has finished.
    if (!files_.StartSave(request)) break;
    host_.loop.WaitUntil([this] { return !files_.save_in_progress(); }, -1);
    if (files_.save_error_code() == 0) ++saved;
  }
  // Input is re-enabled and the windows redraw even when the loop stopped early.
  if (view_ != nullptr) view_->SetBusy(false);
  RefreshScriptWindows();
  return saved;
}

}  // namespace telvane::app
