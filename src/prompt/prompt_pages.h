#pragma once

// The pages the card shows instead of the script, and the band laid over it: a stored
// prompt message, the full-screen clock or timer, and the background band with a clock, a
// timer or a short message. Each is drawn into colour numbers, 668 pixels a row, as the idle
// page is; the preview draws the same content small.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "devices/set_up_block.h"
#include "prompt/font_faces.h"
#include "prompt/preview.h"

namespace telvane::prompt {

// "hh:mm:ss", two digits each; what does not fit shows 99:59:59, below zero 00:00:00.
std::string TimeText(long long seconds);

// The prompt messages: eight, each in its file "telvane.m1" to "telvane.m8".
inline constexpr int kPromptMessageCount = 8;
std::string PromptMessageFile(int number);

// Where drawn text goes: face, size in pixels, style and colours.
struct TextLook {
  std::string face;
  int pixels = 0;
  bool bold = false;
  bool italic = false;
  int foreground = 7;
  int background = 0;
};

// The message page: the message's first five lines.
struct MessagePageLook {
  std::vector<std::string> lines;
  TextLook card;
  int preview_pixels = 0;
};
MessagePageLook MessagePageLookFrom(const config::Settings& settings, std::string_view message);
std::vector<std::uint8_t> DrawMessagePage(FontFaces& faces, const MessagePageLook& look);
// The lines from top down: the window top, or below a band at the top of the preview.
void DrawMessagePreview(FontFaces& faces, const MessagePageLook& look, PreviewImage& image,
                        int top);

// The full-screen clock or timer page.
struct ClockPageLook {
  TextLook card;
  int x = 0;
  int y = 0;  // the setting; the text stands 52 rows lower
};
ClockPageLook ClockPageLookFrom(const config::Settings& settings, bool timer);
std::vector<std::uint8_t> DrawClockPage(FontFaces& faces, const ClockPageLook& look,
                                        std::string_view text);
void DrawClockPreview(FontFaces& faces, const ClockPageLook& look, std::string_view text,
                      PreviewImage& image);

// The background band.
inline constexpr int kBandRows = 127;
enum class BandPosition : int {
  kNone = 0,
  kTopLeft = 1,
  kTopCentre = 2,
  kTopRight = 3,
  kBottomLeft = 4,
  kBottomCentre = 5,
  kBottomRight = 6,
};
bool AtTop(BandPosition position);
bool IsCentre(BandPosition position);
bool MessagePossibleAt(BandPosition position);

struct BandLook {
  BandPosition position = BandPosition::kTopLeft;
  TextLook text;
  bool separator = false;
  bool message_on = false;
  int message_adjustment = 0;
  devices::CardGeometry geometry;
};
BandLook BandLookFrom(const config::Settings& settings);

// Where the band lies on the card picture, for the set-up block.
devices::BandRect BandRectOf(FontFaces& faces, const BandLook& look);

// What the band shows now: the clock or timer text (empty for none) and the message.
struct BandContent {
  std::string time;
  std::string message;
};
// kBandRows rows of 668 colour numbers.
std::vector<std::uint8_t> DrawBand(FontFaces& faces, const BandLook& look,
                                   const BandContent& content);
// The rows the band takes at the top or bottom of a preview image height rows high.
int BandPreviewRows(FontFaces& faces, const BandLook& look, int height);
// The band at the top or bottom of the preview, its separator one pixel high.
void DrawBandPreview(FontFaces& faces, const BandLook& look, const BandContent& content,
                     PreviewImage& image);

}  // namespace telvane::prompt
