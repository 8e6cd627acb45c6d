// The card interface around the soft card: colour tables, the event queue, the battery
// report and the opening of the prompt output.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "devices/battery_report.h"
#include "devices/card_event_queue.h"
#include "devices/colour_tables.h"
#include "devices/display_link.h"
#include "devices/prompt_card.h"
#include "devices/prompt_output.h"
#include "devices/set_up_block.h"
#include "support/virtual_host.h"

namespace telvane::devices {
namespace {

using config::Key;

// Expected values for one colour: luma as an unsigned byte, U and V as signed values, since the U
// and V tables hold two's-complement bytes.
struct Yuv {
  int luma;
  int u;
  int v;
};

// Each table is 4096 words holding 16384 byte entries, four to a word with the low byte first. For
// example, table 1, index 5 reads word 4097 shifted right by 8.
std::uint8_t Entry(const std::vector<std::uint32_t>& words, int table, int index) {
  const std::uint32_t word = words[static_cast<std::size_t>(table * 4096 + index / 4)];
  return static_cast<std::uint8_t>(word >> (8 * (index % 4)));
}

// Puts the colour in each of the three 4-bit fields the index lambda below calls a, b and c, with
// the 2-bit fraction at zero. Colour 3 gives 12 | 192 | 3072 = 3276.
int SelfIndex(int colour) {
  return colour << 2 | colour << 6 | colour << 10;
}

TEST(ColourTables, EightColoursAtScaling100And120) {
  // Black, red, green, yellow, blue, magenta, cyan, white. At 120 luma, U and V leave their
  // byte ranges and are clamped, never wrapped.
  const std::vector<std::pair<int, std::array<Yuv, 8>>> cases = {
      {100,
       {{{16, 0, 0},
         {81, -38, 112},
         {145, -75, -95},
         {210, -112, 18},
         {41, 112, -18},
         {106, 75, 95},
         {170, 38, -112},
         {235, 0, 0}}}},
      {120,
       {{{16, 0, 0},
         {95, -45, 127},
         {170, -90, -114},
         {249, -128, 22},
         {46, 127, -22},
         {125, 90, 114},
         {200, 45, -128},
         {255, 0, 0}}}},
  };
  // Each scaling yields three tables of 4096 words in the order luma, U, V. The ASSERT on the size
  // keeps Entry from reading past the end when the size is wrong.
  for (const auto& [scaling, colours] : cases) {
    const std::vector<std::uint32_t> words = ColourTableWords(scaling);
    ASSERT_EQ(words.size(), 3U * 4096);
    for (int c = 0; c < 8; ++c) {
      const Yuv& want = colours[static_cast<std::size_t>(c)];
      EXPECT_EQ(Entry(words, 0, SelfIndex(c)), want.luma) << scaling << " colour " << c;
      // The cast makes a stored byte such as 0xDA compare as -38.
      EXPECT_EQ(static_cast<std::int8_t>(Entry(words, 1, SelfIndex(c))), want.u)
          << scaling << " colour " << c;
      EXPECT_EQ(static_cast<std::int8_t>(Entry(words, 2, SelfIndex(c))), want.v)
          << scaling << " colour " << c;
    }
  }
}

TEST(ColourTables, EdgeFractionsBlendTowardTheNeighbour) {
  const std::vector<std::uint32_t> words = ColourTableWords(100);
  const auto index = [](int f, int a, int b, int c) { return f | a << 2 | b << 6 | c << 10; };
  // a differs from b: b plus f eighths of the way to a (red 81.5 over black 16).
  EXPECT_EQ(Entry(words, 0, index(0, 1, 0, 0)), 16);
  // 16 + 2/8 × (81.5 − 16) = 32.375, stored as 32.
  EXPECT_EQ(Entry(words, 0, index(2, 1, 0, 0)), 32);
  // a equals b, c differs: halfway from c, plus f eighths (white 235 over black 16).
  EXPECT_EQ(Entry(words, 0, index(3, 7, 7, 0)), 208);
  // All three fields white leaves nothing to blend, so any fraction gives 235.
  EXPECT_EQ(Entry(words, 0, index(1, 7, 7, 7)), 235);
  // A colour above 7 anywhere gives 0.
  EXPECT_EQ(Entry(words, 0, index(0, 8, 7, 7)), 0);
  // Field c is 4 bits wide, so 15 fits in the index but is not one of the eight colours.
  EXPECT_EQ(Entry(words, 0, index(0, 7, 7, 15)), 0);
  // Packed low byte first: the word of entries 0 to 3 of the luma table.
  EXPECT_EQ(words[0], 0x10101010U);
}

// Only neighbouring '>' codes merge. A '>' after an 'N' or an 'E' is kept.
TEST(CardEventQueue, TwoAcknowledgementsTogetherAreQueuedOnce) {
  CardEventQueue queue;
  // Each character becomes an event carrying only that code.
  for (const char code : std::string(">>N>>E")) queue.Push({code});
  std::string taken;
  while (auto event = queue.Take()) taken += event->code;
  EXPECT_EQ(taken, ">N>E");
}

// The volts are reading × 140 / 2560 + 0.34. So 128 gives 7.0 + 0.34. Reading 190 gives about
// 10.73, below 11. Reading 200 gives about 11.28, not below it.
TEST(Battery, VoltsFromTheReadingAndTheThreshold) {
  EXPECT_DOUBLE_EQ(BatteryVolts(0), 0.34);
  EXPECT_DOUBLE_EQ(BatteryVolts(128), 7.34);
  EXPECT_DOUBLE_EQ(BatteryVolts(255), 255 * 140.0 / 2560 + 0.34);
  EXPECT_TRUE(BatteryLow(BatteryVolts(190), 11.0));
  EXPECT_FALSE(BatteryLow(BatteryVolts(200), 11.0));
}

// Keeps every status text and message box in arrival order, so a whole case can be compared at
// once.
class RecordingReporter : public OutputReporter {
 public:
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void ShowMessage(int number, platform::BoxKind kind) override {
    messages.push_back({number, kind});
  }
  std::vector<std::string> statuses;
  std::vector<std::pair<int, platform::BoxKind>> messages;
};

// Opens as whatever kind it is given, is always ready, accepts every write and never fills a read.
// A card opened through it never answers.
class SilentCard : public CardTransport {
 public:
  explicit SilentCard(CardKind kind) : kind_(kind) {}
  CardKind kind() const override { return kind_; }
  bool ready() const override { return true; }
  bool Write(std::span<const std::uint32_t>) override { return true; }
  void Read(std::vector<std::uint8_t>&, std::size_t) override {}

 private:
  CardKind kind_;
};

// The card is built from the virtual host's clock and loop, so vh must stay declared before card.
struct Station {
  testing::VirtualHost vh;
  config::Settings settings = config::Settings::Defaults(96);
  PromptCard card{vh.clock, vh.loop};
  RecordingReporter reporter;
  Station() {
    // The set-up block and the colour tables the card hands out come from these sources.
    card.SetSetUpSource(MakeSetUpSource(settings, CueShape{}, nullptr, nullptr));
    card.SetColourTableSource(MakeColourTableSource(settings));
  }
};

// Each case builds a fresh Station, so reporter messages from one case never carry into the next.
TEST(PromptOutput, HardwareIsLookedForThenTheSubstituteOpens) {
  using platform::BoxKind;
  struct Case {
    const char* name;
    bool pc_enabled;
    bool usb_enabled;
    HardwareOutputs hardware;
    std::vector<std::pair<int, BoxKind>> messages;
  };
  // Only open_pci is replaced, so the USB path still finds no driver.
  HardwareOutputs pci_without_reset = NoCardDrivers();
  pci_without_reset.open_pci = [] { return std::make_unique<SilentCard>(CardKind::kPci); };
  const std::vector<Case> cases = {
      {"neither enabled", false, false, NoCardDrivers(), {}},
      {"PCI card without a driver", true, true, NoCardDrivers(), {{950, BoxKind::kError}}},
      {"USB prompter without a driver", false, true, NoCardDrivers(), {{995, BoxKind::kWarning}}},
      {"PCI card that does not reset", true, false, pci_without_reset, {{1238, BoxKind::kWarning}}},
  };
  for (const Case& c : cases) {
    Station station;
    station.settings.SetBool(Key::kPcCardPcEnabled, c.pc_enabled);
    station.settings.SetBool(Key::kPcCardUsbEnabled, c.usb_enabled);
    PromptOutput output(station.card, station.settings, station.vh.host(), station.reporter,
                        c.hardware);
    // Open succeeds in every case, because the soft card opens whatever happened to the hardware.
    EXPECT_TRUE(output.Open()) << c.name;
    EXPECT_EQ(station.reporter.messages, c.messages) << c.name;
    EXPECT_EQ(station.card.kind(), CardKind::kSoft) << c.name;
    ASSERT_NE(output.soft_card(), nullptr) << c.name;
    // Initialised: 'I' answered, then colour tables and the set-up block taken.
    EXPECT_TRUE(output.soft_card()->initialised()) << c.name;
    // Four times the 3 × 4096 words that one ColourTableWords call gives.
    EXPECT_EQ(output.soft_card()->colour_tables().size(), 4U * 3 * 4096) << c.name;
    EXPECT_EQ(output.soft_card()->set_up().size(), 59U) << c.name;
    EXPECT_EQ(output.soft_card()->CueRow(), 3) << c.name;
  }
}

TEST(PromptOutput, NetworkCardFollowsItsDisplayAwayAndBack) {
  Station station;
  // Output 1 makes Open build a network card, as the kind check below expects. The port is the one
  // the display later listens on.
  station.settings.SetInt(Key::kPresenterDisplayOutput, 1);
  station.settings.SetInt(Key::kPresenterDisplayPort, 5290);
  PromptOutput output(station.card, station.settings, station.vh.host(), station.reporter,
                      NoCardDrivers());
  std::vector<std::string> lost;
  int restored = 0;
  output.SetLinkHandlers([&](const std::string& reason) { lost.push_back(reason); },
                         [&] { ++restored; });

  // No display yet: the output is open and waits for it.
  ASSERT_TRUE(output.Open());
  EXPECT_EQ(station.card.kind(), CardKind::kNetwork);
  EXPECT_FALSE(station.card.transport()->ready());
  EXPECT_EQ(station.reporter.statuses.back(), "Presenter display not connected at 127.0.0.1:5290");

  // Two rounds show that the link can be lost and restored more than once. The restored count must
  // track the round.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    SoftCard display_card;
    auto display =
        std::make_unique<DisplayLink>(station.vh.network, display_card, station.vh.clock);
    ASSERT_TRUE(display->Listen(5290).ok());
    station.vh.loop.Advance(1000);
    EXPECT_TRUE(station.card.transport()->ready());
    // The transport is ready, yet the restore handler has not run until Service is called.
    EXPECT_EQ(restored, round);
    output.Service();
    // Restored only once the display has been initialised, so a page sent then is kept.
    EXPECT_EQ(restored, round + 1);
    EXPECT_TRUE(display_card.initialised());
    EXPECT_EQ(display_card.set_up().size(), 59U);
    EXPECT_EQ(station.reporter.statuses.back(), "Presenter display connected at 127.0.0.1:5290");

    // Destroying the DisplayLink closes the display's end, which the card sees after the next loop
    // step.
    display.reset();
    station.vh.loop.Advance(50);
    ASSERT_EQ(lost.size(), static_cast<std::size_t>(round + 1));
    EXPECT_FALSE(station.card.transport()->ready());
    EXPECT_FALSE(station.card.SendCommand(0));
    // rfind at position 0 tests for a prefix, because the reason after it varies.
    EXPECT_EQ(station.reporter.statuses.back().rfind("Presenter display lost: ", 0), 0U);
  }
}

}  // namespace
}  // namespace telvane::devices
