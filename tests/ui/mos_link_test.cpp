// The MOS listener of the program on the virtual network: started with the program when
// "Listening" is on, answering on both ports, and building the run order the operator sees.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <string>
#include <vector>

#include "app/ui/host_debug_window.h"
#include "app/ui/main_form.h"
#include "app/ui/mos_event_window.h"
#include "devices/soft_card.h"
#include "platform/files.h"
#include "program_under_test.h"
#include "prompt/speed_link.h"
#include "runorder/story_status.h"
#include "runorder/ui/run_grid.h"
#include "runorder/ui/run_screen.h"

namespace telvane::ui::testing {
namespace {

// Adds two helpers to the program fixture. Open dials a port on the virtual network and collects
// what arrives. Send writes text and then pumps the network until nothing moves.
class MosLinkTest : public ProgramTest {
 protected:
  // Connects to port and yields the connection and what arrives on it.
  std::shared_ptr<platform::TcpConnection> Open(std::uint16_t port, std::string& received) {
    platform::TcpHandler handler;
    // received is captured by reference, so the caller's string must outlive the connection. Every
    // later delivery appends to it.
    handler.on_data = [&received](std::span<const std::uint8_t> bytes) {
      received.append(bytes.begin(), bytes.end());
    };
    return vh.network.Connect("127.0.0.1", port, std::move(handler));
  }
  void Send(platform::TcpConnection& connection, const std::string& text) {
    // Sends the characters as bytes, without a terminator.
    connection.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // Loops while Deliver returns true, so the program's replies have arrived before Send returns.
    while (vh.network.Deliver()) {
    }
  }
};

// Listening=1 makes the program open its link at start-up. The test connects on 12000 and on the
// configured 12001, and expects both to be answered.
TEST_F(MosLinkTest, ListensWhenConfiguredAndBuildsTheRunOrder) {
  dir.Write("telvn32.ini",
            "[MOS]\r\nmosID=PROMPTER\r\nmosServerPort=12001\r\nListening=1\r\nUnicode=0\r\n");
  StartProgram();
  ASSERT_NE(app->mos_link(), nullptr);
  // The count is taken before the first message, because the run order may already hold stories.
  const std::size_t stories_before = app->run_order().Stories().size();
  // The name is mapped before connecting, so the program's host lookup for the peer resolves to
  // it.
  vh.network.host_names["127.0.0.1"] = "newsroom-a";
  std::string lower_reply;
  std::string upper_reply;
  auto lower = Open(12000, lower_reply);
  auto upper = Open(12001, upper_reply);
  // Pumps the network until the accepts and the name lookup have completed.
  while (vh.network.Deliver()) {
  }
  EXPECT_EQ(app->mos_link()->connection_count(), 2);
  // The peer is named by its host name once the lookup answers, on the status line and in
  // the table of newsroom systems with the identifier its messages give.
  EXPECT_TRUE(form->status_line()->text().endsWith(QStringLiteral(" newsroom-a 127.0.0.1")))
      << form->status_line()->text().toStdString();
  Send(*lower, "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID><heartbeat/></mos>");
  EXPECT_NE(lower_reply.find("<heartbeat>\r\n<time>"), std::string::npos) << lower_reply;
  // The heartbeat's ncsID makes the program record host name, ncsID and address in ncsid.txt. The
  // file is read back with a 4096-byte limit.
  const auto table = platform::ReadWholeFile(dir.File("ncsid.txt"), 4096);
  ASSERT_TRUE(table);
  EXPECT_EQ(*table, "newsroom-a,NCS,127.0.0.1\r\n");
  // roCreate adds one story to the run order. The reply acknowledges story A with status NEW.
  Send(*upper,
       "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID><roCreate><roID>R</roID>"
       "<story><storyID>A</storyID><storySlug>Lead</storySlug></story></roCreate></mos>");
  EXPECT_NE(upper_reply.find("<storyID>A</storyID>\r\n<status>NEW</status>"), std::string::npos);
  const auto stories = app->run_order().Stories();
  ASSERT_EQ(stories.size(), stories_before + 1);
  // The new story's remote key is the running order's roID.
  EXPECT_EQ(stories.back()->remote_key, "R");
  // After every change the store's line links are checked. A code of 0 means they are consistent.
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  upper_reply.clear();
  // roStorySend fills the story body. The bold span ends up split between text_a and text_b, and
  // <pi> becomes its own line flagged as a presenter instruction.
  Send(*upper,
       "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID><roStorySend><roID>R</roID>"
       "<storyID>A</storyID><storySlug>Lead</storySlug><storyBody><p>Good <b>evening</b></p>"
       "<pi>SMILE</pi></storyBody></roStorySend></mos>");
  EXPECT_NE(upper_reply.find("<storyID>A</storyID>\r\n<status>NEW</status>"), std::string::npos);
  // Stories().back()->line is the story's slug line, and the body follows it through next.
  const store::e_object* slug = app->run_order().Stories().back()->line;
  ASSERT_NE(slug->next, nullptr);
  EXPECT_EQ(slug->next->text_a + slug->next->text_b, "Good evening");
  EXPECT_TRUE(store::HasFlag(*slug->next->next, store::line_flag::kPresenterInstruction));
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  // Closing one connection leaves the other one counted.
  upper->Close();
  while (vh.network.Deliver()) {
  }
  EXPECT_EQ(app->mos_link()->connection_count(), 1);
}

TEST_F(MosLinkTest, TheHostDebugWindowShowsTheMosMessagesBothWays) {
  dir.Write("telvn32.ini",
            "[MOS]\r\nmosID=PROMPTER\r\nmosServerPort=12001\r\nListening=1\r\nUnicode=0\r\n");
  StartProgram();
  // Checking the menu item creates the debug window.
  form->Item(QStringLiteral("ViewHostDebugItem"))->setChecked(true);
  auto* debug = form->findChild<THostDebugForm*>(QStringLiteral("THostDebugForm"));
  ASSERT_NE(debug, nullptr);
  std::string reply;
  auto lower = Open(12000, reply);
  Send(*lower, "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID><heartbeat/></mos>");
  ASSERT_FALSE(reply.empty());
  const QString text = debug->Text();
  // Incoming bytes are shown after "mos< " as hexadecimal, and outgoing traffic after "mos> ".
  EXPECT_TRUE(text.contains(QStringLiteral("mos< 3C 6D 6F 73 3E"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("mos> "))) << text.toStdString();
  // Closed, the window is no longer fed.
  form->Item(QStringLiteral("ViewHostDebugItem"))->setChecked(false);
  // A heartbeat is sent again with the window unchecked. Only the store's consistency is checked
  // afterwards.
  Send(*lower, "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID><heartbeat/></mos>");
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

// The running order's edit start is the virtual clock's local time. With "Auto Program Delete
// Time=1", the expectations below require it to be gone once more than an hour has passed.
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
  // 32 bytes hold the 19-character "YYYY-MM-DDTHH:MM:SS" form plus its terminator. snprintf
  // truncates rather than overrun.
  char start[32];
  std::snprintf(start, sizeof start, "%04d-%02d-%02dT%02d:%02d:%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  Send(*peer, head + "<roCreate><roID>R</roID><roSlug>News</roSlug><roEdStart>" + start +
                  "</roEdStart><story><storyID>A</storyID><storySlug>Lead</storySlug></story>"
                  "</roCreate></mos>");
  Send(*peer, head +
                  "<roCtrl><roID>R</roID><storyID>A</storyID><roCtrlCmd>EXECUTE</roCtrlCmd>"
                  "</roCtrl></mos>");
  // EXECUTE is acknowledged with roStatus OK, and prompting then starts asynchronously.
  EXPECT_NE(reply.find("<roStatus>OK</roStatus>"), std::string::npos);
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000));
  Send(*peer, head +
                  "<roCtrl><roID>R</roID><storyID>A</storyID><roCtrlCmd>STOP</roCtrlCmd>"
                  "</roCtrl></mos>");
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return !app->engine().prompting(); }, 5000));
  // An hour after its start the running order and its story go.
  vh.loop.Advance(platform::Milliseconds(3600 * 1000 + 2000));
  // The advance before this line is 3600 * 1000 + 2000 = 3,602,000 ms, two seconds past the hour
  // after the start.
  EXPECT_TRUE(app->mos_link()->device().running_orders().empty());
  // The stories of R must also have left the run order.
  for (const store::r_object* e : app->run_order().Stories()) EXPECT_NE(e->remote_key, "R");
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

// Here the program also connects out to a newsroom listener on port 13000. It sends a heartbeat at
// start-up and cue events while prompting.
TEST_F(MosLinkTest, HeartbeatsAndCueEventsReachTheNewsroomSystem) {
  dir.Write("telvn32.ini",
            "[MOS]\r\nmosID=PROMPTER\r\nmosServerPort=12001\r\nListening=1\r\nUnicode=0\r\n"
            "NCS Port=13000\r\nSend Heartbeat On Listen=1\r\nEvents Enabled=1\r\n"
            "Event To NCS=1\r\nAuto Event Trigger=1\r\nStory Event To NCS=1\r\n"
            "Auto Story Trigger=1\r\nEvent Offset=0\r\n");
  // Gives the program its newsroom entry (host, ncsID, address) before it starts.
  dir.Write("ncsid.txt", "newsroom,NCS,127.0.0.1\r\n");
  // The newsroom system's own listener: it answers every message with an roAck.
  std::vector<std::string> arrived;
  // Holds each accepted connection's shared_ptr so the connection outlives the accept callback.
  std::vector<std::shared_ptr<platform::TcpConnection>> accepted;
  auto ncs = vh.network.CreateServer([&](std::shared_ptr<platform::TcpConnection> c) {
    platform::TcpHandler handler;
    // A raw pointer is captured so the connection's own handler does not hold a shared_ptr to that
    // connection.
    platform::TcpConnection* raw = c.get();
    handler.on_data = [&arrived, raw](std::span<const std::uint8_t> bytes) {
      arrived.emplace_back(bytes.begin(), bytes.end());
      // Every chunk is answered with roAck OK, which lets the program's outbox drain.
      const std::string ack = "<mos><roAck><roStatus>OK</roStatus></roAck></mos>";
      raw->Write(std::span(reinterpret_cast<const std::uint8_t*>(ack.data()), ack.size()));
    };
    c->SetHandler(std::move(handler));
    accepted.push_back(std::move(c));
  });
  ASSERT_TRUE(ncs->Listen(13000));
  StartProgram();
  ASSERT_NE(app->mos_link(), nullptr);
  // The wait's result is not asserted. The next line requires exactly one message: the start-up
  // heartbeat.
  vh.loop.WaitUntil([&] { return !arrived.empty(); }, 2000);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_NE(arrived[0].find("<heartbeat>"), std::string::npos);
  EXPECT_NE(arrived[0].find("<ncsID>NCS</ncsID>"), std::string::npos);

  std::string reply;
  auto peer = Open(12001, reply);
  Send(*peer,
       "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID><roCreate><roID>R</roID>"
       "<story><storyID>A</storyID><storySlug>Lead</storySlug></story></roCreate></mos>");
  Send(*peer,
       "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID><roStorySend><roID>R</roID>"
       "<storyID>A</storyID><storySlug>Lead</storySlug><storyBody><p>Words</p><storyItem>"
       "<mosID>VID</mosID><itemID>I1</itemID><itemSlug>Clip</itemSlug></storyItem>"
       "</storyBody></roStorySend></mos>");
  store::r_object* story = app->run_order().Stories().back();
  ASSERT_EQ(story->remote_key, "R");
  app->engine().RequestStart(prompt::StartKind::kChosen, story->line);
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000));
  const auto has = [&](const char* what) {
    for (const std::string& m : arrived) {
      if (m.find(what) != std::string::npos) return true;
    }
    return false;
  };
  // Waits for two cues: one for item I1 and one with an empty itemID.
  vh.loop.WaitUntil([&] { return has("<itemID>I1</itemID>") && has("<itemID></itemID>"); }, 5000);
  EXPECT_TRUE(
      has("<roItemCue>\r\n<mosID>PROMPTER</mosID>\r\n<roID>R</roID>\r\n"
          "<storyID>A</storyID>\r\n<itemID></itemID>"));
  EXPECT_TRUE(
      has("<mosID>VID</mosID>\r\n<roID>R</roID>\r\n<storyID>A</storyID>\r\n"
          "<itemID>I1</itemID>\r\n<itemSlug>Clip</itemSlug>"));
  EXPECT_TRUE(has("<roEventTime>2"));
  // Every message was acknowledged, so nothing is left queued.
  EXPECT_TRUE(app->mos_link()->outbox().empty());
}

// Two newsroom entries share one address, and the listener never answers. Each message is given up
// on within a five-second advance, and the next one then goes.
TEST_F(MosLinkTest, ASilentNewsroomSystemIsGivenUpOnAndTheNextMessageGoes) {
  dir.Write("telvn32.ini",
            "[MOS]\r\nmosID=PROMPTER\r\nmosServerPort=12001\r\nListening=1\r\nUnicode=0\r\n"
            "NCS Port=13000\r\nSend Heartbeat On Listen=1\r\n");
  // The host-name field is empty in both entries. The ncsIDs ONE and TWO tell the messages apart.
  dir.Write("ncsid.txt", ",ONE,127.0.0.1\r\n,TWO,127.0.0.1\r\n");
  std::vector<std::string> arrived;
  std::vector<std::shared_ptr<platform::TcpConnection>> accepted;
  auto ncs = vh.network.CreateServer([&](std::shared_ptr<platform::TcpConnection> c) {
    platform::TcpHandler handler;
    handler.on_data = [&arrived](std::span<const std::uint8_t> bytes) {
      arrived.emplace_back(bytes.begin(), bytes.end());
    };
    c->SetHandler(std::move(handler));
    accepted.push_back(std::move(c));
  });
  ASSERT_TRUE(ncs->Listen(13000));
  StartProgram();
  // Within one second the first heartbeat has gone, addressed to ONE.
  vh.loop.Advance(platform::Milliseconds(1000));
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_NE(arrived[0].find("<ncsID>ONE</ncsID>"), std::string::npos);
  // Five seconds on, the exchange with ONE has been given up and the message for TWO goes.
  vh.loop.Advance(platform::Milliseconds(5000));
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_NE(arrived[1].find("<ncsID>TWO</ncsID>"), std::string::npos);
  vh.loop.Advance(platform::Milliseconds(5000));
  EXPECT_TRUE(app->mos_link()->outbox().empty());
  // Both unanswered exchanges count as failures, and none of them stays in the outbox.
  EXPECT_EQ(app->mos_link()->outbox().failures(), 2);
}

// Without Listening, the link starts only from the network button. The first click fails because
// another server holds 12001.
TEST_F(MosLinkTest, TheNetworkButtonStartsAndStopsTheLinkWithItsLights) {
  dir.Write("telvn32.ini",
            "[Main]\r\nMOS Remote Script=1\r\n[MOS]\r\nmosID=PROMPTER\r\n"
            "mosServerPort=12001\r\nUnicode=0\r\n");
  // Another program holds the port at first.
  auto squatter = vh.network.CreateServer([](std::shared_ptr<platform::TcpConnection>) {});
  // A server whose accept handler does nothing just occupies the port.
  ASSERT_TRUE(squatter->Listen(12001));
  StartProgram();
  EXPECT_EQ(app->mos_link(), nullptr);
  auto* button = form->findChild<QToolButton*>(QStringLiteral("NetworkBtn"));
  auto* listening = form->findChild<QLabel*>(QStringLiteral("NexusListeningPanel"));
  auto* connected = form->findChild<QLabel*>(QStringLiteral("NexusConnectedPanel"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  // The box count is taken first, so exactly one new box must follow the click.
  const std::size_t boxes = vh.dialogs.asked.size();
  button->click();
  ASSERT_EQ(vh.dialogs.asked.size(), boxes + 1);
  EXPECT_EQ(vh.dialogs.asked.back().kind, platform::BoxKind::kWarning);
  EXPECT_FALSE(button->isChecked());

  // Closing the squatter frees the port, so the second click can listen.
  squatter->Close();
  button->click();
  ASSERT_NE(app->mos_link(), nullptr);
  EXPECT_TRUE(app->mos_link()->listening());
  EXPECT_TRUE(button->isChecked());
  // The lights are the dynamic property "lit" on the two status labels.
  EXPECT_TRUE(listening->property("lit").toBool());
  EXPECT_FALSE(connected->property("lit").toBool());
  std::string reply;
  auto peer = Open(12001, reply);
  // Pumps the network so the accept completes and the connected light comes on.
  while (vh.network.Deliver()) {
  }
  EXPECT_TRUE(connected->property("lit").toBool());
  Send(*peer,
       "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID><roCreate><roID>R</roID><roSlug>News"
       "</roSlug><story><storyID>A</storyID></story></roCreate></mos>");
  // The event window came with the button and lists the running order.
  auto* events = form->findChild<TMosEventForm*>(QStringLiteral("TMosEventForm"));
  ASSERT_NE(events, nullptr);
  EXPECT_TRUE(events->isVisible());
  // With no stored place it opens beside the work area, never over the run order's rows.
  const QWidget* rows = run->grid()->viewport();
  // The viewport's rectangle is mapped to screen coordinates, because a top-level window's
  // frameGeometry is in screen coordinates.
  EXPECT_FALSE(
      events->frameGeometry().intersects(QRect(rows->mapToGlobal(QPoint(0, 0)), rows->size())));
  // Refreshes directly instead of waiting for the window's timer.
  events->Refresh();
  auto* orders = events->findChild<QListWidget*>(QStringLiteral("RunningOrderList"));
  ASSERT_EQ(orders->count(), 1);
  // Each row reads "roID: roSlug".
  EXPECT_EQ(orders->item(0)->text(), QStringLiteral("R: News"));
  // A command for later waits in the execute window until it is deleted there.
  Send(*peer,
       "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID><roCtrl><roID>R</roID><storyID>A"
       "</storyID><roCtrlCmd>READY</roCtrlCmd><roCtrlTime>2999-01-01T00:00:00</roCtrlTime>"
       "</roCtrl></mos>");
  // The Commands button opens the execute window as a child of the event window.
  events->findChild<QPushButton*>(QStringLiteral("CommandsBtn"))->click();
  auto* execute = events->findChild<TMosExecuteForm*>(QStringLiteral("TMosExecuteForm"));
  ASSERT_NE(execute, nullptr);
  auto* commands = execute->findChild<QListWidget*>(QStringLiteral("CommandList"));
  ASSERT_EQ(commands->count(), 1);
  EXPECT_TRUE(commands->item(0)->text().contains(QStringLiteral("READY")));
  // Delete acts on the current row, so the row is selected first.
  commands->setCurrentRow(0);
  execute->findChild<QPushButton*>(QStringLiteral("DeleteCommandBtn"))->click();
  EXPECT_TRUE(app->mos_link()->device().pending_commands().empty());
  EXPECT_EQ(commands->count(), 0);

  // Up again: asked first; Cancel keeps it down, OK closes the link and its lights.
  vh.dialogs.answers.push_back(platform::BoxAnswer::kCancel);
  // The queued Cancel answers the confirmation box, so the link stays up and the button stays
  // checked.
  button->click();
  EXPECT_TRUE(button->isChecked());
  EXPECT_TRUE(app->mos_link()->listening());
  vh.dialogs.answers.push_back(platform::BoxAnswer::kOk);
  // With OK, the link stops and both lights go out.
  button->click();
  EXPECT_FALSE(button->isChecked());
  EXPECT_FALSE(app->mos_link()->listening());
  EXPECT_FALSE(listening->property("lit").toBool());
  EXPECT_FALSE(connected->property("lit").toBool());
  // The running orders survive going off; the event window goes.
  EXPECT_EQ(app->mos_link()->device().running_orders().size(), 1u);
  // Runs the pending deleteLater calls, so the closed event window is really destroyed before
  // findChild looks for it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form->findChild<TMosEventForm*>(QStringLiteral("TMosEventForm")), nullptr);
}

// Events are enabled without an automatic trigger, so a cue waits in events() until the Trigger
// button or F10 sends it.
TEST_F(MosLinkTest, WaitingCueEventsAreTriggeredFromTheEventWindow) {
  dir.Write("telvn32.ini",
            "[Main]\r\nMOS Remote Script=1\r\n[MOS]\r\nmosID=PROMPTER\r\n"
            "mosServerPort=12001\r\nUnicode=0\r\nNCS Port=13000\r\nEvents Enabled=1\r\n"
            "Event To NCS=1\r\nEvent Offset=0\r\n");
  std::vector<std::string> arrived;
  std::vector<std::shared_ptr<platform::TcpConnection>> accepted;
  auto ncs = vh.network.CreateServer([&](std::shared_ptr<platform::TcpConnection> c) {
    platform::TcpHandler handler;
    handler.on_data = [&arrived](std::span<const std::uint8_t> bytes) {
      arrived.emplace_back(bytes.begin(), bytes.end());
    };
    c->SetHandler(std::move(handler));
    accepted.push_back(std::move(c));
  });
  ASSERT_TRUE(ncs->Listen(13000));
  StartProgram();
  form->findChild<QToolButton*>(QStringLiteral("NetworkBtn"))->click();
  ASSERT_TRUE(app->mos_link()->listening());
  std::string reply;
  auto peer = Open(12001, reply);
  Send(*peer,
       "<mos><mosID>PROMPTER</mosID><ncsID>127.0.0.1</ncsID><roCreate><roID>R</roID>"
       "<story><storyID>A</storyID></story></roCreate></mos>");
  Send(*peer,
       "<mos><mosID>PROMPTER</mosID><ncsID>127.0.0.1</ncsID><roStorySend><roID>R</roID>"
       "<storyID>A</storyID><storyBody><p>Words</p><storyItem><mosID>VID</mosID>"
       "<itemID>I1</itemID><itemSlug>Clip</itemSlug></storyItem></storyBody></roStorySend></mos>");
  app->engine().RequestStart(prompt::StartKind::kChosen, app->run_order().Stories().back()->line);
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000));
  vh.loop.WaitUntil([&] { return !app->mos_link()->events().empty(); }, 5000);
  ASSERT_EQ(app->mos_link()->events().size(), 1u);
  // The wait above has already seen the event queued, so no message may have been sent yet.
  EXPECT_TRUE(arrived.empty());  // nothing goes before the trigger
  auto* events = form->findChild<TMosEventForm*>(QStringLiteral("TMosEventForm"));
  ASSERT_NE(events, nullptr);
  events->findChild<QPushButton*>(QStringLiteral("TriggerBtn"))->click();
  vh.loop.WaitUntil([&] { return !arrived.empty(); }, 2000);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_NE(arrived[0].find("<itemID>I1</itemID>"), std::string::npos);
  // Triggering removes the event from the queue.
  EXPECT_TRUE(app->mos_link()->events().empty());
  // F10 triggers as well, with the window closed.
  events->close();
  // Runs the deferred deletes, so F10 is shown working with no event window left.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Jumping back to the story's line queues its event again.
  app->engine().JumpToLine(app->run_order().Stories().back()->line);
  vh.loop.WaitUntil([&] { return !app->mos_link()->events().empty(); }, 5000);
  ASSERT_FALSE(app->mos_link()->events().empty());
  // F10 is enabled while an event is waiting.
  QAction* f10 = program->Item("MosEventTriggerItem");
  ASSERT_TRUE(f10->isEnabled());
  f10->trigger();
  // This newsroom system never answers: the first exchange ends with the time-out.
  vh.loop.WaitUntil([&] { return arrived.size() > 1; }, 8000);
  // At most 8000 ms are given for the second message, after the unanswered first exchange.
  EXPECT_EQ(arrived.size(), 2u);
}

// Covers the event window opening at start-up, the choice of running order surviving a refresh,
// the timing switch, and continuous prompting that loops from the last story back to the first.
TEST_F(MosLinkTest, TheEventWindowOpensWithTheLinkAndPromptsTimesAndLoopsRunningOrders) {
  dir.Write("telvn32.ini",
            "[Main]\r\nMOS Remote Script=1\r\n[MOS]\r\nmosID=PROMPTER\r\n"
            "mosServerPort=12001\r\nListening=1\r\nUnicode=0\r\n");
  StartProgram();
  // Listening from the start brings the event window, as the network button does.
  auto* events = form->findChild<TMosEventForm*>(QStringLiteral("TMosEventForm"));
  ASSERT_NE(events, nullptr);
  EXPECT_TRUE(events->isVisible());
  std::string reply;
  auto peer = Open(12001, reply);
  const std::string head = "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID>";
  // Builds the closing part of a roStorySend whose slug equals its storyID. The shared head is
  // prepended at each call.
  const auto story = [&](const char* ro, const char* id, const char* words) {
    return std::string("<roStorySend><roID>") + ro + "</roID><storyID>" + id +
           "</storyID><storySlug>" + id + "</storySlug><storyBody><p>" + words +
           "</p></storyBody></roStorySend></mos>";
  };
  // Two running orders whose edit starts are an hour apart: R1 earlier, R2 later.
  Send(*peer, head +
                  "<roCreate><roID>R1</roID><roSlug>Early</roSlug><roEdStart>2026-01-01T10:00:00"
                  "</roEdStart><story><storyID>A</storyID></story></roCreate></mos>");
  Send(*peer, head +
                  "<roCreate><roID>R2</roID><roSlug>Late</roSlug><roEdStart>2026-01-01T11:00:00"
                  "</roEdStart><story><storyID>B</storyID></story><story><storyID>C</storyID>"
                  "</story></roCreate></mos>");
  // R2's bodies are sent before R1's.
  for (const char* id : {"B", "C"}) Send(*peer, head + story("R2", id, "Words to read aloud."));
  Send(*peer, head + story("R1", "A", "The early words."));
  const auto stories_of = [&](const char* ro) {
    std::vector<store::r_object*> out;
    for (store::r_object* e : app->run_order().Stories()) {
      if (e->remote_key == ro) out.push_back(e);
    }
    return out;
  };
  ASSERT_EQ(stories_of("R2").size(), 2u);
  auto* orders = events->findChild<QListWidget*>(QStringLiteral("RunningOrderList"));
  events->Refresh();
  ASSERT_EQ(orders->count(), 2);
  // Selects the second row, the late order R2, as the timing checks below show.
  orders->setCurrentRow(1);
  events->Refresh();  // the twice-a-second refresh keeps the choice
  ASSERT_EQ(orders->currentRow(), 1);

  // Timing: the late running order's stories are left out of the totals and counted again.
  auto* timing = events->findChild<QPushButton*>(QStringLiteral("TimingBtn"));
  // Timing marks the selected order's stories inactive, leaving R1's alone. A second click makes
  // them active again.
  timing->click();
  for (store::r_object* e : stories_of("R2")) EXPECT_TRUE(runorder::IsInactive(*e));
  for (store::r_object* e : stories_of("R1")) EXPECT_FALSE(runorder::IsInactive(*e));
  timing->click();
  for (store::r_object* e : stories_of("R2")) EXPECT_FALSE(runorder::IsInactive(*e));

  // Continuous, then Prompt: from the running order's first story, in a closed ring.
  auto* continuous = events->findChild<QCheckBox*>(QStringLiteral("ContinuousBtn"));
  // The checkbox writes straight to the continuous prompt setting.
  continuous->click();
  EXPECT_TRUE(app->settings().Bool(config::Key::kPromptContinuousPromptMode));
  // Prompting starts from the selected order's first story.
  events->findChild<QPushButton*>(QStringLiteral("PromptRunningOrderBtn"))->click();
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000));
  EXPECT_EQ(app->run_order().air_story(), stories_of("R2").front());
  // In continuous mode the edit list is closed into a ring: its tail links back to its head.
  EXPECT_EQ(app->store().edit_tail()->next, app->store().edit_head());
  // The running order on air keeps its timing while prompting: message 434.
  const std::size_t boxes = vh.dialogs.asked.size();
  // While that order is on air, Timing is refused with a box, and its stories stay active.
  timing->click();
  ASSERT_EQ(vh.dialogs.asked.size(), boxes + 1);
  EXPECT_EQ(vh.dialogs.asked.back().text, app->MessageText(434));
  for (store::r_object* e : stories_of("R2")) EXPECT_FALSE(runorder::IsInactive(*e));

  // The prompt runs past the last story into the first one.
  devices::SoftCard* card = app->prompt_output()->soft_card();
  ASSERT_NE(card, nullptr);
  // Maximum hand speed makes the prompt run through the stories quickly.
  card->HandSpeed(prompt::kSpeedMax);
  store::r_object* last = app->run_order().Stories().back();
  store::r_object* first = app->run_order().Stories().front();
  bool passed_last = false;
  // passed_last latches once the last story has been on air. The wait ends only when the first
  // story comes back after it, which proves the prompt wrapped around.
  EXPECT_TRUE(vh.loop.WaitUntil(
      [&] {
        passed_last = passed_last || app->run_order().air_story() == last;
        return passed_last && app->run_order().air_story() == first;
      },
      60000));
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  continuous->click();
  // Unchecking continuous opens the ring again.
  EXPECT_NE(app->store().edit_tail()->next, app->store().edit_head());
  // Stops the prompt and checks that the links are still consistent once it has stopped.
  app->engine().RequestStop(false);
  EXPECT_TRUE(vh.loop.WaitUntil([&] { return !app->engine().prompting(); }, 5000));
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

TEST_F(MosLinkTest, StaysClosedUnlessListeningIsOn) {
  StartProgram();
  // With no configuration file written, the program creates no link.
  EXPECT_EQ(app->mos_link(), nullptr);
}

}  // namespace
}  // namespace telvane::ui::testing
