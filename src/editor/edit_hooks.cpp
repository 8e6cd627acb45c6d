/*
 * Keeps the store's own run-order entries in step with slug-line edits, for a store without a run
 * order model. Each hook changes the entry, or the line's slug flag and story pointer, and then
 * sends one run-order-changed notice.
 */
#include "editor/edit_hooks.h"

#include "runorder/slug_syntax.h"

namespace telvane::editor {

store::r_object* StoreRunOrderEdits::CreateStory(store::e_object& slug_line) {
  slug_line.flags |= store::line_flag::kSlugLine;
  store::r_object* entry = store_.CreateStoryEntry(&slug_line);
  store_.notices().RunOrderChanged();
  return entry;
}

// The entry's line is read before the entry is removed. An entry without a line only sends the
// notice.
void StoreRunOrderEdits::RemoveStory(store::r_object& entry) {
  store::e_object* line = entry.line;
  store_.RemoveStoryEntry(&entry);
  if (line != nullptr) {
    line->flags &= ~store::line_flag::kSlugLine;
    line->story = nullptr;
  }
  store_.notices().RunOrderChanged();
}

// The old line is cleared before the new one is marked, so moving a story to its own line leaves
// that line marked.
void StoreRunOrderEdits::MoveStory(store::r_object& entry, store::e_object& to) {
  store::e_object* from = entry.line;
  if (from != nullptr) {
    from->flags &= ~store::line_flag::kSlugLine;
    from->story = nullptr;
  }
  to.flags |= store::line_flag::kSlugLine;
  to.story = &entry;
  entry.line = &to;
  store_.notices().RunOrderChanged();
}

// The story id is read again from the line's whole text, both halves, between the configured
// brackets.
void StoreRunOrderEdits::StoryNumberEdited(store::r_object& entry) {
  if (entry.line != nullptr) {
    const runorder::SlugIds ids = runorder::ReadSlugIds(entry.line->text_a + entry.line->text_b,
                                                        store_.options().slug_open_bracket,
                                                        store_.options().slug_close_bracket);
    entry.story_id = ids.story_id;
  }
  store_.notices().RunOrderChanged();
}

}  // namespace telvane::editor
