#pragma once

// The selection commands: a sentence, a paragraph, a story, a programme or the whole script
// is marked in the lines' own selection columns. Each yields whether anything was selected;
// the caller clears an earlier selection first.

#include "store/script_store.h"

namespace telvane::editor {

// The sentence around column of line: after the nearest ". ", "? ", "! " or ": " before it
// (or the paragraph's start) up to the next such pair (its punctuation included) or the end
// of the line that ends the sentence.
bool SelectSentenceAt(store::ScriptStore& store, store::e_object* line, int column);
// The paragraph of line; nothing on an empty line.
bool SelectParagraph(store::ScriptStore& store, store::e_object* line);
// From the story's slug line (or from the story start of line when start is not a slug line)
// up to the next slug line.
bool SelectStory(store::ScriptStore& store, store::e_object* start);
// Every story from first on whose programme (second identifier) is first's.
bool SelectProgramme(store::ScriptStore& store, store::r_object* first);
bool SelectAll(store::ScriptStore& store);

// Marks line selected whole (an empty line as its line end).
void SelectWhole(store::e_object& line);

}  // namespace telvane::editor
