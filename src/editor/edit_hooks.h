#pragma once

// What the editor asks of the rest of the program: the run order for story entries, the
// scroll engine for edits while prompting, and the shell for what follows every edit.

#include "editor/edit_panels.h"
#include "store/script_store.h"

namespace telvane::editor {

class RunOrderEdits {
 public:
  virtual ~RunOrderEdits() = default;
  // line becomes the slug line of a new story; null when the entry could not be made.
  virtual store::r_object* CreateStory(store::e_object& slug_line) = 0;
  // The story ends: its entry goes, its slug line becomes ordinary.
  virtual void RemoveStory(store::r_object& entry) = 0;
  // The story's slug line is now to.
  virtual void MoveStory(store::r_object& entry, store::e_object& to) = 0;
  // The operator edited the story's slug line: its identifiers are read again.
  virtual void StoryNumberEdited(store::r_object& entry) = 0;
};

// The store's own run-order list kept in step, for a store without a run order model (the
// command line tools and the editor's tests).
class StoreRunOrderEdits : public RunOrderEdits {
 public:
  explicit StoreRunOrderEdits(store::ScriptStore& store) : store_(store) {}
  store::r_object* CreateStory(store::e_object& slug_line) override;
  void RemoveStory(store::r_object& entry) override;
  void MoveStory(store::r_object& entry, store::e_object& to) override;
  void StoryNumberEdited(store::r_object& entry) override;

 private:
  store::ScriptStore& store_;
};

class PromptEditHooks {
 public:
  virtual ~PromptEditHooks() = default;
  // The story on air while prompting, or null.
  virtual const store::r_object* OnAirStory() const = 0;
  // Before an edit while prompting: the feed position is remembered.
  virtual void RememberFeed() = 0;
  // After it: the card's page is sent again from the remembered position.
  virtual void FeedChanged() = 0;
};

// What one edit changed.
struct EditNotice {
  // The first line the edit changed and the caret line after it: their stories' times are
  // counted again.
  const store::e_object* first_line = nullptr;
  const store::e_object* caret_line = nullptr;
  // Lines were inserted or deleted.
  bool lines_changed = false;
  // Stories began or ended: every story's time is counted again.
  bool stories_changed = false;
};

// One notification after every edit of the editor model, served by the shell: story time,
// run order, programme timing, bookmarks and the prompt preview follow.
class EditObserver {
 public:
  virtual ~EditObserver() = default;
  virtual void ScriptEdited(const EditNotice& notice) = 0;
};

// Everything the editor reaches outside itself.
struct EditorLinks {
  RunOrderEdits& run_order;
  PromptEditHooks& prompt;
  EditObserver& observer;
  EditPanelHooks& panels;
};

}  // namespace telvane::editor
