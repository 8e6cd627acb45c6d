#pragma once

// The presenter display's end of the network card: it listens for the operator's program,
// feeds the words that arrive to the soft card it hosts and sends the card's events back.
// One program at a time; a new connection replaces the old one, as the program reconnects
// after a network fault before the old connection is known to be dead.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/network_card_protocol.h"
#include "devices/soft_card.h"
#include "platform/host.h"

namespace telvane::devices {

class DisplayLink {
 public:
  // A refused sender is logged at most once a minute per address.
  static constexpr platform::Milliseconds kRefusalLogMs = 60'000;

  DisplayLink(platform::Network& network, SoftCard& card, const platform::Clock& clock);
  ~DisplayLink();
  DisplayLink(const DisplayLink&) = delete;
  DisplayLink& operator=(const DisplayLink&) = delete;

  // With a key, a sender proves it before any page is taken, and a sender that has not yet
  // proven it never displaces the program on air; without one, only senders on this machine
  // are taken. Set before Listen.
  void SetKey(std::string key) { key_ = std::move(key); }
  // Port 0 takes a free one.
  Status Listen(std::uint16_t port);
  std::uint16_t port() const;
  bool connected() const { return connection_ != nullptr; }

  // Sends what the card has said since the last call; call after ticks and hand keys.
  // Without a program to hear them the events are dropped.
  void FlushEvents();
  // Lets go of connections closed since the last call; call from the display's frame tick.
  void ReleaseClosed() { retired_.clear(); }

  // Connections, departures and refused streams, for the display's log.
  std::function<void(const std::string&)> on_log;

 private:
  // A sender that has been sent the challenge and not yet answered; one at a time, the
  // newest taking the place of one that stays silent.
  struct Candidate {
    std::shared_ptr<platform::TcpConnection> connection;
    int id = 0;
    std::vector<std::uint8_t> challenge;
    netcard::FrameReader reader{netcard::FrameReader::Side::kDisplay};
  };

  void Accept(std::shared_ptr<platform::TcpConnection> connection);
  void Adopt(std::shared_ptr<platform::TcpConnection> connection, int id,
             netcard::FrameReader reader);
  void OnData(int id, std::span<const std::uint8_t> bytes);
  void OnCandidateData(std::span<const std::uint8_t> bytes);
  void TakeFrames();
  void Drop(int id, const std::string& reason);
  void Refuse(const std::string& address, const std::string& why);
  void Log(const std::string& text) const;

  platform::Network& network_;
  SoftCard& card_;
  const platform::Clock& clock_;
  std::string key_;
  platform::ReportLimiter refusals_{kRefusalLogMs};
  std::unique_ptr<platform::TcpServer> server_;
  std::shared_ptr<platform::TcpConnection> connection_;
  std::optional<Candidate> candidate_;
  std::vector<std::shared_ptr<platform::TcpConnection>> retired_;
  int next_id_ = 0;
  int current_id_ = 0;
  netcard::FrameReader reader_{netcard::FrameReader::Side::kDisplay};
};

// A hand controller's speed key: one step toward 60 (up) or 4 (down), passing over the speeds
// around stop that stand still, so that one press from stop starts the crawl.
int StepHandSpeed(int speed, bool up);

}  // namespace telvane::devices
