// The host feed in the running program: stories arriving on the host line and on the feed
// socket reach the run order alike, and a feed that connects and sends nothing holds up
// neither the other feeds nor the program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_under_test.h"
#include "runorder/story_status.h"

namespace telvane::ui::testing {
namespace {

const std::string kStream =
    "%%B201 FIRE\rSmoke over the harbour.\r\r%%E%%B202 FLOOD\rWater in the streets.%%E"
    "%%R202 201\r";

class HostFeedTest : public ProgramTest {
 protected:
  std::vector<std::string> Stories() const {
    std::vector<std::string> out;
    for (const store::r_object* e : app->run_order().Stories()) {
      std::string text;
      for (const store::e_object* l = e->line->next;
           l != app->store().edit_tail() && !store::IsSlugLine(*l); l = l->next) {
        text += l->text_a + l->text_b + "|";
      }
      out.push_back(e->story_id + ":" + text);
    }
    return out;
  }
  std::shared_ptr<platform::TcpConnection> Open(std::uint16_t port) {
    return vh.network.Connect("127.0.0.1", port, platform::TcpHandler{});
  }
  void Send(platform::TcpConnection& connection, const std::string& text) {
    connection.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    while (vh.network.Deliver()) {
    }
  }
  const std::vector<std::string> expected_ = {"202:Water in the streets.|",
                                              "201:Smoke over the harbour.|"};
};

TEST_F(HostFeedTest, TheHostLineBuildsTheRunOrder) {
  vh.serial.Add("/dev/host");
  dir.Write("telvn32.ini", "[Acia1]\r\nHost Enabled=1\r\nDevice=/dev/host\r\n");
  StartProgram();
  ASSERT_TRUE(vh.serial.Find("/dev/host")->open);
  for (std::size_t at = 0; at < kStream.size(); at += 7) {
    const std::string piece = kStream.substr(at, 7);
    vh.serial.Receive("/dev/host",
                      std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
  }
  EXPECT_EQ(Stories(), expected_);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

TEST_F(HostFeedTest, TheFeedSocketTakesFeedsInTurnAndASilentPeerHoldsNothingUp) {
  dir.Write("telvn32.ini",
            "[Main]\r\nNexus Remote Script=1\r\nNexus Port Number=12201\r\n"
            "[Menu]\r\nNexus Listening=1\r\n");
  StartProgram();
  ASSERT_NE(app->host_link(), nullptr);
  ASSERT_TRUE(app->host_link()->listening());
  auto silent = Open(12201);
  auto first = Open(12201);
  while (vh.network.Deliver()) {
  }
  EXPECT_EQ(app->host_link()->connection_count(), 2);
  // A feed cut in the middle of a story: what came stays in the script, whole.
  Send(*first, kStream.substr(0, 30));
  first->Close();
  while (vh.network.Deliver()) {
  }
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  auto second = Open(12201);
  Send(*second, kStream.substr(30));
  EXPECT_EQ(Stories(), expected_);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  EXPECT_EQ(app->host_link()->connection_count(), 2);
}

}  // namespace
}  // namespace telvane::ui::testing
