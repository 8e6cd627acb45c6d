#pragma once

// The shell's side of the prompt: what the scroll engine and the prompt output tell the
// operator reaches the status line, the boxes and the windows that show the prompt.

#include <string>
#include <string_view>

#include "devices/prompt_output.h"
#include "editor/edit_hooks.h"
#include "prompt/scroll_engine.h"
#include "runorder/run_order.h"

namespace telvane::app {

class Application;

// What the windows do when the prompt changes. The program serves every call.
class PromptWindows {
 public:
  virtual ~PromptWindows() = default;
  virtual void PromptingChanged(bool prompting) = 0;
  virtual void PreviewChanged() = 0;
  virtual void PreviewBlack() = 0;
  virtual void PromptLine(const store::e_object* line, bool prompting) = 0;
  virtual void ShowLine(store::e_object* line) = 0;
  virtual void BlankChanged(bool blanked) = 0;
  // A story jump: the run order shows the current story anew.
  virtual void CurrentStoryChanged() = 0;
  // The prompt output opened; the soft card when it runs in this program, else null.
  virtual void OutputOpened(devices::SoftCard* card) = 0;
  // Inverse video was switched from a hand controller's function button: the menu item's
  // check mark and the preview follow.
  virtual void InverseVideoChanged(bool on) = 0;
};

class PromptLink : public prompt::ScrollEngineView, public devices::OutputReporter {
 public:
  explicit PromptLink(Application& app) : app_(app) {}
  // The windows, once the program has made them; a program without windows (the tests of
  // the core of the shell) leaves them unset and nothing is shown.
  void SetWindows(PromptWindows* windows) { windows_ = windows; }
  PromptWindows* windows() const { return windows_; }

  // ScrollEngineView
  void PromptingChanged(bool prompting) override {
    if (windows_ != nullptr) windows_->PromptingChanged(prompting);
  }
  void PreviewChanged() override {
    if (windows_ != nullptr) windows_->PreviewChanged();
  }
  void PreviewBlack() override {
    if (windows_ != nullptr) windows_->PreviewBlack();
  }
  void PromptLineChanged(const store::e_object* line, bool prompting) override {
    if (windows_ != nullptr) windows_->PromptLine(line, prompting);
  }
  void ShowLineInEditor(store::e_object* line) override {
    if (windows_ != nullptr) windows_->ShowLine(line);
  }
  void BlankChanged(bool blanked) override {
    if (windows_ != nullptr) windows_->BlankChanged(blanked);
  }
  void StatusMessage(std::string_view text) override;
  void Information(std::string_view text) override;
  std::string MessageText(int number) const override;
  void CloseMainWindow() override;
  void FunctionButton(int function) override;
  void HeldOperation(prompt::HeldOp op) override;
  void TimingLineReached(const store::e_object& line) override;

  // OutputReporter
  void ShowStatus(const std::string& text) override { StatusMessage(text); }
  void ShowMessage(int catalogue_number, platform::BoxKind kind) override;

 private:
  Application& app_;
  PromptWindows* windows_ = nullptr;
};

// The editor's edits while prompting: the feed is remembered before an edit the card shows
// and the page re-sent after it.
class EditorPromptHooks : public editor::PromptEditHooks {
 public:
  EditorPromptHooks(prompt::ScrollEngine& engine, store::ScriptStore& store,
                    runorder::RunOrder& run_order)
      : engine_(engine), store_(store), run_order_(run_order) {}
  const store::r_object* OnAirStory() const override { return run_order_.air_story(); }
  void RememberFeed() override {
    if (engine_.UpdateNeeded(store_.current_line().get())) engine_.RememberFeed();
  }
  void FeedChanged() override { engine_.EditDone(); }

 private:
  prompt::ScrollEngine& engine_;
  store::ScriptStore& store_;
  runorder::RunOrder& run_order_;
};

}  // namespace telvane::app
