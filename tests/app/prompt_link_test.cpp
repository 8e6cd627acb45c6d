// What the operator sees of the prompt's hooks in the running shell: a hand controller's
// function button marking lines, starting the band's timer or switching inverse video; the
// prompt speed that outlives the program, and the configuration's "Air Margin".

#include <gtest/gtest.h>

#include "app/application.h"
#include "config/settings_keys.h"
#include "devices/card_protocol.h"
#include "shell_fixture.h"
#include "store/line_record.h"

namespace telvane::app {
namespace {

TEST_F(ShellTest, FunctionButtonMarksTheLineStartsTheBandTimerOrSaysWhatIsMissing) {
  Start();
  RunStartup();
  const auto press = [&](int function) {
    app->engine().options().function_button = function;
    app->prompt_card().queue().Push({devices::CardEvent::kFunction});
    vh.loop.Advance(200);
  };
  store::e_object* line = app->store().current_line().get();
  ASSERT_NE(line, nullptr);
  // Snapshot and bookmark set their marker on the editor's line; a second press keeps it.
  for (const auto [function, flag] :
       {std::pair{prompt::function_button::kSnapshot, store::line_flag::kSnapshot},
        std::pair{prompt::function_button::kBookmark, store::line_flag::kBookmark}}) {
    press(function);
    EXPECT_TRUE(store::HasFlag(*line, flag)) << function;
    press(function);
    EXPECT_TRUE(store::HasFlag(*line, flag)) << function;
  }

  // The timer switches the band's timer on at its preset and off again at 0.
  app->settings().SetInt(config::Key::kPromptBackgroundTimerFunctionPreset, 3);
  press(prompt::function_button::kTimer);
  EXPECT_TRUE(app->overlays().band_timer_on());
  EXPECT_EQ(app->overlays().band_content().time, "00:00:03");
  vh.loop.Advance(4000);
  EXPECT_EQ(app->overlays().background_timer_remaining(), -1);
  EXPECT_FALSE(app->overlays().band_timer_on());

  // Inverse video on and off, for the next page and the button's lamp.
  for (const bool on : {true, false}) {
    press(prompt::function_button::kInverse);
    EXPECT_EQ(app->settings().Bool(config::Key::kPcCardInverse), on);
    EXPECT_EQ(app->render_options().inverse_video, on);
  }
}

// The prompt's speed is kept with the configuration and read again at the next start.
TEST_F(ShellTest, PromptSpeedIsSavedAndReadAtStart) {
  Start();
  RunStartup();
  EXPECT_EQ(app->engine().speed(), 32);
  app->engine().SetSpeed(50, false);
  ASSERT_TRUE(app->SaveConfiguration().ok());
  app.reset();
  Start();
  RunStartup();
  EXPECT_EQ(app->engine().speed(), 50);
}

// "Air Margin" in the configuration makes prompt text break by characters, not by width.
TEST_F(ShellTest, AirMarginFromTheConfigurationIsApplied) {
  Start();
  EXPECT_EQ(app->prompt_fonts().air_margin(), 0);
  app.reset();
  dir.Write("telvn32.ini", "[Template]\r\nAir Margin=24\r\n");
  Start();
  EXPECT_EQ(app->prompt_fonts().air_margin(), 24);
}

}  // namespace
}  // namespace telvane::app
