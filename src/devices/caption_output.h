#pragma once

// Closed captions: the text the presenter reads goes, line by line, to a caption encoder on
// the caption line. The output trails the prompt feed by "Offset" segments, wraps the text
// into caption lines of at most 32 characters, frames them with the encoder's access strings
// and blanks the encoder's display after a pause. No I/O here: bytes for the encoder go to the
// sink, and the blank timer is the host's.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "platform/host.h"
#include "prompt/prompt_position.h"
#include "prompt/render_options.h"
#include "prompt/scroll_engine.h"
#include "store/script_store.h"

namespace telvane::devices {

inline constexpr std::size_t kCaptionWidth = 32;

struct CaptionOptions {
  bool enabled = false;  // "Caption Enabled": the caption line is configured and open
  int offset = 0;
  bool sluglines = false;
  bool maximize = false;
  bool uppercase = false;
  std::string access_on = "O CF1";
  std::string access_off = "O -CF1";
  std::string pre_line_access;
  int timeout_to_blank = 5000;
  bool start_with_caption_on = false;
  // "{" and "}" are removed (the bracket option of an ENPS, OS2000 or AP NewsCenter system).
  bool remove_curly_brackets = false;
  bool cc_data = false;  // the editor's caption panel shows the lines sent
};

// curly_brackets: the newsroom system's caption bracket option is on.
CaptionOptions CaptionOptionsFrom(const config::Settings& settings, bool curly_brackets);

// "^" and a character stand for the control character of that character, upper-cased, less
// 64; a "^" at the end, or before a character below "@" (which has no control character),
// stays as it is.
std::string TranslateAccess(std::string_view text);

// Wraps text onto pending caption lines of at most 32 characters, topping up the last one.
void WrapCaption(std::vector<std::string>& pending, std::string_view text);

using CaptionTable = std::array<std::uint8_t, 256>;

// What the caption output tells the program. The program serves every call.
class CaptionSink {
 public:
  virtual ~CaptionSink() = default;
  // Bytes for the encoder on the caption line.
  virtual void SendToEncoder(std::string_view bytes) = 0;
  // Caption output was switched on or off (status panel, the function button's lamp).
  virtual void CaptionsSwitched(bool on, bool by_operator) = 0;
  // The last lines sent, for the editor's caption panel.
  virtual void CaptionDisplayChanged(const std::vector<std::string>& lines) = 0;
};

class CaptionOutput : public prompt::LineHooks {
 public:
  CaptionOutput(const store::ScriptStore& store, const prompt::RenderOptions& render,
                platform::Timers& timers, CaptionSink& sink);
  ~CaptionOutput() override;
  CaptionOutput(const CaptionOutput&) = delete;
  CaptionOutput& operator=(const CaptionOutput&) = delete;

  CaptionOptions& options() { return options_; }
  void SetTable(const CaptionTable& table) { table_ = table; }

  bool on() const { return on_; }
  // The operator's toggle (status panel, "Caption Access", the function button) and the
  // script's commands; nothing happens while the caption line is not enabled.
  void Toggle(bool by_operator);
  // Sends every waiting line that has text.
  void Flush();
  // The blank timer ran out: what waits goes, then the encoder's display is cleared.
  void Blank();
  const std::vector<std::string>& pending() const { return pending_; }
  const std::vector<std::string>& display() const { return display_; }

  // prompt::LineHooks
  void PageStarted() override;
  void SegmentFed(const prompt::PromptPosition& position, bool caption_fill) override;
  void PromptStarted() override;
  void PromptStopped() override;

 private:
  bool Excluded(const store::e_object& line) const;
  bool IsInstruction(const store::e_object& line) const;
  void CheckScriptCommand(const store::e_object& line);
  void CaptionSegment(const store::e_object& line, store::Segment segment);
  void CaptionMaximised(const store::e_object& line);
  // In the code page of the line's character set.
  std::string Prepare(std::string_view text, const store::e_object& line) const;
  void SendLine(std::string_view line);
  void SendBlankLine() { SendLine(" "); }
  void SendFilled();
  void AddSeparator();

  const store::ScriptStore& store_;
  const prompt::RenderOptions& render_;
  CaptionSink& sink_;
  CaptionOptions options_;
  CaptionTable table_{};
  std::unique_ptr<platform::Timer> blank_timer_;

  bool on_ = false;
  std::vector<std::string> pending_;
  std::vector<std::string> display_;
  // Compared, never followed: a line freed since is simply not the same line.
  const store::e_object* last_line_ = nullptr;
  store::Segment last_segment_ = store::Segment::kA;
  const store::e_object* joined_ = nullptr;
  // Segments fed since the page began: the caption position never reaches back before it.
  int fed_on_page_ = 0;
};

}  // namespace telvane::devices
