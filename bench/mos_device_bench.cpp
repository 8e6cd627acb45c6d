// A newsroom system fills a running order: 500 stories created by one roCreate, then 500
// roStorySend bodies of 20 paragraphs each, every message applied and acknowledged, in the
// two-byte encoding newsroom systems use by default.

#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <vector>

#include "formats/loaded_script.h"
#include "newsroom/mos_device.h"
#include "prompt/prompt_fonts.h"
#include "runorder/headless_run_order.h"
#include "runorder/run_order.h"

namespace {

using namespace telvane;

constexpr int kStories = 500;
constexpr int kParagraphs = 20;

// Puts a zero byte before each byte, so ASCII text such as "A" (0x41) becomes 00 41. Only
// single-byte characters map correctly, and all the text here is ASCII.
std::vector<std::uint8_t> TwoByte(const std::string& text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    out.push_back(0);
    out.push_back(c);
  }
  return out;
}

std::string Message(const std::string& body) {
  // The envelope's mosID matches settings.mos_id below, so the device treats each message as
  // addressed to it.
  return "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID>" + body + "</mos>";
}

void BM_MosFillRunningOrder(benchmark::State& state) {
  std::string create = "<roCreate><roID>RO</roID><roSlug>Evening</roSlug>";
  // The create lists stories S0 to S499, each of which a later roStorySend fills by the same id.
  for (int i = 0; i < kStories; ++i) {
    create += "<story><storyID>S" + std::to_string(i) + "</storyID><storySlug>Story " +
              std::to_string(i) + "</storySlug></story>";
  }
  // All messages are encoded once before timing, so each iteration measures only receiving and
  // applying them.
  const std::vector<std::uint8_t> create_bytes = TwoByte(Message(create + "</roCreate>"));
  std::vector<std::vector<std::uint8_t>> sends;
  for (int i = 0; i < kStories; ++i) {
    std::string body = "<roStorySend><roID>RO</roID><storyID>S" + std::to_string(i) +
                       "</storyID><storySlug>Story</storySlug><storyBody>";
    for (int p = 0; p < kParagraphs; ++p) {
      body +=
          "<p>The council voted late last night on the <b>river crossing</b>, and the mayor "
          "said work would begin in the spring.</p>";
    }
    sends.push_back(TwoByte(Message(body + "</storyBody></roStorySend>")));
  }
  prompt::PromptFontTable fonts;
  formats::ToolNotices notices{std::cerr};
  // One fixed time is passed with every message, so each run sees the same clock.
  const platform::LocalTime now{2026, 12, 13, 6, 0, 0};
  for (auto _ : state) {
    store::ScriptStore script(fonts, notices);
    script.NewScript();
    runorder::HeadlessRunOrderObserver observer;
    runorder::HeadlessRunOrderDialogs dialogs;
    runorder::RunOrder run(script, observer, dialogs);
    newsroom::MosDeviceSettings settings;
    settings.mos_id = "PROMPTER";
    // A fresh script, run order and device each iteration, so every create starts from an empty
    // running order.
    newsroom::MosDevice device(run, settings);
    const int slot = *device.Connect();
    std::size_t replies = device.Receive(slot, create_bytes, now).replies.size();
    for (const auto& send : sends) replies += device.Receive(slot, send, now).replies.size();
    // Replies are summed across all messages: one for the create and one per story send, 501 in
    // all.
    if (replies != kStories + 1) state.SkipWithError("a message went unanswered");
    benchmark::DoNotOptimize(script.line_count());
  }
}
BENCHMARK(BM_MosFillRunningOrder)->Unit(benchmark::kMillisecond);

}  // namespace
