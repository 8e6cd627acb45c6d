#pragma once

// Story identifiers: parsing them from a slug line, rewriting the slug so that it begins with
// the bracketed identifier, matching them (FindStory) and ordering them (StoryIdLess).

#include <cstddef>
#include <string>
#include <string_view>

#include "runorder/run_order_options.h"
#include "runorder/slug_syntax.h"
#include "store/script_store.h"

namespace telvane::runorder {

// ReadSlugIds with the configured brackets, second_id in upper case unless "Newstar Remote
// Script". A rewritten slug parses to the same identifiers again.
SlugIds ParseSlug(std::string_view text, const RunOrderOptions& options);

// Parses the slug line's identifiers into its entry (second_id in upper case unless "Newstar
// Remote Script"), and, unless "Remove Number On Prompt", rewrites the slug text so that it
// begins with the open bracket, the identifiers and the close bracket; the brackets take the
// identifier's first font and colour (the selected prompt font and colour byte 240 when it is
// empty), plus bold with "Force Bold".
void ParseSlugInto(store::ScriptStore& store, store::r_object& entry,
                   const RunOrderOptions& options);
// The operator edited the slug line: its identifiers are read again, the text left as typed.
// True when either identifier changed.
bool ReparseSlugIds(store::r_object& entry, const RunOrderOptions& options);

// Trimmed, upper case, padded on the left with "0" to 8 characters.
std::string PaddedId(std::string_view id);
std::string TrimUpper(std::string_view text);

// The first entry whose padded identifier equals id's (and, with "Multi Run", whose second_id
// in upper case equals program); RunEnd when none.
store::r_object* FindStory(const store::ScriptStore& store, std::string_view id,
                           std::string_view program, bool multi_run);

// Whether identifier a orders before b: numbered identifiers by their number, a letter after
// the digits before it ("9" < "9A" < "10"); the empty one counts as 0; identifiers that begin
// with a letter come after every numbered one ("10" < "A" < "A1"). With "Decimal Story
// Numbers" (and no "Multi Run") the digits and first "." compare as a decimal number.
bool StoryIdLess(std::string_view a, std::string_view b, bool decimal_story_numbers,
                 bool multi_run);

// The slug line's text; without its bracketed identifier when remove_number.
std::string SlugText(const store::r_object& entry, const RunOrderOptions& options,
                     bool remove_number);

}  // namespace telvane::runorder
