#pragma once

// telvane-tool render: a script file laid out and drawn as the prompt page a start at a story
// would send, or the clock, timer or message page instead, with the background band over it,
// written as a PNG, or its run words counted.

#include <ostream>
#include <string>
#include <vector>

namespace telvane::prompt {

// args: the words after "render":
//   FILE [--story ID] [--preview] [PAGE] [BAND] --out PAGE.png
//   FILE [--story ID] [PAGE] --encode
// PAGE: --clock HH:MM:SS, --timer SECONDS or --message 'LINE|LINE'; BAND: --band-clock
// HH:MM:SS or --band-timer SECONDS, --band-message TEXT, --band-position 1..6.
// Exit status 0, 1 on a failure, 2 on wrong usage.
int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace telvane::prompt
