#pragma once

// The host feed's way in: bytes of the host serial line and of the feed socket are queued and
// handed to the one parser on the main thread. The feed socket listens while the Nexus feed,
// Dalet, MaxiMedia or CEA is the newsroom system; feeds may connect one after another, and a
// peer that connects and sends nothing holds nothing up.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/debug_tap.h"
#include "app/serial_link.h"
#include "newsroom/host_parser.h"
#include "platform/host.h"

namespace telvane::app {

class Application;

class HostLink : public HostLineReceiver, private newsroom::HostParserHooks {
 public:
  static constexpr std::size_t kMaxPeers = 8;

  explicit HostLink(Application& app);
  ~HostLink() override;
  HostLink(const HostLink&) = delete;
  HostLink& operator=(const HostLink&) = delete;

  // The host serial line.
  void HostLineData(std::string_view bytes) override;

  // The feed socket; false (and a status message) when the port cannot be taken.
  // Who may connect; applies from the next Listen.
  void SetAccess(platform::PeerAccess access) { access_ = std::move(access); }
  bool Listen(std::uint16_t port);
  void Close();
  bool listening() const { return server_ != nullptr; }
  std::uint16_t port() const { return server_ ? server_->Port() : 0; }
  int connection_count() const { return static_cast<int>(peers_.size()); }

  // Each service cycle: input that waited for a save, a drag or a story jump goes on.
  void Service();
  // The windows say whether the operator is dragging in the run order grid: input waits.
  void SetOperatorBusy(std::function<bool()> busy) { operator_busy_ = std::move(busy); }
  // Every received chunk, host line and feed socket, as it arrives (the host debug window).
  void SetTap(ByteTap tap) { tap_ = std::move(tap); }
  // Input that waits longer than this much is not taken: the feed that sends it is cut off,
  // and the host line's further bytes are dropped with a warning.
  static constexpr std::size_t kMaxWaitingBytes = std::size_t{32} << 20;
  std::size_t waiting_bytes() const { return waiting_bytes_; }
  // "Zap" and a new script.
  void ResetParser();
  // The configuration changed: the parser takes the new settings.
  void ApplySettings();
  const newsroom::HostParser& parser() const { return parser_; }

 private:
  struct Peer {
    std::shared_ptr<platform::TcpConnection> connection;
    std::string address;
    // Names the peer's chunks in the queue; the host line is 0.
    std::uint64_t source = 0;
  };
  void Accept(std::shared_ptr<platform::TcpConnection> connection);
  void Dropped(const platform::TcpConnection* connection);
  void Process();
  // Whether parsing must wait: a save, a drag or a story jump under way.
  bool MustWait() const;
  // Takes a chunk into the queue; false when the queue is full.
  bool Queue(std::string_view bytes, std::uint64_t source);
  // The feed of source went away: once its queued bytes are parsed, what it left half sent
  // is ended.
  void QueueEnd(std::uint64_t source);
  void ShowReceiving();
  // The main window's listening and connected lights.
  void ShowLights();
  std::string Join(const runorder::MessagePieces& pieces) const;

  // newsroom::HostParserHooks
  void HostStatus(const runorder::MessagePieces& text) override;
  void StoryReceiving(bool receiving) override;
  void StoryLoaded(store::r_object& entry) override;
  void StartPromptAt(store::r_object& entry) override;
  void HoldForHost() override;
  void ReleaseForHost() override;
  std::optional<int> ProgrammeFont(std::string_view programme) const override;
  void ClearScript() override;

  Application& app_;
  newsroom::HostParser parser_;
  static constexpr std::uint64_t kHostLine = 0;
  struct Chunk {
    std::string bytes;
    std::uint64_t source = kHostLine;
    // The feed of source went away after these bytes.
    bool end = false;
  };
  // Chunks received and not yet parsed, host line and feed socket alike, in arrival order.
  std::deque<Chunk> input_;
  // Bytes of the first chunk already parsed (it stops at a story jump).
  std::size_t consumed_ = 0;
  std::size_t waiting_bytes_ = 0;
  bool processing_ = false;
  // Where the last parsed byte came from: only that feed's going away ends what the parser
  // holds half received.
  std::uint64_t last_source_ = kHostLine;
  std::uint64_t next_source_ = kHostLine + 1;
  bool receiving_ = false;
  // "Zap" while prompting with "Auto Prompt Restart": the next story restarts the prompt.
  bool restart_pending_ = false;
  bool overflow_reported_ = false;
  std::function<bool()> operator_busy_;
  ByteTap tap_;
  platform::PeerAccess access_;
  std::unique_ptr<platform::TcpServer> server_;
  std::vector<Peer> peers_;
};

// Whether the selected newsroom system sends its scripts as a host feed over the socket.
bool FeedSystemSelected(const config::Settings& settings);
// The feed socket's port: that of the selected system, "Nexus Port Number" for the Nexus feed;
// 0 when the setting is not a port.
std::uint16_t FeedPort(const config::Settings& settings);

}  // namespace telvane::app
