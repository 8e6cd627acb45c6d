#pragma once

// The story files of two newsroom systems: ENPS (and OS2000) and AP NewsCenter. Their text
// marks what the presenter does not read with brackets; each kind of bracket is a presenter
// instruction, read text shown apart (caption), or plain text, as the station chooses.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "runorder/run_order.h"
#include "runorder/story_merge.h"

namespace telvane::formats {

enum class BracketHandling { kInstruction, kCaption, kNormal };

struct NewsroomStoryOptions {
  bool ap = false;  // AP NewsCenter's rules for "[" and "{"
  BracketHandling round = BracketHandling::kInstruction;
  BracketHandling curly = BracketHandling::kInstruction;
  BracketHandling angle = BracketHandling::kInstruction;
  bool square_groups = false;  // "[" opens a group instead of a studio instruction
  bool inverse_round = false;  // round brackets switch inverse on and off
  bool remove_curly = false;   // AP: a curly group is dropped whole
  bool non_prompted_inverse_italics = true;
  bool accept_cr = false;   // "Accept CR"
  int max_crets = 1;        // "Max CRets"
  int max_blanks = 1;       // "Max Para Spaces": blanks that may follow one another
  int force_hard_line = 0;  // "Force Hard Line"
  char skip_char = '\0';    // "Host Skip Char": the rest of the story is not imported
  // The typing state the text starts from.
  std::uint8_t style = 0;
  std::uint8_t colour = '8';
  std::uint32_t line_flags = 1u << 24;
};

NewsroomStoryOptions EnpsStoryOptionsFrom(const config::Settings& settings);
NewsroomStoryOptions ApStoryOptionsFrom(const config::Settings& settings);

struct NewsroomBody {
  std::vector<runorder::ReceivedParagraph> paragraphs;
  bool angle_group = false;  // the text held a "<" group (packages may be cloaked for it)
};

// The story's text after its slug line, as paragraphs.
NewsroomBody ConvertNewsroomBody(std::string_view text, const NewsroomStoryOptions& options);

// One row of an ENPS programme's story list.
struct EnpsListedStory {
  std::string key;  // the story file's name
  std::string story_id;
  std::string second_id;
  std::string slug;
};

// The rows of a programme file's story list (its text already decoded): the first line is the
// programme's header; every other line with three tabs is a story.
std::vector<EnpsListedStory> ReadEnpsStoryList(std::string_view text);

struct NewsroomImport {
  store::r_object* entry = nullptr;  // null when the script could not take the story
  bool angle_group = false;
};

// Appends an ENPS story: its slug line from the list's row (the identifier, a blank and the
// slug text; an empty identifier takes the next automatic number) and its body.
NewsroomImport ImportEnpsStory(runorder::RunOrder& run, const EnpsListedStory& listed,
                               std::string_view text, const NewsroomStoryOptions& options,
                               int& auto_number);

// The identifier an AP story file's name gives: the name without folder and extension, at most
// eight characters.
std::string ApStoryIdentifier(std::string_view path);

// Appends an AP NewsCenter story: the slug line from the identifier and the text's first line,
// then the body. A story whose identifier starts with "Z" comes in dropped.
NewsroomImport ImportApStory(runorder::RunOrder& run, std::string_view identifier,
                             std::string_view text, std::uint32_t file_time,
                             const NewsroomStoryOptions& options);

}  // namespace telvane::formats
