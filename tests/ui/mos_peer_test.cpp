// A newsroom system built on a public MOS library talks to the running program over loopback:
// its heartbeats, machine-information request, a running order of two stories, story insert,
// swap, move and delete by element actions, the requests
// for one and for all running orders and the deletion of a second running order are all
// answered, and the run order then holds the first running order's two stories; while the soft
// card prompts, the library's own listener receives the story and item cue events.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <random>
#include <string>

#include "app/application.h"
#include "app/ui/program_windows.h"
#include "devices/soft_card.h"
#include "platform/qt/qt_host.h"
#include "program_under_test.h"
#include "prompt/speed_link.h"
#include "support/temp_dir.h"

namespace telvane::ui::testing {
namespace {

// A port p where p and p - 1 (the lower MOS port) are both free.
std::uint16_t FreePortPair() {
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < 200; ++attempt) {
    const auto port = static_cast<std::uint16_t>(20001 + random() % 40000);
    QTcpServer upper;
    QTcpServer lower;
    if (upper.listen(QHostAddress::Any, port) &&
        lower.listen(QHostAddress::Any, static_cast<quint16>(port - 1))) {
      return port;
    }
  }
  return 0;
}

// A port p where p - 1, p and p + 1 are free: the newsroom system's own listener.
std::uint16_t FreePortTriple() {
  for (int attempt = 0; attempt < 200; ++attempt) {
    const std::uint16_t port = FreePortPair();
    QTcpServer query;
    if (port != 0 && port < 65535 && query.listen(QHostAddress::Any, port + 1)) return port;
  }
  return 0;
}

TEST(MosPeerTest, NewsroomSystemCreatesARunningOrderInTheProgram) {
  const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
  if (node.isEmpty()) GTEST_SKIP() << "Node.js is not installed: the MOS peer cannot run";
  const QString peer = QStringLiteral(TELVANE_MOS_PEER_DIR);
  ASSERT_TRUE(QFile::exists(peer + QStringLiteral("/node_modules/@mos-connection/connector")))
      << "the peer's packages are missing: the mos_peer_install test installs them";

  telvane::testing::TempDir dir;
  CopyProgramData(dir, false);
  const std::uint16_t port = FreePortPair();
  const std::uint16_t cue_port = FreePortTriple();
  ASSERT_NE(port, 0);
  ASSERT_NE(cue_port, 0);
  // Every item and story event goes to the newsroom system at once while prompting.
  dir.Write("telvn32.ini",
            "[MOS]\r\nmosID=prompter\r\nmosServerPort=" + std::to_string(port) +
                "\r\nListening=1\r\nUnicode=1\r\nNCS Port=" + std::to_string(cue_port) +
                "\r\nEvents Enabled=1\r\nEvent To NCS=1\r\nAuto Event Trigger=1\r\n"
                "Story Event To NCS=1\r\nAuto Story Trigger=1\r\nEvent Offset=0\r\n");
  platform::qt::QtHost host;
  app::Application app(host.host(), dir.path(), {}, nullptr);
  ProgramWindows windows(app);
  windows.Start();
  ASSERT_TRUE(host.host().loop.WaitUntil([&] { return app.startup_state() == 4; }, 5000));
  ASSERT_NE(app.mos_link(), nullptr);
  ASSERT_TRUE(app.mos_link()->listening());

  QProcess ncs;
  ncs.setWorkingDirectory(peer);
  ncs.start(node, {peer + QStringLiteral("/ncs.js"), QString::number(port),
                   QStringLiteral("PROMPTER"), QString::number(cue_port)});
  // Once the newsroom system listens for cues, the soft card prompts the running order at the
  // presenter's full speed.
  std::string out;
  ASSERT_TRUE(host.host().loop.WaitUntil(
      [&] {
        out += ncs.readAllStandardOutput().toStdString();
        return out.find("prompt\n") != std::string::npos || ncs.state() == QProcess::NotRunning;
      },
      60000));
  ASSERT_NE(out.find("prompt\n"), std::string::npos)
      << out << ncs.readAllStandardError().toStdString();
  app.engine().RequestStart(prompt::StartKind::kChosen, app.run_order().Stories().front()->line);
  ASSERT_TRUE(host.host().loop.WaitUntil([&] { return app.engine().prompting(); }, 5000));
  devices::SoftCard* card = app.prompt_output()->soft_card();
  ASSERT_NE(card, nullptr);
  card->HandSpeed(prompt::kSpeedMax);
  ASSERT_TRUE(
      host.host().loop.WaitUntil([&] { return ncs.state() == QProcess::NotRunning; }, 60000));
  app.engine().RequestStop(false);
  host.host().loop.WaitUntil([&] { return !app.engine().prompting(); }, 5000);
  out += ncs.readAllStandardOutput().toStdString();
  ASSERT_EQ(ncs.exitCode(), 0) << out << ncs.readAllStandardError().toStdString();
  // The library's own listener received the story events and the item's event.
  for (const char* cue : {"RO1/S2//Prompter", "RO1/S4//Prompter", "RO1/S4/I1/Prompter"}) {
    EXPECT_NE(out.find(cue), std::string::npos) << cue << " in " << out;
  }
  for (const char* expected :
       {"\"connected\":true", "\"manufacturer\":\"QMR-Orvalstone Ltd\"", "\"model\":\"Telvane\"",
        "\"mosRev\":\"2.6\"", "\"roID\":\"RO1\"", "\"roStatus\":\"OK\"",
        "\"stories\":[\"S1\",\"S2\"]", "\"actions\":[\"OK\",\"OK\",\"OK\",\"OK\"]",
        "\"listed\":[\"S1\",\"S2\"]", "\"otherStatus\":\"OK\"", "\"all\":[\"RO1\",\"RO2\"]",
        "\"deleteStatus\":\"OK\"", "\"sent\":[\"OK\",\"OK\"]", "\"replaceStatus\":\"OK\""}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << " in " << out;
  }

  std::vector<std::string> keys;
  for (store::r_object* e : app.run_order().Stories()) {
    keys.push_back(e->remote_key + "/" + e->load_id);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"RO1/S2", "RO1/S4"}));
  EXPECT_TRUE(app.mos_link()->outbox().empty());
  // The story keeps the text sent last through the replacement of its running order.
  const store::e_object* weather = app.run_order().Stories().front()->line;
  ASSERT_NE(weather->next, nullptr);
  EXPECT_EQ(weather->next->text_a + weather->next->text_b, "Sunny & warm");
  EXPECT_EQ(app.store().CheckScriptLinks().code, 0);
}

// Framing over a real loopback socket: a message written one byte at a time, two messages in
// one write, junk before a message, a 2 MB message completed later, and a peer that goes past
// the receive buffer's bound without an end tag is disconnected.
TEST(MosPeerTest, RawSocketFraming) {
  telvane::testing::TempDir dir;
  CopyProgramData(dir, false);
  const std::uint16_t port = FreePortPair();
  ASSERT_NE(port, 0);
  dir.Write("telvn32.ini", "[MOS]\r\nmosID=prompter\r\nmosServerPort=" + std::to_string(port) +
                               "\r\nListening=1\r\nUnicode=0\r\n");
  platform::qt::QtHost host;
  app::Application app(host.host(), dir.path(), {}, nullptr);
  ProgramWindows windows(app);
  windows.Start();
  auto& loop = host.host().loop;
  ASSERT_TRUE(loop.WaitUntil([&] { return app.startup_state() == 4; }, 5000));
  ASSERT_TRUE(app.mos_link() != nullptr && app.mos_link()->listening());

  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), port);
  ASSERT_TRUE(
      loop.WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000));
  std::string received;
  const auto replies = [&] {
    received += socket.readAll().toStdString();
    std::size_t n = 0;
    for (std::size_t at = received.find("</mos>"); at != std::string::npos;
         at = received.find("</mos>", at + 1)) {
      ++n;
    }
    return n;
  };
  const auto write = [&](const std::string& bytes) {
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    loop.WaitUntil([&] { return socket.bytesToWrite() == 0; }, 10000);
  };
  const std::string heartbeat = "<mos><mosID>prompter</mosID><ncsID>N</ncsID><heartbeat/></mos>";
  for (char c : heartbeat) {
    write(std::string(1, c));
    loop.WaitUntil([] { return false; }, 1);
  }
  ASSERT_TRUE(loop.WaitUntil([&] { return replies() == 1; }, 5000)) << received;
  write(heartbeat + "\r\n" + heartbeat);
  ASSERT_TRUE(loop.WaitUntil([&] { return replies() == 3; }, 5000)) << received;
  write("junk </mo junk" + heartbeat);
  ASSERT_TRUE(loop.WaitUntil([&] { return replies() == 4; }, 5000)) << received;

  write("<mos><mosID>prompter</mosID><ncsID>N</ncsID><roCreate><roID>BIG</roID><roSlug>" +
        std::string(2u << 20, 'x'));
  loop.WaitUntil([] { return false; }, 200);
  EXPECT_EQ(replies(), 4u);  // nothing until the end tag
  write("</roSlug><story><storyID>B1</storyID></story></roCreate></mos>");
  ASSERT_TRUE(loop.WaitUntil([&] { return replies() == 5; }, 10000));
  EXPECT_NE(received.find("<roID>BIG</roID>\r\n<roStatus>OK</roStatus>"), std::string::npos);
  ASSERT_EQ(app.mos_link()->device().running_orders().size(), 1u);
  EXPECT_EQ(app.mos_link()->device().running_orders()[0].slug.size(), 2u << 20);

  // Past the bound without an end tag: the program lets the peer go.
  write("<mos>" + std::string(5u << 20, 'y'));
  EXPECT_TRUE(
      loop.WaitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000));
  EXPECT_EQ(app.mos_link()->connection_count(), 0);
  EXPECT_EQ(app.store().CheckScriptLinks().code, 0);
}

}  // namespace
}  // namespace telvane::ui::testing
