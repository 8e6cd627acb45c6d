/*
 * Finds studio commands in lines' studio text, and remembers the last few lines reached so the
 * same line does not yield its command twice in a row. A command is the text after "//" and its
 * first word when that word is the command word, ignoring case, else after the second word.
 */
#include "newsroom/conference_link.h"

#include <algorithm>
#include <cctype>

namespace telvane::newsroom {

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<std::string> StudioCommandOf(std::string_view text, std::string_view command_word) {
  // Text must be longer than four characters and start with exactly two slashes; "///" gives
  // nothing.
  if (text.size() <= 4 || text.substr(0, 2) != "//" || text[2] == '/') return std::nullopt;
  const std::size_t first = text.find(' ');
  const std::string word =
      Upper(text.substr(2, first == std::string_view::npos ? text.npos : first - 2));
  std::string_view command;
  if (first != std::string_view::npos) {
    if (word == Upper(command_word)) {
      // With command word "cam", "//CAM 2 close" gives "2 close", while "//PTZ 3 pan left" skips
      // "3" and gives "pan left"; text with no space gives nothing.
      command = text.substr(first + 1);
    } else if (const std::size_t second = text.find(' ', first + 1);
               second != std::string_view::npos) {
      command = text.substr(second + 1);
    }
  }
  command = Trimmed(command);
  if (command.empty()) return std::nullopt;
  return std::string(command);
}

ConferenceCommands::ConferenceCommands(std::string command_word)
    : command_word_(std::move(command_word)) {}

std::optional<std::string> ConferenceCommands::Reached(const store::e_object& line) {
  // A line already among the last kRemembered reached gives nothing and is not recorded again;
  // lines are compared by address.
  if (std::find(recent_.begin(), recent_.end(), &line) != recent_.end()) return std::nullopt;
  recent_[next_] = &line;
  next_ = (next_ + 1) % kRemembered;
  return StudioCommandOf(line.studio_text, command_word_);
}

void ConferenceCommands::Forget() {
  recent_.fill(nullptr);
  next_ = 0;
}

}  // namespace telvane::newsroom
