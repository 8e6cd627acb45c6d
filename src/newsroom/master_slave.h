#pragma once

// The link between two stations that prompt the same script: each sends the other "&&A" and
// a line position ("&&A" 120 CR) when it builds a page from a line, and "&&B" CR when it
// stops. The station whose operator acted last leads; a station that follows sends nothing.
// Bytes in, commands out: the adapter moves the bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace telvane::newsroom {

struct StationCommand {
  enum class Kind { kStart, kStop };
  Kind kind = Kind::kStart;
  // The line position for a start; 0 (the first line) when the number does not parse, and
  // kBeyondScript for a number too large for any script.
  long long line = 0;
};

class MasterSlaveSession {
 public:
  // A message is a few bytes; a partner that sends more without a carriage return is not
  // speaking this protocol, and what it sent is dropped.
  static constexpr std::size_t kMaxPending = 64;
  static constexpr long long kBeyondScript = -1;

  // The bytes of one read. Every complete message takes the lead away from this station;
  // of the complete commands among them only the last is carried out, as the newest says
  // where the partner stands. A message split across reads waits for its carriage return.
  std::optional<StationCommand> Receive(std::span<const std::uint8_t> bytes);

  // The operator of this station acted: it leads from now on.
  void OperatorActed() { leader_ = true; }
  bool leader() const { return leader_; }
  std::size_t pending() const { return pending_.size(); }
  void ClearPending() {
    pending_.clear();
    overlong_ = false;
  }

  static std::string StartMessage(int line) { return "&&A" + std::to_string(line) + "\r"; }
  static std::string StopMessage() { return "&&B\r"; }

 private:
  bool leader_ = true;
  std::string pending_;
  bool overlong_ = false;
};

}  // namespace telvane::newsroom
