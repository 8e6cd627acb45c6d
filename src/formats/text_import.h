#pragma once

// The import engine: a stream of 8-bit characters with embedded "%%" commands becomes script
// lines, slug lines and their stories. Every text reader and newsroom link feeds it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "store/parallel_text.h"
#include "store/script_store.h"

namespace telvane::formats {

// A story file listed by a Newsmaker or NEPRAS run-order file: its story's entry is found
// again by the key and the file time, not by the identifier in its slug.
struct ScannedStory {
  std::string key;          // "Q" and the story's number
  std::string listed_text;  // the run-order line's text after "="
  std::uint32_t file_time = 0;
};

struct TextImportOptions {
  bool smart_quote = false;
  bool open_bracket = false;
  bool accept_cr = false;
  int max_crets = 1;
  int max_para_spaces = 1;
  bool dot_space = false;
  std::string dot_space_data = ".";
  bool force_uppercase = false;
  // With "Extract Number From Filename": the identifier taken from the file's name.
  std::string file_identifier;
  int force_hard_line = 0;
  bool strip_s = false;
  bool inverse_slug = true;
  bool blank_line_after_slug = false;
  bool force_bold = false;
  int force_text_font = 0;
  int force_slug_font = 0;
  int force_inverse_font = 0;
  bool has_skip_char = false;
  char skip_char = 0;
  bool presenters_enabled = false;
  // The presenter (1 to 15) chosen for the import while presenters are enabled, 0 for none.
  int presenter = 0;
  bool all_sluglines_cloaked = false;
  int selected_font = 0;
  // "Extract RTF Fonts": a document's font that one of the prompt fonts names becomes the
  // current font.
  bool extract_rtf_fonts = false;
  std::array<std::string, 8> font_names;
  int tab_width = 4;
  // Set while a story file of a Newsmaker or NEPRAS scan is imported.
  std::optional<ScannedStory> scanned_story;
  // "Newsmaker Slugline ID": the listed text names the story, so it is not kept as second_id.
  bool newsmaker_slugline_id = false;
  // The next number of the automatic story numbering; the engine advances it.
  int auto_story_number = 1000;
};

// The options as the configuration sets them.
TextImportOptions TextImportOptionsFrom(const config::Settings& settings);

// With "Extract Number From Filename": the first run of digits in the file's name, without
// its folder and extension (empty when there is none).
std::string NumberFromFileName(std::string_view path);

class TextImport {
 public:
  // Lines are filled from insertion on (an empty line of target) and added after it.
  TextImport(store::ScriptStore& store, store::e_object* insertion, TextImportOptions options);

  void PutChar(std::uint8_t c);
  // A UTF-16 character: placed as a byte of its script's code page, the line taking that
  // script's character set. A line holds one character set, so text of another script that
  // the code page cannot hold starts a new line.
  void PutUnicode(char16_t unit);
  // Runs the command of a letter as "%%" and the letter would.
  void Command(char letter);
  // Places what is pending (a pending slug as a slug line) and ends the import.
  void Finish();

  // For readers of formatted documents: the current line carries a page break.
  void MarkPageBreak();
  // Whether this import has placed any text yet or holds some pending.
  bool HasPlacedText() const;
  void SetBold(bool on);
  void SetItalic(bool on);
  void SetUnderline(bool on);
  void SetRightToLeft(bool on);
  // The prompt font (0 to 7) and the background colour (0 to 7) of the text that follows.
  void SetFont(int font);
  void SetBackground(int colour);
  // The prompt font (0 to 7) whose name is name, compared without regard to case, becomes the
  // current font, else the text font; false when none is named so. Nothing happens unless
  // fonts are taken from documents.
  bool SetFontNamed(std::string_view name);
  // Places the pending text; the line it ends on carries the studio instruction (joined after
  // one it already has).
  void SetStudioInstruction(const std::string& text);
  // A tab: "Tab Width" blanks, as many as blanks may follow one another.
  void PutTab();

  int auto_story_number() const { return options_.auto_story_number; }
  int stories() const { return stories_; }
  bool slug_pending() const { return slug_pending_; }
  // Whether the next text goes into the insertion line (not into a new line after it).
  bool line_open() const { return !line_ended_; }
  store::e_object* insertion_line() const { return line_; }

 private:
  void Append(std::uint8_t c);
  void AppendBlank();
  void PlacePending();
  // Places the pending text; the next text starts a new line.
  void BreakLine();
  void EndLine(bool hard_return);
  void StartLine();
  void PlaceSlug();
  // Fills the new story's entry: its load identifier, the scan's fields and its presenter.
  void FillEntry(store::r_object& entry);
  void CheckWidth();
  void CarriageReturn();
  void SetInverse(bool on);
  void SetStyleBit(std::uint8_t bit, bool on);
  std::uint8_t TextFont() const;
  void SetCodePage(int code_page, int charset, std::int32_t keyboard_layout);
  // Gives the lines from first to the insertion line the character set in force.
  void ApplyCharset(store::e_object* first);

  store::ScriptStore& store_;
  store::e_object* line_;
  const store::e_object* first_prev_ = nullptr;  // the line before the first one filled
  TextImportOptions options_;
  store::StyledText pending_;
  std::uint8_t style_ = 0;
  std::uint8_t colour_;
  bool line_ended_ = false;
  bool slug_pending_ = false;
  bool cloak_ = false;
  bool instruction_ = false;
  bool right_to_left_ = false;
  bool skipping_ = false;
  int carriage_returns_ = 0;
  int blanks_ = 0;
  std::uint8_t history_[3] = {0, 0, 0};
  int stories_ = 0;
  // The code page of the text in force and the character set of its lines; set_ once any
  // text chose one other than the default.
  int code_page_ = 1252;
  int charset_ = store::kDefaultCharset;
  std::int32_t keyboard_layout_ = 0;
  bool charset_chosen_ = false;
};

}  // namespace telvane::formats
