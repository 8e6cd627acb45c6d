/*
 * Checks the readers for Word 97 compound files, zip-packaged documents and RTF by importing bytes
 * through a TextImport engine into a fresh ScriptStore and comparing Described(), a text picture
 * of the paragraphs made. Fixtures come from the source tree; damaged variants patch bytes at
 * offsets read from the fixture itself, and HandMadeWordFile builds a minimal Word file byte by
 * byte so a test controls every field. A failed read must give a reason and leave the store empty
 * with its links reporting code 0.
 */
#include "formats/word_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/compound_file.h"
#include "formats/office_documents.h"
#include "formats/rtf_files.h"
#include "platform/files.h"
#include "store/code_pages.h"
#include "support/fixed_measure.h"
#include "support/quiet_notices.h"

namespace telvane::formats {
namespace {

using store::e_object;
namespace lf = store::line_flag;
using Paragraphs = std::vector<std::string>;

// A failed read records a test failure and returns an empty string.
std::string Fixture(const char* name) {
  auto bytes =
      platform::ReadWholeFile(std::string(TELVANE_SOURCE_DIR "/tests/formats/fixtures/") + name);
  EXPECT_TRUE(bytes.ok()) << name;
  return bytes ? *bytes : std::string();
}

// Owns a fresh store for one import; measure_ and notices_ are declared before store_ because
// store_ is built from them and members are constructed in declaration order.
class Script {
 public:
  Script() { store_.NewScript(); }
  store::ScriptStore& store() { return store_; }

  // Each reader writes through a TextImport placed at the script's first line with accept_cr on.
  WordReadOutcome FromWord(std::string_view data) {
    TextImportOptions o;
    o.accept_cr = true;
    TextImport engine(store_, store_.first_line(), o);
    return ImportWordDocument(data, engine);
  }
  void FromRtf(std::string_view data) {
    TextImportOptions o;
    o.accept_cr = true;
    TextImport engine(store_, store_.first_line(), o);
    ImportRtf(data, engine);
  }
  PackagedReadOutcome FromPackage(std::string_view data) {
    TextImportOptions o;
    o.accept_cr = true;
    TextImport engine(store_, store_.first_line(), o);
    return ImportPackagedDocument(data, engine);
  }

  // Each paragraph (lines up to a hard return) as UTF-8, with "*" around bold, "/" around
  // italic and "_" around underlined runs, "S:" before a slug line, "^" after a page break
  // and the character set in braces when it is not the default.
  Paragraphs Described() const {
    Paragraphs out;
    std::string paragraph;
    // style carries across lines and paragraphs, so a marker is written only where the style
    // changes; a run ending a paragraph closes at the start of the next one.
    std::uint8_t style = 0;
    for (const e_object* l = store_.first_line(); l != store_.edit_tail(); l = l->next) {
      // Slug and character set prefixes are added only while the paragraph is still empty.
      if (paragraph.empty()) {
        if (store::IsSlugLine(*l)) paragraph += "S:";
        if (store::CharsetOf(*l) != store::kDefaultCharset) {
          paragraph += "{" + std::to_string(store::CharsetOf(*l)) + "}";
        }
      }
      const std::string text = l->text_a + l->text_b;
      const std::string styles = l->style_a + l->style_b;
      const int code_page = store::CodePageOfCharset(store::CharsetOf(*l));
      for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the low three style bits count: "abcd" styled plain, bold, bold, plain reads
        // "a*bc*d".
        const auto s = static_cast<std::uint8_t>(styles[i] & 7);
        const auto mark = [&](std::uint8_t bit, char c) {
          if ((s & bit) != (style & bit)) paragraph += c;
        };
        mark(store::style_bit::kBold, '*');
        mark(store::style_bit::kItalic, '/');
        mark(store::style_bit::kUnderline, '_');
        style = s;
        store::AppendUtf8(paragraph,
                          store::ByteToUnicode(static_cast<std::uint8_t>(text[i]), code_page));
      }
      if (store::HasFlag(*l, lf::kPageBreak)) paragraph += "^";
      if (store::HasFlag(*l, lf::kHardReturn)) {
        out.push_back(paragraph);
        paragraph.clear();
      }
    }
    if (!paragraph.empty()) out.push_back(paragraph);
    return out;
  }

 private:
  testing::FixedMeasure measure_;
  testing::QuietNotices notices_;
  store::ScriptStore store_{measure_, notices_};
};

TEST(Documents, EachKindAWordProcessorWritesGivesTheSameScript) {
  for (const char* name : {"document.doc", "document.docx", "document.odt", "document.rtf"}) {
    SCOPED_TRACE(name);
    const std::string data = Fixture(name);
    Script s;
    // ".doc" does not match "document.docx", so .docx and .odt fall through to the package reader.
    if (std::string_view(name).ends_with(".rtf")) {
      s.FromRtf(data);
    } else if (std::string_view(name).ends_with(".doc")) {
      ASSERT_EQ(s.FromWord(data).result, WordReadResult::kRead);
    } else {
      ASSERT_TRUE(s.FromPackage(data).read);
    }
    EXPECT_EQ(s.store().CheckScriptLinks().code, 0);
    EXPECT_EQ(s.Described(),
              (Paragraphs{
                  "S:[A1] Weather",
                  "Plain, *bold*, /italic/ and _underlined_ words.",
                  "\u201CQuoted\u201D \u2018single\u2019 \u2013 en dash \u2014 em dash, "
                  "no\u00A0break, caf\u00E9 na\u00EFve.^",
                  "S:[A2] World",
                  "{204}\u0414\u043E\u0431\u0440\u044B\u0439 \u0432\u0435\u0447\u0435\u0440.",
                  "{161}\u039A\u03B1\u03BB\u03B7\u03C3\u03C0\u03AD\u03C1\u03B1.",
                  // Cells are separated by a blank; a row ends its paragraph. The image has no
                  // text.
                  "{161}Cell one Cell two",
                  "{161}Cell three Cell four",
                  "{161} After the image.",
              }));
    // The first story entry is run_head()->next; both slug lines made entries, in order.
    const store::r_object* first = s.store().run_head()->next;
    ASSERT_NE(first->line, nullptr);
    EXPECT_EQ(first->story_id, "A1");
    EXPECT_EQ(first->next->story_id, "A2");
  }
}

TEST(Documents, DamagedPackagesFailAndPlaceNothing) {
  const std::string good = Fixture("document.docx");
  const std::size_t part = good.find("word/document.xml");
  ASSERT_NE(part, std::string::npos);
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  // Each damage works on a copy: the last 30 bytes cut, the byte 40 past the text part's name
  // inverted, or byte size-6 set to 0x7F.
  const std::vector<Case> cases = {
      {"cut short", [](std::string& f) { f.resize(f.size() - 30); }},
      // The first name is the local header's: its data follows the name.
      {"text part altered", [&](std::string& f) { f[part + 40] = static_cast<char>(~f[part + 40]); }},
      {"central directory outside the file",
       [](std::string& f) { f[f.size() - 6] = static_cast<char>(0x7F); }},
  };
  for (const Case& c : cases) {
    std::string damaged = good;
    c.damage(damaged);
    Script s;
    const PackagedReadOutcome outcome = s.FromPackage(damaged);
    EXPECT_FALSE(outcome.read) << c.name;
    EXPECT_FALSE(outcome.reason.empty()) << c.name;
    EXPECT_EQ(s.Described(), Paragraphs{}) << c.name;
  }
  EXPECT_EQ(PackagedDocumentKind(Fixture("document.odt")), PackagedKind::kOpenDocumentText);
  // The archive signature alone, with no archive behind it, gives kNone.
  EXPECT_EQ(PackagedDocumentKind("PK\x03\x04 not an archive"), PackagedKind::kNone);
}

// The offset of the directory entry named name (ASCII) in a compound file.
std::size_t EntryOffset(const std::string& file, std::string_view name) {
  // Each ASCII character is followed by a zero byte, so "Ab" is searched as A,0,b,0; the first
  // match wins.
  std::string utf16;
  for (const char c : name) {
    utf16.push_back(c);
    utf16.push_back('\0');
  }
  const std::size_t at = file.find(utf16);
  EXPECT_NE(at, std::string::npos) << name;
  return at;
}

// Little-endian: 0x11223344 is written as 44 33 22 11; Get32 reads it back from the highest byte
// down.
void Put32(std::string& file, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(value >> (8 * i));
}

std::uint32_t Get32(const std::string& file, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(file[at + i]);
  return v;
}

// The allocation table entry of a regular sector (the table's first sector only).
std::size_t FatEntry(const std::string& file, std::uint32_t sector) {
  // Sector n starts at (n+1)*512, after the 512-byte header; with 0x4C naming sector 0, sector 5's
  // entry lies at 512 + 20 = 532.
  return (std::size_t{Get32(file, 0x4C)} + 1) * 512 + sector * 4;
}

TEST(WordDocument, DamagedFilesFailWithAReasonAndPlaceNothing) {
  const std::string good = Fixture("document.doc");
  // Start sector is read 0x74 into the entry, the field HandMadeWordFile's entry writes start
  // into.
  const std::size_t stream = EntryOffset(good, "WordDocument");
  const std::uint32_t stream_start = Get32(good, stream + 0x74);
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    WordReadResult result;
  };
  // Each case damages one field: a chain pointing at itself, a sector, count or length past the
  // file, a renamed entry, or the stream's first bytes or its text length (offset 76, where
  // HandMadeWordFile writes count) overwritten.
  const std::vector<Case> cases = {
      {"cut inside the header", [](std::string& f) { f.resize(300); }, WordReadResult::kNoStorage},
      {"cut in half", [](std::string& f) { f.resize(f.size() / 2); }, WordReadResult::kNoStorage},
      {"not a compound file", [](std::string& f) { f[3] = 'x'; }, WordReadResult::kNoStorage},
      {"stream chain loops on itself",
       [&](std::string& f) { Put32(f, FatEntry(f, stream_start), stream_start); },
       WordReadResult::kNoStorage},
      {"directory chain loops on itself",
       [](std::string& f) {
         // 0x30 holds the directory's first sector; its table entry is pointed back at itself.
         const std::uint32_t directory = Get32(f, 0x30);
         Put32(f, FatEntry(f, directory), directory);
       },
       WordReadResult::kNoStorage},
      {"stream starts outside the file",
       [&](std::string& f) { Put32(f, stream + 0x74, 0x00FFFFF0); }, WordReadResult::kNoStorage},
      {"table sector outside the file", [](std::string& f) { Put32(f, 0x4C, 0x7FFFFFF0); },
       WordReadResult::kNoStorage},
      {"more table sectors than the file holds", [](std::string& f) { Put32(f, 0x2C, 100000); },
       WordReadResult::kNoStorage},
      {"stream longer than its chain", [&](std::string& f) { Put32(f, stream + 0x78, 0x00100000); },
       WordReadResult::kNoStorage},
      {"directory tree points at itself",
       [&](std::string& f) {
         // Index is the distance from the directory's first sector in 128-byte entries: with the
         // directory in sector 1, (1152 - 1024) / 128 = 1; stored as the entry's left link, the
         // tree points at itself.
         const std::uint32_t index =
             static_cast<std::uint32_t>((stream - (std::size_t{Get32(f, 0x30)} + 1) * 512) / 128);
         Put32(f, stream + 0x44, index);
       },
       WordReadResult::kNoStorage},
      {"no document stream", [&](std::string& f) { f[stream] = 'X'; }, WordReadResult::kNoStream},
      {"document stream not a Word document",
       [&](std::string& f) { Put32(f, (std::size_t{stream_start} + 1) * 512, 0); },
       WordReadResult::kBadDocument},
      {"text length beyond the stream",
       [&](std::string& f) { Put32(f, (std::size_t{stream_start} + 1) * 512 + 76, 0x7FFFFFFF); },
       WordReadResult::kBadDocument},
  };
  for (const Case& c : cases) {
    std::string damaged = good;
    c.damage(damaged);
    Script s;
    const WordReadOutcome outcome = s.FromWord(damaged);
    EXPECT_EQ(outcome.result, c.result) << c.name;
    EXPECT_FALSE(outcome.reason.empty()) << c.name;
    EXPECT_EQ(s.Described(), Paragraphs{}) << c.name;
    EXPECT_EQ(s.store().CheckScriptLinks().code, 0) << c.name;
  }
}

TEST(WordDocument, ReadsEightBitPiecesWithTheirProperties) {
  // The fixture's one 16-bit piece marked as 8-bit at the same bytes: each byte is a character
  // (the zero high bytes, control characters, are dropped), and the character runs still apply
  // by byte position.
  std::string doc = Fixture("document.doc");
  // The same nine bytes HandMadeWordFile writes at 64 of its table stream: table[64] = 2, then 16,
  // then 0.
  const std::string single_piece("\x02\x10\0\0\0\0\0\0\0", 9);
  const std::size_t clx = doc.find(single_piece);
  ASSERT_NE(clx, std::string::npos);
  // 15 bytes past the match is the piece's file offset, which HandMadeWordFile writes at 77 + 2 =
  // 79, that is 64 + 15.
  const std::size_t fc_at = clx + 1 + 4 + 8 + 2;
  // Doubling and setting 0x40000000 is the form HandMadeWordFile uses for byte 1024 (2048 with
  // that bit), so the piece keeps its bytes but reads one per character.
  Put32(doc, fc_at, (Get32(doc, fc_at) * 2) | 0x40000000U);
  Script s;
  ASSERT_EQ(s.FromWord(doc).result, WordReadResult::kRead);
  EXPECT_EQ(s.store().CheckScriptLinks().code, 0);
  const Paragraphs read = s.Described();
  ASSERT_GE(read.size(), 2U);
  EXPECT_EQ(read[0], "S:[A1] Weather");
  EXPECT_EQ(read[1], "Plain, *bold*, /italic/ and _underlined_ words.");
}

// A minimal Word 97 file made by hand: a compound file of 512-byte sectors holding the streams
// "WordDocument" and "0Table" (4096 bytes each, so both lie in regular sectors). The text is
// one piece marked 8-bit at byte 1024 of the document stream; one page of character runs
// makes the bytes from bold_from to bold_to bold.
std::string HandMadeWordFile(std::string_view text, std::uint32_t bold_from,
                             std::uint32_t bold_to) {
  // Run boundaries and the piece offset below are absolute positions in the document stream,
  // starting from here.
  constexpr std::uint32_t kText = 1024;
  constexpr std::uint32_t kRunsPage = 3;  // 512-byte page of the document stream
  const auto put16 = [](std::string& f, std::size_t at, std::uint32_t v) {
    f[at] = static_cast<char>(v);
    f[at + 1] = static_cast<char>(v >> 8);
  };
  // count is written as the text length, the piece's end and the last run boundary.
  const auto count = static_cast<std::uint32_t>(text.size());

  std::string doc(4096, '\0');
  put16(doc, 0, 0xA5EC);
  put16(doc, 2, 0xC1);
  put16(doc, 32, 14);  // 16-bit fields
  put16(doc, 62, 22);  // 32-bit fields
  // Field 3 of the 32-bit fields from 64, offset 76, which the damaged-file test overwrites.
  Put32(doc, 64 + 3 * 4, count);
  put16(doc, 152, 93);          // offset/length pairs from 154
  // Pair 12 from 154 sits at 250 and pair 33 at 418, each a table stream offset then a length.
  Put32(doc, 154 + 12 * 8, 0);  // character runs' bin table at 0 of the table stream
  Put32(doc, 154 + 12 * 8 + 4, 12);
  Put32(doc, 154 + 33 * 8, 64);  // the piece table at 64
  Put32(doc, 154 + 33 * 8 + 4, 21);
  doc.replace(kText, text.size(), text);
  // The runs page: three runs, the middle one with the bold modifier.
  const std::size_t page = kRunsPage * 512;
  // Four boundaries make three runs; with count 10 and bold 2 to 4 they are 1024, 1026, 1028,
  // 1034.
  const std::uint32_t bounds[] = {kText, kText + bold_from, kText + bold_to, kText + count};
  for (int i = 0; i < 4; ++i) Put32(doc, page + i * 4, bounds[i]);
  // The byte for the middle run, after the four boundaries, holds 240, half of 480 where its
  // properties lie; the others stay zero.
  doc[page + 16 + 1] = static_cast<char>(480 / 2);
  doc.replace(page + 480, 4, std::string("\x03\x35\x08\x01", 4));
  doc[page + 511] = 3;

  std::string table(4096, '\0');
  // The 12-byte bin table: the text's start and end, then runs page 3.
  Put32(table, 0, kText);
  Put32(table, 4, kText + count);
  Put32(table, 8, kRunsPage);
  // The 21-byte piece table at 64: one byte, the length 16 of what follows, 0 and count, then one
  // 8-byte descriptor.
  table[64] = 2;
  Put32(table, 65, 16);
  Put32(table, 69, 0);
  Put32(table, 73, count);
  Put32(table, 77 + 2, (kText * 2) | 0x40000000U);

  // Sectors: 0 the allocation table, 1 the directory, 2-9 the document, 10-17 the table.
  std::string f(512, '\0');
  // The 512-byte header comes before sector 0, which is why sector n starts at (n+1)*512.
  f.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  put16(f, 0x18, 0x3E);
  put16(f, 0x1A, 3);
  put16(f, 0x1C, 0xFFFE);
  put16(f, 0x1E, 9);
  put16(f, 0x20, 6);
  // One table sector at 0x2C and the directory in sector 1 at 0x30, the fields the damaged-file
  // tests alter.
  Put32(f, 0x2C, 1);
  Put32(f, 0x30, 1);
  Put32(f, 0x38, 0x1000);
  Put32(f, 0x3C, 0xFFFFFFFE);
  Put32(f, 0x44, 0xFFFFFFFE);
  // Of 109 table sector slots only the first names a sector, 0.
  for (std::size_t i = 0; i < 109; ++i) Put32(f, 0x4C + i * 4, i == 0 ? 0 : 0xFFFFFFFF);
  std::string fat(512, '\xFF');
  Put32(fat, 0, 0xFFFFFFFD);
  Put32(fat, 4, 0xFFFFFFFE);
  // Sectors 2 to 8 and 10 to 16 link to the next; 9 and 17 take the value the one-sector
  // directory's entry 1 holds, ending each chain.
  for (std::uint32_t s = 2; s < 18; ++s) Put32(fat, s * 4, s == 9 || s == 17 ? 0xFFFFFFFE : s + 1);
  std::string directory(512, '\0');
  const auto entry = [&](int n, std::u16string_view name, int type, std::uint32_t left,
                         std::uint32_t child, std::uint32_t start, std::uint32_t size) {
    const std::size_t e = n * 128;
    for (std::size_t i = 0; i < name.size(); ++i) put16(directory, e + i * 2, name[i]);
    // Name length in bytes with a terminating zero: "WordDocument", 12 characters, gives 26.
    put16(directory, e + 0x40, static_cast<std::uint32_t>((name.size() + 1) * 2));
    directory[e + 0x42] = static_cast<char>(type);
    directory[e + 0x43] = 1;
    Put32(directory, e + 0x44, left);
    Put32(directory, e + 0x48, 0xFFFFFFFF);
    Put32(directory, e + 0x4C, child);
    Put32(directory, e + 0x74, start);
    Put32(directory, e + 0x78, size);
  };
  // The root's child is entry 1, WordDocument, whose left link reaches 0Table at entry 2; entry 3
  // stays empty.
  entry(0, u"Root Entry", 5, 0xFFFFFFFF, 1, 0xFFFFFFFE, 0);
  entry(1, u"WordDocument", 2, 2, 0xFFFFFFFF, 2, 4096);
  entry(2, u"0Table", 2, 0xFFFFFFFF, 0xFFFFFFFF, 10, 4096);
  entry(3, u"", 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0);
  // Three 512-byte blocks plus 4096 + 4096: 9728 bytes, sectors 0 to 17 after the header.
  return f + fat + directory + doc + table;
}

TEST(WordDocument, ReadsAHandMadeEightBitPieceInItsCodePage) {
  // Curly quotes, a dash and accented letters are single bytes of code page 1252 here.
  const std::string text = "%%B[H1] Mill\r\x93Smoke\x94 \x96 caf\xE9 fire\r";
  const std::uint32_t bold_from = static_cast<std::uint32_t>(text.find("caf"));
  Script s;
  const WordReadOutcome outcome = s.FromWord(HandMadeWordFile(text, bold_from, bold_from + 4));
  ASSERT_EQ(outcome.result, WordReadResult::kRead) << outcome.reason;
  // Per the expected result, the leading "%%B" makes the first line a slug and each \r ends a
  // paragraph.
  EXPECT_EQ(s.Described(),
            (Paragraphs{"S:[H1] Mill", "\u201CSmoke\u201D \u2013 *caf\u00E9* fire"}));
  EXPECT_EQ(s.store().CheckScriptLinks().code, 0);
}

TEST(CompoundFile, ReadsStreamsFromTheMiniStreamAndTheRegularSectors) {
  const std::string file = Fixture("document.doc");
  CompoundError error = CompoundError::kNone;
  const auto storage = CompoundFile::Open(file, &error);
  ASSERT_TRUE(storage.has_value());
  // The document stream is larger than the mini stream's limit; the summary is smaller.
  const auto document = storage->ReadStream(u"worddocument", &error);
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->substr(0, 2), "\xEC\xA5");
  const auto summary = storage->ReadStream(u"\u0005SummaryInformation", &error);
  ASSERT_TRUE(summary.has_value());
  EXPECT_LT(summary->size(), 4096U);
  EXPECT_EQ(summary->substr(0, 2), "\xFE\xFF");
  EXPECT_FALSE(storage->ReadStream(u"Missing", &error).has_value());
  EXPECT_EQ(error, CompoundError::kNoStream);
}

}  // namespace
}  // namespace telvane::formats
