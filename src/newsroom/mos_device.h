#pragma once

// The program as a MOS device: newsroom systems connect, send running orders and stories and
// get the replies of the protocol. The class never touches a socket: bytes of a connection go
// in, the bytes to write back come out, and the time comes in with them. The running orders it
// receives are mirrored into the run order, one story per running-order story.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "newsroom/mos_message.h"
#include "newsroom/mos_story_body.h"
#include "platform/host.h"
#include "runorder/run_order.h"

namespace telvane::newsroom {

struct MosDeviceSettings {
  std::string mos_id;
  bool unicode = true;
  std::size_t buffer_limit = 4u << 20;
  // listMachInfo's texts.
  std::string hardware = "Telvane - PCI";
  std::string software_version;
  std::string build_date;     // a time text
  std::string serial_number;  // decimal
  std::string start_time;     // a time text
  // How story bodies become script text; the style, colour and line flags are the script's
  // typing state at the time.
  StoryBodyOptions body;
  // "Avstar Auto Story Numbering": a story without storyNum keeps its number or gets the next
  // of a counter; otherwise it is numbered ".".
  bool auto_numbering = true;
  // "Avstar Cloak Un-numbered Stories": a story without storyNum is not prompted.
  bool cloak_unnumbered = false;
  // "Cloak Empty Stories": a story whose body holds no letter or digit is not prompted.
  bool cloak_empty = false;
  // "Auto Program Delete Time": running orders whose start lies more than this many hours in
  // the past are removed; 0 or less never.
  int delete_after_hours = -1;
};

// A received roCtrl command waiting for its time.
struct MosCommand {
  std::string time;  // roCtrlTime as sent, empty for at once
  std::string command;
  std::string ro_id;
  std::string story_id;
  std::string item_id;
  friend bool operator==(const MosCommand&, const MosCommand&) = default;
};

// Seconds since 1970 of a MOS time ("2026-12-13T05:06:07", anything after the seconds
// ignored), none when it is not one.
std::optional<long long> MosTimeSeconds(std::string_view text);
long long LocalTimeSeconds(const platform::LocalTime& t);

// A status-line message: a catalogue number and the text after it (may be empty).
struct MosNotice {
  int number = 0;
  std::string suffix;
  int last = 0;  // a further catalogue text after the suffix, 0 for none
};

struct MosOutput {
  // Each reply complete, to be written in one send.
  std::vector<std::vector<std::uint8_t>> replies;
  std::vector<MosNotice> notices;
  // The buffer overflowed: the adapter closes the connection.
  bool drop = false;
  // The ncsID the peer gave in its last message to this device, empty when none.
  std::string ncs_id;
};

struct MosRunningOrder {
  std::string ro_id;
  std::string slug;
  std::string trigger;
  std::string owner_ncs_id;
  std::string ed_start;
  std::string ed_dur;
  std::vector<std::string> stories;  // storyIDs in the order the newsroom system gave
};

std::string MosTimeText(const platform::LocalTime& t);

class MosDevice {
 public:
  static constexpr int kSlots = 32;

  MosDevice(runorder::RunOrder& run, MosDeviceSettings settings);

  const MosDeviceSettings& settings() const { return settings_; }

  // A peer connected: its slot, or none when all slots are taken.
  std::optional<int> Connect();
  void Disconnect(int slot);
  int connection_count() const;

  // Bytes that arrived on slot; every whole message among them is handled and answered.
  MosOutput Receive(int slot, std::span<const std::uint8_t> bytes, const platform::LocalTime& now);

  // The running orders, earliest roEdStart first.
  const std::vector<MosRunningOrder>& running_orders() const { return running_orders_; }

  // The roCtrl commands waiting, earliest time first (mos_control.cpp).
  const std::vector<MosCommand>& pending_commands() const { return pending_; }
  // The first command when its time has come (or it has none), taken off the list.
  std::optional<MosCommand> TakeDueCommand(const platform::LocalTime& now);
  void RemovePendingCommand(std::size_t index);
  // The item the prompt reached last; cleared when prompting starts.
  void SetLastEvent(std::string ro_id, std::string story_id, std::string item_id);
  // Removes the first running order past "Auto Program Delete Time" and yields the notice to
  // show, none when nothing expired.
  std::optional<MosNotice> ExpireRunningOrders(const platform::LocalTime& now);
  // The entry of a story (its pending version, when one waits beside the story on air).
  store::r_object* FindEntry(const std::string& ro_id, const std::string& story_id) const;
  // Deletes a running order with its stories; false when it is not known.
  bool RemoveRunningOrder(const std::string& ro_id);

  // The operator's commands on a whole running order (mos_operator.cpp).
  enum class TimingToggle { kUnknown, kOnAir, kLeftOut, kCounted };
  // Its stories are left out of the programme's timing, or counted again when every one was
  // left out; refused for the running order on air while prompting.
  TimingToggle ToggleRunningOrderTiming(const std::string& ro_id);
  // The entry of the running order's first story in the run order, null when it has none.
  store::r_object* FirstStoryOf(const std::string& ro_id) const;

 private:
  struct Slot {
    bool used = false;
    std::optional<MosFramer> framer;
    // The last message's identifier and reply: a repeated message is answered again, not
    // applied twice.
    std::string last_message_id;
    std::vector<std::uint8_t> last_reply;
  };
  struct Header {
    std::string mos_id;
    std::string ncs_id;
    std::string message_id;
  };

  std::vector<std::string> Handle(const MosElement& mos, const platform::LocalTime& now,
                                  MosOutput& out);
  std::vector<std::string> Wrap(const Header& header, std::vector<std::string> body) const;
  std::vector<std::string> PlainAck(const std::string& ro_id, const std::string& status) const;
  std::vector<std::string> RunningOrderAck(const MosRunningOrder& ro) const;
  std::vector<std::string> CreateRunningOrder(const MosElement& body, const Header& header,
                                              bool replace, const platform::LocalTime& now);
  std::vector<std::string> DeleteRunningOrder(const MosElement& body);
  // roStorySend: the body becomes the story's text (mos_story_send.cpp).
  std::vector<std::string> SendStory(const MosElement& body, const Header& header, MosOutput& out);
  // The story operations on one running order (mos_stories.cpp).
  std::vector<std::string> AppendStories(const MosElement& body);
  std::vector<std::string> InsertStories(const MosElement& body);
  std::vector<std::string> DeleteStories(const MosElement& body);
  std::vector<std::string> MoveStory(const MosElement& body);
  std::vector<std::string> SwapStories(const MosElement& body);
  std::vector<std::string> ElementAction(const MosElement& body, MosOutput& out,
                                         const std::string& ncs_id);
  std::vector<std::string> Control(const MosElement& body);
  bool Expired(const std::string& ed_start, const platform::LocalTime& now) const;
  std::vector<std::string> ListRunningOrder(const MosElement& body) const;
  std::vector<std::string> ListAllRunningOrders() const;
  std::vector<std::string> MachineInfo(const platform::LocalTime& now) const;
  MosRunningOrder* FindRunningOrder(const std::string& ro_id);
  // Sorts the running orders and makes the run order follow them: missing stories are
  // created, stories no longer received are deleted with their lines, the order is restored.
  // With sent, only that story's text changed, and only it is counted again: counting every
  // story for every story sent made filling a long running order quadratic.
  void Rebuild(store::r_object* sent = nullptr);
  store::r_object* CreateEntry(const std::string& ro_id, const std::string& story_id,
                               const std::string& slug, const std::string& number);
  // The number a story shows: storyNum, else its own, else the counter's next (or ".").
  std::string StoryNumber(const std::string& number, const store::r_object* entry);
  // The slug line's text of a story, in script bytes; charset yields its character set.
  std::string SlugText(const std::string& number, const std::string& slug, int& charset) const;
  // A story named again with its slug: the slug line follows a changed slug or number.
  void UpdateSlug(store::r_object& entry, const MosElement& story);
  // Notes a storyNum given for the story; true when the story had none before.
  bool NoteNumber(const std::string& ro_id, const std::string& story_id, const std::string& number);

  runorder::RunOrder& run_;
  MosDeviceSettings settings_;
  std::array<Slot, kSlots> slots_;
  std::vector<MosRunningOrder> running_orders_;
  std::string last_ncs_id_;
  int story_counter_ = 0;
  std::vector<MosCommand> pending_;
  // Stories (roID, storyID) a newsroom system has given a storyNum; the others are cloaked
  // with "Avstar Cloak Un-numbered Stories".
  std::set<std::pair<std::string, std::string>> numbered_;
  // What the last rebuild reports on the status line: the order was checked, stories went.
  std::vector<MosNotice> rebuild_notices_;
  struct LastEvent {
    std::string ro_id;
    std::string story_id;
    std::string item_id;
  } last_event_;
};

}  // namespace telvane::newsroom
