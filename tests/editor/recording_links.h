#pragma once

// What the editor reaches outside itself, recorded for tests: the scroll engine's edit hooks,
// the edit notification and the panels' requests.

#include <string>
#include <vector>

#include "editor/edit_hooks.h"
#include "editor/edit_panels.h"

namespace telvane::editor::testing {

class RecordingPrompt : public PromptEditHooks {
 public:
  const store::r_object* OnAirStory() const override { return on_air; }
  void RememberFeed() override { ++remembered; }
  void FeedChanged() override { ++changed; }
  const store::r_object* on_air = nullptr;
  int remembered = 0;
  int changed = 0;
};

class RecordingEdits : public EditObserver {
 public:
  void ScriptEdited(const EditNotice& notice) override { notices.push_back(notice); }
  std::vector<EditNotice> notices;
};

class RecordingPanels : public EditPanelHooks {
 public:
  // Lines read like "macro 4" or "timer 30", so one vector comparison checks both the requests and
  // their order.
  void PlayMacro(int macro) override { asked.push_back("macro " + std::to_string(macro)); }
  void SetBackgroundMessage(const std::string& text) override {
    asked.push_back("message " + text);
  }
  void StartBackgroundTimer(int seconds) override {
    asked.push_back("timer " + std::to_string(seconds));
  }
  void ReturnPressed() override { asked.emplace_back("return"); }
  void EnpsRefresh() override { asked.emplace_back("enps"); }
  std::vector<std::string> asked;
};

}  // namespace telvane::editor::testing
