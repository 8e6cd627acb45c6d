#pragma once

// The shell's side of the editor: after every edit the story's time is counted again and
// the windows that show the script follow; the editor's panels and story edits reach the
// subsystems that carry them out.

#include <string>

#include "editor/edit_hooks.h"
#include "editor/edit_panels.h"
#include "editor/run_order_edits_adapter.h"

namespace telvane::app {

class Application;

// What the windows do when the editor changed the script. The program serves every call.
class EditorWindows {
 public:
  virtual ~EditorWindows() = default;
  // The story of line changed its text: its time is counted again, the times after it and
  // the programme timing follow.
  virtual void StoryEdited(const store::e_object& line) = 0;
  // Stories began or ended: every time was counted again and the run order shows them.
  virtual void StoriesChanged() = 0;
  // The prompt preview draws the changed text.
  virtual void PreviewChanged() = 0;
};

class EditorLink : public editor::EditObserver, public editor::EditPanelHooks {
 public:
  explicit EditorLink(Application& app);

  // The windows, once the program has made them.
  void SetWindows(EditorWindows* windows) { windows_ = windows; }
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
  EditorWindows* windows_ = nullptr;
};

}  // namespace telvane::app
