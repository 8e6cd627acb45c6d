// Who may reach the running program's listeners: with an allow list of 127.0.0.1, a peer from
// 127.0.0.2 is refused on the MOS port, the feed socket, remote prompting and the master/slave
// server, over real loopback sockets, and the status line says so; a flood of connections
// leaves the program's loop running.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/ui/program_windows.h"
#include "platform/qt/qt_host.h"
#include "program_under_test.h"
#include "support/temp_dir.h"

namespace telvane::ui::testing {
namespace {

// p and p - 1 free (the MOS device listens on both), and p clear of the other ports.
std::uint16_t FreePort(int pair) {
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < 200; ++attempt) {
    const auto port = static_cast<std::uint16_t>(20001 + random() % 40000);
    QTcpServer upper;
    QTcpServer lower;
    if (upper.listen(QHostAddress::Any, port) &&
        (pair == 0 || lower.listen(QHostAddress::Any, static_cast<quint16>(port - 1)))) {
      return port;
    }
  }
  return 0;
}

// Connects from the local address; true when the program keeps the connection.
bool KeptFrom(platform::Host& host, const char* from, std::uint16_t port) {
  QTcpSocket socket;
  EXPECT_TRUE(socket.bind(QHostAddress(QString::fromLatin1(from))));
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!socket.waitForConnected(3000)) return false;
  host.loop.WaitUntil([&] { return socket.state() != QAbstractSocket::ConnectedState; }, 500);
  return socket.state() == QAbstractSocket::ConnectedState;
}

// Opens and closes a plain connection from the local address, off the program's thread.
void Knock(const char* from, std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from, &local.sin_addr);
  ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(port);
  remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
  ::close(fd);
}

class RunningProgram {
 public:
  RunningProgram() {
    CopyProgramData(dir, false);
    mos = FreePort(1);
    feed = FreePort(0);
    prompting = FreePort(0);
    partner = FreePort(0);
    dir.Write("telvn32.ini",
              "[Main]\r\nNexus Remote Script=1\r\nNexus Port Number=" + std::to_string(feed) +
                  "\r\nFeed Allowed Peers=127.0.0.1\r\n"
                  "Remote Prompting Control=1\r\nRemote Prompting Port Number=" +
                  std::to_string(prompting) +
                  "\r\nRemote Prompting Allowed Peers=127.0.0.1\r\n"
                  "Remote Control Port Number=" +
                  std::to_string(partner - 1) +
                  "\r\nMaster Slave Allowed Peers=127.0.0.1\r\n"
                  "[Constants]\r\nMaster/Slave=1\r\n"
                  "[Menu]\r\nNexus Listening=1\r\n"
                  "[MOS]\r\nmosID=prompter\r\nmosServerPort=" +
                  std::to_string(mos) + "\r\nListening=1\r\nAllowed Peers=127.0.0.1\r\n");
    app = std::make_unique<app::Application>(qt.host(), dir.path(), std::vector<std::string>{},
                                             nullptr);
    windows = std::make_unique<ProgramWindows>(*app);
    windows->Start();
    EXPECT_TRUE(qt.host().loop.WaitUntil([&] { return app->startup_state() == 4; }, 10000));
  }
  ~RunningProgram() {
    windows.reset();
    app.reset();
  }
  platform::Host& host() { return qt.host(); }
  std::string StatusLine() {
    const auto* line = windows->main_form().findChild<QLabel*>(QStringLiteral("StatusLine"));
    return line != nullptr ? line->text().toStdString() : std::string();
  }
  long Count(const std::string& text) {
    const auto& entries = app->status_messages().entries();
    return std::count_if(entries.begin(), entries.end(), [&](const std::string& entry) {
      return entry.find(text) != std::string::npos;
    });
  }

  telvane::testing::TempDir dir;
  platform::qt::QtHost qt;
  std::unique_ptr<app::Application> app;
  std::unique_ptr<ProgramWindows> windows;
  std::uint16_t mos = 0;
  std::uint16_t feed = 0;
  std::uint16_t prompting = 0;
  std::uint16_t partner = 0;
};

TEST(NetworkExposureLoopback, APeerOutsideTheListIsRefusedOnEveryListener) {
  RunningProgram program;
  ASSERT_TRUE(program.app->mos_link() && program.app->mos_link()->listening());
  ASSERT_TRUE(program.app->host_link() && program.app->host_link()->listening());
  ASSERT_TRUE(program.app->remote_prompting() && program.app->remote_prompting()->listening());
  ASSERT_TRUE(program.app->master_slave() && program.app->master_slave()->listening());
  struct Listener {
    const char* name;
    std::uint16_t port;
  };
  const Listener listeners[] = {{"MOS", program.mos},
                                {"MOS", static_cast<std::uint16_t>(program.mos - 1)},
                                {"Feed socket", program.feed},
                                {"Remote prompting", program.prompting},
                                {"Master/slave", program.partner}};
  for (const Listener& l : listeners) {
    SCOPED_TRACE(std::string(l.name) + " " + std::to_string(l.port));
    const std::string refused =
        std::string(l.name) + ": refused a connection from 127.0.0.2, not an allowed peer";
    // The second port of MOS is the same listener: its refusal was reported on the first.
    EXPECT_FALSE(KeptFrom(program.host(), "127.0.0.2", l.port));
    EXPECT_FALSE(KeptFrom(program.host(), "127.0.0.2", l.port));
    EXPECT_EQ(program.Count(refused), 1);
    EXPECT_TRUE(KeptFrom(program.host(), "127.0.0.1", l.port));
  }
  EXPECT_EQ(program.Count("MOS: first connection from 127.0.0.1"), 1);
  EXPECT_EQ(program.Count("Remote prompting: first connection from 127.0.0.1"), 1);

  // Another address outside the list is reported in its own right, on the status line once
  // the departures of the peers above have been reported.
  program.host().loop.WaitUntil([] { return false; }, 500);
  EXPECT_FALSE(KeptFrom(program.host(), "127.0.0.3", program.prompting));
  EXPECT_NE(program.StatusLine().find(
                "Remote prompting: refused a connection from 127.0.0.3, not an allowed peer"),
            std::string::npos)
      << program.StatusLine();
}

TEST(NetworkExposureLoopback, ABindAddressKeepsTheListenerToOneInterface) {
  platform::qt::QtHost qt;
  auto server = qt.host().network.CreateServer([](std::shared_ptr<platform::TcpConnection>) {});
  platform::PeerAccess access;
  access.bind_address = "127.0.0.2";
  server->SetAccess(access);
  ASSERT_TRUE(server->Listen(0));
  for (const char* to : {"127.0.0.2", "127.0.0.1"}) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QString::fromLatin1(to)), server->Port());
    EXPECT_EQ(socket.waitForConnected(3000), std::string(to) == "127.0.0.2") << to;
  }
  // An address that is not this machine's, or no address at all, takes no port.
  for (const char* bind : {"192.0.2.1", "studio-pc"}) {
    auto other = qt.host().network.CreateServer([](std::shared_ptr<platform::TcpConnection>) {});
    access.bind_address = bind;
    other->SetAccess(access);
    EXPECT_FALSE(other->Listen(0)) << bind;
  }
}

TEST(NetworkExposureLoopback, AFloodOfConnectionsDoesNotStallTheProgram) {
  RunningProgram program;
  ASSERT_TRUE(program.app->remote_prompting() && program.app->remote_prompting()->listening());
  // The longest the program's loop went without serving a 10 ms timer.
  QElapsedTimer since;
  since.start();
  qint64 longest = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, since.restart()); });
  tick.start(10);
  std::atomic<bool> done = false;
  std::thread flood([&] {
    const std::uint16_t ports[] = {program.mos, program.feed, program.prompting, program.partner};
    for (int i = 0; i < 200; ++i) {
      Knock(i % 2 == 0 ? "127.0.0.2" : "127.0.0.1", ports[(i / 2) % 4]);
    }
    done = true;
  });
  const bool finished = program.host().loop.WaitUntil([&] { return done.load(); }, 60000);
  flood.join();
  ASSERT_TRUE(finished);
  program.host().loop.WaitUntil([] { return false; }, 300);
  tick.stop();
  std::cout << "longest gap between 10 ms ticks during 200 connections: " << longest << " ms\n";
  RecordProperty("longest_tick_gap_ms", static_cast<int>(longest));
  // Generous: the bound catches a program that blocks, not a slow machine.
  EXPECT_LT(longest, 2000);
  // Every allowed peer that came and went has been let go.
  EXPECT_TRUE(program.host().loop.WaitUntil(
      [&] { return program.app->remote_prompting()->client_count() == 0; }, 5000));
  // A hundred refusals, reported once per listener.
  EXPECT_GE(program.Count("refused a connection from"), 1);
  EXPECT_LE(program.Count("refused a connection from"), 4);
  // The program still serves peers it allows.
  EXPECT_TRUE(KeptFrom(program.host(), "127.0.0.1", program.prompting));
}

// Through the program's windows on the virtual host: the refusal reaches the status line.
class NetworkExposureTest : public ProgramTest {};

TEST_F(NetworkExposureTest, TheStatusLineNamesTheRefusedPeer) {
  dir.Write("telvn32.ini",
            "[Main]\r\nRemote Prompting Control=1\r\nRemote Prompting Port Number=1200\r\n"
            "Remote Prompting Allowed Peers=10.1.0.0/16, 127.0.0.1\r\n");
  StartProgram();
  ASSERT_NE(app->remote_prompting(), nullptr);
  vh.network.peer_address = "10.2.0.7";
  auto outsider = vh.network.Connect("127.0.0.1", 1200, {});
  while (vh.network.Deliver()) {
  }
  EXPECT_EQ(app->remote_prompting()->client_count(), 0U);
  const auto* line = form->findChild<QLabel*>(QStringLiteral("StatusLine"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text().toStdString(),
            "Remote prompting: refused a connection from 10.2.0.7, not an allowed peer");

  vh.network.peer_address = "10.1.4.5";
  auto studio = vh.network.Connect("127.0.0.1", 1200, {});
  while (vh.network.Deliver()) {
  }
  EXPECT_EQ(app->remote_prompting()->client_count(), 1U);
  EXPECT_EQ(line->text().toStdString(), "Remote prompting: first connection from 10.1.4.5");
}

TEST_F(NetworkExposureTest, TheFeedSocketHoldsAFewFeedsAndTheOldestGivesWay) {
  dir.Write("telvn32.ini",
            "[Main]\r\nNexus Remote Script=1\r\nNexus Port Number=12201\r\n"
            "[Menu]\r\nNexus Listening=1\r\n");
  StartProgram();
  ASSERT_TRUE(app->host_link()->listening());
  std::vector<bool> closed(app::HostLink::kMaxPeers + 2, false);
  std::vector<std::shared_ptr<platform::TcpConnection>> feeds;
  for (std::size_t i = 0; i < closed.size(); ++i) {
    platform::TcpHandler handler;
    handler.on_closed = [&closed, i] { closed[i] = true; };
    feeds.push_back(vh.network.Connect("127.0.0.1", 12201, handler));
    while (vh.network.Deliver()) {
    }
  }
  EXPECT_EQ(app->host_link()->connection_count(), static_cast<int>(app::HostLink::kMaxPeers));
  EXPECT_EQ(closed, (std::vector<bool>{true, true, false, false, false, false, false, false, false,
                                       false}));
}

}  // namespace
}  // namespace telvane::ui::testing
