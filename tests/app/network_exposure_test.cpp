// The access of the program's listeners from their keys, and the reports of refused and new
// peers, on the virtual host.

#include "app/network_exposure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prompt/remote_prompting.h"
#include "support/virtual_host.h"

namespace telvane::app {
namespace {

using config::Key;

// A remote prompting server on the virtual host whose access comes from NetworkExposure, reading
// the allowed peers given to the constructor. The exposure's reports are collected in status.
// Members are built in declaration order, so vh, settings and exposure exist before server's
// initializer uses them.
struct Listener {
  testing::VirtualHost vh;
  config::Settings settings = config::Settings::Defaults(96);
  std::vector<std::string> status;
  NetworkExposure exposure{vh.clock, [this](std::string_view text) { status.emplace_back(text); }};
  prompt::RenderOptions options;
  prompt::RemotePrompting server{vh.network, options, [](std::string_view) {}};
  // Holds the connections so they stay open for the rest of the test.
  std::vector<std::shared_ptr<platform::TcpConnection>> peers;

  explicit Listener(const std::string& allowed) {
    settings.SetText(Key::kMainRemotePromptingAllowedPeers, allowed);
    server.SetAccess(exposure.AccessFor("Remote prompting", settings,
                                        Key::kMainRemotePromptingBindAddress,
                                        Key::kMainRemotePromptingAllowedPeers));
    EXPECT_TRUE(server.Listen(1200));
  }
  // Sets the address the virtual network reports for the next peer, connects to port 1200, then
  // advances 10 ms so the server handles the connection.
  void ConnectFrom(const std::string& address) {
    vh.network.peer_address = address;
    peers.push_back(vh.network.Connect("127.0.0.1", 1200, {}));
    vh.loop.Advance(10);
  }
};

TEST(NetworkExposure, RefusalsAreReportedOnceAMinutePerAddressAndNewPeersOnce) {
  Listener listener("127.0.0.1");
  for (int i = 0; i < 5; ++i) listener.ConnectFrom("127.0.0.2");
  EXPECT_EQ(listener.server.client_count(), 0U);
  const std::string refused =
      "Remote prompting: refused a connection from 127.0.0.2, not an allowed peer";
  EXPECT_EQ(listener.status, std::vector<std::string>{refused});

  listener.status.clear();
  listener.ConnectFrom("::ffff:127.0.0.1");
  listener.ConnectFrom("127.0.0.1");
  EXPECT_EQ(listener.server.client_count(), 2U);
  EXPECT_EQ(listener.status,
            std::vector<std::string>{"Remote prompting: first connection from 127.0.0.1"});

  listener.status.clear();
  listener.vh.loop.Advance(NetworkExposure::kRefusalReportMs - 100);
  listener.ConnectFrom("127.0.0.2");
  listener.ConnectFrom("::ffff:127.0.0.3");
  listener.vh.loop.Advance(200);
  listener.ConnectFrom("127.0.0.2");
  EXPECT_EQ(
      listener.status,
      (std::vector<std::string>{
          "Remote prompting: refused a connection from 127.0.0.3, not an allowed peer", refused}));
  EXPECT_EQ(listener.server.client_count(), 2U);
}

TEST(NetworkExposure, AListThatCannotBeReadKeepsTheListenerToThisMachine) {
  Listener listener("10.0.0.0/8, studio-pc");
  ASSERT_EQ(listener.status.size(), 1U);
  EXPECT_EQ(listener.status[0],
            "Remote prompting: \"Remote Prompting Allowed Peers\" \"studio-pc\" is not an "
            "address; only this machine may connect");
  listener.ConnectFrom("10.0.0.5");
  listener.ConnectFrom("127.0.0.1");
  EXPECT_EQ(listener.server.client_count(), 1U);
}

}  // namespace
}  // namespace telvane::app
