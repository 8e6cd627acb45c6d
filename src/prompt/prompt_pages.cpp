/*
 * Builds the card and preview images for the message page, the clock or timer page and the
 * background band, and works out where the band lies on the card. Each page has a look built from
 * the settings. A draw function turns that look into a full card page of kRowBytes by kPageRows
 * bytes, one colour index per pixel. A preview function draws the same look, scaled down, into a
 * preview image. The card raster and the band preview share DrawBandInto. Text is measured and
 * drawn byte by byte in the default code page.
 */
#include "prompt/prompt_pages.h"

#include <algorithm>
#include <cstdio>

#include "config/settings_keys.h"
#include "prompt/prompt_colours.h"
#include "prompt/prompt_fonts.h"
#include "prompt/prompt_page.h"
#include "prompt/prompt_render.h"
#include "store/code_pages.h"

namespace telvane::prompt {

namespace {

using config::Key;

constexpr int kMessageTop = 80;
constexpr int kMessageLeft = 10;  // the cue panel's width
constexpr int kMessageLines = 5;
constexpr int kClockDrop = 52;
constexpr int kBandTextTop = 8;
constexpr int kSeparatorRows = 5;
constexpr int kBandMessageGap = 16;

// Sums the advance width of each byte of text, the same widths DrawText uses to move its pen.
int WidthOf(FontFaces& faces, const TextLook& look, std::string_view text) {
  const CharWidths widths =
      faces.Widths(look.face, look.bold, look.italic, look.pixels, store::kDefaultCodePage);
  int width = 0;
  for (const char c : text) width += widths[static_cast<std::uint8_t>(c)];
  return width;
}

int HeightOf(FontFaces& faces, const TextLook& look) {
  return faces.Metrics(look.face, look.bold, look.italic, look.pixels).height;
}

// Text with its top at top; yields the pen after the last character.
int DrawText(FontFaces& faces, const TextLook& look, std::string_view text, const PixelView& view,
             int x, int top) {
  const FaceMetrics metrics = faces.Metrics(look.face, look.bold, look.italic, look.pixels);
  const CharWidths widths =
      faces.Widths(look.face, look.bold, look.italic, look.pixels, store::kDefaultCodePage);
  int pen = x;
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Glyphs sit on the baseline at top plus ascent, so top is the text's top edge.
    DrawGlyph(faces.Glyph(look.face, look.bold, look.italic, look.pixels,
                          store::ByteToUnicode(byte, store::kDefaultCodePage)),
              view, pen, top + metrics.ascent, static_cast<std::uint8_t>(look.foreground));
    pen += widths[byte];
  }
  return pen;
}

void FillRows(const PixelView& view, int top, int rows, int colour) {
  view.Fill(0, top, view.width, top + rows, static_cast<std::uint8_t>(colour));
}

// White on black, or the inverse with inverse video, when the pair is plain white on black.
void ApplyInverse(TextLook& look, bool inverse) {
  if (inverse && look.foreground == kWhite && look.background == kBlack) {
    std::swap(look.foreground, look.background);
  }
}

// Colours are clamped to 0..7 before the inverse check.
TextLook LookFrom(const config::Settings& s, Key face, Key size, Key style, Key fg, Key bg) {
  TextLook look;
  look.face = s.Text(face);
  look.pixels = PointsToPixels(s.Int(size));
  const config::FontStyle font_style = s.Style(style);
  look.bold = font_style.bold;
  look.italic = font_style.italic;
  look.foreground = std::clamp(s.Int(fg), 0, 7);
  look.background = std::clamp(s.Int(bg), 0, 7);
  ApplyInverse(look, s.Bool(Key::kPcCardInverse));
  return look;
}

std::vector<std::uint8_t> Page(int colour) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(kRowBytes) * kPageRows,
                                   static_cast<std::uint8_t>(colour));
}

}  // namespace

std::string TimeText(long long seconds) {
  // 99:59:59 is the most three two-digit fields hold, and negative seconds show as 00:00:00; 3725
  // gives "01:02:05".
  constexpr long long kMost = 99LL * 3600 + 59 * 60 + 59;
  seconds = std::clamp(seconds, 0LL, kMost);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

std::string PromptMessageFile(int number) {
  return "telvane.m" + std::to_string(number);
}

MessagePageLook MessagePageLookFrom(const config::Settings& s, std::string_view message) {
  MessagePageLook look;
  std::size_t at = 0;
  // Splits at '\n' into at most kMessageLines lines and drops a trailing '\r'. Because the test is
  // at <= size, "a\n" gives "a" and "", and an empty text gives one empty line.
  while (at <= message.size() && static_cast<int>(look.lines.size()) < kMessageLines) {
    std::size_t end = message.find('\n', at);
    if (end == std::string_view::npos) end = message.size();
    std::string_view line = message.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    look.lines.emplace_back(line);
    at = end + 1;
  }
  look.card.face = s.Text(Key::kMainMessageFontName);
  look.card.bold = true;
  look.card.pixels = PointsToPixels(64);
  const bool inverse = s.Bool(Key::kPcCardInverse);
  // The card colours follow inverse video only; no colour setting is read here.
  look.card.foreground = inverse ? kBlack : kWhite;
  look.card.background = inverse ? kWhite : kBlack;
  look.preview_pixels = PointsToPixels(20);
  return look;
}

std::vector<std::uint8_t> DrawMessagePage(FontFaces& faces, const MessagePageLook& look) {
  std::vector<std::uint8_t> page = Page(look.card.background);
  const PixelView view{page.data(), kRowBytes, kPageRows, kRowBytes};
  // Lines are spaced by the face height, downward from kMessageTop.
  const int height = HeightOf(faces, look.card);
  int top = kMessageTop;
  for (const std::string& line : look.lines) {
    DrawText(faces, look.card, line, view, kMessageLeft, top);
    top += height;
  }
  return page;
}

void DrawMessagePreview(FontFaces& faces, const MessagePageLook& look, PreviewImage& image,
                        int top) {
  std::fill(image.pixels.begin(), image.pixels.end(),
            static_cast<std::uint8_t>(look.card.background));
  TextLook small = look.card;
  small.pixels = look.preview_pixels;
  const int height = HeightOf(faces, small);
  for (const std::string& line : look.lines) {
    // Drawn at the preview pixel size, shifted right past the preview cue panel, from the given
    // top.
    DrawText(faces, small, line, image.View(), kPreviewCuePanel, top);
    top += height;
  }
}

ClockPageLook ClockPageLookFrom(const config::Settings& s, bool timer) {
  ClockPageLook look;
  look.card = LookFrom(s, Key::kClockFontName, Key::kClockFontSize, Key::kClockFontStyle,
                       Key::kClockClockFgColour, Key::kClockClockBgColour);
  // The clock and timer pages keep separate positions but share one font and one colour pair.
  look.x = s.Int(timer ? Key::kClockTimerx : Key::kClockClockx);
  look.y = s.Int(timer ? Key::kClockTimery : Key::kClockClocky);
  return look;
}

std::vector<std::uint8_t> DrawClockPage(FontFaces& faces, const ClockPageLook& look,
                                        std::string_view text) {
  std::vector<std::uint8_t> page = Page(look.card.background);
  const PixelView view{page.data(), kRowBytes, kPageRows, kRowBytes};
  // kClockDrop moves the text's top below the set y.
  DrawText(faces, look.card, text, view, look.x, look.y + kClockDrop);
  return page;
}

void DrawClockPreview(FontFaces& faces, const ClockPageLook& look, std::string_view text,
                      PreviewImage& image) {
  std::fill(image.pixels.begin(), image.pixels.end(),
            static_cast<std::uint8_t>(look.card.background));
  TextLook small = look.card;
  // The preview uses a third of the card pixel size, and at least 1.
  small.pixels = std::max(1, look.card.pixels / 3);
  // Moved up as far as it takes to stay inside the window.
  const int top = std::clamp(look.y / 3 - 5, 0, std::max(0, image.height - HeightOf(faces, small)));
  // The x position is halved and shifted past the preview cue panel.
  DrawText(faces, small, text, image.View(), look.x / 2 + kPreviewCuePanel, top);
}

bool AtTop(BandPosition position) {
  return position == BandPosition::kTopLeft || position == BandPosition::kTopCentre ||
         position == BandPosition::kTopRight;
}

bool IsCentre(BandPosition position) {
  return position == BandPosition::kTopCentre || position == BandPosition::kBottomCentre;
}

bool MessagePossibleAt(BandPosition position) {
  return !IsCentre(position);
}

BandLook BandLookFrom(const config::Settings& s) {
  BandLook look;
  // A stored position outside 0..6 is clamped into that range.
  look.position =
      static_cast<BandPosition>(std::clamp(s.Int(Key::kPciBackgroundClockPosition), 0, 6));
  look.text = LookFrom(s, Key::kPciBackgroundFontName, Key::kPciBackgroundFontSize,
                       Key::kPciBackgroundFontStyle, Key::kClockBgClockFgColour,
                       Key::kClockBgClockBgColour);
  look.separator = s.Bool(Key::kPromptBackgroundSeparator);
  look.message_on = s.Bool(Key::kPromptBackgroundMessage);
  look.message_adjustment = s.Int(Key::kPciMessageAdjustment);
  look.geometry = devices::GeometryOf(s);
  return look;
}

devices::BandRect BandRectOf(FontFaces& faces, const BandLook& look) {
  devices::BandRect rect;
  const devices::CardGeometry& g = look.geometry;
  // The face's height stands for the height of "1": every digit has it.
  const int digit_height = HeightOf(faces, look.text);
  // Field lines: the band is interlaced.
  rect.height = digit_height / 2;
  if (look.position == BandPosition::kNone) {
    if (!look.message_on) return {};
    // A message without a clock lies low on 525-line output.
    rect.top = g.lines_per_field - digit_height + look.message_adjustment - (g.is_625 ? 0 : 50);
  } else if (AtTop(look.position)) {
    // Top positions take their line from BandTop, using the field-line band height.
    rect.top = devices::BandTop(g, true, rect.height, look.message_adjustment);
  } else {
    // Bottom positions subtract message_adjustment, where the message-only case adds it.
    rect.top = g.lines_per_field - digit_height - look.message_adjustment;
  }
  // Sized for "00:00:00" plus a margin, so the clock band keeps one width as the time changes.
  const int clock_width = WidthOf(faces, look.text, "00:00:00") + 8;
  const int right_end = 666 - g.width_adjustment;
  if (look.message_on) {
    // The message runs on after the clock: the band takes the whole line from where it
    // starts.
    rect.left = g.horizontal_start;
    rect.width = right_end - rect.left;
  } else {
    rect.width = clock_width;
    switch (look.position) {
      case BandPosition::kTopCentre:
      case BandPosition::kBottomCentre:
        // Centred between horizontal_start and right_end.
        rect.left = g.horizontal_start + (right_end - g.horizontal_start - clock_width) / 2;
        break;
      case BandPosition::kTopRight:
      case BandPosition::kBottomRight:
        rect.left = right_end - clock_width;
        break;
      default:
        rect.left = g.horizontal_start;
    }
  }
  rect.second_limit = rect.top + rect.height;
  return rect;
}

namespace {

// The x of the band's text in a raster width pixels wide.
int BandTextLeft(FontFaces& faces, const BandLook& look, const std::string& time, int width,
                 int left_margin) {
  const int time_width = WidthOf(faces, look.text, time);
  // Centred and right-hand text starts at x 0 or more, even when it is wider than the raster.
  if (IsCentre(look.position)) return std::max(0, (width - time_width) / 2);
  if (look.position == BandPosition::kTopRight || look.position == BandPosition::kBottomRight) {
    return std::max(0, width - time_width);
  }
  return left_margin;
}

void DrawBandInto(FontFaces& faces, const BandLook& look, const BandContent& content,
                  const PixelView& band, int left_margin, int separator_rows) {
  FillRows(band, 0, band.height, look.text.background);
  // An empty time still draws a space, so any message starts after the space's width.
  const std::string time = content.time.empty() ? std::string(" ") : content.time;
  const int x = BandTextLeft(faces, look, time, band.width, left_margin);
  const int pen = DrawText(faces, look.text, time, band, x, kBandTextTop);
  if (!content.message.empty()) {
    // The message follows the time text after a gap of kBandMessageGap pixels.
    DrawText(faces, look.text, content.message, band, pen + kBandMessageGap, kBandTextTop);
  }
  if (!look.separator) return;
  const int text_height = HeightOf(faces, look.text);
  // The rule lies under the text for top bands and above it otherwise; with kSeparatorRows on the
  // card it fills rows 3 to 7 above a bottom band's text.
  const int rule =
      AtTop(look.position) ? kBandTextTop + text_height : kBandTextTop - separator_rows;
  FillRows(band, rule, separator_rows, kWhite);
}

}  // namespace

std::vector<std::uint8_t> DrawBand(FontFaces& faces, const BandLook& look,
                                   const BandContent& content) {
  std::vector<std::uint8_t> raster(static_cast<std::size_t>(kRowBytes) * kBandRows,
                                   static_cast<std::uint8_t>(look.text.background));
  const PixelView view{raster.data(), kRowBytes, kBandRows, kRowBytes};
  // With the cue on the left the text starts 2 pixels in; otherwise the margin grows with twice
  // the width adjustment.
  const int left = look.geometry.cue_left ? 2 : 2 * look.geometry.width_adjustment + 4;
  DrawBandInto(faces, look, content, view, left, kSeparatorRows);
  return raster;
}

int BandPreviewRows(FontFaces& faces, const BandLook& look, int height) {
  // No rows when there is neither a clock position nor a message, as BandRectOf gives an empty
  // rectangle then.
  if (look.position == BandPosition::kNone && !look.message_on) return 0;
  // Tall enough for the text plus kBandTextTop above and two rows below, clamped to the image
  // height.
  return std::clamp(kBandTextTop + HeightOf(faces, look.text) + 2, 0, height);
}

void DrawBandPreview(FontFaces& faces, const BandLook& look, const BandContent& content,
                     PreviewImage& image) {
  const int rows = BandPreviewRows(faces, look, image.height);
  if (rows == 0) return;
  // Top bands start at the image's first row; the others end at its last row.
  const int top = AtTop(look.position) ? 0 : image.height - rows;
  DrawBandInto(faces, look, content, image.View().Band(top, rows), kPreviewCuePanel, 1);
}

}  // namespace telvane::prompt
