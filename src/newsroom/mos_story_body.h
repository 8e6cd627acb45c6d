#pragma once

// A received storyBody turned into script paragraphs: text runs with bold, italics, underline
// and emphasis, line breaks, presenter instructions, package and explanatory text, presenter
// names and the items whose cue messages the prompt sends when it reaches them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "newsroom/mos_message.h"
#include "runorder/story_merge.h"

namespace telvane::newsroom {

struct StoryBodyOptions {
  bool caption_package = false;      // "Caption Package Text"
  bool caption_explanatory = false;  // "Caption Explanatory Text"
  bool caption_presenter = false;    // "Caption Presenter Text": pi text goes to the captions
  bool inverse_explanatory = true;   // "Inverse Explanatory Text"
  bool non_prompted_inverse_italics = true;
  bool extract_presenter_names = false;
  std::uint8_t em_styles = 0;  // the style bits an em element switches on
  bool prompt_items = false;   // "Prompt Items"
  int event_font = 8;          // "Event Font Number", counted from 1
  bool enps_brackets = false;  // "Use ENPS Brackets"
  bool accept_cr = false;      // "Accept CR" (Template)
  int max_crets = 1;           // "Max CRets" (Template)
  int tab_width = 4;           // "Tab Width" (Script)
  int force_hard_lines = 0;    // "Force Hard Line" (Template)
  // The typing state the text starts from.
  std::uint8_t style = 0;
  std::uint8_t colour = '8';
  std::uint32_t line_flags = 1u << 24;  // the script's default line flags (character set)
  // Presenter names in script bytes, number 1 first; empty when presenters are not in use.
  // storyPresenter is matched to them without regard to case.
  std::vector<std::string> presenters;
};

// Who the cue messages of the story's items are from and about.
struct CueContext {
  std::string mos_id;  // the mosID of the received message
  std::string ncs_id;  // the ncsID of the received message
  std::string ro_id;
  std::string story_id;
};

struct ConvertedBody {
  std::vector<runorder::ReceivedParagraph> paragraphs;
  int presenter = 0;  // from storyPresenter, 0 when none is known
  bool has_text = false;  // a letter or digit reached the script
};

ConvertedBody ConvertStoryBody(const MosElement& body, const StoryBodyOptions& options,
                               const CueContext& cue);

// The code page of a character's block (Greek 1253, Cyrillic 1251, Hebrew 1255, Arabic 1256,
// Thai 874, otherwise 1252) and the Windows character set of a code page.
int CodePageOfCharacter(char32_t c);
int CharsetOfCodePage(int code_page);

// UTF-8 text as script bytes: each character in the code page of its block. charset yields the
// character set of the first character outside the Western page (unchanged when none).
std::string ToScriptBytes(std::string_view utf8, int& charset);

// The roItemCue messages as text (lines ending CR LF, the event time left empty, to be filled
// in when sent): for an item, addressed to ncs_id; for a story, with an empty item and no slug.
std::string ItemCueMessage(const std::string& mos_id, const std::string& ncs_id,
                           const std::string& item_mos_id, const std::string& ro_id,
                           const std::string& story_id, const std::string& item_id,
                           const std::string* item_slug);

}  // namespace telvane::newsroom
