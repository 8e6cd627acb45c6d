// A newsroom system built on a public MOS library talks to the running program over loopback:
// its heartbeats, machine-information request, a running order of two stories, story insert,
// swap, move and delete by element actions, the requests
// for one and for all running orders and the deletion of a second running order are all
// answered, and the run order then holds the first running order's two stories.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <random>
#include <string>

#include "app/application.h"
#include "app/ui/program_windows.h"
#include "platform/qt/qt_host.h"
#include "program_under_test.h"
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

TEST(MosPeerTest, NewsroomSystemCreatesARunningOrderInTheProgram) {
  const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
  if (node.isEmpty()) GTEST_SKIP() << "Node.js is not installed: the MOS peer cannot run";
  const QString peer = QStringLiteral(TELVANE_MOS_PEER_DIR);
  ASSERT_TRUE(QFile::exists(peer + QStringLiteral("/node_modules/@mos-connection/connector")))
      << "the peer's packages are missing: the mos_peer_install test installs them";

  telvane::testing::TempDir dir;
  CopyProgramData(dir, false);
  const std::uint16_t port = FreePortPair();
  ASSERT_NE(port, 0);
  dir.Write("telvn32.ini", "[MOS]\r\nmosID=prompter\r\nmosServerPort=" + std::to_string(port) +
                               "\r\nListening=1\r\nUnicode=1\r\n");
  platform::qt::QtHost host;
  app::Application app(host.host(), dir.path(), {}, nullptr);
  ProgramWindows windows(app);
  windows.Start();
  ASSERT_TRUE(host.host().loop.WaitUntil([&] { return app.startup_state() == 4; }, 5000));
  ASSERT_NE(app.mos_link(), nullptr);
  ASSERT_TRUE(app.mos_link()->listening());

  QProcess ncs;
  ncs.setWorkingDirectory(peer);
  ncs.start(node,
            {peer + QStringLiteral("/ncs.js"), QString::number(port), QStringLiteral("PROMPTER")});
  ASSERT_TRUE(
      host.host().loop.WaitUntil([&] { return ncs.state() == QProcess::NotRunning; }, 60000));
  const std::string out = ncs.readAllStandardOutput().toStdString();
  ASSERT_EQ(ncs.exitCode(), 0) << out << ncs.readAllStandardError().toStdString();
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
  // The story keeps the text sent last through the replacement of its running order.
  const store::e_object* weather = app.run_order().Stories().front()->line;
  ASSERT_NE(weather->next, nullptr);
  EXPECT_EQ(weather->next->text_a + weather->next->text_b, "Sunny & warm");
  EXPECT_EQ(app.store().CheckScriptLinks().code, 0);
}

}  // namespace
}  // namespace telvane::ui::testing
