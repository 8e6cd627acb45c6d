/*
 * Tests the soft card's word protocol from command encoding to scrolling. A command word carries a
 * code, a 16-bit argument and blank and lamp bits. The rows that follow a command are encoded by
 * prompt::EncodeRow. The card answers with event bytes drained through TakeEvents. Helper rows
 * encode a number in runs of colours 1 and 2, so TagOf can tell which stream row sits at each
 * field position. Time moves only through OnTick with a millisecond clock stepped by kTickMs. Each
 * check of events compares only what arrived since the last drain, so tests drain answers they do
 * not check.
 */
#include "devices/soft_card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "devices/card_protocol.h"
#include "prompt/row_encoding.h"

namespace telvane::devices {
namespace {

using Words = std::vector<std::uint32_t>;
using Bytes = std::vector<std::uint8_t>;

// One clock step in milliseconds, used by every tick loop below.
constexpr int kTickMs = 50;

// Builds the 32-bit word for a command; blank and lamp default to off, as most commands here are
// sent without them.
std::uint32_t Command(std::uint8_t code, std::uint16_t argument = 0, bool blank = false,
                      bool lamp = false) {
  return CardCommand{code, argument, blank, lamp}.Encode();
}

// A row that carries a number: runs of colour 1 and colour 2 whose lengths spell it, then
// black, so the field shows which row of the stream lies where.
void AppendRow(int tag, Words& words) {
  std::vector<std::uint8_t> row(card_data::kRowPixels, 0);
  // Worked example: tag 1000 gives 5 pixels of colour 1 then 1 of colour 2; tag 1500 gives 7 then
  // 1. Each number up to 249 more needs one more pixel, so tags must stay small enough to fit
  // kRowPixels.
  const int first = tag / 250 + 1;
  std::fill_n(row.begin(), first, std::uint8_t{1});
  std::fill_n(row.begin() + first, tag % 250 + 1, std::uint8_t{2});
  prompt::EncodeRow(row, prompt::BuildCardColourMap(), words);
}

// Inverse of AppendRow. With 5 leading ones and 1 two it returns 4 * 250 + 0 = 1000. A row not
// starting with colour 1, or with no colour 2 after it, such as a blank row, gives -1.
int TagOf(const CardRow& row) {
  const auto first = std::find_if(row.begin(), row.end(), [](auto c) { return c != 1; });
  const auto second = std::find_if(first, row.end(), [](auto c) { return c != 2; });
  if (first == row.begin() || second == first) return -1;
  return static_cast<int>(first - row.begin() - 1) * 250 + static_cast<int>(second - first) - 1;
}

Words Rows(std::uint32_t command, int first_tag, int count) {
  Words words{command};
  for (int i = 0; i < count; ++i) AppendRow(first_tag + i, words);
  return words;
}

// The new-page command takes the speed as its argument, followed by a full page of rows tagged
// from first_tag.
Words Page(int first_tag, std::uint16_t speed = 0) {
  return Rows(Command(CardCommand::kNewPage, speed), first_tag, card_data::kPageRows);
}

// All other words stay zero. Word 4 holds 309 or 259 lines and word 6 holds 0 or 1 for the
// standard, and any other line count is refused (see the malformed cases). Word 5 is the cue word.
Words SetUpBlock(bool is_625, std::uint32_t cue_word) {
  Words words(card_data::kSetUpWords, 0);
  words[0] = Command(CardCommand::kSetUp);
  words[4] = is_625 ? 309 : 259;
  words[5] = cue_word;
  words[6] = is_625 ? 0 : 1;
  return words;
}

Words Join(std::initializer_list<Words> parts) {
  Words all;
  for (const Words& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Drains the card's pending events as text; calls whose result is ignored exist only to clear
// answers before the next check.
std::string Events(SoftCard& card) {
  const Bytes bytes = card.TakeEvents();
  return {bytes.begin(), bytes.end()};
}

// Ticks until the card sends something or the limit passes; the time it reached.
std::int64_t TickUntilEvent(SoftCard& card, std::int64_t& now, std::string& events,
                            std::int64_t limit_ms = 60'000) {
  // The clock is stepped before the first tick, and the loop stops at the first tick that yields
  // any event. `events` then holds that tick's whole batch. If the limit passes first it stays
  // empty.
  for (const std::int64_t end = now + limit_ms; now < end && events.empty();) {
    now += kTickMs;
    card.OnTick(now);
    events = Events(card);
  }
  return now;
}

// The expected words show the layout: argument in the low 16 bits (45 is 0x2D), code in bits 16 to
// 23, blank at 0x1000000 and lamp at 0x2000000. So speed 60 with both bits is 0x2000000 +
// 0x1000000 + 0x0B0000 + 0x3C = 0x30B003C.
TEST(CardCommand, WordsCarryCodeArgumentBlankAndLamp) {
  struct Case {
    CardCommand command;
    std::uint32_t word;
  };
  const std::vector<Case> cases = {
      {{CardCommand::kNoOp, 0, false, false}, 0x000000},
      {{CardCommand::kNewPage, 45, false, false}, 0x02002D},
      {{CardCommand::kHold, CardCommand::kSlugPause, true, false}, 0x1080002},
      {{CardCommand::kSpeed, 60, true, true}, 0x30B003C},
      {{CardCommand::kProbe, 0, false, true}, 0x2130000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.command.Encode(), c.word) << std::hex << c.word;
    EXPECT_EQ(CardCommand::Decode(c.word), c.command) << std::hex << c.word;
  }
  // Bit 26 and the top bit lie above the lamp, so Decode gives no command for these words.
  EXPECT_FALSE(CardCommand::Decode(0x4000000));
  EXPECT_FALSE(CardCommand::Decode(0x80020000));
}

// Every split from 0 to the whole stream is tried, including one that falls between an event's
// letter and its argument byte. The decoder must hold the partial event until the rest arrives.
TEST(CardEventDecoder, TrailingBytesSurviveAnySplit) {
  Bytes stream;
  for (const CardEvent& e :
       std::vector<CardEvent>{{'N'}, {'U', 45}, {'>'}, {'K', 9}, {'V', 200}, {'Z'}}) {
    e.AppendTo(stream);
  }
  const std::vector<CardEvent> expected = {{'N'}, {'U', 45}, {'>'}, {'K', 9}, {'V', 200}, {'Z'}};
  for (std::size_t split = 0; split <= stream.size(); ++split) {
    CardEventDecoder decoder;
    decoder.Receive(std::span(stream).first(split));
    std::vector<CardEvent> events = decoder.TakeEvents();
    decoder.Receive(std::span(stream).subspan(split));
    const std::vector<CardEvent> rest = decoder.TakeEvents();
    events.insert(events.end(), rest.begin(), rest.end());
    EXPECT_EQ(events, expected) << "split at " << split;
  }
}

// Speeds 29 to 35 stand still. 36 and 28 are the slowest each way at 8000 milli-rows a second. 35
// + r mirrors 29 - r with the sign changed, and forward speed rises strictly from 36. Values above
// 60 give 60's rate and 0 gives 4's, so both ends are clamped.
TEST(SpeedCurve, StillAroundStopAndSymmetricFromCrawlToSkim) {
  for (int speed = 29; speed <= 35; ++speed) EXPECT_EQ(MilliRowsPerSecond(speed), 0) << speed;
  EXPECT_EQ(MilliRowsPerSecond(36), 8000);
  EXPECT_EQ(MilliRowsPerSecond(28), -8000);
  for (int rate = 1; rate <= 25; ++rate) {
    EXPECT_EQ(MilliRowsPerSecond(35 + rate), -MilliRowsPerSecond(29 - rate)) << rate;
    if (rate > 1) {
      EXPECT_GT(MilliRowsPerSecond(35 + rate), MilliRowsPerSecond(34 + rate));
    }
  }
  EXPECT_GT(MilliRowsPerSecond(60), 600'000);
  EXPECT_EQ(MilliRowsPerSecond(75), MilliRowsPerSecond(60));
  EXPECT_EQ(MilliRowsPerSecond(0), MilliRowsPerSecond(4));
}

// What an engine sends to start: initialise, colour tables, set-up, a page, a fill, the
// speed, a band, hold and release.
Words StartExchange() {
  // Only the size of the colour tables is checked below, so every payload word is the same
  // constant.
  Words colour_tables(1 + card_data::kColourTableWords, 0x01020304);
  colour_tables[0] = Command(CardCommand::kColourTables);
  return Join({{Command(CardCommand::kInitialise)},
               colour_tables,
               SetUpBlock(true, 47),
               Page(0),
               Rows(Command(CardCommand::kRowsBelow), 896, card_data::kFillRows),
               {Command(CardCommand::kSpeed, 40)},
               Rows(Command(CardCommand::kBand), 1500, 20),
               {Command(CardCommand::kHold), Command(CardCommand::kHold, CardCommand::kRelease)}});
}

TEST(SoftCardFraming, WholeAndInPiecesGiveTheSameCard) {
  const Words exchange = StartExchange();
  SoftCard whole;
  ASSERT_TRUE(whole.Receive(exchange).ok()) << whole.last_error();
  // A new page reports the hand controller's speed (32, a space).
  EXPECT_EQ(Events(whole), "I>>U EEZZ");
  // rows_received is compared with the whole-block card in the piece runs, so the count must not
  // depend on how the words were split.
  EXPECT_EQ(whole.counters().rows_received, 1024);
  EXPECT_EQ(whole.rows_held(), card_data::kPageRows);
  // The field starts 128 rows into the held rows, not at the page's first row.
  EXPECT_EQ(TagOf(whole.VisibleRow(0)), 128);
  EXPECT_EQ(whole.band().size(), 20U);
  EXPECT_EQ(whole.colour_tables().size(), 4U * card_data::kColourTableWords);
  EXPECT_EQ(whole.speed(), 40);
  EXPECT_FALSE(whole.held());

  // A fixed seed makes the piece sizes repeat on every run. Sizes from 0 to 700 include empty
  // pieces and splits inside rows and set-up blocks, so Receive must carry partial input across
  // calls.
  std::mt19937 random(8);
  for (int run = 0; run < 6; ++run) {
    SoftCard pieces;
    std::string events;
    for (std::size_t at = 0; at < exchange.size();) {
      const std::size_t size = std::min<std::size_t>(
          exchange.size() - at, std::uniform_int_distribution<std::size_t>(0, 700)(random));
      ASSERT_TRUE(pieces.Receive(std::span(exchange).subspan(at, size)).ok());
      events += Events(pieces);
      at += size;
    }
    EXPECT_EQ(events, "I>>U EEZZ") << run;
    EXPECT_EQ(pieces.counters().rows_received, 1024) << run;
    EXPECT_EQ(pieces.band().size(), 20U) << run;
    for (int row = 0; row < pieces.VisibleRows(); row += 37) {
      EXPECT_EQ(pieces.VisibleRow(row), whole.VisibleRow(row)) << run << " row " << row;
    }
  }
}

// Each malformed block must be refused without touching the page or sending events. The card must
// also read the next well-formed command as usual.
TEST(SoftCardFraming, MalformedBlocksAreRefusedAndThePageKept) {
  const auto row_with = [](std::initializer_list<std::uint32_t> runs) {
    Words words{Command(CardCommand::kRowsBelow)};
    words.insert(words.end(), runs);
    return words;
  };
  struct Case {
    const char* name;
    Words words;
  };
  // 100 rows, fewer than a fill holds, so the no-op that follows arrives in the middle of the
  // fill.
  Words short_fill = Rows(Command(CardCommand::kRowsBelow), 2000, 100);
  const std::vector<Case> cases = {
      {"run length 0", row_with({0x050007, 0x06FF07, 0x069E07})},
      {"colour above 7", row_with({0x05FF08, 0x06FF07, 0x069E07})},
      {"row starts with a later mark", row_with({0x06FF01, 0x06FF07, 0x069E07})},
      {"row of 667 pixels then a new row", row_with({0x05FF01, 0x06FF01, 0x069D01, 0x05FF01})},
      {"row over 668 pixels", row_with({0x05FF01, 0x06FF01, 0x06FF01})},
      {"fill cut short by a command", Join({short_fill, {Command(CardCommand::kNoOp)}})},
      {"rows without a command", Rows(0x05FF01, 0, 3)},
      {"unknown command", {Command(0x11)}},
      {"speed out of range", {Command(CardCommand::kSpeed, 61)}},
      {"hold with an unknown argument", {Command(CardCommand::kHold, 3)}},
      {"argument on a plain command", {Command(CardCommand::kInitialise, 1)}},
      {"bits above the lamp", {0x8000000}},
      {"set-up with a wrong line count",
       [] {
         Words words = SetUpBlock(true, 47);
         words[4] = 300;
         return words;
       }()},
  };
  for (const Case& c : cases) {
    SoftCard card;
    ASSERT_TRUE(card.Receive(Page(0)).ok());
    // Drains the page's answers so the check below sees only what the bad block produced.
    Events(card);
    const Status status = card.Receive(c.words);
    EXPECT_FALSE(status.ok()) << c.name;
    EXPECT_GE(card.counters().refused, 1) << c.name;
    EXPECT_EQ(card.counters().rows_received, card_data::kPageRows) << c.name;
    EXPECT_EQ(TagOf(card.VisibleRow(0)), 0) << c.name;
    EXPECT_EQ(Events(card), "") << c.name;
    // The card reads on: the next command is answered.
    EXPECT_TRUE(card.Receive(Words{Command(CardCommand::kInitialise)}).ok()) << c.name;
    EXPECT_EQ(Events(card), "I") << c.name;
  }
}

TEST(SoftCardScroll, AsksForRowsAsTheFieldNearsEitherEnd) {
  SoftCard card;
  ASSERT_TRUE(card.Receive(Join({SetUpBlock(true, 47), Page(1000, 45)})).ok());
  Events(card);
  std::int64_t now = 0;
  card.OnTick(now);
  // Rows moved per tick: milli-rows per second times 50 ms, divided by 1e6, e.g. 8000 milli-rows a
  // second would move 0.4 rows a tick.
  const double per_tick = MilliRowsPerSecond(45) * kTickMs / 1e6;

  // Forward: 'N' once the top is 224 rows down the page, and only once until rows arrive.
  std::string events;
  TickUntilEvent(card, now, events);
  EXPECT_EQ(events, "N");
  // 'N' comes on the first tick that carries the top past 224, so the top is at most one tick's
  // move beyond it.
  EXPECT_GE(card.FieldTop(), 224);
  EXPECT_LT(card.FieldTop(), 224 + per_tick);
  // Half a second more without rows must not repeat the request.
  for (int i = 0; i < 10; ++i) card.OnTick(now += kTickMs);
  EXPECT_EQ(Events(card), "");
  const int shown = TagOf(card.VisibleRow(0));
  // The tags continue from the page's last row, so the visible rows below must stay consecutive.
  ASSERT_TRUE(card.Receive(Rows(Command(CardCommand::kRowsBelow), 1896, 128)).ok());
  EXPECT_EQ(Events(card), "E");
  EXPECT_EQ(TagOf(card.VisibleRow(0)), shown);
  EXPECT_EQ(TagOf(card.VisibleRow(card.VisibleRows() - 1)), shown + card.VisibleRows() - 1);

  // Backward: 'B' first, then 'N' for further rows above; forward again starts with 'F'.
  ASSERT_TRUE(card.Receive(Words{Command(CardCommand::kSpeed, 4)}).ok());
  const std::vector<std::pair<std::string, std::uint32_t>> turns = {
      {"B", Command(CardCommand::kRowsAbove)}, {"N", Command(CardCommand::kRowsAbove)}};
  // Starts 128 past the page's first tag: the fill below pushed the first 128 rows out of the held
  // rows. The first fill above gives tags 1000 to 1127 back, the second 872 to 999.
  int above = 1000 + 128;
  for (const auto& [wanted, fill] : turns) {
    events.clear();
    TickUntilEvent(card, now, events);
    EXPECT_EQ(events, wanted);
    // Requests for rows above come once the top falls below 96.
    EXPECT_LT(card.FieldTop(), 96);
    above -= 128;
    const int top = TagOf(card.VisibleRow(0));
    ASSERT_TRUE(card.Receive(Rows(fill, above, 128)).ok());
    EXPECT_EQ(Events(card), "E");
    EXPECT_EQ(TagOf(card.VisibleRow(0)), top);
  }
  // Turning forward again must produce 'F' before any 'N'. The whole exchange must have passed
  // without a stall.
  ASSERT_TRUE(card.Receive(Words{Command(CardCommand::kSpeed, 60)}).ok());
  events.clear();
  TickUntilEvent(card, now, events);
  EXPECT_EQ(events, "F");
  EXPECT_EQ(card.counters().stalls, 0);
}

// At speed 60 with no rows sent, the field reaches the end of the held rows. Forty more ticks
// there must add just one stall per round, not one per tick.
TEST(SoftCardScroll, CountsAStallOncePerStarvation) {
  SoftCard card;
  ASSERT_TRUE(card.Receive(Page(0, 60)).ok());
  Events(card);
  std::int64_t now = 0;
  card.OnTick(now);
  for (int round = 1; round <= 2; ++round) {
    std::string events;
    TickUntilEvent(card, now, events);
    ASSERT_EQ(events, "N");
    for (int i = 0; i < 40; ++i) card.OnTick(now += kTickMs);
    EXPECT_EQ(card.counters().stalls, round);
    // Stalled with the last held row at the bottom of the field.
    EXPECT_EQ(card.FieldTop(), card_data::kPageRows - card.VisibleRows());
    // Rows that arrive broken are refused and asked for again.
    Words broken = Rows(Command(CardCommand::kRowsBelow), 0, 128);
    // Dropping the last word leaves the final row short, so the no-op cuts the fill and the card
    // refuses it.
    broken.pop_back();
    EXPECT_FALSE(card.Receive(Join({broken, {Command(CardCommand::kNoOp)}})).ok());
    card.OnTick(now += kTickMs);
    // The refused fill is asked for again on the next tick.
    EXPECT_EQ(Events(card), "N");
    ASSERT_TRUE(card.Receive(Rows(Command(CardCommand::kRowsBelow), 0, 128)).ok());
    Events(card);
  }
}

TEST(SoftCardState, HoldBlankAndSlugPauseStopTheField) {
  struct Case {
    const char* name;
    Words stop;
    std::string answer;
    bool black;
    Words resume;
    std::string resume_answer;
  };
  const std::vector<Case> cases = {
      {"hold and release",
       {Command(CardCommand::kHold)},
       "Z",
       false,
       {Command(CardCommand::kHold, CardCommand::kRelease)},
       "Z"},
      {"pause at a slug line, the speed resumes",
       {Command(CardCommand::kHold, CardCommand::kSlugPause)},
       "",
       false,
       {Command(CardCommand::kSpeed, 45)},
       ""},
      {"pause at a slug line, a release resumes",
       {Command(CardCommand::kHold, CardCommand::kSlugPause)},
       "",
       false,
       {Command(CardCommand::kHold, CardCommand::kRelease)},
       "Z"},
      {"black, then a story jump stays black until a word without the blank bit",
       Join({{Command(CardCommand::kBlack, 0, true)},
             Rows(Command(CardCommand::kNewPage, 0, true), 100, card_data::kPageRows)}),
       ">>U-E",
       true,
       {Command(CardCommand::kNoOp)},
       ""},
  };
  for (const Case& c : cases) {
    SoftCard card;
    ASSERT_TRUE(card.Receive(Page(0, 45)).ok());
    Events(card);
    std::int64_t now = 0;
    card.OnTick(now);
    // One second at speed 45 first, so the field is moving when the stop arrives.
    card.OnTick(now += 1000);
    ASSERT_TRUE(card.Receive(c.stop).ok()) << c.name;
    EXPECT_EQ(Events(card), c.answer) << c.name;
    EXPECT_EQ(card.blanked(), c.black) << c.name;
    if (c.black) {
      EXPECT_EQ(card.VisibleRow(0), CardRow{}) << c.name;
    }
    const double top = card.FieldTop();
    // Five seconds of ticks must neither move the field nor send events.
    for (int i = 0; i < 100; ++i) card.OnTick(now += kTickMs);
    EXPECT_EQ(card.FieldTop(), top) << c.name;
    EXPECT_EQ(Events(card), "") << c.name;

    ASSERT_TRUE(card.Receive(c.resume).ok()) << c.name;
    EXPECT_EQ(Events(card), c.resume_answer) << c.name;
    EXPECT_FALSE(card.blanked()) << c.name;
    // After the blank story jump the new page shows from its first row, tag 100. Otherwise the
    // page's tags start at 0, so the top row's tag is the frozen top rounded down.
    EXPECT_EQ(TagOf(card.VisibleRow(0)), c.black ? 100 : static_cast<int>(top)) << c.name;
    card.OnTick(now += 1000);
    // One second later the field has moved more than 40 rows, so scrolling resumed at speed.
    EXPECT_GT(card.FieldTop(), top + 40) << c.name;
  }
}

// The lamp takes its state from each word received, so a later word without the lamp bit turns it
// off.
TEST(SoftCardState, LampFollowsEveryWord) {
  SoftCard card;
  ASSERT_TRUE(card.Receive(Words{Command(CardCommand::kNoOp, 0, false, true)}).ok());
  EXPECT_TRUE(card.lamp());
  ASSERT_TRUE(card.Receive(Words{Command(CardCommand::kSpeed, 40)}).ok());
  EXPECT_FALSE(card.lamp());
}

// In these cases the cue word exceeds the cue row by 44 on 625 lines and by 34 on 525. The words
// 508 + 128 and 427 + 128 give no cue row.
TEST(SoftCardState, SetUpPlacesTheCueMarkerAboveTheStartLine) {
  struct Case {
    bool is_625;
    std::uint32_t cue_word;
    std::optional<int> cue_row;
    int visible;
    int start_offset;
  };
  const std::vector<Case> cases = {
      {true, 3 + 44, 3, 576, 70},
      {false, 3 + 34, 3, 480, 60},
      {true, 508 + 128, std::nullopt, 576, 70},
      {false, 427 + 128, std::nullopt, 480, 60},
  };
  for (const Case& c : cases) {
    // Built for the other standard: the set-up block decides.
    SoftCard card(c.is_625 ? SoftCard::Lines::k525 : SoftCard::Lines::k625);
    ASSERT_TRUE(card.Receive(Join({SetUpBlock(c.is_625, c.cue_word), Page(0)})).ok());
    EXPECT_EQ(Events(card), ">>U E");
    EXPECT_EQ(card.CueRow(), c.cue_row) << c.cue_word;
    EXPECT_EQ(card.VisibleRows(), c.visible);
    // The row the engine sends the start line on is in the field from the first moment.
    EXPECT_EQ(TagOf(card.VisibleRow(c.start_offset)), c.start_offset);
  }
}

TEST(SoftCardState, CueAndInitialiseAreAnswered) {
  SoftCard card;
  ASSERT_TRUE(card.Receive(Words{Command(CardCommand::kApplyCue), Command(CardCommand::kProbe),
                                 Command(CardCommand::kInitialise)})
                  .ok());
  EXPECT_EQ(Events(card), ">I");
  EXPECT_TRUE(card.initialised());
}

// Hand speeds are clamped to 4 to 60, reported as 'U' and the clamped value, and stored as the
// card's speed. A hand speed also ends a slug pause.
TEST(SoftCardHand, SpeedReportsAreClampedAndKeysReported) {
  const std::vector<std::pair<int, int>> speeds = {{0, 4},   {3, 4},   {4, 4},   {45, 45},
                                                   {60, 60}, {61, 60}, {255, 60}};
  for (const auto& [given, reported] : speeds) {
    SoftCard card;
    ASSERT_TRUE(card.Receive(Words{Command(CardCommand::kHold, CardCommand::kSlugPause)}).ok());
    card.HandSpeed(given);
    EXPECT_EQ(card.TakeEvents(), (Bytes{'U', static_cast<std::uint8_t>(reported)})) << given;
    EXPECT_EQ(card.speed(), reported) << given;
    EXPECT_FALSE(card.slug_paused()) << given;
  }
  SoftCard card;
  for (const auto key :
       {SoftCard::HandKey::kTop, SoftCard::HandKey::kPreviousStory, SoftCard::HandKey::kNextStory,
        SoftCard::HandKey::kFunction, SoftCard::HandKey::kBlank}) {
    card.HandPress(key);
  }
  // One byte per key, in the order pressed.
  EXPECT_EQ(Events(card), "TLJ<8");
}

}  // namespace
}  // namespace telvane::devices
