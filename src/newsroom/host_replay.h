#pragma once

// telvane-tool host-replay: a recorded host feed parsed on a fresh script, the resulting run
// order and the story texts printed, so that a newsroom computer's feed can be checked without
// a running program.

#include <ostream>
#include <string>
#include <vector>

#include "newsroom/host_parser.h"

namespace telvane::newsroom {

void ReplayHostStream(const std::string& stream, const HostParserOptions& options,
                      std::ostream& out);

// host-replay [--feed] FILE
int RunHostReplayCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);

}  // namespace telvane::newsroom
