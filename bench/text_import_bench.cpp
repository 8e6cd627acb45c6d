// Importing a 2,000-paragraph RTF document, a 2,000-paragraph text file and a 2,000-paragraph
// Word document (about 1 MB each) through the import engine into a script measured with the
// prompt fonts.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "formats/loaded_script.h"
#include "formats/rtf_files.h"
#include "formats/text_files.h"
#include "formats/text_import.h"
#include "formats/word_document.h"
#include "prompt/prompt_fonts.h"

namespace {

using namespace telvane;

// Paragraph count for the RTF and text documents. A story heading goes before every 20th
// paragraph, so 2,000 paragraphs carry 100 headings.
constexpr int kParagraphs = 2000;

// Builds one fixed opening clause, five copies of a second sentence and the paragraph's index.
// Paragraphs are therefore all about the same length, but no two are identical.
std::string Paragraph(int i) {
  std::string p = "The council voted late last night on the plan for the river crossing, and ";
  for (int k = 0; k < 5; ++k) p += "the mayor said work would begin in the spring of next year. ";
  return p + std::to_string(i);
}

std::string RtfDocument() {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\plain ";
  for (int i = 0; i < kParagraphs; ++i) {
    // Heading numbers count from 1. Paragraph 0 gives %%B[1], paragraph 20 gives %%B[2], and
    // paragraph 1980 gives %%B[100].
    if (i % 20 == 0) rtf += "%%B[" + std::to_string(i / 20 + 1) + "] STORY\\par ";
    // Each paragraph holds a bold group, quote control words and a hex-escaped character, so the
    // reader's group, control-word and escape paths all run. It ends with \par and CR LF.
    rtf += "{\\b Lead:} " + Paragraph(i) + " \\ldblquote quoted\\rdblquote \\'e9\\par\r\n";
  }
  return rtf + "}";
}

std::string TextDocument() {
  std::string text;
  for (int i = 0; i < kParagraphs; ++i) {
    if (i % 20 == 0) text += "%%B[" + std::to_string(i / 20 + 1) + "] STORY\r\n";
    text += Paragraph(i) + "\r\n";
  }
  return text;
}

// Fonts, notices and options are built once, outside the timed loop. The store and the engine are
// built inside it, so every iteration imports into a new empty script.
template <typename Read>
void Import(benchmark::State& state, const std::string& data, Read read) {
  prompt::PromptFontTable fonts;
  formats::ToolNotices notices{std::cerr};
  formats::TextImportOptions options;
  // Both generated documents end their lines with CR LF.
  options.accept_cr = true;
  for (auto _ : state) {
    store::ScriptStore s(fonts, notices);
    s.NewScript();
    formats::TextImport engine(s, s.first_line(), options);
    read(data, engine);
    benchmark::DoNotOptimize(s.line_count());
  }
  // Throughput is the input size times the iteration count, so the report shows input bytes per
  // second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void BM_ImportRtf(benchmark::State& state) {
  Import(state, RtfDocument(),
         [](const std::string& d, formats::TextImport& e) { formats::ImportRtf(d, e); });
}
BENCHMARK(BM_ImportRtf)->Unit(benchmark::kMillisecond);

void BM_ImportText(benchmark::State& state) {
  Import(state, TextDocument(), [](const std::string& d, formats::TextImport& e) {
    formats::ImportPlainText(d, {}, e);
  });
}
BENCHMARK(BM_ImportText)->Unit(benchmark::kMillisecond);

// The Word document a word processor wrote (data/make_paragraphs_doc.sh), kept compressed.
std::string WordDocument() {
  std::string doc;
  gzFile in = gzopen(TELVANE_BENCH_DATA "/paragraphs-2000.doc.gz", "rb");
  // A file that cannot be opened returns an empty string. BM_ImportWordDocument turns that into a
  // skipped benchmark.
  if (in == nullptr) return doc;
  char buffer[65536];
  int n = 0;
  while ((n = gzread(in, buffer, sizeof buffer)) > 0) doc.append(buffer, static_cast<std::size_t>(n));
  gzclose(in);
  return doc;
}

void BM_ImportWordDocument(benchmark::State& state) {
  const std::string doc = WordDocument();
  if (doc.empty()) {
    state.SkipWithError("paragraphs-2000.doc.gz is missing");
    return;
  }
  Import(state, doc, [](const std::string& d, formats::TextImport& e) {
    // Any result other than kRead aborts the run, so a failed read is never timed as if it were an
    // import.
    if (formats::ImportWordDocument(d, e).result != formats::WordReadResult::kRead) std::abort();
  });
}
BENCHMARK(BM_ImportWordDocument)->Unit(benchmark::kMillisecond);

}  // namespace
