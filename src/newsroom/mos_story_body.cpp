/*
 * Converts a received MOS storyBody element tree into script paragraphs, item cue messages and a
 * presenter number, and also provides the code-page mapping and roItemCue builders used elsewhere.
 * ConvertStoryBody builds one Converter, walks the tree with Visit, which interleaves each
 * element's own text with its children at their recorded offsets, and then calls Finish. The walk
 * keeps one line in progress whose text, style and colour strings grow together, one byte each per
 * character. EndLine trims that line, pushes it and starts the next one with the flags of the
 * current kind. Items are either written at once as slug lines of their own, or gathered and
 * attached to prompted lines by Finish.
 */
#include "newsroom/mos_story_body.h"

#include <algorithm>
#include <optional>

#include "store/code_pages.h"
#include "store/line_record.h"

namespace telvane::newsroom {
namespace {

using runorder::ReceivedParagraph;
namespace lf = store::line_flag;
namespace sb = store::style_bit;

// Line flag bits holding a line's character set; PutCharacter replaces only these and keeps the
// rest of the flags.
constexpr std::uint32_t kCharsetBits = lf::kCharsetMask;
constexpr std::size_t kMaxStudioText = 1024;

// One UTF-8 sequence at i (advancing i); U+FFFD for a broken one.
char32_t NextScalar(std::string_view text, std::size_t& i) {
  // The lead byte sets the length: for C3 A9, extra is 1, c starts as 0xC3 & 0x1F = 3, then 3 << 6
  // | 0x29 gives U+00E9.
  const auto b = static_cast<unsigned char>(text[i++]);
  if (b < 0x80) return b;
  // A lone continuation byte (0x80 to 0xBF) gives -1, so only that byte is consumed and U+FFFD is
  // returned.
  const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t c = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // A missing or wrong continuation byte is not consumed, so the next call starts at it.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return c;
}

// Folds only ASCII A to Z, so other bytes must match exactly; strings of different length never
// match.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// The kind of line being written; each has its own line flags and style bits.
enum class Kind { kText, kInstruction, kPackage, kExplanatory, kItem };

// Single-use walker: construct it, Visit the root, then call Finish, which moves out_ away.
class Converter {
 public:
  Converter(const StoryBodyOptions& options, const CueContext& cue) : options_(options), cue_(cue) {
    Start();
  }

  // For text "ab cd" with one child at 2, this emits Text("ab"), then the child, then Text(" cd");
  // done never moves back, so a child whose offset is below its predecessor's emits no text twice.
  void Visit(const MosElement& element) {
    std::size_t done = 0;
    for (const MosElement& child : element.children) {
      const std::size_t at = std::min(child.at, element.text.size());
      if (at > done) Text(std::string_view(element.text).substr(done, at - done));
      done = std::max(done, at);
      Element(child);
    }
    if (done < element.text.size()) Text(std::string_view(element.text).substr(done));
  }

  ConvertedBody Finish() {
    // The line in progress is flushed first so that cues can target it and the forced blank lines
    // come after it.
    EndLine();
    AttachCues();
    for (int i = 0; i < std::clamp(options_.force_hard_lines, 0, 100); ++i) {
      ReceivedParagraph blank;
      blank.flags = options_.line_flags | lf::kHardReturn | lf::kHardBlank;
      out_.paragraphs.push_back(std::move(blank));
    }
    return std::move(out_);
  }

 private:
  // A deferred item: its two cue messages and the index the line in progress would take, used by
  // AttachCues.
  struct Cue {
    std::size_t paragraph;  // the paragraph being written when the item came
    std::string a;
    std::string b;
  };

  void Element(const MosElement& e) {
    const std::string& n = e.name;
    if (n == "p") {
      Paragraph();
      Visit(e);
    } else if (n == "b" || n == "i" || n == "u") {
      // Only this bit is restored to its state before the element, so nested <b><b> stays bold
      // after the inner one closes.
      const std::uint8_t bit = n == "b" ? sb::kBold : n == "i" ? sb::kItalic : sb::kUnderline;
      const std::uint8_t was = styles_;
      styles_ |= bit;
      Visit(e);
      styles_ = static_cast<std::uint8_t>((styles_ & ~bit) | (was & bit));
    } else if (n == "em") {
      // Only the em bits not already on are set and later cleared, so an em inside b leaves bold
      // on.
      const std::uint8_t on = options_.em_styles & static_cast<std::uint8_t>(~styles_);
      styles_ |= on;
      Visit(e);
      styles_ &= static_cast<std::uint8_t>(~on);
    } else if (n == "tab") {
      // Put drops spaces at the start of a line, so a tab there adds nothing.
      for (int k = 0; k < std::clamp(options_.tab_width, 0, 32); ++k) Put(' ');
      Visit(e);
    } else if (n == "pi") {
      Within(Kind::kInstruction, e);
    } else if (n == "pkg") {
      Within(Kind::kPackage, e);
    } else if (n == "qi") {
      Within(Kind::kExplanatory, e);
    } else if (n == "storyPresenter") {
      Presenter(TrimBlanks(e.text));
    } else if (n == "storyItem") {
      Item(e);
    } else if (n == "item" || n == "storyPresenterRR") {
      // Items of the running order and presenter read rates are not script text.
    } else {
      // Text of anything else (si, metadata) stays out; the formatting inside still counts.
      ++skipping_;
      // A counter rather than a flag, so text stays out until the outermost skipped element
      // closes.
      Visit(e);
      --skipping_;
    }
  }

  void Within(Kind kind, const MosElement& e) {
    const Kind was = kind_;
    NewKindLine(kind);
    Visit(e);
    NewKindLine(was);
  }

  void NewKindLine(Kind kind) {
    // EndLine already ran Start under the old kind, so Start runs again to give the new line this
    // kind's flags.
    EndLine();
    kind_ = kind;
    Start();
  }

  // A p element: the line written so far ends, once.
  void Paragraph() {
    if (!cur_.text.empty()) {
      // With accept_cr, a p after text only adds a space; Put clears joined_ on the next non-blank
      // byte, so only a second p with no text between ends the line.
      if (options_.accept_cr && !joined_) {
        // The first break after text joins the paragraphs with a blank.
        Put(' ');
        joined_ = true;
        return;
      }
      EndLine();
    } else if (joined_) {
      EndLine();
    } else if (!out_.paragraphs.empty() && breaks_ < std::max(options_.max_crets, 1)) {
      EndLine(true);
      ++breaks_;
    }
  }

  void Text(std::string_view utf8) {
    if (skipping_ > 0) return;
    std::size_t i = 0;
    while (i < utf8.size()) {
      const char32_t c = NextScalar(utf8, i);
      const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
      if (!blank && c < ' ') continue;
      if (options_.enps_brackets && Bracket(c)) continue;
      if (in_studio_text_) {
        if (studio_.size() < kMaxStudioText) store::AppendUtf8(studio_, blank ? ' ' : c);
      } else if (blank) {
        // Layout of the message between elements is not text; a run of blanks is one.
        if (!cur_.text.empty() && cur_.text.back() != ' ') Put(' ');
      } else {
        PutCharacter(c);
      }
    }
  }

  // Returns true when c is consumed. Each closer returns to plain text rather than to the kind
  // before, so brackets do not nest; a ']' with no open '[' is written as text.
  bool Bracket(char32_t c) {
    switch (c) {
      case '(':
        NewKindLine(Kind::kExplanatory);
        return true;
      case '{':
        NewKindLine(Kind::kInstruction);
        return true;
      case '<':
        NewKindLine(Kind::kPackage);
        return true;
      case ')':
      case '}':
      case '>':
        NewKindLine(Kind::kText);
        return true;
      case '[':
        in_studio_text_ = true;
        studio_.clear();
        return true;
      case ']':
        if (!in_studio_text_) return false;
        in_studio_text_ = false;
        {
          int charset = 0;
          // Studio text alone is enough for EndLine to keep the line.
          cur_.studio_text += ToScriptBytes(TrimBlanks(studio_), charset);
        }
        return true;
      default:
        return false;
    }
  }

  void PutCharacter(char32_t c) {
    const int page = CodePageOfCharacter(c);
    const std::optional<std::uint8_t> byte = store::UnicodeToByte(c, page);
    // Only the first non-Western character of a line sets its character set; later ones from other
    // blocks leave it alone.
    if (page != store::kDefaultCodePage && !charset_set_) {
      cur_.flags = (cur_.flags & ~kCharsetBits) |
                   static_cast<std::uint32_t>(CharsetOfCodePage(page)) << lf::kCharsetShift;
      charset_set_ = true;
    }
    Put(static_cast<char>(byte.value_or('?')));
    // Punctuation alone never sets has_text.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
        (c >= 0xC0 && c != 0xFFFD)) {
      out_.has_text = true;
    }
  }

  void Put(char byte) {
    // Each byte adds one style and one colour byte, keeping the three strings the same length,
    // which the trimming in EndLine relies on.
    if (byte == ' ' && cur_.text.empty()) return;
    cur_.text += byte;
    cur_.style += static_cast<char>(StyleByte());
    cur_.colour += static_cast<char>(options_.colour);
    breaks_ = 0;
    if (byte != ' ') joined_ = false;
  }

  std::uint8_t StyleByte() const {
    std::uint8_t style = options_.style | styles_;
    const bool non_prompted_look = options_.non_prompted_inverse_italics;
    switch (kind_) {
      case Kind::kInstruction:
        style |= sb::kInverse;
        break;
      case Kind::kPackage:
        if (options_.caption_package && non_prompted_look) style |= sb::kInverse | sb::kItalic;
        break;
      case Kind::kExplanatory:
        if (options_.inverse_explanatory) style |= sb::kInverse;
        break;
      case Kind::kItem: {
        // event_font counts from 1 and is clamped to 1..8, so the font field holds 0..7; 8 gives
        // 7.
        const int font = std::clamp(options_.event_font, 1, 8) - 1;
        style = static_cast<std::uint8_t>((style & ~sb::kFontMask) | font << sb::kFontShift);
        break;
      }
      case Kind::kText:
        break;
    }
    return style;
  }

  std::uint32_t KindFlags() const {
    // When the matching caption option is on, the line gets no kind flag.
    switch (kind_) {
      case Kind::kInstruction:
        return options_.caption_presenter ? 0 : lf::kPresenterInstruction;
      case Kind::kPackage:
        return options_.caption_package ? 0 : lf::kPackage;
      case Kind::kExplanatory:
        return options_.caption_explanatory ? 0 : lf::kPresenterInstruction;
      case Kind::kText:
      case Kind::kItem:
        return 0;
    }
    return 0;
  }

  void Start() {
    // kind_ and styles_ carry over to the new line; the charset and join state do not.
    cur_ = ReceivedParagraph{};
    cur_.flags = options_.line_flags | KindFlags();
    charset_set_ = false;
    joined_ = false;
  }

  // Ends the line being written; an empty one only when blank is asked for.
  void EndLine(bool blank = false) {
    while (!cur_.text.empty() && cur_.text.back() == ' ') {
      cur_.text.pop_back();
      cur_.style.pop_back();
      cur_.colour.pop_back();
    }
    // Otherwise the line is dropped and only Start runs; only a non-blank line sets breaks_ to 1.
    if (!cur_.text.empty() || blank || !cur_.studio_text.empty()) {
      cur_.flags |= lf::kHardReturn;
      out_.paragraphs.push_back(std::move(cur_));
      if (!blank) breaks_ = 1;
    }
    Start();
  }

  void Presenter(const std::string& name) {
    if (name.empty()) return;
    int charset = 0;
    const std::string bytes = ToScriptBytes(name, charset);
    // The first match wins and is numbered from 1; once a presenter is set, a later storyPresenter
    // cannot replace it.
    for (std::size_t k = 0; k < options_.presenters.size() && out_.presenter == 0; ++k) {
      if (SameIgnoringCase(options_.presenters[k], bytes)) out_.presenter = static_cast<int>(k) + 1;
    }
    if (!options_.extract_presenter_names) return;
    const Kind was = kind_;
    NewKindLine(Kind::kInstruction);
    for (std::size_t i = 0; i < name.size();) PutCharacter(NextScalar(name, i));
    NewKindLine(was);
  }

  void Item(const MosElement& e) {
    const std::string mos_id = e.Value("mosID");
    const std::string item_id = e.Value("itemID");
    const std::string slug = e.Value("itemSlug");
    if (mos_id.empty() || item_id.empty()) return;
    // Cue a gives the item's mosID as its ncsID, while cue b uses the received message's ncsID.
    Cue cue{out_.paragraphs.size(),
            ItemCueMessage(cue_.mos_id, mos_id, mos_id, cue_.ro_id, cue_.story_id, item_id, &slug),
            ItemCueMessage(cue_.mos_id, cue_.ncs_id, mos_id, cue_.ro_id, cue_.story_id, item_id,
                           &slug)};
    if (!options_.prompt_items) {
      cues_.push_back(std::move(cue));
      return;
    }
    const Kind was = kind_;
    NewKindLine(Kind::kItem);
    for (std::size_t i = 0; i < slug.size();) PutCharacter(NextScalar(slug, i));
    // EndLine(true) pushes the line even for an empty slug, so back() is the item line; it leaves
    // breaks_ unchanged, so breaks_ is set below.
    EndLine(true);
    ReceivedParagraph& line = out_.paragraphs.back();
    line.state |= store::line_state::kMosEvent;
    line.cue_a = std::move(cue.a);
    line.cue_b = std::move(cue.b);
    breaks_ = 1;
    kind_ = was;
    Start();
  }

  static bool Prompted(const ReceivedParagraph& p) {
    // Package and cloaked lines are not prompted, so cues never land on them.
    return !p.text.empty() && (p.flags & (lf::kPackage | lf::kCloaked)) == 0;
  }

  // Each item's cue goes on the nearest prompted line at or after where it stood, else the
  // nearest before; a line carries one cue, so a further one gets an empty line of its own.
  void AttachCues() {
    auto& ps = out_.paragraphs;
    for (Cue& cue : cues_) {
      std::optional<std::size_t> target;
      for (std::size_t k = cue.paragraph; k < ps.size() && !target; ++k) {
        if (Prompted(ps[k])) target = k;
      }
      for (std::size_t k = std::min(cue.paragraph, ps.size()); k > 0 && !target; --k) {
        if (Prompted(ps[k - 1])) target = k - 1;
      }
      if (!target || !ps[*target].cue_a.empty()) {
        ReceivedParagraph own;
        own.flags = options_.line_flags | lf::kHardReturn;
        const std::size_t at = target ? *target + 1 : std::min(cue.paragraph, ps.size());
        ps.insert(ps.begin() + static_cast<std::ptrdiff_t>(at), std::move(own));
        // Later cues at or past the insertion point shift by one, so they still refer to the same
        // lines.
        for (Cue& later : cues_) {
          if (&later != &cue && later.paragraph >= at) ++later.paragraph;
        }
        target = at;
      }
      ps[*target].state |= store::line_state::kMosEvent;
      ps[*target].cue_a = std::move(cue.a);
      ps[*target].cue_b = std::move(cue.b);
    }
  }

  // References, so options and cue must outlive the Converter; ConvertStoryBody keeps both alive
  // throughout.
  const StoryBodyOptions& options_;
  const CueContext& cue_;
  ConvertedBody out_;
  ReceivedParagraph cur_;
  Kind kind_ = Kind::kText;
  std::uint8_t styles_ = 0;
  bool charset_set_ = false;
  // Lines ended since the last written byte: 1 after a text line, rising with each blank line.
  int breaks_ = 0;
  bool joined_ = false;
  int skipping_ = 0;
  bool in_studio_text_ = false;
  std::string studio_;
  std::vector<Cue> cues_;
};

}  // namespace

int CodePageOfCharacter(char32_t c) {
  if (c >= 0x0370 && c <= 0x03FF) return 1253;
  if (c >= 0x0400 && c <= 0x04FF) return 1251;
  if (c >= 0x0590 && c <= 0x05FF) return 1255;
  if (c >= 0x0600 && c <= 0x06FF) return 1256;
  if (c >= 0x0E00 && c <= 0x0E7F) return 874;
  return store::kDefaultCodePage;
}

int CharsetOfCodePage(int code_page) {
  switch (code_page) {
    case 1253:
      return 161;
    case 1251:
      return 204;
    case 1255:
      return 177;
    case 1256:
      return 178;
    case 874:
      return 222;
    default:
      return store::kDefaultCharset;
  }
}

// charset is written only for the first non-Western character, so callers seed it with the value
// to keep when there is none.
std::string ToScriptBytes(std::string_view utf8, int& charset) {
  std::string out;
  bool set = false;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = NextScalar(utf8, i);
    const int page = CodePageOfCharacter(c);
    if (page != store::kDefaultCodePage && !set) {
      charset = CharsetOfCodePage(page);
      set = true;
    }
    out += static_cast<char>(store::UnicodeToByte(c, page).value_or('?'));
  }
  return out;
}

ConvertedBody ConvertStoryBody(const MosElement& body, const StoryBodyOptions& options,
                               const CueContext& cue) {
  Converter converter(options, cue);
  converter.Visit(body);
  return converter.Finish();
}

std::string ItemCueMessage(const std::string& mos_id, const std::string& ncs_id,
                           const std::string& item_mos_id, const std::string& ro_id,
                           const std::string& story_id, const std::string& item_id,
                           const std::string* item_slug) {
  // Each line ends in CR LF, and the itemSlug line appears only when item_slug is non-null.
  std::vector<std::string> lines = {"<mos>",
                                    MosLine("mosID", mos_id),
                                    MosLine("ncsID", ncs_id),
                                    "<roItemCue>",
                                    MosLine("mosID", item_mos_id),
                                    MosLine("roID", ro_id),
                                    MosLine("storyID", story_id),
                                    MosLine("itemID", item_id)};
  if (item_slug != nullptr) lines.push_back(MosLine("itemSlug", *item_slug));
  lines.push_back(MosLine("roEventType", "Prompter"));
  lines.push_back("<roEventTime></roEventTime>");
  lines.push_back("</roItemCue>");
  lines.push_back("</mos>");
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace telvane::newsroom
