// telvane-tool: the command line companion for support and scripting.

#include <iostream>
#include <string>
#include <vector>

#include "config/settings_tool.h"
#include "formats/script_tool.h"
#include "programs/dde_tool.h"
#include "newsroom/host_replay.h"
#include "newsroom/mos_replay.h"
#include "programs/program_dir.h"
#include "prompt/render_tool.h"
#include "prompt/simulate_tool.h"

namespace {

// Returns 2 so error paths can return it directly as the exit code; the help command ignores it
// and exits 0.
int Usage(std::ostream& out) {
  out << "usage: telvane-tool COMMAND [ARGS]\n"
         "commands:\n"
         "  settings [FILE]        print a configuration as the program writes it\n"
         "  dump --json FILE       print a script's lines as JSON\n"
         "  check FILE             check the links of a script's lines and stories\n"
         "  convert [--text dos|windows] [--story enps|ap] IN OUT\n"
         "                         read IN as the program opens files (text as Windows\n"
         "                         text unless told), write OUT (.tvl, .txt or .rtf)\n"
         "  render FILE [--story ID] [--preview] --out PAGE.png\n"
         "                         draw the first prompt page (or the preview) of a script\n"
         "  render FILE [--story ID] --encode\n"
         "                         print the run words of each row of that page\n"
         "  simulate FILE [--speed S] [--seconds T] [--start ID] [--edit-every MS]\n"
         "                         prompt a script against the soft card on a stepped\n"
         "                         clock; one line per change of the on-air story\n"
         "  dde-send NAME TEXT     poke TEXT into the DDE conversation NAME (such as\n"
         "                         'telvane|TMainForm', the program's status line)\n"
         "  dde-listen NAME        offer the conversation NAME (such as 'UpDown|Conference\n"
         "                         Stand Control') and print each text poked into it\n"
         "  mos-replay [--mos-id ID] FILE...\n"
         "                         feed recorded MOS messages (8-bit or two-byte) to a fresh\n"
         "                         script; print each reply and the run order\n"
         "  host-replay [--feed] [--newstar] [--template FILE.tpl] FILE\n"
         "                         feed a recorded host stream to a fresh script; print the\n"
         "                         run order and the story texts (--feed: as the Nexus\n"
         "                         feed, Dalet, MaxiMedia or CEA place and delete stories)\n";
  return 2;
}

}  // namespace

// The first argument picks the command and is removed, so each handler sees only its own arguments
// and returns the process exit code itself.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // With no command at all, usage goes to stderr and the exit code is 2.
  if (args.empty()) return Usage(std::cerr);
  const std::string command = args.front();
  args.erase(args.begin());
  // The directory of the executable, taken from argv[0]; only the settings command is given it.
  const std::string program_dir = telvane::ExecutableDirectory(argv[0]);
  if (command == "settings") {
    return telvane::config::RunSettingsCommand(args, program_dir, std::cout, std::cerr);
  }
  // Each handler writes its results to stdout and its complaints to stderr.
  if (command == "dump") return telvane::formats::RunDumpCommand(args, std::cout, std::cerr);
  if (command == "check") return telvane::formats::RunCheckCommand(args, std::cout, std::cerr);
  if (command == "render") return telvane::prompt::RunRenderCommand(args, std::cout, std::cerr);
  if (command == "simulate") {
    return telvane::prompt::RunSimulateCommand(args, std::cout, std::cerr);
  }
  if (command == "convert") {
    return telvane::formats::RunConvertCommand(args, std::cout, std::cerr);
  }
  if (command == "dde-send") return telvane::RunDdeSendCommand(args, std::cout, std::cerr);
  if (command == "dde-listen") return telvane::RunDdeListenCommand(args, std::cout, std::cerr);
  if (command == "mos-replay") {
    return telvane::newsroom::RunMosReplayCommand(args, std::cout, std::cerr);
  }
  if (command == "host-replay") {
    return telvane::newsroom::RunHostReplayCommand(args, std::cout, std::cerr);
  }
  // Help goes to stdout with exit code 0, unlike the usage printed for errors.
  if (command == "help" || command == "--help") {
    Usage(std::cout);
    return 0;
  }
  // An unknown command is named on stderr, then usage follows with exit code 2.
  std::cerr << "telvane-tool: unknown command '" << command << "'\n";
  return Usage(std::cerr);
}
