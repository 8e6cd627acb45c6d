#include "app/prompt_link.h"

#include "app/application.h"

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
  // Snapshots and bookmarks come with their windows, inverse video and the background timer
  // with the prompt pages and overlays.
  switch (function) {
    case prompt::function_button::kCaptions:
      app_.serial_link().ToggleCaptions();
      break;
    case prompt::function_button::kSnapshot:
      StatusMessage(NotAvailable("Function button: snapshot"));
      break;
    case prompt::function_button::kBookmark:
      StatusMessage(NotAvailable("Function button: bookmark"));
      break;
    case prompt::function_button::kInverse:
      StatusMessage(NotAvailable("Function button: inverse video"));
      break;
    case prompt::function_button::kTimer:
      StatusMessage(NotAvailable("Function button: ten-second timer"));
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
    case prompt::HeldOp::kEditorRefresh:
    case prompt::HeldOp::kMainRefresh:
    case prompt::HeldOp::kMainRefreshOther:
      app_.RefreshScriptWindows();
      break;
    case prompt::HeldOp::kMessagePageForward:
    case prompt::HeldOp::kMessagePage:
      StatusMessage(NotAvailable("Prompt message page"));
      break;
    case prompt::HeldOp::kQueueRefresh:
      StatusMessage(NotAvailable("Queue refresh"));
      break;
    default:
      break;
  }
}

void PromptLink::TimingLineReached(const store::e_object& /*line*/) {
  StatusMessage(NotAvailable("Background timer"));
}

void PromptLink::ShowMessage(int catalogue_number, platform::BoxKind kind) {
  app_.Ask(app_.MessageText(catalogue_number), kind, platform::BoxButtons::kOk);
}

}  // namespace telvane::app
