// Reading 500 NSML stories of 30 paragraphs (about 3 MB) into a script measured with the prompt
// fonts, each through the story merge under its own newsroom key, and the same text as 500 ENPS
// story files with their bracket groups.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "formats/loaded_script.h"
#include "formats/newsroom_story.h"
#include "formats/nsml_story.h"
#include "prompt/prompt_fonts.h"
#include "runorder/headless_run_order.h"

namespace {

using namespace telvane;

constexpr int kStories = 500;
constexpr int kParagraphs = 30;

// The trailing number s * 100 + p is unique because p stays under 100; story 3, paragraph 7 ends
// with 307. The text includes the &amp; entity.
std::string Paragraph(int s, int p) {
  return "The council voted late last night on the plan for the river crossing, and the mayor "
         "said work would begin in the spring of next year &amp; not before. " +
         std::to_string(s * 100 + p);
}

std::vector<std::string> NsmlStories() {
  std::vector<std::string> stories;
  for (int s = 0; s < kStories; ++s) {
    // Each story gets its own page number, A followed by the story index, and otherwise identical
    // header fields.
    std::string t =
        "<nsml version=\"-//NEWSROOM//DTD NSML 1.0//EN\">\r\n<head>\r\n<fields>\r\n"
        "<f id=page-number>A" +
        std::to_string(s) +
        "</f>\r\n<f id=presenter>ANNA</f>\r\n<f id=title>River crossing</f>\r\n"
        "<f id=modify-date>1700000000</f>\r\n</fields>\r\n</head>\r\n<body>\r\n";
    for (int p = 0; p < kParagraphs; ++p) {
      // At paragraphs 5, 15 and 25 an extra paragraph holding CAM 2 WIDE in a pi element comes
      // first, giving three per story.
      t += p % 10 == 5 ? "<p><pi>CAM 2 WIDE</pi></p>\r\n" : "";
      t += "<p><b>Lead</b> " + Paragraph(s, p) + "</p>\r\n";
    }
    stories.push_back(t + "</body>\r\n</nsml>\r\n");
  }
  return stories;
}

std::vector<std::string> EnpsStories() {
  std::vector<std::string> stories;
  for (int s = 0; s < kStories; ++s) {
    std::string t;
    for (int p = 0; p < kParagraphs; ++p) {
      // Each paragraph ends with a blank line. At paragraphs 5, 15 and 25 it also gets a round and
      // a square bracket group, plus an angle-bracket group whose closing bracket falls on the
      // next line.
      t += Paragraph(s, p) + (p % 10 == 5 ? " (CAM 2 WIDE) [VT 1] <gfx " : " ") + "\r\n\r\n";
      if (p % 10 == 5) t += "lower third>\r\n";
    }
    stories.push_back(t);
  }
  return stories;
}

template <typename Place>
void ReadStories(benchmark::State& state, const std::vector<std::string>& stories, Place place) {
  prompt::PromptFontTable fonts;
  formats::ToolNotices notices{std::cerr};
  std::size_t bytes = 0;
  for (const std::string& s : stories) bytes += s.size();
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  for (auto _ : state) {
    store::ScriptStore store(fonts, notices);
    store.NewScript();
    runorder::HeadlessRunOrderObserver observer;
    runorder::HeadlessRunOrderDialogs dialogs;
    runorder::RunOrder run(store, observer, dialogs);
    int number = 1;
    for (std::size_t i = 0; i < stories.size(); ++i) place(run, i, stories[i], number);
    // The run list holding nothing between its head and end means no story entry was made.
    if (store.run_head()->next == store.run_end()) std::abort();
    benchmark::DoNotOptimize(store.line_count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ParseNsmlStories(benchmark::State& state) {
  formats::NsmlOptions options;
  ReadStories(state, NsmlStories(),
              [&](runorder::RunOrder& run, std::size_t i, const std::string& text, int& number) {
                // Each story merges under its own key, K followed by its index; any outcome other
                // than kPlaced aborts the run.
                const auto out = formats::ParseNsmlStory(run, "K" + std::to_string(i), text, false,
                                                         options, 0, number);
                if (out.placed != formats::NsmlPlaced::kPlaced) std::abort();
              });
}
BENCHMARK(BM_ParseNsmlStories)->Unit(benchmark::kMillisecond);

void BM_ImportEnpsStories(benchmark::State& state) {
  formats::NewsroomStoryOptions options;
  options.max_crets = 2;
  ReadStories(state, EnpsStories(),
              [&](runorder::RunOrder& run, std::size_t i, const std::string& text, int& number) {
                // Each listed story gets S followed by its index and its index as text, with the
                // same two remaining fields throughout.
                const formats::EnpsListedStory listed{"S" + std::to_string(i), std::to_string(i),
                                                      "ANNA", "River crossing"};
                // An import that returns no entry aborts the run.
                if (formats::ImportEnpsStory(run, listed, text, options, number).entry == nullptr) {
                  std::abort();
                }
              });
}
BENCHMARK(BM_ImportEnpsStories)->Unit(benchmark::kMillisecond);

}  // namespace
