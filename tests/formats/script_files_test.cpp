/*
 * Drives ScriptFiles over a temporary folder and a virtual host. It covers opening and appending
 * native, text, RTF, script and packaged files, saves that finish on worker threads, and holding a
 * file against other processes in multi-user mode. RecordingOperator stands in for the user: it
 * records status lines, boxes and locks, and answers boxes from a queue. Message numbers show up
 * as "#n". Tests that save call Settle to wait for the worker before checking results.
 */
#include "formats/script_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "formats/native_file.h"
#include "platform/files.h"
#include "support/fixed_measure.h"
#include "support/quiet_notices.h"
#include "support/temp_dir.h"
#include "support/virtual_host.h"
#include "support/write_limit.h"

namespace telvane::formats {
namespace {

using platform::BoxAnswer;

using testing::FixedMeasure;

class RecordingOperator : public FileOperator {
 public:
  void ShowStatusMessage(std::string_view text) override { status.emplace_back(text); }
  // Answers come front first from the queue; once it is empty, every box gets kOk.
  BoxAnswer Ask(std::string_view text, platform::BoxKind, platform::BoxButtons) override {
    asked.emplace_back(text);
    if (answers.empty()) return BoxAnswer::kOk;
    const BoxAnswer a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  // Each text is kept in a deque, so references handed out earlier stay valid as more are added;
  // the deque is mutable because this method is const.
  const std::string& MessageText(int n) const override {
    texts.push_back("#" + std::to_string(n));
    return texts.back();
  }
  void SetReadOnlyPanel(std::string_view text) override { read_only_panel = std::string(text); }
  void SetScriptFileLocked(bool on) override { locked = on; }
  void ScriptSaved(const std::string& path) override { saved.push_back(path); }
  void KeepPromptAlive() override { ++prompt_ticks; }

  std::vector<std::string> status;
  std::vector<std::string> asked;
  std::vector<BoxAnswer> answers;
  mutable std::deque<std::string> texts;
  std::vector<std::string> saved;
  std::string read_only_panel;
  bool locked = false;
  int prompt_ticks = 0;
};

// A native script of three stories, written the way any station writes it.
std::string DemoFile() {
  // Three stories, each a slug record and a "Body text" record, six lines in all. Each record's
  // counts match its text length, slug.size() or 9.
  std::string text = WriteFontHeader(5, FontTable{});
  for (int id : {1, 2, 3}) {
    const std::string slug = "[" + std::to_string(id) + "] STORY";
    text += "16,2057," + std::to_string(id) + ",,0," + slug + "\r\n\r\n0," +
            std::to_string(slug.size()) + ";\r\n\r\n7\r\n56," + std::to_string(slug.size()) +
            ";\r\n\r\n\r\n";
    text += "0,2057,Body text\r\n\r\n0,9;\r\n\r\n7\r\n56,9;\r\n\r\n\r\n";
  }
  return text;
}

class ScriptFilesTest : public ::testing::Test {
 protected:
  ScriptFilesTest() { store.NewScript(); }
  void Settle() {
    // Saves finish on workers; this waits up to 20 seconds for save_in_progress() to drop and
    // fails the test otherwise.
    ASSERT_TRUE(vh.loop.WaitForWorkers([&] { return !files.save_in_progress(); },
                                       std::chrono::seconds(20)));
  }

  testing::TempDir dir;
  testing::VirtualHost vh;
  FixedMeasure measure;
  telvane::testing::QuietNotices notices;
  store::ScriptStore store{measure, notices};
  config::Settings settings = config::Settings::Defaults(96);
  RecordingOperator op;
  // Declared last, so the store, settings, operator and loop it takes are already built.
  ScriptFiles files{store, settings, op, vh.loop};
};

TEST_F(ScriptFilesTest, ReadsANativeFileAndSavesItBack) {
  dir.Write("show.tvl", DemoFile());
  ASSERT_TRUE(files.ReadScriptFile(dir.File("show.tvl")));
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
  EXPECT_EQ(store.line_count(), 6);
  // After reading, the open story id is "3", that of the last story in the file.
  EXPECT_EQ(files.open_story_id(), "3");
  EXPECT_EQ(op.status, (std::vector<std::string>{"#399 #856"}));
  // Multi-user is off in the default settings, so no hold is taken.
  EXPECT_FALSE(files.holds_file());

  files.set_current_file_name(dir.File("copy.tvl"));
  ASSERT_TRUE(files.SaveScript());
  // SaveScript only starts the save; the file is compared after Settle, byte for byte with
  // DemoFile.
  EXPECT_TRUE(files.save_in_progress());
  Settle();
  EXPECT_EQ(files.save_error_code(), 0);
  EXPECT_EQ(*platform::ReadWholeFile(dir.File("copy.tvl")), DemoFile());
  EXPECT_EQ(op.saved, (std::vector<std::string>{dir.File("copy.tvl")}));
}

TEST_F(ScriptFilesTest, AppendAddsAfterTheLastLine) {
  dir.Write("show.tvl", DemoFile());
  ASSERT_TRUE(files.ReadScriptFile(dir.File("show.tvl")));
  // ReadScriptFile adds to the script rather than replacing it, so a second read doubles six lines
  // to twelve.
  ASSERT_TRUE(files.ReadScriptFile(dir.File("show.tvl")));
  EXPECT_EQ(store.line_count(), 12);
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

TEST_F(ScriptFilesTest, RefusesProgramsAndMissingFiles) {
  for (const char* name : {"tool.EXE", "driver.sys", "x.Com"}) {
    // The native header in the content does not matter. The extension alone refuses these, in any
    // letter case, and sets load_abort.
    dir.Write(name, "QMR5");
    EXPECT_FALSE(files.ReadScriptFile(dir.File(name)));
    EXPECT_TRUE(files.load_abort());
  }
  EXPECT_FALSE(files.ReadScriptFile(dir.File("absent.tvl")));
  EXPECT_EQ(op.asked, (std::vector<std::string>{
                          "#191: " + dir.File("tool.EXE"), "#191: " + dir.File("driver.sys"),
                          "#191: " + dir.File("x.Com"), "#4: " + dir.File("absent.tvl")}));
  // Nothing was added; the fresh script's single line is still the only one.
  EXPECT_TRUE(store.IsOnlyLine(store.first_line()));
}

TEST_F(ScriptFilesTest, UnreadableFormatsReportFailure) {
  // Six bytes that no reader knows: the status ends in #402, and the line links stay intact.
  dir.Write("old.doc", std::string("\x1D\x7D\x00\x00\x00\x00", 6));
  EXPECT_FALSE(files.ReadScriptFile(dir.File("old.doc")));
  EXPECT_EQ(op.status.back(), "#399 #402");
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

TEST_F(ScriptFilesTest, Utf8TextIsReadWithoutTheDosQuestion) {
  dir.Write("news.txt",
            "\xEF\xBB\xBF"
            "caf\xC3\xA9\r\n");
  const std::size_t asked = op.asked.size();
  ASSERT_TRUE(files.OpenScriptFile(dir.File("news.txt")));
  // A UTF-8 mark means no box is asked, and the two-byte sequence comes out as the one byte E9.
  EXPECT_EQ(op.asked.size(), asked);
  EXPECT_EQ(store.first_line()->text_a, "caf\xe9");
}

TEST_F(ScriptFilesTest, RtfAndPagewranglerScriptsAreRead) {
  settings.SetBool(config::Key::kScriptAcceptCr, true);
  dir.Write("doc.rtf", "{\\rtf1 hello\\par}");
  ASSERT_TRUE(files.OpenScriptFile(dir.File("doc.rtf")));
  EXPECT_EQ(op.status.back(), "#399 #408");
  EXPECT_EQ(store.first_line()->text_a, "hello");
  // Only the [Dialogue] part, RTF here, is read. A .spt without it fails, and the script read
  // before stays.
  dir.Write("show.spt", "[Script]\r\nx\r\n[Dialogue]\r\n{\\rtf1 spoken}");
  ASSERT_TRUE(files.OpenScriptFile(dir.File("show.spt")));
  EXPECT_EQ(store.first_line()->text_a, "spoken");
  dir.Write("empty.spt", "[Script]\r\nx\r\n");
  EXPECT_FALSE(files.OpenScriptFile(dir.File("empty.spt")));
  EXPECT_EQ(store.first_line()->text_a, "spoken");
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

TEST_F(ScriptFilesTest, APackagedDocumentIsReadAsAWordProcessorDocument) {
  const auto docx = platform::ReadWholeFile(TELVANE_SOURCE_DIR "/tests/formats/fixtures/document.docx");
  ASSERT_TRUE(docx.ok());
  dir.Write("news.docx", *docx);
  ASSERT_TRUE(files.OpenScriptFile(dir.File("news.docx")));
  EXPECT_EQ(op.status.back(), "#399 #401");
  EXPECT_EQ(store.run_head()->next->story_id, "A1");
}

TEST_F(ScriptFilesTest, ExtractNumberFromFilenameNamesTheStory) {
  settings.SetBool(config::Key::kScriptExtractNumberFromFilename, true);
  dir.Write("story0412.rtf", "{\\rtf1 %%B[X9] Fire\\par Smoke.}");
  // With the setting on, the digits in the file name give the story id "0412", leading zero kept,
  // in place of X9 from the slug.
  ASSERT_TRUE(files.OpenScriptFile(dir.File("story0412.rtf")));
  EXPECT_EQ(store.run_head()->next->story_id, "0412");
  // Only the file name part counts. Folders are ignored with either slash, the first run of digits
  // is taken, and digits after a dot give nothing.
  for (const auto& [path, number] :
       std::vector<std::pair<std::string, std::string>>{{"/news/story123.txt", "123"},
                                                        {"a12b34.doc", "12"},
                                                        {"/in/7/noname.txt", ""},
                                                        {"c:\\in7\\x2024.rtf", "2024"},
                                                        {"notes.2024", ""}}) {
    EXPECT_EQ(NumberFromFileName(path), number) << path;
  }
}

// Whether another station could open path for writing now (a process of its own, as the
// share rules hold between processes).
bool OtherStationCanWrite(const std::string& path) {
  // The child reports through its exit code and leaves with _exit, so it never runs the rest of
  // the test or its cleanup. An exit status of 0 means the open succeeded.
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(SharedFile::Open(path, Access::kReadWrite, Share::kReadOnly).ok() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WEXITSTATUS(status) == 0;
}

TEST_F(ScriptFilesTest, MultiUserHoldsTheFileAgainstOtherStations) {
  settings.SetBool(config::Key::kScriptMultiUser, true);
  dir.Write("show.tvl", DemoFile());
  const std::string path = dir.File("show.tvl");
  ASSERT_TRUE(files.OpenScriptFile(path));
  EXPECT_TRUE(files.holds_file());
  EXPECT_TRUE(op.locked);
  // Opening in multi-user mode holds the file and tells the operator it is locked, and a
  // read-write open from another process fails.
  EXPECT_FALSE(OtherStationCanWrite(path));
  files.set_current_file_name(path);
  ASSERT_TRUE(files.SaveScript());
  Settle();
  EXPECT_EQ(files.save_error_code(), 0);
  EXPECT_TRUE(files.holds_file());  // held again after the save
  EXPECT_FALSE(OtherStationCanWrite(path));
}

TEST_F(ScriptFilesTest, AFailedSaveKeepsThePreviousFile) {
  dir.Write("show.tvl", DemoFile());
  ASSERT_TRUE(files.ReadScriptFile(dir.File("show.tvl")));
  store.first_line()->text_a = "[1] CHANGED";
  files.set_current_file_name(dir.File("show.tvl"));
  {
    // The disk fills up part way through the new copy.
    testing::WriteLimit limit(200);
    // Writes past 200 bytes fail while limit lives. The save then ends with kCannotReplace and box
    // #807, and show.tvl keeps its DemoFile bytes, not the changed slug.
    ASSERT_TRUE(files.SaveScript());
    Settle();
  }
  EXPECT_EQ(files.save_error_code(), kCannotReplace);
  EXPECT_EQ(op.asked.back(), "#807");
  EXPECT_EQ(*platform::ReadWholeFile(dir.File("show.tvl")), DemoFile());
}

TEST_F(ScriptFilesTest, SaveIntoAMissingFolderCreatesIt) {
  SaveRequest request;
  // A story save into the missing a/b makes the folders and takes the open story id "12" from the
  // name Q12. It also marks the first line kStorySaved.
  request.path = dir.File("a/b/Q12");
  request.mode = SaveMode::kStory;
  request.first = store.first_line();
  request.story_only = true;
  ASSERT_TRUE(files.StartSave(request));
  Settle();
  EXPECT_EQ(files.save_error_code(), 0);
  EXPECT_TRUE(platform::FileExists(dir.File("a/b/Q12")));
  EXPECT_EQ(files.open_story_id(), "12");
  EXPECT_NE(store.first_line()->flags2 & store::line_state::kStorySaved, 0u);
}

TEST_F(ScriptFilesTest, BusyOwnerAndRunningSaveRefuse) {
  // With busy_owner set to 2, the first StartSave is accepted, and a second one while it runs is
  // refused with #976. The finished save then reports #887 without writing x.tvl.
  files.busy_owner() = 2;
  SaveRequest request;
  request.path = dir.File("x.tvl");
  ASSERT_TRUE(files.StartSave(request));
  EXPECT_FALSE(files.StartSave(request));
  EXPECT_EQ(op.asked.back(), "#976");
  Settle();
  EXPECT_EQ(op.asked.back(), "#887");
  EXPECT_FALSE(platform::FileExists(dir.File("x.tvl")));
}

// A file that cannot be read never costs the script that is open: the script, its name and
// this station's hold on its file stay as they were.
TEST_F(ScriptFilesTest, AFailedOpenKeepsTheScriptItsNameAndItsHold) {
  settings.SetBool(config::Key::kScriptMultiUser, true);
  dir.Write("show.tvl", DemoFile());
  const std::string show = dir.File("show.tvl");
  ASSERT_TRUE(files.OpenScriptFile(show));
  files.set_current_file_name(show);
  const std::string first_text = store.first_line()->text_a;
  ASSERT_TRUE(files.holds_file());

  std::string damaged = DemoFile();
  damaged.replace(damaged.find("0,9;"), 4, "0,3;");  // a text of 9 with attributes for 3
  dir.Write("damaged.tvl", damaged);
  // The other files fail in other ways: a header with no records, short or unknown binary formats,
  // a script lacking [Dialogue], a program, a folder and a missing name.
  dir.Write("header.tvl", "QMR5\r\n1234\r\n");
  dir.Write("old.wri", std::string("\x31\xBE\x00\x00\x00\x00", 6));
  dir.Write("old.doc", std::string("\x1D\x7D\x00\x00\x00\x00", 6));
  dir.Write("empty.spt", "[Script]\r\n");
  dir.Write("tool.exe", "QMR5");
  std::filesystem::create_directories(dir.File("folder.tvl"));
  struct Case {
    const char* name;
    std::string told;  // the start of the last box
  };
  const Case cases[] = {
      {"damaged.tvl", "#24 #25"},
      {"header.tvl", "#24 #26"},
      {"old.wri", "The document cannot be read (it is cut short): " + dir.File("old.wri")},
      {"old.doc", "No reader for this kind of file (#402): " + dir.File("old.doc")},
      {"empty.spt", "The script has no [Dialogue] part: " + dir.File("empty.spt")},
      {"tool.exe", "#191: " + dir.File("tool.exe")},
      {"folder.tvl", "A folder is not a script file: " + dir.File("folder.tvl")},
      {"absent.tvl", "#4: " + dir.File("absent.tvl")}};
  for (const Case& c : cases) {
    EXPECT_FALSE(files.OpenScriptFile(dir.File(c.name))) << c.name;
    EXPECT_EQ(op.asked.back(), c.told) << c.name;
    EXPECT_EQ(store.line_count(), 6) << c.name;
    EXPECT_EQ(store.first_line()->text_a, first_text) << c.name;
    EXPECT_EQ(store.CheckScriptLinks().code, 0) << c.name;
    EXPECT_EQ(files.current_file_name(), show) << c.name;
    EXPECT_TRUE(files.holds_file()) << c.name;
    EXPECT_FALSE(OtherStationCanWrite(show)) << c.name;
  }
  // A good file replaces the script, and the hold moves to it.
  dir.Write("next.tvl", DemoFile());
  ASSERT_TRUE(files.OpenScriptFile(dir.File("next.tvl")));
  EXPECT_EQ(store.line_count(), 6);
  EXPECT_TRUE(OtherStationCanWrite(show));
  EXPECT_FALSE(OtherStationCanWrite(dir.File("next.tvl")));
}

// Save As makes the new file the script's: the name keeps the case it was written with, and
// this station's hold leaves the old file for the new one.
TEST_F(ScriptFilesTest, SaveAsKeepsTheWrittenNameAndMovesTheHold) {
  settings.SetBool(config::Key::kScriptMultiUser, true);
  dir.Write("show.tvl", DemoFile());
  const std::string show = dir.File("show.tvl");
  ASSERT_TRUE(files.OpenScriptFile(show));
  files.set_current_file_name(show);
  store.MarkChanged(true);
  SaveRequest request;
  // The extension is written in upper case. After the save, the store's changed flag is cleared
  // and the operator is told the file is locked.
  request.path = dir.File("late.TVL");
  request.mode = SaveMode::kSaveAs;
  ASSERT_TRUE(files.StartSave(request));
  Settle();
  ASSERT_EQ(files.save_error_code(), 0);
  EXPECT_EQ(files.current_file_name(), dir.File("late.TVL"));
  EXPECT_FALSE(platform::FileExists(dir.File("late.tvl")));
  EXPECT_FALSE(store.script_changed());
  EXPECT_TRUE(op.locked);
  EXPECT_TRUE(OtherStationCanWrite(show));
  EXPECT_FALSE(OtherStationCanWrite(dir.File("late.TVL")));
  // The next Save Script writes that same file.
  ASSERT_TRUE(files.SaveScript());
  Settle();
  EXPECT_EQ(files.save_error_code(), 0);
  // Only show.tvl and late.TVL exist, so the second save wrote late.TVL again.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
}

// A story save ends on the main thread after the operator may have deleted the story or
// started a new script: the completion finds its line again or marks nothing.
TEST_F(ScriptFilesTest, AStorySaveEndingAfterItsStoryWentMarksNothing) {
  // Deleting the first line and starting a new script both take away the line the save began from.
  const std::function<void(store::ScriptStore&)> removals[] = {
      [](store::ScriptStore& s) { s.DeleteLine(s.first_line()); },
      [](store::ScriptStore& s) { s.NewScript(); }};
  for (const auto& remove : removals) {
    dir.Write("show.tvl", DemoFile());
    ASSERT_TRUE(files.OpenScriptFile(dir.File("show.tvl")));
    SaveRequest request;
    request.path = dir.File("Q1");
    request.mode = SaveMode::kStory;
    request.first = store.first_line();
    request.story_only = true;
    ASSERT_TRUE(files.StartSave(request));
    // The removal runs after StartSave and before Settle, while the save is still in flight.
    remove(store);
    Settle();
    EXPECT_EQ(files.save_error_code(), 0);
    for (store::e_object* line = store.first_line(); line != store.edit_tail(); line = line->next) {
      EXPECT_EQ(line->flags2 & store::line_state::kStorySaved, 0u);
    }
  }
}

// The header's selected font is taken even when the file's fonts are the current ones, and a
// long load gives a running prompt its tick every hundred records.
TEST_F(ScriptFilesTest, ALoadTakesTheSelectedFontAndKeepsThePromptAlive) {
  FontTable fonts = FontTableOf(settings);
  // The header carries the current settings' fonts with only the selected index changed to 3.
  fonts.selected = 3;
  std::string text = WriteFontHeader(5, fonts);
  for (int i = 0; i < 250; ++i) text += "0,2057,Line\r\n\r\n0,4;\r\n\r\n7\r\n56,4;\r\n\r\n\r\n";
  dir.Write("long.tvl", text);
  int font_changes = 0;
  files.on_fonts_changed = [&] { ++font_changes; };
  ASSERT_TRUE(files.OpenScriptFile(dir.File("long.tvl")));
  EXPECT_EQ(settings.Int(config::Key::kFontSelect), 3);
  // on_fonts_changed runs once for the whole load.
  EXPECT_EQ(font_changes, 1);
  // 250 records give two ticks, one at each full hundred.
  EXPECT_EQ(op.prompt_ticks, 2);
  EXPECT_EQ(store.line_count(), 250);
}

TEST(StoryFileName, RejectsNamesThatLeaveTheFolder) {
  // The id gets a "Q" prefix. An empty id, "..", or one holding a forward or back slash gives
  // nullopt.
  EXPECT_EQ(StoryFileName("12A"), "Q12A");
  for (const char* bad : {"", "../x", "a/b", "..", "a\\b"})
    EXPECT_EQ(StoryFileName(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace telvane::formats
