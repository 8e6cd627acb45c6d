// The host feed: streams of stories and commands become the same script however the bytes
// are split, earlier versions are replaced, run-order lists reorder, drop and take out, and a
// peer cannot make the parser collect without bound.

#include "newsroom/host_parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runorder/run_order_fixture.h"
#include "runorder/story_status.h"

namespace telvane::newsroom {
namespace {

using store::r_object;

// Records each call the parser makes into the hooks, in call order, so a test can read back what
// reached the program; ProgrammeFont answers from the fonts map and ClearScript runs the action a
// test puts in clear.
class RecordingHooks : public HostParserHooks {
 public:
  void HostStatus(const runorder::MessagePieces& text) override {
    // Keeps only the first piece of the message, which these tests expect to hold an int message
    // code; std::get throws std::bad_variant_access if that piece holds another alternative.
    status.push_back(std::get<int>(text.front()));
  }
  // Holds only the latest state, so after a feed ends a test can check that receiving was switched
  // off.
  void StoryReceiving(bool receiving) override { receiving_now = receiving; }
  void StoryLoaded(r_object& entry) override { loaded.push_back(entry.story_id); }
  void StartPromptAt(r_object& entry) override { started.push_back(entry.story_id); }
  // holds gets true for each hold and false for each release, so one vector shows their order.
  void HoldForHost() override { holds.push_back(true); }
  void ReleaseForHost() override { holds.push_back(false); }
  // Exact-key lookup in fonts; a programme missing from the map gets nullopt.
  std::optional<int> ProgrammeFont(std::string_view programme) const override {
    const auto it = fonts.find(std::string(programme));
    return it == fonts.end() ? std::nullopt : std::optional<int>(it->second);
  }
  // With no action set, clearing the script does nothing here.
  void ClearScript() override {
    if (clear) clear();
  }
  std::vector<int> status;
  std::vector<std::string> loaded;
  std::vector<std::string> started;
  std::vector<bool> holds;
  std::map<std::string, int> fonts;
  bool receiving_now = false;
  // A test sets this to the action a clear should cause, such as starting a new script in the
  // store.
  std::function<void()> clear;
};

// Adds a parser and recording hooks to the run-order fixture; the parser is made by Make after any
// Restart, because it is built on that fixture's run order and the hooks.
class HostParserTest : public runorder::testing::RunOrderTest {
 protected:
  // Options start at their defaults and the optional setter changes only what a case needs;
  // emplace destroys any earlier parser, so each Make starts with no half-received input.
  void Make(const std::function<void(HostParserOptions&)>& set = {}) {
    HostParserOptions options;
    if (set) set(options);
    parser.emplace(run, hooks, options);
  }
  // Every line of the script, a slug line as "#id status: text".
  std::vector<std::string> Script() const {
    std::vector<std::string> out;
    // Walks from the first line up to, not including, edit_tail.
    for (store::e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
      // A line's two halves are joined, so text stored across both reads as one string.
      std::string text = l->text_a + l->text_b;
      // Only slug lines with a story attached get the prefix; status 0 is left out, so status 3 on
      // story 5 reads "#5/3: [5] NEWS" and status 0 reads "#5: [5] NEWS".
      if (store::IsSlugLine(*l) && l->story != nullptr) {
        const int status = static_cast<int>(runorder::StatusOf(*l->story));
        text = "#" + l->story->story_id + (status != 0 ? "/" + std::to_string(status) : "") + ": " +
               text;
      }
      out.push_back(text);
    }
    return out;
  }

  RecordingHooks hooks;
  // Optional so the parser can be built after the fixture's setup and rebuilt for each case.
  std::optional<HostParser> parser;
};

// One stream with the script it must build, an optional options setter, and whether it goes
// through FeedNewstar instead of Feed.
struct StreamCase {
  const char* name;
  std::string stream;
  std::vector<std::string> script;
  std::function<void(HostParserOptions&)> set = {};
  bool newstar = false;
};

// The script each stream builds; then the same stream split at every byte builds it again.
TEST_F(HostParserTest, StreamsBuildTheSameScriptHoweverSplit) {
  const std::vector<StreamCase> cases = {
      {"percent, qq and code 2 begin alike",
       "%%B101 FIRE\rSmoke rose.\r\r%%E\x02"
       "102 FLOOD\rWater.\x03qqB103 WIND\rGusts.qqE",
       {"#101: [101] FIRE", "Smoke rose.", "#102: [102] FLOOD", "Water.", "#103: [103] WIND",
        "Gusts."}},
      {"percent before a non-letter stays text",
       "%%B7 A\rFifty %%, then %%%B8 M\rmore%%E",
       {"#7: [7] A", "Fifty %%, then %", "#8: [8] M", "more"}},
      {"one carriage return joins, two make a gap",
       "%%B1 S\rone\rtwo\r\rthree%%E",
       {"#1: [1] S", "one two", "", "three"}},
      {"descript width drops the first characters of text lines only",
       "%%B1 SLUG\rABCDEFtext\rGHIJKLmore%%E",
       {"#1: [1] SLUG", "text more"},
       [](HostParserOptions& o) { o.descript_width = 6; }},
      {"end without begin does nothing", "%%Etext%%E", {""}},
      {"NUL inside a chunk is only dropped",
       std::string("%%B1 S\rab\0cd%%E", 15),
       {"#1: [1] S", "abcd"}},
      {"command letters keep their case under force uppercase",
       "%%B1 s\rlow%%E%%B2 t\rx%%E%%m1,2\r",
       {"#2: [2] T", "X", "#1: [1] S", "LOW"},
       [](HostParserOptions& o) { o.import.force_uppercase = true; }},
      {"begin without end ends the story before",
       "%%B1 A\rfirst%%B2 B\rsecond%%E",
       {"#1: [1] A", "first", "#2: [2] B", "second"}},
      {"skip char ignores text until skip off",
       "%%B1 A\rkeep ~lost%%Wkept%%E",
       {"#1: [1] A", "keep kept"},
       [](HostParserOptions& o) { o.skip_char = '~'; }},
      {"force host format keeps the host's line ends",
       "%%B1 S\rone\rtwo\r\r\rthree\r%%E",
       {"#1: [1] S", "one", "two", "", "", "three"},
       [](HostParserOptions& o) { o.force_host_format = true; }},
      {"new line on inverse puts inverse text on its own lines",
       "%%B1 S\rread %%Iloud%%V then%%E",
       {"#1: [1] S", "read", "loud", " then"},
       [](HostParserOptions& o) { o.new_line_on_inverse = true; }},
      {"round brackets make an instruction line, curly ones a cloaked line",
       "%%B1 (S)\rSay (smile) now {note} end%%E",
       {"#1: [1] (S)", "Say", "(smile)", " now ", "{note}", " end"},
       [](HostParserOptions& o) { o.inverse_brackets = o.cloak_curly_brackets = true; }},
      {"newstar messages: slug second, identifier fourth, form feed ends the story",
       "HDR\r\n  FIRE ON MAIN \r\nx\r 123456789 more\rSmoke.\f"
       "H\rFLOOD\rx\r7\rWater.\rRising.\f",
       {"#12345678: [12345678] FIRE ON MAIN", "Smoke.", "#7: [7] FLOOD", "Water. Rising."},
       {},
       true},
  };
  // Each stream is run size+1 times: split 0 feeds one byte per call, and any other split feeds
  // two pieces, the second empty when split equals the size; a 10-byte stream runs 11 times.
  for (const StreamCase& c : cases) {
    for (std::size_t split = 0; split <= c.stream.size(); ++split) {
      SCOPED_TRACE(std::string(c.name) + " split at " + std::to_string(split));
      // Restart comes before Make so every split begins with an empty store and a parser built on
      // it.
      Restart();
      Make(c.set);
      const auto feed = [&](std::string_view bytes) {
        if (c.newstar) {
          parser->FeedNewstar(bytes);
        } else {
          parser->Feed(bytes);
        }
      };
      if (split == 0) {
        for (char ch : c.stream) feed(std::string_view(&ch, 1));
      } else {
        feed(std::string_view(c.stream).substr(0, split));
        feed(std::string_view(c.stream).substr(split));
      }
      EXPECT_EQ(Script(), c.script);
      // The link check must give code 0 for every split, not only the expected text.
      EXPECT_EQ(store.CheckScriptLinks().code, 0);
      // Stops at the first failing case and split, so one fault is not reported once per split.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST_F(HostParserTest, AStorySentAgainReplacesItOrWaitsBesideItOnAir) {
  Make();
  // Without prompting, story 5 sent again takes the place of the first copy, and its slug shows
  // status 3; loaded still records each of the three loads, the repeat included.
  parser->Feed("%%B5 NEWS\rold text%%E%%B6 NEXT\rnext%%E%%B5 NEWS\rnew text%%E");
  EXPECT_EQ(Script(),
            (std::vector<std::string>{"#5/3: [5] NEWS", "new text", "#6: [6] NEXT", "next"}));
  EXPECT_EQ(hooks.loaded, (std::vector<std::string>{"5", "6", "5"}));

  // Once prompting with story 5 on air, a new copy is not put in its place: it goes right after
  // the story on air with status 2, making three entries.
  store.set_prompting(true);
  run.SetAirStory(Story("5"));
  parser->Feed("%%B5 NEWS\rnewest%%E");
  const std::vector<std::string> order = Order();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[1], "5/2");  // PNEW after the story on air
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

TEST_F(HostParserTest, RunOrderListsReorderAndTakeOutTheRest) {
  struct Case {
    const char* name;
    std::vector<std::string> before;
    std::string list;
    std::vector<std::string> order;
    bool feed_system = false;
  };
  // An entry such as "2/2" is story 2 with status 2; "4/4" in an expected order is story 4 with
  // status 4, the status that drop puts stories at the end with.
  const std::vector<Case> cases = {
      {"listed order, rest dropped", {"1", "2", "3", "4"}, "3,1 2\r", {"3", "1", "2", "4/4"}},
      {"feed system deletes the rest", {"1", "2", "3"}, "2 1\r", {"2", "1"}, true},
      {"unknown identifiers become empty stories", {"1"}, "9 1\r", {"9", "1"}},
      {"a story named twice keeps its first place", {"1", "2"}, "2 1 2\r", {"2", "1"}},
      {"an empty list changes nothing", {"1", "2"}, "\r", {"1", "2"}},
      {"the apply command ends the list", {"1", "2", "3"}, "3 1%%O\r", {"3", "1", "2/4"}},
      {"pnew and dropped stories stay", {"1", "2/2", "3/4"}, "1\r", {"1", "2/2", "3/4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Build(c.before);
    Make([&](HostParserOptions& o) { o.feed_system = c.feed_system; });
    // Each list is fed after a run-order command; the carriage return or the apply command ends
    // it.
    parser->Feed("%%R" + c.list);
    std::vector<std::string> order = Order();
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(store.CheckScriptLinks().code, 0);
  }
}

TEST_F(HostParserTest, DropAndMoveCommands) {
  struct Case {
    const char* name;
    std::string stream;
    std::vector<std::string> order;
    bool feed_system = false;
  };
  // With feed_system off a dropped story stays at the end with status 4; with it on the story is
  // deleted.
  const std::vector<Case> cases = {
      {"drop goes to the end as DROP", "%%d1\r", {"2", "3", "1/4"}},
      {"feed system deletes", "%%d 2 \r", {"1", "3"}, true},
      {"unknown story", "%%d7\r", {"1", "2", "3"}},
      {"move before", "%%M3,1\r", {"3", "1", "2"}},
      {"move after", "%%m1,3\r", {"2", "3", "1"}},
      {"move without a second story", "%%m1\r", {"1", "2", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Build({"1", "2", "3"});
    Make([&](HostParserOptions& o) { o.feed_system = c.feed_system; });
    parser->Feed(c.stream);
    EXPECT_EQ(Order(), c.order);
    ExpectConsistent();
  }
}

TEST_F(HostParserTest, NewStoriesOfAFeedLandBeforeTheDroppedOnes) {
  // With a feed system, the new story 4 goes after the last story not dropped, so it lands before
  // 2 and 3, which keep their status 4.
  Build({"1", "2/4", "3/4"});
  Make([](HostParserOptions& o) { o.feed_system = true; });
  parser->Feed("%%B4 NEW\rtext%%E");
  EXPECT_EQ(Order(), (std::vector<std::string>{"1", "4", "2/4", "3/4"}));
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

TEST_F(HostParserTest, PromptCommandsReachTheProgram) {
  Build({"1", "2"});
  Make();
  // Start at story 2 is passed on once; the hold command is asked for here even though nothing is
  // prompting.
  parser->Feed("%%C2\r%%c%%2%%3");
  EXPECT_EQ(hooks.started, std::vector<std::string>{"2"});
  // The hold for the host is asked for (and shown) whatever the prompt does; the card's own
  // hold and release only while prompting.
  EXPECT_EQ(hooks.holds, std::vector<bool>{true});
  // The last status message is the held-for-host code.
  EXPECT_EQ(hooks.status.back(), host_message::kHeldForHost);
  store.set_prompting(true);
  run.SetAirStory(Story("1"));
  // While prompting, hold and release both reach the hooks; starting at story 7, which the run
  // order lacks, calls nothing, so started stays at story 2.
  parser->Feed("%%2%%3%%C7\r");
  EXPECT_EQ(hooks.holds, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(hooks.started, std::vector<std::string>{"2"});
}

TEST_F(HostParserTest, ClearScriptAndResetForgetHalfReceivedInput) {
  Make();
  hooks.clear = [&] { store.NewScript(); };
  // %%Y calls ClearScript, which this test turns into a new script, so the half of story 1 is
  // lost; the list at the end is left unfinished.
  parser->Feed("%%B1 A\rhalf a story%%Y%%B2 B\rwhole%%E%%R1 2");
  parser->Reset();
  // Reset forgot the unfinished list, so this carriage return ends nothing and list_size stays 0.
  parser->Feed("\r");  // the list was forgotten: this is no list end
  EXPECT_EQ(Script(), (std::vector<std::string>{"#2: [2] B", "whole"}));
  EXPECT_EQ(parser->list_size(), 0u);
  EXPECT_FALSE(hooks.receiving_now);
}

TEST_F(HostParserTest, AScriptReplacedMidStoryGivesUpTheHalfStory) {
  Make();
  parser->Feed("%%B1 A\rhalf a st");
  // A new script mid-story: the rest of story 1 arriving after it is given up, and only story 2 is
  // built.
  store.NewScript();
  parser->Feed("ory%%E%%B2 B\rwhole%%E");
  EXPECT_EQ(Script(), (std::vector<std::string>{"#2: [2] B", "whole"}));
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

// A feed that goes away leaves nothing half received for the next feed to finish: the story
// it was sending ends with what arrived, and an unfinished command or list is forgotten.
TEST_F(HostParserTest, AFeedThatGoesAwayLeavesNothingHalfReceived) {
  // Given first in the cases whose cut is a command, so there are stories for the lost drop or
  // list to act on.
  const std::string two_stories = "%%B3 C\rbody%%E%%B4 D\rbody%%E";
  const std::vector<std::string> two_stories_script = {"#3: [3] C", "body", "#4: [4] D", "body"};
  struct Case {
    const char* name;
    std::string before, cut, after;
    std::vector<std::string> script;
  };
  // A slug cut before its carriage return keeps what came, and the later text goes to no story; a
  // single % left at the cut stays text, so the next "%B" does not begin a story.
  const std::vector<Case> cases = {
      {"a story cut in its text",
       "",
       "%%B3 C\rhalf a st",
       "ory%%E%%B4 D\rwhole%%E",
       {"#3: [3] C", "half a st", "#4: [4] D", "whole"}},
      {"a story cut in its slug", "", "%%B3 CU", "T\rtext%%E", {"#3: [3] CU"}},
      {"a command's prefix", "", "%%B3 C\r50 %", "%B4 D\rx%%E", {"#3: [3] C", "50 %"}},
      {"an unfinished drop", two_stories, "%%d3", "\r", two_stories_script},
      {"an unfinished run-order list", two_stories, "%%R4 3", "\r", two_stories_script},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Make();
    parser->Feed(c.before);
    parser->Feed(c.cut);
    // The feed goes away between the cut and the rest; the rest must not finish what was cut.
    parser->EndOfFeed();
    EXPECT_FALSE(hooks.receiving_now);
    parser->Feed(c.after);
    EXPECT_EQ(Script(), c.script);
    EXPECT_EQ(store.CheckScriptLinks().code, 0);
  }
}

// With "Force Host Format" a host line longer than a segment holds goes on over the next
// segments and lines, each of at most 63 characters as stored scripts expect, as one paragraph
// that loses no word; the host's next line still starts a line of its own.
TEST_F(HostParserTest, ForceHostFormatCarriesALongLineOverSegments) {
  Make([](HostParserOptions& o) { o.force_host_format = true; });
  std::string long_line;
  // Words are added until the line reaches 200 characters, then a run of 70 x's longer than 63, so
  // a break must fall inside that unbroken run.
  for (int i = 0; long_line.size() < 200; ++i) long_line += "word" + std::to_string(i) + ' ';
  long_line += std::string(70, 'x');
  parser->Feed("%%B1 S\r" + long_line + "\rnext\r%%E");
  const auto without_blanks = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  std::string received;
  int lines = 0;
  // Starts after the slug line and stops at the host's next line, so only the carried paragraph is
  // checked.
  const store::e_object* l = store.first_line()->next;
  for (; l != store.edit_tail() && l->text_a != "next"; l = l->next, ++lines) {
    EXPECT_LE(l->text_a.size(), 63u);
    EXPECT_LE(l->text_b.size(), 63u);
    // Only the last line of the paragraph, the one before "next", has the hard-return flag.
    EXPECT_EQ(store::HasFlag(*l, store::line_flag::kHardReturn), l->next->text_a == "next");
    received += l->text_a + l->text_b;
  }
  EXPECT_GE(lines, 2);
  EXPECT_NE(l, store.edit_tail());
  // Blanks are dropped before comparing, since breaking a line may drop or add blanks where
  // segments meet; every other character must arrive in order.
  EXPECT_EQ(without_blanks(received), without_blanks(long_line));
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

TEST_F(HostParserTest, ReceivedTextTakesTheSelectedBackground) {
  Make([](HostParserOptions& o) { o.background = 3; });
  parser->Feed("%%B1 S\rtext%%E");
  std::set<int> colours;
  for (const store::e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
    // Each byte is cast to uint8_t first, so a byte above 127 is not read as a negative number.
    for (const char c : l->colour_a + l->colour_b) colours.insert(static_cast<std::uint8_t>(c));
  }
  // Every colour byte of every line, slug line included, is the chosen background shifted into
  // place and nothing else.
  EXPECT_EQ(colours, std::set<int>{3 << store::colour_bit::kBackgroundShift});
}

TEST_F(HostParserTest, UnendedArgumentsAndListsStayBounded) {
  Build({"1"});
  Make();
  parser->Feed("%%d");
  // A drop argument of 1 MiB of digits, then a list of 10000 identical entries: the parser must
  // not collect either without bound.
  parser->Feed(std::string(1 << 20, '9'));
  parser->Feed("\r%%R");
  for (int i = 0; i < 10000; ++i) parser->Feed("77 ");
  EXPECT_LE(parser->list_size(), HostParser::kMaxListStories);
  parser->Feed("\r");
  // The list ends with 77 once, since duplicates keep their first place, and story 1, not listed,
  // dropped with status 4.
  EXPECT_EQ(Order(), (std::vector<std::string>{"77", "1/4"}));
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

TEST_F(HostParserTest, BracketedTextIsMarkedOnItsLines) {
  Make([](HostParserOptions& o) { o.inverse_brackets = o.cloak_curly_brackets = true; });
  parser->Feed("%%B1 S\rSay (smile) now {note} end%%E");
  std::vector<std::uint32_t> flags;
  for (store::e_object* l = store.first_line()->next; l != store.edit_tail(); l = l->next) {
    // Masks the two flags so other line flags do not affect the compare.
    flags.push_back(l->flags &
                    (store::line_flag::kPresenterInstruction | store::line_flag::kCloaked));
  }
  // Only the bracketed lines carry a flag: the round-bracket line the instruction flag, the
  // curly-bracket line the cloaked flag.
  EXPECT_EQ(flags, (std::vector<std::uint32_t>{0, store::line_flag::kPresenterInstruction, 0,
                                               store::line_flag::kCloaked, 0}));
}

// Story headers laid out as the ".tpl" says, run-order lists as the ".tro" says.
class HostTemplateTest : public HostParserTest {
 protected:
  // Turns template mode on with templates made from the header lines and the list lines, then
  // applies the case's own setter last so it can override them.
  void MakeTemplate(std::vector<std::string> tpl, std::vector<std::string> tro,
                    const std::function<void(HostParserOptions&)>& set = {}) {
    Make([&](HostParserOptions& o) {
      o.template_mode = true;
      o.templates = PrepareTemplates(std::move(tpl), std::move(tro));
      if (set) set(o);
    });
  }
  std::vector<std::string> Programmes() const {
    std::vector<std::string> out;
    // Each entry reads as its identifier and its programme, joined by a slash.
    for (const r_object* e : run.Stories()) out.push_back(e->story_id + "/" + e->second_id);
    return out;
  }
};

TEST_F(HostTemplateTest, PreparedColumnsComeFromTheHeaderAndTheListLine) {
  const HostTemplates t = PrepareTemplates({"PAGE", "NNNNNNNNNN RRRR/ SSSSSS", "", " "},
                                           {"TITLE", "  SSSSS  NNNN RRRR", ""});
  EXPECT_EQ(t.header.size(), 2u);
  EXPECT_TRUE(t.has_id);
  // The list template has one title line before its column line, so one line is skipped.
  EXPECT_EQ(t.run_order_skip, 1u);
  EXPECT_EQ(t.id.start, 9u);
  // The ten N columns of the header are cut to eight.
  EXPECT_EQ(t.id.width, 8u);  // identifier columns are at most 8 wide
  EXPECT_EQ(t.programme.start, 14u);
  EXPECT_EQ(t.slug.start, 2u);
  EXPECT_EQ(t.slug.width, 6u);
}

TEST_F(HostTemplateTest, HeaderColumnsGiveIdentifierProgrammeAndSlug) {
  // remove_spaces joins "12 34" into 1234; the slug column is ten wide, so it ends at "th" and the
  // %%P command inside it does not reach the slug.
  const std::string stream =
      "%%B(header)\r12 34  NEWS/ FIRE ON %%Pthe\r=====\rSmoke rose.%%E"
      "%%B\r56     SPORT FINAL\r\rScore.%%E";
  for (std::size_t split = 0; split <= stream.size(); ++split) {
    SCOPED_TRACE(split);
    Restart();
    MakeTemplate({"--------------------", "NN NN  RRRRR SSSSSSSSSS", "=========="}, {},
                 [](HostParserOptions& o) { o.remove_spaces = true; });
    parser->Feed(stream.substr(0, split));
    parser->Feed(stream.substr(split));
    EXPECT_EQ(Script(), (std::vector<std::string>{"#1234: [1234] FIRE ON th", "Smoke rose.",
                                                  "#56: [56] FINAL", "Score."}));
    EXPECT_EQ(Programmes(), (std::vector<std::string>{"1234/NEWS", "56/SPORT"}));
    EXPECT_EQ(store.CheckScriptLinks().code, 0);
    if (HasFailure()) return;
  }
}

// With no identifier column, stories are numbered from 1000 in arrival order and a story sent
// again is found by its slug: "NEWS fire" replaces 1000 with status 3.
TEST_F(HostTemplateTest, WithoutIdentifiersStoriesAreNumberedAndMatchedBySlug) {
  MakeTemplate({"RRRR SSSSSSSSSS"}, {});
  parser->Feed(
      "%%BNEWS FIRE\rold%%E%%BNEWS FLOOD\rwater%%E%%BNEWS fire\rnew%%E"
      "%%B.    GONE\rdropped%%E%%BNEWS WIND\rgusts%%E%%B.    FLOOD\rdropped now%%E");
  EXPECT_EQ(Order(), (std::vector<std::string>{"1000/3", "1003", "1002/4", "1001/4"}));
  EXPECT_EQ(Script()[1], "new");
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

// With several programmes, a new story lands at the end of its own programme and takes its
// programme's on or off state; a list orders only its own programme.
TEST_F(HostTemplateTest, ProgrammesKeepTheirStoriesTogether) {
  AddStory("1", "EVE");
  AddStory("2", "LATE");
  AddStory("3", "LATE");
  // Stories 2 and 3 of LATE are made inactive first, so the new LATE story can be checked to take
  // their off state.
  runorder::SetInactive(store, *Story("2"), true);
  runorder::SetInactive(store, *Story("3"), true);
  MakeTemplate({"NNNN RRRR SSSSSS"}, {"NNNN RRRR SSSSSS"}, [](HostParserOptions& o) {
    o.multi_run = true;
    o.feed_system = true;
  });
  parser->Feed("%%B0009 LATE NEW\rtext%%E%%B0008 EVE OTHER\rtext%%E");
  // Each new story goes to the end of its own programme: 0008 after story 1 in EVE, 0009 after
  // story 3 in LATE.
  EXPECT_EQ(Programmes(),
            (std::vector<std::string>{"1/EVE", "0008/EVE", "2/LATE", "3/LATE", "0009/LATE"}));
  EXPECT_TRUE(runorder::IsInactive(*Story("0009")));
  EXPECT_FALSE(runorder::IsInactive(*Story("0008")));
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

// With several programmes, a story of a programme the programme table lists is prompted in
// that programme's font from its slug line on; others keep the prompt font.
TEST_F(HostTemplateTest, ListedProgrammesGiveTheirStoriesTheirFont) {
  hooks.fonts = {{"NEWS", 3}};
  const std::string stream = "%%B0009 news FIRE\rSmoke.%%E%%B0010 SPRT GOAL\rScore.%%E";
  // The fonts and bold bits of every style byte of each line.
  const auto looks = [&] {
    std::vector<std::set<int>> out;
    for (const store::e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
      std::set<int> look;
      for (const char st : l->style_a + l->style_b) {
        // Encodes each style byte as font times two plus one if bold, so {7} is font 3 bold and
        // {1} is font 0 bold.
        look.insert(store::FontOfStyle(st) * 2 + ((st & store::style_bit::kBold) != 0));
      }
      out.push_back(look);
    }
    return out;
  };
  MakeTemplate({"NNNN RRRR SSSSSS"}, {}, [](HostParserOptions& o) {
    o.multi_run = true;
    o.force_bold = true;
  });
  parser->Feed(stream);
  // The lowercase "news" in the stream still gets font 3 from the NEWS entry, on its slug line and
  // its text; SPRT is not listed and keeps font 0, bold everywhere by force_bold.
  EXPECT_EQ(looks(), (std::vector<std::set<int>>{{7}, {7}, {1}, {1}}));
  EXPECT_EQ(store.CheckScriptLinks().code, 0);

  Restart();
  MakeTemplate({"NNNN RRRR SSSSSS"}, {});
  parser->Feed(stream);
  // Without multi_run and force_bold no font from the table is used and nothing is bold.
  EXPECT_EQ(looks(), (std::vector<std::set<int>>{{0}, {0}, {0}, {0}}));
}

TEST_F(HostTemplateTest, TemplateListsOrderByTheirColumns) {
  MakeTemplate({"NNNN RRRR SSSSSS"}, {"RUN ORDER", "NNNN RRRR SSSSSS"});
  Build({"1", "2", "3", "4"});
  parser->Feed(
      "%%RRUN ORDER 5 MAY\r0003 NEWS X\r PAGE 2 \rM002 NEWS PAGE\r0001 NEWS Y\r"
      "0009 NEWS NEW\r%%O");
  EXPECT_EQ(Order(), (std::vector<std::string>{"3", "1", "0009", "2/4", "4/4"}));
  EXPECT_EQ(store.CheckScriptLinks().code, 0);

  Restart();
  MakeTemplate({"RRRR SSSSSS"}, {"RRRR SSSSSS"});
  // Without identifier columns a list matches by slug: NEWS C is unknown, so it is made as story
  // 1002 in its listed place.
  parser->Feed("%%BNEWS A\ra%%E%%BNEWS B\rb%%E%%RNEWS B\rNEWS C\rNEWS A%%O");
  EXPECT_EQ(Order(), (std::vector<std::string>{"1001", "1002", "1000"}));
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

}  // namespace
}  // namespace telvane::newsroom
