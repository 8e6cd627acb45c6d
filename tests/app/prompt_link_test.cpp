// What the operator sees of the prompt's hooks in the running shell: a hand controller's
// function button whose feature this program does not have yet says so on the status line,
// the prompt speed that outlives the program, and the configuration's "Air Margin".

#include <gtest/gtest.h>

#include "app/application.h"
#include "devices/card_protocol.h"
#include "shell_fixture.h"

namespace telvane::app {
namespace {

TEST_F(ShellTest, FunctionButtonForAMissingFeatureSaysSoOnTheStatusLine) {
  struct Case {
    int function;
    const char* status;
  };
  const Case cases[] = {
      {prompt::function_button::kSnapshot, "Function button: snapshot not available"},
      {prompt::function_button::kBookmark, "Function button: bookmark not available"},
      {prompt::function_button::kInverse, "Function button: inverse video not available"},
      {prompt::function_button::kTimer, "Function button: ten-second timer not available"},
  };
  Start();
  RunStartup();
  for (const Case& c : cases) {
    view.status.clear();
    app->engine().options().function_button = c.function;
    app->prompt_card().queue().Push({devices::CardEvent::kFunction});
    vh.loop.Advance(200);
    EXPECT_EQ(view.status, c.status) << c.function;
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
