#pragma once

// The run order's observer and dialogues for programs without windows or an operator (the
// command-line tool's prompt simulation, benchmarks): there is nothing to redraw, the caller
// drives the prompt itself, confirmations are refused and MOS takes no deletion.

#include "runorder/run_order_observer.h"

namespace telvane::runorder {

class HeadlessRunOrderObserver : public RunOrderObserver {
 public:
  void FreezePrompt() override {}
  void ReleasePrompt() override {}
  void RunOrderChanged() override {}
  void SelectionChanged(store::r_object*, store::r_object*) override {}
  void ScrollRowToTop(int) override {}
  void ShowInEditor(store::r_object*) override {}
  void RefreshEditor() override {}
  void TimingChanged() override {}
  void ProgrammeListChanged() override {}
  void EntryRemoved(const store::r_object&) override {}
  void ReferencesMoved(const store::r_object&, store::r_object&) override {}
  void AirStoryChanged(store::r_object*, bool) override {}
  void BackgroundMessage(const std::string&) override {}
  void PromptJumpTo(store::r_object*) override {}
  void PromptResumeOn(store::e_object*) override {}
  void PromptRestartOn(store::r_object*) override {}
  void PromptRebuild() override {}
  void PromptStopRequested() override {}
  void PromptReposition() override {}
  bool DeleteThroughMos(store::r_object&) override { return false; }
};

class HeadlessRunOrderDialogs : public RunOrderDialogs {
 public:
  void Information(const MessagePieces&) override {}
  bool Confirm(const MessagePieces&, Buttons) override { return false; }
  void StatusMessage(const MessagePieces&) override {}
};

}  // namespace telvane::runorder
