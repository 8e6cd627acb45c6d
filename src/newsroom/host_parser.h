#pragma once

// The host feed: an older newsroom computer's plain character stream with embedded commands
// ("%%" or "qq" and a letter, or a control code) that sends stories, run-order lists, moves,
// drops and prompt control. Bytes go in one at a time or in chunks split anywhere; stories go
// into the script through the import engine and the story merge.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "formats/text_import.h"
#include "runorder/run_order.h"
#include "store/line_refs.h"

namespace telvane::newsroom {

// The story header (".tpl") and run-order (".tro") templates: in their lines the letters N, R
// and S mark the columns of the story identifier, the programme and the slug.
struct HostTemplates {
  std::vector<std::string> header;
  std::vector<std::string> run_order;
  // Received run-order lines skipped before the first story.
  std::size_t run_order_skip = 0;
  // Columns of the run-order lines: start (npos when absent) and width.
  struct Column {
    std::size_t start = std::string::npos;
    std::size_t width = 0;
  };
  Column id, programme, slug;
  bool has_id = false;
  bool has_programme = false;

  bool empty() const { return header.empty(); }
};

// Trailing empty lines go; the header line (the first with R, else the first with S) gives
// the column widths, the first run-order line with S the run-order columns.
HostTemplates PrepareTemplates(std::vector<std::string> header, std::vector<std::string> run_order);

struct HostParserOptions {
  formats::TextImportOptions import;
  // "Descript Width": the first characters of every text line (not the slug) are dropped.
  int descript_width = 0;
  bool force_bold = false;
  // "BG Sel" of "Color Sel": the background colour of received text.
  int background = 7;
  // "Host Skip Char": acts as the skip-on command.
  std::optional<std::uint8_t> skip_char;
  // The Nexus feed, Dalet, MaxiMedia or CEA is the selected newsroom system: new stories are
  // placed before the dropped ones, and dropped stories are deleted unless "Nexus Load Dropped
  // Stories".
  bool feed_system = false;
  bool load_dropped = false;
  bool auto_resequence = false;
  bool auto_delete_on_air = false;
  bool multi_run = false;
  // "Auto Prompt Restart": the clear-script command works while prompting too.
  bool auto_prompt_restart = false;
  // "Force Host Format": every carriage return of the host ends a line, and no other does.
  bool force_host_format = false;
  // "New Line On Inverse": inverse text starts and ends on lines of its own.
  bool new_line_on_inverse = false;
  // "Nexus Inverse Brackets": text in round brackets is a presenter instruction.
  bool inverse_brackets = false;
  // "Nexus Cloak Curly Brackets": text in curly brackets is cloaked.
  bool cloak_curly_brackets = false;
  // "Template": story headers and run-order lists arrive laid out as the templates say.
  bool template_mode = false;
  // "Remove Spaces": blanks are taken out of identifiers read from template columns.
  bool remove_spaces = false;
  // "Host ID Drop String": without identifiers, a story of this programme is dropped.
  std::string host_id_drop = ".";
  HostTemplates templates;
  // Each received byte goes through this table first ("telvn32.hst" or "telvn32.mac").
  std::array<std::uint8_t, 256> translation = Identity();

  static std::array<std::uint8_t, 256> Identity() {
    std::array<std::uint8_t, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint8_t>(i);
    return t;
  }
};

HostParserOptions HostParserOptionsFrom(const config::Settings& settings, bool feed_system);

// A story of a run-order list: its identifier, and from template lists its slug and programme.
struct HostListEntry {
  std::string story_id;
  std::string slug;
  std::string program_id;
};

// What the feed asks of the program beyond the script. The program serves every call.
class HostParserHooks {
 public:
  virtual ~HostParserHooks() = default;
  // ShowStatusMessage of the pieces separated by blanks.
  virtual void HostStatus(const runorder::MessagePieces& text) = 0;
  // A story is being received (the status line turns red) or is done.
  virtual void StoryReceiving(bool receiving) = 0;
  // A story arrived complete (new or replacing): the programme list and the windows follow.
  virtual void StoryLoaded(store::r_object& entry) = 0;
  // Prompting starts at entry, or restarts there while prompting.
  virtual void StartPromptAt(store::r_object& entry) = 0;
  // The prompt is held until the host lets it go, and let go.
  virtual void HoldForHost() = 0;
  virtual void ReleaseForHost() = 0;
  // The prompt font (0 to 7) of a programme listed in the programme table.
  virtual std::optional<int> ProgrammeFont(std::string_view programme) const = 0;
  // The whole script is cleared as by "Zap"; the program resets the parser with it.
  virtual void ClearScript() = 0;
};

// The catalogue numbers the feed shows.
namespace host_message {
inline constexpr int kStoryAddedBefore = 180;
inline constexpr int kStoryAddedAfter = 181;
inline constexpr int kPromptStarted = 186;
inline constexpr int kPromptRestarted = 187;
inline constexpr int kRunOrderApplied = 233;
inline constexpr int kHeldForHost = 382;
inline constexpr int kAirStoryKeptBefore = 696;
inline constexpr int kAirStoryKeptAfter = 697;
}  // namespace host_message

class HostParser {
 public:
  // Bounds on what a peer can make the parser collect before the terminator comes.
  static constexpr std::size_t kMaxArgument = 256;
  static constexpr std::size_t kMaxListStories = 4096;

  HostParser(runorder::RunOrder& run, HostParserHooks& hooks, HostParserOptions options);

  void Feed(std::string_view bytes);
  void FeedChar(std::uint8_t byte);
  // "Newstar Download": messages of four header lines (slug second, identifier fourth) and the
  // story text, each ended by a form feed.
  void FeedNewstar(std::string_view bytes);
  void FeedNewstarChar(std::uint8_t byte);
  // "Zap" and a new script: nothing half received survives, numbering starts again.
  void Reset();
  // The feed that sent the bytes so far went away: the story it was sending ends with what
  // arrived, and a command or run-order list it left unfinished is forgotten.
  void EndOfFeed();
  void SetOptions(HostParserOptions options);

  bool in_story() const { return import_.has_value(); }
  std::size_t list_size() const { return list_.size(); }
  // The number the next story without an identifier takes.
  int auto_story_number() const {
    return import_ ? import_->auto_story_number() : options_.import.auto_story_number;
  }

 private:
  enum class State {
    kIdle,
    kText,
    kRunList,
    kDrop,
    kMoveBefore,
    kMoveAfter,
    kAfterAir,
    kStartAt,
    kSkipToken,
    kTemplateHeader,
    kTemplateList,
  };

  // A story whose line a new script or an edit took away is given up.
  void ForgetLostStory();
  void Receive(std::uint8_t byte);
  void Command(std::uint8_t letter, bool from_prefix);
  void Text(std::uint8_t c);
  void FlushHeld();
  void Argument(std::uint8_t c);
  void TextChar(std::uint8_t c);
  void CarriageReturn();
  void TemplateHeaderChar(std::uint8_t c);
  void TemplateHeaderLine();
  void MakeTemplateSlug();
  void TemplateListChar(std::uint8_t c);
  void TemplateListLine();
  // Template mode whose header has no identifier column: stories are known by their slugs.
  bool WithoutIds() const {
    return options_.template_mode && !options_.templates.empty() && !options_.templates.has_id;
  }
  store::r_object* FindBySlug(std::string_view slug, const store::r_object* besides) const;
  // Without identifiers, stories of this programme ("Host ID Drop String") are dropped.
  bool IsDropProgramme(std::string_view programme) const;
  void EndArgument();
  void BeginStory();
  void EndStory();
  void PlaceNewStory(store::r_object* entry);
  void ApplyRunOrderList();
  void DropStory(std::string_view id);
  void DropEntry(store::r_object* story);
  void MoveStory(std::string_view arguments, bool before);
  void InsertAfterAir(std::string_view id);
  void StartAt(std::string_view id);
  void TakeOut(store::r_object* entry);
  store::r_object* Find(std::string_view id) const;
  // Where an argument command returns: back into the story it interrupted, else idle.
  State Resting() const { return import_ ? State::kText : State::kIdle; }

  runorder::RunOrder& run_;
  store::ScriptStore& store_;
  HostParserHooks& hooks_;
  HostParserOptions options_;
  int first_story_number_ = 1000;

  State state_ = State::kIdle;
  std::array<std::uint8_t, 3> history_{};
  // "%" or "q" received as text that may yet turn out to be a command's prefix.
  std::string held_;
  std::optional<formats::TextImport> import_;
  // The line the story being received fills: cleared when a new script or an edit takes it
  // away, and the half-received story is then given up.
  store::LineRef import_line_;
  bool skipping_ = false;
  int descript_count_ = 0;
  std::string argument_;
  std::vector<HostListEntry> list_;
  // Template header: the line being received, the template line it matches and the fields.
  std::string header_line_;
  std::size_t header_index_ = 0;
  std::string field_id_, field_programme_, field_slug_;
  bool id_done_ = false, programme_done_ = false, slug_done_ = false, slug_made_ = false;
  // The programme of the story being received, from its template header.
  std::optional<std::string> story_programme_;
  // Template run-order list: lines received so far.
  std::size_t list_lines_ = 0;
  // Newstar download: the header line being read (0 to 3), or 4 in the story text.
  int newstar_line_ = 0;
  std::string newstar_text_, newstar_slug_;
};

}  // namespace telvane::newsroom
