#pragma once

// The colour selection: the text, background and line colour numbers ("FG Sel", "BG Sel",
// "LBG Sel") that typed text takes and that colour a selected block.

#include <cstdint>

#include "config/settings.h"
#include "store/script_store.h"
#include "store/style_commands.h"

namespace telvane::editor {

// The typing colours from the configuration's selection.
void TakeColourSelection(store::TypingState& typing, const config::Settings& settings);

// The operator picked colour number index (0..7) for the text, background or line: the
// configuration and the typing colours take it.
void ChooseColour(store::TypingState& typing, config::Settings& settings, store::ColourMode mode,
                  int index);

// The eight-colour number of the editor background ("Edit B") for colouring text, or -1 when
// it is white or none of the eight.
int EditBackgroundIndex(const config::Settings& settings);

}  // namespace telvane::editor
