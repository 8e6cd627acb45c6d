/*
 * Turns a listener's bind and allow-list settings into its peer access and reports its peers on
 * the status line: refusals are rate-limited per link and shown address, and first connections are
 * remembered in a set that is emptied when full.
 */
#include "app/network_exposure.h"

namespace telvane::app {

namespace {
// Past this many peers the first-connection reports start again rather than hold more.
constexpr std::size_t kMaxSeenPeers = 1024;
}  // namespace

platform::PeerAccess NetworkExposure::AccessFor(const std::string& link,
                                                const config::Settings& settings,
                                                config::Key bind_key, config::Key allow_key) {
  platform::PeerAccess access;
  access.bind_address = settings.Text(bind_key);
  Result<platform::AllowList> allow = platform::AllowList::Parse(settings.Text(allow_key));
  if (allow) {
    access.allow = std::move(*allow);
  } else {
    // An unparsable list admits only loopback peers, and the parse error is named with the key's
    // name.
    access.allow = platform::AllowList::Loopback();
    status_(link + ": " + "\"" + std::string(config::SpecOf(allow_key).name) + "\"" + " " +
            allow.error().message + "; only this machine may connect");
  }
  access.on_refused = [this, link](const std::string& address) { Refused(link, address); };
  access.on_admitted = [this, link](const std::string& address) { Admitted(link, address); };
  return access;
}

void NetworkExposure::Refused(const std::string& link, const std::string& address) {
  const std::string shown = platform::ShownAddress(address);
  if (!refusals_.Due(link + " " + shown, clock_.Now())) return;
  status_(link + ": refused a connection from " + shown + ", not an allowed peer");
}

void NetworkExposure::Admitted(const std::string& link, const std::string& address) {
  const std::string shown = platform::ShownAddress(address);
  // The set empties before the insert, so once 1024 pairs are held, every peer is reported anew.
  if (seen_.size() >= kMaxSeenPeers) seen_.clear();
  // The key joins link and shown address, so one address reaching two listeners is reported once
  // for each.
  if (!seen_.insert(link + " " + shown).second) return;
  status_(link + ": first connection from " + shown);
}

}  // namespace telvane::app
