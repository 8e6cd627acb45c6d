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

struct HostParserOptions {
  formats::TextImportOptions import;
  // "Descript Width": the first characters of every text line (not the slug) are dropped.
  int descript_width = 0;
  bool force_bold = false;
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
  // Each received byte goes through this table first ("telvn32.hst" or "telvn32.mac").
  std::array<std::uint8_t, 256> translation = Identity();

  static std::array<std::uint8_t, 256> Identity() {
    std::array<std::uint8_t, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint8_t>(i);
    return t;
  }
};

HostParserOptions HostParserOptionsFrom(const config::Settings& settings, bool feed_system);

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
  // The card's hold (true) or release, only asked while prompting.
  virtual void CardHold(bool hold) = 0;
  // The prompt is held until the host lets it go.
  virtual void HoldForHost() = 0;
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
  // "Zap" and a new script: nothing half received survives, numbering starts again.
  void Reset();
  void SetOptions(HostParserOptions options);

  bool in_story() const { return import_.has_value(); }
  std::size_t list_size() const { return list_.size(); }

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
  };

  void Receive(std::uint8_t byte);
  void Command(std::uint8_t letter, bool from_prefix);
  void Text(std::uint8_t c);
  void FlushHeld();
  void Argument(std::uint8_t c);
  void EndArgument();
  void BeginStory();
  void EndStory();
  void PlaceNewStory(store::r_object* entry);
  void ApplyRunOrderList();
  void DropStory(std::string_view id);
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
  std::vector<std::string> list_;
};

}  // namespace telvane::newsroom
