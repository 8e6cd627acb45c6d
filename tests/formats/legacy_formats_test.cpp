/*
 * Checks the readers of older document formats by feeding each one bytes built in the test and
 * comparing the lines that land in a fresh script store. Text-framed readers are driven through a
 * table of cases. Write and early Word files are assembled by small byte writers that lay out a
 * header, the text and 128-byte formatting pages. Each read goes through a TextImport engine bound
 * to the store's first line, and the resulting lines are flattened into strings that mark slugs,
 * styles, page breaks and hard returns. Damaged copies of a good file must be refused with a
 * reason, leave only the one empty line, and keep the store's links sound.
 */
#include "formats/legacy_formats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/early_documents.h"
#include "support/fixed_measure.h"
#include "support/quiet_notices.h"

namespace telvane::formats {
namespace {

using store::e_object;
using Lines = std::vector<std::string>;

// Every case compares all lines from first_line() up to edit_tail(). A refused read is expected to
// leave the single empty line made by NewScript, which shows up as {""}.
TEST(FramedText, ReadsTheTextOfEachFrame) {
  struct Case {
    const char* name;
    std::string data;
    std::function<bool(std::string_view, TextImport&)> read;
    bool read_result;
    // Each line: "S:" for a slug line, its text, and "{instruction}" when it has one.
    Lines expected;
  };
  // The readers take different arguments, so each one is wrapped in the common (data, engine) form
  // that the table stores.
  const auto edoc = [](std::string_view d, TextImport& e) { return ImportEdocSection(d, e); };
  const auto named = [](std::string_view d, TextImport& e) {
    // This reader also takes a file path, and the expected slug [123456] comes from this name
    // rather than from the data.
    return ImportNamedStory(d, "/in/S12345678.VER", e);
  };
  const auto fields = [](std::string_view d, TextImport& e) { return ImportFieldStory(d, e); };
  // In the edoc case the section stops at [trailer] and the line end inside it becomes a space. In
  // the fields case the second V= is ignored, R= becomes the studio text, and nothing after H= is
  // read.
  const std::vector<Case> cases = {
      {"edoc section up to the next section",
       "[version]\r\n3\r\n[EDOC]\r\n%%B[A1] Fire\r\nSmoke.\r\n[A2]x\r\n[trailer]\r\nno\r\n",
       edoc,
       true,
       {"S:[A1] Fire", "Smoke. [A2]x"}},
      {"no edoc section", "[version]\r\n3\r\n", edoc, false, {""}},
      {"story named by the file",
       "<VER 2>\r\nFire at the mill.\r\n",
       named,
       true,
       {"S:[123456]", "Fire at the mill."}},
      {"fields",
       "|Story 1|V=Mill fire\r\n|V=ignored|N=Smoke rose.\r\n|R=CAM 2|N= More.|H=end|N=after",
       fields,
       true,
       {"S:[1000] Mill fire", "Smoke rose. More.{CAM 2}"}},
      {"an ending field first", "|Story|H=x|N=text", fields, false, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FixedMeasure measure;
    testing::QuietNotices notices;
    store::ScriptStore store(measure, notices);
    store.NewScript();
    TextImportOptions o;
    // The fields reader numbers its story from this value, which gives the slug [1000] Mill fire.
    o.auto_story_number = 1000;
    TextImport engine(store, store.first_line(), o);
    EXPECT_EQ(c.read(c.data, engine), c.read_result);
    Lines lines;
    for (const e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
      // A line's text is held in two parts, text_a and text_b, so they are joined before
      // comparing.
      std::string d = (store::IsSlugLine(*l) ? "S:" : "") + l->text_a + l->text_b;
      if (!l->studio_text.empty()) d += "{" + l->studio_text + "}";
      lines.push_back(d);
    }
    EXPECT_EQ(lines, c.expected);
    // A zero code means the line links are consistent, and it is required after failed reads as
    // well.
    EXPECT_EQ(store.CheckScriptLinks().code, 0);
  }
}

// Writes the low 16 bits of v at f[at] in little-endian order. f must already hold at+2 bytes,
// because operator[] does not grow the string.
void Put16(std::string& f, std::size_t at, std::uint32_t v) {
  f[at] = static_cast<char>(v & 0xFF);
  f[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
// Little-endian 32-bit write done as two 16-bit halves, low half first.
void Put32(std::string& f, std::size_t at, std::uint32_t v) {
  Put16(f, at, v & 0xFFFF);
  Put16(f, at + 2, v >> 16);
}

// One 128-byte page of formatting: descriptors (the end of their text and their property
// bytes, none for the defaults) with the property groups after them.
struct Descriptor {
  // Absolute file offset where this descriptor's text ends, counting the 128-byte header.
  std::uint32_t end;
  std::optional<std::string> props;
};
// Layout: the first text offset sits at byte 0, and six-byte descriptors start at byte 4. Each
// descriptor holds an end offset, then its group's offset counted from byte 4, or 0xFFFF. Each
// group is a length byte followed by its bytes, and the descriptor count goes in byte 127. With
// two descriptors the groups start at byte 16 and the first stored offset is 12.
std::string FormattingPage(std::uint32_t first, const std::vector<Descriptor>& descriptors) {
  std::string page(128, '\0');
  Put32(page, 0, first);
  std::size_t group = 4 + descriptors.size() * 6;
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    const Descriptor& d = descriptors[i];
    Put32(page, 4 + i * 6, d.end);
    if (!d.props) {
      Put16(page, 4 + i * 6 + 4, 0xFFFF);
      continue;
    }
    Put16(page, 4 + i * 6 + 4, static_cast<std::uint32_t>(group - 4));
    page[group] = static_cast<char>(d.props->size());
    // Replacing the zero bytes with a string of equal length keeps the page at exactly 128 bytes.
    page.replace(group + 1, d.props->size(), *d.props);
    group += 1 + d.props->size();
  }
  page[127] = static_cast<char>(descriptors.size());
  return page;
}

// A Write document made by hand: the text from byte 128, one page of character runs and one
// of paragraphs. Runs are given as (text, character property bytes) and paragraphs as
// (length, picture).
struct WriteDocument {
  std::vector<std::pair<std::string, std::optional<std::string>>> runs;
  std::vector<std::pair<std::size_t, bool>> paragraphs;

  // The file is built in page order: the header page, the text padded to a page boundary, the
  // character page, then the paragraph page.
  std::string Bytes() const {
    std::string text;
    std::vector<Descriptor> chars;
    for (const auto& [t, props] : runs) {
      text += t;
      // Each run's descriptor ends where its text ends, so the run ends rise from 128 by the run
      // lengths.
      chars.push_back({static_cast<std::uint32_t>(128 + text.size()), props});
    }
    std::vector<Descriptor> paras;
    std::uint32_t end = 128;
    // For the last paragraph to end at text_end, the paragraph lengths must add up to the text
    // size; SampleWrite's 14+21+44+11+12 = 102 does.
    for (const auto& [length, picture] : paragraphs) {
      end += static_cast<std::uint32_t>(length);
      std::string pap(17, '\0');
      pap[0] = 61;
      // Only byte 16 differs between a picture paragraph and a plain one.
      if (picture) pap[16] = 0x10;
      paras.push_back({end, pap});
    }
    std::string f(128, '\0');
    Put16(f, 0, 0xBE31);
    Put16(f, 4, 0xAB00);
    const std::uint32_t text_end = static_cast<std::uint32_t>(128 + text.size());
    Put32(f, 14, text_end);
    // Rounds the text end up to whole pages. For SampleWrite, text_end is 230, so char_page is
    // (230+127)/128 = 2, the character page starts at byte 256 and the paragraph page at byte 384.
    const std::uint32_t char_page = (text_end + 127) / 128;
    Put16(f, 18, char_page + 1);  // paragraphs
    // Bytes 20 to 28 and byte 96 get the page count of the whole file, one past the paragraph
    // page. The damage cases change bytes 18 and 20 so that these disagree with the file.
    for (std::size_t w = 10; w <= 14; ++w) Put16(f, w * 2, char_page + 2);
    Put16(f, 96, char_page + 2);
    f += text;
    // Pads the text out to the start of the character page. This never truncates, because
    // char_page*128 is at least text_end.
    f.resize(std::size_t{char_page} * 128, '\0');
    f += FormattingPage(128, chars);
    f += FormattingPage(128, paras);
    return f;
  }
};

// Result of one read: whether the reader accepted the data, its reason if not, the flattened
// lines, and the store's link check code.
struct Read {
  bool read;
  std::string reason;
  // Each line: "S:" for a slug line, "^" when it ends a page, "|" for a hard return, and
  // "*", "/", "_" before each bold, italic, underlined character.
  Lines lines;
  int links;
};

// Style bytes are walked in step with the text, which assumes style_a+style_b is as long as
// text_a+text_b.
Read ReadWith(const std::function<EarlyReadOutcome(std::string_view, TextImport&)>& reader,
              std::string_view data) {
  testing::FixedMeasure measure;
  testing::QuietNotices notices;
  store::ScriptStore store(measure, notices);
  store.NewScript();
  TextImportOptions o;
  o.accept_cr = true;
  TextImport engine(store, store.first_line(), o);
  const EarlyReadOutcome outcome = reader(data, engine);
  // The link code is taken straight after the read, before the lines are walked.
  Read r{outcome.read, outcome.reason, {}, store.CheckScriptLinks().code};
  for (const e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
    std::string d = store::IsSlugLine(*l) ? "S:" : "";
    const std::string text = l->text_a + l->text_b;
    const std::string style = l->style_a + l->style_b;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto st = static_cast<std::uint8_t>(style[i]);
      if ((st & store::style_bit::kBold) != 0) d += '*';
      if ((st & store::style_bit::kItalic) != 0) d += '/';
      if ((st & store::style_bit::kUnderline) != 0) d += '_';
      d += text[i];
    }
    if (store::HasFlag(*l, store::line_flag::kPageBreak)) d += "^";
    if (store::HasFlag(*l, store::line_flag::kHardReturn)) d += "|";
    r.lines.push_back(d);
  }
  return r;
}

// Runs and paragraphs share one text. The paragraph lengths 14, 21, 44 (the picture), 11 and 12
// cut it at each CR LF, and the picture's own CR LF bytes sit inside its paragraph.
WriteDocument SampleWrite() {
  // A picture paragraph holds binary data, line ends and letters among it.
  std::string picture("\xE3\0\x10\0PICTURE\r\nDATA\0\0\x28\0", 21);
  picture += std::string(21, '\x01');
  picture += "\r\n";
  WriteDocument doc;
  doc.runs = {{"%%B[W1] Fire\r\nPlain ", std::nullopt},
              {"bold", std::string("\x00\x01", 2)},
              {" ", std::nullopt},
              {"it", std::string("\x00\x02", 2)},
              {" ", std::nullopt},
              {"under", std::string("\x00\x00\x18\x01", 4)},
              {"\r\n" + picture + "Page one\x0C\r\nPage\ttwo\x1F.\r\n", std::nullopt}};
  // The expected lines show the picture paragraph adding nothing, the tab read as a space, 0x1F
  // dropped and 0x0C read as a page break.
  doc.paragraphs = {{14, false}, {21, false}, {picture.size(), true}, {11, false}, {12, false}};
  return doc;
}

TEST(WriteDocument, ReadsTextRunsAndParagraphsAndSkipsPictures) {
  const Read r = ReadWith(ImportWriteDocument, SampleWrite().Bytes());
  ASSERT_TRUE(r.read) << r.reason;
  // The %%B prefix disappears and its line becomes a slug.
  EXPECT_EQ(r.lines,
            (Lines{"S:[W1] Fire|", "Plain *b*o*l*d /i/t _u_n_d_e_r|", "Page one^|", "Page two.|"}));
  EXPECT_EQ(r.links, 0);

  // A picture whose paragraph does not say so is still told by its data.
  WriteDocument unmarked = SampleWrite();
  unmarked.paragraphs[2].second = false;
  EXPECT_EQ(ReadWith(ImportWriteDocument, unmarked.Bytes()).lines, r.lines);
}

TEST(WriteDocument, ADamagedFileSaysWhyAndPlacesNothing) {
  const std::string good = SampleWrite().Bytes();
  // Both formatting pages sit at the end of the file, so their starts are found from its size.
  const std::size_t char_page = good.size() - 256;
  const std::size_t para_page = good.size() - 128;
  // Each damage hits one field. Byte 18 is the paragraph page, byte 20 the first page-count word,
  // char_page+8 the first run's group offset, and para_page+4 the first paragraph's end. A count
  // of 40 needs 240 descriptor bytes, more than the 123 a page holds.
  const std::vector<std::pair<const char*, std::function<void(std::string&)>>> cases = {
      {"cut inside the header", [](std::string& f) { f.resize(100); }},
      {"not a Write document", [](std::string& f) { Put16(f, 4, 0); }},
      {"text beyond the file", [](std::string& f) { Put32(f, 14, 0x7FFFFFF0); }},
      {"formatting cut off", [](std::string& f) { f.resize(f.size() - 128); }},
      {"paragraph pages before the text ends", [](std::string& f) { Put16(f, 18, 0); }},
      {"formatting pages beyond the file", [](std::string& f) { Put16(f, 20, 0xFFFF); }},
      {"more descriptors than a page holds", [&](std::string& f) { f[para_page + 127] = 40; }},
      {"properties outside their page", [&](std::string& f) { Put16(f, char_page + 8, 200); }},
      {"properties longer than their page",
       [&](std::string& f) {
         // Byte 14 is the low byte of the second descriptor's group offset, which belongs to the
         // bold run. Adding 4 turns it into a page position, whose length byte then claims 120
         // bytes.
         const std::size_t group = char_page + 4 + static_cast<std::uint8_t>(f[char_page + 14]);
         f[group] = 120;
       }},
      {"a run beyond the text", [&](std::string& f) { Put32(f, para_page + 4, 0x10000); }},
  };
  for (const auto& [name, damage] : cases) {
    std::string damaged = good;
    damage(damaged);
    const Read r = ReadWith(ImportWriteDocument, damaged);
    EXPECT_FALSE(r.read) << name;
    EXPECT_FALSE(r.reason.empty()) << name;
    EXPECT_EQ(r.lines, Lines{""}) << name;
    EXPECT_EQ(r.links, 0) << name;
  }
}

// A first Word for Windows file: the header, then the text as one block.
std::string EarlyWord(std::string_view text, std::uint16_t flags = 0) {
  // The 0x80-byte header holds a flags word at 0x0A, the text's start and end offsets at 0x18 and
  // 0x1C, and its length at 0x34. The refused cases set their flag values through flags.
  std::string f(0x80, '\0');
  Put16(f, 0, 0xA5DB);
  Put16(f, 2, 0x2D);
  Put16(f, 0x0A, flags);
  Put32(f, 0x18, 0x80);
  Put32(f, 0x1C, static_cast<std::uint32_t>(0x80 + text.size()));
  Put32(f, 0x34, static_cast<std::uint32_t>(text.size()));
  f += text;
  f += std::string(40, '\0');  // the formatting that follows the text
  return f;
}

TEST(EarlyWordDocument, ReadsTheMainTextOrSaysWhyNot) {
  // The literals are split after \x14 and \x07 because a hex escape would otherwise swallow the 3
  // or the B that follows it.
  const std::string text =
      "%%B[E1] Mill\rPage \x13 PAGE \x14"
      "3\x15 of\x0C\rA\x07"
      "B\x07\rcaf\xE9\x0Bnext\x01\r";
  const Read r = ReadWith(ImportEarlyWordDocument, EarlyWord(text));
  ASSERT_TRUE(r.read) << r.reason;
  // The expected lines keep the field result 3 but drop the PAGE code between 0x13 and 0x14. They
  // also turn 0x0C into a page break and the first 0x07 into a space, split at 0x0B, and drop
  // 0x01.
  EXPECT_EQ(r.lines, (Lines{"S:[E1] Mill|", "Page 3 of^|", "A B|", "caf\xE9|", "next|"}));

  // The last two cases cut the file short: 40 bytes ends inside the 0x80 header, and 0x80+10 bytes
  // holds less text than the length field claims.
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"fast-saved", EarlyWord(text, 0x0004)},
      {"password", EarlyWord(text, 0x0100)},
      {"cut inside the header", EarlyWord(text).substr(0, 40)},
      {"text beyond the file", EarlyWord(text).substr(0, 0x80 + 10)},
  };
  for (const auto& [name, data] : refused) {
    const Read bad = ReadWith(ImportEarlyWordDocument, data);
    EXPECT_FALSE(bad.read) << name;
    EXPECT_FALSE(bad.reason.empty()) << name;
    EXPECT_EQ(bad.lines, Lines{""}) << name;
    EXPECT_EQ(bad.links, 0) << name;
  }
}

}  // namespace
}  // namespace telvane::formats
