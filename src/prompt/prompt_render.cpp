/*
 * Draws one segment (text A or B) of a script line into pixel rows, at full size for the card or
 * at one third for the preview. TextOf builds the shown text: it pads the style and colour bytes
 * to the text's length, can cut the bracketed slug number, and trims trailing blanks.
 * RenderSegment and DrawPreviewSegment fill the background, choose the left edge (the left blank,
 * or centred) and hand off to DrawText. DrawText splits the text into runs of equal style and
 * colour and draws their glyphs on one shared baseline. LineRaster keeps one buffer that is reused
 * from segment to segment.
 */
#include "prompt/prompt_render.h"

#include <algorithm>
#include <array>

namespace telvane::prompt {

namespace {

using store::Segment;

// Bit 7 of style and colour bytes marks things the prompt does not show.
constexpr std::uint8_t kShownBits = 0x7F;
// Style byte given to characters that have no style byte, so that DrawText can index text, style
// and colour at the same position.
constexpr char kDefaultStyle = 0;

std::uint8_t Byte(const std::string& s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i]);
}

int FontIndex(std::uint8_t style) {
  return store::FontOfStyle(static_cast<char>(style));
}

// The regular face of the font that a style byte selects.
std::uint8_t RegularOf(std::uint8_t style) {
  // Keeps only the font-mask bits, so the ascent comes from the plain face whatever other style
  // bits are set.
  return style & store::style_bit::kFontMask;
}

// Cuts from the first open bracket through the first close bracket after it, in text, style and
// colour alike, so the three stay aligned. If either bracket is missing, nothing changes. Example:
// "AB[12]C" has '[' at 2 and ']' at 5, so 4 bytes go, leaving "ABC" with cut_at 2 and cut_length
// 4.
void CutSlugNumber(ShownText& t, char open, char close) {
  const std::size_t from = t.text.find(open);
  if (from == std::string::npos) return;
  const std::size_t to = t.text.find(close, from + 1);
  if (to == std::string::npos) return;
  const std::size_t n = to - from + 1;
  t.cut_at = from;
  t.cut_length = n;
  t.text.erase(from, n);
  t.style.erase(from, n);
  t.colour.erase(from, n);
}

// A text of one character is left as it is. An all-blank text of two or more becomes empty,
// because npos + 1 wraps to 0.
void TrimTrailingBlanks(ShownText& t) {
  if (t.text.size() <= 1) return;
  const std::size_t end = t.text.find_last_not_of(' ') + 1;
  t.text.resize(end);
  t.style.resize(end);
  t.colour.resize(end);
}


}  // namespace

// The buffer only grows, so rows_ is the largest height asked for so far. Old pixels are not
// cleared here, so callers must fill the view first. A negative count gives a view of height 0.
PixelView LineRaster::Top(int rows) {
  if (rows > rows_) {
    pixels_.resize(static_cast<std::size_t>(kWidth) * rows);
    rows_ = rows;
  }
  return {pixels_.data(), kWidth, std::max(rows, 0), kWidth};
}

// The number is cut whenever remove_number_on_prompt is set, and in the preview also whenever
// inverse_slug is off.
ShownText PromptRenderer::TextOf(const PromptPosition& position, PromptScale scale) const {
  const store::e_object& line = *position.line;
  const bool a = position.segment == Segment::kA;
  ShownText t{a ? line.text_a : line.text_b, a ? line.style_a : line.style_b,
              a ? line.colour_a : line.colour_b, store::CharsetOf(line)};
  t.style.resize(t.text.size(), kDefaultStyle);
  t.colour.resize(t.text.size(), store::colour_bit::kDefault);
  const bool cut = options_.remove_number_on_prompt ||
                   (scale == PromptScale::kPreview && !options_.inverse_slug);
  if (store::IsSlugLine(line) && cut) {
    CutSlugNumber(t, options_.slug_open_bracket, options_.slug_close_bracket);
  }
  TrimTrailingBlanks(t);
  return t;
}

int PromptRenderer::TextWidth(const PromptPosition& position, PromptScale scale) const {
  const ShownText t = TextOf(position, scale);
  return fonts_.TextWidth(t.text, t.style, t.charset, scale);
}

// Returns the row count so the caller knows how many rows of the raster hold this segment.
// Centring example: view 668 wide, left_blank 20, TotalBlank 40, text 400 gives x = 20 + (668 − 40
// − 400) / 2 = 134. A text wider than the space is clamped to x = 0.
int PromptRenderer::RenderSegment(const PromptPosition& position, LineRaster& raster) const {
  const int rows = SegmentRows(store_, *position.line, position.segment);
  const PixelView view = raster.Top(rows);
  const ShownText shown = TextOf(position, PromptScale::kFull);
  const LineLook look = LookOf(*position.line, options_);
  view.Fill(0, 0, view.width, view.height,
            static_cast<std::uint8_t>(SegmentBackground(look, options_)));
  int x = options_.left_blank;
  if (options_.centre_justify) {
    const int width = fonts_.TextWidth(shown.text, shown.style, shown.charset);
    x = std::max(0, options_.left_blank + (view.width - options_.TotalBlank() - width) / 2);
  }
  DrawText(shown, look, PromptScale::kFull, view, x);
  return rows;
}

// The preview is one third size, so the left blank is halved and the full-size text width is
// divided by 3. The cue panel offset is added after centring, so it shifts both the centred and
// the left-aligned layouts.
PreviewText PromptRenderer::PreviewLayout(const PromptPosition& position, int band_width) const {
  PreviewText laid{TextOf(position, PromptScale::kPreview), options_.left_blank / 2};
  const ShownText& shown = laid.shown;
  if (options_.centre_justify) {
    const int full_width = fonts_.TextWidth(shown.text, shown.style, shown.charset);
    laid.left = std::max(
        0,
        (band_width + 2 * options_.width_adjustment - options_.TotalBlank() - full_width / 3) / 2 +
            options_.left_blank / 2);
  }
  if (options_.cue_left) {
    laid.left += kPreviewCuePanel;
  }
  return laid;
}

void PromptRenderer::DrawPreviewSegment(const PromptPosition& position,
                                        const PixelView& band) const {
  const PreviewText laid = PreviewLayout(position, band.width);
  const LineLook look = LookOf(*position.line, options_);
  band.Fill(0, 0, band.width, band.height,
            static_cast<std::uint8_t>(SegmentBackground(look, options_)));
  DrawText(laid.shown, look, PromptScale::kPreview, band, laid.left);
}

// x is the run's left edge; each run moves it on by the run's width.
void PromptRenderer::DrawText(const ShownText& shown, const LineLook& look, PromptScale scale,
                              const PixelView& view, int x) const {
  const std::size_t n = shown.text.size();
  // Every font's text shares the baseline of the tallest ascent among the fonts used.
  std::array<bool, kPromptFonts> used{};
  int top_ascent = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int font = FontIndex(Byte(shown.style, i));
    if (!used[font]) {
      used[font] = true;
      top_ascent = std::max(top_ascent, fonts_.Ascent(font));
    }
  }
  // Ascent takes no scale, so at preview scale the offset from the shared top is divided by 3.
  const int divisor = scale == PromptScale::kFull ? 1 : 3;
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t style = Byte(shown.style, i) & kShownBits;
    const std::uint8_t colour = Byte(shown.colour, i) & kShownBits;
    // Bit 7 is masked here, so bytes that differ only in that bit fall into the same run.
    std::size_t end = i + 1;
    while (end < n && (Byte(shown.style, end) & kShownBits) == style &&
           (Byte(shown.colour, end) & kShownBits) == colour) {
      ++end;
    }
    const int font = FontIndex(style);
    const StyleFace& face = fonts_.Face(style, shown.charset, scale);
    const int ascent = fonts_.Face(RegularOf(style), shown.charset, scale).metrics.ascent;
    const int top = (top_ascent - fonts_.Ascent(font)) / divisor;
    const int baseline = top + ascent;
    int width = 0;
    for (std::size_t k = i; k < end; ++k) {
      width += face.widths[Byte(shown.text, k)];
    }
    const RunColours c = ColoursOfRun(look, style, colour, options_);
    const auto text = static_cast<std::uint8_t>(c.text);
    // Each run paints its own background over its width and face height before its glyphs are
    // drawn.
    view.Fill(x, top, x + width, top + face.metrics.height,
              static_cast<std::uint8_t>(c.background));
    int pen = x;
    for (std::size_t k = i; k < end; ++k) {
      const std::uint8_t b = Byte(shown.text, k);
      DrawGlyph(face.glyphs[b], view, pen, baseline, text);
      pen += face.widths[b];
    }
    if ((style & store::style_bit::kUnderline) != 0) {
      const int y = baseline + face.metrics.underline_offset;
      view.Fill(x, y, x + width, y + face.metrics.underline_thickness, text);
    }
    x += width;
    i = end;
  }
}

}  // namespace telvane::prompt
