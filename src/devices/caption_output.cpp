/*
 * Turns the script text being prompted into caption lines for an encoder. SegmentFed is the entry
 * point. It counts the segments fed on the page, steps back "Offset" segments, and checks that
 * line for a //CC command. It then either captions one segment at a time (CaptionSegment) or joins
 * a line with the next prompted line and packs the words tightly (CaptionMaximised). In both
 * modes, text passes through Prepare and WrapCaption into pending_, and Flush or SendFilled hands
 * the lines to SendLine, which frames them for the encoder, keeps the two-line display and
 * restarts the blank timer. last_line_, last_segment_ and joined_ stop a line from being captioned
 * twice, and PageStarted resets them.
 */
#include "devices/caption_output.h"

#include <algorithm>

#include "store/code_pages.h"
#include "store/line_fit.h"

namespace telvane::devices {

using config::Key;
using store::e_object;

namespace {

// Topping up adds a space before the words it takes, so the room is one less than the width: a
// line of 11 characters takes at most 20 more and ends at 32.
constexpr std::size_t kTopUpWidth = kCaptionWidth - 1;
// A single waiting line longer than this is sent rather than kept for more text.
constexpr std::size_t kFullEnough = 24;
// Ends every line sent to the encoder, blank lines included.
constexpr std::string_view kLineEnd = "\r\n";

// Strips only spaces, at both ends; text that is empty or all spaces gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string_view LeftTrimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string WholeText(const e_object& line) {
  return line.text_a + line.text_b;
}

}  // namespace

// The offset is clamped at zero because SegmentFed uses it both as a count of steps back and as a
// threshold on fed_on_page_.
CaptionOptions CaptionOptionsFrom(const config::Settings& s, bool curly_brackets) {
  CaptionOptions o;
  o.enabled = s.Bool(Key::kAcia2CaptionEnabled);
  o.offset = std::max(0, s.Int(Key::kAcia2Offset));
  o.sluglines = s.Bool(Key::kAcia2Sluglines);
  o.maximize = s.Bool(Key::kAcia2MaximizeOutput);
  o.uppercase = s.Bool(Key::kAcia2CaptionUppercase);
  o.access_on = s.Text(Key::kAcia2AccessOn);
  o.access_off = s.Text(Key::kAcia2AccessOff);
  o.pre_line_access = s.Text(Key::kAcia2PreLineAccess);
  o.timeout_to_blank = s.Int(Key::kAcia2TimeoutToBlank);
  o.start_with_caption_on = s.Bool(Key::kMainStartPromptWithCaptionOn);
  o.remove_curly_brackets = curly_brackets;
  o.cc_data = s.Bool(Key::kMenuCaptionPanel);
  return o;
}

// Example: "^a" becomes 'A' (65) less 64, the byte 1. Any character from '@' upward counts, so
// "^^" gives 30.
std::string TranslateAccess(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '^' && i + 1 < text.size()) {
      const auto upper = static_cast<unsigned char>(
          text[i + 1] >= 'a' && text[i + 1] <= 'z' ? text[i + 1] - 'a' + 'A' : text[i + 1]);
      if (upper >= '@') {
        out.push_back(static_cast<char>(upper - 64));
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

void WrapCaption(std::vector<std::string>& pending, std::string_view text) {
  // 1. The last waiting line takes what fits of the text's first words. An empty line is a
  //    separator and stays one; a full line has no room at all.
  if (!pending.empty() && !pending.back().empty() && pending.back().size() < kTopUpWidth) {
    const std::size_t room = kTopUpWidth - pending.back().size();
    std::size_t take = 0;
    // Scans down from the room for a cut at the end of the text or just before a space, so no word
    // is split. Example: the room is 20 and the text is "THIS IS A VERY LONG SENTENCE"; text[20]
    // is 'S' but text[19] is a space, so the 19 characters "THIS IS A VERY LONG" are taken.
    for (std::size_t end = std::min(room, text.size()); end > 0; --end) {
      if (end == text.size() || text[end] == ' ') {
        take = end;
        break;
      }
    }
    // When even the first word does not fit, take stays 0 and all of the text goes to new lines.
    if (take > 0) {
      pending.back() += ' ';
      pending.back() += text.substr(0, take);
      text = LeftTrimmed(text.substr(take));
    }
  }
  // 2.
  while (!text.empty()) {
    if (text.size() <= kCaptionWidth) {
      pending.emplace_back(text);
      break;
    }
    // A space at index 31 gives a 31-character line, and that space is dropped.
    if (text[kCaptionWidth - 1] == ' ') {
      pending.emplace_back(text.substr(0, kCaptionWidth - 1));
      text = text.substr(kCaptionWidth);
    } else {
      // Otherwise the cut is at the last space within the first 32 characters; with no such space
      // after index 0, the word is cut hard at 32.
      const auto blank = text.substr(0, kCaptionWidth).rfind(' ');
      if (blank != std::string_view::npos && blank > 0) {
        pending.emplace_back(text.substr(0, blank));
        text = text.substr(blank + 1);
      } else {
        pending.emplace_back(text.substr(0, kCaptionWidth));
        text = text.substr(kCaptionWidth);
      }
    }
    // Keeps the next line from starting with a blank.
    text = LeftTrimmed(text);
  }
}

CaptionOutput::CaptionOutput(const store::ScriptStore& store, const prompt::RenderOptions& render,
                             platform::Timers& timers, CaptionSink& sink)
    : store_(store), render_(render), sink_(sink) {
  // An identity table, so Prepare passes bytes through unchanged until SetTable replaces it; byte
  // 0 maps to 0 and is dropped.
  for (std::size_t i = 0; i < table_.size(); ++i) table_[i] = static_cast<std::uint8_t>(i);
  blank_timer_ = timers.CreateTimer([this] {
    // Once per pause: the encoder's display stays clear until text comes again.
    blank_timer_->Stop();
    Blank();
  });
}

CaptionOutput::~CaptionOutput() = default;

// The display is cleared and both notices go to the sink before the access string. An access
// string that translates to nothing sends no bytes.
void CaptionOutput::Toggle(bool by_operator) {
  if (!options_.enabled) return;
  on_ = !on_;
  blank_timer_->Stop();
  display_.clear();
  sink_.CaptionDisplayChanged(display_);
  sink_.CaptionsSwitched(on_, by_operator);
  const std::string access = TranslateAccess(on_ ? options_.access_on : options_.access_off);
  if (!access.empty()) sink_.SendToEncoder(access);
}

// Upper-casing uses the code page of the line's character set and happens before the table lookup.
// A byte the table maps to 0 is dropped, so a table can delete characters.
std::string CaptionOutput::Prepare(std::string_view text, const e_object& line) const {
  const int code_page = store::CodePageOfCharset(store::CharsetOf(line));
  std::string out;
  for (char c : Trimmed(text)) {
    if (options_.remove_curly_brackets && (c == '{' || c == '}')) continue;
    auto byte = static_cast<std::uint8_t>(c);
    if (options_.uppercase) byte = store::ToUpperByte(byte, code_page);
    byte = table_[byte];
    if (byte != 0) out.push_back(static_cast<char>(byte));
  }
  return out;
}

// The display keeps only the two newest lines, each with a leading space. Each line sent restarts
// the blank timer, so the blank comes timeout_to_blank after the last line.
void CaptionOutput::SendLine(std::string_view line) {
  if (options_.cc_data) {
    display_.push_back(" " + std::string(line));
    if (display_.size() > 2) display_.erase(display_.begin());
    sink_.CaptionDisplayChanged(display_);
  }
  if (options_.enabled) {
    std::string bytes = TranslateAccess(options_.pre_line_access);
    bytes += line;
    bytes += kLineEnd;
    sink_.SendToEncoder(bytes);
  }
  if (options_.timeout_to_blank > 0) blank_timer_->Start(options_.timeout_to_blank);
}

void CaptionOutput::Flush() {
  std::vector<std::string> lines;
  // pending_ is emptied before any SendLine runs. Empty separator lines are skipped.
  lines.swap(pending_);
  for (const std::string& line : lines) {
    if (!line.empty()) SendLine(line);
  }
}

void CaptionOutput::Blank() {
  Flush();
  // Three empty framed lines clear the encoder's display.
  const std::string empty_line = TranslateAccess(options_.pre_line_access) + std::string(kLineEnd);
  if (options_.enabled) sink_.SendToEncoder(empty_line + empty_line + empty_line);
  display_.clear();
  sink_.CaptionDisplayChanged(display_);
}

void CaptionOutput::PageStarted() {
  last_line_ = nullptr;
  joined_ = nullptr;
  fed_on_page_ = 0;
  // What waited belongs to text the presenter left.
  pending_.clear();
}

void CaptionOutput::PromptStarted() {
  PageStarted();
  // Brings on_ to the configured start state without counting as an operator toggle.
  if (options_.enabled && on_ != options_.start_with_caption_on) Toggle(false);
}

void CaptionOutput::PromptStopped() {
  if (on_) Toggle(false);
  blank_timer_->Stop();
}

bool CaptionOutput::IsInstruction(const e_object& line) const {
  return store::IsTimingLine(store_, line);
}

bool CaptionOutput::Excluded(const e_object& line) const {
  // A slugline is excluded only when sluglines are shown inverse and the sluglines option is off;
  // margins and presenter instructions are always excluded.
  return (store::IsSlugLine(line) && render_.inverse_slug && !options_.sluglines) ||
         store::IsMargin(line) || store::HasFlag(line, store::line_flag::kPresenterInstruction);
}

void CaptionOutput::CheckScriptCommand(const e_object& line) {
  const int code_page = store::CodePageOfCharset(store::CharsetOf(line));
  std::string text = WholeText(line);
  for (char& c : text)
    c = static_cast<char>(store::ToUpperByte(static_cast<std::uint8_t>(c), code_page));
  const std::string_view view = LeftTrimmed(text);
  // The line is upper-cased first, so "//cc on" also matches. A word other than ON or OFF is
  // ignored.
  if (view.substr(0, 4) != "//CC") return;
  const std::string_view word = Trimmed(view.substr(4));
  if (word == "ON") {
    if (!on_) Toggle(false);
  } else if (word == "OFF") {
    // Whatever waits goes out before the access_off string.
    Flush();
    if (on_) Toggle(false);
  }
}

void CaptionOutput::SegmentFed(const prompt::PromptPosition& position, bool /*caption_fill*/) {
  // Every segment fed forward is captioned, the first page's as well as the fills'.
  ++fed_on_page_;
  if (!options_.enabled || position.line == nullptr) return;
  // Example: with an offset of 2, the first two segments on a page give nothing, and the third
  // steps back to the first. A failing StepBack stops the walk early.
  if (fed_on_page_ <= options_.offset) return;
  prompt::PromptPosition at = position;
  at.offset = 0;
  for (int i = 0; i < options_.offset; ++i) {
    if (!prompt::StepBack(store_, at, render_)) break;
  }
  const e_object& line = *at.line;
  CheckScriptCommand(line);
  if (!on_) return;
  if (options_.maximize) {
    CaptionMaximised(line);
  } else {
    CaptionSegment(line, at.segment);
  }
}

void CaptionOutput::CaptionSegment(const e_object& line, store::Segment segment) {
  // 1.
  if (store::IsSlugLine(line) && &line != last_line_) SendBlankLine();
  // 2.
  if ((&line != last_line_ || segment != last_segment_) && !Excluded(line) &&
      !IsInstruction(line)) {
    std::string text = segment == store::Segment::kA ? line.text_a : line.text_b;
    if (store::IsSlugLine(line) && segment == store::Segment::kA) {
      const auto open = text.find(render_.slug_open_bracket);
      const auto close =
          open == std::string::npos ? open : text.find(render_.slug_close_bracket, open + 1);
      // Example: with "[" and "]" as the brackets, "[CAM 2] NEWS" becomes " NEWS", and Prepare
      // trims the space.
      if (close != std::string::npos) text.erase(open, close - open + 1);
    }
    WrapCaption(pending_, Prepare(text, line));
    Flush();
  }
  // 3.
  last_line_ = &line;
  last_segment_ = segment;
}

void CaptionOutput::AddSeparator() {
  // The empty line stops the next text from topping up the last line. No separator is added to an
  // empty list or after another separator.
  if (!pending_.empty() && !pending_.back().empty()) pending_.emplace_back();
}

void CaptionOutput::SendFilled() {
  // A lone line over 24 characters goes at once; otherwise every line but the last goes.
  if (pending_.size() == 1 && pending_.front().size() > kFullEnough) {
    Flush();
    return;
  }
  // The last, possibly short, line waits for more text.
  while (pending_.size() > 1) {
    const std::string line = pending_.front();
    pending_.erase(pending_.begin());
    if (!line.empty()) SendLine(line);
  }
}

void CaptionOutput::CaptionMaximised(const e_object& line) {
  // 1.
  if (store::IsSlugLine(line) && &line != last_line_ && &line != joined_) {
    Flush();
    SendBlankLine();
    last_line_ = &line;
    joined_ = &line;
  }
  // 2.
  const bool breaks_text =
      store::IsMargin(line) || store::HasFlag(line, store::line_flag::kPresenterInstruction);
  // The line was captioned already, was joined to the line before, or is excluded, so no text is
  // added. A margin or presenter instruction still flushes, and a long lone line is sent.
  if (&line == last_line_ || &line == joined_ || Excluded(line)) {
    if (breaks_text) {
      Flush();
    } else if (pending_.size() == 1 && pending_.front().size() > kFullEnough) {
      Flush();
    }
    return;
  }
  last_line_ = &line;
  // 3.
  if (IsInstruction(line)) {
    AddSeparator();
    return;
  }
  // 4.
  std::string text = WholeText(line);
  const e_object* next = prompt::NextPrompted(store_, const_cast<e_object*>(&line), render_);
  // With no next line, or an excluded one, the text goes alone; a margin or instruction next
  // flushes it.
  if (next == nullptr || Excluded(*next)) {
    WrapCaption(pending_, Prepare(text, line));
    if (next != nullptr && (store::IsMargin(*next) ||
                            store::HasFlag(*next, store::line_flag::kPresenterInstruction))) {
      Flush();
    }
  } else if (IsInstruction(*next)) {
    WrapCaption(pending_, Prepare(text, line));
    Flush();
  } else {
    // The next line's text is joined on after a space. joined_ makes its own segments skip at the
    // check above, and after a slugline a separator keeps the following text apart.
    if (text.empty() || text.back() != ' ') text += ' ';
    text += WholeText(*next);
    joined_ = next;
    WrapCaption(pending_, Prepare(text, line));
    if (store::IsSlugLine(line)) AddSeparator();
  }
  SendFilled();
}

}  // namespace telvane::devices
