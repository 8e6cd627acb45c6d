/*
 * Coordinates what the card shows besides the script, all through the scroll engine: the stored
 * prompt messages, a message page shown while the display button is down, a clock or timer page,
 * and the background band with its clock, count-down and flashing message. The message selection
 * and band options live in the settings. The rest is kept as flags, which clock_page_shown and
 * message_page_shown combine with the engine's prompting state to decide which page is current.
 * The constructor hooks PageAfterStop into the engine and the destructor unhooks it. Tick is meant
 * to run repeatedly: it counts down flashing, stops an automatic band timer at zero, and resends
 * the clock page or band only when their text changed.
 */
#include "prompt/overlays.h"

#include <algorithm>
#include <cstdio>

#include "config/settings_keys.h"
#include "platform/files.h"

namespace telvane::prompt {

using config::Key;

namespace {

// Adds a slash only when dir is non-empty and does not already end in one; "prog" and "x" give
// "prog/x", and an empty dir gives just the name.
std::string Join(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Maps any number into 1..kPromptMessageCount, so an out-of-range number picks the first or last
// message instead of indexing outside messages_.
int Clamped(int number) {
  return std::clamp(number, 1, kPromptMessageCount);
}

}  // namespace

Overlays::Overlays(config::Settings& settings, ScrollEngine& engine, const platform::Clock& clock,
                   std::string program_dir)
    : settings_(settings),
      engine_(engine),
      clock_(clock),
      program_dir_(std::move(program_dir)),
      band_look_(BandLookFrom(settings)) {
  // The engine asks this hook after a stop whether a page replaces the idle page; the hook
  // captures this, so the destructor must clear it before the object goes.
  engine_.on_page_after_stop = [this] { return PageAfterStop(); };
}

Overlays::~Overlays() {
  engine_.on_page_after_stop = nullptr;
}

void Overlays::LoadMessages() {
  for (int number = 1; number <= kPromptMessageCount; ++number) {
    // Each file is read whole, with a cap of 64 << 10 bytes passed to the reader; a file that
    // yields no text leaves the slot empty.
    const auto text = platform::ReadWholeFile(Join(program_dir_, PromptMessageFile(number)),
                                              std::uintmax_t{64} << 10);
    // A message never written is empty.
    messages_[number - 1] = text ? *text : std::string();
  }
}

Status Overlays::SaveMessages() const {
  for (int number = 1; number <= kPromptMessageCount; ++number) {
    const std::string path = Join(program_dir_, PromptMessageFile(number));
    // An empty message whose file does not exist is skipped, so saving creates no files for
    // messages never written; an empty message whose file exists is still written, emptying it.
    if (messages_[number - 1].empty() && !platform::FileExists(path)) continue;
    Status written = platform::WriteFileAtomically(path, messages_[number - 1]);
    // Stops at the first failure, so later messages stay unsaved; the error is prefixed with the
    // failing path.
    if (!written) return Error{path + ": " + written.error().message};
  }
  return {};
}

const std::string& Overlays::message(int number) const {
  return messages_[Clamped(number) - 1];
}

void Overlays::SetMessage(int number, std::string text) {
  messages_[Clamped(number) - 1] = std::move(text);
}

int Overlays::selected() const {
  // The selection is stored in the settings and clamped on every read, so a bad stored value still
  // names a real message.
  return Clamped(settings_.Int(Key::kDisplayMemoNumber));
}

void Overlays::Select(int number) {
  settings_.SetInt(Key::kDisplayMemoNumber, Clamped(number));
  // Redraws the card when the message page is shown, so the newly selected text appears at once.
  MessageEdited();
}

MessagePageLook Overlays::MessageLook() const {
  return MessagePageLookFrom(settings_, message(selected()));
}

void Overlays::ShowMessagePage(bool on) {
  // A repeated press or release is ignored, so the engine is never asked twice to hold or to end.
  if (on == message_page_down_) return;
  message_page_down_ = on;
  // While prompting, the engine first holds the prompt; the page itself goes out later through
  // SendHeldMessagePage.
  if (engine_.prompting()) {
    if (on) {
      engine_.HoldForMessagePage();
    } else {
      engine_.EndMessagePage();
    }
    return;
  }
  if (on) {
    // The button is already recorded as down, so clock_page_shown is false here and SyncClockSetUp
    // restores the cue if a clock set-up was in place.
    SyncClockSetUp();
    engine_.ShowPage(DrawMessagePage(faces_, MessageLook()));
  } else {
    ShowClockOrIdlePage();
  }
}

void Overlays::SendHeldMessagePage() {
  if (message_page_down_) engine_.ShowPage(DrawMessagePage(faces_, MessageLook()));
}

void Overlays::MessageEdited() {
  if (message_page_shown()) engine_.ShowPage(DrawMessagePage(faces_, MessageLook()));
}

void Overlays::ShowClockOrIdlePage() {
  // Forgetting the last clock text makes ShowClockPage resend the page even when the time text has
  // not changed.
  clock_page_time_.clear();
  if (clock_page_shown()) {
    ShowClockPage();
  } else {
    SyncClockSetUp();
    engine_.ShowIdlePage();
  }
}

void Overlays::SyncClockSetUp() {
  if (engine_.prompting()) {
    // Prompting sends its own set-up block.
    clock_set_up_ = false;
    return;
  }
  const bool wanted = clock_page_shown();
  // Only a change of the wanted state reaches the engine, so repeated calls on each tick send
  // nothing.
  if (wanted == clock_set_up_) return;
  clock_set_up_ = wanted;
  if (wanted) {
    engine_.PrepareClockPage();
  } else {
    engine_.RestoreCue();
  }
}

// Returns true when it sent a page in place of the idle page, and false to let the engine show the
// idle page.
bool Overlays::PageAfterStop() {
  was_prompting_ = false;
  // was_prompting_ is reset first, so Tick does not clear the band message a second time for the
  // same stop.
  if (settings_.Bool(Key::kPromptBackgroundAutoSlug)) SetBackgroundMessage({});
  // A band switched while the stop was on its way never got its hold.
  if (band_switch_pending_) ApplyBandSwitch();
  // After a stop the card lacks the clock set-up, so the flag and the last clock text are reset to
  // force a fresh set-up and redraw.
  clock_set_up_ = false;
  clock_page_time_.clear();
  if (clock_page_shown()) {
    ShowClockPage();
    return true;
  }
  if (!message_page_down_) return false;
  engine_.RestoreCue();
  engine_.ShowPage(DrawMessagePage(faces_, MessageLook()));
  return true;
}

// On when a clock or band timer has a position to sit at, or whenever a background message is
// enabled, even at no position.
bool Overlays::band_on() const {
  return ((settings_.Bool(Key::kPromptBackgroundClock) || BandTimerOn()) &&
          band_look_.position != BandPosition::kNone) ||
         settings_.Bool(Key::kPromptBackgroundMessage);
}

bool Overlays::BandTimerOn() const {
  return band_timer_on_;
}

// The timer takes the clock's place while it is on.
std::string Overlays::ClockText() const {
  if (BandTimerOn()) return TimeText(background_timer_.Remaining(clock_.Now()));
  if (!settings_.Bool(Key::kPromptBackgroundClock)) return {};
  return TimeOfDay();
}

std::string Overlays::TimeOfDay() const {
  const platform::LocalTime now = clock_.LocalNow();
  char text[32];
  // Modulo 100 bounds each field to two digits; 9:05:03 prints as "09:05:03".
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100,
                now.second % 100);
  return text;
}

BandContent Overlays::band_content() const {
  BandContent content;
  content.time = ClockText();
  // The message is left out on odd flash counts, so it blinks while flash_ticks_ counts down and
  // stays shown once the count reaches 0.
  if (settings_.Bool(Key::kPromptBackgroundMessage) && flash_ticks_ % 2 == 0) {
    content.message = background_message_;
  }
  return content;
}

bool Overlays::BandSettingsChanged() {
  band_look_ = BandLookFrom(settings_);
  bool accepted = true;
  // A message cannot share a centre position; it is switched off in the settings too, so the
  // refusal persists past this call.
  if (band_look_.message_on && !MessagePossibleAt(band_look_.position)) {
    settings_.SetBool(Key::kPromptBackgroundMessage, false);
    band_look_.message_on = false;
    accepted = false;
  }
  // The USB prompter takes the band only under a hold; the PCI and soft cards take it at once.
  if (engine_.prompting() && engine_.card_kind() == devices::CardKind::kUsb) {
    // Applied later by CarryOutBandSwitch once the hold arrives, or by PageAfterStop if the stop
    // comes first.
    band_switch_pending_ = true;
    engine_.RequestHeldOperation(HeldOp::kMainRefresh);
  } else {
    ApplyBandSwitch();
  }
  return accepted;
}

void Overlays::CarryOutBandSwitch() {
  if (!band_switch_pending_) return;
  ApplyBandSwitch();
}

void Overlays::ApplyBandSwitch() {
  band_switch_pending_ = false;
  // With the band off the rectangle is left default-constructed.
  band_rect_ = band_on() ? BandRectOf(faces_, band_look_) : devices::BandRect{};
  engine_.SendSetUp();
  SendBand();
}

void Overlays::SetBackgroundMessage(std::string text) {
  background_message_ = std::move(text);
  const int flash_time = settings_.Int(Key::kPromptBackgroundFlashTime);
  // Twice the flash time, capped at 3600; a flash time of 5 gives 10 ticks, alternating shown
  // (even) and hidden (odd). An empty message, or a flash time of 0 or less, gives no flashing.
  flash_ticks_ = settings_.Bool(Key::kPromptBackgroundFlashMessages) && flash_time > 0 &&
                         !background_message_.empty()
                     ? 2 * std::min(flash_time, 3600)
                     : 0;
  if (band_on()) SendBand();
}

void Overlays::SendBand() {
  band_shown_ = band_content();
  engine_.SendBand(DrawBand(faces_, band_look_, band_shown_));
}

void Overlays::StartBackgroundTimer(long long seconds, bool automatic) {
  // An automatic start with the band timer off switches it on, marks it automatic and reruns
  // BandSettingsChanged, so the band geometry takes the timer in.
  if (automatic && !BandTimerOn()) {
    SetBandTimer(true);
    background_timer_automatic_ = true;
    background_timer_.Start(seconds, clock_.Now());
    BandSettingsChanged();
    return;
  }
  // A manual start clears the automatic mark, so reaching zero no longer switches the band timer
  // off; an automatic start while the timer is on leaves the mark alone.
  if (!automatic) background_timer_automatic_ = false;
  background_timer_.Start(seconds, clock_.Now());
  if (band_on()) SendBand();
}

long long Overlays::background_timer_remaining() const {
  // -1 separates a timer that is not started from one standing at 0.
  return background_timer_.started() ? background_timer_.Remaining(clock_.Now()) : -1;
}

void Overlays::StopBackgroundTimerAtZero() {
  // Only an automatic timer also switches the band timer off and redoes the band when it finishes.
  if (!background_timer_.Finished(clock_.Now())) return;
  background_timer_.Stop();
  if (!background_timer_automatic_) return;
  background_timer_automatic_ = false;
  SetBandTimer(false);
  BandSettingsChanged();
}

std::string Overlays::PageText() const {
  return timer_mode_ ? TimeText(timer_.Remaining(clock_.Now())) : TimeOfDay();
}

void Overlays::SetClockMode(bool on) {
  // Switching clock mode on clears timer mode and stops its timer, keeping the two modes
  // exclusive.
  if (on == clock_mode_) return;
  clock_mode_ = on;
  if (on) {
    timer_mode_ = false;
    timer_.Stop();
  }
  clock_page_time_.clear();
  if (on) {
    ShowClockPage();
  } else if (!engine_.prompting() && !message_page_down_) {
    // Switched off: the cue and the idle page come back.
    ShowClockOrIdlePage();
  }
}

void Overlays::SetTimerMode(bool on) {
  if (on == timer_mode_) return;
  // Read before the modes change, since clock_page_shown depends on them.
  const bool page_was_shown = clock_page_shown();
  timer_mode_ = on;
  if (on) {
    clock_mode_ = false;
  } else {
    timer_.Stop();
  }
  clock_page_time_.clear();
  // Until the timer starts the card shows what it shows without a page.
  if (page_was_shown && !clock_page_shown()) ShowClockOrIdlePage();
}

void Overlays::StartTimer(long long seconds) {
  timer_.Start(seconds, clock_.Now());
  // Clearing the last text forces the first timer page out.
  clock_page_time_.clear();
  ShowClockPage();
}

void Overlays::PauseTimer(bool on) {
  timer_.Pause(on, clock_.Now());
}

void Overlays::StopTimer() {
  // The card returns to the clock or idle page only if the timer page was the one shown.
  const bool page_was_shown = clock_page_shown();
  timer_.Stop();
  clock_page_time_.clear();
  if (page_was_shown) ShowClockOrIdlePage();
}

void Overlays::ShowClockPage() {
  if (!clock_page_shown()) {
    // Shown again from the start once prompting or the message page ends.
    clock_page_time_.clear();
    return;
  }
  SyncClockSetUp();
  const std::string text = PageText();
  // The text is remembered only when ShowPage accepts the page, so a refused page is retried on
  // the next tick.
  if (text != clock_page_time_ && engine_.ShowPage(DrawClockPage(faces_, ClockLook(), text))) {
    clock_page_time_ = text;
  }
}

void Overlays::Tick() {
  const bool prompting = engine_.prompting();
  // Auto-slug clears the band message on the first tick that sees prompting end.
  if (was_prompting_ && !prompting && settings_.Bool(Key::kPromptBackgroundAutoSlug)) {
    SetBackgroundMessage({});
  }
  was_prompting_ = prompting;
  // Prompting sends its own set-up block, so the clock set-up has to be redone after it.
  if (prompting) clock_set_up_ = false;
  if (flash_ticks_ > 0) --flash_ticks_;
  StopBackgroundTimerAtZero();
  ShowClockPage();
  if (band_on()) {
    const BandContent now = band_content();
    // Compared with the content last sent, so the band is redrawn only when the time text or the
    // shown message changes.
    if (now.time != band_shown_.time || now.message != band_shown_.message) SendBand();
  }
}

}  // namespace telvane::prompt
