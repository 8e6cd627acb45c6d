#pragma once

// Find and replace on the editor: the texts both dialogues share for the whole run of the
// program, where the next search starts, finding with the editor following, and replacing one
// occurrence or all of them with a style and colours of the operator's choice.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_model.h"
#include "editor/text_search.h"
#include "platform/host.h"
#include "store/script_store.h"

namespace telvane::editor {

namespace find_message {
inline constexpr int kNotFound = 19;
}  // namespace find_message

class FindNotices {
 public:
  virtual ~FindNotices() = default;
  // Nothing found: the search text, a blank and message 19 in an information box.
  virtual void NotFound(std::string_view search_text) = 0;
};

class FindReplace {
 public:
  FindReplace(store::ScriptStore& store, FindNotices& notices) : store_(store), notices_(notices) {}

  // SearchText and ReplacementText: each button of either dialogue stores its fields first.
  const std::string& search_text() const { return search_text_; }
  const std::string& replacement_text() const { return replacement_text_; }
  void SetSearchText(std::string text) { search_text_ = std::move(text); }
  void SetReplacementText(std::string text) { replacement_text_ = std::move(text); }

  // Either dialogue was opened from its menu item: the next forward search starts at the
  // caret itself instead of one character after it.
  void Opened() { search_from_caret_ = true; }
  bool search_from_caret() const { return search_from_caret_; }

  // Find Next of either dialogue, for SearchText. A replacement leaves the caret after the
  // text it put in, which is not searched yet, so the next Find Next starts there too.
  bool FindNext(EditorModel& editor, const SearchFlags& flags);

  // Searches from the caret (forward: its column plus start_offset). When found, the line is
  // shown with the caret at the occurrence and its column is returned; interactive reports a
  // failure, which changes nothing.
  std::optional<int> FindText(EditorModel& editor, std::string_view text, const SearchFlags& flags,
                              int start_offset, bool interactive);

  // Replaces the next occurrence at or after the caret, or (flags.all) every one from there to
  // the script's end. The replacement keeps the font of the first character it replaces and
  // takes style_bits (bold, italic, underline, inverse) and colour (background * 8 + text);
  // a studio mark in the replaced text stays on one character of the replacement. Each next
  // search starts right after the replacement, wherever the reflow put it. Yields how many
  // were replaced.
  int ReplaceText(EditorModel& editor, std::string_view search, std::string_view replacement,
                  std::uint8_t colour, std::uint8_t style_bits, const SearchFlags& flags);

 private:
  store::ScriptStore& store_;
  FindNotices& notices_;
  std::string search_text_;
  std::string replacement_text_;
  bool search_from_caret_ = false;
};

// The dialogues' buttons follow their search field 250 ms after the last key typed into it:
// enabled when the field holds text.
class FieldCheck {
 public:
  FieldCheck(platform::Timers& timers, std::function<bool()> field_has_text,
             std::function<void(bool)> enable);
  void KeyTyped();
  // At once, as the dialogue opens with the shared texts.
  void CheckNow();

 private:
  std::function<bool()> field_has_text_;
  std::function<void(bool)> enable_;
  std::unique_ptr<platform::Timer> timer_;
};

inline constexpr platform::Milliseconds kFieldCheckDelay = 250;

}  // namespace telvane::editor
