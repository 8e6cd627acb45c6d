#include "prompt/overlays.h"

#include <algorithm>
#include <cstdio>

#include "config/settings_keys.h"
#include "platform/files.h"

namespace telvane::prompt {

using config::Key;

namespace {

std::string Join(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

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
      band_look_(BandLookFrom(settings)) {}

void Overlays::LoadMessages() {
  for (int number = 1; number <= kPromptMessageCount; ++number) {
    const auto text = platform::ReadWholeFile(Join(program_dir_, PromptMessageFile(number)),
                                              std::uintmax_t{64} << 10);
    // A message never written is empty.
    messages_[number - 1] = text ? *text : std::string();
  }
}

Status Overlays::SaveMessages() const {
  for (int number = 1; number <= kPromptMessageCount; ++number) {
    const std::string path = Join(program_dir_, PromptMessageFile(number));
    if (messages_[number - 1].empty() && !platform::FileExists(path)) continue;
    Status written = platform::WriteFileAtomically(path, messages_[number - 1]);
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
  return Clamped(settings_.Int(Key::kDisplayMemoNumber));
}

void Overlays::Select(int number) {
  settings_.SetInt(Key::kDisplayMemoNumber, Clamped(number));
  MessageEdited();
}

MessagePageLook Overlays::MessageLook() const {
  return MessagePageLookFrom(settings_, message(selected()));
}

bool Overlays::ShowMessagePage(bool on) {
  if (!on) {
    if (message_page_shown_) {
      message_page_shown_ = false;
      engine_.ShowIdlePage();
    }
    return false;
  }
  message_page_shown_ = engine_.ShowPage(DrawMessagePage(faces_, MessageLook()));
  return message_page_shown_;
}

void Overlays::MessageEdited() {
  if (message_page_shown_) engine_.ShowPage(DrawMessagePage(faces_, MessageLook()));
}

bool Overlays::band_on() const {
  return (settings_.Bool(Key::kPromptBackgroundClock) &&
          band_look_.position != BandPosition::kNone) ||
         settings_.Bool(Key::kPromptBackgroundMessage);
}

std::string Overlays::ClockText() const {
  if (!settings_.Bool(Key::kPromptBackgroundClock)) return {};
  return TimeOfDay();
}

std::string Overlays::TimeOfDay() const {
  const platform::LocalTime now = clock_.LocalNow();
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100,
                now.second % 100);
  return text;
}

BandContent Overlays::band_content() const {
  BandContent content;
  content.time = ClockText();
  if (settings_.Bool(Key::kPromptBackgroundMessage)) content.message = background_message_;
  return content;
}

bool Overlays::BandSettingsChanged() {
  band_look_ = BandLookFrom(settings_);
  bool accepted = true;
  if (band_look_.message_on && !MessagePossibleAt(band_look_.position)) {
    settings_.SetBool(Key::kPromptBackgroundMessage, false);
    band_look_.message_on = false;
    accepted = false;
  }
  band_rect_ = band_on() ? BandRectOf(faces_, band_look_) : devices::BandRect{};
  engine_.SendSetUp();
  SendBand();
  return accepted;
}

void Overlays::SetBackgroundMessage(std::string text) {
  background_message_ = std::move(text);
  if (band_on()) SendBand();
}

void Overlays::SendBand() {
  const BandContent content = band_content();
  band_time_shown_ = content.time;
  engine_.SendBand(DrawBand(faces_, band_look_, content));
}

void Overlays::SetClockMode(bool on) {
  if (on == clock_mode_) return;
  clock_mode_ = on;
  clock_page_time_.clear();
  if (on) {
    Tick();
  } else if (!engine_.prompting() && !message_page_shown_) {
    engine_.ShowIdlePage();
  }
}

void Overlays::Tick() {
  if (clock_page_shown()) {
    const std::string now = TimeOfDay();
    if (now != clock_page_time_ && engine_.ShowPage(DrawClockPage(faces_, ClockLook(), now))) {
      clock_page_time_ = now;
    }
  } else {
    // Shown again from the start once prompting or the message page ends.
    clock_page_time_.clear();
  }
  if (band_on() && ClockText() != band_time_shown_) SendBand();
}

}  // namespace telvane::prompt
