/*
 * Drives ParseNsmlStory through a real ScriptStore and RunOrder, then checks the script lines and
 * run order entries it leaves. The Nsml fixture owns the store and the run order over it. Parse
 * passes in the fixture's options and number counter, which tests change between calls. Describe
 * turns each line into a short string, so a test compares the whole script with one vector.
 */
#include "formats/nsml_story.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runorder/headless_run_order.h"
#include "runorder/story_status.h"
#include "support/fixed_measure.h"
#include "support/quiet_notices.h"

namespace telvane::formats {
namespace {

using store::e_object;
using store::r_object;
namespace lf = store::line_flag;

// A line as the tests compare it: "S:" slug line, "C:" cloaked, "I:" presenter instruction,
// "K:" package text, "P:" page break, "#" hard blank, the text with "*" around bold, "|" a hard
// return.
std::string Describe(const e_object& line) {
  std::string d;
  if (store::IsSlugLine(line)) d += "S:";
  if (store::HasFlag(line, lf::kCloaked)) d += "C:";
  if (store::HasFlag(line, lf::kPresenterInstruction)) d += "I:";
  if (store::HasFlag(line, lf::kPackage)) d += "K:";
  if (store::HasFlag(line, lf::kPageBreak)) d += "P:";
  if (store::HasFlag(line, lf::kHardBlank)) d += "#";
  // Text and its style bytes are split across the a and b fields; joining both keeps text index i
  // matched with style index i.
  const std::string text = line.text_a + line.text_b;
  const std::string style = line.style_a + line.style_b;
  bool bold = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A style shorter than the text counts as plain past its end. A '*' goes in at each change, so
    // plain "Good " then bold "evening" reads "Good *evening*".
    const bool b = i < style.size() && (style[i] & store::style_bit::kBold) != 0;
    if (b != bold) d += '*';
    bold = b;
    d += text[i];
  }
  // Closes the bold mark when the line ends in bold text.
  if (bold) d += '*';
  if (store::HasFlag(line, lf::kHardReturn)) d += "|";
  return d;
}

class Nsml : public ::testing::Test {
 protected:
  Nsml() { store_.NewScript(); }

  NsmlOutcome Parse(std::string_view text, std::string_view key = kNoNewsroomKey,
                    bool cloak = false) {
    // The counter goes in with each call; an auto-numbered story takes its value and moves it on,
    // from 1000 to 1001 in the numbering test.
    return ParseNsmlStory(run_, key, text, cloak, options, 0, next_number);
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const e_object* l = store_.first_line(); l != store_.edit_tail(); l = l->next) {
      lines.push_back(Describe(*l));
    }
    return lines;
  }
  std::vector<r_object*> Entries() const {
    std::vector<r_object*> entries;
    // Starts after run_head(), so the head itself is never listed, and stops at run_end().
    for (r_object* e = store_.run_head()->next; e != store_.run_end(); e = e->next) {
      entries.push_back(e);
    }
    return entries;
  }

  NsmlOptions options;
  int next_number = 1000;
  testing::FixedMeasure measure_;
  testing::QuietNotices notices_;
  // Members are built in declaration order, and each of these takes references to the ones above
  // it, so store_ and run_ must come last.
  store::ScriptStore store_{measure_, notices_};
  runorder::HeadlessRunOrderObserver observer_;
  runorder::HeadlessRunOrderDialogs dialogs_;
  runorder::RunOrder run_{store_, observer_, dialogs_};
};

// Wraps the field elements and the body markup in an NSML document with head, fields and body,
// each tag on its own CRLF line.
std::string Story(std::string_view fields, std::string_view body) {
  return "<nsml version=\"-//NEWSROOM//DTD NSML 1.0//EN\">\r\n<head>\r\n<fields>\r\n" +
         std::string(fields) + "</fields>\r\n</head>\r\n<body>\r\n" + std::string(body) +
         "</body>\r\n</nsml>\r\n";
}

TEST_F(Nsml, HeadFieldsMakeTheSlugAndTagsShapeTheBody) {
  const std::string text = Story(
      "<f id=page-number>  A12 </f>\r\n<f id=presenter> ANNA </f>\r\n"
      "<f id=title>[Fire] at the Q&amp;A mill</f>\r\n<f id=modify-date> 1700000000 </f>\r\n"
      "<f id=air-date>1700000100</f>\r\n<f id=unknown>ignored</f>\r\n",
      "<p>Good <b>evening</b>.</p>\r\n<p><pi>CAM 2</pi></p>\r\n<p>Smoke &lt;b&gt; rose.</p>\r\n"
      "<p><cc>VO: the mill</cc></p>\r\n<!-- a note --><pb><p>Next<tab>page</p>\r\n");
  // The slug is "[page-number,presenter] title": values are trimmed, the title's brackets are
  // dropped, &amp; is decoded and the unknown field is ignored. In the body, <pi>, <cc> and <pb>
  // set the instruction, package and page break flags, <tab> becomes four spaces, escaped tags
  // stay text and the comment vanishes.
  const NsmlOutcome out = Parse(text);
  ASSERT_EQ(out.placed, NsmlPlaced::kPlaced);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"S:[A12,ANNA] Fire at the Q&A mill",
                                               "Good *evening*.|", "I:CAM 2|", "Smoke <b> rose.|",
                                               "K:VO: the mill|", "P:Next    page|"}));
  ASSERT_EQ(Entries().size(), 1u);
  const r_object& e = *Entries()[0];
  EXPECT_EQ(e.story_id, "A12");
  EXPECT_EQ(e.second_id, "ANNA");
  EXPECT_EQ(e.load_id, "xyz");
  EXPECT_EQ(e.modify_date, "1700000000");
  EXPECT_EQ(e.air_date, "1700000100");
}

TEST_F(Nsml, BodyTextAndReferences) {
  struct Case {
    std::string body;
    std::string line;
  };
  // A reference without ";" or with a long name stays as written. An empty hex reference, one past
  // 0x10FFFF, and &nbsp; are dropped. A <p> with no </p> joins the next paragraph's text, and a
  // body cut inside a reference keeps it raw, with no hard return.
  const std::vector<Case> cases{
      {"<p>A&amp;B &#65;&#x42;</p>", "A&B AB|"},
      {"<p>Q&A and more words here</p>", "Q&A and more words here|"},  // no ";": kept as text
      {"<p>x &averyverylongname; y</p>", "x &averyverylongname; y|"},
      {"<p>bad &#x; and &#1114112; and &nbsp; gone</p>", "bad  and  and  gone|"},
      // Beyond 8 bits: the character in the line's code page, else a visible stand-in.
      {"<p>&#8364;5 &#1046;&#x1F600;</p>",
       "\x80"
       "5 ??|"},
      {"<p class=\"x\">one<p class=\"x\">two</p>", "onetwo|"},
      {"<p>tail &amp", "tail &amp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    store_.NewScript();
    // Each case starts a new script, so two lines mean the slug plus exactly one body line.
    ASSERT_EQ(Parse(Story("<f id=page-number>1</f>", c.body)).placed, NsmlPlaced::kPlaced);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], c.line);
  }
}

TEST_F(Nsml, PresentersSkipCharacterAndOtherCodePages) {
  // "anna" matches "ANNA", the second name, regardless of case, so that story gets presenter 2 and
  // text font 4, where its listed font is 5. "ZED" matches no name and gives 0 for both, and slug
  // lines take font 7 either way. The '#' skip character drops the rest of the body.
  options.presenters = {"BOB", "ANNA"};
  options.presenter_fonts = {3, 5};
  options.skip_char = '#';
  ASSERT_EQ(Parse(Story("<f id=page-number>1</f><f id=presenter>anna</f>",
                        "<p>Read this#<p>not this<pb><pi>nor this</pi><tab></p>"))
                .placed,
            NsmlPlaced::kPlaced);
  ASSERT_EQ(Parse(Story("<f id=page-number>2</f><f id=presenter>ZED</f>", "<p>Two</p>")).placed,
            NsmlPlaced::kPlaced);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"S:[1,anna] ", "Read this|", "S:[2,ZED] ", "Two|"}));
  const auto font = [](const e_object& l) {
    return ((l.style_a + l.style_b)[0] & store::style_bit::kFontMask) >>
           store::style_bit::kFontShift;
  };
  const std::vector<r_object*> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  struct Expect {
    int presenter;
    int text_font;
  };
  const Expect expected[] = {{2, 4}, {0, 0}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const e_object* slug = entries[i]->line;
    EXPECT_EQ(entries[i]->story_presenter, expected[i].presenter);
    EXPECT_EQ(font(*slug), 7);
    EXPECT_EQ(font(*slug->next), expected[i].text_font);
    for (const e_object* l : {slug, static_cast<const e_object*>(slug->next)}) {
      EXPECT_EQ(l->presenter, expected[i].presenter);
      EXPECT_EQ(static_cast<int>((l->flags & lf::kPresenterMask) >> lf::kPresenterShift),
                expected[i].presenter);
    }
  }

  // A Cyrillic line takes a Cyrillic reference as its own letter.
  store_.NewScript();
  options = NsmlOptions{};
  // Sets charset 204 on every line, so the references land as that set's bytes, and 1046 no longer
  // gives '?' as it did in BodyTextAndReferences.
  options.line_flags = 204u << lf::kCharsetShift;
  ASSERT_EQ(Parse(Story("<f id=page-number>3</f>", "<p>&#1046;&#8364;&#233;</p>")).placed,
            NsmlPlaced::kPlaced);
  EXPECT_EQ(Lines()[1], "\xC6\x88\xE9|");
}

TEST_F(Nsml, TextThatIsNotAStoryChangesNothing) {
  store_.NewScript();
  for (const std::string text :
       {std::string("<html><body>x</body>"), std::string("<nsml><body><p>no end"),
        std::string("<ns"), std::string()}) {
    // None of these is taken as NSML, whether it lacks the root tag, the body end or any text at
    // all.
    EXPECT_EQ(Parse(text).placed, NsmlPlaced::kNotNsml) << text;
  }
  // An end tag but no body start: nothing is placed, and the caller says the file was bad.
  EXPECT_EQ(Parse("<nsml><head></head></body>").placed, NsmlPlaced::kMalformed);
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(Lines(), std::vector<std::string>{""});
}

TEST_F(Nsml, StoriesWithoutPageNumberAreNumberedOrDotted) {
  const std::string text = Story("<f id=title>Weather</f>", "<p>Sun.</p>");
  // Default options number a story that has no page number from next_number, here "1000". Options
  // persist across calls: with numbering off and cloak_unnumbered on, the second story gets the
  // "[.]" slug and is cloaked. The third has a page number but only a bold space, and cloak_empty
  // cloaks it.
  ASSERT_EQ(Parse(text).placed, NsmlPlaced::kPlaced);
  options.auto_numbering = false;
  options.cloak_unnumbered = true;
  ASSERT_EQ(Parse(text).placed, NsmlPlaced::kPlaced);
  options.cloak_unnumbered = false;
  options.cloak_empty = true;
  ASSERT_EQ(Parse(Story("<f id=page-number>7</f>", "<p><b> </b></p>")).placed, NsmlPlaced::kPlaced);
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]->story_id, "1000");
  EXPECT_EQ(next_number, 1001);
  EXPECT_FALSE(runorder::IsCloaked(*entries[0]));
  EXPECT_EQ(Describe(*entries[1]->line), "S:C:[.] Weather");
  EXPECT_TRUE(runorder::IsCloaked(*entries[2]));
}

TEST_F(Nsml, ThePlaceholderKeyNeverMatchesAnEarlierStory) {
  const std::string text = Story("<f id=page-number>5</f><f id=modify-date>9</f>", "<p>A</p>");
  // Both parses of the same unkeyed text add entries, and neither the placeholder id nor an empty
  // one finds a story.
  Parse(text);
  Parse(text);
  EXPECT_EQ(Entries().size(), 2u);
  EXPECT_EQ(FindStoryByLoadId(store_, "xyz", false, 0), nullptr);
  EXPECT_EQ(FindStoryByLoadId(store_, "", false, 0), nullptr);
}

TEST_F(Nsml, AKeyedStoryReplacesItsEarlierVersion) {
  const auto version = [](std::string_view modified, std::string_view text) {
    return Story("<f id=page-number>5</f><f id=modify-date>" + std::string(modified) + "</f>",
                 "<p>" + std::string(text) + "</p>");
  };
  Parse(Story("<f id=page-number>4</f>", "<p>before</p>"), "K4");
  ASSERT_EQ(Parse(version("100", "first"), "K5").placed, NsmlPlaced::kPlaced);
  Parse(Story("<f id=page-number>6</f>", "<p>after</p>"), "K6");

  // The same modify date again: only the dates are taken, the text stays.
  NsmlOutcome out = Parse(version("100", "ignored"), "K5");
  EXPECT_EQ(out.placed, NsmlPlaced::kUnchanged);

  // A newer date replaces the story in place, between the K4 and K6 neighbours, marks it kRep, and
  // puts the new date and the key on the entry.
  out = Parse(version("200", "second"), "K5");
  ASSERT_EQ(out.placed, NsmlPlaced::kPlaced);
  EXPECT_EQ(out.merge, runorder::MergeOutcome::kReplaced);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"S:[4] ", "before|", "S:[5] ", "second|", "S:[6] ",
                                               "after|"}));
  EXPECT_EQ(runorder::StatusOf(*Entries()[1]), runorder::StoryStatus::kRep);
  EXPECT_EQ(Entries()[1]->modify_date, "200");
  EXPECT_EQ(Entries()[1]->load_id, "K5");

  // On air the new version waits beside the old one.
  store_.set_prompting(true);
  // With prompting on and the K5 story on air, the new version goes in after it rather than over
  // it, and is marked kPnew.
  run_.SetAirStory(Entries()[1]);
  out = Parse(version("300", "third"), "K5");
  EXPECT_EQ(out.merge, runorder::MergeOutcome::kBesideAir);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"S:[4] ", "before|", "S:[5] ", "second|", "S:[5] ",
                                               "third|", "S:[6] ", "after|"}));
  EXPECT_EQ(runorder::StatusOf(*Entries()[2]), runorder::StoryStatus::kPnew);
}

TEST_F(Nsml, ParagraphSettings) {
  struct Case {
    const char* name;
    int max_crets;
    bool discard_pi;
    int hard_lines;
    std::vector<std::string> lines;
  };
  const std::string body =
      "<p>one</p><p></p><p></p><p></p><p>two</p><p><pi>cue</pi></p><p></p><p>three</p>";
  // With max_crets 1, every empty paragraph is dropped; with 2, each run of empties gives one
  // blank line, so three give one. discard_pi_cret drops only the blank after an instruction, and
  // force_hard_line 2 adds two hard blank lines at the end.
  const std::vector<Case> cases{
      {"defaults", 1, false, 0, {"S:[1] ", "one|", "two|", "I:cue|", "three|"}},
      {"empty paragraphs", 2, false, 0, {"S:[1] ", "one|", "", "two|", "I:cue|", "", "three|"}},
      {"discard after instruction", 2, true, 0, {"S:[1] ", "one|", "", "two|", "I:cue|", "three|"}},
      {"hard lines", 1, false, 2, {"S:[1] ", "one|", "two|", "I:cue|", "three|", "#", "#"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_.NewScript();
    options.max_crets = c.max_crets;
    options.discard_pi_cret = c.discard_pi;
    options.force_hard_line = c.hard_lines;
    Parse(Story("<f id=page-number>1</f>", body));
    EXPECT_EQ(Lines(), c.lines);
  }
}

}  // namespace
}  // namespace telvane::formats
