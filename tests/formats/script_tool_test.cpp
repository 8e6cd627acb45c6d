// telvane-tool's script commands on files written by another program to the native layout.

#include "formats/script_tool.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace telvane::formats {
namespace {

// The demo script in the source tree, found through the TELVANE_SOURCE_DIR macro, so every check
// below reads the same bytes whatever the working directory.
const std::string kDemo = std::string(TELVANE_SOURCE_DIR) + "/examples/demo.tvl";

TEST(ScriptTool, DumpPrintsEveryLineAsJson) {
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunDumpCommand({"--json", kDemo}, out, err), 0) << err.str();
  const std::string json = out.str();
  // rfind with a start position of 0 can only match at the start, so this is a prefix test: the
  // lines array opens on its own line and the first line object begins with its flags field.
  EXPECT_EQ(json.rfind("{\"lines\":[\n{\"flags\":24,", 0), 0u);
  EXPECT_NE(json.find("\"text_a\":\"[2,EVE] FLOOD\""), std::string::npos);
  // The three identifiers are matched as one run of text, so this also requires dump to print
  // story_id, second_id and load_id next to each other, in that order.
  EXPECT_NE(json.find("\"story\":{\"story_id\":\"2\",\"second_id\":\"EVE\",\"load_id\":\"2\""),
            std::string::npos);
  EXPECT_NE(json.find("\"studio_text\":\"VT 1\""), std::string::npos);
  // The output ends with the array closed on its own line and a final newline; the earlier ASSERT
  // makes sure there is output long enough for the four-character tail.
  EXPECT_EQ(json.substr(json.size() - 4), "\n]}\n");
}

TEST(ScriptTool, CheckAndConvertRoundTrip) {
  testing::TempDir dir;
  std::ostringstream out;
  std::ostringstream err;
  // out and err are shared by every call here, so the check's output is compared before convert
  // can add to it.
  EXPECT_EQ(RunCheckCommand({kDemo}, out, err), 0);
  EXPECT_EQ(out.str(), "Diagnostic Test : Pass\n");
  ASSERT_EQ(RunConvertCommand({kDemo, dir.File("copy.tvl")}, out, err), 0) << err.str();
  // Converting a native script to a native file writes back exactly the bytes that were read.
  EXPECT_EQ(*platform::ReadWholeFile(dir.File("copy.tvl")), *platform::ReadWholeFile(kDemo));
  // A .doc target is refused with 1, the code of a failed run, not the 2 the other tests get for a
  // rejected option value.
  EXPECT_EQ(RunConvertCommand({kDemo, dir.File("copy.doc")}, out, err), 1);
}

TEST(ScriptTool, ReaderErrorsGoToStandardError) {
  testing::TempDir dir;
  // The file holds bytes the reader refuses at its header, written as they stand.
  dir.Write("bad.tvl", "QMR5\r\n1234\r\n");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunDumpCommand({"--json", dir.File("bad.tvl")}, out, err), 1);
  // A failed dump writes nothing to the output stream; the reason goes to err and names the
  // header.
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("header"), std::string::npos);
  // Without --json the dump command returns 2 rather than the reader's 1.
  EXPECT_EQ(RunDumpCommand({dir.File("bad.tvl")}, out, err), 2);
}

TEST(ScriptTool, ConvertReadsTextAsToldAndWritesText) {
  testing::TempDir dir;
  // 0x82 is the byte whose meaning depends on --text; CR LF ends the line.
  dir.Write("news.txt", "caf\x82\r\n");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(
      RunConvertCommand({"--text", "dos", dir.File("news.txt"), dir.File("news.tvl")}, out, err), 0)
      << err.str();
  ASSERT_EQ(RunConvertCommand({dir.File("news.tvl"), dir.File("back.txt")}, out, err), 0)
      << err.str();
  // Read as DOS text, 0x82 was stored as 0xE9, and the .txt target writes that byte back as it is.
  EXPECT_EQ(*platform::ReadWholeFile(dir.File("back.txt")), "caf\xe9\r\n");
  // Without --text, text is Windows text.
  ASSERT_EQ(RunConvertCommand({dir.File("news.txt"), dir.File("plain.txt")}, out, err), 0);
  // Without --text the same byte passes through unmapped.
  EXPECT_EQ(*platform::ReadWholeFile(dir.File("plain.txt")), "caf\x82\r\n");
  // An unknown --text value is an argument error, returned as 2.
  EXPECT_EQ(RunConvertCommand({"--text", "mac", dir.File("news.txt"), dir.File("x.txt")}, out, err),
            2);
}

TEST(ScriptTool, ConvertTurnsWordProcessorDocumentsIntoScripts) {
  testing::TempDir dir;
  const std::string fixtures = std::string(TELVANE_SOURCE_DIR) + "/tests/formats/fixtures/";
  // Each word-processor format goes through the same two steps: convert to a native script, then
  // dump that script to find the slug, the second story's identifier and the style of the mixed
  // plain and bold line.
  for (const char* name : {"document.doc", "document.docx", "document.odt", "document.rtf"}) {
    SCOPED_TRACE(name);
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunConvertCommand({fixtures + name, dir.File("out.tvl")}, out, err), 0) << err.str();
    std::ostringstream json;
    ASSERT_EQ(RunDumpCommand({"--json", dir.File("out.tvl")}, json, err), 0) << err.str();
    EXPECT_NE(json.str().find("\"text_a\":\"[A1] Weather\""), std::string::npos);
    EXPECT_NE(json.str().find("\"story_id\":\"A2\""), std::string::npos);
    // "Plain, " and then "bold" in bold.
    EXPECT_NE(json.str().find("\"style_a\":\"0000000000000001010101"), std::string::npos);
  }
  std::string damaged = *platform::ReadWholeFile(fixtures + "document.doc");
  // Cutting the file to 1000 bytes keeps its start but not its body, so reading fails; convert
  // returns 1 and the reader's message reaches err.
  damaged.resize(1000);
  dir.Write("damaged.doc", damaged);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunConvertCommand({dir.File("damaged.doc"), dir.File("x.tvl")}, out, err), 1);
  EXPECT_NE(err.str().find("The Word document cannot be read"), std::string::npos) << err.str();
}

// The stories of a file as dump --json shows them: their slug lines' text, in order.
std::vector<std::string> Slugs(const std::string& json) {
  std::vector<std::string> slugs;
  // Each story object in the JSON opens with this prefix, so the story_id value starts right after
  // it.
  constexpr std::string_view kStory = "\"story\":{\"story_id\":\"";
  // The next search starts one past the last match, so each occurrence is taken once and repeated
  // identifiers stay in the list.
  for (std::size_t at = json.find(kStory); at != std::string::npos;
       at = json.find(kStory, at + 1)) {
    const std::size_t start = at + kStory.size();
    // The value ends at the next double quote; without one, find gives npos, the length becomes
    // huge and substr takes the rest of the text.
    slugs.push_back(json.substr(start, json.find('"', start) - start));
  }
  return slugs;
}

TEST(ScriptTool, ConvertReadsNsmlStoriesAndRunOrders) {
  testing::TempDir dir;
  const std::string fixtures = std::string(TELVANE_SOURCE_DIR) + "/tests/formats/fixtures/nsml/";
  struct Case {
    std::string file;
    std::vector<std::string> stories;
    std::vector<std::string> texts;
  };
  // Each case lists the story identifiers expected in order and fragments that must appear in the
  // raw JSON; most fragments carry their quotes so they match a whole string value, the run-order
  // one does not.
  const std::vector<Case> cases{
      {"story-2x.sml",
       {"A10"},
       {"\"[A10,ANNA] \"", "\"Harbour fire\"", "\"after six & \"", "\"CAM 2 WIDE\""}},
      {"story-3x.sml", {"A20"}, {"\"[A20] Weather\"", "\"<mostly> in the \""}},
      {"rundown/show.oml", {"B1", "B2", "C1", "D1"}, {"A late goal."}},
  };
  // Each file is checked twice: dumped as it is, then converted to a native script and dumped
  // again, where only the story order is compared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ostringstream out;
    std::ostringstream err;
    // Read directly, the stories carry the key of stories read from files.
    std::ostringstream json;
    ASSERT_EQ(RunDumpCommand({"--json", fixtures + c.file}, json, err), 0) << err.str();
    EXPECT_EQ(Slugs(json.str()), c.stories);
    EXPECT_NE(json.str().find("\"load_id\":\"xyz\""), std::string::npos);
    for (const std::string& text : c.texts) {
      EXPECT_NE(json.str().find(text), std::string::npos) << text;
    }
    ASSERT_EQ(RunConvertCommand({fixtures + c.file, dir.File("out.tvl")}, out, err), 0)
        << err.str();
    std::ostringstream converted;
    ASSERT_EQ(RunDumpCommand({"--json", dir.File("out.tvl")}, converted, err), 0) << err.str();
    EXPECT_EQ(Slugs(converted.str()), c.stories);
  }
  // A story file without a body, and a run order whose stories are all missing.
  dir.Write("broken.sml", "<nsml><head><fields></fields></head></body>");
  // The run order names one story file that does not exist, so no story is read.
  dir.Write("empty.oml", "<ORDER>\r\n<item>gone.sml\r\n</ORDER>\r\n");
  for (const char* name : {"broken.sml", "empty.oml"}) {
    std::ostringstream out;
    std::ostringstream err;
    // Both files fail with 1 and an error containing "could be read".
    EXPECT_EQ(RunConvertCommand({dir.File(name), dir.File("x.tvl")}, out, err), 1) << name;
    EXPECT_NE(err.str().find("could be read"), std::string::npos) << err.str();
  }
}

TEST(ScriptTool, NewsroomStoryFilesAreReadFromTheirProgrammeFolders) {
  const std::string fixtures =
      std::string(TELVANE_SOURCE_DIR) + "/tests/formats/fixtures/newsroom/";
  struct Case {
    std::string file;
    std::vector<std::string> texts;
  };
  // Files are read in place under their programme folders; each fragment is searched for in the
  // dump's JSON.
  const std::vector<Case> cases{
      {"enps/EVENING/FIRE.STY",
       {"\"text_a\":\"[10] Harbour fire\"",
        "\"story_id\":\"10\",\"second_id\":\"ANNA\",\"load_id\":\"FIRE.STY\"",
        "\"text_a\":\"(ANCHOR ON \",\"text_b\":\"CAM 1)\"", "\"studio_text\":\"CAM 2\"",
        "\"text_a\":\"<>\""}},
      // UTF-16 Cyrillic: the lines take the Cyrillic character set (204 in the top byte).
      {"enps/EVENING/RUSSIA.STY",
       {"\"text_a\":\"[11] Moscow\"", "\"text_a\":\"Москва\"", "\"text_a\":\"(ЖДАТЬ)\"",
        "\"flags\":" + std::to_string((204u << 24) | 0x408u)}},
      {"ap/SIXOCLCK/WEATHER1.TXT",
       {"\"text_a\":\"[WEATHER1] \",\"text_b\":\"Weather\"", "\"text_a\":\"(SMILE)\"",
        "\"text_a\":\"Rain later.\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ostringstream json;
    std::ostringstream err;
    ASSERT_EQ(RunDumpCommand({"--json", fixtures + c.file}, json, err), 0) << err.str();
    for (const std::string& text : c.texts) {
      // The whole JSON is printed on a failed match to show what the reader produced.
      EXPECT_NE(json.str().find(text), std::string::npos) << text << "\n" << json.str();
    }
  }
  // A story file away from its programme is read as told.
  testing::TempDir dir;
  // The file sits in a temporary folder, so its story format is named with --story.
  dir.Write("Z0000009.TXT", "Spiked [x]\r\nNot (for) air.\r\n");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(
      RunConvertCommand({"--story", "ap", dir.File("Z0000009.TXT"), dir.File("z.tvl")}, out, err),
      0)
      << err.str();
  std::ostringstream json;
  ASSERT_EQ(RunDumpCommand({"--json", dir.File("z.tvl")}, json, err), 0);
  // The slug takes the file name in brackets as its identifier, and the parenthesised words become
  // a line of their own.
  EXPECT_NE(json.str().find("\"text_a\":\"[Z0000009] "), std::string::npos) << json.str();
  EXPECT_NE(json.str().find("\"text_a\":\"(for)\""), std::string::npos) << json.str();
  // An unknown --story value is an argument error, returned as 2.
  EXPECT_EQ(
      RunConvertCommand({"--story", "dpa", dir.File("Z0000009.TXT"), dir.File("z.tvl")}, out, err),
      2);
}

}  // namespace
}  // namespace telvane::formats
