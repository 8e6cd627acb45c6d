// The network card against a real telvane-display process over loopback TCP: initialisation,
// scrolling at three speeds with its frame log, a display that goes away and one that comes
// back on the same port.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTcpServer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "config/settings.h"
#include "devices/colour_tables.h"
#include "devices/frame_log.h"
#include "devices/network_card_transport.h"
#include "devices/prompt_card.h"
#include "devices/set_up_block.h"
#include "platform/qt/qt_host.h"
#include "prompt/row_encoding.h"
#include "support/temp_dir.h"

namespace telvane::devices {
namespace {

using Words = std::vector<std::uint32_t>;

std::uint16_t FreePort() {
  QTcpServer probe;
  EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  return probe.serverPort();
}

Words Rows(int first_tag, int count) {
  Words words;
  for (int i = 0; i < count; ++i) {
    std::vector<std::uint8_t> row(card_data::kRowPixels, 0);
    const int tag = first_tag + i;
    std::fill_n(row.begin(), tag % 600 + 1, static_cast<std::uint8_t>(1 + tag % 7));
    prompt::EncodeRow(row, prompt::BuildCardColourMap(), words);
  }
  return words;
}

class Display {
 public:
  Display(std::uint16_t port, const std::string& dir, QStringList more = {}) {
    frame_log = dir + "frames.txt";
    screenshot = dir + "field.png";
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(TELVANE_BIN_DIR "/telvane-display"),
                   QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port),
                               QStringLiteral("--windowed"), QStringLiteral("--frame-log"),
                               QString::fromStdString(frame_log), QStringLiteral("--screenshot"),
                               QString::fromStdString(screenshot)} +
                       more);
    EXPECT_TRUE(process_.waitForStarted(10000));
  }
  ~Display() { Stop(); }
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(5000);
  }
  int exit_code() const { return process_.exitCode(); }

  std::string frame_log;
  std::string screenshot;

 private:
  QProcess process_;
};

TEST(PresenterDisplayProcess, ScrollsEvenlyAndTheCardFollowsItAwayAndBack) {
  platform::qt::QtHost qt;
  platform::Host& host = qt.host();
  testing::TempDir dir;
  const std::uint16_t port = FreePort();
  auto display = std::make_unique<Display>(port, dir.path());

  config::Settings settings = config::Settings::Defaults(96);
  PromptCard card(host.clock, host.loop);
  card.SetSetUpSource(MakeSetUpSource(settings, CueShape{}, nullptr, nullptr));
  card.SetColourTableSource(MakeColourTableSource(settings));
  NetworkCardTransport::Options options;
  options.port = port;
  options.retry_ms = 200;
  auto owned = std::make_unique<NetworkCardTransport>(host.network, host.timers, options);
  NetworkCardTransport* transport = owned.get();
  std::vector<std::string> lost;
  int up = 0;
  transport->SetHandlers({.on_link_up = [&] { ++up; },
                          .on_link_lost = [&](const std::string& r) { lost.push_back(r); }});
  card.Open(std::move(owned));

  ASSERT_TRUE(host.loop.WaitUntil([&] { return transport->ready(); }, 15000));
  ASSERT_TRUE(card.Initialise());

  // A page, then the speeds in turn, with rows sent whenever the card asks.
  int next_tag = 0;
  ASSERT_TRUE(card.SendCommand(std::uint32_t{CardCommand::kNewPage} << 16));
  ASSERT_TRUE(card.SendData(Rows(next_tag, card_data::kPageRows)));
  next_tag += card_data::kPageRows;
  ASSERT_TRUE(card.WaitForEvent(CardEvent::kAck, 2000));
  for (const int speed : {48, 54, 60}) {
    ASSERT_TRUE(card.SendCommand(std::uint32_t{CardCommand::kSpeed} << 16 |
                                 static_cast<std::uint32_t>(speed)));
    const platform::Milliseconds end = host.clock.Now() + 1500;
    while (host.clock.Now() < end) {
      host.loop.WaitUntil([] { return false; }, 5);
      card.ReadEvents();
      while (const auto event = card.TakeEvent()) {
        if (event->code != CardEvent::kNext) continue;
        ASSERT_TRUE(card.SendCommand(std::uint32_t{CardCommand::kRowsBelow} << 16));
        ASSERT_TRUE(card.SendData(Rows(next_tag, card_data::kFillRows)));
        next_tag += card_data::kFillRows;
      }
    }
  }
  EXPECT_GT(next_tag, card_data::kPageRows);

  // The display goes away: the card hears of it once and is no longer ready.
  display->Stop();
  EXPECT_EQ(display->exit_code(), 0);
  ASSERT_TRUE(host.loop.WaitUntil([&] { return !lost.empty(); }, 10000));
  EXPECT_FALSE(transport->ready());
  EXPECT_FALSE(card.SendCommand(0));

  // What a viewer saw, by the wall-clock times at which the frames were presented: each
  // speed moved the text at its exact rate, frame after frame.
  std::ifstream in(display->frame_log);
  const std::vector<FrameLogLine> frames = ReadFrameLog(in);
  ASSERT_FALSE(frames.empty());
  // The windowed display is the field's own height.
  constexpr int kFieldRows = 576;
  const FrameGeometry geometry{60'000, kFieldRows, kFieldRows};
  for (const int speed : {48, 54, 60}) {
    SCOPED_TRACE(speed);
    const auto first = std::find_if(frames.begin(), frames.end(),
                                    [&](const FrameLogLine& f) { return f.speed == speed; });
    const auto last =
        std::find_if(first, frames.end(), [&](const FrameLogLine& f) { return f.speed != speed; });
    const Evenness evenness = MeasureEvenness(std::span(first, last), geometry, 500'000);
    ASSERT_GT(evenness.refreshes, 20);
    EXPECT_LT(evenness.speed_error(), 0.03)
        << evenness.measured_lines_per_refresh << " against " << evenness.nominal_lines_per_refresh;
  }
  std::ifstream png(display->screenshot, std::ios::binary);
  std::string signature(8, '\0');
  png.read(signature.data(), 8);
  EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");

  // A display back on the same port: the card connects again and initialises it.
  display = std::make_unique<Display>(port, dir.path());
  ASSERT_TRUE(host.loop.WaitUntil([&] { return transport->ready(); }, 15000));
  EXPECT_EQ(up, 2);
  EXPECT_TRUE(card.Initialise());
  EXPECT_EQ(lost.size(), 1U);
}

// A display started with a key takes pages only from a program that proves it.
TEST(PresenterDisplayProcess, WithAKeyRefusesASenderWithoutIt) {
  platform::qt::QtHost qt;
  platform::Host& host = qt.host();
  testing::TempDir dir;
  dir.Write("display.key", "studio-4-key\n");
  const std::uint16_t port = FreePort();
  Display display(port, dir.path(),
                  {QStringLiteral("--listen"), QStringLiteral("0.0.0.0:%1").arg(port),
                   QStringLiteral("--key-file"), QString::fromStdString(dir.File("display.key"))});
  struct Case {
    const char* key;
    const char* lost;  // the program's report; empty when the link comes up
  };
  for (const Case& c :
       {Case{"", "presenter display asks for a key and none is set"},
        Case{"guess", "presenter display refused the key"}, Case{"studio-4-key", ""}}) {
    SCOPED_TRACE(c.key);
    PromptCard card(host.clock, host.loop);
    NetworkCardTransport::Options options;
    options.port = port;
    options.retry_ms = 200;
    options.key = c.key;
    auto owned = std::make_unique<NetworkCardTransport>(host.network, host.timers, options);
    NetworkCardTransport* transport = owned.get();
    std::vector<std::string> lost;
    transport->SetHandlers(
        {.on_link_up = [] {}, .on_link_lost = [&](const std::string& r) { lost.push_back(r); }});
    card.Open(std::move(owned));
    if (*c.lost == 0) {
      ASSERT_TRUE(host.loop.WaitUntil([&] { return transport->ready(); }, 15000));
      ASSERT_TRUE(card.SendCommand(0x0E0000));
      EXPECT_TRUE(card.WaitForEvent(CardEvent::kInitialised, 5000));
    } else {
      ASSERT_TRUE(host.loop.WaitUntil([&] { return !lost.empty(); }, 15000));
      EXPECT_EQ(lost[0], c.lost);
      // It keeps trying and is refused each time, reported once. Without a key a new
      // connection counts as up until the display's challenge arrives, so the link is read
      // between two tries rather than at one moment.
      host.loop.WaitUntil([] { return false; }, 1000);
      EXPECT_EQ(lost.size(), 1U);
      EXPECT_TRUE(host.loop.WaitUntil([&] { return !transport->ready(); }, 1000));
    }
  }
}

}  // namespace
}  // namespace telvane::devices

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
