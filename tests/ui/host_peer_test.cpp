// The host feed over real lines: a dozen stories written into one end of a socat pseudo-
// terminal pair that the program opens as its host line, and the same stream sent to the feed
// socket over loopback, byte by byte and in one write, give the same script; a feed cut off in
// the middle of a story leaves the script whole.

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <random>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/host_link.h"
#include "app/ui/program_windows.h"
#include "platform/qt/qt_host.h"
#include "program_under_test.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace telvane::ui::testing {
namespace {

// Tries up to 200 random ports in 20001 to 60000 (random() % 40000 gives 0 to 39999); the probe
// server closes when it leaves scope, and 0 means every try failed.
std::uint16_t FreePort() {
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < 200; ++attempt) {
    const auto port = static_cast<std::uint16_t>(20001 + random() % 40000);
    QTcpServer probe;
    if (probe.listen(QHostAddress::Any, port)) return port;
  }
  return 0;
}

// Twelve stories 301 to 312, each a slug, two lines, an empty line and a line between %%P and %%Q;
// the closing %%R lists 312 before 301 to 311.
std::string DozenStories() {
  std::string stream;
  for (int i = 1; i <= 12; ++i) {
    const std::string n = std::to_string(300 + i);
    stream += "%%B" + n + " STORY " + std::to_string(i) + "\rFirst line of story " +
              std::to_string(i) + ".\rIt goes on.\r\r%%PBold line.%%Q%%E";
  }
  return stream + "%%R312 301 302 303 304 305 306 307 308 309 310 311\r";
}

// Each story as identifier and its text lines.
std::vector<std::string> Script(app::Application& app) {
  std::vector<std::string> out;
  for (const store::e_object* l = app.store().first_line(); l != app.store().edit_tail();
       l = l->next) {
    // Slug lines get "# " so that comparing two scripts also checks where each story starts.
    out.push_back((store::IsSlugLine(*l) ? "# " : "") + l->text_a + l->text_b);
  }
  return out;
}

class HostPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test needs socat for the pseudo-terminal pair and is skipped without it.
    if (!pty.available()) GTEST_SKIP() << "socat is not installed";
    CopyProgramData(dir, false);
    port = FreePort();
    ASSERT_NE(port, 0);
    // The host line is the program's end of the pty pair with XOnXOff off, and the feed socket
    // listens on the probed port.
    dir.Write("telvn32.ini",
              "[Acia1]\r\nHost Enabled=1\r\nXOnXOff=0\r\nDevice=" + pty.program_end() +
                  "\r\n[Main]\r\nNexus Remote Script=1\r\nNexus Port Number=" +
                  std::to_string(port) + "\r\n[Menu]\r\nNexus Listening=1\r\n");
    app.emplace(host.host(), dir.path(), std::vector<std::string>{}, nullptr);
    windows.emplace(*app);
    windows->Start();
    // The listener is checked only after startup_state reaches 4, with up to 5 s to get there.
    ASSERT_TRUE(loop().WaitUntil([&] { return app->startup_state() == 4; }, 5000));
    ASSERT_TRUE(app->host_link()->listening());
  }
  void TearDown() override {
    // The windows, built on the app, are destroyed before it.
    windows.reset();
    app.reset();
  }
  platform::EventLoop& loop() { return host.host().loop; }
  void Clear() {
    app->store().NewScript();
    // The parser reset drops any half story, so one run's leftovers cannot enter the next.
    app->host_link()->ResetParser();
    app->RefreshScriptWindows();
  }
  bool Complete() {
    // All twelve stories are in and no story is still open in the parser.
    return app->run_order().Stories().size() == 12 && !app->host_link()->parser().in_story();
  }

  telvane::testing::TempDir dir;
  // Members start in declaration order, so dir exists before pty takes its path.
  telvane::testing::PtyPair pty{dir.path()};
  std::uint16_t port = 0;
  platform::qt::QtHost host;
  std::optional<app::Application> app;
  std::optional<ProgramWindows> windows;
  const std::string stream = DozenStories();
};

TEST_F(HostPeerTest, TheHostLineAndTheFeedSocketGiveTheSameScript) {
  ASSERT_TRUE(pty.Write(std::vector<std::uint8_t>(stream.begin(), stream.end())));
  ASSERT_TRUE(loop().WaitUntil(
      [&] { return Complete() && app->run_order().Stories()[0]->story_id == "312"; }, 10000));
  const std::vector<std::string> by_line = Script(*app);
  EXPECT_EQ(by_line[0], "# [312] STORY 12");
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);

  // The same stream in one-byte writes and in one write must give the script built from the host
  // line.
  for (const bool byte_by_byte : {true, false}) {
    SCOPED_TRACE(byte_by_byte ? "byte by byte" : "one write");
    Clear();
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(
        loop().WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000));
    const auto write = [&](std::string_view bytes) {
      socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
      loop().WaitUntil([&] { return socket.bytesToWrite() == 0; }, 5000);
    };
    if (byte_by_byte) {
      // Each byte is its own write, waited out before the next, so the program sees it split at
      // every byte.
      for (const char c : stream) write(std::string_view(&c, 1));
    } else {
      write(stream);
    }
    ASSERT_TRUE(loop().WaitUntil([&] { return Complete() && Script(*app) == by_line; }, 10000))
        << ::testing::PrintToString(Script(*app));
    socket.disconnectFromHost();
    // Waiting for the connection to go keeps it from overlapping the next round's socket.
    loop().WaitUntil([&] { return app->host_link()->connection_count() == 0; }, 5000);
  }
}

TEST_F(HostPeerTest, AFeedCutOffMidStoryLeavesAWholeScript) {
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), port);
  ASSERT_TRUE(
      loop().WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000));
  const std::string half = stream.substr(0, stream.size() / 2);
  // Half the bytes, so the stream ends partway through the stories.
  socket.write(half.data(), static_cast<qint64>(half.size()));
  loop().WaitUntil([&] { return socket.bytesToWrite() == 0; }, 5000);
  // abort drops the socket at once; the wait before it made sure the half had been written.
  socket.abort();
  ASSERT_TRUE(loop().WaitUntil([&] { return app->host_link()->connection_count() == 0; }, 5000));
  // The half story ended with the connection.
  EXPECT_FALSE(app->host_link()->parser().in_story());
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  // Half the stream carries at least six of the twelve stories.
  EXPECT_GE(app->run_order().Stories().size(), 6u);
  // The host sends again from the start: the stories sent again replace the first ones, none
  // doubled.
  QTcpSocket again;
  again.connectToHost(QStringLiteral("127.0.0.1"), port);
  ASSERT_TRUE(
      loop().WaitUntil([&] { return again.state() == QAbstractSocket::ConnectedState; }, 5000));
  again.write(stream.data(), static_cast<qint64>(stream.size()));
  ASSERT_TRUE(loop().WaitUntil([&] { return Complete(); }, 10000));
  // Exactly twelve after the full resend: the stories sent again replaced their first copies.
  EXPECT_EQ(app->run_order().Stories().size(), 12u);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

}  // namespace
}  // namespace telvane::ui::testing
