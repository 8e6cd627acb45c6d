#pragma once

// telvane-tool host-replay: a recorded host feed parsed on a fresh script, the resulting run
// order and the story texts printed, so that a newsroom computer's feed can be checked without
// a running program.

#include <ostream>
#include <string>
#include <vector>

#include "newsroom/host_parser.h"

namespace telvane::newsroom {

// newstar: the stream is a "Newstar Download" recording.
void ReplayHostStream(const std::string& stream, const HostParserOptions& options,
                      std::ostream& out, bool newstar = false);

// host-replay [--feed] [--newstar] [--template FILE.tpl] FILE: with a template, the ".tro"
// beside it (when there is one) lays out run-order lists.
int RunHostReplayCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);

}  // namespace telvane::newsroom
