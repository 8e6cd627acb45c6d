// The host feed in the running program: stories arriving on the host line and on the feed
// socket reach the run order alike, and a feed that connects and sends nothing holds up
// neither the other feeds nor the program.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <set>
#include <string>
#include <vector>

#include "app/host_link.h"
#include "app/ui/host_debug_window.h"
#include "devices/prompt_output.h"
#include "devices/soft_card.h"
#include "program_under_test.h"
#include "prompt/ui/prompt_control.h"
#include "runorder/story_status.h"
#include "runorder/ui/run_screen.h"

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
  // The main window's lights: listening, and connected while a feed is.
  const auto lit = [&](const char* light) {
    return form->findChild<QWidget*>(QString::fromLatin1(light))->property("lit").toBool();
  };
  EXPECT_TRUE(lit("NexusListeningPanel"));
  EXPECT_FALSE(lit("NexusConnectedPanel"));
  const auto deliver = [&] {
    while (vh.network.Deliver()) {
    }
  };
  auto silent = Open(12201);
  auto first = Open(12201);
  deliver();
  EXPECT_EQ(app->host_link()->connection_count(), 2);
  EXPECT_TRUE(lit("NexusConnectedPanel"));
  // A feed cut in the middle of a story: the story ends with what came, whole, and the status
  // line no longer says a story is coming in. The silent feed going away ends nothing.
  Send(*first, kStream.substr(0, 30));
  silent->Close();
  deliver();
  EXPECT_TRUE(app->host_link()->parser().in_story());
  first->Close();
  deliver();
  EXPECT_FALSE(app->host_link()->parser().in_story());
  EXPECT_NE(form->status_line()->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_FALSE(lit("NexusConnectedPanel"));
  EXPECT_EQ(Stories(), std::vector<std::string>{"201:Smoke over the har|"});
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  auto second = Open(12201);
  Send(*second, kStream);
  EXPECT_EQ(Stories(), expected_);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  EXPECT_EQ(app->host_link()->connection_count(), 1);
}

// What the operator sees of the feed: the status line is red while a story comes in, and the
// host debug window shows the bytes as they arrive.
TEST_F(HostFeedTest, TheOperatorSeesTheFeedArrive) {
  vh.serial.Add("/dev/host");
  dir.Write("telvn32.ini", "[Acia1]\r\nHost Enabled=1\r\nDevice=/dev/host\r\n");
  StartProgram();
  const auto receive = [&](const std::string& bytes) {
    vh.serial.Receive("/dev/host",
                      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  };
  const auto red = [&] {
    return form->status_line()->palette().color(QPalette::Window) == QColor(255, 0, 0);
  };
  form->Item(QStringLiteral("ViewHostDebugItem"))->setChecked(true);
  auto* debug = form->findChild<THostDebugForm*>(QStringLiteral("THostDebugForm"));
  ASSERT_NE(debug, nullptr);
  receive("%%B201 FIRE\rSmoke");
  EXPECT_TRUE(red());
  app->ShowStatusMessage("Another message");
  EXPECT_TRUE(red());
  receive(" rose.%%E");
  EXPECT_FALSE(red());
  EXPECT_EQ(Stories(), std::vector<std::string>{"201:Smoke rose.|"});
  EXPECT_EQ(debug->Text().toStdString(),
            "line 25 25 42 32 30 31 20 46 49 52 45 0D 53 6D 6F 6B %%B201 FIRE.Smok\n"
            "line 65 " +
                std::string(45, ' ') + "e\n" + "line 20 72 6F 73 65 2E 25 25 45 " +
                std::string(21, ' ') + " rose.%%E");
  form->Item(QStringLiteral("ViewHostDebugItem"))->setChecked(false);
  receive("%%B202 NEXT\rx%%E");
  EXPECT_EQ(Stories().size(), 2u);
}

// Stories do not move under a story the operator drags in the grid: the feed waits for the
// drop, then goes on without losing a byte.
TEST_F(HostFeedTest, TheFeedWaitsWhileTheOperatorDragsAStory) {
  vh.serial.Add("/dev/host");
  dir.Write("telvn32.ini", "[Acia1]\r\nHost Enabled=1\r\nDevice=/dev/host\r\n");
  StartProgram();
  const auto receive = [&](const std::string& bytes) {
    vh.serial.Receive("/dev/host",
                      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  };
  receive(kStream.substr(0, kStream.find("%%R")));
  runorder::RunGridModel& grid = run->model();
  grid.Press(1, 6);
  grid.MoveTo(2, 0, 20);
  ASSERT_TRUE(grid.dragging());
  receive("%%R201 202\r%%B203 NEW\rLate news.%%E");
  EXPECT_EQ(Stories().size(), 2u);
  EXPECT_GT(app->host_link()->waiting_bytes(), 0u);
  // Meanwhile the waiting input stays bounded, and the operator is told what was dropped.
  const std::string between_stories(1 << 20, 'x');
  for (std::size_t sent = 0; sent <= app::HostLink::kMaxWaitingBytes;
       sent += between_stories.size()) {
    receive(between_stories);
  }
  EXPECT_LE(app->host_link()->waiting_bytes(), app::HostLink::kMaxWaitingBytes);
  EXPECT_TRUE(form->status_line()->text().contains(QStringLiteral("dropped")));
  grid.Release();
  vh.loop.Advance(500);
  EXPECT_EQ(Stories(), (std::vector<std::string>{"201:Smoke over the harbour.|",
                                                 "202:Water in the streets.|", "203:Late news.|"}));
  EXPECT_EQ(app->host_link()->waiting_bytes(), 0u);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

class HostLineTest : public HostFeedTest {
 protected:
  void StartOnHostLine(const std::string& settings = "") {
    vh.serial.Add("/dev/host");
    dir.Write("telvn32.ini", "[Acia1]\r\nHost Enabled=1\r\nDevice=/dev/host\r\n" + settings);
    StartProgram();
  }
  void Receive(const std::string& bytes) {
    vh.serial.Receive("/dev/host",
                      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  // The operator starts the prompt at the first story, from the speed control panel.
  void PromptFromTheTop() {
    form->Item(QStringLiteral("ViewSpeedControlItem"))->setChecked(true);
    auto* control = form->findChild<TPromptControl*>();
    ASSERT_NE(control, nullptr);
    // At stop, so that only story jumps move the prompt on.
    control->findChild<QScrollBar*>(QStringLiteral("SpeedBar"))->setValue(prompt::kSpeedStop);
    app->run_order().Select(app->run_order().first_story());
    form->Item(QStringLiteral("PromptOnItem"))->trigger();
    ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000));
    vh.loop.Advance(500);
  }
  void NextStoryButton() {
    auto* control = form->findChild<TPromptControl*>();
    ASSERT_NE(control, nullptr);
    control->findChild<QToolButton*>(QStringLiteral("NextBtn"))->click();
    vh.loop.Advance(2000);
  }
  std::string AirStory() const {
    const store::r_object* air = app->run_order().air_story();
    return air != nullptr ? air->story_id : std::string();
  }
  devices::SoftCard& Card() { return *app->prompt_output()->soft_card(); }
};

// The host holds the prompt: the card stays held and the operator's story keys are not taken
// until the host lets it go; a release right behind the hold is not lost.
TEST_F(HostLineTest, TheHostHoldsThePromptUntilItLetsGo) {
  StartOnHostLine();
  Receive(kStream + "%%B203 WIND\rGusts.%%E");
  PromptFromTheTop();
  ASSERT_EQ(AirStory(), "202");
  Receive("%%c");
  vh.loop.Advance(500);
  EXPECT_TRUE(Card().held());
  EXPECT_TRUE(form->status_line()->text().contains(QString::fromStdString(app->MessageText(382))));
  NextStoryButton();
  EXPECT_EQ(AirStory(), "202");
  EXPECT_TRUE(Card().held());
  Receive("%%3");
  vh.loop.Advance(500);
  EXPECT_FALSE(Card().held());
  NextStoryButton();
  EXPECT_EQ(AirStory(), "201");
  Receive("%%2%%3");
  vh.loop.Advance(500);
  EXPECT_FALSE(Card().held());
  EXPECT_EQ(app->engine().hold_state(), 0);
}

// A script cleared while prompting with "Auto Prompt Restart": the card is held with the old
// page until the host's new script arrives, which is then prompted from its top.
TEST_F(HostLineTest, AClearedScriptIsPromptedFromItsTopOnceRefilled) {
  StartOnHostLine("[Template]\r\nAuto Prompt Restart=1\r\n");
  Receive(kStream);
  PromptFromTheTop();
  Receive("%%Y");
  vh.loop.Advance(500);
  EXPECT_TRUE(Card().held());
  EXPECT_TRUE(app->run_order().empty());
  EXPECT_TRUE(app->engine().prompting());
  const std::int64_t pages = Card().counters().pages;
  Receive("%%B301 NEW\rFresh text.%%E%%B302 NEXT\rMore.%%E");
  vh.loop.Advance(1000);
  // A new page went to the card, from the new script's first story.
  EXPECT_GT(Card().counters().pages, pages);
  const store::r_object* top = app->run_order().StoryOfLine(app->engine().preview_top().line);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->story_id, "301");
  EXPECT_FALSE(Card().held());
  EXPECT_FALSE(app->engine().held_for_host());
  // A story that comes in while prompting reaches the card's page.
  const std::int64_t resends = app->engine().counters().resends;
  Receive("%%B303 LATER\rLate text.%%E");
  vh.loop.Advance(1000);
  EXPECT_GT(app->engine().counters().resends, resends);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

// With several programmes and story headers laid out by the template, a story of a programme
// in the programme list comes in that programme's prompt font.
TEST_F(HostLineTest, AProgrammesStoriesComeInItsFont) {
  dir.Write("telvn32.tpl", "NNNN RRRR SSSSSSSSSS\r\n");
  StartOnHostLine(
      "[Menu]\r\nMulti Run=1\r\n[Template]\r\nTemplate=1\r\n"
      "[Program Font]\r\nP0=LATE\r\nF0=4\r\n");
  Receive("%%B0009 LATE FIRE\rSmoke.%%E%%B0010 EVE  FLOOD\rWater.%%E");
  const std::vector<store::r_object*> stories = app->run_order().Stories();
  ASSERT_EQ(stories.size(), 2u);
  const auto fonts = [](const store::r_object& story) {
    std::set<int> out;
    for (const char st : story.line->style_a + story.line->next->style_a) {
      out.insert(store::FontOfStyle(st));
    }
    return out;
  };
  EXPECT_EQ(stories[0]->second_id, "LATE");
  EXPECT_EQ(fonts(*stories[0]), std::set<int>{4});
  EXPECT_EQ(fonts(*stories[1]), std::set<int>{0});
}

// A recorded host stream opened as a file builds the same stories as the feed.
TEST_F(HostFeedTest, FileOpenReadsAHostStream) {
  StartProgram();
  dir.Write("feed.txt", "qqb*202 FLOOD\rWater in the streets.qqe" + kStream.substr(0, 40));
  vh.dialogs.files = {dir.File("feed.txt")};
  form->Item(QStringLiteral("FileOpenItem"))->trigger();
  EXPECT_EQ(Stories(), (std::vector<std::string>{"*202:Water in the streets.|",
                                                 "201:Smoke over the harbour.|"}));
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

}  // namespace
}  // namespace telvane::ui::testing
