// Re-wrapping every paragraph of a 50,000-line script for a new prompt width, measured with
// the real prompt fonts.

#include <benchmark/benchmark.h>

#include <iostream>

#include "bench_script.h"
#include "formats/loaded_script.h"
#include "prompt/prompt_fonts.h"
#include "store/line_fit.h"
#include "store/script_store.h"

namespace {

using telvane::store::e_object;

// Target size of the benchmark script. BuildScript keeps adding whole paragraphs until the store
// holds at least this many lines, so the last paragraph can take the count a little past it.
constexpr int kLines = 50000;

// Appends paragraphs of 20 to 59 words (20 + paragraph % 40) to the script. Each new paragraph
// goes after the line the previous AddParagraph call returned, so the script grows in order.
void BuildScript(telvane::store::ScriptStore& store) {
  e_object* line = store.first_line();
  unsigned word = 0;
  for (int paragraph = 0; store.line_count() < kLines; ++paragraph) {
    line = telvane::bench::AddParagraph(store, line, word, 20 + paragraph % 40, true);
  }
}

void BM_RewrapScript(benchmark::State& state) {
  telvane::prompt::PromptFontTable fonts;
  telvane::formats::ToolNotices notices{std::cerr};
  telvane::store::ScriptStore store(fonts, notices);
  BuildScript(store);
  int blank = 18;
  for (auto _ : state) {
    // The blank alternates between 18 and 118 on each iteration. The wrap width therefore changes
    // every pass, and each paragraph really is laid out again rather than found already fitted.
    blank = blank == 18 ? 118 : 18;
    store.options().prompt_blank = blank;
    // RewrapParagraph returns the line after the paragraph it laid out, so the loop steps one
    // paragraph at a time until it reaches the edit tail.
    for (e_object* line = store.first_line(); line != store.edit_tail();) {
      line = telvane::store::RewrapParagraph(store, line);
    }
    benchmark::DoNotOptimize(store.line_count());
  }
  state.counters["lines"] = store.line_count();
  // kIsIterationInvariantRate combined with kInvert reports time per line. For example, 50,000
  // lines rewrapped in 100 ms shows 2 µs per line.
  state.counters["per_line"] = benchmark::Counter(
      static_cast<double>(store.line_count()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Reports the size of the line record next to the timing, so a change in its layout can be seen
  // beside the speed.
  state.counters["record_bytes"] = sizeof(e_object);
}
BENCHMARK(BM_RewrapScript)->Unit(benchmark::kMillisecond);

}  // namespace
