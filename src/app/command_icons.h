#pragma once

// The picture of each tool button and menu item that has one. Most come from the desktop's
// icon theme by their freedesktop names; the program's own shipped bitmaps serve where the
// buttons have always shown them, and a few small drawings of our own where no theme icon
// says the same thing.

#include <span>
#include <string_view>

namespace telvane::app {

enum class IconSource {
  kTheme,    // a name of the freedesktop icon theme
  kShipped,  // a picture file of the program directory
  kOwn,      // one of the program's own drawings, by name
};

struct CommandIcon {
  std::string_view command;  // a button's or a menu item's name
  IconSource source;
  std::string_view name;
};

// Every command with a picture.
std::span<const CommandIcon> CommandIcons();
// The picture of a command; null when it has none.
const CommandIcon* IconOf(std::string_view command);

// The theme the program asks for, and the one it falls back to for names the desktop's own
// theme lacks.
inline constexpr std::string_view kIconTheme = "breeze";

}  // namespace telvane::app
