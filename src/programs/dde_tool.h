#pragma once

// telvane-tool dde-send and dde-listen: the other side of a DDE conversation on this machine.

#include <ostream>
#include <string>
#include <vector>

namespace telvane {

// dde-send NAME TEXT: pokes TEXT into the conversation NAME.
int RunDdeSendCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// dde-listen NAME: offers NAME and prints every text poked into it, one per line, until
// interrupted.
int RunDdeListenCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace telvane
