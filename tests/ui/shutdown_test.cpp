// The program's end with the soft card in this process: the Presenter View draws the card on
// its own frame timer, so the card must not go while the view still holds it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <memory>

#include "app/ui/prompt_windows.h"
#include "devices/ui/presenter_display.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

using platform::BoxAnswer;

// Lets the Qt timers (the view's frames) run for a while of real time.
void RunQtEvents(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

TEST(Shutdown, PromptingThenClosingLeavesNothingDrawingTheFreedCard) {
  telvane::testing::TempDir dir;
  testing::CopyProgramData(dir, true);
  telvane::testing::VirtualHost vh;
  auto program = std::make_unique<testing::ProgramUnderTest>(
      vh, dir.path(), std::vector<std::string>{dir.File("demo.tvl")});
  app::Application& app = program->app;
  const auto presenter_view = [&] { return program->windows.prompt_windows().presenter_view(); };
  ASSERT_NE(presenter_view(), nullptr);
  ASSERT_FALSE(app.run_order().empty());

  app.TogglePrompt();
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return app.engine().prompting(); }, 5000));
  RunQtEvents(100);
  EXPECT_GT(presenter_view()->frames(), 0);

  // Closing while prompting stops the prompt first and closes when it has stopped.
  vh.dialogs.answers = {BoxAnswer::kOk, BoxAnswer::kOk, BoxAnswer::kNo};
  EXPECT_FALSE(program->form().close());
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return !program->form().isVisible(); }, 5000));
  EXPECT_EQ(presenter_view(), nullptr);
  // Anything still drawing the card would read freed memory now.
  RunQtEvents(150);
  program.reset();
  RunQtEvents(50);
}

}  // namespace
}  // namespace telvane::ui
