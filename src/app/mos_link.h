#pragma once

// The MOS device on the network: the listeners on "mosServerPort" and the port below it (peers
// open one connection per port), each accepted connection given a slot of the device, its
// bytes handed over and the device's replies written back in one send each; and the device's
// own messages (heartbeats, cue events while prompting) sent one at a time to the newsroom
// systems of the table in "ncsid.txt".

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/debug_tap.h"
#include "newsroom/mos_device.h"
#include "newsroom/mos_outgoing.h"
#include "platform/host.h"
#include "prompt/scroll_engine.h"

namespace telvane::app {

struct MosLinkOptions {
  // The port outgoing messages connect to on a newsroom system.
  std::uint16_t ncs_port = 10541;
  bool heartbeat_on_listen = false;  // "Send Heartbeat On Listen"
  std::string table_path;            // "ncsid.txt" in the program directory; empty: not kept
  int send_timeout_ms = 5000;
  // Cue events while prompting.
  bool events_enabled = false;  // "Events Enabled"
  bool event_to_mos = false;
  bool event_to_ncs = false;
  bool story_event_to_ncs = false;
  bool auto_event_trigger = false;
  bool auto_story_trigger = false;
  int event_offset = 5;
};

// A cue event waiting for the operator's trigger.
struct MosCueEvent {
  int kind = 0;      // 0 item event, 1 story event
  std::string text;  // the item slug, or the story's first line
  std::vector<std::string> messages;
};

class MosLink : public prompt::LineHooks {
 public:
  // A status-line message: catalogue texts with the text between them.
  using Status = std::function<void(const newsroom::MosNotice& notice)>;

  MosLink(const platform::Host& host, runorder::RunOrder& run, newsroom::MosDeviceSettings settings,
          MosLinkOptions options, Status status);
  ~MosLink() override;
  MosLink(const MosLink&) = delete;
  MosLink& operator=(const MosLink&) = delete;

  // Opens both listeners; false (and nothing listens) when the upper port cannot be taken.
  // Who may connect; applies from the next Listen.
  void SetAccess(platform::PeerAccess access) { access_ = std::move(access); }
  // Every byte received from and sent to a newsroom system (the host debug window).
  void SetTap(ByteTap tap) { tap_ = std::move(tap); }
  bool Listen(std::uint16_t port);
  void Close();
  bool listening() const { return !servers_.empty(); }
  std::uint16_t port() const;
  int connection_count() const { return device_.connection_count(); }
  const newsroom::MosDevice& device() const { return device_; }
  newsroom::MosDevice& device() { return device_; }
  MosLinkOptions& options() { return options_; }
  const newsroom::NcsTable& table() const { return table_; }
  const newsroom::MosOutbox& outbox() const { return outbox_; }
  // Fires on a change of listening or connections (the main window's lights).
  std::function<void()> on_state_changed;
  // Fires when the waiting cue events change (the event window).
  std::function<void()> on_events_changed;

  // The waiting cue events; triggering sends the first and starts sending.
  const std::vector<MosCueEvent>& events() const { return events_; }
  void TriggerFirstEvent();
  void DeleteEvent(std::size_t index);
  void DeleteAllEvents();

  // prompt::LineHooks
  void PageStarted() override {}
  void SegmentFed(const prompt::PromptPosition& position, bool caption_fill) override;
  void PromptStarted() override { device_.SetLastEvent({}, {}, {}); }
  void PromptStopped() override {}

 private:
  struct Peer {
    std::shared_ptr<platform::TcpConnection> connection;
    int slot = -1;
    std::string address;
    std::string host;  // once the lookup has answered
  };
  void HostNamed(const std::weak_ptr<platform::TcpConnection>& connection, std::string host);
  // A peer as the status line names it: its host name, when known, and its address.
  static std::string Named(const Peer& peer);
  void Accept(std::shared_ptr<platform::TcpConnection> connection);
  void Received(int slot, std::span<const std::uint8_t> bytes);
  void Tap(std::span<const std::uint8_t> bytes, TapSource source) const;
  void Drop(int slot, bool report);
  void SaveTable();
  void Queue(const std::vector<std::string>& messages);
  void SendNext();
  void SendEnded(bool delivered);
  void StateChanged() {
    if (on_state_changed) on_state_changed();
  }

  const platform::Host& host_;
  runorder::RunOrder& run_;
  newsroom::MosDevice device_;
  MosLinkOptions options_;
  Status status_;
  platform::PeerAccess access_;
  std::vector<std::unique_ptr<platform::TcpServer>> servers_;
  std::vector<Peer> peers_;
  newsroom::NcsTable table_;
  newsroom::MosOutbox outbox_;
  std::vector<MosCueEvent> events_;
  // The one outgoing exchange under way.
  std::shared_ptr<platform::TcpConnection> sending_;
  std::string sending_to_;
  bool answered_ = false;
  std::unique_ptr<platform::Timer> send_timeout_;
  std::unique_ptr<platform::Timer> send_next_;
  // Host-name lookups answer later; an answer after the link has gone is dropped.
  std::shared_ptr<MosLink*> alive_ = std::make_shared<MosLink*>(this);
  ByteTap tap_;
};

}  // namespace telvane::app
