// Loading and saving a 50,000-line script (about 5 MB) in the native format.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "formats/loaded_script.h"
#include "formats/native_file.h"
#include "platform/files.h"
#include "prompt/prompt_fonts.h"

namespace {

using namespace telvane;

constexpr int kLines = 50000;

// Builds 50,000 lines, each with two text segments. Every 25th line, starting at 0, is a slug line
// for story i / 25 + 1, which gives 2000 stories with style byte 1 in the first segment. Every
// 10th line carries studio text. Style and colour strings always match their text's length. The
// script is written out with an empty font table.
std::string ScriptBytes(const prompt::PromptFontTable& fonts) {
  telvane::formats::ToolNotices notices{std::cerr};
  store::ScriptStore s(fonts, notices);
  s.NewScript();
  store::e_object* line = s.first_line();
  for (int i = 0; i < kLines; ++i) {
    // NewScript leaves a first line to fill, so only later lines are inserted.
    if (i > 0) line = s.InsertLine(line, true);
    if (i % 25 == 0) {
      line->flags |= store::line_flag::kSlugLine;
      line->text_a = "[" + std::to_string(i / 25 + 1) + "] STORY ";
      line->text_b = "NUMBER " + std::to_string(i / 25 + 1);
    } else {
      line->text_a = "The council voted ";
      line->text_b = "late last night on ";
    }
    line->style_a.assign(line->text_a.size(), i % 25 == 0 ? '\x01' : '\0');
    line->style_b.assign(line->text_b.size(), '\0');
    line->colour_a.assign(line->text_a.size(), '8');
    line->colour_b.assign(line->text_b.size(), '8');
    line->studio_text = i % 10 == 0 ? "CAM 2" : "";
    // A story entry is made only for the lines flagged as slug lines above.
    if (store::IsSlugLine(*line)) s.CreateStoryEntry(line);
  }
  return formats::WriteNativeFile(s, s.first_line(), formats::FontTable{}, {});
}

// Nobody answers while a benchmark loads: a font question stops the read, as in a test.
class NoOperator : public formats::NativeReadCalls {
 public:
  bool KeepFontsAndContinue() override { return false; }
  void KeepPromptAlive() override {}
};

void BM_LoadScript(benchmark::State& state) {
  prompt::PromptFontTable fonts;
  const std::string bytes = ScriptBytes(fonts);
  telvane::formats::ToolNotices notices{std::cerr};
  for (auto _ : state) {
    // Each load goes into a fresh, empty script, matching script_was_empty.
    store::ScriptStore s(fonts, notices);
    s.NewScript();
    formats::FontTable table;
    formats::NativeReadSetup setup;
    setup.fonts = &table;
    setup.script_was_empty = true;
    NoOperator calls;
    const auto r = formats::ReadNativeFile(bytes, 5, false, s, s.first_line(), setup, calls);
    benchmark::DoNotOptimize(r.records);
  }
  // The counter reports the native file's size, so time can be read against it.
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadScript)->Unit(benchmark::kMillisecond);

// Loads the script once, untimed, which also fills the font table that each save then writes with.
// Only WriteNativeFile and the atomic write are timed, and every iteration writes to the same
// temporary path.
void BM_SaveScript(benchmark::State& state) {
  prompt::PromptFontTable fonts;
  const std::string bytes = ScriptBytes(fonts);
  telvane::formats::ToolNotices notices{std::cerr};
  store::ScriptStore s(fonts, notices);
  s.NewScript();
  formats::FontTable table;
  formats::NativeReadSetup setup;
  setup.fonts = &table;
  setup.script_was_empty = true;
  NoOperator calls;
  formats::ReadNativeFile(bytes, 5, false, s, s.first_line(), setup, calls);
  const std::string path =
      (std::filesystem::temp_directory_path() / "telvane-bench-save.tvl").string();
  for (auto _ : state) {
    // The main thread's copy of the records, then the worker's atomic write.
    const std::string out = formats::WriteNativeFile(s, s.first_line(), table, {});
    // The write's result is kept so the call cannot be optimised away.
    benchmark::DoNotOptimize(platform::WriteFileAtomically(path, out).ok());
  }
  // The temporary file is removed once, after all iterations.
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveScript)->Unit(benchmark::kMillisecond);

}  // namespace
