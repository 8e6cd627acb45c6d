#include "app/editor_link.h"

#include "app/application.h"
#include "runorder/run_times.h"

namespace telvane::app {

EditorLink::EditorLink(Application& app) : app_(app), run_order_edits_(app.run_order()) {}

editor::EditorLinks EditorLink::links() {
  return {run_order_edits_, app_.editor_prompt_hooks(), *this, *this};
}

void EditorLink::ScriptEdited(const editor::EditNotice& notice) {
  const runorder::TimingOptions& timing = app_.run_order().timing();
  store::ScriptStore& store = app_.store();
  if (notice.stories_changed) {
    runorder::RecountAllStories(store, timing);
    if (windows_ != nullptr) windows_->StoriesChanged();
  } else {
    const store::r_object* counted = nullptr;
    for (const store::e_object* line : {notice.first_line, notice.caret_line}) {
      if (line == nullptr || store::IsMargin(*line) || line == store.edit_tail()) continue;
      // An edit within one story counts it once.
      const store::r_object* story = app_.run_order().StoryOfLine(line);
      if (story != nullptr && story == counted) continue;
      counted = story;
      // The run order window counts the story itself, so that it can move the times after it
      // by the difference.
      if (windows_ != nullptr) {
        windows_->StoryEdited(*line);
      } else {
        runorder::UpdateStoryLength(store, *line, timing);
      }
    }
  }
  if (windows_ != nullptr) windows_->PreviewChanged();
}

void EditorLink::NotAvailable(const std::string& what) {
  app_.ShowStatusMessage(what + " not available");
}

// Macros belong to the periphery that has no feature of its own yet.
void EditorLink::PlayMacro(int macro) {
  NotAvailable("Macro " + std::to_string(macro + 1));
}

void EditorLink::SetBackgroundMessage(const std::string& text) {
  app_.overlays().SetBackgroundMessage(text);
  // The preview shows the band too.
  app_.RefreshScriptWindows();
}

void EditorLink::StartBackgroundTimer(int seconds) {
  app_.overlays().StartBackgroundTimer(seconds, false);
}

// The font strip's Return button has no feature of its own yet.

void EditorLink::ReturnPressed() {
  NotAvailable("Return");
}

// The ENPS link carries the refresh.
void EditorLink::EnpsRefresh() {
  NotAvailable("ENPS refresh");
}

}  // namespace telvane::app
