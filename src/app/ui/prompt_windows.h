#pragma once

// The windows that follow the prompt: the main window's prompt and blank controls, the
// preview, the run order, the editor, and the Presenter View of a soft card in this program.

#include <QPointer>
#include <functional>
#include <memory>

#include "app/prompt_link.h"

namespace telvane::app {
class Application;
}

namespace telvane::ui {

class TMainForm;
class TPromptOutput;
class TRunScreen;
class TEditScreen;
class TPresenterDisplay;
class RunOrderShell;

class TPromptWindows : public app::PromptWindows {
 public:
  // editor: the editor now, or null while it is closed. Set on app until destroyed.
  TPromptWindows(app::Application& app, TMainForm& main_form, TPromptOutput* preview,
                 TRunScreen* run_screen, RunOrderShell* run_order_shell,
                 std::function<TEditScreen*()> editor);
  ~TPromptWindows() override;
  TPromptWindows(const TPromptWindows&) = delete;
  TPromptWindows& operator=(const TPromptWindows&) = delete;

  void PromptingChanged(bool prompting) override;
  void PreviewChanged() override;
  void PreviewBlack() override;
  void PromptLine(const store::e_object* line, bool prompting) override;
  void ShowLine(store::e_object* line) override;
  void BlankChanged(bool blanked) override;
  void CurrentStoryChanged() override;
  void OutputOpened(devices::SoftCard* card) override;
  void InverseVideoChanged(bool on) override;

  TPresenterDisplay* presenter_view() const { return presenter_view_.get(); }

 private:
  app::Application& app_;
  TMainForm& main_form_;
  QPointer<TPromptOutput> preview_;
  QPointer<TRunScreen> run_screen_;
  QPointer<RunOrderShell> run_order_shell_;
  std::function<TEditScreen*()> editor_;
  std::unique_ptr<TPresenterDisplay> presenter_view_;
};

}  // namespace telvane::ui
