// display-drive: drives a running telvane-display over the network card protocol at a list of
// speeds, supplying rows whenever the card asks, and reads back its frame log to report how
// evenly the text moved on a screen refreshing at a given rate. Run by scripts/bench-display.
//
//   display-drive --port P [--seconds S] SPEED...      drive the display
//   display-drive --analyse LOG [--lines L] [--hz F] SPEED...   report from its frame log

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "config/settings.h"
#include "devices/colour_tables.h"
#include "devices/frame_log.h"
#include "devices/network_card_transport.h"
#include "devices/prompt_card.h"
#include "devices/set_up_block.h"
#include "platform/qt/qt_host.h"
#include "prompt/row_encoding.h"

namespace {

using telvane::devices::CardCommand;
using telvane::devices::CardEvent;
namespace card_data = telvane::devices::card_data;

// Rows of varied runs, so that a picture that skips or repeats rows shows it.
std::vector<std::uint32_t> Rows(int first_tag, int count) {
  // Receives the encoded words of all count rows; EncodeRow is handed this same vector for every
  // row in tag order.
  std::vector<std::uint32_t> words;
  // Built once per call and shared by every row encoded below.
  const auto map = telvane::prompt::BuildCardColourMap();
  for (int i = 0; i < count; ++i) {
    std::vector<std::uint8_t> row(card_data::kRowPixels, 0);
    const int tag = first_tag + i;
    // Each row is blank except for a leading run whose length cycles through 1 to 600 and whose
    // colour cycles through 1 to 7. For example, tag 605 gives 605 % 600 + 1 = 6 pixels in colour
    // 1 + 605 % 7 = 4. Neighbouring tags always differ in both run length and colour, so a skipped
    // or repeated row changes the picture.
    std::fill_n(row.begin(), tag % 600 + 1, static_cast<std::uint8_t>(1 + tag % 7));
    telvane::prompt::EncodeRow(row, map, words);
  }
  return words;
}

// Opens the card over the network transport and sends one whole page of rows tagged from 0. Then,
// for each speed in turn, it sets that speed and, for the given seconds, answers every kNext event
// with a fill of kFillRows further rows. Returns 1 on the first failed send or acknowledgement.
// With no speeds, only the page is sent.
int Drive(std::uint16_t port, double seconds, const std::vector<int>& speeds) {
  telvane::platform::qt::QtHost qt;
  telvane::platform::Host& host = qt.host();
  const telvane::config::Settings settings = telvane::config::Settings::Defaults(96);
  telvane::devices::PromptCard card(host.clock, host.loop);
  card.SetSetUpSource(telvane::devices::MakeSetUpSource(settings, {}, nullptr, nullptr));
  card.SetColourTableSource(telvane::devices::MakeColourTableSource(settings));
  telvane::devices::NetworkCardTransport::Options options;
  options.port = port;
  options.retry_ms = 200;
  auto owned =
      std::make_unique<telvane::devices::NetworkCardTransport>(host.network, host.timers, options);
  // The pointer is kept before ownership moves into the card, so readiness can still be polled;
  // the card owns the transport until Drive returns.
  telvane::devices::NetworkCardTransport* transport = owned.get();
  card.Open(std::move(owned));
  // The check short-circuits: Initialise runs only once the transport reports ready within 15000,
  // and failure of either step ends the run with 1.
  if (!host.loop.WaitUntil([&] { return transport->ready(); }, 15000) || !card.Initialise()) {
    std::cerr << "display-drive: no display on port " << port << "\n";
    return 1;
  }
  int next_tag = 0;
  // A command word carries its code in the upper 16 bits and its argument in the lower 16; a new
  // page has argument 0.
  if (!card.SendCommand(std::uint32_t{CardCommand::kNewPage} << 16) ||
      !card.SendData(Rows(next_tag, card_data::kPageRows)) ||
      !card.WaitForEvent(CardEvent::kAck, 2000)) {
    std::cerr << "display-drive: the display took no page\n";
    return 1;
  }
  // Fill tags continue past the page's tags, and then across speeds, so the row sequence never
  // restarts.
  next_tag += card_data::kPageRows;
  for (const int speed : speeds) {
    // main accepts only speeds 4 to 60, so the speed always fits the 16-bit argument field.
    if (!card.SendCommand(std::uint32_t{CardCommand::kSpeed} << 16 |
                          static_cast<std::uint32_t>(speed))) {
      return 1;
    }
    // Seconds are scaled by 1000 onto the clock's count; the default of 10 seconds adds 10000.
    const auto end = host.clock.Now() + static_cast<std::int64_t>(seconds * 1000);
    while (host.clock.Now() < end) {
      // The predicate is never true, so this only runs the event loop until the 5 timeout, letting
      // network traffic arrive.
      host.loop.WaitUntil([] { return false; }, 5);
      card.ReadEvents();
      // Drains every queued event; only kNext gets an answer, and all other codes are dropped.
      while (const auto event = card.TakeEvent()) {
        if (event->code != CardEvent::kNext) continue;
        if (!card.SendCommand(std::uint32_t{CardCommand::kRowsBelow} << 16) ||
            !card.SendData(Rows(next_tag, card_data::kFillRows))) {
          return 1;
        }
        next_tag += card_data::kFillRows;
      }
    }
  }
  return 0;
}

// Measures evenness for each requested speed from the frame log and prints one table row per
// speed. Exits 1 if the log holds no frames or if any speed yields zero refreshes.
int Analyse(const std::string& path, int lines, double hz, const std::vector<int>& speeds) {
  std::ifstream in(path);
  const std::vector<telvane::devices::FrameLogLine> log = telvane::devices::ReadFrameLog(in);
  if (log.empty()) {
    std::cerr << "display-drive: no frames in " << path << "\n";
    return 1;
  }
  // The rate is passed in thousandths, rounded: 60 becomes 60000, and 59.94 becomes 59940.
  const telvane::devices::FrameGeometry geometry{std::llround(hz * 1000), lines, 576};
  std::printf("%5s %8s %9s %9s %9s %8s\n", "speed", "refresh", "even", "nominal", "measured",
              "error");
  int failures = 0;
  for (const int speed : speeds) {
    // The first run of frames at this speed.
    auto first =
        std::find_if(log.begin(), log.end(), [&](const auto& f) { return f.speed == speed; });
    // Only the first contiguous run at this speed is measured. A speed absent from the log leaves
    // both iterators at the end, giving an empty span.
    auto last = std::find_if(first, log.end(), [&](const auto& f) { return f.speed != speed; });
    const telvane::devices::Evenness e =
        telvane::devices::MeasureEvenness(std::span(first, last), geometry, 500'000);
    if (e.refreshes == 0) ++failures;
    // share() and speed_error() are printed multiplied by 100 as percentages.
    std::printf("%5d %8d %8.2f%% %9.3f %9.3f %7.3f%%\n", speed, e.refreshes, 100 * e.share(),
                e.nominal_lines_per_refresh, e.measured_lines_per_refresh, 100 * e.speed_error());
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Created before either mode runs and alive until main returns.
  QApplication app(argc, argv);
  std::uint16_t port = 0;
  double seconds = 10;
  std::string log;
  int lines = 1080;
  double hz = 60;
  std::vector<int> speeds;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A flag takes the next argument only if one exists. A trailing "--port" falls through to the
    // speed check, where atoi gives 0, which is out of range, so the usage text is printed and
    // main exits with 2.
    const bool value = i + 1 < argc;
    if (arg == "--port" && value) {
      port = static_cast<std::uint16_t>(std::atoi(argv[++i]));
    } else if (arg == "--seconds" && value) {
      seconds = std::atof(argv[++i]);
    } else if (arg == "--analyse" && value) {
      log = argv[++i];
    } else if (arg == "--lines" && value) {
      lines = std::atoi(argv[++i]);
    } else if (arg == "--hz" && value) {
      hz = std::atof(argv[++i]);
    } else if (const int speed = std::atoi(arg.c_str()); speed >= 4 && speed <= 60) {
      speeds.push_back(speed);
    } else {
      std::cerr << "usage: display-drive --port P [--seconds S] SPEED...\n"
                   "       display-drive --analyse LOG [--lines L] [--hz F] SPEED...\n";
      return 2;
    }
  }
  // A log path selects analysis even if --port was also given.
  if (!log.empty()) return Analyse(log, lines, hz, speeds);
  return Drive(port, seconds, speeds);
}
