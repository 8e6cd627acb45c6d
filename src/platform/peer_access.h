#pragma once

// Who may connect to a listening socket: the address it binds, the peers it lets in, and
// reports of refused and newly seen peers that a scanner cannot turn into a flood.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/result.h"

namespace telvane::platform {

using Milliseconds = std::int64_t;

// An address as sixteen bytes; an IPv4 address is held IPv4-mapped (::ffff:a.b.c.d), so that
// a peer on a dual-stack socket matches the IPv4 entry written for it.
using AddressBytes = std::array<std::uint8_t, 16>;

// "10.0.0.5", "::ffff:10.0.0.5", "fd00::1", "fe80::1%eth0" (the zone is ignored); nothing when
// the text is not an address.
std::optional<AddressBytes> ParseAddress(std::string_view text);
// The peer as the operator reads it: an IPv4 peer of a dual-stack socket without "::ffff:".
std::string ShownAddress(std::string_view address);

class AllowList {
 public:
  // Addresses and networks ("10.1.2.0/24", "fd00::/8") separated by commas or blanks. An
  // entry that is neither is an error naming it: a list half understood is no list.
  static Result<AllowList> Parse(std::string_view text);
  // Only this machine (127.0.0.0/8 and ::1).
  static AllowList Loopback();

  bool empty() const { return networks_.empty(); }
  // An empty list lets everyone in; an address that cannot be read is let in by nothing else.
  bool Allows(std::string_view address) const;

 private:
  struct Network {
    AddressBytes bytes{};
    int prefix = 128;
  };
  std::vector<Network> networks_;
};

bool IsLoopback(std::string_view address);

// Says whether an address is due a report: at most once per address per interval. Addresses
// quiet for longer than the interval are forgotten once many are held, so a scan across a
// whole network costs a bounded amount of memory.
class ReportLimiter {
 public:
  explicit ReportLimiter(Milliseconds interval, std::size_t max_held = 1024)
      : interval_(interval), max_held_(max_held) {}
  bool Due(const std::string& address, Milliseconds now);
  std::size_t held() const { return last_.size(); }

 private:
  Milliseconds interval_;
  std::size_t max_held_;
  std::unordered_map<std::string, Milliseconds> last_;
};

// The rules a server applies at accept. A refused peer is closed before its link sees it.
struct PeerAccess {
  std::string bind_address;  // empty: every interface
  AllowList allow;           // empty: anyone
  std::function<void(const std::string& address)> on_refused;
  std::function<void(const std::string& address)> on_admitted;
};

// The decision every server adapter makes for a new peer; true keeps the connection.
bool AdmitPeer(const PeerAccess& access, const std::string& address);

}  // namespace telvane::platform
