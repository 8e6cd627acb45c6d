// The MOS listener of the program on the virtual network: started with the program when
// "Listening" is on, answering on both ports, and building the run order the operator sees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_under_test.h"

namespace telvane::ui::testing {
namespace {

class MosLinkTest : public ProgramTest {
 protected:
  // Connects to port and yields the connection and what arrives on it.
  std::shared_ptr<platform::TcpConnection> Open(std::uint16_t port, std::string& received) {
    platform::TcpHandler handler;
    handler.on_data = [&received](std::span<const std::uint8_t> bytes) {
      received.append(bytes.begin(), bytes.end());
    };
    return vh.network.Connect("127.0.0.1", port, std::move(handler));
  }
  void Send(platform::TcpConnection& connection, const std::string& text) {
    connection.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    while (vh.network.Deliver()) {
    }
  }
};

TEST_F(MosLinkTest, ListensWhenConfiguredAndBuildsTheRunOrder) {
  dir.Write("telvn32.ini",
            "[MOS]\r\nmosID=PROMPTER\r\nmosServerPort=12001\r\nListening=1\r\nUnicode=0\r\n");
  StartProgram();
  ASSERT_NE(app->mos_link(), nullptr);
  const std::size_t stories_before = app->run_order().Stories().size();
  std::string lower_reply;
  std::string upper_reply;
  auto lower = Open(12000, lower_reply);
  auto upper = Open(12001, upper_reply);
  while (vh.network.Deliver()) {
  }
  EXPECT_EQ(app->mos_link()->connection_count(), 2);
  Send(*lower, "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID><heartbeat/></mos>");
  EXPECT_NE(lower_reply.find("<heartbeat>\r\n<time>"), std::string::npos) << lower_reply;
  Send(*upper,
       "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID><roCreate><roID>R</roID>"
       "<story><storyID>A</storyID><storySlug>Lead</storySlug></story></roCreate></mos>");
  EXPECT_NE(upper_reply.find("<storyID>A</storyID>\r\n<status>NEW</status>"), std::string::npos);
  const auto stories = app->run_order().Stories();
  ASSERT_EQ(stories.size(), stories_before + 1);
  EXPECT_EQ(stories.back()->remote_key, "R");
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  upper_reply.clear();
  Send(*upper,
       "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID><roStorySend><roID>R</roID>"
       "<storyID>A</storyID><storySlug>Lead</storySlug><storyBody><p>Good <b>evening</b></p>"
       "<pi>SMILE</pi></storyBody></roStorySend></mos>");
  EXPECT_NE(upper_reply.find("<storyID>A</storyID>\r\n<status>NEW</status>"), std::string::npos);
  const store::e_object* slug = app->run_order().Stories().back()->line;
  ASSERT_NE(slug->next, nullptr);
  EXPECT_EQ(slug->next->text_a + slug->next->text_b, "Good evening");
  EXPECT_TRUE(store::HasFlag(*slug->next->next, store::line_flag::kPresenterInstruction));
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  upper->Close();
  while (vh.network.Deliver()) {
  }
  EXPECT_EQ(app->mos_link()->connection_count(), 1);
}

TEST_F(MosLinkTest, ControlCommandsStartAndStopThePromptAndOldRunningOrdersExpire) {
  dir.Write("telvn32.ini",
            "[MOS]\r\nmosID=PROMPTER\r\nmosServerPort=12001\r\nListening=1\r\nUnicode=0\r\n"
            "Auto Program Delete Time=1\r\n");
  StartProgram();
  ASSERT_NE(app->mos_link(), nullptr);
  std::string reply;
  auto peer = Open(12001, reply);
  const std::string head = "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID>";
  const platform::LocalTime now = vh.clock.LocalNow();
  char start[32];
  std::snprintf(start, sizeof start, "%04d-%02d-%02dT%02d:%02d:%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  Send(*peer, head + "<roCreate><roID>R</roID><roSlug>News</roSlug><roEdStart>" + start +
                  "</roEdStart><story><storyID>A</storyID><storySlug>Lead</storySlug></story>"
                  "</roCreate></mos>");
  Send(*peer, head +
                  "<roCtrl><roID>R</roID><storyID>A</storyID><roCtrlCmd>EXECUTE</roCtrlCmd>"
                  "</roCtrl></mos>");
  EXPECT_NE(reply.find("<roStatus>OK</roStatus>"), std::string::npos);
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000));
  Send(*peer, head +
                  "<roCtrl><roID>R</roID><storyID>A</storyID><roCtrlCmd>STOP</roCtrlCmd>"
                  "</roCtrl></mos>");
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return !app->engine().prompting(); }, 5000));
  // An hour after its start the running order and its story go.
  vh.loop.Advance(platform::Milliseconds(3600 * 1000 + 2000));
  EXPECT_TRUE(app->mos_link()->device().running_orders().empty());
  for (const store::r_object* e : app->run_order().Stories()) EXPECT_NE(e->remote_key, "R");
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

TEST_F(MosLinkTest, StaysClosedUnlessListeningIsOn) {
  StartProgram();
  EXPECT_EQ(app->mos_link(), nullptr);
}

}  // namespace
}  // namespace telvane::ui::testing
