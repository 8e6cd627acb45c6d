#pragma once

// NSML stories: a head of form fields and a body of paragraphs becoming a slug line, script
// lines and a run-order entry. The file reader gives every story the placeholder key; the
// newsroom queue link gives each story its newsroom key, so a story fetched again replaces its
// earlier version through the story merge.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "runorder/run_order.h"
#include "runorder/story_merge.h"

namespace telvane::formats {

// The key of a story read from a file: no newsroom key, never a version of another story.
inline constexpr std::string_view kNoNewsroomKey = "xyz";

struct NsmlOptions {
  bool cloak_empty = false;        // "Avstar Cloak Empty Stories"
  bool cloak_unnumbered = false;   // "Avstar Cloak Un-numbered Stories"
  bool auto_numbering = true;      // "Avstar Auto Story Numbering"
  bool presenter_in_slug = false;  // "Avstar Presenter Name In Slugline"
  std::string presenter_start;     // "Avstar Presenter Start Sequence"
  std::string presenter_end;       // "Avstar Presenter End Sequence"
  bool caption_only_text = false;  // "Avstar Prompt Caption Only Text"
  bool non_prompted_inverse_italics = true;
  bool discard_pi_cret = false;    // "Discard PI CRET"
  std::string host_id_drop = ".";  // "Host ID Drop String"
  std::string drop_id_text;        // the catalogue text of a story not to be prompted
  bool accept_cr = false;          // "Accept CR" (Template)
  int max_crets = 1;               // "Max CRets" (Template)
  int force_hard_line = 0;         // "Force Hard Line" (Template)
  bool script_as_prompt = false;   // "Script as Prompt"
  int tab_width = 4;               // "Tab Width"
  bool multi_run = false;          // "Avstar Multi Run"
  char slug_open = '[';
  char slug_close = ']';
  // The typing state the text starts from.
  std::uint8_t style = 0;
  std::uint8_t colour = '8';
  std::uint32_t line_flags = 1u << 24;
  char skip_char = '\0';  // "Host Skip Char": the rest of the story is not imported
  // Presenter names, number 1 first; empty when presenters are not in use.
  std::vector<std::string> presenters;
  std::vector<int> presenter_fonts;  // each presenter's font number, 1 to 8
};

NsmlOptions NsmlOptionsFrom(const config::Settings& settings, std::string drop_id_text);

struct NsmlHead {
  std::string page_number;
  std::string presenter;
  std::string title;
  std::string modify_date = "0";
  std::string air_date;
};

enum class NsmlRead {
  kNotNsml,    // not NSML, or no end of body: nothing to place
  kRead,       // the story was read
  kMalformed,  // the text broke off badly: nothing was placed
};

struct NsmlText {
  NsmlHead head;
  bool in_body = false;           // the body started (the slug is known)
  bool empty_body = false;        // the body holds no letter or digit
  runorder::ReceivedStory story;  // slug and paragraphs; the slug's identifier is filled in later
};

// Reads the story's text alone; the slug's page number is left as the head gave it.
NsmlRead ReadNsmlText(std::string_view text, const NsmlOptions& options, NsmlText& out);

// The first entry from the top whose load_id is key (and, with multi_run, whose programme is
// program); null when none matches, the key is empty or it is the placeholder key.
store::r_object* FindStoryByLoadId(const store::ScriptStore& store, std::string_view key,
                                   bool multi_run, std::int32_t program);

enum class NsmlPlaced {
  kNotNsml,
  kMalformed,
  kUnchanged,  // an earlier version with the same dates: only its dates were taken
  kPlaced,
};

struct NsmlOutcome {
  NsmlPlaced placed = NsmlPlaced::kNotNsml;
  store::r_object* entry = nullptr;  // the story's entry (the earlier one when unchanged)
  runorder::MergeOutcome merge = runorder::MergeOutcome::kAdded;
};

// Parses one story and places it: appended at the end, or through the story merge in place of
// (or beside) an earlier version with the same key. program is the queue link's run-order
// number (0 without one); auto_number is the automatic story numbering's next number.
NsmlOutcome ParseNsmlStory(runorder::RunOrder& run, std::string_view key, std::string_view text,
                           bool cloak, const NsmlOptions& options, std::int32_t program,
                           int& auto_number);

}  // namespace telvane::formats
