// The program's DDE conversations on the virtual network: texts poked into its item reach the
// status line, and studio commands go to the conference stand as the prompt reaches them.

#include <gtest/gtest.h>

#include "platform/dde_names.h"
#include "program_under_test.h"

namespace telvane::ui::testing {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class DdeLinksTest : public ProgramTest {
 protected:
  std::string LastStatus() { return app->status_messages().entries().front().substr(9); }
};

TEST_F(DdeLinksTest, TextsPokedIntoTheProgramsItemAreShownOnTheStatusLine) {
  StartProgram();
  const auto path = platform::ConversationPath(platform::kTelvaneConversation);
  ASSERT_TRUE(path.ok());
  ASSERT_TRUE(app->dde_links()->offering());
  auto poker = vh.network.ConnectLocal(*path, {});
  ASSERT_NE(poker, nullptr);
  // Two pokes, the second split across writes, in UTF-8.
  poker->Write(Bytes("Studio ready\nCamera 2 caf\xc3\xa9"));
  vh.loop.Advance(100);
  EXPECT_EQ(LastStatus(), "Studio ready");
  poker->Write(Bytes("\r\n"));
  vh.loop.Advance(100);
  EXPECT_EQ(LastStatus(), "Camera 2 caf\xe9");
  // A poke without an end is refused once it outgrows any text.
  poker->Write(Bytes(std::string(platform::kMaxPokeBytes + 1, 'x')));
  vh.loop.Advance(100);
  EXPECT_NE(LastStatus().find("refused"), std::string::npos);
  EXPECT_FALSE(poker->IsOpen());
}

TEST_F(DdeLinksTest, StudioCommandsGoToTheConferenceStandOnce) {
  dir.Write("telvn32.ini", "[Main]\r\nConference Link Enabled=1\r\nStudio Instructions=1\r\n");
  const auto path = platform::ConversationPath(platform::kConferenceConversation);
  ASSERT_TRUE(path.ok());
  std::string stand;
  std::vector<std::shared_ptr<platform::TcpConnection>> conversations;
  // The stand is not running at start-up: the link stays closed until a command comes.
  StartProgram();
  EXPECT_FALSE(app->dde_links()->conference_open());
  auto server = vh.network.ListenLocal(*path, [&](std::shared_ptr<platform::TcpConnection> c) {
    platform::TcpHandler handler;
    handler.on_data = [&](std::span<const std::uint8_t> bytes) {
      stand.append(bytes.begin(), bytes.end());
    };
    c->SetHandler(std::move(handler));
    conversations.push_back(std::move(c));
  });
  ASSERT_TRUE(app->OpenScriptByName(dir.File("demo.tvl")));
  store::r_object* first = app->run_order().first_story();
  ASSERT_NE(first, nullptr);
  store::e_object* line = first->line->next;
  line->studio_text = "//CP MIC 2 UP";
  line->next->studio_text = "//LIGHTS a b";
  line->next->next->studio_text = "///CP not this";
  app->run_order().Select(first);
  app->TogglePrompt();
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return stand.find("b\n") != std::string::npos; }, 3000));
  EXPECT_EQ(stand, "MIC 2 UP\nb\n");
  EXPECT_TRUE(app->dde_links()->conference_open());
  const auto& entries = app->status_messages().entries();
  EXPECT_NE(std::find_if(entries.begin(), entries.end(),
                         [&](const std::string& e) {
                           return e.substr(9) == app->MessageText(824) + " MIC 2 UP";
                         }),
            entries.end());
}

}  // namespace
}  // namespace telvane::ui::testing
