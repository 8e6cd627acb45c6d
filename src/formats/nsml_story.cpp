/*
 * Reads NSML story text in one pass with a character state machine. Head fields (page number,
 * presenter, title, dates) go into NsmlHead, and text after the body tag is fed to a Body. Body
 * builds ReceivedParagraph lines with per-character style and colour, turning P, PI, CC, PB and
 * TAB tags into line ends, flags and modes. ParseNsmlStory builds the slug from the head and finds
 * an earlier story with the same load id. It keeps only the dates of an unchanged version, applies
 * presenter fonts, and merges the story into the run order.
 */
#include "formats/nsml_story.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "runorder/story_status.h"
#include "store/code_pages.h"

namespace telvane::formats {

namespace {

using runorder::ReceivedParagraph;
namespace lf = store::line_flag;
namespace sb = store::style_bit;

// Page number, presenter and title keep at most this many characters as read; the date fields are
// unbounded (npos).
constexpr std::size_t kFieldLimit = 128;
// Entity names are short; a longer one is an "&" that was never a reference.
constexpr std::size_t kEntityLimit = 10;
// No tag this reader acts on is longer; the rest of a long tag is skipped, not kept.
constexpr std::size_t kTagLimit = 64;

// Going through unsigned char keeps std::toupper from receiving a negative value for bytes above
// 127.
char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string UpperOf(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = Upper(c);
  return u;
}

std::string Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Plain ASCII case-insensitive scan; a start beyond the end finds nothing.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0) {
  if (what.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < what.size() && same; ++k)
      same = Upper(text[i + k]) == Upper(what[k]);
    if (same) return i;
  }
  return std::string_view::npos;
}

// A character reference beyond the 8-bit range whose character the line's code page lacks.
constexpr char kNoSuchCharacter = '?';
// Digits that push the value past the last Unicode code point reject the reference, which also
// keeps the unsigned value from overflowing.
constexpr unsigned kLastCodePoint = 0x10FFFF;

// The character an entity name (upper case, without "&" and ";") stands for; nothing for a
// name this reader does not know. A number beyond 255 is the character of that code point in
// the line's code page.
std::optional<char> DecodeEntity(std::string_view name, int code_page) {
  if (name == "GT") return '>';
  if (name == "LT") return '<';
  if (name == "AMP") return '&';
  if (name == "QUOT") return '"';
  if (name == "APOS") return '\'';
  // Numeric references: "#65" is decimal and "#X41" hex, since names arrive upper-cased. For
  // example, "&#x41;" gives 0x41 = 65, the byte 'A'.
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'X';
  std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  unsigned value = 0;
  for (const char c : digits) {
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : hex && c >= 'A' && c <= 'F'               ? c - 'A' + 10
                                                              : -1;
    if (d < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
    if (value > kLastCodePoint) return std::nullopt;
  }
  // A zero reference yields no character, so NUL never enters the text.
  if (value == 0) return std::nullopt;
  // Values up to 255 become that byte directly, whatever the code page.
  if (value <= 255) return static_cast<char>(value);
  const auto byte = store::UnicodeToByte(static_cast<char32_t>(value), code_page);
  // A zero byte from the conversion is treated like a missing one.
  return byte && *byte != 0 ? static_cast<char>(*byte) : kNoSuchCharacter;
}

// Decodes every reference of a finished head field, left to right; an "&" that starts no
// terminated, short name stays as text.
std::string DecodeField(std::string_view s, int code_page) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      const std::size_t end = s.find(';', i + 1);
      // With a ";" within kEntityLimit characters, the reference is consumed even when the name is
      // unknown, so an unknown name vanishes from the field.
      if (end != std::string_view::npos && end - i - 1 <= kEntityLimit) {
        if (const auto c = DecodeEntity(UpperOf(s.substr(i + 1, end - i - 1)), code_page)) {
          out += *c;
        }
        i = end;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Four characters or fewer are never NSML; otherwise the text must open with one of these four tag
// starts, case ignored.
bool LooksLikeNsml(std::string_view text) {
  if (text.size() <= 3) return false;
  const std::string head = UpperOf(text.substr(0, 4));
  return head == "<NSM" || head == "<LOO" || head == "<HEA" || head == "<STO";
}

// Whether the body between its start tag and end_at holds no letter or digit outside tags.
bool BodyIsEmpty(std::string_view text, std::size_t end_at) {
  // A body tag is searched only before end_at; without one the body does not count as empty.
  const std::size_t start = FindNoCase(text.substr(0, end_at), "<body");
  if (start == std::string_view::npos) return false;
  bool in_tag = false;
  // The scan starts at the body tag's "<", so the tag itself is skipped as tag text.
  for (std::size_t i = start; i < end_at; ++i) {
    const char c = text[i];
    if (in_tag) {
      in_tag = c != '>';
    } else if (c == '<') {
      in_tag = true;
    } else if (std::isalnum(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

// The lines of a story body as they are made: the current line, the count of line ends since
// the last body character and the modes that the tags switch.
class Body {
 public:
  explicit Body(const NsmlOptions& o) : o_(o), style_(o.style) {
    cur_ = Fresh();
    // Starting at max_crets means a first paragraph opening adds no blank line when
    // script_as_prompt is on or accept_cr is off.
    line_ends_ = std::max(o.max_crets, 1);
  }

  // While discard is nonzero, ParagraphStart adds nothing. Text, a tab or a caption start clears
  // the value 1, so paragraph tags add no line ends within an instruction (2) or between its end
  // and the next text (1).
  int discard = 0;  // 2 inside an instruction, 1 after one until the next text
  // After the station's skip character the rest of the story is not imported: no text, no
  // line ends, no marks.
  bool skipping = false;

  void Feed(char ch) {
    // The skip character itself is not kept.
    if (o_.skip_char != '\0' && ch == o_.skip_char) skipping = true;
    if (skipping) return;
    const auto c = static_cast<unsigned char>(ch);
    // Every character fed resets the count, even a control code that adds no text.
    line_ends_ = 0;
    switch (c) {
      case 4:
      case 17:
        SetStyle(sb::kInverse, true);
        return;
      case 5:
      case 16:
        SetStyle(sb::kInverse, false);
        return;
      case 8:
      case 20:
        HardReturn();
        NewLine();
        return;
      case 9:
        Put(' ');
        return;
      case 30:
        SetStyle(sb::kUnderline, true);
        return;
      case 31:
        SetStyle(sb::kUnderline, false);
        return;
      default:
        // Other control codes below 32 are dropped.
        if (c >= 32) Put(ch);
    }
  }

  void Tab() {
    if (discard == 1) discard = 0;
    // Blanks go through Feed, so a tab counts as text for the skip and line-end rules; a width of
    // 0 adds nothing.
    for (int i = 0; i < o_.tab_width; ++i) Feed(' ');
  }

  void SetStyle(std::uint8_t bit, bool on) {
    style_ =
        on ? static_cast<std::uint8_t>(style_ | bit) : static_cast<std::uint8_t>(style_ & ~bit);
  }

  void ParagraphStart() {
    if (discard != 0) return;
    const int c0 = line_ends_;
    // With accept_cr and no line end since the last text, the paragraph becomes one blank and
    // counts as a line end.
    if (o_.accept_cr && c0 == 0) {
      Put(' ');
      line_ends_ = 1;
      return;
    }
    PlaceWithReturn();
    if (!fresh_ || HoldsText()) NewLine();
    if (o_.script_as_prompt || !o_.accept_cr) {
      // Only when closing the line added no line end, and the count is below max_crets. With
      // max_crets 2: text then "<p>" closes the line (count 1) and adds no blank. A second "<p>"
      // adds one blank (count 2). A third adds nothing.
      if (line_ends_ == c0 && line_ends_ < o_.max_crets) NewLine();
    } else if (line_ends_ < o_.max_crets + 1) {
      NewLine();
    }
  }

  // Marks the hard return only if text came since the last one; the next paragraph start opens the
  // new line.
  void ParagraphEnd() { PlaceWithReturn(); }

  void PageBreak() { cur_.flags |= lf::kPageBreak; }

  void InstructionStart() {
    EndParagraph();
    // The flag is set by hand because the line EndParagraph opened was made before instruction_
    // was set; later lines take it from Fresh.
    cur_.flags |= lf::kPresenterInstruction;
    instruction_ = true;
    discard = o_.discard_pi_cret ? 2 : 0;
    SetStyle(sb::kInverse, true);
  }

  void InstructionEnd() {
    if (instruction_) {
      // An empty trailing line loses the instruction flag instead of being closed; otherwise it is
      // closed so the next line starts plain.
      PlaceWithReturn();
      instruction_ = false;
      SetStyle(sb::kInverse, false);
      if (fresh_ && !HoldsText()) {
        cur_.flags &= ~lf::kPresenterInstruction;
      } else {
        NewLine();
      }
    }
    // Set even for an end tag with no instruction open.
    discard = o_.discard_pi_cret ? 1 : 0;
  }

  void CaptionStart() {
    if (discard == 1) discard = 0;
    EndParagraph();
    // With caption_only_text no package flag is set; the caption is only styled inverse italic
    // when that option is on.
    if (!o_.caption_only_text) {
      cur_.flags |= lf::kPackage;
      caption_ = true;
    } else if (o_.non_prompted_inverse_italics) {
      SetStyle(sb::kInverse, true);
      SetStyle(sb::kItalic, true);
    }
  }

  void CaptionEnd() {
    if (o_.caption_only_text) {
      SetStyle(sb::kInverse, false);
      SetStyle(sb::kItalic, false);
      // In caption-only mode this makes the closing steps below run, giving the current line its
      // hard return.
      caption_ = true;
    }
    if (!caption_) return;
    PlaceWithReturn();
    caption_ = false;
    if (fresh_ && !HoldsText()) {
      cur_.flags &= ~lf::kPackage;
    } else {
      NewLine();
    }
  }

  std::vector<ReceivedParagraph> Finish() {
    // Appends force_hard_line lines flagged as hard blanks, closing a text line first. With 2: the
    // text line is pushed, then two flagged blank lines follow.
    if (o_.force_hard_line > 0) {
      if (HoldsText()) NewLine();
      cur_.flags |= lf::kHardBlank;
      for (int i = 1; i < o_.force_hard_line; ++i) {
        NewLine();
        cur_.flags |= lf::kHardBlank;
      }
    }
    // A fresh, empty, unflagged last line is dropped.
    if (!fresh_ || HoldsText() || (cur_.flags & lf::kHardBlank) != 0) Push();
    return std::move(lines_);
  }

  bool HasText() const { return has_text_; }

 private:
  // Lines opened inside an instruction or caption inherit its flag on top of the options' line
  // flags.
  ReceivedParagraph Fresh() const {
    ReceivedParagraph p;
    p.flags = o_.line_flags;
    if (instruction_) p.flags |= lf::kPresenterInstruction;
    if (caption_) p.flags |= lf::kPackage;
    return p;
  }
  bool HoldsText() const { return !cur_.text.empty(); }
  // Text, style and colour grow together, one entry per character; Push's trimming relies on their
  // equal length.
  void Put(char c) {
    cur_.text += c;
    cur_.style += static_cast<char>(style_);
    cur_.colour += static_cast<char>(o_.colour);
    pending_ = true;
    fresh_ = false;
    has_text_ = true;
  }
  void HardReturn() { cur_.flags |= lf::kHardReturn; }
  void PlaceWithReturn() {
    if (!pending_) return;
    HardReturn();
    pending_ = false;
  }
  // Always marks a hard return, even on a line with no text.
  void EndParagraph() {
    pending_ = false;
    HardReturn();
    if (HoldsText()) NewLine();
  }
  void Push() {
    // The blank before a line end ends no paragraph.
    while (!cur_.text.empty() && cur_.text.back() == ' ') {
      cur_.text.pop_back();
      cur_.style.pop_back();
      cur_.colour.pop_back();
    }
    lines_.push_back(std::move(cur_));
  }
  void NewLine() {
    pending_ = false;
    Push();
    cur_ = Fresh();
    fresh_ = true;
    ++line_ends_;
  }

  // Held by reference, so the options must outlive the Body.
  const NsmlOptions& o_;
  std::uint8_t style_;
  ReceivedParagraph cur_;
  std::vector<ReceivedParagraph> lines_;
  bool fresh_ = true;
  bool pending_ = false;
  bool instruction_ = false;
  bool caption_ = false;
  bool has_text_ = false;
  int line_ends_ = 0;
};

enum class State { kOutside, kTag, kField, kBody, kEntity };

// Font numbers in the style bits start at 0, so 7 is font 8.
constexpr int kSlugFont = 7;  // font 8, the slug font of presenter scripts

// Replaces only the font bits of each character's style; the font is masked to three bits.
void SetFont(ReceivedParagraph& p, int font) {
  for (char& st : p.style) {
    st = static_cast<char>((static_cast<std::uint8_t>(st) & ~sb::kFontMask) |
                           ((font & 7) << sb::kFontShift));
  }
}

// Where field characters go and how many are kept.
struct Field {
  std::string* text;
  std::size_t limit;
};

}  // namespace

NsmlOptions NsmlOptionsFrom(const config::Settings& s, std::string drop_id_text) {
  using config::Key;
  NsmlOptions o;
  o.cloak_empty = s.Bool(Key::kMainAvstarCloakEmptyStories);
  o.cloak_unnumbered = s.Bool(Key::kMainAvstarCloakUnNumberedStories);
  o.auto_numbering = s.Bool(Key::kMainAvstarAutoStoryNumbering);
  o.presenter_in_slug = s.Bool(Key::kMainAvstarPresenterNameInSlugline);
  o.presenter_start = s.Text(Key::kMainAvstarPresenterStartSequence);
  o.presenter_end = s.Text(Key::kMainAvstarPresenterEndSequence);
  o.caption_only_text = s.Bool(Key::kMainAvstarPromptCaptionOnlyText);
  o.non_prompted_inverse_italics = s.Bool(Key::kMainNonPromptedTextAsInverseItalics);
  o.discard_pi_cret = s.Bool(Key::kMainDiscardPiCret);
  o.host_id_drop = s.Text(Key::kMainHostIdDropString);
  o.drop_id_text = std::move(drop_id_text);
  o.accept_cr = s.Bool(Key::kTemplateAcceptCr);
  o.max_crets = s.Int(Key::kTemplateMaxCrets);
  // Force Hard Line is limited to 0–100 and tab width to 0–32. A skip character or slug bracket is
  // the setting's first character, and '\0' means none.
  o.force_hard_line = std::clamp(s.Int(Key::kTemplateForceHardLine), 0, 100);
  o.script_as_prompt = s.Bool(Key::kScriptScriptAsPrompt);
  o.tab_width = std::clamp(s.Int(Key::kScriptTabWidth), 0, 32);
  o.multi_run = s.Bool(Key::kMenuAvstarMultiRun);
  const std::string& skip = s.Text(Key::kMainHostSkipChar);
  o.skip_char = skip.empty() ? '\0' : skip[0];
  const std::string open = s.Text(Key::kMainSlugOpenBracket);
  const std::string close = s.Text(Key::kMainSlugCloseBracket);
  o.slug_open = open.empty() ? '\0' : open[0];
  o.slug_close = close.empty() ? '\0' : close[0];
  if (s.Bool(Key::kPresenterEnabled)) {
    // Every presenter slot is taken, empty names included; a slot's index plus one is the
    // presenter number.
    for (int n = 1; n <= config::Settings::kPresenters; ++n) {
      o.presenters.push_back(s.Presenter(n).name);
      o.presenter_fonts.push_back(s.Presenter(n).font);
    }
  }
  return o;
}

NsmlRead ReadNsmlText(std::string_view text, const NsmlOptions& options, NsmlText& out) {
  // The output is reset first. kNotNsml means no leading NSML tag or no "</body>" anywhere;
  // kMalformed means no body tag was acted on.
  out = NsmlText{};
  if (!LooksLikeNsml(text)) return NsmlRead::kNotNsml;
  const std::size_t end_tag = FindNoCase(text, "</body>");
  if (end_tag == std::string_view::npos) return NsmlRead::kNotNsml;
  out.empty_body = BodyIsEmpty(text, end_tag);

  NsmlHead& head = out.head;
  // The code page from the line flags' charset bits, used for references above 255.
  const int code_page = store::CodePageOfCharset(
      static_cast<int>(options.line_flags >> store::line_flag::kCharsetShift));
  std::optional<Body> body;
  State state = State::kOutside;
  std::string tag;
  std::string entity;      // upper case, to compare
  std::string entity_raw;  // as written, for an "&" that named nothing
  Field field{nullptr, 0};
  bool stop = false;

  const auto finish_field = [&] {
    // Page number and presenter are trimmed, then decoded; the title is decoded untrimmed; the
    // dates are only trimmed.
    if (field.text == &head.page_number || field.text == &head.presenter) {
      *field.text = DecodeField(Trimmed(*field.text), code_page);
    } else if (field.text == &head.title) {
      *field.text = DecodeField(*field.text, code_page);
    } else if (field.text != nullptr) {
      *field.text = Trimmed(*field.text);
    }
    field = {nullptr, 0};
  };
  const auto start_field = [&](std::string* f, std::size_t limit) {
    // Cleared first, so a repeated field keeps only its last value.
    f->clear();
    field = {f, limit};
    state = State::kField;
  };
  const auto run_tag = [&] {
    // After any tag, reading returns to the body once one has begun.
    state = body ? State::kBody : State::kOutside;
    // A comment ends at its first ">", since tag reading stops there.
    if (tag.rfind("!--", 0) == 0) return;
    // A prefix match lets the body tag carry attributes; a second body tag keeps the existing
    // Body.
    if (tag.rfind("BODY", 0) == 0) {
      if (!body) body.emplace(options);
      state = State::kBody;
      return;
    }
    // Tags are compared whole after upper-casing, so these must be written exactly. Head fields
    // are recognised even inside the body.
    if (tag == "F ID=PAGE-NUMBER") return start_field(&head.page_number, kFieldLimit);
    if (tag == "F ID=PRESENTER") return start_field(&head.presenter, kFieldLimit);
    if (tag == "F ID=TITLE") return start_field(&head.title, kFieldLimit);
    if (tag == "F ID=MODIFY-DATE") return start_field(&head.modify_date, std::string::npos);
    if (tag == "F ID=AIR-DATE") return start_field(&head.air_date, std::string::npos);
    if (tag == "/BODY") {
      // Ends the whole read; text after "</body>" is never looked at.
      stop = true;
      return;
    }
    if (!body) return;
    Body& b = *body;
    // While skipping, these tags are ignored; the other tags still run.
    if (b.skipping && (tag == "P" || tag == "PB" || tag == "TAB" || tag == "PI" || tag == "CC")) {
      return;
    }
    if (tag == "P") {
      b.ParagraphStart();
    } else if (tag == "/P") {
      b.ParagraphEnd();
    } else if (tag == "B" || tag == "/B") {
      // The first character is 'B' only for the opening tag, so "/B" turns bold off.
      b.SetStyle(sb::kBold, tag[0] == 'B');
    } else if (tag == "I" || tag == "/I") {
      b.SetStyle(sb::kItalic, tag[0] == 'I');
    } else if (tag == "U" || tag == "/U") {
      b.SetStyle(sb::kUnderline, tag[0] == 'U');
    } else if (tag == "PI") {
      b.InstructionStart();
    } else if (tag == "/PI") {
      b.InstructionEnd();
    } else if (tag == "CC") {
      b.CaptionStart();
    } else if (tag == "/CC") {
      b.CaptionEnd();
    } else if (tag == "PB") {
      b.PageBreak();
    } else if (tag == "TAB") {
      b.Tab();
    }
  };
  // An "&" that named nothing: its text goes in as written.
  const auto unwind_entity = [&] {
    // The raw text goes through Feed, so the skip and control-code rules apply to it. The entity
    // state is entered only from the body, so body is set.
    body->Feed('&');
    for (const char c : entity_raw) body->Feed(c);
    state = State::kBody;
  };

  for (std::size_t i = 0; i < text.size() && !stop; ++i) {
    const char c = text[i];
    switch (state) {
      case State::kOutside:
        if (c == '<') {
          tag.clear();
          state = State::kTag;
        }
        break;
      case State::kTag:
        if (c == '>') {
          run_tag();
        } else if (tag.size() < kTagLimit) {
          tag += Upper(c);
        }
        break;
      case State::kField:
        if (c == '\n') break;
        // A CR ends the field; characters are then ignored until the next "<".
        if (c == '\r') {
          finish_field();
          state = State::kOutside;
        } else if (c == '<') {
          finish_field();
          tag.clear();
          state = State::kTag;
        } else if (field.text->size() < field.limit) {
          *field.text += c;
        }
        break;
      case State::kBody:
        // NUL, LF and CR add nothing to the body; line ends come only from tags and control codes.
        if (c == '\0' || c == '\n' || c == '\r') break;
        if (c == '&') {
          entity.clear();
          entity_raw.clear();
          state = State::kEntity;
        } else if (c == '<') {
          tag.clear();
          state = State::kTag;
        } else {
          if (body->discard == 1) body->discard = 0;
          body->Feed(c);
        }
        break;
      case State::kEntity:
        if (c == ';') {
          if (body->discard == 1) body->discard = 0;
          // An unknown name ending in ";" adds nothing, though discard is still cleared.
          if (const auto decoded = DecodeEntity(entity, code_page)) body->Feed(*decoded);
          state = State::kBody;
        } else if (entity.size() >= kEntityLimit || c == '<' || c == '&' || c == '\r' ||
                   c == '\n') {
          unwind_entity();
          // Safe because the loop increments i again before reading.
          --i;  // the character is read again as body text
        } else {
          entity += Upper(c);
          entity_raw += c;
        }
        break;
    }
  }
  // Text that ends inside a field or reference still finishes it.
  if (state == State::kField) finish_field();
  if (state == State::kEntity) unwind_entity();
  // A "</body>" met before any body tag stops reading with no Body, which is malformed.
  if (!body) return NsmlRead::kMalformed;
  out.in_body = true;
  out.story.body = body->Finish();
  return NsmlRead::kRead;
}

store::r_object* FindStoryByLoadId(const store::ScriptStore& store, std::string_view key,
                                   bool multi_run, std::int32_t program) {
  // An empty key or kNoNewsroomKey never matches. With multi_run the program must match too; the
  // first match in run order wins.
  if (key.empty() || key == kNoNewsroomKey) return nullptr;
  for (store::r_object* e = store.run_head()->next; e != nullptr && e != store.run_end();
       e = e->next) {
    if (e->load_id == key && (!multi_run || e->program == program)) return e;
  }
  return nullptr;
}

NsmlOutcome ParseNsmlStory(runorder::RunOrder& run, std::string_view key, std::string_view text,
                           bool cloak, const NsmlOptions& options, std::int32_t program,
                           int& auto_number) {
  NsmlText read;
  switch (ReadNsmlText(text, options, read)) {
    case NsmlRead::kNotNsml:
      return {};
    case NsmlRead::kMalformed:
      return {NsmlPlaced::kMalformed};
    case NsmlRead::kRead:
      break;
  }
  store::ScriptStore& store = run.store();
  NsmlHead& head = read.head;
  store::r_object* const earlier = FindStoryByLoadId(store, key, options.multi_run, program);
  // Cloaked when the caller asks, or when the body is empty and empty stories are cloaked.
  bool cloaked = cloak || (options.cloak_empty && read.empty_body);
  // An empty page number can cloak the story when unnumbered stories are cloaked. It becomes "."
  // without auto numbering, the earlier story's identifier when one exists, or else the next
  // number: auto_number 5 gives "5" and leaves 6.
  if (head.page_number.empty()) {
    cloaked = cloaked || options.cloak_unnumbered;
    if (!options.auto_numbering) {
      head.page_number = ".";
    } else if (earlier != nullptr) {
      head.page_number = earlier->story_id;
    } else {
      head.page_number = std::to_string(auto_number++);
    }
  }
  std::string title;
  for (const char c : head.title) {
    // Slug bracket characters are removed from the title; a '\0' setting removes nothing.
    if ((options.slug_open == '\0' || c != options.slug_open) &&
        (options.slug_close == '\0' || c != options.slug_close)) {
      title += c;
    }
  }
  // A presenter counts as named only when its first character is a letter or digit. The slug still
  // gets ",presenter" for any non-empty one: page "3", presenter "A1", start "[", end "] ", title
  // "FIRE" gives "3,A1 [A1] FIRE".
  const bool named_presenter =
      !head.presenter.empty() && std::isalnum(static_cast<unsigned char>(head.presenter[0])) != 0;
  if (options.presenter_in_slug && named_presenter) {
    title = options.presenter_start + head.presenter + options.presenter_end + title;
  }
  std::string slug = head.page_number;
  if (!head.presenter.empty()) slug += "," + head.presenter;
  slug += " " + title;
  ReceivedParagraph& s = read.story.slug;
  s.text = slug;
  s.style.assign(slug.size(), static_cast<char>(options.style));
  s.colour.assign(slug.size(), static_cast<char>(options.colour));
  s.flags = options.line_flags;

  // A version whose modify date is the one already held brings no new text: only its dates.
  // A changed modify date always brings the text in, whatever happened to the air date.
  if (earlier != nullptr && head.modify_date != "0" && head.modify_date == earlier->modify_date) {
    earlier->modify_date = head.modify_date;
    earlier->air_date = head.air_date;
    return {NsmlPlaced::kUnchanged, earlier};
  }

  const std::string upper_presenter = UpperOf(head.presenter);
  for (std::size_t n = 0; n < options.presenters.size(); ++n) {
    // Presenters match without regard to case; the first match sets the number, and no match
    // leaves the number as read.
    if (!upper_presenter.empty() && UpperOf(options.presenters[n]) == upper_presenter) {
      read.story.presenter = static_cast<int>(n) + 1;
      break;
    }
  }
  const bool presenters_in_use = !options.presenters.empty();
  const int presenter = read.story.presenter;
  if (presenters_in_use) {
    // The slug in the slug font, the text in its presenter's font (the text font without one).
    const int font =
        presenter > 0 && static_cast<std::size_t>(presenter) <= options.presenter_fonts.size()
            ? std::clamp(options.presenter_fonts[static_cast<std::size_t>(presenter) - 1], 1, 8)
            : 1;
    SetFont(read.story.slug, kSlugFont);
    for (ReceivedParagraph& p : read.story.body) SetFont(p, font - 1);
  }
  // A replaced story keeps the earlier entry's program number; a new one takes the caller's.
  const std::int32_t earlier_program = earlier != nullptr ? earlier->program : program;
  const runorder::MergeResult merged =
      runorder::MergeReceivedStory(run, earlier, read.story, earlier != nullptr);
  // A merge that yields no entry is reported as malformed.
  if (merged.entry == nullptr) return {NsmlPlaced::kMalformed};
  store::r_object& entry = *merged.entry;
  // Stored so that later versions of this story find this entry.
  entry.load_id = std::string(key);
  entry.program = earlier_program;
  entry.modify_date = head.modify_date;
  entry.air_date = head.air_date;
  const std::string second = UpperOf(entry.second_id);
  // A second identifier equal, case ignored, to either drop string cloaks the story.
  cloaked = cloaked || (!options.host_id_drop.empty() && UpperOf(options.host_id_drop) == second) ||
            (!options.drop_id_text.empty() && UpperOf(options.drop_id_text) == second);
  if (cloaked) runorder::SetCloaked(store, entry, true);
  if (presenters_in_use) {
    store::e_object* const last = runorder::LastLineOfStory(store, entry.line);
    // Stamps the presenter into both the line field and the flag bits of every line from the
    // story's first to its last.
    for (store::e_object* l = entry.line; l != nullptr; l = l->next) {
      l->presenter = presenter;
      l->flags = (l->flags & ~lf::kPresenterMask) |
                 (static_cast<std::uint32_t>(presenter) << lf::kPresenterShift);
      if (l == last) break;
    }
  }
  return {NsmlPlaced::kPlaced, &entry, merged.outcome};
}

}  // namespace telvane::formats
