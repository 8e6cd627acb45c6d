// Two stations of the program on one virtual network, each with its own program directory,
// configuration and copy of the demo: M/S Mode connects them, and whichever operator acts
// last leads the other's prompt.

#include <gtest/gtest.h>

#include <QLabel>

#include "devices/soft_card.h"
#include "program_under_test.h"

namespace telvane::ui::testing {
namespace {

using devices::SoftCard;

class StationLinkTest : public ::testing::Test {
 protected:
  struct Station {
    Station(telvane::testing::VirtualHost& vh, int port, int partner_port) {
      CopyProgramData(dir, true);
      dir.Write("telvn32.ini",
                "[Main]\r\nRemote Control Port Number=" + std::to_string(port) +
                    "\r\n[Constants]\r\nMaster/Slave=1\r\nSlave IP Address= 127.0.0.1 :" +
                    std::to_string(partner_port + 1) + "\r\n");
      program = std::make_unique<ProgramUnderTest>(vh, dir.path(),
                                                   std::vector<std::string>{dir.File("demo.tvl")});
    }
    app::Application& app() { return program->app; }
    prompt::ScrollEngine& engine() { return program->app.engine(); }
    app::MasterSlaveLink& link() { return *program->app.master_slave(); }
    int TopIndex() { return app().store().LineIndexOf(engine().preview_top().line); }
    bool Lit(const char* panel) {
      return program->form()
          .findChild<QLabel*>(QString::fromLatin1(panel))
          ->property("lit")
          .toBool();
    }
    void Hand(SoftCard::HandKey key) { app().prompt_output()->soft_card()->HandPress(key); }

    telvane::testing::TempDir dir;
    std::unique_ptr<ProgramUnderTest> program;
  };

  bool Settle(const std::function<bool()>& condition) { return vh.loop.WaitUntil(condition, 5000); }
  void Connect() {
    a.program->Item("OptionsMasterSlaveModeItem")->trigger();
    b.program->Item("OptionsMasterSlaveModeItem")->trigger();
    ASSERT_TRUE(Settle([&] { return a.link().client_connected() && b.link().client_connected(); }));
  }

  telvane::testing::VirtualHost vh;
  Station a{vh, 1100, 1200};
  Station b{vh, 1200, 1100};
};

TEST_F(StationLinkTest, MsModeConnectsToThePartnerAndTheLightsShowIt) {
  QAction* item = a.program->Item("OptionsMasterSlaveModeItem");
  ASSERT_TRUE(a.app().master_slave() != nullptr);
  EXPECT_EQ(a.link().port(), 1101);
  EXPECT_TRUE(item->isVisible());
  EXPECT_FALSE(a.Lit("ClientConnectedPanel"));
  item->trigger();
  ASSERT_TRUE(Settle([&] { return a.link().client_connected(); }));
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(a.Lit("ClientConnectedPanel"));
  EXPECT_TRUE(b.Lit("ServerConnectedPanel"));
  EXPECT_FALSE(b.Lit("ClientConnectedPanel"));
  EXPECT_EQ(a.app().status_messages().entries().front().substr(9),
            a.app().MessageText(729) + " 127.0.0.1");
  // Again: the connection closes, and the partner sees it go.
  item->trigger();
  ASSERT_TRUE(Settle([&] { return !b.link().partner_connected(); }));
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(a.Lit("ClientConnectedPanel"));
  EXPECT_FALSE(b.Lit("ServerConnectedPanel"));
  EXPECT_NE(b.app().status_messages().entries().front().find(b.app().MessageText(1026) + " " +
                                                             b.app().MessageText(833)),
            std::string::npos);
}

TEST_F(StationLinkTest, TheStationWhoseOperatorActedLastLeads) {
  Connect();
  // A's operator starts at the first story: B starts at the same line, and sends nothing back.
  a.app().run_order().Select(a.app().run_order().first_story());
  a.app().TogglePrompt();
  ASSERT_TRUE(Settle([&] { return a.engine().prompting() && b.engine().prompting(); }));
  EXPECT_EQ(b.TopIndex(), a.TopIndex());
  EXPECT_TRUE(a.link().leader());
  EXPECT_FALSE(b.link().leader());

  // A's presenter jumps a story on the hand controller: B follows to the line.
  vh.loop.Advance(2000);
  const int before = a.TopIndex();
  a.Hand(SoftCard::HandKey::kNextStory);
  ASSERT_TRUE(Settle([&] { return a.TopIndex() != before && b.TopIndex() == a.TopIndex(); }))
      << before << " " << a.TopIndex() << " " << b.TopIndex();

  // B's presenter jumps: B leads now, and A follows.
  vh.loop.Advance(2000);
  const int at = b.TopIndex();
  b.Hand(SoftCard::HandKey::kNextStory);
  ASSERT_TRUE(Settle([&] { return b.TopIndex() != at && a.TopIndex() == b.TopIndex(); }));
  EXPECT_TRUE(b.link().leader());
  EXPECT_FALSE(a.link().leader());

  // B's operator stops with the prompt button: A stops too, and nothing bounces back.
  b.app().TogglePrompt();
  ASSERT_TRUE(Settle([&] { return !a.engine().prompting() && !b.engine().prompting(); }));
  EXPECT_TRUE(b.link().leader());
  EXPECT_FALSE(a.link().leader());
}

TEST_F(StationLinkTest, NothingIsSentWithoutTheClientConnection) {
  // Only B connects: A hears B but cannot speak to it.
  b.program->Item("OptionsMasterSlaveModeItem")->trigger();
  ASSERT_TRUE(Settle([&] { return b.link().client_connected(); }));
  a.app().TogglePrompt();
  ASSERT_TRUE(Settle([&] { return a.engine().prompting(); }));
  vh.loop.Advance(1000);
  EXPECT_FALSE(b.engine().prompting());
  b.app().TogglePrompt();
  ASSERT_TRUE(Settle([&] { return b.engine().prompting() && a.TopIndex() == b.TopIndex(); }));
}

TEST_F(StationLinkTest, LinePositionsOutsideTheScriptAreRefused) {
  std::string ignored;
  platform::TcpHandler handler;
  auto partner = vh.network.Connect("127.0.0.1", 1101, std::move(handler));
  ASSERT_TRUE(Settle([&] { return a.link().partner_connected(); }));
  const std::string message = "&&A999999\r";
  partner->Write({reinterpret_cast<const std::uint8_t*>(message.data()), message.size()});
  vh.loop.Advance(500);
  EXPECT_FALSE(a.engine().prompting());
  EXPECT_NE(a.app().status_messages().entries().front().find("999999 is not in this script"),
            std::string::npos);
  // A split message starts only once it is whole, at the line it names.
  const std::string first = "&&A2";
  const std::string rest = "5\r";
  partner->Write({reinterpret_cast<const std::uint8_t*>(first.data()), first.size()});
  vh.loop.Advance(500);
  EXPECT_FALSE(a.engine().prompting());
  partner->Write({reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size()});
  ASSERT_TRUE(Settle([&] { return a.engine().prompting(); }));
  EXPECT_EQ(a.TopIndex(), 25);
}

TEST(StationLinkOff, NoServerNoItemNoPanelWhileMasterSlaveIsOff) {
  telvane::testing::TempDir dir;
  CopyProgramData(dir);
  telvane::testing::VirtualHost vh;
  ProgramUnderTest program(vh, dir.path());
  EXPECT_EQ(program.app.master_slave(), nullptr);
  EXPECT_FALSE(program.Item("OptionsMasterSlaveModeItem")->isVisible());
  program.Item("OptionsMasterSlaveModeItem")->trigger();
  EXPECT_EQ(program.app.master_slave(), nullptr);
  // Switched on (Load Config, the configuration dialogue): the server opens 200 ms later, on
  // the remote control port plus 1.
  program.app.settings().SetBool(config::Key::kConstantsMasterSlave, true);
  program.app.SettingsChanged();
  EXPECT_EQ(program.app.master_slave(), nullptr);
  vh.loop.Advance(250);
  ASSERT_NE(program.app.master_slave(), nullptr);
  EXPECT_TRUE(program.app.master_slave()->listening());
  EXPECT_EQ(program.app.master_slave()->port(), 1101);
  program.app.settings().SetBool(config::Key::kConstantsMasterSlave, false);
  program.app.SettingsChanged();
  vh.loop.Advance(250);
  EXPECT_EQ(program.app.master_slave(), nullptr);
}

}  // namespace
}  // namespace telvane::ui::testing
