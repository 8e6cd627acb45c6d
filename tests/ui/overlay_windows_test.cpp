// The prompt messages window and the background band through the operator's program: a
// message typed, shown on the presenter display and released, saved to its file; the band's
// clock switched on and a message refused beside a centred clock.

#include "app/ui/overlay_windows.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QToolButton>

#include "app/ui/main_form.h"
#include "config/settings_keys.h"
#include "devices/soft_card.h"
#include "platform/files.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

using config::Key;

class OverlayWindowsTest : public testing::ProgramTest {
 protected:
  OverlayWindowsTest() {
    StartProgram({dir.File("demo.tvl")});
    vh.dialogs.asked.clear();
  }
  QAction* Item(const char* name) const { return form->Item(QString::fromLatin1(name)); }
  devices::SoftCard& card() { return *app->prompt_output()->soft_card(); }
};

TEST_F(OverlayWindowsTest, AStoredMessageIsShownOnTheCardAndSavedToItsFile) {
  Item("ViewMemoItem")->trigger();
  QWidget* window = program->windows.overlay_windows().messages();
  ASSERT_NE(window, nullptr);
  window->findChild<QToolButton*>(QStringLiteral("MessageBtn3"))->click();
  EXPECT_EQ(app->settings().Int(Key::kDisplayMemoNumber), 3);
  window->findChild<QPlainTextEdit*>(QStringLiteral("MessageMemo"))
      ->setPlainText(QStringLiteral("STAND BY\nBACK IN ONE"));

  const std::int64_t pages = card().counters().pages;
  auto* display = window->findChild<QToolButton*>(QStringLiteral("DisplayBtn"));
  display->click();
  vh.loop.Advance(100);
  EXPECT_TRUE(app->overlays().message_page_shown());
  EXPECT_EQ(card().counters().pages, pages + 1);
  // Released: the idle page comes back.
  display->click();
  vh.loop.Advance(100);
  EXPECT_FALSE(app->overlays().message_page_shown());
  EXPECT_EQ(card().counters().pages, pages + 2);

  // While prompting the page is not shown, and the button does not stay down.
  app->engine().RequestStart(prompt::StartKind::kTop);
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000));
  display->click();
  EXPECT_FALSE(display->isChecked());
  EXPECT_FALSE(app->overlays().message_page_shown());

  window->close();
  const auto saved = platform::ReadWholeFile(dir.File("telvane.m3"));
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(*saved, "STAND BY\nBACK IN ONE");
  EXPECT_FALSE(platform::FileExists(dir.File("telvane.m1"))) << "an empty message, never written";
}

TEST_F(OverlayWindowsTest, TheBandClockReachesTheCardAndAMessageBesideACentredClockIsRefused) {
  Item("OptionsBackgroundClockItem")->trigger();
  vh.loop.Advance(100);
  EXPECT_TRUE(app->settings().Bool(Key::kPromptBackgroundClock));
  const devices::BandRect rect = app->overlays().band_rect();
  EXPECT_GT(rect.width, 0);
  EXPECT_EQ(card().band().size(), 127U);
  EXPECT_GT(card().picture().band_right, card().picture().band_left);

  app->settings().SetInt(Key::kPciBackgroundClockPosition, 2);
  Item("OptionsBackgroundMessageItem")->trigger();
  EXPECT_FALSE(Item("OptionsBackgroundMessageItem")->isChecked());
  EXPECT_FALSE(app->settings().Bool(Key::kPromptBackgroundMessage));
  ASSERT_EQ(vh.dialogs.asked.size(), 1U);
  EXPECT_EQ(vh.dialogs.asked[0].kind, platform::BoxKind::kInformation);
}

TEST_F(OverlayWindowsTest, ClockModeShowsTheTimeOfDayAsAPageOncePerChangeAndOffBringsBackIdle) {
  const std::int64_t pages = card().counters().pages;
  Item("OptionsClockModeItem")->trigger();
  EXPECT_TRUE(app->overlays().clock_page_shown());
  EXPECT_EQ(card().counters().pages, pages + 1);
  // Ticks within the same second send nothing; the next second sends one page.
  vh.loop.Advance(400);
  const std::int64_t after_first = card().counters().pages;
  EXPECT_LE(after_first, pages + 2);
  vh.loop.Advance(2000);
  EXPECT_GT(card().counters().pages, after_first);
  EXPECT_LE(card().counters().pages, after_first + 3) << "one page per second, not per tick";

  const std::int64_t before_off = card().counters().pages;
  Item("OptionsClockModeItem")->trigger();
  EXPECT_FALSE(app->overlays().clock_page_shown());
  EXPECT_EQ(card().counters().pages, before_off + 1) << "the idle page";
  vh.loop.Advance(2000);
  EXPECT_EQ(card().counters().pages, before_off + 1);
}

}  // namespace
}  // namespace telvane::ui
