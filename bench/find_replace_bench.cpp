// Replace All of a word that occurs 10,000 times in a 50,000-line script, measured with the
// real prompt fonts: every replacement is laid out again in its paragraph. The replacement
// contains the word ("news" becomes "newsroom"). Each iteration puts the word back untimed, so
// the script stays the same.

#include <benchmark/benchmark.h>

#include <iostream>
#include <iterator>
#include <string>

#include "editor/edit_hooks.h"
#include "editor/editor_model.h"
#include "editor/find_replace.h"
#include "formats/loaded_script.h"
#include "prompt/prompt_fonts.h"
#include "store/line_fit.h"
#include "store/script_store.h"

namespace {

using telvane::store::e_object;

constexpr int kOccurrences = 10000;
// Words per paragraph: with the default prompt fonts a paragraph takes five lines, so the
// script has about 50,000.
constexpr int kWords = 25;

class NotPrompting : public telvane::editor::PromptEditHooks {
 public:
  const telvane::store::r_object* OnAirStory() const override { return nullptr; }
  void RememberFeed() override {}
  void FeedChanged() override {}
};

class NoEdits : public telvane::editor::EditObserver {
 public:
  void ScriptEdited(const telvane::editor::EditNotice& /*notice*/) override {}
};

class NoFindNotices : public telvane::editor::FindNotices {
 public:
  void NotFound(std::string_view /*text*/) override {}
};

// Paragraphs of news copy, each with the word "news" once, ending with a hard return.
void BuildScript(telvane::store::ScriptStore& store) {
  static constexpr const char* kCopy[] = {"the",  "minister", "said",  "today", "that",
                                          "rail", "fares",    "would", "rise",  "again,",
                                          "by",   "three",    "per",   "cent"};
  e_object* line = store.first_line();
  unsigned word = 0;
  for (int paragraph = 0; paragraph < kOccurrences; ++paragraph) {
    telvane::store::StyledText text;
    for (int w = 0; w < kWords; ++w) {
      const std::string s =
          std::string(w == paragraph % kWords ? "news" : kCopy[word++ % std::size(kCopy)]) + ' ';
      text.text += s;
      text.style.append(s.size(), '\0');
      text.colour.append(s.size(), '8');
    }
    line = telvane::store::LayOutText(store, line, std::move(text), 0);
    line->flags |= telvane::store::line_flag::kHardReturn;
    if (paragraph + 1 < kOccurrences) line = store.InsertLine(line, true);
  }
}

void BM_ReplaceAll(benchmark::State& state) {
  telvane::prompt::PromptFontTable fonts;
  telvane::formats::ToolNotices notices{std::cerr};
  telvane::store::ScriptStore store(fonts, notices);
  BuildScript(store);
  telvane::editor::StoreRunOrderEdits run_order(store);
  NotPrompting prompt;
  NoEdits edits;
  telvane::editor::EditorModel model(store, run_order, prompt, edits);
  model.SetVisibleRows(30);
  NoFindNotices find_notices;
  telvane::editor::FindReplace find(store, find_notices);
  telvane::editor::SearchFlags all;
  all.whole_word = true;
  all.all = true;
  int replaced = 0;
  for (auto _ : state) {
    model.MoveCaretTo(store.first_line(), 0);
    replaced = find.ReplaceText(model, "news", "newsroom", 0x38, 0, all);
    state.PauseTiming();
    model.MoveCaretTo(store.first_line(), 0);
    find.ReplaceText(model, "newsroom", "news", 0x38, 0, all);
    state.ResumeTiming();
  }
  state.counters["lines"] = store.line_count();
  state.counters["replaced"] = replaced;
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
