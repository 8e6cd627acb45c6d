#pragma once

// telvane-tool mos-replay: recorded newsroom messages fed to the device on a fresh script,
// each reply and then the resulting run order printed as text, so that a newsroom system's
// output can be checked without a running program.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace telvane::newsroom {

// Replays the recordings (raw bytes as received, 8-bit or two-byte big-endian, each taken on
// its own) in order on one device answering to mos_id (empty: the first message's mosID).
void ReplayMosRecordings(const std::vector<std::string>& recordings, std::string mos_id,
                         std::ostream& out);

// mos-replay [--mos-id ID] FILE...
int RunMosReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace telvane::newsroom
