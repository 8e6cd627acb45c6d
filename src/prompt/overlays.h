#pragma once

// What the card shows besides the script: a stored prompt message page, the clock or timer
// page and the background band with its clock, timer and message. The band is redrawn on the
// housekeeping tick only when its text changes, so the tick stays short; the card and the preview
// draw from the same looks.

#include <array>
#include <optional>
#include <string>

#include "config/settings.h"
#include "platform/host.h"
#include "platform/result.h"
#include "prompt/countdown.h"
#include "prompt/font_faces.h"
#include "prompt/prompt_pages.h"
#include "prompt/scroll_engine.h"

namespace telvane::prompt {

class Overlays {
 public:
  Overlays(config::Settings& settings, ScrollEngine& engine, const platform::Clock& clock,
           std::string program_dir);
  ~Overlays();
  Overlays(const Overlays&) = delete;
  Overlays& operator=(const Overlays&) = delete;

  // The eight prompt messages, numbered 1 to 8, read from and written to their files. A
  // message that cannot be written is named in the failure.
  void LoadMessages();
  Status SaveMessages() const;
  const std::string& message(int number) const;
  void SetMessage(int number, std::string text);
  int selected() const;
  void Select(int number);

  // The display button: the selected message on the card while it is down; while prompting
  // the prompt is held under it. Releasing it brings back the prompt, the clock or timer
  // page, or the idle page.
  void ShowMessagePage(bool on);
  bool message_page_down() const { return message_page_down_; }
  // Whether the card shows the message now: a story jump or a stop that releases the held
  // prompt takes the message off.
  bool message_page_shown() const {
    return message_page_down_ && (!engine_.prompting() || engine_.message_page_held());
  }
  // The prompt is held for the message: the page goes out.
  void SendHeldMessagePage();
  // The shown message again after an edit.
  void MessageEdited();
  MessagePageLook MessageLook() const;

  // The band: its look from the settings, what it shows now and where it lies.
  bool band_on() const;
  BandLook band_look() const { return band_look_; }
  BandContent band_content() const;
  devices::BandRect band_rect() const { return band_rect_; }
  // Background clock, timer or message switched, or their font or position changed: the
  // geometry again, the set-up block and the band; while the USB prompter prompts, all three
  // wait for its hold (held operation 18). A message at a centre position is refused (false) and
  // stays off.
  bool BandSettingsChanged();
  // The band switch asked for while the USB prompter prompts, once it is held.
  void CarryOutBandSwitch();
  // A new message flashes first when flashing is set up.
  void SetBackgroundMessage(std::string text);
  const std::string& background_message() const { return background_message_; }

  // The band's timer in the clock's place (Options > Bgnd Timer), for this session.
  void SetBandTimer(bool on) { band_timer_on_ = on; }
  bool band_timer_on() const { return band_timer_on_; }
  // The band's count-down: from the editor's button (automatic false) or the function button
  // and timing lines (automatic true). An automatic start switches the band's timer on when
  // it is off, and off again once the count reaches 0.
  void StartBackgroundTimer(long long seconds, bool automatic);
  // The seconds left while it counts, else -1.
  long long background_timer_remaining() const;

  // Clock mode: while nothing is prompted the card shows the time of day as a page, redrawn
  // when the time text changes. Switching it off brings back the idle page.
  // Clock and timer mode exclude each other: switching one on switches the other off.
  void SetClockMode(bool on);
  bool clock_mode() const { return clock_mode_; }
  // Timer mode: the card shows the count-down as a page once the timer is started.
  void SetTimerMode(bool on);
  bool timer_mode() const { return timer_mode_; }
  void StartTimer(long long seconds);
  void PauseTimer(bool on);
  void StopTimer();
  bool timer_started() const { return timer_.started(); }
  bool timer_paused() const { return timer_.paused(); }
  long long timer_remaining() const { return timer_.Remaining(clock_.Now()); }
  // Whether the clock or timer page is what the card shows now.
  bool clock_page_shown() const {
    return (clock_mode_ || (timer_mode_ && timer_.started())) && !engine_.prompting() &&
           !message_page_down_;
  }
  ClockPageLook ClockLook() const { return ClockPageLookFrom(settings_, timer_mode_); }
  // The text of the clock or timer page.
  std::string PageText() const;
  std::string TimeOfDay() const;

  // The housekeeping tick.
  void Tick();

  FontFaces& faces() { return faces_; }

 private:
  std::string ClockText() const;
  bool BandTimerOn() const;
  void SendBand();
  void ShowClockPage();
  // The card's set-up for what it shows: the cue hidden under a clock or timer page.
  void SyncClockSetUp();
  // After a stop: the clock, timer or message page in place of the idle page.
  bool PageAfterStop();
  // The clock or timer page, else the idle page.
  void ShowClockOrIdlePage();
  void ApplyBandSwitch();
  void StopBackgroundTimerAtZero();

  config::Settings& settings_;
  ScrollEngine& engine_;
  const platform::Clock& clock_;
  std::string program_dir_;
  std::array<std::string, kPromptMessageCount> messages_;
  bool message_page_down_ = false;
  bool clock_set_up_ = false;
  bool band_switch_pending_ = false;
  std::string background_message_;
  BandLook band_look_;
  devices::BandRect band_rect_;
  BandContent band_shown_;
  // Ticks of flashing left; the message shows while the count is even.
  int flash_ticks_ = 0;
  Countdown background_timer_;
  bool background_timer_automatic_ = false;
  bool clock_mode_ = false;
  bool band_timer_on_ = false;
  bool timer_mode_ = false;
  Countdown timer_;
  std::string clock_page_time_;
  bool was_prompting_ = false;
  FontFaces faces_;
};

}  // namespace telvane::prompt
