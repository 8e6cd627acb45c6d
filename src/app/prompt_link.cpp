#include "app/prompt_link.h"

#include "app/application.h"
#include "config/settings_keys.h"
#include "prompt/bookmarks.h"
#include "runorder/run_times.h"
#include "store/line_markers.h"

namespace telvane::app {

void PromptLink::StatusMessage(std::string_view text) {
  if (text.empty()) {
    app_.ClearStatusLine();
  } else {
    app_.ShowStatusMessage(text);
  }
}

void PromptLink::Information(std::string_view text) {
  app_.Ask(text, platform::BoxKind::kInformation, platform::BoxButtons::kOk);
}

std::string PromptLink::MessageText(int number) const { return app_.MessageText(number); }

void PromptLink::CloseMainWindow() {
  if (ShellView* view = app_.view()) view->CloseMainWindow();
}

namespace {

// What the operator is told when a hand controller or the engine reaches a feature this
// program does not have yet, so that a press never passes unseen.
std::string NotAvailable(std::string_view feature) {
  return std::string(feature) + " not available";
}

}  // namespace

void PromptLink::FunctionButton(int function) {
  switch (function) {
    case prompt::function_button::kCaptions:
      app_.serial_link().ToggleCaptions();
      break;
    case prompt::function_button::kSnapshot:
      // Sets, never clears: a second press on the same line keeps the snapshot.
      if (store::e_object* line = app_.store().current_line().get()) {
        store::SetSnapshot(app_.store(), *line, store::SnapshotMode::kSet);
      }
      break;
    case prompt::function_button::kBookmark:
      if (store::e_object* line = app_.store().current_line().get()) {
        prompt::SetBookmark(app_.store(), *line);
      }
      break;
    case prompt::function_button::kInverse: {
      // As "&Inverse Video" of the Prompt menu: the next page the card takes is drawn so, and
      // the button's lamp shows it.
      const bool on = !app_.settings().Bool(config::Key::kPcCardInverse);
      app_.settings().SetBool(config::Key::kPcCardInverse, on);
      app_.SettingsChanged();
      if (windows_ != nullptr) windows_->InverseVideoChanged(on);
      break;
    }
    case prompt::function_button::kTimer:
      app_.overlays().StartBackgroundTimer(
          app_.settings().Int(config::Key::kPromptBackgroundTimerFunctionPreset), true);
      break;
    default:
      break;
  }
}

void PromptLink::HeldOperation(prompt::HeldOp op) {
  switch (op) {
    case prompt::HeldOp::kJumpResetCaptions:
    case prompt::HeldOp::kRefreshRunOrder:
      if (windows_ != nullptr) windows_->CurrentStoryChanged();
      break;
    case prompt::HeldOp::kMainRefresh:
    case prompt::HeldOp::kMainRefreshOther:
      // The background band switched while prompting goes out under this hold.
      app_.overlays().CarryOutBandSwitch();
      app_.RefreshScriptWindows();
      break;
    case prompt::HeldOp::kEditorRefresh:
      app_.RefreshScriptWindows();
      break;
    case prompt::HeldOp::kMessagePageForward:
    case prompt::HeldOp::kMessagePage:
      app_.overlays().SendHeldMessagePage();
      break;
    case prompt::HeldOp::kQueueRefresh:
      StatusMessage(NotAvailable("Queue refresh"));
      break;
    default:
      break;
  }
}

void PromptLink::TimingLineReached(const store::e_object& line) {
  // At one unit a second the instruction's units are its seconds.
  const std::uint32_t seconds = runorder::TimingValue(line.text_a + line.text_b, 1.0, true);
  if (seconds > 0) app_.overlays().StartBackgroundTimer(seconds, true);
}

void PromptLink::ShowMessage(int catalogue_number, platform::BoxKind kind) {
  app_.Ask(app_.MessageText(catalogue_number), kind, platform::BoxButtons::kOk);
}

}  // namespace telvane::app
