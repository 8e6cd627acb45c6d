/*
 * Runs two telvane-tool commands over a Unix stream socket whose path is derived from a
 * conversation name. dde-send connects, writes a single newline-terminated text and closes.
 * dde-listen takes the socket over when nobody answers on it, serves up to 16 peers with poll, and
 * prints each complete line it receives until SIGINT or SIGTERM sets g_stop, then removes the
 * socket file. Both commands return 2 for bad usage, 1 when the socket fails and 0 otherwise.
 */
#include "programs/dde_tool.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include "platform/dde_names.h"

namespace telvane {

namespace {

// Written only by the signal handler and read by the listen loop; sig_atomic_t makes that single
// write async-signal-safe.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
  g_stop = 1;
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating NUL is copied too.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// A connected socket to path, or -1.
int ConnectTo(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const sockaddr_un address = AddressOf(path);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a peer that has gone report an error instead of raising SIGPIPE.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // An error and a zero-byte send both end the write as failed.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

Result<std::string> PathOf(const std::vector<std::string>& args, std::size_t count,
                           std::string_view usage) {
  if (args.size() != count) return Error{std::string("usage: telvane-tool ") + std::string(usage)};
  return platform::ConversationPath(args[0]);
}

}  // namespace

int RunDdeSendCommand(const std::vector<std::string>& args, std::ostream& /*out*/,
                      std::ostream& err) {
  const Result<std::string> path = PathOf(args, 2, "dde-send NAME TEXT");
  if (!path) {
    err << "telvane-tool: " << path.error().message << "\n";
    return 2;
  }
  // The limit applies to TEXT as given, before the newline is added.
  if (args[1].size() > platform::kMaxPokeBytes) {
    err << "telvane-tool: a poke is at most " << platform::kMaxPokeBytes << " bytes\n";
    return 2;
  }
  const int fd = ConnectTo(*path);
  if (fd < 0) {
    err << "telvane-tool: nobody offers the conversation '" << args[0] << "'\n";
    return 1;
  }
  // One text per line: line breaks inside TEXT make several pokes.
  const bool written = WriteAll(fd, args[1] + "\n");
  ::close(fd);
  if (!written) {
    err << "telvane-tool: the conversation '" << args[0] << "' ended before the text went\n";
    return 1;
  }
  return 0;
}

int RunDdeListenCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  const Result<std::string> path = PathOf(args, 1, "dde-listen NAME");
  if (!path) {
    err << "telvane-tool: " << path.error().message << "\n";
    return 2;
  }
  // A socket that accepts a connection already has a listener.
  const int probe = ConnectTo(*path);
  if (probe >= 0) {
    ::close(probe);
    err << "telvane-tool: another program offers '" << args[0] << "'\n";
    return 1;
  }
  ::unlink(path->c_str());
  const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = AddressOf(*path);
  if (server < 0 || ::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) ||
      ::listen(server, 8) != 0) {
    err << "telvane-tool: cannot offer '" << args[0] << "': " << std::strerror(errno) << "\n";
    if (server >= 0) ::close(server);
    return 1;
  }
  // sa_flags stays zero, so there is no SA_RESTART: a signal interrupts poll, and the loop then
  // sees g_stop.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  err << "telvane-tool: offering '" << args[0] << "'" << std::endl;

  struct Peer {
    int fd;
    std::string pending;
  };
  std::vector<Peer> peers;
  while (g_stop == 0) {
    std::vector<pollfd> fds{{server, POLLIN, 0}};
    for (const Peer& peer : peers) fds.push_back({peer.fd, POLLIN, 0});
    // The 200 ms timeout bounds how long a stop waits; timeouts and interrupted calls simply go
    // around again.
    if (::poll(fds.data(), fds.size(), 200) <= 0) continue;
    // With 16 peers, new connections wait in the backlog of 8 until a peer leaves.
    if ((fds[0].revents & POLLIN) != 0 && peers.size() < 16) {
      const int fd = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) peers.push_back({fd, {}});
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      // fds[i] matches peers[i - 1] because peers are removed only after this scan.
      Peer& peer = peers[i - 1];
      char buffer[4096];
      const ssize_t n = ::read(peer.fd, buffer, sizeof buffer);
      // At end of stream or on an error, a partial line still in pending is discarded with the
      // peer.
      if (n <= 0) {
        ::close(peer.fd);
        peer.fd = -1;
        continue;
      }
      for (ssize_t k = 0; k < n; ++k) {
        if (buffer[k] != '\n') {
          peer.pending.push_back(buffer[k]);
          // Emptying pending once it passes the limit keeps it from growing past kMaxPokeBytes + 1
          // bytes.
          if (peer.pending.size() > platform::kMaxPokeBytes) peer.pending.clear();
          continue;
        }
        // A CRLF line ending loses its CR.
        if (!peer.pending.empty() && peer.pending.back() == '\r') peer.pending.pop_back();
        // std::endl flushes, so each line appears at once for whatever reads out.
        out << peer.pending << std::endl;
        peer.pending.clear();
      }
    }
    std::erase_if(peers, [](const Peer& p) { return p.fd < 0; });
  }
  for (const Peer& peer : peers) ::close(peer.fd);
  ::close(server);
  ::unlink(path->c_str());
  return 0;
}

}  // namespace telvane
