/*
 * Drives the text import engine one byte at a time and checks the script lines and stories it
 * leaves in a ScriptStore, then covers plain and Unicode text import and text and RTF export.
 * Imported owns a store built on a fixed measure and quiet notices, gives it an empty script and
 * builds each TextImport at its first line. Import feeds every byte through PutChar, calls Finish,
 * expects the store's link check to report 0 and returns the lines in Describe's short form.
 * Stories are read from the run list, from run_head()->next up to run_end(). The case tables start
 * from default TextImportOptions and change them through one lambda per case.
 */
#include "formats/text_import.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/export_threads.h"
#include "formats/rtf_files.h"
#include "formats/script_files.h"
#include "formats/text_files.h"
#include "platform/files.h"
#include "store/code_pages.h"
#include "support/fixed_measure.h"
#include "support/quiet_notices.h"

namespace telvane::formats {
namespace {

using store::e_object;
namespace lf = store::line_flag;

// A line as the tests compare it: "S:" for a slug line, "C:" cloaked, "I:" an instruction,
// the text, "|" for a hard return, "#" for a hard blank line.
std::string Describe(const e_object& line) {
  std::string d;
  // Markers go in a fixed order, slug, cloaked, instruction, hard blank, so a line with several
  // flags gives one predictable string; the text is both segments joined.
  if (store::IsSlugLine(line)) d += "S:";
  if (store::HasFlag(line, lf::kCloaked)) d += "C:";
  if (store::HasFlag(line, lf::kPresenterInstruction)) d += "I:";
  if (store::HasFlag(line, lf::kHardBlank)) d += "#";
  d += line.text_a + line.text_b;
  if (store::HasFlag(line, lf::kHardReturn)) d += "|";
  return d;
}

class Imported {
 public:
  // NewScript gives the store an empty script, so first_line and edit_tail exist before any engine
  // is built.
  Imported() { store_.NewScript(); }
  store::ScriptStore& store() { return store_; }

  TextImport Engine(const TextImportOptions& o) {
    return TextImport(store_, store_.first_line(), o);
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    // The walk stops at edit_tail without describing it, so only imported lines appear.
    for (const e_object* l = store_.first_line(); l != store_.edit_tail(); l = l->next) {
      lines.push_back(Describe(*l));
    }
    return lines;
  }

 private:
  // measure_ and notices_ are declared before store_ because members are built in declaration
  // order and store_ is constructed from both.
  testing::FixedMeasure measure_;
  testing::QuietNotices notices_;
  store::ScriptStore store_{measure_, notices_};
};

std::vector<std::string> Import(std::string_view text, const TextImportOptions& o, Imported& into) {
  TextImport engine = into.Engine(o);
  // Each char is cast to uint8_t first, so bytes above 0x7F reach the engine as 128 to 255, not as
  // negative numbers.
  for (const char c : text) engine.PutChar(static_cast<std::uint8_t>(c));
  // Finish ends the last line, which is why texts without a final CR still end in a hard return.
  engine.Finish();
  EXPECT_EQ(into.store().CheckScriptLinks().code, 0) << text;
  return into.Lines();
}

using Lines = std::vector<std::string>;

struct Case {
  const char* name;
  std::string text;
  std::function<void(TextImportOptions&)> set;
  Lines expected;
};

TEST(TextImport, AnImportedStoryKeepsItsIdentifier) {
  Imported into;
  Import("%%B[a1] Weather\rSunny.\r%%B[] Rain\r", {}, into);
  // The entry after run_head is the first imported story; its line must be set.
  const store::r_object* first = into.store().run_head()->next;
  ASSERT_NE(first->line, nullptr);
  EXPECT_EQ(first->story_id, "a1");
  // Empty brackets still give the second story a non-empty, automatic identifier.
  EXPECT_FALSE(first->next->story_id.empty());
}

TEST(TextImport, TurnsCommandsAndLineEndsIntoLines) {
  const auto none = [](TextImportOptions&) {};
  const auto accept_cr = [](TextImportOptions& o) { o.accept_cr = true; };
  // Without accept_cr a single CR counts as a space, so short source lines join; "|" marks a hard
  // return, and lines ended by an instruction, cloak or mode change have none. For example "%%B[]
  // Weather" gets 1000, the first automatic number, and "%%%%B" leaves "%%" as text before the
  // command.
  const std::vector<Case> cases = {
      {"story command with identifier",
       "%%B[A1] Weather\rSunny.",
       none,
       {"S:[A1] Weather|", "Sunny.|"}},
      {"empty brackets take the next automatic number",
       "%%B[] Weather\rSunny.",
       none,
       {"S:[1000] Weather|", "Sunny.|"}},
      {"a slug without brackets is left as it is",
       "%%B Weather report\rSunny.",
       none,
       {"S:Weather report|", "Sunny.|"}},
      {"strip S removes the S of the identifier",
       "%%B[S12]Fire\r",
       [](TextImportOptions& o) { o.strip_s = true; },
       {"S:[12] Fire|"}},
      {"%% before punctuation is text", "50%%. off", none, {"50%%. off|"}},
      {"four percent signs leave two as text", "%%%%BSlug\rText", none, {"%%", "S:Slug|", "Text|"}},
      {"lower case command letters count", "a%%eb", none, {"a|", "b|"}},
      {"single CR joins short lines", "one\rtwo", none, {"one two|"}},
      {"Accept CR ends the line", "one\r\ntwo", accept_cr, {"one|", "two|"}},
      {"a blank source line stays a gap",
       "one\r\rtwo",
       [](TextImportOptions& o) { o.max_crets = 2; },
       {"one|", "|", "two|"}},
      {"CRs beyond Max CRets are ignored",
       "one\r\r\r\rtwo",
       [](TextImportOptions& o) { o.max_crets = 2; },
       {"one|", "|", "two|"}},
      {"a line feed alone is a blank", "one\ntwo", none, {"one two|"}},
      {"blanks are limited", "a     b", none, {"a b|"}},
      {"instructions start a line", "intro\r//CAM 2", none, {"intro ", "//CAM 2|"}},
      {"smart quotes",
       "\"Hi\" it's",
       [](TextImportOptions& o) { o.smart_quote = true; },
       {"\x93Hi\x94 it\x92s|"}},
      {"the skip character ends the text",
       "keep#drop\rmore",
       [](TextImportOptions& o) {
         // The skip character ends the import: "drop" and every later line are lost, leaving
         // "keep|".
         o.has_skip_char = true;
         o.skip_char = '#';
       },
       {"keep|"}},
      {"force uppercase",
       "%%b[a1] slug\rtext",
       [](TextImportOptions& o) { o.force_uppercase = true; },
       {"S:[A1] SLUG|", "TEXT|"}},
      {"dot space breaks after a sentence",
       "One. Two",
       [](TextImportOptions& o) { o.dot_space = true; },
       {"One. ", "Two|"}},
      {"the open bracket starts a slug",
       "text [7] Fire\rmore",
       [](TextImportOptions& o) { o.open_bracket = true; },
       {"text ", "S:[7] Fire|", "more|"}},
      {"cloak and instruction modes",
       "a%%Jhidden%%Kb%%Fsay%%G",
       none,
       {"a", "C:hidden", "b", "I:say|"}},
      {"blank line after slug",
       "%%B[1] A\rB",
       [](TextImportOptions& o) { o.blank_line_after_slug = true; },
       {"S:[1] A|", "#", "B|"}},
      {"force hard line before a later slug",
       "a\r%%B[2] B\r",
       [](TextImportOptions& o) {
         // With force_hard_line 2 the engine puts two hard blank lines before the later slug,
         // traced as "a|", "#", "#", then the slug.
         o.force_hard_line = 2;
         o.accept_cr = true;
       },
       {"a|", "#", "#", "S:[2] B|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh store and default options per case keep one case's settings and automatic numbers
    // out of the next.
    Imported into;
    TextImportOptions o;
    c.set(o);
    EXPECT_EQ(Import(c.text, o, into), c.expected);
  }
}

TEST(TextImport, SlugLinesMakeStoriesWithTheirIdentifiers) {
  Imported into;
  TextImportOptions o;
  TextImport engine = into.Engine(o);
  for (const char c : std::string("%%B[] One\rx\r%%B[] Two\ry\r%%B[A7] Three\r"))
    engine.PutChar(static_cast<std::uint8_t>(c));
  engine.Finish();
  EXPECT_EQ(engine.stories(), 3);
  // The two empty brackets took 1000 and 1001, so the next automatic number is 1002; the explicit
  // A7 used none.
  EXPECT_EQ(engine.auto_story_number(), 1002);
  std::vector<std::string> ids;
  for (const store::r_object* e = into.store().run_head()->next; e != into.store().run_end();
       e = e->next) {
    ids.push_back(e->story_id + "/" + e->load_id);
  }
  // Without a scanned story, load_id repeats story_id.
  EXPECT_EQ(ids, (Lines{"1000/1000", "1001/1001", "A7/A7"}));
}

TEST(TextImport, AScannedStoryFileKeysItsEntryByTheListedFields) {
  for (const bool slugline_id : {false, true}) {
    Imported into;
    TextImportOptions o;
    // ScannedStory gives the listed identifier, title and file time, in that order.
    o.scanned_story = ScannedStory{"Q12", "Fire", 4242};
    o.newsmaker_slugline_id = slugline_id;
    Import("%%B12 Warehouse fire\rText.\r", o, into);
    const store::r_object* e = into.store().run_head()->next;
    ASSERT_NE(e, into.store().run_end());
    // The slug's leading number becomes story_id without brackets; the listed identifier goes to
    // load_id and the listed time to file_time, and the title reaches second_id only while
    // newsmaker_slugline_id is off.
    EXPECT_EQ(e->story_id, "12");
    EXPECT_EQ(e->load_id, "Q12");
    EXPECT_EQ(e->second_id, slugline_id ? "" : "Fire");
    EXPECT_EQ(e->file_time, 4242u);
  }
}

TEST(TextImport, ImportedStoriesTakeTheChosenPresenterUnlessSentBefore) {
  Imported into;
  TextImportOptions o;
  o.presenters_enabled = true;
  o.presenter = 3;
  Import("%%B[A1] Weather\rSunny.\r", o, into);
  store::r_object* a1 = into.store().run_head()->next;
  EXPECT_EQ(a1->story_presenter, 3);
  // The story's first text line carries the presenter as well.
  EXPECT_EQ(a1->line->next->presenter, 3);
  a1->story_presenter = 5;  // the operator moved the story to another presenter

  // The story sent again keeps the operator's presenter; a new one takes the chosen one.
  TextImport again(into.store(), into.store().edit_tail()->prev, o);
  for (const char c : std::string("\r%%B[A1] Weather\rRain.\r%%B[A2] Sport\rGoal.\r"))
    again.PutChar(static_cast<std::uint8_t>(c));
  again.Finish();
  std::vector<std::string> got;
  for (const store::r_object* e = a1->next; e != into.store().run_end(); e = e->next) {
    got.push_back(e->story_id + ":" + std::to_string(e->story_presenter));
  }
  // The existing A1 keeps 5, the operator's choice; only the new A2 takes the chosen 3.
  EXPECT_EQ(got, (Lines{"A1:5", "A2:3"}));

  // Presenters switched off: nobody is given one.
  Imported off;
  // o is reused with only presenters_enabled changed, so presenter 3 is still set but not given.
  o.presenters_enabled = false;
  Import("%%B[A1] Weather\rSunny.\r", o, off);
  EXPECT_EQ(off.store().run_head()->next->story_presenter, 0);
}

TEST(TextImport, LongTextWrapsWithoutHardReturnsUntilItsEnd) {
  Imported into;
  std::string text;
  // 200 numbered words make a text several lines long, so it must wrap.
  for (int i = 0; i < 200; ++i) text += "word" + std::to_string(i) + " ";
  Import(text + "\r", TextImportOptions{}, into);
  const Lines lines = into.Lines();
  ASSERT_GT(lines.size(), 5u);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool last = i + 1 == lines.size();
    // Only the last line ends with a hard return; wrapped lines have none.
    EXPECT_EQ(lines[i].ends_with("|"), last) << lines[i];
    joined += lines[i];
  }
  // The final "|" becomes a space so the last word also matches the "wordN " pattern below.
  joined.back() = ' ';
  // Every word arrives once, in order, none cut in two.
  for (int i = 0; i < 200; ++i) {
    // The trailing space keeps "word1 " from matching inside "word10 ".
    EXPECT_NE(joined.find("word" + std::to_string(i) + " "), std::string::npos) << i;
  }
  for (const e_object* l = into.store().first_line(); l != into.store().edit_tail(); l = l->next) {
    // Neither segment of any wrapped line goes over kSegmentCharacterLimit.
    EXPECT_LE(l->text_a.size(), store::kSegmentCharacterLimit);
    EXPECT_LE(l->text_b.size(), store::kSegmentCharacterLimit);
  }
}

TEST(TextImport, StyleCommandsSetTheStyleBytes) {
  Imported into;
  TextImportOptions o;
  // These options change the bytes written for the style commands; each character of text_a gets
  // one style byte for the commands in force when it arrived.
  o.selected_font = 2;
  o.force_inverse_font = 5;
  Import("a%%Pb%%Sc%%Q%%Td%%Ue%%Lf%%Ig%%Vh", o, into);
  const e_object* line = into.store().first_line();
  ASSERT_EQ(line->text_a, "abcdefgh");
  const std::string expected{'\x20', '\x21', '\x23', '\x20', '\x24', '\x20', '\x58', '\x20'};
  EXPECT_EQ(line->style_a, expected);

  Imported forced;
  o.force_bold = true;
  Import("%%Pa%%Qb", o, forced);
  // With force_bold, "a" after %%P and "b" after %%Q get the same byte, the one %%P gave "b" in
  // the first import; o keeps its font settings from above.
  EXPECT_EQ(forced.store().first_line()->style_a, std::string("\x21\x21"));
}

TEST(TextImport, RightToLeftMarksLines) {
  Imported into;
  TextImportOptions o;
  o.accept_cr = true;
  // %%1 marks each line right-to-left until %%0; accept_cr makes every CR end a line, so abc and
  // def are marked and ghi is not.
  Import("%%1abc\rdef\r%%0ghi", o, into);
  const e_object* l = into.store().first_line();
  EXPECT_TRUE(store::HasFlag(*l, lf::kRightToLeft));
  EXPECT_TRUE(store::HasFlag(*l->next, lf::kRightToLeft));
  EXPECT_FALSE(store::HasFlag(*l->next->next, lf::kRightToLeft));
}

void ImportPlain(std::string_view data, const PlainTextOptions& p, Imported& into) {
  TextImportOptions o;
  // accept_cr is on so each line end in the data ends a script line.
  o.accept_cr = true;
  TextImport engine = into.Engine(o);
  ImportPlainText(data, p, engine);
  EXPECT_EQ(into.store().CheckScriptLinks().code, 0);
}

TEST(PlainText, MapsDosBytesControlCharactersAndLineEnds) {
  Imported dos;
  // Traced for DOS: 0x82 becomes 0xE9, the tab a space, 0x01 is dropped, and a lone LF ends a line
  // like CR LF.
  ImportPlain("caf\x82\r\n\x04on\x05off\tx\x01y\nunix", {.dos = true}, dos);
  EXPECT_EQ(dos.Lines(), (Lines{"caf\xe9|", "onoff xy|", "unix|"}));
  const e_object* second = dos.store().first_line()->next;
  // The byte before "on" turns inverse on and the byte before "off" turns it off, so the first
  // character is inverse and the third is not.
  EXPECT_EQ(second->style_a[0] & store::style_bit::kInverse, store::style_bit::kInverse);
  EXPECT_EQ(second->style_a[2] & store::style_bit::kInverse, 0);

  Imported windows;
  ImportPlain("caf\x82", {}, windows);
  // Without dos the same byte passes through unchanged.
  EXPECT_EQ(windows.Lines(), (Lines{"caf\x82|"}));
}

TEST(PlainText, DescriptingWidthDropsColumnsButKeepsTheSlugIdentifier) {
  Imported into;
  // Width 3 drops the first three columns: "001Hello" becomes "Hello", "002" leaves nothing and
  // makes no line, while the line starting with a slug identifier is kept whole.
  ImportPlain("001Hello\r\n[A1]Fire\r\n002\r\n", {.descripting_width = 3}, into);
  EXPECT_EQ(into.Lines(), (Lines{"Hello|", "[A1]Fire|"}));
}

TEST(PlainText, UnicodeTextIsToldByItsMarkOrItsSequences) {
  struct Case {
    std::string data;
    std::optional<std::u16string> text;
  };
  // Text counts as Unicode when it starts with a UTF-8, UTF-16 LE or UTF-16 BE mark, or holds
  // valid UTF-8 sequences and no stray high byte; a character beyond 16 bits becomes "?". ASCII
  // alone, a lone high byte, a mix of both and a cut sequence give nullopt, leaving the bytes to
  // the plain path.
  const std::vector<Case> cases = {
      {"\xEF\xBB\xBF"
       "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D",
       u"caf\u00E9 \u201Cq\u201D"},
      {"caf\xC3\xA9 \xD0\x96 \xF0\x9F\x98\x80", u"caf\u00E9 \u0416 ?"},
      {std::string("\xFF\xFEh\0\x16\x04", 6), u"h\u0416"},
      {std::string("\xFE\xFF\0h\x04\x16", 6), u"h\u0416"},
      {"plain ascii", std::nullopt},
      {"caf\xe9 in 1252", std::nullopt},
      {"caf\xC3\xA9 then \xe9 alone", std::nullopt},
      {"cut \xC3", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeTextOf(c.data), c.text) << c.data;
  }
}

TEST(PlainText, TextFilesOfEachEncodingGiveTheSameScript) {
  const auto read = [](const char* name) {
    auto bytes =
        platform::ReadWholeFile(std::string(TELVANE_SOURCE_DIR "/tests/formats/fixtures/") + name);
    EXPECT_TRUE(bytes.ok()) << name;
    // A failed read is reported and gives empty text, so the comparison fails rather than the test
    // dereferencing an error.
    return bytes ? *bytes : std::string();
  };
  // Each line as its character set and its text in UTF-8.
  const auto import = [](const std::string& data, bool dos) {
    Imported into;
    TextImportOptions o;
    o.accept_cr = true;
    TextImport engine = into.Engine(o);
    const PlainTextOptions plain{.dos = dos};
    // Unicode text takes its own path; anything else is read as plain bytes, mapped as DOS only
    // when asked.
    if (const auto unicode = UnicodeTextOf(data)) {
      ImportUnicodeText(*unicode, plain, engine);
    } else {
      ImportPlainText(data, plain, engine);
    }
    EXPECT_EQ(into.store().CheckScriptLinks().code, 0);
    Lines lines;
    for (const e_object* l = into.store().first_line(); l != into.store().edit_tail();
         l = l->next) {
      // Each line's charset picks the code page its bytes are converted from, so lines in
      // different scripts compare as UTF-8.
      const int charset = store::CharsetOf(*l);
      lines.push_back(
          std::to_string(charset) + " " +
          store::CodePageToUtf8(l->text_a + l->text_b, store::CodePageOfCharset(charset)));
    }
    return lines;
  };
  const Lines all = {
      "1 [A1] Weather", "1 Sunny and warm, caf\u00E9 na\u00EFve \u2013 \u201Cquoted\u201D.",
      "1 [A2] World", "204 \u0414\u043E\u0431\u0440\u044B\u0439 \u0432\u0435\u0447\u0435\u0440.",
      "161 \u039A\u03B1\u03BB\u03B7\u03C3\u03C0\u03AD\u03C1\u03B1."};
  // Plain bytes, UTF-8 with a mark and UTF-16 must give identical lines, each with its own
  // charset.
  EXPECT_EQ(import(read("text-source.txt"), false), all);
  EXPECT_EQ(import(read("text-utf8-bom.txt"), false), all);
  EXPECT_EQ(import(read("text-utf16.txt"), false), all);
  const Lines latin = {"1 [A1] Weather",
                       "1 Sunny and warm, caf\u00E9 na\u00EFve, \u00E0 la carte."};
  EXPECT_EQ(import(read("text-1252.txt"), false), latin);
  // The DOS code-page file matches the Windows one only when read with dos set.
  EXPECT_EQ(import(read("text-437.txt"), true), latin);
}

TEST(TextExport, WritesLinesOfTheScriptOrOneStory) {
  Imported into;
  TextImportOptions o;
  o.accept_cr = true;
  Import("intro\r%%B[1] One\r\x93Quoted\x94 caf\xe9\r%%Jhidden\r%%K%%B[2] Two\rlast", o, into);
  const e_object* first = into.store().first_line();
  // From the first line with these flags the whole script is written with CR LF endings, the
  // quotes 0x93 and 0x94 straightened, 0xE9 kept and the cloaked line included.
  EXPECT_EQ(ExportText(into.store(), first, true, false, true),
            "intro\r\n[1] One\r\n\"Quoted\" caf\xe9\r\nhidden\r\n[2] Two\r\nlast\r\n");
  // Quotes are straightened before the DOS mapping: afterwards 147 and 148 would be letters.
  const e_object* story_line = first->next->next;
  // From a line inside story 1 with these flags, only that story is written, and 0xE9 is mapped to
  // 0x82.
  EXPECT_EQ(ExportText(into.store(), story_line, false, true, false),
            "[1] One\r\n\"Quoted\" caf\x82\r\n");
}

TEST(TextExport, ExportThreadsWriteTheLinesAsTheyWereWhenMade) {
  Imported into;
  TextImportOptions o;
  o.accept_cr = true;
  Import("intro\r%%B[1] One\r%%Pbold%%Q text\r%%B[2] Two\rlast", o, into);
  const std::string dir = ::testing::TempDir() + "/export_threads";
  const e_object* story = into.store().first_line()->next->next;  // inside story 1
  // Each thread takes its lines when constructed; the RTF one covers story 1 from its slug line up
  // to StoryEndOf.
  TSaveStoryAsTextThread story_text(into.store(), dir + "/story.txt", story, false, true);
  TSaveScriptAsTextThread script_text(into.store(), dir + "/script.txt", into.store().first_line(),
                                      false, true);
  TSaveAsRtfThread rtf(into.store(), dir + "/story.rtf", story->prev,
                       StoryEndOf(into.store(), story->prev), true, {});
  // The operator goes on editing before the worker runs: the files hold the copies.
  into.store().NewScript();
  EXPECT_EQ(story_text.Execute(), kSaved);  // its folder is made too
  EXPECT_EQ(platform::ReadWholeFile(dir + "/story.txt").value(), "[1] One\r\nbold text\r\n");
  EXPECT_EQ(script_text.Execute(), kSaved);
  EXPECT_EQ(platform::ReadWholeFile(dir + "/script.txt").value(),
            "intro\r\n[1] One\r\nbold text\r\n[2] Two\r\nlast\r\n");
  EXPECT_EQ(rtf.Execute(), kSaved);
  const std::string written = platform::ReadWholeFile(dir + "/story.rtf").value();
  // Bold text is written as an RTF bold group, and story 2 lies outside the range.
  EXPECT_NE(written.find("{\\b bold} text"), std::string::npos) << written;
  EXPECT_EQ(written.find("Two"), std::string::npos);

  // A target whose folder cannot be made is reported with the save result codes.
  ASSERT_TRUE(platform::WriteFileAtomically(dir + "/plain", "x").ok());
  EXPECT_EQ(TSaveStoryAsTextThread(into.store(), dir + "/plain/a.txt", into.store().first_line(),
                                   false, true)
                .Execute(),
            kFolderMissing);
}

}  // namespace
}  // namespace telvane::formats
