#pragma once

// Who may reach the program's listeners: each link's bind address and allowed peers from its
// configuration keys, and the status-line reports of the peers refused (once a minute per
// address and listener, so a scan cannot flood the message list) and of each peer seen for the
// first time.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "config/settings.h"
#include "platform/host.h"

namespace telvane::app {

class NetworkExposure {
 public:
  static constexpr platform::Milliseconds kRefusalReportMs = 60'000;
  using Status = std::function<void(std::string_view text)>;

  NetworkExposure(const platform::Clock& clock, Status status)
      : clock_(clock), status_(std::move(status)) {}
  NetworkExposure(const NetworkExposure&) = delete;
  NetworkExposure& operator=(const NetworkExposure&) = delete;

  // The access of the listener called link ("MOS", "Remote prompting"...). A list that cannot
  // be read keeps the listener to this machine and says so: the operator meant to close it.
  // The rules' reports call back here: the links must go before this object.
  platform::PeerAccess AccessFor(const std::string& link, const config::Settings& settings,
                                 config::Key bind_key, config::Key allow_key);

 private:
  void Refused(const std::string& link, const std::string& address);
  void Admitted(const std::string& link, const std::string& address);

  const platform::Clock& clock_;
  Status status_;
  platform::ReportLimiter refusals_{kRefusalReportMs};
  std::unordered_set<std::string> seen_;
};

}  // namespace telvane::app
