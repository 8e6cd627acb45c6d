#pragma once

// Slug lines made from bracketed text, and a slug line made ordinary again.

#include <functional>

#include "store/script_store.h"

namespace telvane::store {

// Who makes and ends a slug line's story entry: the run order model in the program, so that
// its slug parsing, grid and observers follow.
struct SlugEntries {
  // The line becomes a slug line with a new entry.
  std::function<void(e_object&)> make;
  // The entry goes and its line is ordinary again.
  std::function<void(r_object&)> end;
};
// The store's own run-order list, for a store without a run order model.
SlugEntries StoreSlugEntries(ScriptStore& store);

// Every ordinary line whose text starts with the open bracket and has a close bracket after
// it becomes a slug line with its own story entry. Yields the number of lines changed.
int InsertSlugLines(ScriptStore& store, const SlugEntries& entries);

// Create Slug Line: asks before making a slug line ordinary; for an ordinary line opens the
// slug dialogue.
void CreateSlugLine(ScriptStore& store, const SlugEntries& entries);

}  // namespace telvane::store
