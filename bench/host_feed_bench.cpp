// A 5 MB host stream of 500 stories, with styles, paragraph gaps and a closing run-order list,
// parsed into a fresh script measured with the prompt fonts, as it arrives on the feed.

#include <benchmark/benchmark.h>

#include <iostream>
#include <string>

#include "formats/loaded_script.h"
#include "newsroom/host_parser.h"
#include "prompt/prompt_fonts.h"
#include "runorder/headless_run_order.h"
#include "runorder/run_order.h"

namespace {

using namespace telvane;

constexpr int kStories = 500;
// 5u << 20 is 5,242,880 bytes; split across 500 stories, that gives each story 10,485 bytes after
// integer division.
constexpr std::size_t kStreamBytes = 5u << 20;

class NoHooks : public newsroom::HostParserHooks {
 public:
  void HostStatus(const runorder::MessagePieces&) override {}
  void StoryReceiving(bool) override {}
  void StoryLoaded(store::r_object&) override {}
  void StartPromptAt(store::r_object&) override {}
  void HoldForHost() override {}
  void ReleaseForHost() override {}
  std::optional<int> ProgrammeFont(std::string_view) const override { return std::nullopt; }
  void ClearScript() override {}
};

std::string Stream() {
  const std::string sentence =
      "The council voted late last night on the plan for the river crossing, and the mayor "
      "said work would begin in the spring. ";
  const std::size_t story_bytes = kStreamBytes / kStories;
  std::string stream;
  std::string list = "%%R";
  for (int i = 0; i < kStories; ++i) {
    const std::string id = std::to_string(1000 + i);
    std::string story = "%%B" + id + " STORY " + std::to_string(i) + "\r";
    int line = 0;
    while (story.size() < story_bytes) {
      story += (line % 7 == 0 ? "%%P" : "") + sentence + (line % 7 == 0 ? "%%Q" : "") + "\r";
      if (++line % 5 == 0) story += "\r";
    }
    stream += story + "%%E";
    list += id + " ";
  }
  return stream + list + "\r";
}

void BM_HostFeed5MB(benchmark::State& state) {
  // Built once, outside the timed loop, so only parsing is measured.
  const std::string stream = Stream();
  prompt::PromptFontTable fonts;
  formats::ToolNotices notices{std::cerr};
  for (auto _ : state) {
    // A fresh script, run order and parser each iteration, so no state from an earlier feed
    // carries over.
    store::ScriptStore script(fonts, notices);
    script.NewScript();
    runorder::HeadlessRunOrderObserver observer;
    runorder::HeadlessRunOrderDialogs dialogs;
    runorder::RunOrder run(script, observer, dialogs);
    NoHooks hooks;
    newsroom::HostParser parser(run, hooks, {});
    parser.Feed(stream);
    benchmark::DoNotOptimize(script.line_count());
    // Every story in the stream must reach the run order; a shortfall marks the run as an error.
    if (run.Stories().size() != kStories) state.SkipWithError("stories lost");
  }
  // Bytes per second are counted from the whole stream, list included, once per iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_HostFeed5MB)->Unit(benchmark::kMillisecond);

}  // namespace
