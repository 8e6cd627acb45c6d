/*
 * Builds script lines in the store from a stream of characters and commands. Readers feed bytes
 * through PutChar or PutUnicode and formatting through Command and the setters. Text collects in
 * pending_ with the current style and colour, and PlacePending lays it into the store after the
 * insertion line, moving line_ forward. A "%%" plus a letter is an embedded command; "B" or the
 * slug bracket opens a slug, which PlaceSlug turns into a slug line with a bracketed identifier
 * and a run order entry. Finish must come last so that pending text and an open slug get placed.
 */
#include "formats/text_import.h"

#include <algorithm>

#include "formats/native_unicode.h"
#include "runorder/story_ids.h"
#include "store/code_pages.h"
#include "store/line_fit.h"
#include "store/studio_marks.h"

namespace telvane::formats {

using config::Key;
using store::e_object;
using store::StyledText;
namespace line_flag = store::line_flag;
namespace style_bit = store::style_bit;

namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
// Text handed to the store's layout in pieces of about this size, so that a source without
// paragraph ends never builds one huge pending text.
constexpr std::size_t kPlaceChunk = 512;
// Pending slug text longer than this is placed at once by CheckWidth.
constexpr std::size_t kSlugLimit = 255;
constexpr int kPresenterSlugFont = 7;

bool IsAlnum(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void Trim(StyledText& t) {
  store::TrimLeadingSpaces(t);
  store::TrimTrailingSpaces(t);
}

}  // namespace

// Several options are on when either the script setting or the template setting is on.
TextImportOptions TextImportOptionsFrom(const config::Settings& s) {
  TextImportOptions o;
  o.smart_quote = s.Bool(Key::kScriptSmartQuote);
  o.open_bracket = s.Bool(Key::kScriptOpenBracket);
  o.accept_cr = s.Bool(Key::kScriptAcceptCr) || s.Bool(Key::kTemplateAcceptCr);
  o.max_crets = s.Int(Key::kTemplateMaxCrets);
  o.max_para_spaces = s.Int(Key::kTemplateMaxParaSpaces);
  o.dot_space = s.Bool(Key::kScriptDotSpace) || s.Bool(Key::kTemplateDotSpace);
  o.dot_space_data = s.Text(Key::kScriptDotSpaceData);
  o.force_uppercase = s.Bool(Key::kMenuForceUppercase) || s.Bool(Key::kTemplateForceUppercase);
  o.force_hard_line = s.Int(Key::kTemplateForceHardLine);
  o.strip_s = s.Bool(Key::kScriptStripS);
  o.inverse_slug = s.Bool(Key::kScriptInverseSlug);
  o.blank_line_after_slug = s.Bool(Key::kTemplateBlankLineAfterSlug);
  o.force_bold = s.Bool(Key::kTemplateForceBold);
  o.force_text_font = s.Int(Key::kMainForceTextToFontNumber);
  o.force_slug_font = s.Int(Key::kMainForceSlugToFontNumber);
  o.force_inverse_font = s.Int(Key::kMainForceInverseToFontNumber);
  // Only the first character of the setting counts; an empty setting means there is no skip
  // character.
  const std::string& skip = s.Text(Key::kMainHostSkipChar);
  o.has_skip_char = !skip.empty();
  o.skip_char = skip.empty() ? '\0' : skip[0];
  o.presenters_enabled = s.Bool(Key::kPresenterEnabled);
  // The presenter stays at its default unless presenters are enabled, and any setting outside
  // 0..kPresenters is clamped.
  if (o.presenters_enabled) {
    o.presenter = std::clamp(s.Int(Key::kPresenterSelected), 0, config::Settings::kPresenters);
  }
  o.newsmaker_slugline_id = s.Bool(Key::kConstantsNewsmakerSluglineId);
  o.all_sluglines_cloaked = s.Bool(Key::kMenuAllSluglinesCloaked);
  o.selected_font = std::clamp(s.Int(Key::kFontSelect), 0, 7);
  o.auto_story_number = s.Int(Key::kConstantsAutoStoryNumber);
  o.extract_rtf_fonts = s.Bool(Key::kMainExtractRtfFonts);
  for (int i = 0; i < 8; ++i) o.font_names[static_cast<std::size_t>(i)] = s.PromptFont(i).name;
  o.tab_width = std::clamp(s.Int(Key::kScriptTabWidth), 0, 64);
  return o;
}

// "C:\news\ab12c34.txt" loses its folder and extension to leave "ab12c34", and the first digit
// run, "12", is returned. A name without digits gives an empty string. A leading dot, as in
// ".123", is not taken for an extension.
std::string NumberFromFileName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const std::size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  const std::size_t first = path.find_first_of("0123456789");
  if (first == std::string_view::npos) return {};
  const std::size_t end = path.find_first_not_of("0123456789", first);
  return std::string(path.substr(first, end == std::string_view::npos ? end : end - first));
}

TextImport::TextImport(store::ScriptStore& store, e_object* insertion, TextImportOptions options)
    : store_(store),
      line_(insertion),
      options_(std::move(options)),
      colour_(static_cast<std::uint8_t>(store::colour_bit::kDefault)) {
  style_ = static_cast<std::uint8_t>(TextFont() << style_bit::kFontShift);
  // A non-empty insertion line counts as ended, so the first placed text starts a new line after
  // it instead of joining its text.
  line_ended_ = !store::IsEmptyLine(*line_);
  first_prev_ = line_->prev;
}

std::uint8_t TextImport::TextFont() const {
  const int font = options_.force_text_font > 0 ? options_.force_text_font : options_.selected_font;
  return static_cast<std::uint8_t>(std::clamp(font, 0, 7));
}

void TextImport::PutChar(std::uint8_t c) {
  // 1.
  if (options_.has_skip_char && c == static_cast<std::uint8_t>(options_.skip_char)) {
    skipping_ = true;
  }
  if (skipping_) return;
  // 2.
  if (options_.force_uppercase) c = store::ToUpperByte(c, code_page_);
  // history_ holds the last three bytes. A letter or digit after "%%" is an embedded command; for
  // example, "%%P" turns bold on.
  const bool command = history_[1] == '%' && history_[2] == '%' && IsAlnum(c);
  history_[0] = history_[1];
  history_[1] = history_[2];
  history_[2] = c;
  // 3.
  if (command) {
    // The two "%" are the last pending characters: "%" never places text.
    if (pending_.size() >= 2 && pending_.text.ends_with("%%")) {
      pending_.erase(pending_.size() - 2, 2);
    }
    // "%%%%B": the first two stay text, and the command's "%%" cannot start another.
    history_[2] = 0;
    carriage_returns_ = 0;
    Command(static_cast<char>(c));
    return;
  }
  if (c != '%') CheckWidth();
  // After the shift, history_[1] is the byte that came before c.
  const bool after_cr = history_[1] == kCr;
  if (c == kCr) {
    CarriageReturn();
    return;
  }
  // 5.
  if (c == kLf) {
    // A line feed right after a carriage return does nothing. A lone line feed joins the words
    // with a blank unless one is already there.
    if (!after_cr && !pending_.empty() && pending_.text.back() != ' ') AppendBlank();
    return;
  }
  carriage_returns_ = 0;
  // 6.
  if (c == ' ') {
    AppendBlank();
    return;
  }
  blanks_ = 0;
  // 7.
  if (c == '/' && after_cr && !slug_pending_) {
    BreakLine();
  } else if (options_.open_bracket &&
             c == static_cast<std::uint8_t>(store_.options().slug_open_bracket) && !slug_pending_) {
    // The slug bracket opens a slug anywhere in a line and stays in the text for PlaceSlug to find
    // the identifier.
    BreakLine();
    slug_pending_ = true;
  } else if (options_.smart_quote && (c == '"' || c == '\'')) {
    // A quote counts as opening at the start of the pending text or after a blank. So "a "b"" gets
    // 147 before b and 148 after it.
    const bool opening = pending_.empty() || pending_.text.back() == ' ';
    c = c == '"' ? (opening ? 147 : 148) : (opening ? 145 : 146);
  }
  Append(c);
  CheckWidth();
}

void TextImport::PutUnicode(char16_t unit) {
  if (unit < 128) {
    PutChar(static_cast<std::uint8_t>(unit));
    return;
  }
  // When the current code page lacks the character, MapUnicodeChar picks a page by keyboard
  // language. The import switches to that page only if it has the character; otherwise '?' goes
  // in.
  std::optional<std::uint8_t> byte = store::UnicodeToByte(unit, code_page_);
  if (!byte) {
    const CharsetChoice choice = MapUnicodeChar(unit, store_.typing().keyboard_language);
    byte = store::UnicodeToByte(unit, choice.code_page);
    if (byte) SetCodePage(choice.code_page, choice.charset, choice.keyboard_layout);
  }
  PutChar(byte.value_or(static_cast<std::uint8_t>('?')));
}

void TextImport::SetCodePage(int code_page, int charset, std::int32_t keyboard_layout) {
  if (code_page == code_page_) return;
  const auto has_upper_half = [](const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<std::uint8_t>(c) >= 128; });
  };
  // Bytes of the old code page would read as other letters under the new one.
  if (has_upper_half(pending_.text) ||
      (!line_ended_ && (has_upper_half(line_->text_a) || has_upper_half(line_->text_b)))) {
    BreakLine();
  }
  code_page_ = code_page;
  charset_ = charset;
  keyboard_layout_ = keyboard_layout;
  // The open line takes the new charset now; after a BreakLine, the next StartLine applies it.
  charset_chosen_ = true;
  if (!line_ended_) ApplyCharset(line_);
}

void TextImport::ApplyCharset(e_object* first) {
  if (!charset_chosen_) return;
  // Marks every line from first through line_, stopping early at edit_tail or a null link.
  for (e_object* l = first; l != nullptr && l != store_.edit_tail(); l = l->next) {
    l->flags = (l->flags & ~line_flag::kCharsetMask) |
               (static_cast<std::uint32_t>(charset_) << line_flag::kCharsetShift);
    l->keyboard_layout = keyboard_layout_;
    if (l == line_) break;
  }
}

void TextImport::Append(std::uint8_t c) {
  pending_.text.push_back(static_cast<char>(c));
  pending_.style.push_back(static_cast<char>(style_));
  pending_.colour.push_back(static_cast<char>(colour_));
}

void TextImport::AppendBlank() {
  // Blanks in a row are capped at max_para_spaces, with a minimum of one: with 2, four blanks give
  // two. Any other character or a return resets blanks_.
  if (blanks_ >= std::max(options_.max_para_spaces, 1)) return;
  ++blanks_;
  // With "." in dot_space_data, a blank after a full stop outside a slug ends the line softly, so
  // each sentence starts a line of its own.
  const bool sentence_end = options_.dot_space && !pending_.empty() && !slug_pending_ &&
                            options_.dot_space_data.find(pending_.text.back()) != std::string::npos;
  Append(' ');
  if (sentence_end) {
    PlacePending();
    EndLine(false);
    return;
  }
  CheckWidth();
}

void TextImport::CarriageReturn() {
  // 4.
  blanks_ = 0;
  if (slug_pending_) {
    PlaceSlug();
    // Counting the slug's return as one makes a following return a repeat, which adds a blank line
    // if max_crets is above one.
    carriage_returns_ = 1;
    return;
  }
  // Returns in a row beyond max_crets (at least one) are ignored. Take "a\r\rb" with max_crets 2
  // and no accept_cr. The first return adds a joining blank. The second places "a ", hard-ends its
  // line (trimming the blank) and adds an empty line.
  if (carriage_returns_ >= std::max(options_.max_crets, 1)) return;
  const bool repeated = carriage_returns_ > 0;
  ++carriage_returns_;
  if (repeated) {
    PlacePending();
    EndLine(true);
    StartLine();
    EndLine(true);
  } else if (pending_.empty()) {
    if (line_ended_) StartLine();
    EndLine(true);
  } else if (options_.accept_cr) {
    PlacePending();
    EndLine(true);
  } else if (!pending_.empty() && pending_.text.back() != ' ') {
    AppendBlank();
  }
}

void TextImport::CheckWidth() {
  // 8.
  if (slug_pending_) {
    // A slug that grows past kSlugLimit is placed without waiting for its return.
    if (pending_.size() > kSlugLimit) PlaceSlug();
    return;
  }
  // The store lays placed text out by its prompt width (or "Air Margin" characters); the
  // pending text joins the open line until a paragraph end, so pieces break where the
  // layout breaks them, not where they were cut.
  if (pending_.size() >= kPlaceChunk) PlacePending();
}

void TextImport::StartLine() {
  e_object* added = store_.InsertLine(line_, true);
  // If the store adds no line, the import goes on in the current line.
  if (added == nullptr) return;
  constexpr std::uint32_t kModes =
      line_flag::kCloaked | line_flag::kPresenterInstruction | line_flag::kRightToLeft;
  // The mode flags follow the import's current cloak, instruction and direction state.
  added->flags &= ~kModes;
  if (cloak_) added->flags |= line_flag::kCloaked;
  if (instruction_) added->flags |= line_flag::kPresenterInstruction;
  if (right_to_left_) added->flags |= line_flag::kRightToLeft;
  line_ = added;
  line_ended_ = false;
  ApplyCharset(added);
}

void TextImport::EndLine(bool hard_return) {
  if (hard_return) {
    line_->flags |= line_flag::kHardReturn;
    // The blank a joining line end left behind ends no paragraph.
    e_object& l = *line_;
    // Blanks are trimmed from segment B, or from A when B is empty. Style and colour are popped
    // alongside so that all three strings stay the same length.
    std::string& text = l.text_b.empty() ? l.text_a : l.text_b;
    std::string& style = l.text_b.empty() ? l.style_a : l.style_b;
    std::string& colour = l.text_b.empty() ? l.colour_a : l.colour_b;
    while (!text.empty() && text.back() == ' ') {
      text.pop_back();
      style.pop_back();
      colour.pop_back();
    }
  }
  line_ended_ = true;
}

void TextImport::BreakLine() {
  PlacePending();
  // An empty open line stays open, so a break never leaves an empty line behind.
  if (!store::IsEmptyLine(*line_)) line_ended_ = true;
}

void TextImport::PlacePending() {
  if (slug_pending_) {
    PlaceSlug();
    return;
  }
  if (pending_.empty()) return;
  if (line_ended_) StartLine();
  // The open line's text is joined with the pending text and laid out again from that line.
  // LayOutText returns the last line it filled, which becomes line_, and ApplyCharset marks every
  // line in between.
  StyledText text = store_.GetLineText(line_);
  text.append(pending_);
  pending_.clear();
  e_object* first = line_;
  line_ = store::LayOutText(store_, line_, std::move(text), 0);
  ApplyCharset(first);
}

void TextImport::PlaceSlug() {
  slug_pending_ = false;
  StyledText slug = std::move(pending_);
  pending_.clear();
  // 1.
  const int hard_lines = options_.force_hard_line;
  // before is the last line in use: the open line if it holds text or has ended, otherwise the one
  // above it. With force_hard_line n, n hard blank lines go before the slug, except at the top or
  // after an existing hard blank.
  const bool line_used = line_ended_ || !store::IsEmptyLine(*line_);
  const e_object* before = line_used ? line_ : line_->prev;
  if (hard_lines > 0 && before != store_.edit_head() &&
      !store::HasFlag(*before, line_flag::kHardBlank)) {
    if (line_used) StartLine();
    for (int i = 0; i < hard_lines; ++i) {
      if (i > 0) StartLine();
      line_->flags |= line_flag::kHardBlank;
      EndLine(false);
    }
  }
  // The slug always gets a line of its own.
  if (line_ended_ || !store::IsEmptyLine(*line_)) StartLine();
  // 2.
  Trim(slug);
  const store::StoreOptions& so = store_.options();
  // The identifier keeps its brackets: the run order, Find and the grid read a story's
  // identifier from between them, and without them the story would have none.
  const auto prefix = [&](std::string id, StyledText rest) {
    Trim(rest);
    const char style = slug.empty() ? static_cast<char>(style_) : slug.style[0];
    const char colour = slug.empty() ? static_cast<char>(colour_) : slug.colour[0];
    id = so.slug_open_bracket + id + so.slug_close_bracket + ' ';
    StyledText built{id, std::string(id.size(), style), std::string(id.size(), colour)};
    built.append(rest);
    return built;
  };
  if (!options_.file_identifier.empty()) {
    slug = prefix(options_.file_identifier, slug);
  } else {
    const std::size_t open = slug.text.find(so.slug_open_bracket);
    const std::size_t close =
        open == std::string::npos ? open : slug.text.find(so.slug_close_bracket, open + 1);
    if (close != std::string::npos) {
      // With strip_s, "[S12] Fire" gives the id "12" and "[12] Fire". An empty id takes
      // auto_story_number, which then counts up: "[] Fire" with 5 becomes "[5] Fire", and the next
      // empty id gets 6.
      std::string id = slug.text.substr(open + 1, close - open - 1);
      if (options_.strip_s && !id.empty() && (id[0] == 'S' || id[0] == 's')) id.erase(0, 1);
      store::TrimLeadingSpaces(id);
      store::TrimTrailingSpaces(id);
      if (id.empty()) id = std::to_string(options_.auto_story_number++);
      StyledText rest = slug;
      rest.erase(open, close - open + 1);
      slug = prefix(std::move(id), std::move(rest));
    }
  }
  // 3.
  const int font = options_.presenters_enabled ? kPresenterSlugFont : options_.force_slug_font;
  if (options_.presenters_enabled || font > 0) {
    for (char& st : slug.style) {
      st = static_cast<char>((static_cast<std::uint8_t>(st) & ~style_bit::kFontMask) |
                             ((font & 7) << style_bit::kFontShift));
    }
  }
  // 4.
  if (options_.force_uppercase) {
    // Slug text is uppercased under the default code page, whatever code page the body has
    // switched to.
    for (char& ch : slug.text) {
      ch = static_cast<char>(
          store::ToUpperByte(static_cast<std::uint8_t>(ch), store::kDefaultCodePage));
    }
  }
  // The line's status bits are replaced by the slug-line mark.
  line_->flags = (line_->flags & ~line_flag::kStatusMask) | line_flag::kSlugLine;
  if (options_.all_sluglines_cloaked) line_->flags |= line_flag::kCloaked;
  // 5. The store's layout keeps a truncated slug on its line and lets any other continue.
  e_object* slug_line = line_;
  line_ = store::LayOutText(store_, slug_line, std::move(slug), 0);
  // Only when the store makes a run order entry do the lines the slug spreads over get its
  // presenter, and the story is counted.
  if (store::r_object* entry = store_.CreateStoryEntry(slug_line)) {
    FillEntry(*entry);
    for (e_object* l = slug_line; l != line_->next; l = l->next)
      l->presenter = entry->story_presenter;
    ++stories_;
  }
  // 6.
  EndLine(options_.inverse_slug);
  if (options_.blank_line_after_slug &&
      (line_->next == store_.edit_tail() || !store::HasFlag(*line_->next, line_flag::kHardBlank))) {
    StartLine();
    line_->flags |= line_flag::kHardBlank;
    EndLine(false);
  }
}

void TextImport::FillEntry(store::r_object& entry) {
  if (options_.scanned_story) {
    const ScannedStory& scanned = *options_.scanned_story;
    entry.load_id = scanned.key;
    // With newsmaker_slugline_id, the second identifier is left empty instead of taking the listed
    // text.
    entry.second_id = options_.newsmaker_slugline_id ? std::string() : scanned.listed_text;
    entry.file_time = scanned.file_time;
  } else {
    entry.load_id = entry.story_id;
  }
  if (!options_.presenters_enabled || options_.presenter <= 0) return;
  // A story sent again keeps the presenter the operator gave its earlier version.
  const std::string id = runorder::PaddedId(entry.story_id);
  for (const store::r_object* other = store_.run_head()->next; other != store_.run_end();
       other = other->next) {
    if (other != &entry && other->story_presenter > 0 &&
        runorder::PaddedId(other->story_id) == id) {
      entry.story_presenter = other->story_presenter;
      return;
    }
  }
  entry.story_presenter = options_.presenter;
}

void TextImport::SetStyleBit(std::uint8_t bit, bool on) {
  style_ = static_cast<std::uint8_t>(on ? (style_ | bit) : (style_ & ~bit));
}

void TextImport::SetBold(bool on) {
  // force_bold makes bold stick: requests to turn it off are ignored.
  if (!on && options_.force_bold) return;
  SetStyleBit(style_bit::kBold, on);
}
void TextImport::SetItalic(bool on) {
  SetStyleBit(style_bit::kItalic, on);
}
void TextImport::SetUnderline(bool on) {
  SetStyleBit(style_bit::kUnderline, on);
}

void TextImport::SetInverse(bool on) {
  SetStyleBit(style_bit::kInverse, on);
  // Turning inverse on switches to force_inverse_font if one is set and otherwise keeps the font.
  // Turning it off returns to the text font and drops any font set in between.
  const int font = on ? (options_.force_inverse_font > 0 ? options_.force_inverse_font : -1)
                      : static_cast<int>(TextFont());
  if (font >= 0) {
    style_ = static_cast<std::uint8_t>((style_ & ~style_bit::kFontMask) |
                                       ((font & 7) << style_bit::kFontShift));
  }
}

void TextImport::SetRightToLeft(bool on) {
  right_to_left_ = on;
  // An ended line is behind the insertion point: the next line takes the mode.
  if (line_ended_) return;
  if (on) {
    line_->flags |= line_flag::kRightToLeft;
  } else {
    line_->flags &= ~line_flag::kRightToLeft;
  }
}

void TextImport::SetFont(int font) {
  style_ = static_cast<std::uint8_t>((style_ & ~style_bit::kFontMask) |
                                     (std::clamp(font, 0, 7) << style_bit::kFontShift));
}

void TextImport::SetBackground(int colour) {
  colour_ =
      static_cast<std::uint8_t>((colour_ & ~store::colour_bit::kBackgroundMask) |
                                (std::clamp(colour, 0, 7) << store::colour_bit::kBackgroundShift));
}

bool TextImport::SetFontNamed(std::string_view name) {
  if (!options_.extract_rtf_fonts) return false;
  const auto same = [&](const std::string& font) {
    return font.size() == name.size() &&
           std::equal(font.begin(), font.end(), name.begin(), [](char a, char b) {
             // Names are compared without regard to case, using code page 1252 upper-case bytes.
             // The index of the matching name is the font slot.
             return store::ToUpperByte(static_cast<std::uint8_t>(a), 1252) ==
                    store::ToUpperByte(static_cast<std::uint8_t>(b), 1252);
           });
  };
  for (std::size_t i = 0; i < options_.font_names.size(); ++i) {
    if (!options_.font_names[i].empty() && same(options_.font_names[i])) {
      style_ = static_cast<std::uint8_t>((style_ & ~style_bit::kFontMask) |
                                         (i << style_bit::kFontShift));
      return true;
    }
  }
  // An unknown name falls back to the text font and reports false. With extraction off, nothing
  // changes.
  style_ = static_cast<std::uint8_t>((style_ & ~style_bit::kFontMask) |
                                     (TextFont() << style_bit::kFontShift));
  return false;
}

void TextImport::SetStudioInstruction(const std::string& text) {
  if (text.empty()) return;
  // Pending text is placed first, so the instruction joins the studio text of the line holding the
  // text read before it.
  PlacePending();
  line_->studio_text = store::JoinInstructions(line_->studio_text, text);
}

void TextImport::PutTab() {
  // Each blank goes through PutChar, so the blank cap still applies: with tab_width 8 and
  // max_para_spaces 1, a tab gives one blank.
  for (int i = 0; i < std::max(options_.tab_width, 1); ++i) PutChar(' ');
}

bool TextImport::HasPlacedText() const {
  // A predecessor that differs from the insertion line's means line_ has moved on to lines this
  // import added.
  return !pending_.empty() || line_ended_ || !store::IsEmptyLine(*line_) ||
         line_->prev != first_prev_;
}

void TextImport::MarkPageBreak() {
  PlacePending();
  line_->flags |= line_flag::kPageBreak;
  EndLine(true);
}

void TextImport::Command(char letter) {
  // Letters fold to upper case, so "%%p" acts as "%%P"; unknown letters and digits other than 0
  // and 1 do nothing.
  switch (letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter) {
    case 'B':
      BreakLine();
      slug_pending_ = true;
      break;
    case 'E':
      if (slug_pending_) {
        PlaceSlug();
      } else {
        PlacePending();
        EndLine(true);
      }
      break;
    case 'P':
      SetBold(true);
      break;
    case 'Q':
      SetBold(false);
      break;
    case 'S':
      SetItalic(true);
      break;
    case 'T':
      SetItalic(false);
      break;
    case 'U':
      SetUnderline(true);
      break;
    case 'L':
      SetUnderline(false);
      break;
    case 'I':
      // Inverse is not started inside a pending slug unless slugs are meant to be inverse.
      if (!slug_pending_ || options_.inverse_slug) SetInverse(true);
      break;
    case 'V':
      SetInverse(false);
      break;
    case 'F':
    case 'G':
      BreakLine();
      // The original letter is tested, because the switch saw the folded one.
      instruction_ = letter == 'F' || letter == 'f';
      SetInverse(instruction_);
      break;
    case 'J':
    case 'K':
      BreakLine();
      cloak_ = letter == 'J' || letter == 'j';
      break;
    case '1':
    case '0':
      // Pending text goes into the store first, so the direction applies to the line that now
      // holds it if that line is still open.
      PlacePending();
      SetRightToLeft(letter == '1');
      break;
    default:
      break;
  }
}

void TextImport::Finish() {
  // A slug still open at the end is placed. Otherwise, pending text is placed and a line holding
  // text gets its hard return.
  if (slug_pending_) {
    PlaceSlug();
    return;
  }
  PlacePending();
  if (!store::IsEmptyLine(*line_)) EndLine(true);
}

}  // namespace telvane::formats
