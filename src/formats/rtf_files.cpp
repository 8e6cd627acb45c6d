#include "formats/rtf_files.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/code_pages.h"

namespace telvane::formats {

namespace {

// Groups deeper than 200 are not stacked: overflow_ counts them, and everything inside them is
// ignored until they close.
constexpr std::size_t kMaxDepth = 200;
constexpr std::size_t kMaxWord = 32;
// The byte the engine takes as a paragraph end.
constexpr std::uint8_t kCr = 13;

enum class Word {
  kPlain,
  kBold,
  kItalic,
  kUnderline,
  kUnderlineOther,
  kUnderlineNone,
  kPar,
  kPage,
  kTab,
  kCharacter,
  kLeftToRight,
  kRightToLeft,
  kHidden,
  kCaps,
  kDip,
  kUnicode,
  kUnicodeSkip,
  kSkipGroup,
  kCell,
  kRow,
  kPageBefore,
  kFontTable,
  kFont,
  kFontCharset,
  kDefaultFont,
  kSection,
  kSectionOnNewPage,
  kSectionOnSamePage,
  kAnsiCodePage,
};

struct Entry {
  Word word;
  std::uint8_t character = 0;
};

// Control words the reader acts on; any other word is read with its parameter and then ignored.
// \par and \line both end a paragraph, and the \sbk words decide whether the next section starts a
// new page.
const std::unordered_map<std::string_view, Entry>& Keywords() {
  static const std::unordered_map<std::string_view, Entry> table = {
      {"plain", {Word::kPlain}},
      {"b", {Word::kBold}},
      {"i", {Word::kItalic}},
      {"ul", {Word::kUnderline}},
      {"uld", {Word::kUnderlineOther}},
      {"uldb", {Word::kUnderlineOther}},
      {"ulnone", {Word::kUnderlineNone}},
      {"par", {Word::kPar}},
      {"line", {Word::kPar}},
      {"page", {Word::kPage}},
      {"pagebb", {Word::kPageBefore}},
      {"tab", {Word::kTab}},
      {"lquote", {Word::kCharacter, 145}},
      {"rquote", {Word::kCharacter, 146}},
      {"ldblquote", {Word::kCharacter, 147}},
      {"rdblquote", {Word::kCharacter, 148}},
      {"bullet", {Word::kCharacter, 149}},
      {"endash", {Word::kCharacter, 150}},
      {"emdash", {Word::kCharacter, 151}},
      {"ltrpar", {Word::kLeftToRight}},
      {"ql", {Word::kLeftToRight}},
      {"rtlpar", {Word::kRightToLeft}},
      {"qr", {Word::kRightToLeft}},
      {"v", {Word::kHidden}},
      {"caps", {Word::kCaps}},
      {"dip", {Word::kDip}},
      {"u", {Word::kUnicode}},
      {"uc", {Word::kUnicodeSkip}},
      {"cell", {Word::kCell}},
      {"row", {Word::kRow}},
      {"fonttbl", {Word::kFontTable}},
      {"f", {Word::kFont}},
      {"fcharset", {Word::kFontCharset}},
      {"deff", {Word::kDefaultFont}},
      {"ansicpg", {Word::kAnsiCodePage}},
      {"sect", {Word::kSection}},
      {"sbkpage", {Word::kSectionOnNewPage}},
      {"sbkeven", {Word::kSectionOnNewPage}},
      {"sbkodd", {Word::kSectionOnNewPage}},
      {"sbknone", {Word::kSectionOnSamePage}},
      {"sbkcol", {Word::kSectionOnSamePage}},
      // Destinations whose text is not part of the script.
      {"colortbl", {Word::kSkipGroup}},
      {"stylesheet", {Word::kSkipGroup}},
      {"info", {Word::kSkipGroup}},
      {"pict", {Word::kSkipGroup}},
      {"result", {Word::kSkipGroup}},
      {"fldinst", {Word::kSkipGroup}},
      {"object", {Word::kSkipGroup}},
      {"header", {Word::kSkipGroup}},
      {"headerl", {Word::kSkipGroup}},
      {"headerr", {Word::kSkipGroup}},
      {"headerf", {Word::kSkipGroup}},
      {"footer", {Word::kSkipGroup}},
      {"footerl", {Word::kSkipGroup}},
      {"footerr", {Word::kSkipGroup}},
      {"footerf", {Word::kSkipGroup}},
      {"footnote", {Word::kSkipGroup}},
      {"revtbl", {Word::kSkipGroup}},
      {"listtable", {Word::kSkipGroup}},
      {"listoverridetable", {Word::kSkipGroup}},
      {"pntext", {Word::kSkipGroup}},
  };
  return table;
}

struct State {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool hidden = false;
  bool caps = false;
  bool dip = false;
  bool skip = false;
  bool font_table = false;
  int font = -1;
  int unicode_skip = 1;
};

struct Font {
  std::string name;
  int code_page = 0;  // none given: the document's own
};

class RtfReader {
 public:
  RtfReader(std::string_view data, TextImport& engine) : data_(data), engine_(engine) {}

  void Run() {
    // Bare CR and LF bytes are layout of the file, not text.
    while (pos_ < data_.size()) {
      const char c = data_[pos_++];
      if (c == '{') {
        OpenGroup();
      } else if (c == '}') {
        CloseGroup();
      } else if (c == '\\') {
        Control();
      } else if (c != '\r' && c != '\n') {
        Text(static_cast<std::uint8_t>(c));
      }
    }
    engine_.Finish();
  }

 private:
  void OpenGroup() {
    // Once overflowing, deeper braces only move the counter, so braces still pair up.
    if (overflow_ > 0 || stack_.size() >= kMaxDepth) {
      ++overflow_;
      return;
    }
    // The state is copied, so settings made inside the group are undone when it closes.
    stack_.push_back(state_);
    group_start_ = true;
  }

  void CloseGroup() {
    group_start_ = false;
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    // A '}' with no open group is ignored.
    if (stack_.empty()) return;
    state_ = stack_.back();
    stack_.pop_back();
  }

  void Text(std::uint8_t c) {
    group_start_ = false;
    if (overflow_ > 0 || state_.skip) return;
    if (pending_skip_ > 0) {
      --pending_skip_;
      return;
    }
    if (state_.font_table) {
      // "{\f1\fcharset204 Name;}": the name runs to the semicolon.
      if (table_font_ >= 0 && c != ';') fonts_[table_font_].name.push_back(static_cast<char>(c));
      if (c == ';') table_font_ = -1;
      return;
    }
    if (state_.hidden) return;
    if (c >= 128) {
      // Bytes of a font of another character set are letters of its code page.
      const auto font = fonts_.find(state_.font);
      // The font's character set decides the code page. With no font, or a font without one, the
      // document's \ansicpg applies, which defaults to 1252. Bytes in 1252 pass through as bytes.
      const int code_page = font == fonts_.end() || font->second.code_page == 0
                                ? document_code_page_
                                : font->second.code_page;
      if (code_page != 1252) {
        Unicode(static_cast<char16_t>(store::ByteToUnicode(c, code_page)));
        return;
      }
    }
    StartSection();
    if (state_.caps) c = store::ToUpperByte(c, store::kDefaultCodePage);
    ApplyStyle();
    engine_.PutChar(c);
  }

  void ApplyStyle() {
    engine_.SetBold(state_.bold);
    engine_.SetItalic(state_.italic);
    engine_.SetUnderline(state_.underline);
    // The font name goes to the engine only when the font changes; a font missing from the table
    // is sent as an empty name.
    if (state_.font != applied_font_) {
      applied_font_ = state_.font;
      const auto font = fonts_.find(state_.font);
      engine_.SetFontNamed(font != fonts_.end() ? std::string_view(font->second.name) : "");
    }
  }

  // Text after a section break that starts a new page: the page breaks before it.
  void StartSection() {
    // Runs before the first text or paragraph end after \sect, so \sbk words that follow \sect
    // still decide. The break is marked only when the engine already holds text.
    if (!section_break_) return;
    section_break_ = false;
    if (section_on_new_page_ && engine_.HasPlacedText()) engine_.MarkPageBreak();
  }

  // A character given by its Unicode value, in the code page of its script.
  void Unicode(char16_t u) {
    // The fallback count is set aside while the character is placed and then restored.
    const int skip = pending_skip_;
    pending_skip_ = 0;
    group_start_ = false;
    if (overflow_ == 0 && !state_.skip && !state_.hidden && !state_.font_table) {
      if (state_.caps && u >= 'a' && u <= 'z') u = static_cast<char16_t>(u - 'a' + 'A');
      StartSection();
      ApplyStyle();
      engine_.PutUnicode(u);
    }
    pending_skip_ = skip;
  }

  // A character the document gives by a control: never counted against \uc's replacement.
  void Character(std::uint8_t c) {
    // Characters given by control words such as \tab or \lquote are placed even while a fallback
    // count is pending, and do not use it up.
    const int skip = pending_skip_;
    pending_skip_ = 0;
    Text(c);
    pending_skip_ = skip;
  }

  void Control() {
    if (pos_ >= data_.size()) return;
    const char c = data_[pos_];
    // A non-letter after the backslash is a one-character control symbol.
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      Symbol(c);
      return;
    }
    std::string_view word;
    const std::size_t start = pos_;
    while (pos_ < data_.size() && pos_ - start < kMaxWord &&
           std::isalpha(static_cast<unsigned char>(data_[pos_]))) {
      ++pos_;
    }
    word = data_.substr(start, pos_ - start);
    bool has_param = false;
    long param = 0;
    bool negative = false;
    if (pos_ < data_.size() && data_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    int digits = 0;
    // Only the first 10 digits enter param, which keeps it inside a long; further digits are
    // consumed and ignored. For example, \fs24 gives the word fs and the parameter 24.
    while (pos_ < data_.size() && std::isdigit(static_cast<unsigned char>(data_[pos_]))) {
      if (digits < 10) param = param * 10 + (data_[pos_] - '0');
      ++digits;
      ++pos_;
      has_param = true;
    }
    if (negative) param = -param;
    // One space after a control word is its delimiter, not text.
    if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
    group_start_ = false;
    // Words in ignored groups are still parsed in full, so the position moves past their
    // parameters.
    if (overflow_ > 0 || state_.skip) return;
    const auto found = Keywords().find(word);
    if (found == Keywords().end()) return;
    // A toggle with no parameter or a nonzero one turns on: \b is on and \b0 is off.
    const bool on = !has_param || param != 0;
    switch (found->second.word) {
      case Word::kPlain:
        state_.bold = state_.italic = state_.underline = false;
        break;
      case Word::kBold:
        state_.bold = on;
        break;
      case Word::kItalic:
        state_.italic = on;
        break;
      case Word::kUnderline:
        if (state_.dip && on) {
          engine_.Command('I');
        } else {
          state_.underline = on;
        }
        break;
      case Word::kUnderlineOther:
        if (!state_.dip) state_.underline = on;
        break;
      case Word::kUnderlineNone:
        state_.underline = false;
        break;
      case Word::kPar:
        if (!state_.hidden) {
          StartSection();
          engine_.PutChar(kCr);
        }
        break;
      case Word::kFontTable:
        state_.font_table = true;
        break;
      case Word::kFont:
        // Inside the font table, \fN opens entry N afresh; elsewhere it selects the current font.
        if (state_.font_table) {
          table_font_ = static_cast<int>(param);
          fonts_[table_font_] = Font{};
        } else {
          state_.font = static_cast<int>(param);
        }
        break;
      case Word::kFontCharset:
        if (state_.font_table && table_font_ >= 0) {
          fonts_[table_font_].code_page = store::CodePageOfCharset(static_cast<int>(param));
        }
        break;
      case Word::kDefaultFont:
        state_.font = static_cast<int>(param);
        break;
      case Word::kAnsiCodePage:
        // An unknown \ansicpg leaves the document's code page as it was.
        if (store::IsKnownCodePage(static_cast<int>(param))) {
          document_code_page_ = static_cast<int>(param);
        }
        break;
      case Word::kSection:
        if (!state_.hidden) {
          // The line ends at once, but the page break waits for StartSection, because a section's
          // \sbk words follow \sect. "\sect\sbknone Text" gives a line end and no page break.
          engine_.PutChar(kCr);
          section_break_ = true;
          // A section starts on a new page unless its own words say otherwise.
          section_on_new_page_ = true;
        }
        break;
      case Word::kSectionOnNewPage:
        section_on_new_page_ = true;
        break;
      case Word::kSectionOnSamePage:
        section_on_new_page_ = false;
        break;
      case Word::kPage:
        engine_.MarkPageBreak();
        break;
      case Word::kPageBefore:
        // The paragraph starts a page: the page breaks after the paragraph before it.
        if (engine_.HasPlacedText()) engine_.MarkPageBreak();
        break;
      case Word::kTab:
      case Word::kCell:
        // Tabs and table cells both become a space.
        Character(' ');
        break;
      case Word::kRow:
        if (!state_.hidden) engine_.PutChar(kCr);
        break;
      case Word::kCharacter:
        Character(found->second.character);
        break;
      case Word::kLeftToRight:
        engine_.SetRightToLeft(false);
        break;
      case Word::kRightToLeft:
        engine_.SetRightToLeft(true);
        break;
      case Word::kHidden:
        state_.hidden = on;
        break;
      case Word::kCaps:
        state_.caps = on;
        break;
      case Word::kDip:
        state_.dip = true;
        break;
      case Word::kUnicode: {
        // Negative values stand for the upper half of the 16-bit range.
        Unicode(static_cast<char16_t>(param < 0 ? param + 65536 : param));
        pending_skip_ = state_.unicode_skip;
        break;
      }
      case Word::kUnicodeSkip:
        state_.unicode_skip = static_cast<int>(std::clamp(param, 0L, 8L));
        break;
      case Word::kSkipGroup:
        // The document's own group is never skipped whole.
        if (!stack_.empty()) state_.skip = true;
        break;
    }
  }

  void Symbol(char c) {
    switch (c) {
      case '\'': {
        if (pos_ + 2 > data_.size()) return;
        const auto hex = [](char h) -> int {
          if (h >= '0' && h <= '9') return h - '0';
          if (h >= 'a' && h <= 'f') return h - 'a' + 10;
          if (h >= 'A' && h <= 'F') return h - 'A' + 10;
          return -1;
        };
        const int hi = hex(data_[pos_]);
        const int lo = hex(data_[pos_ + 1]);
        if (hi < 0 || lo < 0) return;
        pos_ += 2;
        group_start_ = false;
        // "\'e9" gives byte 233, which Text maps through the font's code page unless that is 1252.
        Text(static_cast<std::uint8_t>(hi * 16 + lo));
        return;
      }
      case '*':
        // The group becomes an ignored destination whether or not the word after \* is known.
        if (overflow_ == 0) state_.skip = true;
        return;
      case '_':
        Character('-');
        return;
      case '~':
        // \~ becomes byte 160.
        Character(160);
        return;
      case '-':
      case ':':
      case '\\':
      case '{':
      case '|':
      case '}':
        Character(static_cast<std::uint8_t>(c));
        return;
      case '\r':
      case '\n':
        // A backslash before a line end is a paragraph end.
        if (overflow_ == 0 && !state_.skip && !state_.hidden) engine_.PutChar(kCr);
        return;
      default:
        return;
    }
  }

  std::string_view data_;
  TextImport& engine_;
  std::size_t pos_ = 0;
  std::vector<State> stack_;
  State state_;
  std::size_t overflow_ = 0;
  int pending_skip_ = 0;
  bool group_start_ = false;
  std::map<int, Font> fonts_;
  int document_code_page_ = 1252;
  int table_font_ = -1;
  // The font whose name was last sent to the engine; -1 before any has been sent.
  int applied_font_ = -1;
  bool section_break_ = false;
  bool section_on_new_page_ = true;
};

const char* StyleWords(int bits) {
  static constexpr const char* kWords[8] = {"",      "\\b ",     "\\i ",     "\\b\\i ",
                                            "\\ul ", "\\b\\ul ", "\\i\\ul ", "\\b\\i\\ul "};
  return kWords[bits & 7];
}

// Escapes backslash and braces, writes the bytes that the reader's \lquote to \emdash words give
// back as those words, writes other bytes above 127 as \'hh (233 gives \'e9), and writes the rest
// as they are.
void WriteCharacter(std::string& out, std::uint8_t c) {
  static constexpr const char* kTypographic[7] = {"lquote", "rquote", "ldblquote", "rdblquote",
                                                  "bullet", "endash", "emdash"};
  if (c == '\\' || c == '{' || c == '}') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (c >= 145 && c <= 151) {
    out += '\\';
    out += kTypographic[c - 145];
    out += ' ';
  } else if (c >= 128) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\'";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  } else {
    out += static_cast<char>(c);
  }
}

}  // namespace

void ImportRtf(std::string_view data, TextImport& engine) {
  RtfReader(data, engine).Run();
}

const store::e_object* StoryEndOf(const store::ScriptStore& store, const store::e_object* first) {
  // A story ends at the next slug line after first; the result is null when none comes before the
  // store's edit tail.
  for (const store::e_object* l = first->next; l != store.edit_tail(); l = l->next) {
    if (store::IsSlugLine(*l)) return l;
  }
  return nullptr;
}

std::string ExportRtf(std::span<const ExportLine> lines,
                      const std::array<std::string, 8>& font_names) {
  namespace sb = store::style_bit;
  namespace lf = store::line_flag;
  // 1. The prompt fonts' families and pitches are not known here: every font is written as
  // a variable-pitch font of no stated family.
  std::string out = "{\\rtf1\\ansi \\deff0\\deflang1033{\\fonttbl";
  for (int n = 0; n < 8; ++n) {
    out += "{\\f" + std::to_string(n) + "\\fnil\\fcharset0\\fprq2 " +
           font_names[static_cast<std::size_t>(n)] + ";}";
  }
  out += "}\\pard\\plain ";
  // 2.
  std::uint8_t previous = 0;
  // The opening font is that of the first line's first character; with no lines or no style, it is
  // \f0.
  if (!lines.empty() && !lines.front().style.empty()) {
    previous = static_cast<std::uint8_t>(lines.front().style[0]) & sb::kFontMask;
  }
  out += "\\f" + std::to_string(previous >> sb::kFontShift) + " ";
  // 3.
  for (const ExportLine& line : lines) {
    // An empty line is a paragraph end on its own.
    if (line.text.empty()) {
      out += "\r\n\\par ";
      continue;
    }
    const bool slug = (line.flags & lf::kSlugLine) != 0;
    // A slug line starts a paragraph of its own and, further down, ends one.
    if (slug) out += "\r\n\\par ";
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      const auto st = static_cast<std::uint8_t>(i < line.style.size() ? line.style[i] : 0);
      // A style change closes the open group, if any, and opens a new one when the new style is
      // styled, so bold, italic and underline end with their run. Going from one styled run to
      // another gives "}{" and restates the words. A font switch is written after them, inside the
      // new group.
      if (st != previous) {
        const bool was_styled = (previous & sb::kStyleMask) != 0;
        const bool styled = (st & sb::kStyleMask) != 0;
        if (was_styled && styled) {
          out += "}{";
        } else if (styled) {
          out += "{";
        } else if (was_styled) {
          out += "}";
        }
        if (styled) out += StyleWords(st & 7);
        if ((st & sb::kFontMask) != (previous & sb::kFontMask)) {
          out += "\\f" + std::to_string((st & sb::kFontMask) >> sb::kFontShift) + " ";
        }
        previous = st;
      }
      WriteCharacter(out, static_cast<std::uint8_t>(line.text[i]));
    }
    // A soft-wrapped line is joined to the next by a space; slug lines and hard returns end the
    // paragraph.
    out += slug || (line.flags & lf::kHardReturn) != 0 ? "\r\n\\par " : " ";
  }
  // 4.
  if ((previous & sb::kStyleMask) != 0) out += "}";
  out += "}";
  return out;
}

std::string ExportRtf(const store::ScriptStore& store, const store::e_object* first,
                      const store::e_object* end, bool with_cloaked,
                      const std::array<std::string, 8>& font_names) {
  // The lines from first up to end are copied through CopyExportLines, with with_cloaked passed
  // along, and written by the overload above.
  return ExportRtf(CopyExportLines(store, first, end, with_cloaked), font_names);
}

}  // namespace telvane::formats
