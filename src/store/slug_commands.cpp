/*
 * Turns bracketed lines into slug lines and a slug line back into an ordinary one, with entry
 * creation and removal going through a SlugEntries pair of callbacks.
 */
#include "store/slug_commands.h"

#include "store/line_fit.h"

namespace telvane::store {

SlugEntries StoreSlugEntries(ScriptStore& store) {
  // Both callbacks hold store by reference, so the store must outlive the returned SlugEntries.
  return {[&store](e_object& line) {
            line.flags |= line_flag::kSlugLine;
            store.CreateStoryEntry(&line);
          },
          [&store](r_object& entry) {
            // The line is read first because RemoveStoryEntry frees the entry.
            e_object* line = entry.line;
            store.RemoveStoryEntry(&entry);
            if (line != nullptr) {
              line->flags &= ~line_flag::kSlugLine;
            }
          }};
}

int InsertSlugLines(ScriptStore& store, const SlugEntries& entries) {
  const StoreOptions& o = store.options();
  int changed = 0;
  for (e_object* line = store.first_line(); line != store.edit_tail(); line = line->next) {
    // Only segment A is tested, and lines that are already slug lines are skipped.
    if (IsSlugLine(*line) || line->text_a.empty() || line->text_a[0] != o.slug_open_bracket) {
      continue;
    }
    const std::size_t close = line->text_a.find(o.slug_close_bracket, 1);
    if (close == std::string::npos) {
      continue;
    }
    // "[A1]Story" becomes "A1 Story": the close bracket turns into a space and the open bracket is
    // erased, with style and colour shortened to stay aligned.
    line->text_a[close] = ' ';
    line->text_a.erase(0, 1);
    line->style_a.erase(0, 1);
    line->colour_a.erase(0, 1);
    if (o.cloak_all_sluglines) {
      line->flags |= line_flag::kCloaked;
    }
    entries.make(*line);
    ++changed;
  }
  if (changed > 0) {
    store.MarkChanged(true);
    store.notices().RunOrderChanged();
    store.notices().Redraw();
  }
  return changed;
}

void CreateSlugLine(ScriptStore& store, const SlugEntries& entries) {
  e_object* line = store.current_line().get();
  if (!IsSlugLine(*line)) {
    store.notices().OpenSlugDialog();
    return;
  }
  if (!store.notices().Confirm(message::kRemoveSlugLine)) {
    return;
  }
  if (line->story != nullptr) {
    entries.end(*line->story);
  }
  line->flags &= ~line_flag::kSlugLine;
  const StoreOptions& o = store.options();
  // The line is refitted unless inverse slugs are combined with truncated or limited slug lines.
  if (!(o.inverse_slug && (o.truncate_slugline || o.limit_slugline))) {
    RefitLine(store, line);
  }
  store.MarkChanged(true);
  store.notices().RunOrderChanged();
  store.notices().Redraw();
}

}  // namespace telvane::store
