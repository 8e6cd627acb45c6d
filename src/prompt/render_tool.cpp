/*
 * Implements the render subcommand. Parse turns the words into RenderArgs. RunRenderCommand then
 * loads the script, finds the start line of the requested story and builds a PromptRenderer from
 * the script's settings. It next draws either a small preview or a full page: script rows fed from
 * the start position, or a clock, timer or message page. It may lay the background band over the
 * result before writing a palette PNG. With --encode it instead turns each page row into card
 * words and prints their counts.
 */
#include "prompt/render_tool.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "formats/loaded_script.h"
#include "platform/files.h"
#include "prompt/png_image.h"
#include "prompt/preview.h"
#include "prompt/prompt_page.h"
#include "prompt/prompt_pages.h"
#include "prompt/row_encoding.h"

namespace telvane::prompt {

namespace {

constexpr int kRowsAbove625 = 70;
constexpr int kRowsAbove525 = 60;
constexpr int kRowsPerStartSegment = 64;
// The preview window the tool draws: one third of the card's width and of its page.
constexpr int kPreviewWidth = store::kPromptWidth / 3;
constexpr int kPreviewHeight = kPageRows * store::kPromptWidth / 2048;

// kScript is the default and draws the script; the other kinds replace it with a generated page
// whose text is page_text.
enum class PageKind { kScript, kClock, kTimer, kMessage };

struct RenderArgs {
  std::string file;
  std::optional<std::string> story;
  std::optional<std::string> out;
  bool preview = false;
  bool encode = false;
  // A page instead of the script, with its text.
  PageKind page = PageKind::kScript;
  std::string page_text;
  // The background band laid over the page.
  std::optional<BandContent> band;
  std::optional<int> band_position;
};

// Accepts only a whole string of decimal digits that fits a long long: "90" gives 90, while "90s",
// "", "-5" or an overflowing number give nullopt.
std::optional<long long> Seconds(const std::string& text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// "|" separates the lines of a message given on the command line.
std::string MessageLines(std::string text) {
  std::replace(text.begin(), text.end(), '|', '\n');
  return text;
}

std::optional<RenderArgs> Parse(const std::vector<std::string>& args) {
  RenderArgs r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A value option that is the last word falls through to the final else, because it starts with
    // "--", and so rejects the command.
    const bool has_value = i + 1 < args.size();
    if (a == "--story" && has_value) {
      r.story = args[++i];
    } else if (a == "--out" && has_value) {
      r.out = args[++i];
    } else if (a == "--preview") {
      r.preview = true;
    } else if (a == "--encode") {
      r.encode = true;
    } else if ((a == "--clock" || a == "--message") && has_value && r.page == PageKind::kScript) {
      r.page = a == "--clock" ? PageKind::kClock : PageKind::kMessage;
      // A clock's text is used as given; only a message is split on '|'.
      r.page_text = a == "--clock" ? args[++i] : MessageLines(args[++i]);
    } else if (a == "--timer" && has_value && r.page == PageKind::kScript) {
      const std::optional<long long> seconds = Seconds(args[++i]);
      if (!seconds) return std::nullopt;
      r.page = PageKind::kTimer;
      // The timer's seconds become display text here, so clock and timer pages both draw from
      // page_text.
      r.page_text = TimeText(*seconds);
    } else if (a == "--band-clock" && has_value) {
      // Band options combine in any order: the first one creates the band, and a later
      // --band-clock or --band-timer replaces the time.
      if (!r.band) r.band.emplace();
      r.band->time = args[++i];
    } else if (a == "--band-timer" && has_value) {
      const std::optional<long long> seconds = Seconds(args[++i]);
      if (!seconds) return std::nullopt;
      if (!r.band) r.band.emplace();
      r.band->time = TimeText(*seconds);
    } else if (a == "--band-message" && has_value) {
      if (!r.band) r.band.emplace();
      r.band->message = args[++i];
    } else if (a == "--band-position" && has_value) {
      const std::optional<long long> position = Seconds(args[++i]);
      // The number parser is reused, so "0" or "7" rejects the whole command.
      if (!position || *position < 1 || *position > 6) return std::nullopt;
      r.band_position = static_cast<int>(*position);
    } else if (r.file.empty() && !a.starts_with("--")) {
      r.file = a;
    } else {
      return std::nullopt;
    }
  }
  // The band goes to the card apart from the page, so the page's words never hold it.
  const bool valid = !r.file.empty() &&
                     (r.encode ? !r.out && !r.preview && !r.band : r.out.has_value()) &&
                     (!r.band_position || r.band);
  return valid ? std::optional(r) : std::nullopt;
}

// Example: an offset setting of 2 on a 625 card gives 2 * 64 + 70 = 198 rows.
int StartOffsetRows(const config::Settings& s) {
  return s.Int(config::Key::kConstantsPromptStartOffset) * kRowsPerStartSegment +
         (s.Bool(config::Key::kPcCard625) ? kRowsAbove625 : kRowsAbove525);
}

// The slug line of the story with the identifier, or without one the first story's (the first
// line when the script has no story).
store::e_object* StartLine(const store::ScriptStore& store, const std::optional<std::string>& id) {
  // Walks the run order from the entry after the head up to the end, skipping entries that have no
  // line.
  for (store::r_object* r = store.run_head()->next; r != nullptr && r != store.run_end();
       r = r->next) {
    if (r->line != nullptr && (!id || r->story_id == *id)) {
      return r->line;
    }
  }
  // The caller treats nullptr as the requested story not being found.
  return id ? nullptr : store.first_line();
}

int WritePng(const std::string& path, int width, int height,
             const std::vector<std::uint8_t>& pixels, std::ostream& out, std::ostream& err) {
  // An empty result from the encoder counts as a failure to encode.
  const std::string png = EncodePalettePng(width, height, pixels, kEightColours);
  if (png.empty()) {
    err << "telvane-tool: cannot encode the page\n";
    return 1;
  }
  const Status written = platform::WriteFileAtomically(path, png);
  if (!written) {
    err << "telvane-tool: " << written.error().message << '\n';
    return 1;
  }
  out << "wrote " << path << '\n';
  return 0;
}

// Only generated pages are drawn here; kScript returns an empty vector, because script rows are
// fed by FeedRows in RunRenderCommand.
std::vector<std::uint8_t> DrawPage(FontFaces& faces, const config::Settings& s,
                                   const RenderArgs& r) {
  switch (r.page) {
    case PageKind::kClock:
    case PageKind::kTimer:
      return DrawClockPage(faces, ClockPageLookFrom(s, r.page == PageKind::kTimer), r.page_text);
    case PageKind::kMessage:
      return DrawMessagePage(faces, MessagePageLookFrom(s, r.page_text));
    case PageKind::kScript:
      break;
  }
  return {};
}

void DrawPagePreview(FontFaces& faces, const config::Settings& s, const RenderArgs& r,
                     PreviewImage& image, int message_top) {
  if (r.page == PageKind::kMessage) {
    DrawMessagePreview(faces, MessagePageLookFrom(s, r.page_text), image, message_top);
  } else {
    DrawClockPreview(faces, ClockPageLookFrom(s, r.page == PageKind::kTimer), r.page_text, image);
  }
}

// Callers only reach this when band holds a value, since it reads the band's message. A given
// position, 1 to 6, overrides the one in the settings.
BandLook BandLookOf(const config::Settings& s, const RenderArgs& r) {
  BandLook look = BandLookFrom(s);
  if (r.band_position) look.position = static_cast<BandPosition>(*r.band_position);
  look.message_on = !r.band->message.empty();
  return look;
}

// The band over the page where the card lays it over the picture: the rows it shows at the
// top or the bottom.
void LayBand(FontFaces& faces, const BandLook& look, const BandContent& content,
             std::vector<std::uint8_t>& page) {
  const std::vector<std::uint8_t> band = DrawBand(faces, look, content);
  // The band's drawn height is doubled and capped at kBandRows: a rect 30 high gives 60 rows
  // unless kBandRows is smaller.
  const int rows = std::min(kBandRows, 2 * BandRectOf(faces, look).height);
  // A bottom band starts at kPageRows - rows, so it ends on the page's last row.
  const int top = AtTop(look.position) ? 0 : kPageRows - rows;
  // Whole rows from the start of the band raster overwrite the page in place.
  std::copy_n(band.begin(), static_cast<std::size_t>(rows) * kRowBytes,
              page.begin() + static_cast<std::ptrdiff_t>(top) * kRowBytes);
}

}  // namespace

int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::optional<RenderArgs> parsed = Parse(args);
  if (!parsed) {
    err << "usage: telvane-tool render FILE [--story ID] [--preview] [PAGE] [BAND] --out PAGE.png\n"
           "       telvane-tool render FILE [--story ID] [PAGE] --encode\n"
           "PAGE instead of the script: --clock HH:MM:SS | --timer SECONDS |\n"
           "                            --message 'LINE|LINE...'\n"
           "BAND laid over it: [--band-clock HH:MM:SS | --band-timer SECONDS]\n"
           "                   [--band-message TEXT] [--band-position 1-6]\n";
    // Exit status 2 marks wrong usage, apart from the failures below that return 1.
    return 2;
  }
  formats::LoadedScript script(err);
  // A failed read returns 1 with no further message here.
  if (!script.Read(parsed->file)) return 1;
  // The band position is checked before anything is drawn, and an impossible message is treated as
  // wrong usage.
  if (parsed->band && !parsed->band->message.empty() &&
      !MessagePossibleAt(BandLookOf(script.settings(), *parsed).position)) {
    err << "telvane-tool: a background message is not possible with the clock in the centre\n";
    return 2;
  }
  store::e_object* line = StartLine(script.store(), parsed->story);
  if (line == nullptr) {
    err << "telvane-tool: no story " << *parsed->story << " in " << parsed->file << '\n';
    return 1;
  }
  if (IsStoryHeldBack(*line)) {
    err << "telvane-tool: prompting cannot start in a pending, dropped or temporary story\n";
    return 1;
  }
  const RenderOptions options = RenderOptionsFrom(script.settings());
  const PromptRenderer renderer(script.store(), script.fonts(), options);
  // Feeding starts the computed number of rows ahead of the start line, as StartOffsetRows works
  // out from the settings.
  PromptPosition feed = StartPosition(renderer, line, StartOffsetRows(script.settings()));

  FontFaces faces;
  const config::Settings& settings = script.settings();
  if (parsed->preview) {
    PreviewImage image(kPreviewWidth, kPreviewHeight);
    std::optional<BandLook> band;
    if (parsed->band) band = BandLookOf(settings, *parsed);
    if (parsed->page == PageKind::kScript) {
      DrawPreview(renderer, feed, image);
    } else {
      // A band at the top would hide a message's first line.
      const int message_top =
          band && AtTop(band->position) ? BandPreviewRows(faces, *band, image.height) : 0;
      DrawPagePreview(faces, settings, *parsed, image, message_top);
    }
    // The band is drawn last so that it overlays whatever the preview already holds.
    if (band) DrawBandPreview(faces, *band, *parsed->band, image);
    return WritePng(*parsed->out, image.width, image.height, image.pixels, out, err);
  }
  std::vector<std::uint8_t> page;
  if (parsed->page == PageKind::kScript) {
    LineRaster raster;
    // FeedRows renders kPageRows rows from the start position into page.
    FeedRows(renderer, raster, feed, kPageRows, page);
  } else {
    page = DrawPage(faces, settings, *parsed);
  }
  if (!parsed->encode) {
    // Only the PNG path lays the band, since Parse forbids a band together with --encode.
    if (parsed->band) LayBand(faces, BandLookOf(settings, *parsed), *parsed->band, page);
    return WritePng(*parsed->out, store::kPromptWidth, kPageRows, page, out, err);
  }
  const CardColourMap map = BuildCardColourMap();
  std::vector<std::uint32_t> words;
  // Each row is a slice of kPromptWidth bytes starting at row * kPromptWidth. EncodeRow appends to
  // words, which is never cleared, so the total covers every row.
  for (int row = 0; row < kPageRows; ++row) {
    const int n =
        EncodeRow(std::span(page).subspan(static_cast<std::size_t>(row) * store::kPromptWidth,
                                          store::kPromptWidth),
                  map, words);
    // Prints the value EncodeRow returns for this row.
    out << "row " << row << ": " << n << '\n';
  }
  out << "total: " << words.size() << '\n';
  return 0;
}

}  // namespace telvane::prompt
