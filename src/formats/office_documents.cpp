/*
 * Reads the text of a zipped word-processor document and feeds it to a TextImport engine. Only the
 * main document part is read: the Office Open XML document part or the OpenDocument content part.
 * PackagedDocumentKind picks the family from the archive's parts, and ImportPackagedDocument reads
 * that one part and runs expat over it, with namespace names shortened to prefixes such as "w:" or
 * "text:". A handler for the family turns elements into a flat list of Events: characters, style
 * changes, paragraph, line, cell, row and page breaks, and tabs. Subtrees that hold no read text
 * are skipped. Feed replays the events into the engine only after the whole part has parsed, so
 * malformed XML leaves the engine untouched.
 */
#include "formats/office_documents.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "formats/zip_archive.h"

namespace telvane::formats {

namespace {

// The read limit passed to the archive for the main part; when Read gives nothing back, the import
// reports the part as damaged or too large.
constexpr std::size_t kPartLimit = 64 * 1024 * 1024;
constexpr std::string_view kContentTypes = "[Content_Types].xml";
constexpr std::string_view kWordPart = "word/document.xml";
constexpr std::string_view kOdtPart = "content.xml";
constexpr std::string_view kOdtMime = "application/vnd.oasis.opendocument.text";

// What a document says, in order; the engine is fed only once the whole part has parsed.
struct Event {
  enum Kind : std::uint8_t {
    kChar,
    kStyle,
    kParagraphEnd,
    kLineBreak,
    kCell,
    kRowEnd,
    kPageBreak,
    kPageBreakBefore,
    kTab,
  };
  // unit is used only by kChar and style only by kStyle; the other kinds carry neither.
  Kind kind;
  char16_t unit = 0;
  std::uint8_t style = 0;  // bold 1, italic 2, underline 4
};

constexpr std::uint8_t kBold = 1;
constexpr std::uint8_t kItalic = 2;
constexpr std::uint8_t kUnderline = 4;

// Namespaces by their short names, for both document families.
std::string_view ShortNamespace(std::string_view uri) {
  // Both the transitional and the strict WordprocessingML namespaces map to "w", so one set of
  // names serves either; an unlisted URI gives an empty view.
  static const std::map<std::string_view, std::string_view> known = {
      {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", "w"},
      {"http://purl.oclc.org/ooxml/wordprocessingml/main", "w"},
      {"http://schemas.openxmlformats.org/markup-compatibility/2006", "mc"},
      {"urn:oasis:names:tc:opendocument:xmlns:office:1.0", "office"},
      {"urn:oasis:names:tc:opendocument:xmlns:text:1.0", "text"},
      {"urn:oasis:names:tc:opendocument:xmlns:table:1.0", "table"},
      {"urn:oasis:names:tc:opendocument:xmlns:style:1.0", "style"},
      {"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0", "fo"},
      {"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0", "draw"},
  };
  const auto it = known.find(uri);
  return it == known.end() ? std::string_view() : it->second;
}

// "uri|local" as "w:local"; names of other namespaces keep only their local part after "?:".
std::string ShortName(const XML_Char* name) {
  const std::string_view full(name);
  const std::size_t bar = full.find('|');
  // expat reports a name without a namespace with no separator, and it is kept as it is.
  if (bar == std::string_view::npos) return std::string(full);
  const std::string_view ns = ShortNamespace(full.substr(0, bar));
  // An unlisted namespace becomes "?", so "urn:x|foo" gives "?:foo", which no handler matches.
  return std::string(ns.empty() ? "?" : ns) + ":" + std::string(full.substr(bar + 1));
}

std::string Attribute(const XML_Char** attributes, std::string_view name) {
  // The list alternates name and value and ends at a null name. Names are compared in short form,
  // so "w:val" matches in either Word namespace; an absent attribute gives an empty string.
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    if (ShortName(attributes[i]) == name) return attributes[i + 1];
  }
  return {};
}

// Appends UTF-8 text as UTF-16 units (characters beyond 16 bits have no code page byte).
void AppendText(std::vector<Event>& out, std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<std::uint8_t>(utf8[i]);
    // The lead byte fixes the sequence length and its payload bits. For example, "é" is C3 A9: the
    // length is 2 and cp = (0xC3 & 0x1F) << 6 | (0xA9 & 0x3F) = 0xE9.
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 7);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      cp = cp << 6 | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
    }
    i += length;
    // Line and tab structure comes only from elements, so CR, LF and tab in character data read as
    // spaces.
    if (cp == '\r' || cp == '\n' || cp == '\t') cp = ' ';
    // Each character above 0xFFFF becomes one '?'.
    out.push_back({Event::kChar, cp > 0xFFFF ? u'?' : static_cast<char16_t>(cp)});
  }
}

class Handler {
 public:
  virtual ~Handler() = default;
  virtual void Start(const std::string& name, const XML_Char** attributes) = 0;
  virtual void End(const std::string& name) = 0;
  virtual void Text(std::string_view text) = 0;
};

// Runs expat over a part with namespaces resolved; false when the XML is not well formed.
bool Parse(std::string_view xml, Handler& handler) {
  // With '|' as the separator, expat gives each namespaced name as "uri|local", the form ShortName
  // splits.
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
      XML_ParserCreateNS(nullptr, '|'), &XML_ParserFree);
  if (!parser) return false;
  XML_SetUserData(parser.get(), &handler);
  XML_SetElementHandler(
      parser.get(),
      [](void* h, const XML_Char* name, const XML_Char** attributes) {
        static_cast<Handler*>(h)->Start(ShortName(name), attributes);
      },
      [](void* h, const XML_Char* name) { static_cast<Handler*>(h)->End(ShortName(name)); });
  XML_SetCharacterDataHandler(parser.get(), [](void* h, const XML_Char* s, int n) {
    static_cast<Handler*>(h)->Text(std::string_view(s, static_cast<std::size_t>(n)));
  });
  constexpr std::size_t kPiece = 1 << 20;
  // The part is fed in 1 MiB pieces, and only the last one is marked final. The at == 0 test makes
  // an empty part still get one final call, which expat rejects because there is no root element.
  // For 2.5 MiB the pieces start at 0, 1 and 2 MiB, and the third is final since 3 MiB >= 2.5 MiB.
  for (std::size_t at = 0; at < xml.size() || at == 0; at += kPiece) {
    const std::string_view piece = xml.substr(std::min(at, xml.size()), kPiece);
    const bool last = at + kPiece >= xml.size();
    if (XML_Parse(parser.get(), piece.data(), static_cast<int>(piece.size()), last ? 1 : 0) !=
        XML_STATUS_OK) {
      return false;
    }
    if (last) break;
  }
  return true;
}

// Values that turn a toggle property off; any other value, including an absent one, turns it on,
// so a bare <w:b/> means bold.
bool IsOff(const std::string& value) {
  return value == "0" || value == "false" || value == "off" || value == "none";
}

// word/document.xml: paragraphs of runs; run properties set bold, italic, underline and hidden
// text; "w:t" holds the text (field instructions and deleted text are other elements).
class WordprocessingHandler : public Handler {
 public:
  explicit WordprocessingHandler(std::vector<Event>& out) : out_(out) {}

  void Start(const std::string& name, const XML_Char** attributes) override {
    // Every element is pushed whether skipped or not, so End pops exactly once per element.
    stack_.push_back(name);
    // Inside a skipped subtree each start raises skip_ and each end lowers it, so the subtree ends
    // when skip_ is back to 0.
    if (skip_ > 0 || IsSkipped(name)) {
      ++skip_;
      return;
    }
    // parent is the grandparent of name. Run properties count only as w:rPr directly inside w:r,
    // so the properties of a paragraph mark (w:pPr/w:rPr) never style text.
    const std::string parent = stack_.size() >= 3 ? stack_[stack_.size() - 3] : "";
    const bool in_run_properties = stack_.size() >= 2 && stack_[stack_.size() - 2] == "w:rPr" &&
                                   parent == "w:r";
    const std::string value = Attribute(attributes, "w:val");
    // Each run states its own properties, so style and hiding start afresh at every w:r.
    if (name == "w:r") {
      style_ = 0;
      hidden_ = false;
    } else if (in_run_properties && name == "w:b") {
      SetBit(kBold, !IsOff(value));
    } else if (in_run_properties && name == "w:i") {
      SetBit(kItalic, !IsOff(value));
    } else if (in_run_properties && name == "w:u") {
      SetBit(kUnderline, !IsOff(value));
    } else if (in_run_properties && name == "w:vanish") {
      hidden_ = !IsOff(value);
    } else if (name == "w:pageBreakBefore" && !IsOff(value)) {
      out_.push_back({Event::kPageBreakBefore});
    } else if (name == "w:t") {
      in_text_ = true;
      // The run's style goes out just before its text, so Feed sets bold, italic and underline
      // before the characters.
      out_.push_back({Event::kStyle, 0, style_});
    } else if (name == "w:tab" && InRun()) {
      if (!hidden_) out_.push_back({Event::kTab});
    } else if (name == "w:br" || name == "w:cr") {
      if (!hidden_) {
        out_.push_back(
            {Attribute(attributes, "w:type") == "page" ? Event::kPageBreak : Event::kLineBreak});
      }
    } else if (name == "w:noBreakHyphen") {
      if (!hidden_) out_.push_back({Event::kChar, u'-'});
    } else if (name == "w:tc") {
      // cells_ counts open cells, nested tables included, so End can tell a paragraph in a table
      // from one outside it.
      ++cells_;
    }
  }

  void End(const std::string& name) override {
    stack_.pop_back();
    if (skip_ > 0) {
      --skip_;
      return;
    }
    if (name == "w:t") {
      in_text_ = false;
    } else if (name == "w:p") {
      // Inside a table a paragraph ends its cell's text; the row ends the line.
      out_.push_back({cells_ > 0 ? Event::kCell : Event::kParagraphEnd});
    } else if (name == "w:tc") {
      --cells_;
    } else if (name == "w:tr") {
      // Each table row ends one line.
      out_.push_back({Event::kRowEnd});
    }
  }

  void Text(std::string_view text) override {
    // Only character data inside w:t is text.
    if (skip_ == 0 && in_text_ && !hidden_) AppendText(out_, text);
  }

 private:
  static bool IsSkipped(const std::string& name) {
    // Drawings and their text boxes, embedded objects, a compatibility part's second form
    // and deleted revisions are not part of the read text.
    return name == "w:drawing" || name == "w:pict" || name == "w:object" ||
           name == "mc:Fallback" || name == "w:del" || name == "w:footnoteReference" ||
           name == "w:endnoteReference" || name == "w:commentReference";
  }
  bool InRun() const { return stack_.size() >= 2 && stack_[stack_.size() - 2] == "w:r"; }
  void SetBit(std::uint8_t bit, bool on) {
    style_ = static_cast<std::uint8_t>(on ? (style_ | bit) : (style_ & ~bit));
  }

  std::vector<Event>& out_;
  std::vector<std::string> stack_;
  int skip_ = 0;
  int cells_ = 0;
  bool in_text_ = false;
  bool hidden_ = false;
  std::uint8_t style_ = 0;
};

// An automatic style as declared: only the bits in set are stated by it; the others come from its
// parent or from the enclosing text.
struct OdtStyle {
  std::uint8_t style = 0;
  std::uint8_t set = 0;  // which of the bits the style sets
  bool hidden = false;
  bool page_break_before = false;
  std::string parent;
};

// content.xml: automatic styles first (bold, italic, underline, page break before), then the
// body's paragraphs, headings, spans, spaces, tabs, line breaks and tables.
class OpenDocumentHandler : public Handler {
 public:
  explicit OpenDocumentHandler(std::vector<Event>& out) : out_(out) {}

  void Start(const std::string& name, const XML_Char** attributes) override {
    if (skip_ > 0 || IsSkipped(name)) {
      ++skip_;
      return;
    }
    if (name == "style:style") {
      defining_ = Attribute(attributes, "style:name");
      // The style is recorded even if it has no properties, so its parent link is kept for styles
      // that inherit through it.
      styles_[defining_].parent = Attribute(attributes, "style:parent-style-name");
    } else if (name == "style:text-properties" && !defining_.empty()) {
      OdtStyle& s = styles_[defining_];
      const std::string weight = Attribute(attributes, "fo:font-weight");
      // "bold", 700, 800 and 900 count as bold; any other stated weight, such as 600 or "normal",
      // states not-bold.
      if (!weight.empty()) Define(s, kBold, weight == "bold" || weight == "700" || weight == "800" ||
                                                weight == "900");
      const std::string slant = Attribute(attributes, "fo:font-style");
      if (!slant.empty()) Define(s, kItalic, slant == "italic" || slant == "oblique");
      const std::string underline = Attribute(attributes, "style:text-underline-style");
      if (!underline.empty()) Define(s, kUnderline, underline != "none");
      // Hiding is only ever added; Resolve and Push OR it down the chain.
      if (Attribute(attributes, "text:display") == "none") s.hidden = true;
    } else if (name == "style:paragraph-properties" && !defining_.empty()) {
      if (Attribute(attributes, "fo:break-before") == "page") {
        styles_[defining_].page_break_before = true;
      }
    } else if (name == "text:p" || name == "text:h") {
      const std::string style = Attribute(attributes, "text:style-name");
      // The break is looked up before the paragraph's level is pushed. Feed turns it into a page
      // break after the previous paragraph.
      if (Resolve(style).page_break_before) out_.push_back({Event::kPageBreakBefore});
      Push(style);
      // paragraphs_ counts open paragraphs and headings; text, spaces, tabs and line breaks
      // outside them are ignored.
      ++paragraphs_;
    } else if (name == "text:span" || name == "text:a") {
      Push(Attribute(attributes, "text:style-name"));
    } else if (name == "text:s" && paragraphs_ > 0) {
      const std::string count = Attribute(attributes, "text:c");
      // text:c gives the run length, clamped to 1–1000. A missing count gives 1, and so does a
      // non-numeric one, because atoi yields 0, which is clamped up to 1.
      const int n = count.empty() ? 1 : std::clamp(std::atoi(count.c_str()), 1, 1000);
      if (!Hidden()) {
        Style();
        for (int i = 0; i < n; ++i) out_.push_back({Event::kChar, u' '});
      }
    } else if (name == "text:tab" && paragraphs_ > 0) {
      if (!Hidden()) out_.push_back({Event::kTab});
    } else if (name == "text:line-break" && paragraphs_ > 0) {
      if (!Hidden()) out_.push_back({Event::kLineBreak});
    } else if (name == "table:table-cell") {
      ++cells_;
    }
  }

  void End(const std::string& name) override {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    if (name == "style:style") {
      defining_.clear();
    } else if (name == "text:p" || name == "text:h") {
      Pop();
      --paragraphs_;
      // A paragraph inside a table cell ends as a cell, which Feed turns into a space; outside a
      // table it ends as a paragraph.
      out_.push_back({cells_ > 0 ? Event::kCell : Event::kParagraphEnd});
    } else if (name == "text:span" || name == "text:a") {
      Pop();
    } else if (name == "table:table-cell") {
      --cells_;
    } else if (name == "table:table-row") {
      out_.push_back({Event::kRowEnd});
    }
  }

  void Text(std::string_view text) override {
    if (skip_ > 0 || paragraphs_ == 0 || Hidden()) return;
    Style();
    AppendText(out_, text);
  }

 private:
  static bool IsSkipped(const std::string& name) {
    // Notes, annotations, drawings (and text boxes in them), change records and the
    // tracked changes' deleted text are not part of the read text.
    return name == "text:note" || name == "office:annotation" || name == "draw:frame" ||
           name == "draw:custom-shape" || name == "text:tracked-changes" ||
           name == "text:hidden-text" || name == "text:hidden-paragraph" ||
           name == "office:forms";
  }
  // Records both that the style states the bit and whether it turns it on.
  static void Define(OdtStyle& s, std::uint8_t bit, bool on) {
    s.set |= bit;
    s.style = static_cast<std::uint8_t>(on ? (s.style | bit) : (s.style & ~bit));
  }
  // A style with what its parents give where it says nothing itself.
  OdtStyle Resolve(const std::string& name) const {
    OdtStyle result;
    std::string current = name;
    // The parent chain is walked nearest first, at most 16 levels, which also stops a looping
    // chain. Each bit takes its value from the nearest style that states it. For example, if A
    // says not-bold and its parent B says bold and italic, A resolves to italic only, with both
    // bits marked as stated.
    for (int depth = 0; depth < 16 && !current.empty(); ++depth) {
      const auto it = styles_.find(current);
      if (it == styles_.end()) break;
      const OdtStyle& s = it->second;
      const std::uint8_t fresh = static_cast<std::uint8_t>(s.set & ~result.set);
      result.style = static_cast<std::uint8_t>(result.style | (s.style & fresh));
      result.set |= s.set;
      result.hidden = result.hidden || s.hidden;
      result.page_break_before = result.page_break_before || s.page_break_before;
      current = s.parent;
    }
    return result;
  }
  void Push(const std::string& style) {
    const OdtStyle s = Resolve(style);
    Level level = levels_.empty() ? Level{} : levels_.back();
    // Bits the style states replace those of the enclosing level; the others are inherited. A bold
    // paragraph with a span stating italic gives bold and italic; a span stating not-bold gives
    // plain.
    level.style = static_cast<std::uint8_t>((level.style & ~s.set) | (s.style & s.set));
    level.hidden = level.hidden || s.hidden;
    levels_.push_back(level);
  }
  // Matches the Push made at the start of each paragraph, heading, span and link.
  void Pop() {
    if (!levels_.empty()) levels_.pop_back();
  }
  bool Hidden() const { return !levels_.empty() && levels_.back().hidden; }
  void Style() {
    // Sent before each text piece or run of spaces, so the engine's style follows the innermost
    // level.
    out_.push_back({Event::kStyle, 0, levels_.empty() ? std::uint8_t{0} : levels_.back().style});
  }

  struct Level {
    std::uint8_t style = 0;
    bool hidden = false;
  };
  std::vector<Event>& out_;
  // Automatic styles by name, filled from their definitions before the body uses them.
  std::map<std::string, OdtStyle> styles_;
  std::string defining_;
  std::vector<Level> levels_;
  int skip_ = 0;
  int paragraphs_ = 0;
  int cells_ = 0;
};

void Feed(const std::vector<Event>& events, TextImport& engine) {
  // placed turns true once a character or line end has gone out, so a page break before the first
  // paragraph marks nothing.
  bool placed = false;
  // A break already ended the line: the paragraph that holds it adds no empty line.
  bool after_break = false;
  for (const Event& e : events) {
    // after_break lasts for one event, but style events pass it on. So the sequence page break,
    // style, paragraph end gives no extra line end.
    const bool broke = after_break;
    after_break = false;
    switch (e.kind) {
      case Event::kChar:
        engine.PutUnicode(e.unit);
        placed = true;
        break;
      case Event::kStyle:
        after_break = broke;
        engine.SetBold((e.style & kBold) != 0);
        engine.SetItalic((e.style & kItalic) != 0);
        engine.SetUnderline((e.style & kUnderline) != 0);
        break;
      case Event::kParagraphEnd:
        if (!broke) engine.PutChar('\r');
        placed = true;
        break;
      case Event::kLineBreak:
      case Event::kRowEnd:
        engine.PutChar('\r');
        placed = true;
        break;
      case Event::kCell:
        // Cells of a row are joined by spaces on one line; kRowEnd closes the line.
        engine.PutChar(' ');
        break;
      case Event::kTab:
        engine.PutTab();
        break;
      case Event::kPageBreak:
        engine.MarkPageBreak();
        after_break = true;
        break;
      case Event::kPageBreakBefore:
        // The paragraph starts a page: the page breaks after the paragraph before it.
        if (placed && engine.HasPlacedText()) engine.MarkPageBreak();
        break;
    }
  }
  engine.Finish();
}

}  // namespace

PackagedKind PackagedDocumentKind(std::string_view data) {
  // The zip local-header signature is checked before the archive is opened.
  if (!data.starts_with("PK\x03\x04")) return PackagedKind::kNone;
  const auto zip = ZipArchive::Open(data);
  if (!zip) return PackagedKind::kNone;
  // Office Open XML is tested first, so an archive holding both sets of parts counts as Office
  // Open XML.
  if (zip->Has(kContentTypes) && zip->Has(kWordPart)) return PackagedKind::kOfficeOpenXml;
  if (zip->Has(kOdtPart)) {
    // The mimetype part is read with a 256-byte limit and must equal the text type exactly.
    const auto mime = zip->Read("mimetype", 256);
    if (mime && *mime == kOdtMime) return PackagedKind::kOpenDocumentText;
  }
  return PackagedKind::kNone;
}

PackagedReadOutcome ImportPackagedDocument(std::string_view data, TextImport& engine) {
  const PackagedKind kind = PackagedDocumentKind(data);
  if (kind == PackagedKind::kNone) return {false, "it is not a document this station reads"};
  // The archive is opened again from the same bytes; a kind other than kNone means it opened in
  // PackagedDocumentKind.
  const auto zip = ZipArchive::Open(data);
  const auto part = zip->Read(kind == PackagedKind::kOfficeOpenXml ? kWordPart : kOdtPart,
                              kPartLimit);
  if (!part) return {false, "its text part is damaged or too large"};
  // Events are gathered first and reach the engine only after a successful parse; on failure the
  // engine is neither fed nor finished.
  std::vector<Event> events;
  bool parsed = false;
  if (kind == PackagedKind::kOfficeOpenXml) {
    WordprocessingHandler handler(events);
    parsed = Parse(*part, handler);
  } else {
    OpenDocumentHandler handler(events);
    parsed = Parse(*part, handler);
  }
  if (!parsed) return {false, "its text part is not well-formed XML"};
  Feed(events, engine);
  return {true, {}};
}

}  // namespace telvane::formats
