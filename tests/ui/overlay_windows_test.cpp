// The prompt messages window, clock and timer mode and the background band through the
// operator's program: a message typed, shown on the presenter display and released, over a
// held prompt too, saved to its file; the band's clock switched on, under a hold while
// prompting, and a message refused beside a centred clock; the clock page without the cue and
// back after a stop; the timer window counting down on the card; the band's timer and a
// flashing message; inverse video from the function button.

#include "app/ui/overlay_windows.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

#include "app/ui/main_form.h"
#include "app/ui/timer_window.h"
#include "config/settings_keys.h"
#include "devices/soft_card.h"
#include "editor/ui/edit_screen.h"
#include "platform/files.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

using config::Key;

// Each test starts the program with the demo script as its argument, so a run order is already
// loaded when the test body runs; the helpers below are shared by every test in this file.
class OverlayWindowsTest : public testing::ProgramTest {
 protected:
  OverlayWindowsTest() {
    StartProgram({dir.File("demo.tvl")});
    // Clears the dialogs recorded during start-up, so a test that counts asked boxes sees only its
    // own.
    vh.dialogs.asked.clear();
  }
  QAction* Item(const char* name) const { return form->Item(QString::fromLatin1(name)); }
  // The presenter-display card whose page counter, band, cue row and held state the tests read; it
  // is reached through the prompt output on each call.
  devices::SoftCard& card() { return *app->prompt_output()->soft_card(); }
  // The windows follow a count on a half-second refresh: at most a second behind it.
  void StartPrompting() {
    // Starts from the top of the script and waits up to five seconds of loop time; the ASSERT only
    // returns from this helper, so the calling test goes on after a failure.
    app->engine().RequestStart(prompt::StartKind::kTop);
    ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000));
  }
  void StopPrompting() {
    app->engine().RequestStop();
    ASSERT_TRUE(vh.loop.WaitUntil([&] { return !app->engine().prompting(); }, 5000));
  }
  // Accepts the shown text as either the remaining count or one more. For 62 seconds left,
  // TimeText(62) and TimeText(63) both pass.
  static bool Follows(const QString& shown, long long remaining) {
    return shown.toStdString() == prompt::TimeText(remaining) ||
           shown.toStdString() == prompt::TimeText(remaining + 1);
  }
};

// Message 3 is chosen before its text is typed, so the text belongs to that number and is written
// to telvane.m3 when the window closes.
TEST_F(OverlayWindowsTest, AStoredMessageIsShownOnTheCardAndSavedToItsFile) {
  Item("ViewMemoItem")->trigger();
  QWidget* window = program->windows.overlay_windows().messages();
  ASSERT_NE(window, nullptr);
  window->findChild<QToolButton*>(QStringLiteral("MessageBtn3"))->click();
  EXPECT_EQ(app->settings().Int(Key::kDisplayMemoNumber), 3);
  window->findChild<QPlainTextEdit*>(QStringLiteral("MessageMemo"))
      ->setPlainText(QStringLiteral("STAND BY\nBACK IN ONE"));

  // Pages are counted from here: each click on the display button should send exactly one page,
  // first the message and then the idle page.
  const std::int64_t pages = card().counters().pages;
  auto* display = window->findChild<QToolButton*>(QStringLiteral("DisplayBtn"));
  display->click();
  // A 100 ms step of the virtual loop lets the display request reach the card before the counters
  // are read.
  vh.loop.Advance(100);
  EXPECT_TRUE(app->overlays().message_page_shown());
  EXPECT_EQ(card().counters().pages, pages + 1);
  // Released: the idle page comes back.
  display->click();
  vh.loop.Advance(100);
  EXPECT_FALSE(app->overlays().message_page_shown());
  EXPECT_EQ(card().counters().pages, pages + 2);

  // While prompting the prompt is held under the message, and goes on once it is released.
  StartPrompting();
  display->click();
  // While prompting, the message may wait for a refresh, so the test polls for up to two seconds
  // instead of taking one fixed step.
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->overlays().message_page_shown(); }, 2000));
  EXPECT_TRUE(display->isChecked());
  // The card's held state is how the test sees the prompt paused beneath the message.
  EXPECT_TRUE(card().held());
  display->click();
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return !card().held(); }, 2000));
  EXPECT_FALSE(app->overlays().message_page_shown());
  // Releasing the message resumes the prompt rather than ending it.
  EXPECT_TRUE(app->engine().prompting());

  window->close();
  const auto saved = platform::ReadWholeFile(dir.File("telvane.m3"));
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(*saved, "STAND BY\nBACK IN ONE");
  // Message 1 never had text, so no file for it may exist after the close.
  EXPECT_FALSE(platform::FileExists(dir.File("telvane.m1"))) << "an empty message, never written";
}

TEST_F(OverlayWindowsTest, TheBandClockReachesTheCardAndAMessageBesideACentredClockIsRefused) {
  Item("OptionsBackgroundClockItem")->trigger();
  vh.loop.Advance(100);
  EXPECT_TRUE(app->settings().Bool(Key::kPromptBackgroundClock));
  const devices::BandRect rect = app->overlays().band_rect();
  EXPECT_GT(rect.width, 0);
  // A band rectangle alone comes from the overlays; the card's band contents and picture edges
  // show the band was actually sent to the card.
  EXPECT_EQ(card().band().size(), 127U);
  EXPECT_GT(card().picture().band_right, card().picture().band_left);

  // The clock position is set straight in the settings before the message item is triggered,
  // without going through any options dialogue.
  app->settings().SetInt(Key::kPciBackgroundClockPosition, 2);
  Item("OptionsBackgroundMessageItem")->trigger();
  // The refusal leaves both the menu item and the setting off, and it raises exactly one
  // information box.
  EXPECT_FALSE(Item("OptionsBackgroundMessageItem")->isChecked());
  EXPECT_FALSE(app->settings().Bool(Key::kPromptBackgroundMessage));
  ASSERT_EQ(vh.dialogs.asked.size(), 1U);
  EXPECT_EQ(vh.dialogs.asked[0].kind, platform::BoxKind::kInformation);
}

TEST_F(OverlayWindowsTest, TheBandSwitchedWhilePromptingReachesTheCardAtOnce) {
  StartPrompting();
  Item("OptionsBackgroundClockItem")->trigger();
  EXPECT_GT(app->overlays().band_rect().width, 0);
  // Switched on mid-prompt, the band reaches the card under a hold; waiting for hold state 0 makes
  // sure that hold has ended before the card is checked.
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->engine().hold_state() == 0; }, 2000));
  EXPECT_EQ(card().band().size(), 127U);
  EXPECT_GT(card().picture().band_right, card().picture().band_left);
  EXPECT_FALSE(card().held());
  EXPECT_TRUE(app->engine().prompting());
}

TEST_F(OverlayWindowsTest, ClockModeShowsTheTimeOfDayAsAPageOncePerChangeAndOffBringsBackIdle) {
  const std::int64_t pages = card().counters().pages;
  // The idle page carries the cue row, so losing it below shows that the clock page replaced the
  // idle page.
  ASSERT_TRUE(card().CueRow());
  Item("OptionsClockModeItem")->trigger();
  EXPECT_TRUE(app->overlays().clock_page_shown());
  EXPECT_EQ(card().counters().pages, pages + 1);
  EXPECT_FALSE(card().CueRow()) << "the clock shows without the cue marker";
  // Ticks within the same second send nothing; the next second sends one page.
  vh.loop.Advance(400);
  const std::int64_t after_first = card().counters().pages;
  // 400 ms can cross at most one second boundary, so there is at most one page more than the
  // first.
  EXPECT_LE(after_first, pages + 2);
  vh.loop.Advance(2000);
  EXPECT_GT(card().counters().pages, after_first);
  // 2000 ms is four half-second ticks but only two or three seconds crossed, so three pages is the
  // most allowed.
  EXPECT_LE(card().counters().pages, after_first + 3) << "one page per second, not per tick";

  const std::int64_t before_off = card().counters().pages;
  Item("OptionsClockModeItem")->trigger();
  EXPECT_FALSE(app->overlays().clock_page_shown());
  EXPECT_EQ(card().counters().pages, before_off + 1) << "the idle page";
  EXPECT_TRUE(card().CueRow());
  vh.loop.Advance(2000);
  // With clock mode off, two more seconds send no page at all.
  EXPECT_EQ(card().counters().pages, before_off + 1);
}

TEST_F(OverlayWindowsTest, AStopInClockModeBringsBackTheClockPageNotTheIdlePage) {
  Item("OptionsClockModeItem")->trigger();
  StartPrompting();
  // Starting the prompt takes the clock page off; the stop must bring back the clock page, not the
  // idle page.
  EXPECT_FALSE(app->overlays().clock_page_shown());
  EXPECT_TRUE(card().CueRow()) << "the prompt has its cue";
  StopPrompting();
  EXPECT_TRUE(app->overlays().clock_page_shown());
  EXPECT_FALSE(card().CueRow());
  // The card shows the clock page as drawn for the time now, row for row.
  const std::vector<std::uint8_t> page = prompt::DrawClockPage(
      app->overlays().faces(), app->overlays().ClockLook(), app->overlays().PageText());
  // Each visible card row is compared with its slice of the freshly drawn page, which starts at
  // row times kRowBytes. The count of rows that differ must be zero.
  int differing = 0;
  for (int row = 0; row < card().VisibleRows(); ++row) {
    const auto& shown = card().VisibleRow(row);
    differing += !std::equal(shown.begin(), shown.end(),
                             page.begin() + std::ptrdiff_t{prompt::kRowBytes} * row);
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(OverlayWindowsTest, TimerModeCountsDownFromTheTimerWindowAsAPageAndPauses) {
  Item("OptionsClockModeItem")->trigger();
  Item("OptionsTimerModeItem")->trigger();
  // Turning timer mode on clears clock mode, both in the menu item and in the overlays.
  EXPECT_FALSE(Item("OptionsClockModeItem")->isChecked()) << "the modes exclude each other";
  EXPECT_FALSE(app->overlays().clock_mode());
  TTimerStartDlg* window = program->windows.overlay_windows().timer();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // Not started yet: the card shows no timer page.
  EXPECT_FALSE(app->overlays().clock_page_shown());

  // 1 minute and 5 seconds is 65 seconds, shown as 00:01:05; starting the timer also stores both
  // fields in the settings.
  window->findChild<QSpinBox*>(QStringLiteral("TimerMinutes"))->setValue(1);
  window->findChild<QSpinBox*>(QStringLiteral("TimerSeconds"))->setValue(5);
  const std::int64_t pages = card().counters().pages;
  window->findChild<QToolButton*>(QStringLiteral("TimerStartBtn"))->click();
  EXPECT_EQ(app->settings().Int(Key::kClockTimerstMins), 1);
  EXPECT_EQ(app->settings().Int(Key::kClockTimerstSecs), 5);
  EXPECT_TRUE(app->overlays().clock_page_shown());
  EXPECT_EQ(app->overlays().PageText(), "00:01:05");
  EXPECT_EQ(card().counters().pages, pages + 1);

  // After three seconds, 65 - 3 = 62 seconds remain: 00:01:02 on the page, and 62 or 63 in the
  // window's label.
  vh.loop.Advance(3000);
  EXPECT_EQ(app->overlays().PageText(), "00:01:02");
  EXPECT_TRUE(Follows(window->findChild<QLabel*>(QStringLiteral("TimerValue"))->text(), 62));
  // At least two pages beyond the start page, one for each second crossed.
  EXPECT_GE(card().counters().pages, pages + 3) << "a page for each second";

  window->findChild<QToolButton*>(QStringLiteral("TimerPauseBtn"))->click();
  // The next tick may still send the second the pause caught.
  vh.loop.Advance(1000);
  // The count is taken only after that tick, so the next five seconds must add nothing.
  const std::int64_t paused_pages = card().counters().pages;
  vh.loop.Advance(5000);
  EXPECT_EQ(app->overlays().PageText(), "00:01:02");
  EXPECT_EQ(card().counters().pages, paused_pages) << "a held time is not sent again";

  // Off: the idle page comes back.
  Item("OptionsTimerModeItem")->trigger();
  EXPECT_FALSE(app->overlays().clock_page_shown());
  // Turning the mode off sends exactly one page, the idle page.
  EXPECT_EQ(card().counters().pages, paused_pages + 1);
}

TEST_F(OverlayWindowsTest, TheBandTimerCountsFromTheEditorAndANewMessageFlashesThenStays) {
  Item("OptionsBackgroundTimerItem")->trigger();
  auto* timer_data = edit->findChild<QLineEdit*>(QStringLiteral("BackgroundTimerData"));
  auto* timer_button = edit->findChild<QToolButton*>(QStringLiteral("BackgroundTimerBtn"));
  ASSERT_TRUE(timer_data != nullptr && timer_button != nullptr);
  EXPECT_TRUE(timer_data->isVisibleTo(edit));
  // The test expects 0:05 to be read as minutes and seconds, giving 00:00:05.
  timer_data->setText(QStringLiteral("0:05"));
  timer_button->click();
  EXPECT_TRUE(app->overlays().band_timer_on());
  EXPECT_EQ(app->overlays().band_content().time, "00:00:05");
  // After two seconds, 5 - 2 = 3 remain; the button's caption may show 3 or 4.
  vh.loop.Advance(2000);
  EXPECT_EQ(app->overlays().band_content().time, "00:00:03");
  EXPECT_TRUE(Follows(timer_button->text(), 3));
  vh.loop.Advance(4000);
  // Four more seconds pass zero and the remaining count reads -1, yet the menu item stays checked.
  EXPECT_EQ(app->overlays().background_timer_remaining(), -1) << "stopped at 0";
  EXPECT_TRUE(Item("OptionsBackgroundTimerItem")->isChecked()) << "switched on by hand, stays";

  // Flashing is switched on with a flash time of 2 straight in the settings, before the message is
  // entered.
  app->settings().SetBool(Key::kPromptBackgroundFlashMessages, true);
  app->settings().SetInt(Key::kPromptBackgroundFlashTime, 2);
  Item("OptionsBackgroundMessageItem")->trigger();
  auto* message = edit->findChild<QLineEdit*>(QStringLiteral("BackgroundMessageData"));
  ASSERT_NE(message, nullptr);
  message->setText(QStringLiteral("ON AIR"));
  // The signal is emitted by hand, standing for the Enter key in the field.
  emit message->returnPressed();
  // Sampled between the half-second ticks: two spells without the message, then it stays;
  // the card's band follows each spell.
  int hidden_spells = 0;
  bool shown = true;
  std::vector<devices::CardRow> with_message;
  std::vector<devices::CardRow> without_message;
  // Forty samples 100 ms apart cover four seconds. A spell is counted at each change from shown to
  // hidden, and the last band seen in each state is kept.
  for (int ms = 0; ms < 4000; ms += 100) {
    vh.loop.Advance(100);
    const bool now = app->overlays().band_content().message == "ON AIR";
    if (shown && !now) ++hidden_spells;
    shown = now;
    (now ? with_message : without_message) = card().band();
  }
  EXPECT_EQ(hidden_spells, 2);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(with_message.empty());
  // The two bands must differ, which shows the card's band followed the flashing and not only the
  // overlay state.
  EXPECT_NE(with_message, without_message);
}

TEST_F(OverlayWindowsTest, TheFunctionButtonSwitchesInverseVideoAsTheMenuItemDoes) {
  // The function button is bound to inverse video in the settings, and SettingsChanged applies the
  // binding. Two presses then turn inverse on and off, each checked in the menu item, the setting
  // and the render options.
  app->settings().SetInt(Key::kPcCardFunctionCommand, prompt::function_button::kInverse);
  app->SettingsChanged();
  for (const bool on : {true, false}) {
    card().HandPress(devices::SoftCard::HandKey::kFunction);
    vh.loop.Advance(200);
    EXPECT_EQ(Item("PromptInverseItem")->isChecked(), on);
    EXPECT_EQ(app->settings().Bool(Key::kPcCardInverse), on);
    EXPECT_EQ(app->render_options().inverse_video, on);
  }
}

}  // namespace
}  // namespace telvane::ui
