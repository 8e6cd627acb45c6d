#pragma once

// The device's own messages to newsroom systems: the table of known peers ("ncsid.txt"), the
// queue of heartbeats and cue events waiting to be sent, and the messages themselves. No
// sockets: the program connects, writes the bytes and reports how each attempt ended.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace telvane::newsroom {

struct NcsEntry {
  std::string host;
  std::string ncs_id;
  std::string address;
  friend bool operator==(const NcsEntry&, const NcsEntry&) = default;
};

// An identifier as the table may hold it: trimmed, no field separator or line break, bounded.
std::string SanitiseNcsId(std::string_view text);

class NcsTable {
 public:
  static constexpr std::size_t kMaxEntries = 256;

  // The file's lines: host, identifier, address; unusable lines are skipped.
  static NcsTable Parse(std::string_view text);
  std::string Serialize() const;

  const std::vector<NcsEntry>& entries() const { return entries_; }
  const NcsEntry* ForIdentifier(std::string_view ncs_id) const;
  // A peer connected from address: its entry comes first among the connected ones, added when
  // new (named by its address until its host name is known). True when the table changed.
  bool Connected(const std::string& address, int connected_count);
  // The peer at address turned out to be the machine host: an entry known by that name takes
  // the address (and the identifier a message already gave), otherwise the address's entry
  // takes the name. True when the table changed.
  bool NamedHost(const std::string& address, const std::string& host);
  // A message from address named its ncsID. True when the table changed.
  bool Identified(const std::string& address, std::string_view ncs_id);
  // The peer's entry moves to the end. True when the table changed.
  bool Disconnected(const std::string& address);

 private:
  std::vector<NcsEntry> entries_;
};

// The ncsID element of a prepared message, empty when it has none.
std::string NcsIdOfMessage(std::string_view message);
std::string HeartbeatMessage(const std::string& mos_id, const std::string& ncs_id,
                             const platform::LocalTime& now);

class MosOutbox {
 public:
  static constexpr std::size_t kMaxQueued = 1000;
  static constexpr int kMaxFailures = 5;

  struct Attempt {
    std::string host;  // an address, a host name, or the identifier itself
    std::string ncs_id;
    std::vector<std::uint8_t> bytes;
  };

  // A full queue drops its oldest message: the newest cue matters most on air.
  void Queue(std::string message);
  bool empty() const { return queue_.empty(); }
  std::size_t size() const { return queue_.size(); }
  int failures() const { return failures_; }
  void ResetFailures() { failures_ = 0; }

  // The oldest message ready to go: where to, and its bytes with the event time filled in.
  // Messages without an ncsID are given up on the way.
  std::optional<Attempt> Start(const NcsTable& table, const platform::LocalTime& now, bool unicode);
  // The attempt on the oldest message ended; it leaves the queue either way. After more
  // than kMaxFailures failures the next waiting message is discarded and counting restarts.
  void Finished(bool delivered);

 private:
  std::deque<std::string> queue_;
  int failures_ = 0;
};

}  // namespace telvane::newsroom
