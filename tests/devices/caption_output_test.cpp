// Closed captions: wrapping, access strings, the encoder's framing as the prompt feeds the
// script, script commands, the trailing offset and blanking.

#include "devices/caption_output.h"

#include <gtest/gtest.h>

#include "prompt/prompt_script.h"
#include "support/virtual_host.h"

namespace telvane::devices {
namespace {

using store::e_object;

// WrapCaption appends the text to the pending lines in place, breaking at the last blank that
// keeps a line within 32 characters. For example, "HELLO WORLD AND GOOD NIGHT TO" is 29
// characters, and adding " EVERYONE" would make 38, so that word starts a new line.
TEST(WrapCaptionTest, LinesOfAtMost32Characters) {
  struct Case {
    const char* name;
    std::vector<std::string> pending;
    std::string text;
    std::vector<std::string> expected;
  };
  const std::string forty(40, 'X');
  // The blank is the 32nd character, so the break falls on it and the blank is dropped from both
  // lines.
  const std::string blank_at_32 = std::string(31, 'A') + " " + "BCD";
  const std::string exact = std::string(32, 'E');
  const Case cases[] = {
      {"short", {}, "GOOD EVENING", {"GOOD EVENING"}},
      {"exactly 32", {}, exact, {exact}},
      {"no blank: cut at 32", {}, forty, {std::string(32, 'X'), std::string(8, 'X')}},
      {"32nd character a blank", {}, blank_at_32, {std::string(31, 'A'), "BCD"}},
      {"broken at the last blank",
       {},
       "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG",
       {"THE QUICK BROWN FOX JUMPS OVER", "THE LAZY DOG"}},
      {"topped up with whole words",
       {"HELLO"},
       "WORLD AND GOOD NIGHT TO EVERYONE AT HOME",
       {"HELLO WORLD AND GOOD NIGHT TO", "EVERYONE AT HOME"}},
      {"a word that does not fit starts a line",
       {std::string(28, 'H')},
       "WORLD",
       {std::string(28, 'H'), "WORLD"}},
      // A full line leaves no room, and never a huge one.
      {"full line", {exact}, "MORE", {exact, "MORE"}},
      {"a separator stays empty", {"ONE", ""}, "TWO", {"ONE", "", "TWO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> pending = c.pending;
    WrapCaption(pending, c.text);
    EXPECT_EQ(pending, c.expected);
  }
}

// A caret followed by a character from "@" upwards becomes that control character, with lower case
// mapped like upper case: "^M" and "^m" both give a carriage return, and "^^" gives 0x1E. A lone
// caret, a trailing caret, or a caret before a digit or blank stays as written.
TEST(TranslateAccessTest, CaretEscapes) {
  const std::pair<std::string, std::string> cases[] = {
      {"O CF1", "O CF1"},
      {"^M", "\r"},
      {"^m", "\r"},
      {"A^M^J", "A\r\n"},
      {"^", "^"},
      {"X^", "X^"},
      {"^1", "^1"},  // no control character below "@"
      {"^ ", "^ "},
      {"^^M", std::string("\x1e") + "M"},
      {"^@", std::string(1, '\0')},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TranslateAccess(in), out) << in;
}

// Records everything the output sends. All encoder bytes are joined into one string, each switch
// is kept in order, and the display keeps only the latest lines.
class RecordingSink : public CaptionSink {
 public:
  void SendToEncoder(std::string_view bytes) override { sent += bytes; }
  void CaptionsSwitched(bool on, bool by_operator) override {
    switches.push_back(on);
    // Adding the bool counts only the switches made by the operator.
    operator_switches += by_operator;
  }
  void CaptionDisplayChanged(const std::vector<std::string>& lines) override { display = lines; }
  std::string sent;
  std::vector<bool> switches;
  int operator_switches = 0;
  std::vector<std::string> display;
};

// The "^R" pre-line access string translates to 0x12, which is why every captioned line in the
// expectations starts with "\x12".
class CaptionOutputTest : public ::testing::Test {
 protected:
  CaptionOutputTest() {
    captions.options().enabled = true;
    captions.options().pre_line_access = "^R";
  }
  // Feeds each segment of the script, in order, as the engine does going forward.
  void FeedAll() {
    captions.PageStarted();
    prompt::PromptPosition at{script.store().first_line(), store::Segment::kA, 0};
    do {
      captions.SegmentFed(at, true);
    } while (prompt::StepForward(script.store(), at, render));
  }
  // Marks the line as a timing line. Such lines are obeyed as commands like "//cc off" and are
  // never sent as caption text.
  e_object* Instruction(const std::string& text) {
    e_object* line = script.Add(text);
    line->flags2 |= store::line_state::kTimingLine;
    return line;
  }

  prompt::testing::PromptScript script;
  prompt::RenderOptions render;
  telvane::testing::VirtualHost vh;
  RecordingSink sink;
  // Declared last so that it is built after the store, render options, timers and sink it is
  // given, since members are constructed in declaration order.
  CaptionOutput captions{script.store(), render, vh.timers, sink};
};

// The slug, the presenter instruction, the timing line and the blank-only line send no text of
// their own; the slug sends only a blank line. The long line wraps at 32: "Good evening, here is
// the" plus " weather" would be 33 characters.
TEST_F(CaptionOutputTest, FramesEachLineWithItsAccessStrings) {
  script.AddSlug("[12] Weather");
  script.Add("Good evening, here is the weather for the whole of the region tonight.");
  script.Add("Rain later.", "Dry tomorrow.");
  Instruction("//VT 0:30 Pictures");
  script.Add("Not for captions", "", store::line_flag::kPresenterInstruction);
  script.Add("  ");
  captions.Toggle(true);
  FeedAll();
  // A second Toggle switches captions off again. This sends "O -CF1", and both switches are
  // counted as the operator's.
  captions.Toggle(true);
  const std::string pre = "\x12";
  EXPECT_EQ(sink.sent, "O CF1" + pre + " \r\n" +                       // the slug: a blank line
                           pre + "Good evening, here is the\r\n" +     //
                           pre + "weather for the whole of the\r\n" +  //
                           pre + "region tonight.\r\n" +               //
                           pre + "Rain later.\r\n" + pre + "Dry tomorrow.\r\n" + "O -CF1");
  EXPECT_EQ(sink.switches, (std::vector<bool>{true, false}));
  EXPECT_EQ(sink.operator_switches, 2);
}

TEST_F(CaptionOutputTest, SluglinesAreCaptionedWithoutTheirNumber) {
  captions.options().sluglines = true;
  script.AddSlug("[12] Weather");
  captions.Toggle(true);
  // Clearing drops the "O CF1" that Toggle sent, so only the fed lines are compared.
  sink.sent.clear();
  FeedAll();
  EXPECT_EQ(sink.sent, "\x12 \r\n\x12Weather\r\n");
}

// An entry of zero drops the character, and the identity entries leave all other bytes unchanged.
TEST_F(CaptionOutputTest, TheTableRemapsAndRemovesCharacters) {
  CaptionTable table;
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i);
  // This entry is never reached here: upper-casing turns 0xE9 into 0xC9 before the table is
  // applied.
  table[0xE9] = 0x5C;  // e acute in the encoder's character set
  table['*'] = 0;      // no asterisk there
  captions.SetTable(table);
  captions.options().uppercase = true;
  captions.options().remove_curly_brackets = true;
  script.Add("Caf\xE9 *now* {live}");
  captions.Toggle(true);
  sink.sent.clear();
  FeedAll();
  // Upper-cased first (E acute), then the table: the upper-case letter is the table's too.
  table[0xC9] = 'E';
  captions.SetTable(table);
  FeedAll();
  EXPECT_EQ(sink.sent,
            "\x12"
            "CAF\xC9 NOW LIVE\r\n\x12"
            "CAFE NOW LIVE\r\n");
}

// Upper case in the line's own code page: "ya" of code page 1251 is not "y diaeresis".
TEST_F(CaptionOutputTest, UpperCaseFollowsTheLinesCharacterSet) {
  captions.options().uppercase = true;
  e_object* line = script.Add("\xFF");
  line->flags = (line->flags & ~store::line_flag::kCharsetMask) |
                (204u << store::line_flag::kCharsetShift);
  captions.Toggle(true);
  sink.sent.clear();
  FeedAll();
  EXPECT_EQ(sink.sent, "\x12\xDF\r\n");
}

// Captions start off. The first feed still obeys "//CC ON " despite the case and trailing blank,
// and captions only the last line.
TEST_F(CaptionOutputTest, ScriptCommandsSwitchCaptionsAndOffFlushesFirst) {
  captions.options().maximize = true;
  script.Add("One");
  script.Add("two");
  Instruction("//cc off");
  script.Add("Not captioned");
  Instruction("//CC ON ");
  script.Add("Captioned again");
  // Off, the commands are still obeyed: "ON" switches captions on.
  FeedAll();
  EXPECT_EQ(sink.sent,
            "O CF1\x12"
            "Captioned again\r\n");
  sink.sent.clear();
  // With captions on, "//cc off" first flushes the held "One two" and then sends "O -CF1". The
  // later command switches them back on; none of these switches is the operator's.
  FeedAll();
  EXPECT_EQ(sink.sent,
            "\x12One two\r\nO -CF1O CF1\x12"
            "Captioned again\r\n");
  EXPECT_EQ(sink.switches, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(sink.operator_switches, 0);
}

// Maximised output joins lines up to 32 characters. "The council met tonight and" is 27
// characters, and adding " agreed" would make 34. "agreed the budget for next year." is exactly
// 32.
TEST_F(CaptionOutputTest, MaximisedOutputFillsLines) {
  captions.options().maximize = true;
  script.AddSlug("[1] Story");
  script.Add("The council met");
  script.Add("tonight and agreed");
  script.Add("the budget for next year.");
  script.Add("More text follows here.");
  captions.Toggle(true);
  sink.sent.clear();
  FeedAll();
  // The last line is held back until Flush sends it.
  captions.Flush();
  EXPECT_EQ(sink.sent,
            "\x12 \r\n\x12The council met tonight and\r\n"
            "\x12"
            "agreed the budget for next year.\r\n"
            "\x12More text follows here.\r\n");
}

// With an offset of 2, each line goes out two feeds after it was fed. For example, L1 is sent when
// L3 is fed.
TEST_F(CaptionOutputTest, OffsetTrailsTheFeed) {
  captions.options().offset = 2;
  for (const char* text : {"L1", "L2", "L3", "L4", "L5"}) script.Add(text);
  captions.Toggle(true);
  sink.sent.clear();
  captions.PageStarted();
  std::vector<std::string> at_feed;
  prompt::PromptPosition at{script.store().first_line(), store::Segment::kA, 0};
  do {
    captions.SegmentFed(at, true);
    at_feed.push_back(at.line->text_a + ">" + sink.sent);
    sink.sent.clear();
  } while (prompt::StepForward(script.store(), at, render));
  // The script's tail margin ("...") follows, and is never captioned itself.
  at_feed.resize(8);
  EXPECT_EQ(at_feed, (std::vector<std::string>{"L1>", "L2>", "L3>\x12L1\r\n", "L4>\x12L2\r\n",
                                               "L5>\x12L3\r\n", "...>\x12L4\r\n", "...>\x12L5\r\n",
                                               "...>"}));
}

// After 5000 ms without feeding, three blank lines, each with the pre-line access string, are sent
// and the display is cleared. A further 20000 ms sends nothing more.
TEST_F(CaptionOutputTest, BlanksOnceAfterAPause) {
  captions.options().timeout_to_blank = 5000;
  captions.options().cc_data = true;
  script.Add("Hello");
  captions.Toggle(true);
  sink.sent.clear();
  FeedAll();
  EXPECT_EQ(sink.display, (std::vector<std::string>{" Hello"}));
  vh.loop.Advance(4999);
  EXPECT_EQ(sink.sent, "\x12Hello\r\n");
  vh.loop.Advance(1);
  EXPECT_EQ(sink.sent, "\x12Hello\r\n\x12\r\n\x12\r\n\x12\r\n");
  EXPECT_TRUE(sink.display.empty());
  vh.loop.Advance(20000);
  EXPECT_EQ(sink.sent, "\x12Hello\r\n\x12\r\n\x12\r\n\x12\r\n");
}

// With captions not enabled, neither Toggle nor PromptStarted switches captions on or sends
// anything.
TEST_F(CaptionOutputTest, WithoutTheCaptionLineNothingHappens) {
  captions.options().enabled = false;
  script.Add("Hello");
  captions.Toggle(true);
  FeedAll();
  captions.PromptStarted();
  EXPECT_FALSE(captions.on());
  EXPECT_EQ(sink.sent, "");
}

// With start_with_caption_on set, starting the prompt sends "O CF1" and stopping it sends "O
// -CF1". Neither switch counts as the operator's.
TEST_F(CaptionOutputTest, PromptStartAndStopSetTheState) {
  captions.options().start_with_caption_on = true;
  captions.PromptStarted();
  EXPECT_TRUE(captions.on());
  captions.PromptStopped();
  EXPECT_FALSE(captions.on());
  EXPECT_EQ(sink.sent, "O CF1O -CF1");
  EXPECT_EQ(sink.operator_switches, 0);
}

}  // namespace
}  // namespace telvane::devices
