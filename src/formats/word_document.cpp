/*
 * Reads the main text of a binary Word document and feeds it to the import engine with its bold,
 * italic and underline state. ImportWordDocument opens the compound file, checks the WordDocument
 * stream's header and takes the piece table from the table stream its flags name. It builds a list
 * of characters, each with the byte position it is stored at, and reads the character and
 * paragraph formatting pages into runs sorted by start. Only after every table has been read does
 * Feeder walk the characters and turn breaks, cells, tabs and fields into engine calls; then the
 * engine is finished.
 */
#include "formats/word_document.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/compound_file.h"
#include "store/code_pages.h"

namespace telvane::formats {

namespace {

// The file information block: its fixed part, then counted arrays of 16-bit, 32-bit and
// offset/length fields.
constexpr std::uint16_t kWordIdent = 0xA5EC;
constexpr std::uint16_t kFirstBinaryVersion = 0xC0;  // older documents keep no piece table
constexpr std::size_t kFlagsAt = 0x0A;
constexpr std::uint16_t kEncrypted = 0x0100;
constexpr std::uint16_t kTableStream1 = 0x0200;
constexpr std::uint16_t kObfuscated = 0x8000;
constexpr std::size_t kMainTextCount = 3;   // in the 32-bit array
constexpr std::size_t kCharacterBins = 12;  // pairs in the offset/length array
constexpr std::size_t kParagraphBins = 13;
constexpr std::size_t kPieceTable = 33;
constexpr std::size_t kPage = 512;

// Property modifiers.
constexpr std::uint16_t kSprmBold = 0x0835;
constexpr std::uint16_t kSprmItalic = 0x0836;
constexpr std::uint16_t kSprmUnderline = 0x2A3E;
constexpr std::uint16_t kSprmHidden = 0x083C;
constexpr std::uint16_t kSprmDeleted = 0x0800;
constexpr std::uint16_t kSprmPageBreakBefore = 0x2407;
constexpr std::uint16_t kSprmRowEnd = 0x2417;
constexpr std::uint16_t kSprmTableDefinition = 0xD608;

// Characters of the text stream with a meaning of their own.
constexpr char16_t kCellMark = 7;
constexpr char16_t kTab = 9;
constexpr char16_t kLineBreak = 11;
constexpr char16_t kPageBreak = 12;
constexpr char16_t kParagraphEnd = 13;
constexpr char16_t kFieldBegin = 0x13;
constexpr char16_t kFieldSeparator = 0x14;
constexpr char16_t kFieldEnd = 0x15;
constexpr char16_t kNonBreakingHyphen = 0x1E;

// Has compares n with the room left after at, so at + n cannot overflow; U8, U16 and U32 check
// nothing and read little-endian, so callers test Has first.
struct Reader {
  std::string_view d;
  bool Has(std::size_t at, std::size_t n) const { return at <= d.size() && n <= d.size() - at; }
  std::uint8_t U8(std::size_t at) const { return static_cast<std::uint8_t>(d[at]); }
  std::uint16_t U16(std::size_t at) const {
    return static_cast<std::uint16_t>(U8(at) | U8(at + 1) << 8);
  }
  std::uint32_t U32(std::size_t at) const {
    return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
  }
};

// A property as a modifier list leaves it: unset, off or on.
enum class Toggle : std::uint8_t { kUnset, kOff, kOn };

struct CharacterRun {
  std::uint32_t start = 0, end = 0;  // byte positions in the document stream
  Toggle bold = Toggle::kUnset, italic = Toggle::kUnset, underline = Toggle::kUnset;
  bool hidden = false;
};

struct ParagraphRun {
  std::uint32_t start = 0, end = 0;
  bool page_break_before = false;
  bool row_end = false;
};

// Only 0 and 0x80 give off; 1, 0x81 and every other value give on.
Toggle ToggleOf(std::uint8_t operand) {
  // 0x80 keeps the style's value (plain for the styles we read), 0x81 inverts it.
  return operand == 0 || operand == 0x80 ? Toggle::kOff : Toggle::kOn;
}

// Calls on(sprm, operand position, operand size) for each modifier of the list.
template <typename On>
void ForEachSprm(const Reader& r, std::size_t at, std::size_t size, On on) {
  // The operand's size comes from the modifier's top three bits: 0 or 1 give one byte, 2, 4 or 5
  // two, 3 four and 7 three. For 6 the size is the length stored at the operand (16 bits for the
  // table definition, else 8 bits) plus one. For example, 0x0835 >> 13 is 0, so bold has a
  // one-byte operand, and 0xD608 >> 13 is 6.
  const std::size_t end = at + size;
  while (at + 2 <= end) {
    const std::uint16_t sprm = r.U16(at);
    at += 2;
    std::size_t n = 0;
    switch (sprm >> 13) {
      case 0:
      case 1:
        n = 1;
        break;
      case 2:
      case 4:
      case 5:
        n = 2;
        break;
      case 3:
        n = 4;
        break;
      case 7:
        n = 3;
        break;
      default:
        if (sprm == kSprmTableDefinition) {
          if (at + 2 > end) return;
          n = std::size_t{r.U16(at)} + 1;
        } else {
          if (at + 1 > end) return;
          n = std::size_t{r.U8(at)} + 1;
        }
        break;
    }
    // An operand that runs past the list ends the walk; the modifiers before it have already been
    // passed to on.
    if (n > end - at) return;
    on(sprm, at, n);
    at += n;
  }
}

struct Runs {
  std::vector<CharacterRun> characters;
  std::vector<ParagraphRun> paragraphs;
};

// The bin table: (n + 1) positions then n page numbers; each page holds the runs.
template <typename OnPage>
bool ReadBins(const Reader& table, const Reader& doc, std::uint32_t at, std::uint32_t size,
              OnPage on_page) {
  // An empty table means no runs and is not a failure. The table holds 4(n + 1) bytes of positions
  // and 4n of page numbers, so size 20 gives n = 2, with page numbers at bytes 12 and 16.
  if (size == 0) return true;
  if (size < 4 || (size - 4) % 8 != 0 || !table.Has(at, size)) return false;
  const std::size_t n = (size - 4) / 8;
  for (std::size_t i = 0; i < n; ++i) {
    // The page number keeps its low 22 bits and times 512 gives the page's offset in the document
    // stream; one page outside the stream fails the whole table.
    const std::uint32_t page = table.U32(at + (n + 1) * 4 + i * 4) & 0x3FFFFF;
    const std::size_t offset = std::size_t{page} * kPage;
    if (!doc.Has(offset, kPage)) return false;
    on_page(Reader{doc.d.substr(offset, kPage)});
  }
  return true;
}

// The page's last byte counts its runs: count + 1 positions of four bytes, then one byte per run
// giving, in two-byte words, where its property list lies (0 for none, leaving every property
// unset). With count 2, positions fill bytes 0 to 11 and the offsets are bytes 12 and 13. The list
// starts with a size byte.
void ReadCharacterPage(const Reader& p, std::vector<CharacterRun>& out) {
  const std::size_t count = p.U8(kPage - 1);
  if ((count + 1) * 4 + count > kPage - 1) return;
  for (std::size_t i = 0; i < count; ++i) {
    CharacterRun run;
    run.start = p.U32(i * 4);
    run.end = p.U32(i * 4 + 4);
    const std::size_t offset = std::size_t{p.U8((count + 1) * 4 + i)} * 2;
    if (offset != 0 && offset < kPage - 1) {
      const std::size_t size = p.U8(offset);
      if (offset + 1 + size <= kPage - 1) {
        ForEachSprm(p, offset + 1, size, [&](std::uint16_t sprm, std::size_t at, std::size_t) {
          switch (sprm) {
            case kSprmBold:
              run.bold = ToggleOf(p.U8(at));
              break;
            case kSprmItalic:
              run.italic = ToggleOf(p.U8(at));
              break;
            case kSprmUnderline:
              run.underline = p.U8(at) == 0 ? Toggle::kOff : Toggle::kOn;
              break;
            case kSprmHidden:
            case kSprmDeleted:
              if (ToggleOf(p.U8(at)) == Toggle::kOn) run.hidden = true;
              break;
            default:
              break;
          }
        });
      }
    }
    // Runs whose end is not past their start are dropped here, as in ReadParagraphPage.
    if (run.end > run.start) out.push_back(run);
  }
}

// Entries here take 13 bytes, of which the first is the word offset of the properties. A nonzero
// size byte n gives a list of 2n - 1 bytes starting just after it, so 3 gives 5 bytes. A zero size
// byte means the next byte holds the size in words and the list starts after it.
void ReadParagraphPage(const Reader& p, std::vector<ParagraphRun>& out) {
  constexpr std::size_t kEntry = 13;
  const std::size_t count = p.U8(kPage - 1);
  if ((count + 1) * 4 + count * kEntry > kPage - 1) return;
  for (std::size_t i = 0; i < count; ++i) {
    ParagraphRun run;
    run.start = p.U32(i * 4);
    run.end = p.U32(i * 4 + 4);
    const std::size_t offset = std::size_t{p.U8((count + 1) * 4 + i * kEntry)} * 2;
    if (offset != 0 && offset + 1 < kPage - 1) {
      std::size_t at = offset + 1;
      std::size_t size = std::size_t{p.U8(offset)} * 2;
      if (size == 0) {
        size = std::size_t{p.U8(offset + 1)} * 2;
        at = offset + 2;
      } else {
        size -= 1;
      }
      // The list starts with the paragraph's style number.
      if (size >= 2 && at + size <= kPage - 1) {
        // The two bytes of the style number are skipped, so the list must hold at least those two.
        ForEachSprm(p, at + 2, size - 2, [&](std::uint16_t sprm, std::size_t a, std::size_t) {
          if (sprm == kSprmPageBreakBefore) run.page_break_before = p.U8(a) != 0;
          if (sprm == kSprmRowEnd) run.row_end = p.U8(a) != 0;
        });
      }
    }
    if (run.end > run.start) out.push_back(run);
  }
}

template <typename Run>
const Run* RunAt(const std::vector<Run>& runs, std::uint32_t fc) {
  // With runs sorted by start, upper_bound finds the first run starting after fc. The one before
  // it is the last run starting at or before fc, and it is returned only when fc is before its
  // end, so a position in a gap gives nullptr.
  auto it = std::upper_bound(runs.begin(), runs.end(), fc,
                             [](std::uint32_t v, const Run& r) { return v < r.start; });
  if (it == runs.begin()) return nullptr;
  --it;
  return fc < it->end ? &*it : nullptr;
}

// RunAt for characters read mostly in order: the run found last, or the one after it, is
// tried before the search, with the same answer.
template <typename Run>
class RunCursor {
 public:
  explicit RunCursor(const std::vector<Run>& runs) : runs_(runs) {}
  // A candidate is accepted only when fc lies inside it and the next run starts after fc. The run
  // RunAt picks is the last one starting at or before fc, so overlapping runs give the same answer
  // both ways.
  const Run* At(std::uint32_t fc) {
    for (std::size_t i = last_; i < runs_.size() && i < last_ + 2; ++i) {
      const bool last_to_start = i + 1 == runs_.size() || runs_[i + 1].start > fc;
      if (runs_[i].start <= fc && fc < runs_[i].end && last_to_start) {
        last_ = i;
        return &runs_[i];
      }
    }
    const Run* found = RunAt(runs_, fc);
    if (found != nullptr) last_ = static_cast<std::size_t>(found - runs_.data());
    return found;
  }

 private:
  // The cursor holds a reference, so the vector must outlive it; Feeder's cursors use the Runs
  // built in ImportWordDocument.
  const std::vector<Run>& runs_;
  std::size_t last_ = 0;
};

struct Character {
  char16_t unit;
  std::uint32_t fc;  // where the character is stored, for its properties
};

struct Failure {
  WordReadResult result;
  const char* reason;
};

// Entries of type 1 (a byte 1, a 16-bit length, then data) are skipped; the piece table follows as
// a byte 2 and a 32-bit size. It holds pieces + 1 character positions of four bytes, then
// eight-byte descriptors with the stream offset at their byte 2, so size is 12 × pieces + 4.
// Characters are collected until text_count is reached.
std::optional<Failure> ReadPieces(const Reader& doc, const Reader& table, std::uint32_t clx_at,
                                  std::uint32_t clx_size, std::uint32_t text_count,
                                  std::vector<Character>& out) {
  const Failure bad{WordReadResult::kBadDocument, "its text table cannot be read"};
  if (!table.Has(clx_at, clx_size)) return bad;
  std::size_t at = clx_at;
  const std::size_t end = std::size_t{clx_at} + clx_size;
  // Formatting lists come first; the piece table follows them.
  while (at < end && table.U8(at) == 1) {
    if (at + 3 > end) return bad;
    at += 3 + std::size_t{table.U16(at + 1)};
  }
  if (at + 5 > end || table.U8(at) != 2) return bad;
  const std::uint32_t size = table.U32(at + 1);
  at += 5;
  if (size < 4 || size > end - at || (size - 4) % 12 != 0) return bad;
  const std::size_t pieces = (size - 4) / 12;
  out.reserve(text_count);
  for (std::size_t i = 0; i < pieces && out.size() < text_count; ++i) {
    const std::uint32_t first = table.U32(at + i * 4);
    const std::uint32_t last = table.U32(at + i * 4 + 4);
    if (last < first) return bad;
    const std::size_t descriptor = at + (pieces + 1) * 4 + i * 8;
    const std::uint32_t fc_field = table.U32(descriptor + 2);
    // With bit 0x40000000 set, the offset without that bit, halved, locates one byte per
    // character, mapped through code page 1252; otherwise each character is two bytes of UTF-16.
    const bool compressed = (fc_field & 0x40000000U) != 0;
    const std::uint32_t fc = compressed ? (fc_field & 0x3FFFFFFFU) / 2 : fc_field;
    // A piece is cut at the main text's length: with text_count 80, a first piece covering
    // positions 0 to 100 yields only 80 characters and later pieces add none.
    const std::size_t count = std::min<std::size_t>(last - first, text_count - out.size());
    const std::size_t width = compressed ? 1 : 2;
    if (!doc.Has(fc, count * width)) return bad;
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t pos = fc + k * width;
      const char16_t unit = compressed
                                ? static_cast<char16_t>(store::ByteToUnicode(doc.U8(pos), 1252))
                                : static_cast<char16_t>(doc.U16(pos));
      out.push_back({unit, static_cast<std::uint32_t>(pos)});
    }
  }
  return std::nullopt;
}

// Feeds the characters to the engine with their properties.
class Feeder {
 public:
  Feeder(TextImport& engine, const Runs& runs)
      : engine_(engine), characters_(runs.characters), paragraphs_(runs.paragraphs) {}

  // Field begin, separator and end marks are never placed: the begin mark opens a field, the
  // separator marks its result begun and the end mark closes the innermost one.
  void Feed(const std::vector<Character>& text) {
    bool paragraph_start = true;
    // A break already ended the line: the paragraph mark that follows it adds no empty line.
    bool after_break = false;
    for (const Character& c : text) {
      if (c.unit == kFieldBegin) {
        fields_.push_back(false);
        continue;
      }
      if (c.unit == kFieldSeparator) {
        if (!fields_.empty()) fields_.back() = true;
        continue;
      }
      if (c.unit == kFieldEnd) {
        if (!fields_.empty()) fields_.pop_back();
        continue;
      }
      // A field's instructions are dropped; its result is text.
      if (std::any_of(fields_.begin(), fields_.end(), [](bool result) { return !result; })) {
        continue;
      }
      // A character outside every run gets no bold, italic or underline.
      const CharacterRun* props = characters_.At(c.fc);
      if (props != nullptr && props->hidden) continue;
      if (paragraph_start) {
        paragraph_start = false;
        const ParagraphRun* para = paragraphs_.At(c.fc);
        // The paragraph starts a page: the page breaks after the paragraph before it.
        if (para != nullptr && para->page_break_before && engine_.HasPlacedText()) {
          engine_.MarkPageBreak();
        }
      }
      engine_.SetBold(props != nullptr && props->bold == Toggle::kOn);
      engine_.SetItalic(props != nullptr && props->italic == Toggle::kOn);
      engine_.SetUnderline(props != nullptr && props->underline == Toggle::kOn);
      const bool broke = after_break;
      after_break = false;
      switch (c.unit) {
        case kParagraphEnd:
        case kLineBreak:
          // A line break always places a return, even right after a page break. Only a paragraph
          // end makes the next character look up its paragraph's properties.
          if (!broke || c.unit == kLineBreak) engine_.PutChar('\r');
          paragraph_start = c.unit == kParagraphEnd;
          break;
        case kPageBreak:
          engine_.MarkPageBreak();
          after_break = true;
          break;
        case kCellMark: {
          const ParagraphRun* para = paragraphs_.At(c.fc);
          // The mark that ends a row ends the line; a mark between cells becomes a blank, so a
          // row's cells share one line.
          if (para != nullptr && para->row_end) {
            engine_.PutChar('\r');
          } else {
            engine_.PutChar(' ');
          }
          paragraph_start = true;
          break;
        }
        case kTab:
          engine_.PutTab();
          break;
        case kNonBreakingHyphen:
          engine_.PutChar('-');
          break;
        default:
          // Pictures, drawn objects, note marks and the optional hyphen have no text.
          if (c.unit >= 32) engine_.PutUnicode(c.unit);
          break;
      }
    }
  }

 private:
  TextImport& engine_;
  RunCursor<CharacterRun> characters_;
  RunCursor<ParagraphRun> paragraphs_;
  // Open fields, innermost last: whether its result has begun.
  std::vector<bool> fields_;
};

}  // namespace

// Every check and every table read happens before Feed, so any failure returns with nothing given
// to the engine and the engine not finished.
WordReadOutcome ImportWordDocument(std::string_view data, TextImport& engine) {
  CompoundError error = CompoundError::kNone;
  const auto storage = CompoundFile::Open(data, &error);
  if (!storage) {
    return {WordReadResult::kNoStorage, error == CompoundError::kNotCompound
                                            ? "it is not a compound document"
                                            : "its storage structure is damaged"};
  }
  const auto document = storage->ReadStream(u"WordDocument", &error);
  if (!document) {
    if (error == CompoundError::kNoStream) {
      return {WordReadResult::kNoStream, "it holds no Word document stream"};
    }
    return {WordReadResult::kNoStorage, "its storage structure is damaged"};
  }
  const Reader doc{*document};
  // The fixed part is read up to offset 34 because the 16-bit array's count sits at byte 32.
  if (!doc.Has(0, 34) || doc.U16(0) != kWordIdent) {
    return {WordReadResult::kBadDocument, "its Word document stream is not recognised"};
  }
  if (doc.U16(2) < kFirstBinaryVersion) {
    return {WordReadResult::kBadDocument, "it was written by a Word older than Word 97"};
  }
  const std::uint16_t flags = doc.U16(kFlagsAt);
  if ((flags & (kEncrypted | kObfuscated)) != 0) {
    return {WordReadResult::kBadDocument, "it is protected by a password"};
  }
  // Offsets of the counted arrays.
  std::size_t at = 32;
  const std::size_t words = doc.U16(at);
  at += 2 + words * 2;
  if (!doc.Has(at, 2)) return {WordReadResult::kBadDocument, "its header is cut short"};
  const std::size_t longs = doc.U16(at);
  const std::size_t longs_at = at + 2;
  at = longs_at + longs * 4;
  // Index 3 of the 32-bit array must exist, so more than three entries are required; likewise the
  // pair array needs more than 33 pairs to hold the piece table's.
  if (!doc.Has(at, 2) || longs <= kMainTextCount) {
    return {WordReadResult::kBadDocument, "its header is cut short"};
  }
  const std::size_t pairs = doc.U16(at);
  const std::size_t pairs_at = at + 2;
  if (pairs <= kPieceTable || !doc.Has(pairs_at, pairs * 8)) {
    return {WordReadResult::kBadDocument, "its header is cut short"};
  }
  const auto pair = [&](std::size_t n) {
    return std::pair{doc.U32(pairs_at + n * 8), doc.U32(pairs_at + n * 8 + 4)};
  };
  // The main text's length in characters can be no more than the stream's length in bytes.
  const std::uint32_t text_count = doc.U32(longs_at + kMainTextCount * 4);
  if (text_count > document->size()) {
    return {WordReadResult::kBadDocument, "its text length is larger than the file"};
  }

  // The flag picks which of the two table streams holds the piece table and the bin tables.
  const auto table_bytes =
      storage->ReadStream((flags & kTableStream1) != 0 ? u"1Table" : u"0Table", &error);
  if (!table_bytes) {
    if (error != CompoundError::kNoStream) {
      return {WordReadResult::kNoStorage, "its storage structure is damaged"};
    }
    return {WordReadResult::kBadDocument, "its text table stream is missing"};
  }
  const Reader table{*table_bytes};

  std::vector<Character> text;
  const auto [clx_at, clx_size] = pair(kPieceTable);
  if (const auto failed = ReadPieces(doc, table, clx_at, clx_size, text_count, text)) {
    return {failed->result, failed->reason};
  }
  Runs runs;
  const auto [chp_at, chp_size] = pair(kCharacterBins);
  const auto [pap_at, pap_size] = pair(kParagraphBins);
  // The bin tables lie in the table stream, but the pages they name are read from the document
  // stream.
  if (!ReadBins(table, doc, chp_at, chp_size,
                [&](const Reader& page) { ReadCharacterPage(page, runs.characters); }) ||
      !ReadBins(table, doc, pap_at, pap_size,
                [&](const Reader& page) { ReadParagraphPage(page, runs.paragraphs); })) {
    return {WordReadResult::kBadDocument, "its formatting tables cannot be read"};
  }
  // RunAt and RunCursor need the runs sorted by start; pages are appended in bin-table order.
  const auto by_start = [](const auto& a, const auto& b) { return a.start < b.start; };
  std::sort(runs.characters.begin(), runs.characters.end(), by_start);
  std::sort(runs.paragraphs.begin(), runs.paragraphs.end(), by_start);

  Feeder(engine, runs).Feed(text);
  engine.Finish();
  return {};
}

}  // namespace telvane::formats
