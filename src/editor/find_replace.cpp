/*
 * Finds and replaces text in the editor's script. FindText searches from the caret and has the
 * editor show what it finds. FindNext and ReplaceText both run through FindText. ReplaceText swaps
 * each occurrence in the stored line text, has the editor lay the line out again and moves the
 * caret past the new text. FieldCheck waits until the operator stops typing in a dialogue field,
 * then enables the buttons.
 */
#include "editor/find_replace.h"

#include <algorithm>
#include <utility>

namespace telvane::editor {

namespace {

using store::StyledText;
namespace cb = store::colour_bit;

constexpr std::uint8_t kTypedRightToLeft = 0x40;

// The found characters at column give way to the replacement. Its style is the first found
// character's font with the chosen style bits. Its colour is the chosen one; the mark of text
// typed right to left stays when all of the found text carried it, and a studio mark goes to
// one character: the replacement's last when it ended the found text, else the same place.
void Substitute(StyledText& text, std::size_t column, std::size_t length,
                std::string_view replacement, std::uint8_t colour, std::uint8_t style_bits) {
  const auto first_style = static_cast<std::uint8_t>(text.style[column]);
  const auto style = static_cast<char>((first_style & ~store::style_bit::kStyleMask) |
                                       (style_bits & store::style_bit::kStyleMask));
  // Starts true only when there is found text; any found character without the bit clears it.
  bool right_to_left = length > 0;
  std::optional<std::size_t> mark;
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<std::uint8_t>(text.colour[column + i]);
    if ((c & kTypedRightToLeft) == 0) right_to_left = false;
    if ((c & cb::kStudioMark) != 0 && !mark) mark = i;
  }
  const auto base = static_cast<std::uint8_t>((colour & (cb::kTextMask | cb::kBackgroundMask)) |
                                              (right_to_left ? kTypedRightToLeft : 0));
  std::string colours(replacement.size(), static_cast<char>(base));
  if (mark && !replacement.empty()) {
    const std::size_t last = replacement.size() - 1;
    // Example: found length 3 with the mark on index 2 (the last) and replacement "ab" puts it at
    // 1; a mark on 0 stays at 0; a mark on 1 with replacement "a" is clamped to 0.
    const std::size_t at = *mark + 1 == length ? last : std::min(*mark, last);
    colours[at] = static_cast<char>(base | cb::kStudioMark);
  }
  // The text, style and colour strings stay the same length, so each gets the same number of bytes
  // inserted.
  text.erase(column, length);
  text.text.insert(column, replacement);
  text.style.insert(column, replacement.size(), style);
  text.colour.insert(column, colours);
}

}  // namespace

bool FindReplace::FindNext(EditorModel& editor, const SearchFlags& flags) {
  // An offset of 1 skips the occurrence the caret already sits on, so repeated presses move on.
  // The caret-start flag is used up by one forward search.
  int offset = 1;
  if (flags.forward && search_from_caret_) {
    offset = 0;
    search_from_caret_ = false;
  }
  return FindText(editor, search_text_, flags, offset, true).has_value();
}

std::optional<int> FindReplace::FindText(EditorModel& editor, std::string_view text,
                                         const SearchFlags& flags, int start_offset,
                                         bool interactive) {
  // Backward searches ignore start_offset and start at the caret column itself.
  const int column = editor.caret_column() + (flags.forward ? start_offset : 0);
  const std::optional<Occurrence> found =
      FindOccurrence(store_, text, flags, editor.current_line(), column);
  if (!found) {
    if (interactive) notices_.NotFound(text);
    return std::nullopt;
  }
  editor.ShowFound(found->line, found->column);
  return found->column;
}

int FindReplace::ReplaceText(EditorModel& editor, std::string_view search,
                             std::string_view replacement, std::uint8_t colour,
                             std::uint8_t style_bits, const SearchFlags& flags) {
  SearchFlags forward = flags;
  forward.forward = true;
  // The first search runs before any change, so a miss reports and returns 0 with the script
  // untouched.
  if (!FindText(editor, search, forward, 0, false)) {
    notices_.NotFound(search);
    return 0;
  }
  if (!editor.MayEditCaretLine()) return 0;
  int replaced = 0;
  // The whole loop runs as one Command, so the prompt and windows take every replacement as a
  // single edit that may change stories.
  editor.Command(
      [&] {
        do {
          store::e_object* line = editor.current_line();
          const int column = editor.caret_column();
          StyledText text = store_.GetLineText(line);
          Substitute(text, static_cast<std::size_t>(column), search.size(), replacement, colour,
                     style_bits);
          // Relayout may move the caret onto another line, so the next search (offset 0) starts
          // right after the new text, wherever it landed.
          const CaretPlace place =
              editor.Relayout(line, std::move(text), column + static_cast<int>(replacement.size()));
          editor.ShowFound(place.line, place.column);
          ++replaced;
        } while (flags.all && FindText(editor, search, forward, 0, false) &&
                 editor.MayEditCaretLine());
        store_.MarkChanged(true);
      },
      true);
  search_from_caret_ = true;
  return replaced;
}

FieldCheck::FieldCheck(platform::Timers& timers, std::function<bool()> field_has_text,
                       std::function<void(bool)> enable)
    : field_has_text_(std::move(field_has_text)), enable_(std::move(enable)) {
  // The timer is one-shot because it stops itself before checking.
  timer_ = timers.CreateTimer([this] {
    timer_->Stop();
    CheckNow();
  });
}

void FieldCheck::KeyTyped() {
  // Restarting on every key delays the check until typing pauses.
  timer_->Start(kFieldCheckDelay);
}

void FieldCheck::CheckNow() {
  enable_(field_has_text_());
}

}  // namespace telvane::editor
