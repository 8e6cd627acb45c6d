#pragma once

// Studio commands for the conference stand: a studio instruction such as "//CP MIC 2 UP"
// passing the prompt sends "MIC 2 UP" to the stand's control program. Which text goes, and
// that a line passing twice in a row sends once; the adapter pokes it.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "store/line_record.h"

namespace telvane::newsroom {

// The command in a studio instruction, or nothing. command_word: "Conference Link Command".
std::optional<std::string> StudioCommandOf(std::string_view text, std::string_view command_word);

class ConferenceCommands {
 public:
  static constexpr std::size_t kRemembered = 16;

  explicit ConferenceCommands(std::string command_word);

  // The prompt reached line: its command, unless the line is one of the last lines passed.
  // The lines are compared by identity only and never read again.
  std::optional<std::string> Reached(const store::e_object& line);
  void Forget();

 private:
  std::string command_word_;
  std::array<const store::e_object*, kRemembered> recent_{};
  std::size_t next_ = 0;
};

}  // namespace telvane::newsroom
