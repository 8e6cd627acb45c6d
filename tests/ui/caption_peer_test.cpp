// The caption line on a real serial line: one end of a pseudo-terminal pair is the program's
// caption port, the test is the caption encoder at the other. The demo prompted on the soft
// card sends its captions there; pulling the cable is reported and the prompt goes on.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "platform/posix_serial.h"
#include "program_under_test.h"
#include "prompt/speed_link.h"
#include "support/pty_pair.h"

namespace telvane::ui {
namespace {

using std::chrono::milliseconds;

class CaptionPeerTest : public testing::ProgramTest {
 protected:
  void SetUp() override {
    if (!pty.available()) GTEST_SKIP() << "socat is not installed";
    vh.serial.real = &ports;
    dir.Write(
        "telvn32.ini",
        "[Acia2]\r\nCaption Enabled=1\r\nBaud=12\r\nDevice=" + pty.program_end() +
            "\r\nOffset=2\r\nMaximize Output=1\r\n[Main]\r\nStart Prompt With Caption On=1\r\n");
    // The encoder reads as the program writes.
    const auto deliver = vh.loop.on_step;
    vh.loop.on_step = [this, deliver] {
      deliver();
      Drain();
    };
  }
  void Drain() {
    const auto bytes = pty.ReadAvailable();
    received.append(bytes.begin(), bytes.end());
  }
  void StartPrompting() {
    app->engine().set_remote_speed_control(true);
    app->engine().RequestStart(prompt::StartKind::kTop);
    ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000));
    app->engine().SetSpeed(prompt::kSpeedMax, false);
  }
  bool AtTheEnd() {
    const store::e_object* line = app->engine().feed().line;
    return line != nullptr && store::IsTailMargin(*line);
  }

  telvane::testing::PtyPair pty{dir.path()};
  platform::PosixSerialPorts ports{vh.loop};
  std::string received;
};

TEST_F(CaptionPeerTest, TheEncoderReceivesTheDemosCaptions) {
  StartProgram({dir.File("demo.tvl")});
  ASSERT_TRUE(app->serial_link().lines().caption().IsOpen());
  StartPrompting();
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return AtTheEnd(); }, 600000));
  vh.loop.Advance(10000);
  app->TogglePrompt();
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return !app->engine().prompting(); }, 5000));

  std::ifstream file(TELVANE_FIXTURES_DIR "/captions/demo.cap", std::ios::binary);
  std::stringstream expected;
  expected << file.rdbuf();
  ASSERT_TRUE(vh.loop.WaitForWorkers(
      [&] {
        Drain();
        return received.size() >= expected.str().size();
      },
      milliseconds(10000)));
  EXPECT_EQ(received, expected.str());
}

TEST_F(CaptionPeerTest, APulledCableIsReportedAndThePromptGoesOn) {
  StartProgram({dir.File("demo.tvl")});
  StartPrompting();
  vh.loop.Advance(3000);
  pty.Unplug();
  const std::string lost = app->MessageText(810) + " " + pty.program_end() + ": the line closed";
  ASSERT_TRUE(vh.loop.WaitForWorkers(
      [&] { return form->status_line()->text().toStdString() == lost; }, milliseconds(5000)));
  EXPECT_FALSE(app->serial_link().lines().caption().IsOpen());
  EXPECT_TRUE(app->engine().prompting());
  vh.loop.Advance(3000);
  EXPECT_TRUE(app->engine().prompting());
  EXPECT_EQ(app->engine().counters().timeouts, 0);

  ASSERT_TRUE(pty.Plug());
  received.clear();
  program->Item("HelpResetSerialPortsItem")->trigger();
  ASSERT_TRUE(app->serial_link().lines().caption().IsOpen());
  // Caption output starts off again; the operator switches it on.
  program->Item("ClosedCaptionAccessItem")->trigger();
  ASSERT_TRUE(vh.loop.WaitForWorkers(
      [&] {
        Drain();
        return received == "O CF1";
      },
      milliseconds(5000)))
      << received;
}

}  // namespace
}  // namespace telvane::ui
