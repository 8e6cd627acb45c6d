/*
 * Connects the application to the serial lines and the caption output. The constructor creates
 * both with this object as their callback target and hands the caption output to the prompt engine
 * as line hooks. The destructor removes the hooks before it closes the lines. Line reports go to
 * the status line and message boxes, and host bytes go to the receiver once it is set. Caption
 * bytes go out on the caption line, and the windows hear of each change in caption state.
 * overflow_reported_ is shared by OpenLines and SendToEncoder, so a stalled encoder is reported
 * once per stall.
 */
#include "app/serial_link.h"

#include "app/application.h"

namespace telvane::app {

using config::Key;

namespace {

// Picks the bracket setting that belongs to the selected newsroom system. ENPS and OS2000 share
// one key, and every other system gives false.
bool CurlyBracketsRemoved(const config::Settings& s) {
  switch (SelectedNewsroom(s)) {
    case NewsroomSystem::kEnps:
    case NewsroomSystem::kOs2000:
      return s.Bool(Key::kMainEnpsCaptionCurlyBrackets);
    case NewsroomSystem::kApNews:
      return s.Bool(Key::kMainApNewsCaptionCurlyBrackets);
    default:
      return false;
  }
}

}  // namespace

SerialLink::SerialLink(Application& app) : app_(app) {
  lines_ = std::make_unique<devices::SerialLines>(app_.settings(), app_.host().serial,
                                                  static_cast<devices::SerialLinesView&>(*this));
  captions_ = std::make_unique<devices::CaptionOutput>(app_.store(), app_.render_options(),
                                                       app_.host().timers,
                                                       static_cast<devices::CaptionSink&>(*this));
  // The caption output follows the engine's lines from here on. The destructor removes it with
  // RemoveLineHooks before the object is freed.
  app_.engine().AddLineHooks(captions_.get());
}

SerialLink::~SerialLink() {
  app_.engine().RemoveLineHooks(captions_.get());
  CloseLines();
}

void SerialLink::SetWindows(CaptionWindows* windows) {
  windows_ = windows;
  // Windows that are attached late are brought up to date at once with the line's open state and
  // the output's on state.
  if (windows_ != nullptr) windows_->CaptionPanel(lines_->caption().IsOpen(), captions_->on());
}

void SerialLink::ApplySettings() {
  // The options are rebuilt from the current settings on every call, and the caption table is set
  // again, so a reloaded table also takes effect.
  captions_->options() =
      devices::CaptionOptionsFrom(app_.settings(), CurlyBracketsRemoved(app_.settings()));
  captions_->SetTable(app_.tables().caption);
}

void SerialLink::OpenLines() {
  // Caption output starts off; the encoder hears nothing until it is switched on.
  if (captions_->on()) captions_->Toggle(false);
  lines_->OpenLines();
  ApplySettings();
  // Cleared so that a line reopened after a stall can report the next overflow.
  overflow_reported_ = false;
}

void SerialLink::CloseLines() {
  lines_->CloseLines();
}

std::string SerialLink::MessageText(int number) const {
  return app_.MessageText(number);
}

void SerialLink::StatusMessage(std::string_view text) {
  app_.ShowStatusMessage(text);
}

void SerialLink::Warning(std::string_view text) {
  app_.Ask(text, platform::BoxKind::kWarning, platform::BoxButtons::kOk);
}

void SerialLink::HostLineData(std::string_view bytes) {
  // Host input is taken only once the main window and the feed's parser exist.
  if (host_receiver_ != nullptr) host_receiver_->HostLineData(bytes);
}

void SerialLink::CaptionLineChanged(bool open) {
  if (open && !app_.caption_table_found()) {
    app_.ShowStatusMessage("Caption table \"telvn32.cap\" not found: captions are not translated");
  }
  if (windows_ != nullptr) windows_->CaptionPanel(open, captions_->on());
}

void SerialLink::SendToEncoder(std::string_view bytes) {
  switch (lines_->caption().Write(bytes)) {
    case platform::WriteResult::kQueued:
      // A write that is accepted again rearms the report, so each new stall is reported once.
      overflow_reported_ = false;
      break;
    case platform::WriteResult::kQueueFull:
      // An encoder that stopped reading: what it does not take is dropped, and said once.
      if (!overflow_reported_) {
        app_.ShowStatusMessage(MessageText(810) + " " +
                               "the encoder is not taking text: captions dropped");
        overflow_reported_ = true;
      }
      break;
    case platform::WriteResult::kClosed:
      break;
  }
}

void SerialLink::CaptionsSwitched(bool on, bool /*by_operator*/) {
  // The remote control client hears of the operator's switch once that link exists.
  app_.engine().SetCaptionsOn(on);
  // The engine hears of the switch before the panel is redrawn with the new state.
  if (windows_ != nullptr) windows_->CaptionPanel(lines_->caption().IsOpen(), on);
}

void SerialLink::CaptionDisplayChanged(const std::vector<std::string>& lines) {
  if (windows_ != nullptr) windows_->CaptionData(lines);
}

}  // namespace telvane::app
