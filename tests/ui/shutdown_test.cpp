// The program's end with the soft card in this process: the Presenter View draws the card on
// its own frame timer, so the card must not go while the view still holds it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <memory>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "app/ui/prompt_windows.h"
#include "devices/ui/presenter_display.h"
#include "editor/ui/edit_screen.h"
#include "prompt/ui/prompt_output.h"
#include "runorder/ui/run_screen.h"
#include "support/temp_dir.h"
#include "support/virtual_host.h"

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
  testing::TempDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(TELVANE_DATA_DIR)) {
    std::filesystem::copy_file(entry.path(), dir.File(entry.path().filename().string()));
  }
  std::filesystem::copy_file(TELVANE_SOURCE_DIR "/examples/demo.tvl", dir.File("demo.tvl"));
  testing::VirtualHost vh;
  app::Application app(vh.host(), dir.path(), {dir.File("demo.tvl")}, nullptr);
  {
    TMainForm form(app);
    auto* preview = new TPromptOutput(app.renderer());
    form.AddChild(preview, {250, 300}, {0, 0});
    auto* run = new TRunScreen(app.run_order(), app.store(), app.settings());
    form.AddChild(run, {400, 300}, {260, 0});
    form.SetRunScreen(run);
    auto* edit = new TEditScreen(app.store(), app.settings());
    form.AddChild(edit, {600, 300}, {0, 310});
    form.SetEditScreen(edit);
    // The program's own windows of the prompt, with the card's Presenter View.
    TPromptWindows windows(app, form, preview, run, nullptr, [edit] { return edit; });
    const auto presenter_view = [&windows] { return windows.presenter_view(); };
    app.StartStartupTimer();
    form.show();
    ASSERT_TRUE(vh.loop.WaitUntil([&] { return app.startup_state() == 4; }, 2000));
    ASSERT_NE(presenter_view(), nullptr);
    ASSERT_FALSE(app.run_order().empty());

    app.TogglePrompt();
    ASSERT_TRUE(vh.loop.WaitUntil([&] { return app.engine().prompting(); }, 5000));
    RunQtEvents(100);
    const std::int64_t frames = presenter_view()->frames();
    EXPECT_GT(frames, 0);

    // Closing while prompting stops the prompt first and closes when it has stopped.
    vh.dialogs.answers = {BoxAnswer::kOk, BoxAnswer::kOk, BoxAnswer::kNo};
    EXPECT_FALSE(form.close());
    ASSERT_TRUE(vh.loop.WaitUntil([&] { return !form.isVisible(); }, 5000));
    EXPECT_EQ(presenter_view(), nullptr);
    // Anything still drawing the card would read freed memory now.
    RunQtEvents(150);
  }
}

}  // namespace
}  // namespace telvane::ui
