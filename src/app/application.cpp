/*
 * Ties the script store, run order, prompt engine, settings and device and newsroom links into one
 * running program. The constructor builds the prompt engine and the serial link. CreateMainWindow
 * then loads tables, chooses and reads the configuration, pushes it into every part through
 * ApplySettings, and starts the network links in a fixed order. Opening and appending scripts goes
 * through ConfirmReplaceScript and LoadScript, which replace the script only after a successful
 * read. Every message box passes through Ask, which logs it first. Status messages are logged and
 * their list refreshes are batched on a one-second timer.
 */
#include "app/application.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "app/text_lines.h"
#include "config/config_copies.h"
#include "devices/colour_tables.h"
#include "devices/set_up_block.h"
#include "formats/number_text.h"
#include "formats/store_settings.h"
#include "platform/files.h"
#include "runorder/run_order_options.h"
#include "store/line_fit.h"

namespace telvane::app {

using config::Key;
using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxKind;

namespace {

constexpr std::uint32_t kPureRed = 0x0000FF;
// Size of the work buffer reserved at start-up. If the allocation fails, an error box is shown and
// start-up continues.
constexpr std::size_t kWorkBufferBytes = 32768;

// ReadWholeFile is given a 16 MB cap (16 << 20 bytes). Whenever it returns nothing the list comes
// back empty, so an absent list file reads as having no entries.
std::vector<std::string> LoadListIfPresent(const std::string& path) {
  auto bytes = platform::ReadWholeFile(path, std::uintmax_t{16} << 20);
  return bytes ? SplitLines(*bytes) : std::vector<std::string>();
}

}  // namespace

// Settings start as defaults for the screen's pixels per inch; LoadConfiguration replaces them
// later. The prompt engine is built here, before any window exists, so every later step can use
// engine_.
Application::Application(platform::Host& host, std::string program_dir,
                         std::vector<std::string> arguments, std::ostream* log)
    : host_(host),
      paths_(std::move(program_dir)),
      arguments_(std::move(arguments)),
      log_(log),
      settings_(config::Settings::Defaults(host.facts.pixels_per_inch)) {
  // Font changes coming from the file side reapply the prompt fonts straight away.
  files_.on_fonts_changed = [this] { ApplyPromptFonts(); };
  // A story save marks its story: the run order shows it at once.
  files_.on_save_finished = [this](int) { RefreshScriptWindows(); };
  files_.set_run_order(&run_order_);
  CreatePromptEngine();
  serial_link_ = std::make_unique<SerialLink>(*this);
}

Application::~Application() {
  Destroy();
}

void Application::CreateMainWindow() {
  // 1. The operating-system class is 0 (not recognised) here, so the paths that only some
  //    systems take for the USB prompter stay closed.
  // 2. Run-time state is idle (the members start so); 3. the paths were built from the
  //    program directory.
  // The English catalogue is loaded provisionally, so that texts shown before the configured
  // language is known (tables, chooser) are not empty.
  (void)catalogue_.Load(paths_.File("telvn32.msg"));
  // 4. and 5. The small pictures and the shared lists belong to the windows and Parts that
  //    use them. The empty script exists from here on.
  store_.NewScript();
  // 6.
  LoadTranslationTables();
  // 7.
  SelectConfiguration();
  // 8. The eight-colour table is constant (prompt::kEightColours).
  // 10.
  tpl_path_ = platform::ReplaceExtension(config_path_, ".tpl");
  // The template and run-order list paths take the configuration's name with other extensions, so
  // they follow whichever configuration SelectConfiguration settled on.
  tro_path_ = platform::ReplaceExtension(config_path_, ".tro");
  // 11.
  LoadConfiguration();
  // Must come after LoadConfiguration, so that the store, run order and engine receive the file's
  // values rather than the defaults.
  ApplySettings();
  // The speed the prompt last ran at; the control panel opens on it.
  engine_->SetSpeed(settings_.Int(Key::kSpeedPromptSpeed), false);
  // 12.
  std::string language = settings_.Text(Key::kLanguageLanguage);
  (void)catalogue_.Load(
      paths_.File(CatalogueFileForLanguage(language.empty() ? 'A' : language[0])));
  // 13. and 16.
  LoadConfiguredLists();
  // 22.
  try {
    work_buffer_.resize(kWorkBufferBytes);
  } catch (const std::bad_alloc&) {
    // Start-up goes on after the error box, and work_buffer_ keeps whatever size it had.
    Ask(MessageText(18), BoxKind::kError, BoxButtons::kOk);
  }
  // 27. The DDE links, the remote prompting server, MOS and the master/slave server; the other
  //     newsroom links arrive with their issues.
  if (settings_.Bool(Key::kMainRemotePromptingControl)) {
    // NumberOf gives nothing for text that is not a number. That case, 0, and anything above 65535
    // all fall through to the status message below. For example, "8080" listens and "70000" is
    // refused.
    const auto port = formats::NumberOf<int>(settings_.Text(Key::kMainRemotePromptingPortNumber));
    remote_prompting_ = std::make_unique<prompt::RemotePrompting>(
        host_.network, render_options_, [this](std::string_view text) { ShowStatusMessage(text); });
    // Access comes from the bind-address and allowed-peers keys and is set before Listen is
    // called.
    remote_prompting_->SetAccess(exposure_.AccessFor("Remote prompting", settings_,
                                                     Key::kMainRemotePromptingBindAddress,
                                                     Key::kMainRemotePromptingAllowedPeers));
    if (port && *port > 0 && *port < 65536) {
      remote_prompting_->Listen(static_cast<std::uint16_t>(*port));
    } else {
      ShowStatusMessage("Remote prompting: port \"" +
                        settings_.Text(Key::kMainRemotePromptingPortNumber) + "\" is not a port");
    }
    // The line hooks are added even when the port was refused and nothing is listening.
    engine_->AddLineHooks(remote_prompting_.get());
  }
  // The remaining links start whatever happened with remote prompting.
  StartDdeLinks();
  StartMosLink();
  StartHostLink();
  StartMasterSlaveLink();
  // 14., 17.-21., 23., 24., 26. and 28. are the main window's own (pictures, tool bar, hints,
  // captions, status line colours); 9., 15. and 25. arrive with the editor and the newsroom
  // links.
}

void Application::CreatePromptEngine() {
  // The editor hooks and the overlays are built after the engine because both take *engine_.
  engine_ = std::make_unique<prompt::ScrollEngine>(store_, run_order_, renderer_, prompt_card_,
                                                   host_.clock, host_.timers, prompt_link_);
  editor_prompt_hooks_ = std::make_unique<EditorPromptHooks>(*engine_, store_, run_order_);
  overlays_ = std::make_unique<prompt::Overlays>(settings_, *engine_, host_.clock, paths_.dir);
  // Returns false when the cue cannot move in the card geometry, so the engine knows nothing
  // changed. Otherwise it stores the new cue and returns true.
  engine_->on_move_cue = [this](bool up) {
    const devices::CardGeometry geometry = devices::GeometryOf(settings_);
    const int cue = settings_.Int(Key::kPcCardCue);
    const int moved = up ? devices::CueUp(cue, geometry) : devices::CueDown(cue, geometry);
    if (moved == cue) return false;
    settings_.SetInt(Key::kPcCardCue, moved);
    return true;
  };
}

void Application::OpenPromptDevices() {
  // The set-up source asks the engine and the overlays through lambdas, so it sees their state at
  // each call rather than their state when the devices were opened.
  prompt_card_.SetSetUpSource(devices::MakeSetUpSource(
      settings_, devices::LoadUserCue(paths_.File("usercue.txt")),
      [this] { return engine_ && engine_->prompting(); },
      [this] { return overlays_ ? overlays_->band_rect() : devices::BandRect{}; }));
  prompt_card_.SetColourTableSource(devices::MakeColourTableSource(settings_));
  prompt_output_ = std::make_unique<devices::PromptOutput>(prompt_card_, settings_, host_,
                                                           prompt_link_, devices::NoCardDrivers());
  // A display that went away takes no more words: the prompt stops at once.
  prompt_output_->SetLinkHandlers([this](const std::string&) { engine_->CardLost(); },
                                  [this] { engine_->ShowIdlePage(); });
  // The idle page is sent, and the band re-sent if it is on, only when the output actually opened.
  if (prompt_output_->Open()) {
    engine_->ShowIdlePage();
    if (overlays_->band_on()) overlays_->BandSettingsChanged();
  }
  if (PromptWindows* windows = prompt_link_.windows())
    windows->OutputOpened(prompt_output_->soft_card());
}

void Application::DragCue(int marker_top) {
  settings_.SetInt(Key::kPcCardCue,
                   devices::CueFromPreviewDrag(marker_top, devices::GeometryOf(settings_)));
  engine_->CueDragged();
}

devices::AdjustmentOutcome Application::AdjustPicture(devices::PictureAdjustment adjustment) {
  // Only a changed picture goes further. While prompting, the card set-up is requested as a held
  // operation; when idle it is sent at once.
  const devices::AdjustmentOutcome outcome = devices::AdjustPicture(settings_, adjustment);
  if (outcome != devices::AdjustmentOutcome::kChanged) return outcome;
  ApplySettings();
  if (engine_->prompting()) {
    engine_->RequestHeldOperation(prompt::HeldOp::kCueAdjustment);
  } else {
    prompt_card_.SendSetUp(false);
  }
  // The rewrap timer is created on first use and reused after that.
  if (!picture_rewrap_) {
    picture_rewrap_ = host_.timers.CreateTimer([this] {
      picture_rewrap_->Stop();
      // The text width changed: every paragraph is laid out again; the card gets the new
      // lines through the usual re-send, or the idle page when not prompting.
      engine_->RememberFeed();
      // RewrapParagraph returns the line after the paragraph it laid out, so this walks every
      // paragraph once up to the edit tail.
      for (store::e_object* line = store_.first_line(); line != store_.edit_tail();) {
        line = store::RewrapParagraph(store_, line);
      }
      engine_->EditDone();
      engine_->ShowIdlePage();
      RefreshScriptWindows();
    });
  }
  // Stopping and then starting restarts the 500 ms wait on every adjustment. A run of adjustments
  // therefore rewraps once, 500 ms after the last one.
  picture_rewrap_->Stop();
  picture_rewrap_->Start(500);
  return outcome;
}

void Application::TogglePrompt() {
  // A start that has been requested but not yet begun counts as running, so a second press stops
  // it instead of requesting another start.
  if (engine_->prompting() || engine_->start_requested()) {
    engine_->RequestStop();
  } else {
    engine_->RequestStart(prompt::StartKind::kChosen);
  }
}

void Application::LoadTranslationTables() {
  struct Entry {
    const std::string* path;
    TranslationTable* table;
  };
  // Five tables are loaded in this order. Only the caption table may be absent without an error.
  const Entry entries[] = {{&paths_.host_table, &tables_.host},
                           {&paths_.caption_table, &tables_.caption},
                           {&paths_.dwp_table, &tables_.dwp},
                           {&paths_.mac_table, &tables_.mac},
                           {&paths_.dos_table, &tables_.dos}};
  for (const Entry& e : entries) {
    // The caption table is optional: without it captions go out untranslated.
    if (e.table == &tables_.caption) {
      caption_table_found_ = platform::FileExists(*e.path);
      if (!caption_table_found_) {
        *e.table = IdentityTable();
        continue;
      }
    }
    auto table = LoadTranslationTable(*e.path);
    if (table) {
      *e.table = *table;
    } else {
      // A table that fails to load is filled with kUnfilledEntry and an error box names its path.
      // The remaining tables still load.
      e.table->fill(kUnfilledEntry);
      Ask(MessageText(191) + ": " + *e.path, BoxKind::kError, BoxButtons::kOk);
    }
  }
}

void Application::SelectConfiguration() {
  master_ = config::ReadMasterConfig(paths_.master_config);
  config_path_ = paths_.File(master_.ConfigName());
  // The chooser opens only when the master configuration allows several configurations and a view
  // exists; otherwise the master's named file is used.
  if (!master_.multiple_configuration || view_ == nullptr) return;
  ConfigChooser chooser(ChooserMode::kChoose, paths_.dir, config_path_, catalogue_, host_.dialogs);
  view_->OpenConfigChooser(chooser);
  // A timeout of -1 keeps the loop running until the chooser closes. If nothing was chosen, the
  // master's configuration path stays.
  host_.loop.WaitUntil([&] { return chooser.closed(); }, -1);
  if (chooser.chosen()) {
    config_path_ = *chooser.chosen();
    master_.ini_file = platform::BaseName(config_path_);
  }
}

void Application::LoadConfiguration() {
  auto file = config::ProfileFile::Load(config_path_);
  // A configuration file that fails to load is replaced by an empty profile, and the settings are
  // loaded from that.
  config_file_ = file ? std::move(*file) : config::ProfileFile();
  settings_ = config::Settings::Load(config_file_, host_.facts.pixels_per_inch);
  recent_files_.Load(config_file_);
  config::VersionInfo version = config::SystemVersion(paths_.dir);
  version.screen_width = host_.facts.screen_width;
  version.screen_height = host_.facts.screen_height;
  version.pixels_per_inch = host_.facts.pixels_per_inch;
  settings_.SetVersion(std::move(version));
  // The file's write stamp is recorded together with the contents just read.
  config_file_stamp_ = platform::FileWriteStamp(config_path_);
}

// True only when the file itself holds the key, whatever value settings_ gives for it.
bool Application::ConfigHolds(config::Key key) const {
  const config::KeySpec& key_spec = config::SpecOf(key);
  return config_file_.Get(key_spec.section, key_spec.name).has_value();
}

void Application::LoadConfiguredLists() {
  tpl_list_ = LoadListIfPresent(tpl_path_);
  tro_list_ = LoadListIfPresent(tro_path_);
  RemoveTrailingEmptyLines(tpl_list_);
  RemoveTrailingEmptyLines(tro_list_);

  newstar_list_ = LoadListIfPresent(paths_.newstar_list);
  // These flags record whether each file existed at load. WriteConfiguredLists then rewrites a
  // list whose file existed even when the list is now empty.
  lists_loaded_.newstar = platform::FileExists(paths_.newstar_list);
  lists_loaded_.brackets = platform::FileExists(paths_.brackets_list);
  lists_loaded_.breaks = platform::FileExists(paths_.breaks_list);
  for (const std::string& line : LoadListIfPresent(paths_.brackets_list)) {
    const std::string_view pair = TrimBlanks(line);
    if (pair.empty()) continue;
    // Each non-blank line gives one pair: its first character opens and its second closes, and a
    // one-character line closes with the same character. For example, "()" gives ( and ), and "|"
    // gives | and |.
    bracket_open_.emplace_back(1, pair[0]);
    bracket_close_.emplace_back(1, pair.size() > 1 ? pair[1] : pair[0]);
  }
  for (std::string line : LoadListIfPresent(paths_.breaks_list)) {
    line = std::string(TrimBlanks(line));
    // Break entries are trimmed and upper-cased when they are loaded.
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    breaks_list_.push_back(std::move(line));
  }
}

void Application::StartStartupTimer() {
  if (view_ != nullptr) view_->ReopenAuxiliaryWindows();
  time_prompt_ = host_.timers.CreateTimer([this] { TimePromptTick(); });
  // The start-up tick runs every 50 ms.
  time_prompt_->Start(50);
}

void Application::ShowStatusMessage(std::string_view text) {
  if (view_ != nullptr) {
    // Red also while a story comes in from the host feed.
    const bool alarm = (settings_.Bool(Key::kScriptMultiUser) && script_file_locked_) ||
                       run_order_.guards().host_download;
    view_->SetStatusText(
        text, alarm ? kPureRed : static_cast<std::uint32_t>(settings_.Int(Key::kColorsMessageB)),
        static_cast<std::uint32_t>(settings_.Int(Key::kColorsMessageF)));
  }
  const auto now = host_.clock.LocalNow();
  status_messages_.Add(now, text);
  log_.Write(now, "status", text);
  // The refresh timer is created once. Each message restarts its one-second wait, so a burst of
  // messages refreshes the open list once, a second after the last.
  if (!status_message_timer_) {
    status_message_timer_ = host_.timers.CreateTimer([this] {
      status_message_timer_->Stop();
      if (message_list_open_ && view_ != nullptr) {
        view_->RefreshMessageList(status_messages_.entries());
      }
    });
  }
  status_message_timer_->Start(1000);
}

void Application::ClearStatusLine() {
  if (view_ != nullptr) {
    view_->SetStatusText("", static_cast<std::uint32_t>(settings_.Int(Key::kColorsMessageB)),
                         static_cast<std::uint32_t>(settings_.Int(Key::kColorsMessageF)));
  }
}

BoxAnswer Application::Ask(std::string_view text, BoxKind kind, BoxButtons buttons) {
  log_.Write(host_.clock.LocalNow(), "box", text);
  return host_.dialogs.MessageBox(text, kind, buttons);
}

void Application::SetMessageListOpen(bool open) {
  message_list_open_ = open;
  if (open && view_ != nullptr) view_->RefreshMessageList(status_messages_.entries());
}

Status Application::SaveMessageList(const std::string& path) {
  std::string text;
  // Entries are written one per line with CR LF endings.
  for (const std::string& entry : status_messages_.entries()) text += entry + "\r\n";
  Status saved = platform::WriteFileAtomically(path, text);
  if (!saved) ShowStatusMessage(saved.error().message);
  return saved;
}

std::string Application::ConfiguredFolder(config::Key key) const {
  return platform::LocalFolder(settings_.Text(key));
}

std::string Application::ScriptFolder() const {
  const std::string& name = files_.current_file_name();
  // An unnamed script uses the configured default folder; a named one uses the folder of its file.
  if (name.empty()) return ConfiguredFolder(Key::kConstantsDefaultDir);
  return platform::DirectoryOf(name);
}

void Application::ScriptSaved(const std::string& path) {
  AddRecentFile(path);
  // The editor's panel names the file the script now is.
  if (view_ != nullptr) {
    view_->SetBackgroundMessage(MessageText(113) + " " +
                                platform::BaseName(files_.current_file_name()));
  }
}

void Application::AddRecentFile(const std::string& path) {
  recent_files_.Add(path);
  if (view_ != nullptr) view_->RecentFilesChanged();
}

void Application::ApplySettings() {
  ApplyPromptFonts();
  // Fonts go first, then the options derived from settings_ for the store, run order, timing,
  // renderer and engine. The master/slave, serial and host links follow, each only where it
  // exists.
  store_.options() = formats::StoreOptionsFrom(settings_);
  run_order_.options() = runorder::RunOrderOptionsFrom(settings_);
  run_order_.timing() = runorder::TimingOptionsFrom(settings_);
  render_options_ = prompt::RenderOptionsFrom(settings_);
  engine_->options() = prompt::EngineOptionsFrom(settings_);
  MasterSlaveSettingsChanged();
  if (serial_link_) serial_link_->ApplySettings();
  if (host_link_) host_link_->ApplySettings();
}

void Application::ApplyPromptFonts() {
  // A negative Air Margin is raised to 0, and a missing one reads as 0.
  prompt_fonts_.SetFonts(formats::PromptFontsFrom(settings_));
  // "Air Margin" is a key a station adds by hand, not one the program writes: it is read
  // from the file as the station wrote it.
  prompt_fonts_.set_air_margin(std::max(0, config_file_.GetInt("Template", "Air Margin", 0)));
}

void Application::Information(int message) {
  Ask(MessageText(message), BoxKind::kInformation, BoxButtons::kOk);
}

// Joins the message, the value and the closing message with spaces. For example, message, "3" and
// after give "<message> 3 <after>".
void Application::InformationWithValue(int message, std::string_view value, int after) {
  Ask(MessageText(message) + " " + std::string(value) + " " + MessageText(after),
      BoxKind::kInformation, BoxButtons::kOk);
}

void Application::Error(int message) {
  Ask(MessageText(message), BoxKind::kError, BoxButtons::kOk);
}

bool Application::Confirm(int message) {
  // Only OK counts as confirmed. Cancel, or any other answer, returns false.
  return Ask(MessageText(message), BoxKind::kConfirmation, BoxButtons::kOkCancel) == BoxAnswer::kOk;
}

void Application::ChangedPanel(bool changed) {
  if (view_ != nullptr) view_->SetEditChanged(changed);
}

void Application::Redraw() {
  RefreshScriptWindows();
}

// The bookmark and snapshot windows and the timing window are refreshed with the run order.
void Application::MarkersChanged() {
  RefreshScriptWindows();
}

void Application::RunOrderChanged() {
  RefreshScriptWindows();
}

void Application::OpenSlugDialog() {
  if (view_ != nullptr) view_->OpenSlugDialog();
}

void Application::SetReadOnlyPanel(std::string_view text) {
  if (view_ != nullptr) view_->SetReadOnlyPanel(text);
}

bool Application::OpenScriptByName(const std::string& path) {
  // A missing file is dropped from the recent list and reported before the busy check and before
  // any question about replacing the script.
  if (!platform::FileExists(path)) {
    recent_files_.Remove(path);
    if (view_ != nullptr) view_->RecentFilesChanged();
    Ask(MessageText(4) + ": " + path, BoxKind::kInformation, BoxButtons::kOk);
    return false;
  }
  if (busy_.file_operation || busy_.transfer) {
    Ask(MessageText(873), BoxKind::kInformation, BoxButtons::kOk);
    return false;
  }
  if (!ConfirmReplaceScript()) return false;
  return LoadScript(path, true);
}

bool Application::LoadScript(const std::string& path, bool replace) {
  // Open replaces the script only once the file has been read: a file that cannot be read
  // leaves the script and its name, so a save never writes an emptied script over a good file.
  store::r_object* last_before = store_.run_end()->prev;
  // A replacing open goes through OpenScriptFile; an append reads into the current script.
  const bool loaded = replace ? files_.OpenScriptFile(path) : files_.ReadScriptFile(path);
  // After a replacing open the name takes the .TVL form and the script counts as unchanged. An
  // append marks it changed and checks for duplicate identifiers against the stories before
  // last_before.
  if (loaded && replace) {
    files_.set_current_file_name(formats::ScriptNameFor(path, ".TVL"));
    store_.MarkChanged(false);
  } else if (loaded) {
    store_.MarkChanged(true);
    if (AppendNeedsResequence(last_before)) {
      Ask(MessageText(857), BoxKind::kWarning, BoxButtons::kOk);
    }
  }
  // Loaded stories show their real times, whatever lengths the file carried.
  run_order_.RecountAll();
  RefreshScriptWindows();
  if (view_ != nullptr) {
    // After a failed read the panel goes on naming the script that is still there.
    const std::string& name = files_.current_file_name();
    // After a successful load the panel names the new file's base name. After a failure it names
    // the current script, or MessageText(114) when the script has no name.
    view_->SetBackgroundMessage(
        MessageText(113) + " " +
        (loaded ? platform::BaseName(path)
                : (name.empty() ? MessageText(114) : platform::BaseName(name))));
  }
  return loaded;
}

// Collects the non-empty identifiers up to last_before, then checks each appended story against
// them. When last_before is the run head, the script had no stories, so earlier stays empty and
// the answer is false. For example, existing A and B with appended C and A gives true.
bool Application::AppendNeedsResequence(const store::r_object* last_before) const {
  // An appended story whose identifier the script already has makes two stories answer to
  // one number.
  std::vector<std::string> earlier;
  const store::r_object* entry = store_.run_head()->next;
  if (last_before != store_.run_head()) {
    for (; entry != store_.run_end(); entry = entry->next) {
      if (!entry->story_id.empty()) earlier.push_back(entry->story_id);
      if (entry == last_before) {
        // Steps past last_before so that the second loop starts at the first appended story.
        entry = entry->next;
        break;
      }
    }
  }
  for (; entry != store_.run_end(); entry = entry->next) {
    if (std::find(earlier.begin(), earlier.end(), entry->story_id) != earlier.end()) return true;
  }
  return false;
}

bool Application::ConfirmReplaceScript() {
  if (engine_->prompting()) {
    if (Ask(MessageText(2), BoxKind::kInformation, BoxButtons::kOkCancel) != BoxAnswer::kOk) {
      return false;
    }
    engine_->RequestStop();
  }
  // An unchanged script is replaced without asking.
  if (!store_.script_changed()) return true;
  // Yes goes on to save, No discards, and any other answer keeps the script.
  switch (Ask(MessageText(11), BoxKind::kConfirmation, BoxButtons::kYesNoCancel)) {
    case BoxAnswer::kNo:
      return true;
    case BoxAnswer::kYes:
      break;
    default:
      return false;
  }
  // Repeats until a save finishes or the user chooses to discard or keep.
  for (;;) {
    if (SaveScriptAs()) {
      WaitForSave();
      // A save that failed (its reason was shown) keeps the script, as the close does.
      return files_.save_error_code() == 0;
    }
    // The save was cancelled: discard, choose again, or keep the script.
    switch (Ask(MessageText(3), BoxKind::kConfirmation, BoxButtons::kYesNoCancel)) {
      case BoxAnswer::kYes:
        return true;
      case BoxAnswer::kNo:
        continue;
      default:
        return false;
    }
  }
}

void Application::ShowStoryInEditor(store::r_object* entry) {
  // A null entry, an entry without a line, or the end sentinel leaves the editor as it is.
  if (entry == nullptr || entry->line == nullptr || entry == store_.run_end()) return;
  store_.top_line() = entry->line;
  store_.current_line() = entry->line;
  store_.caret_row = 0;
  store_.caret_column = 0;
  RefreshScriptWindows();
}

bool Application::FileNew() {
  if (!ConfirmReplaceScript()) return false;
  store_.NewScript();
  // The host link's parser is reset together with the new empty script.
  if (host_link_) host_link_->ResetParser();
  files_.set_current_file_name("");
  WaitForBusyWork();
  RefreshScriptWindows();
  return true;
}

bool Application::FileOpen(bool append) {
  if (busy_.file_operation || busy_.transfer) {
    Ask(MessageText(append ? 874 : 873), BoxKind::kInformation, BoxButtons::kOk);
    return false;
  }
  // An append leaves prompting running; only a replacing open asks to stop it.
  if (!append && engine_->prompting()) {
    if (Ask(MessageText(2), BoxKind::kInformation, BoxButtons::kOkCancel) != BoxAnswer::kOk) {
      return false;
    }
    engine_->RequestStop();
  }
  // The filter index is stored back into the settings only after a successful replacing open.
  int filter = settings_.Int(Key::kConstantsFileOpenFilter);
  const auto path = host_.dialogs.ChooseOpenFileOfType(
      MessageText(append ? 362 : 6), ScriptFolder(),
      "All Files (*.*)|*.*|Document Files (*.doc *.docx *.odt)|*.doc;*.docx;*.odt|"
      "Text Files (*.txt)|*.txt|"
      "WRI Files (*.wri)|*.wri|Rich Text Format (*.rtf)|*.rtf|Telvane Files (*.tvl)|*.tvl|"
      "NSML Files (*.sml)|*.sml|NSML Run Order Files (*.oml)|*.oml|"
      "Pagewrangler Files (*.spt)|*.spt",
      filter);
  if (!path) {
    // A cancelled dialog on an unnamed script resets the panel to MessageText(114).
    if (files_.current_file_name().empty() && view_ != nullptr) {
      view_->SetBackgroundMessage(MessageText(113) + " " + MessageText(114));
    }
    return false;
  }
  // The replace question comes after the file has been chosen, so cancelling the dialog asks
  // nothing.
  if (!append && !ConfirmReplaceScript()) return false;
  const bool loaded = LoadScript(*path, !append);
  if (loaded && !append) {
    // Trailing slashes are dropped, except a lone root slash: "/scripts/" becomes "/scripts" and
    // "/" stays. An empty folder is stored as "c:".
    std::string dir = platform::DirectoryOf(*path);
    while (!dir.empty() && dir.back() == '/' && dir.size() > 1) dir.pop_back();
    settings_.SetText(Key::kConstantsDefaultDir, dir.empty() ? "c:" : dir);
    settings_.SetInt(Key::kConstantsFileOpenFilter, filter);
    AddRecentFile(*path);
  }
  return loaded;
}

void Application::SetSaveSetupOnExit(bool on) {
  settings_.SetBool(Key::kMenuAutoSave, on);
  // Turning the setting on only changes settings_. Turning it off writes that one key into the
  // file at once.
  if (on) return;
  Status saved = config::SaveSettingIntoFile(settings_, Key::kMenuAutoSave, config_path_);
  if (!saved) {
    ShowStatusMessage(saved.error().message);
    return;
  }
  MarkConfigurationWritten();
}

bool Application::save_setup_on_exit() const {
  return settings_.Bool(Key::kMenuAutoSave);
}

std::string Application::MainCaption() const {
  // The program's name, never the name of an operating system it does not run on.
  std::string caption = MessageText(597) + " Telvane 32 - Prompting";
  if (settings_.Bool(Key::kLanguagePanEuropean)) caption += " - (Pan European)";
  // With several configurations, the caption adds the configuration file's base name without its
  // extension.
  if (master_.multiple_configuration) {
    caption += " : \"" + platform::ReplaceExtension(platform::BaseName(config_path_), "") + "\"";
  }
  return caption;
}

void Application::PrepareConfigurationSave() {
  // Places and open windows as they are now; the recent files go with the configuration.
  if (view_ != nullptr) view_->StoreWindowPlaces();
  recent_files_.SaveInto(config_file_);
  WriteConfiguredLists();
}

void Application::WriteConfiguredLists() {
  const auto write = [this](const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    Status written = platform::WriteFileAtomically(path, text);
    if (!written) ShowStatusMessage(written.error().message);
  };
  // A list is written when its file existed at load or when it now has entries.
  if (lists_loaded_.newstar || !newstar_list_.empty()) write(paths_.newstar_list, newstar_list_);
  if (lists_loaded_.brackets || !bracket_open_.empty()) {
    std::vector<std::string> pairs;
    // Pairs are joined up to the shorter of the two lists, so an unmatched opener or closer is not
    // written.
    for (std::size_t i = 0; i < bracket_open_.size() && i < bracket_close_.size(); ++i) {
      pairs.push_back(bracket_open_[i] + bracket_close_[i]);
    }
    write(paths_.brackets_list, pairs);
  }
  if (lists_loaded_.breaks || !breaks_list_.empty()) write(paths_.breaks_list, breaks_list_);
}

bool Application::RefusedByConfigurationLock() {
  if (!settings_.Bool(Key::kMainConfigurationLock)) return false;
  Ask(MessageText(500), BoxKind::kInformation, BoxButtons::kOk);
  return true;
}

Status Application::SaveConfiguration() {
  PrepareConfigurationSave();
  if (view_ != nullptr) view_->SetBusy(true);
  ShowStatusMessage(MessageText(1226));
  // Without the panel the card keeps its own speed and the engine's reads 0: nothing to keep.
  if (const int speed = engine_->speed();
      speed >= prompt::kSpeedMin && speed <= prompt::kSpeedMax) {
    // Only a speed inside the engine's range replaces the stored one, so a reading of 0 keeps the
    // previous value.
    settings_.SetInt(Key::kSpeedPromptSpeed, speed);
  }
  Status saved = config::SaveSettingsFile(settings_, config_path_, &config_file_);
  if (view_ != nullptr) view_->SetBusy(false);
  ClearStatusLine();
  if (!saved) {
    ShowStatusMessage(saved.error().message);
    return saved;
  }
  // After a successful save the file is read again so that config_file_ matches what was written.
  // If that read fails, the copy already held stays.
  if (auto written = config::ProfileFile::Load(config_path_)) config_file_ = std::move(*written);
  MarkConfigurationWritten();
  return saved;
}

Status Application::SaveConfigCopy(const std::string& chosen) {
  PrepareConfigurationSave();
  // Lists and window places are gathered first, then the settings are written under the chosen
  // name. A failure is shown and returned.
  auto written = config::SaveConfigAs(settings_, chosen, &config_file_);
  if (!written) {
    ShowStatusMessage(written.error().message);
    return written.error();
  }
  MarkConfigurationWritten();
  return {};
}

Status Application::LoadConfigCopy(const std::string& chosen) {
  Status loaded = config::LoadConfig(settings_, chosen, host_.facts.pixels_per_inch);
  if (!loaded) {
    ShowStatusMessage(loaded.error().message);
    return loaded;
  }
  // A loaded configuration is pushed into every part before the view applies it and the notice box
  // appears.
  ApplySettings();
  if (view_ != nullptr) view_->ApplyConfiguration();
  Ask(MessageText(601), BoxKind::kInformation, BoxButtons::kOk);
  return loaded;
}

void Application::RewriteMasterConfig() {
  master_.ini_file = platform::BaseName(config_path_);
  Status saved = config::WriteMasterConfig(paths_.master_config, master_);
  if (!saved) ShowStatusMessage(saved.error().message);
}

ConfigChooser Application::MakeConfigChooser(ChooserMode mode) {
  return ConfigChooser(mode, paths_.dir, config_path_, catalogue_, host_.dialogs,
                       [this](const std::string& path) { (void)SaveConfigurationAs(path); });
}

Status Application::SaveConfigurationAs(const std::string& path) {
  // The new path and master name are set before saving, and they stay set even when the save
  // fails.
  config_path_ = path;
  master_.ini_file = platform::BaseName(path);
  Status saved = SaveConfiguration();
  if (saved && view_ != nullptr) {
    std::string caption = MainCaption();
    // The caption is cut at its first ':' and the new name is added. A caption without ':' stays
    // whole, because find returns npos and substr(0, npos) takes everything.
    caption = caption.substr(0, caption.find(':'));
    view_->SetMainCaption(caption + ": \"" + platform::ReplaceExtension(master_.ini_file, "") +
                          "\"");
  }
  return saved;
}

}  // namespace telvane::app
