#pragma once

// The shell's side of the editor: after every edit the story's time is counted again and
// the windows that show the script follow; the editor's panels and story edits reach the
// subsystems that carry them out.

#include <functional>
#include <string>

#include "editor/edit_hooks.h"
#include "editor/edit_panels.h"
#include "editor/run_order_edits_adapter.h"

namespace telvane::app {

class Application;

// What the windows do when the editor changed the script; each is set by the program once
// its window exists and left empty where there is no such window (a test without it).
struct EditorWindows {
  // The run order grid and the programme timing window show the new times.
  std::function<void()> run_order_changed;
  // The prompt preview draws the changed text.
  std::function<void()> preview_changed;
};

class EditorLink : public editor::EditObserver, public editor::EditPanelHooks {
 public:
  explicit EditorLink(Application& app);

  EditorWindows& windows() { return windows_; }
  // Everything the editor window and the slug dialogue reach.
  editor::EditorLinks links();

  // editor::EditObserver
  void ScriptEdited(const editor::EditNotice& notice) override;

  // editor::EditPanelHooks
  void PlayMacro(int macro) override;
  void SetBackgroundMessage(const std::string& text) override;
  void StartBackgroundTimer(int seconds) override;
  void ReturnPressed() override;
  void EnpsRefresh() override;

 private:
  void NotAvailable(const std::string& what);

  Application& app_;
  editor::RunOrderEditsAdapter run_order_edits_;
  EditorWindows windows_;
};

}  // namespace telvane::app
