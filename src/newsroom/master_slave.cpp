/*
 * Turns the partner station's bytes into start and stop commands for the master/slave link. Bytes
 * collect in pending_ until a carriage return ends a message. Messages containing "&&" take the
 * lead away, and CommandOf reads the letter after their last "&&".
 */
#include "newsroom/master_slave.h"

#include <charconv>

namespace telvane::newsroom {

namespace {

// Only blanks and tabs are trimmed; other white space stays and makes the number unreadable.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// " 120 " gives 120, while "12a", "-5" and "-" give 0. Too many digits give kBeyondScript, or 0
// when the text starts with '-'. Only digits after an optional leading '-' reach from_chars.
long long LineNumber(std::string_view text) {
  text = Trimmed(text);
  bool digits = !text.empty();
  for (std::size_t i = text.front() == '-' ? 1 : 0; digits && i < text.size(); ++i) {
    digits = text[i] >= '0' && text[i] <= '9';
  }
  if (!digits) return 0;
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    return text.front() == '-' ? 0 : MasterSlaveSession::kBeyondScript;
  }
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return 0;
  return value;
}

// One message: the letter after its last "&&" decides.
std::optional<StationCommand> CommandOf(std::string_view message) {
  const std::size_t at = message.rfind("&&");
  // A message ending in "&&" has no letter and is no command.
  if (at == std::string_view::npos || at + 2 >= message.size()) return std::nullopt;
  switch (message[at + 2]) {
    case 'A':
      return StationCommand{StationCommand::Kind::kStart, LineNumber(message.substr(at + 3))};
    case 'B':
      return StationCommand{StationCommand::Kind::kStop, 0};
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<StationCommand> MasterSlaveSession::Receive(std::span<const std::uint8_t> bytes) {
  std::optional<StationCommand> last;
  for (const std::uint8_t byte : bytes) {
    // Every byte but a carriage return is collected. Once overlong_ is set, bytes are ignored
    // until the next carriage return.
    if (byte != '\r') {
      if (overlong_) continue;
      pending_.push_back(static_cast<char>(byte));
      // At 65 bytes without a carriage return the message is dropped. The carriage return that
      // finally comes then finds pending_ empty and yields nothing.
      if (pending_.size() > kMaxPending) {
        // The rest up to the carriage return is no message either.
        pending_.clear();
        overlong_ = true;
      }
      continue;
    }
    overlong_ = false;
    // A message without "&&" leaves the lead as it was. A message with "&&" but no known letter
    // still takes the lead.
    if (pending_.find("&&") != std::string::npos) {
      leader_ = false;
      if (auto command = CommandOf(pending_)) last = command;
    }
    pending_.clear();
  }
  return last;
}

}  // namespace telvane::newsroom
