/*
 * Checks ImportRtf and ExportRtf against a ScriptStore. Script builds a fresh store and fills it
 * either from RTF through a TextImport engine or byte by byte from plain text with %% codes; each
 * RTF import also checks the line links. Export tests read their own output back in.
 */
#include "formats/rtf_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "support/fixed_measure.h"
#include "support/quiet_notices.h"

namespace telvane::formats {
namespace {

using store::e_object;
namespace lf = store::line_flag;

// Eight font names, the last Courier New, given to export and, in one test, to import as the
// prompt font list.
const std::array<std::string, 8> kFonts{"Arial", "Arial", "Arial", "Arial",
                                        "Arial", "Arial", "Arial", "Courier New"};

class Script {
 public:
  Script() { store_.NewScript(); }
  store::ScriptStore& store() { return store_; }

  void FromRtf(std::string_view rtf, TextImportOptions o = {.accept_cr = true}) {
    TextImport engine(store_, store_.first_line(), o);
    ImportRtf(rtf, engine);
    EXPECT_EQ(store_.CheckScriptLinks().code, 0);
  }
  void FromText(std::string_view text) {
    TextImportOptions o;
    o.accept_cr = true;
    TextImport engine(store_, store_.first_line(), o);
    // Bytes go through PutChar one at a time, and Finish ends the last line.
    for (const char c : text) engine.PutChar(static_cast<std::uint8_t>(c));
    engine.Finish();
  }
  std::string Rtf() const { return ExportRtf(store_, store_.first_line(), nullptr, true, kFonts); }

  // Each line as its text, "|" for a hard return and "^" for a page break.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const e_object* l = store_.first_line(); l != store_.edit_tail(); l = l->next) {
      std::string d = (store::IsSlugLine(*l) ? "S:" : "") + l->text_a + l->text_b;
      if (store::HasFlag(*l, lf::kHardReturn)) d += "|";
      if (store::HasFlag(*l, lf::kPageBreak)) d += "^";
      lines.push_back(d);
    }
    return lines;
  }

 private:
  testing::FixedMeasure measure_;
  testing::QuietNotices notices_;
  store::ScriptStore store_{measure_, notices_};
};

using Lines = std::vector<std::string>;

TEST(RtfImport, ReadsTextCharactersAndSkipsWhatIsNotText) {
  struct Case {
    const char* rtf;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red0;}{\*\generator Writer;}Hello\par World})",
       {"Hello|", "World|"}},
      {R"({\rtf1 \ldblquote Hi\rdblquote \endash caf\'e9\~x\_y\{z\}\\})",
       {"\x93Hi\x94\x96\x63\x61\x66\xe9\xa0x-y{z}\\|"}},
      {R"({\rtf1\uc1 a\u8212\'3fb\u-3872?c})",
       {"a\x97"
        "b?c|"}},
      {R"({\rtf1 shown{\v hidden}\v0  too})", {"shown too|"}},
      {R"({\rtf1 A\page B})", {"A|^", "B|"}},
      {R"({\rtf1 {\field{\*\fldinst HYPERLINK x}{\fldrslt link}}\par})", {"link|"}},
      {R"({\rtf1 one\cell two\cell\row three})", {"one two|", "three|"}},
      {R"({\rtf1 \caps up\caps0 low})", {"UPlow|"}},
      {R"({\rtf1 A\sect B})", {"A|^", "B|"}},
      {R"({\rtf1 A\sect\sectd\sbknone B\sect\sectd\sbkpage C})", {"A|", "B|^", "C|"}},
      {R"({\rtf1 cut\pa)", {"cut|"}},
      {R"({\rtf1 bad\'zzhex})", {"badzzhex|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    Script s;
    s.FromRtf(c.rtf);
    EXPECT_EQ(s.Lines(), c.expected);
  }
}

TEST(RtfImport, ReadsADocumentAWordProcessorWrote) {
  const auto rtf =
      platform::ReadWholeFile(TELVANE_SOURCE_DIR "/tests/formats/fixtures/wordprocessor.rtf");
  ASSERT_TRUE(rtf.ok());
  Script s;
  s.FromRtf(*rtf);
  EXPECT_EQ(s.Lines(),
            (Lines{"Evening news, first story.|", "Plain, bold, italic and underlined words.|",
                   "\x93Quoted\x94 \x91single\x92 \x96 en dash \x97 em dash, no\xa0"
                   "break, caf\xe9 na\xefve.|^",
                   "After the page break.|"}));
  // The second line holds bold 1, italic 2 and underline 4 in its style bytes, and its first
  // character is plain.
  const e_object* styled = s.store().first_line()->next;
  const std::string& st = styled->style_a;
  EXPECT_EQ(st[styled->text_a.find("bold")], '\x01');
  EXPECT_EQ(st[styled->text_a.find("italic")], '\x02');
  EXPECT_EQ(st[styled->text_a.find("underlined")], '\x04');
  EXPECT_EQ(st[0], '\x00');
}

TEST(RtfImport, FontsGiveCharacterSetsAndWithExtractRtfFontsThePromptFont) {
  const std::string rtf =
      R"({\rtf1\deff1{\fonttbl{\f0\fcharset204 Cyrillic Font;}{\f1 courier new{\*\falt x};}})"
      R"(a{\f0 \'c4}\par b\f9 c})";
  for (const bool extract : {false, true}) {
    SCOPED_TRACE(extract);
    Script s;
    // Font 0 has \fcharset204, and \f9 is not in the table. The \*\falt group inside font 1 is
    // skipped, so that font's name stays "courier new".
    s.FromRtf(rtf, {.accept_cr = true, .extract_rtf_fonts = extract, .font_names = kFonts});
    const e_object* first = s.store().first_line();
    ASSERT_EQ(s.Lines(), (Lines{"a\xc4|", "bc|"}));
    // A byte of a Cyrillic font is a letter of code page 1251, and the line takes that set.
    EXPECT_EQ(store::CharsetOf(*first), 204);
    const auto font = [](char style) { return (style & store::style_bit::kFontMask) >> 4; };
    // The default font names prompt font 8; a font the prompt fonts lack gives the text font.
    const e_object* second = first->next;
    // With extract on, "courier new" matches kFonts[7] "Courier New" regardless of case and gives
    // font 7. Without extract, or for the unknown \f9, the font is 0.
    EXPECT_EQ(font(first->style_a[0]), extract ? 7 : 0);
    EXPECT_EQ(font(second->style_a[0]), extract ? 7 : 0);
    EXPECT_EQ(font(second->style_a[1]), 0);
  }
  // Without a font's own set, bytes are letters of the document's code page.
  Script cyrillic;
  cyrillic.FromRtf(R"({\rtf1\ansi\ansicpg1251 \'c4\'e0})");
  EXPECT_EQ(cyrillic.Lines(), (Lines{"\xc4\xe0|"}));
  EXPECT_EQ(store::CharsetOf(*cyrillic.store().first_line()), 204);
}

TEST(RtfImport, StylesFollowGroupsAndSwitches) {
  Script s;
  s.FromRtf(R"({\rtf1 a{\b b{\i c}}d\ul e\ulnone f\b g\b0 h\plain})");
  const e_object* line = s.store().first_line();
  ASSERT_EQ(line->text_a, "abcdefgh");
  const std::string expected{'\x00', '\x01', '\x03', '\x00', '\x04', '\x00', '\x01', '\x00'};
  EXPECT_EQ(line->style_a, expected);
}

TEST(RtfImport, DeepNestingAndCutInputsEndCleanly) {
  Script s;
  std::string deep = "{\\rtf1 before";
  // A hundred thousand nested groups: the import ends with only "before after", the nested text
  // dropped.
  deep += std::string(100000, '{') + "deep" + std::string(100000, '}') + " after}";
  s.FromRtf(deep);
  EXPECT_EQ(s.Lines(), (Lines{"before after|"}));
  for (const std::string cut : {"{\\rtf1 x\\", "{\\rtf1 x\\'", "{\\rtf1 x\\'4", "{\\rtf1 x\\u"}) {
    Script t;
    t.FromRtf(cut);
  }
}

TEST(RtfExport, WritesEscapesRunsAndParagraphs) {
  Script s;
  // %%B makes a slug line; %%P and %%Q switch bold, and %%S and %%T italic, as the expected {\b
  // bold}{\b\i bi}plain shows.
  s.FromText("%%B[1] Slug\r{x}%%Pbold%%Sbi%%Q%%Tplain\x93q\x94\xe9");
  const std::string rtf = s.Rtf();
  EXPECT_TRUE(
      rtf.starts_with("{\\rtf1\\ansi \\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0"
                      "\\fprq2 Arial;}"))
      << rtf;
  // An empty paragraph comes first, and the slug text sits in a paragraph of its own.
  EXPECT_NE(rtf.find("}\\pard\\plain \\f0 \r\n\\par [1] Slug\r\n\\par "), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\{x\\}{\\b bold}{\\b\\i bi}plain\\ldblquote q\\rdblquote \\'e9"),
            std::string::npos)
      << rtf;
  EXPECT_TRUE(rtf.ends_with("\r\n\\par }")) << rtf;
}

TEST(RtfExport, RoundTripKeepsTextStylesAndStories) {
  Script original;
  std::string words;
  // Forty words make a long line that must come back line for line.
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  original.FromText(
      "It is %%Psunny%%Q and %%S%%Uwarm%%T%%L.\r{braces} \\ caf\xe9 \x93quoted\x94\r" + words +
      "end\rWon.");
  Script back;
  back.FromRtf(original.Rtf());
  EXPECT_EQ(back.Lines(), original.Lines());
  // Stops at the end of the shorter script; the line lists were already compared.
  for (const e_object *a = original.store().first_line(), *b = back.store().first_line();
       a != original.store().edit_tail() && b != back.store().edit_tail();
       a = a->next, b = b->next) {
    EXPECT_EQ(b->style_a + b->style_b, a->style_a + a->style_b) << a->text_a;
  }
}

TEST(RtfExport, AStoryEndsBeforeTheNextSlugLine) {
  Script original;
  original.FromText("%%B[A1] Weather\rSunny.\r%%B[A2] Sport\rWon.");
  const e_object* first = original.store().first_line();
  Script story;
  story.FromRtf(
      ExportRtf(original.store(), first, StoryEndOf(original.store(), first), true, kFonts));
  // A slug line opens its own paragraph: the document starts with an empty one.
  EXPECT_EQ(story.Lines(), (Lines{"|", "[A1] Weather|", "Sunny.|"}));
}

}  // namespace
}  // namespace telvane::formats
