/*
 * Reads address text into sixteen bytes, with IPv4 held in the mapped form, and matches those
 * bytes against an AllowList's networks by prefix length. Parse builds the networks once; Allows,
 * IsLoopback and AdmitPeer consult them for each peer, and AdmitPeer calls the refusal or
 * admission callback of the PeerAccess it is given. ReportLimiter keeps each address's last report
 * time so callers can throttle those callbacks.
 */
#include "platform/peer_access.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace telvane::platform {

namespace {

constexpr std::array<std::uint8_t, 12> kMappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

bool IsMapped(const AddressBytes& bytes) {
  return std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), bytes.begin());
}

// Checks the first prefix bits one byte per pass: prefix 20 compares bytes 0 and 1 whole and byte
// 2 under 0xFF00 >> 4 cut to 0xF0, then stops. Prefix 0 matches any address.
bool Matches(const AddressBytes& address, const AddressBytes& network, int prefix) {
  for (int i = 0; i < 16 && prefix > 0; ++i, prefix -= 8) {
    const int bits = std::min(prefix, 8);
    const auto mask = static_cast<std::uint8_t>(0xFF00u >> bits);
    if ((address[static_cast<std::size_t>(i)] & mask) !=
        (network[static_cast<std::size_t>(i)] & mask)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<AddressBytes> ParseAddress(std::string_view text) {
  // The zone after '%' and enclosing brackets are dropped first, so "fe80::1%eth0" and "[::1]"
  // parse as "fe80::1" and "::1".
  std::string plain(text.substr(0, text.find('%')));
  if (plain.size() >= 2 && plain.front() == '[' && plain.back() == ']') {
    plain = plain.substr(1, plain.size() - 2);
  }
  AddressBytes bytes{};
  in_addr v4{};
  if (inet_pton(AF_INET, plain.c_str(), &v4) == 1) {
    std::copy(kMappedPrefix.begin(), kMappedPrefix.end(), bytes.begin());
    std::memcpy(bytes.data() + 12, &v4, 4);
    return bytes;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, plain.c_str(), &v6) == 1) {
    std::memcpy(bytes.data(), &v6, 16);
    return bytes;
  }
  return std::nullopt;
}

std::string ShownAddress(std::string_view address) {
  const std::optional<AddressBytes> bytes = ParseAddress(address);
  if (!bytes || !IsMapped(*bytes)) return std::string(address);
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, bytes->data() + 12, text, sizeof text);
  return text;
}

Result<AllowList> AllowList::Parse(std::string_view text) {
  AllowList list;
  std::size_t at = 0;
  while (at < text.size()) {
    // Entries end at a comma, blank, tab or semicolon; empty entries between separators are
    // skipped.
    const std::size_t end = std::min(text.find_first_of(", \t;", at), text.size());
    const std::string_view entry = text.substr(at, end - at);
    at = end + 1;
    if (entry.empty()) continue;
    const std::size_t slash = entry.find('/');
    const std::optional<AddressBytes> bytes = ParseAddress(entry.substr(0, slash));
    if (!bytes) return Error{"\"" + std::string(entry) + "\" is not an address"};
    const bool v4 = IsMapped(*bytes) && entry.substr(0, slash).find(':') == std::string_view::npos;
    int prefix = 128;
    if (slash != std::string_view::npos) {
      const std::string_view digits = entry.substr(slash + 1);
      const int most = v4 ? 32 : 128;
      int value = 0;
      // At most three digits keep value from overflowing before the range check.
      bool ok = !digits.empty() && digits.size() <= 3;
      for (const char c : digits) {
        ok = ok && c >= '0' && c <= '9';
        value = value * 10 + (c - '0');
      }
      if (!ok || value > most) return Error{"\"" + std::string(entry) + "\" is not a network"};
      prefix = v4 ? 96 + value : value;
    }
    list.networks_.push_back({*bytes, prefix});
  }
  return list;
}

AllowList AllowList::Loopback() {
  return *Parse("127.0.0.0/8 ::1");
}

bool AllowList::Allows(std::string_view address) const {
  if (networks_.empty()) return true;
  const std::optional<AddressBytes> bytes = ParseAddress(address);
  if (!bytes) return false;
  return std::any_of(networks_.begin(), networks_.end(), [&](const Network& network) {
    return Matches(*bytes, network.bytes, network.prefix);
  });
}

bool IsLoopback(std::string_view address) {
  return AllowList::Loopback().Allows(address);
}

// With interval 1000, an address reported at 5000 is refused at 5900 and reported again at 6000,
// which becomes its new time.
bool ReportLimiter::Due(const std::string& address, Milliseconds now) {
  const auto found = last_.find(address);
  if (found != last_.end()) {
    if (now - found->second < interval_) return false;
    found->second = now;
    return true;
  }
  // At the limit, entries at least an interval old are dropped before a new address is added.
  if (last_.size() >= max_held_) {
    std::erase_if(last_, [&](const auto& entry) { return now - entry.second >= interval_; });
    // Every held address was reported within the interval: a scan this wide is not reported
    // address by address until the oldest fall due.
    if (last_.size() >= max_held_) return false;
  }
  last_.emplace(address, now);
  return true;
}

bool AdmitPeer(const PeerAccess& access, const std::string& address) {
  if (!access.allow.Allows(address)) {
    if (access.on_refused) access.on_refused(address);
    return false;
  }
  if (access.on_admitted) access.on_admitted(address);
  return true;
}

}  // namespace telvane::platform
