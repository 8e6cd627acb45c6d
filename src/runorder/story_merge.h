#pragma once

// Stories that a newsroom system sends in full: the new version of a story takes the place of
// the one the script holds, or waits beside it (PNEW) while that one is on air. Every newsroom
// link that receives whole stories goes through here, so that they all replace alike.

#include <cstdint>
#include <string>
#include <vector>

#include "runorder/run_order.h"

namespace telvane::runorder {

// One paragraph of a received story; it is broken into prompt lines when it goes in.
struct ReceivedParagraph {
  // Parallel strings: bytes in the code page of the paragraph's character set, one style and
  // one colour byte per character.
  std::string text;
  std::string style;
  std::string colour;
  // Line flags (hard return, package text, presenter instruction, hard blank, character set
  // bits) and line state bits (the MOS event mark) of the paragraph's lines.
  std::uint32_t flags = 0;
  std::uint32_t state = 0;
  std::string studio_text;
  // Prepared cue messages carried by the paragraph's first line.
  std::string cue_a;
  std::string cue_b;
};

struct ReceivedStory {
  ReceivedParagraph slug;  // the slug line's text; the merge marks it as the slug line
  std::vector<ReceivedParagraph> body;
  int presenter = 0;  // the story's presenter, 0 for none
};

enum class MergeOutcome {
  kAdded,      // no earlier version: the story was appended at the end of the script
  kReplaced,   // the earlier version was deleted and the new one took its place
  kBesideAir,  // the earlier version is on air: the new one waits after it as PNEW
};

struct MergeResult {
  r_object* entry = nullptr;  // null when the script could not take the story
  MergeOutcome outcome = MergeOutcome::kAdded;
};

// Puts story into the script in place of old (null for a story the script does not hold).
// The new entry keeps old's identifiers (story number, keys, newsroom identifier, programme),
// its inactive mark and its selection; its status is old's, except that a DROP story stays
// DROP and otherwise repeated marks it REP. The caller reports the outcome.
MergeResult MergeReceivedStory(RunOrder& run, r_object* old, const ReceivedStory& story,
                               bool repeated);

}  // namespace telvane::runorder
