#pragma once

// What the card shows besides the script: a stored prompt message page and the background
// band with its clock and message. The band is redrawn on the housekeeping tick only when its
// text changes, so the tick stays short; the card and the preview draw from the same looks.

#include <array>
#include <optional>
#include <string>

#include "config/settings.h"
#include "platform/host.h"
#include "platform/result.h"
#include "prompt/font_faces.h"
#include "prompt/prompt_pages.h"
#include "prompt/scroll_engine.h"

namespace telvane::prompt {

class Overlays {
 public:
  Overlays(config::Settings& settings, ScrollEngine& engine, const platform::Clock& clock,
           std::string program_dir);

  // The eight prompt messages, numbered 1 to 8, read from and written to their files. A
  // message that cannot be written is named in the failure.
  void LoadMessages();
  Status SaveMessages() const;
  const std::string& message(int number) const;
  void SetMessage(int number, std::string text);
  int selected() const;
  void Select(int number);

  // The display button: the selected message on the card while it is down. Not while
  // prompting; yields whether the page is shown. Releasing it brings back the idle page.
  bool ShowMessagePage(bool on);
  bool message_page_shown() const { return message_page_shown_; }
  // The shown message again after an edit.
  void MessageEdited();
  MessagePageLook MessageLook() const;

  // The band: its look from the settings, what it shows now and where it lies.
  bool band_on() const;
  BandLook band_look() const { return band_look_; }
  BandContent band_content() const;
  devices::BandRect band_rect() const { return band_rect_; }
  // Background clock or message switched, or their font or position changed: the geometry
  // again, the set-up block and the band. A message at a centre position is refused (false)
  // and stays off.
  bool BandSettingsChanged();
  void SetBackgroundMessage(std::string text);
  const std::string& background_message() const { return background_message_; }

  // Clock mode: while nothing is prompted the card shows the time of day as a page, redrawn
  // when the time text changes. Switching it off brings back the idle page.
  void SetClockMode(bool on);
  bool clock_mode() const { return clock_mode_; }
  // Whether the clock page is what the card shows now.
  bool clock_page_shown() const {
    return clock_mode_ && !engine_.prompting() && !message_page_shown_;
  }
  ClockPageLook ClockLook() const { return ClockPageLookFrom(settings_, false); }
  std::string TimeOfDay() const;

  // The housekeeping tick.
  void Tick();

  FontFaces& faces() { return faces_; }

 private:
  std::string ClockText() const;
  void SendBand();

  config::Settings& settings_;
  ScrollEngine& engine_;
  const platform::Clock& clock_;
  std::string program_dir_;
  std::array<std::string, kPromptMessageCount> messages_;
  bool message_page_shown_ = false;
  std::string background_message_;
  BandLook band_look_;
  devices::BandRect band_rect_;
  std::string band_time_shown_;
  bool clock_mode_ = false;
  std::string clock_page_time_;
  FontFaces faces_;
};

}  // namespace telvane::prompt
