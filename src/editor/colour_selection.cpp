/*
 * Keeps the typing colours in step with the configured colour selection. ChooseColour writes a
 * picked number into the settings, and TakeColourSelection reads all three numbers back into the
 * typing state, where SetTypingColour packs them into the colour byte. EditBackgroundIndex matches
 * the editor background against the eight colour numbers.
 */
#include "editor/colour_selection.h"

#include "config/colours.h"

namespace telvane::editor {

namespace {

// Replaces only the text and background fields of the colour byte and keeps its other bits, so
// fg_sel 3 and bg_sel 5 give 3 | (5 << kBackgroundShift).
void SetTypingColour(store::TypingState& typing) {
  typing.colour = static_cast<std::uint8_t>(
      (typing.colour & ~(store::colour_bit::kTextMask | store::colour_bit::kBackgroundMask)) |
      (typing.fg_sel & 7) | ((typing.bg_sel & 7) << store::colour_bit::kBackgroundShift));
}

}  // namespace

void TakeColourSelection(store::TypingState& typing, const config::Settings& settings) {
  typing.fg_sel = settings.Int(config::Key::kColorSelFgSel) & 7;
  typing.bg_sel = settings.Int(config::Key::kColorSelBgSel) & 7;
  typing.lbg_sel = settings.Int(config::Key::kColorSelLbgSel) & 7;
  SetTypingColour(typing);
}

void ChooseColour(store::TypingState& typing, config::Settings& settings, store::ColourMode mode,
                  int index) {
  // The index is masked to 0..7, so 9 is stored as 1.
  index &= 7;
  switch (mode) {
    case store::ColourMode::kText:
      settings.SetInt(config::Key::kColorSelFgSel, index);
      break;
    case store::ColourMode::kBackground:
      settings.SetInt(config::Key::kColorSelBgSel, index);
      break;
    case store::ColourMode::kLine:
      settings.SetInt(config::Key::kColorSelLbgSel, index);
      break;
  }
  TakeColourSelection(typing, settings);
}

int EditBackgroundIndex(const config::Settings& settings) {
  const auto edit_b = static_cast<config::ColourValue>(settings.Int(config::Key::kColorsEditB));
  // The white background is ruled out before the search, and the first of the eight colour numbers
  // that equals the background wins.
  if (edit_b == 0xFFFFFF) return -1;
  for (int n = 0; n < 8; ++n) {
    if (config::ColourNumber(n) == edit_b) return n;
  }
  return -1;
}

}  // namespace telvane::editor
