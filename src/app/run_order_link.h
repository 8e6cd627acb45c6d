#pragma once

// The shell's side of the run order: what changed reaches the windows and the prompt engine,
// questions reach the operator through the catalogue.

#include <functional>
#include <string>

#include "runorder/run_order_observer.h"
#include "runorder/run_order_windows.h"
#include "store/line_refs.h"

namespace telvane::app {

class Application;

class RunOrderLink : public runorder::RunOrderObserver, public runorder::RunOrderDialogs {
 public:
  explicit RunOrderLink(Application& app) : app_(app) {}

  // The run order windows, once they exist (null while they do not).
  void SetWindows(runorder::RunOrderWindows* windows) { windows_ = windows; }

  // RunOrderObserver
  void FreezePrompt() override;
  void ReleasePrompt() override;
  void RunOrderChanged() override;
  void SelectionChanged(store::r_object* first, store::r_object* last) override;
  void ScrollRowToTop(int row) override;
  void ShowInEditor(store::r_object* entry) override;
  void RefreshEditor() override;
  void TimingChanged() override;
  void ProgrammeListChanged() override;
  void EntryRemoved(const store::r_object& entry) override;
  void ReferencesMoved(const store::r_object& from, store::r_object& to) override;
  void AirStoryChanged(store::r_object* entry, bool story_changed) override;
  void BackgroundMessage(const std::string& slug_text) override;
  void PromptJumpTo(store::r_object* entry) override;
  void PromptResumeOn(store::e_object* line) override;
  void PromptRestartOn(store::r_object* entry) override;
  void PromptRebuild() override;
  void PromptStopRequested() override;
  void PromptReposition() override;
  bool DeleteThroughMos(store::r_object& entry) override;

  // RunOrderDialogs
  void Information(const runorder::MessagePieces& text) override;
  bool Confirm(const runorder::MessagePieces& text, runorder::Buttons buttons) override;
  void StatusMessage(const runorder::MessagePieces& text) override;

 private:
  std::string Join(const runorder::MessagePieces& pieces) const;
  Application& app_;
  runorder::RunOrderWindows* windows_ = nullptr;
  int frozen_ = 0;
};

}  // namespace telvane::app
