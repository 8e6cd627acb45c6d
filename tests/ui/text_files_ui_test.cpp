// Text files through the File menu of the running program: File > Open reads them after the
// DOS text question, and Save Script As writes the script as text.

#include <gtest/gtest.h>

#include <QAction>

#include "app/application.h"
#include "app/main_menu.h"
#include "app/ui/main_form.h"
#include "platform/files.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

using platform::BoxAnswer;

// Each test starts the program on demo.tvl in the temporary folder, so every test begins with a
// script already loaded and with a current file name that the failure cases compare against.
class TextFilesTest : public testing::ProgramTest {
 protected:
  TextFilesTest() {
    StartProgram({dir.File("demo.tvl")});
    // Starting the program can raise its own boxes; clearing them here means the checks below see
    // only the dialogs that the test's own menu command raised.
    vh.dialogs.asked.clear();
  }
  QAction* Item(const char* name) const { return form->Item(QString::fromLatin1(name)); }

  // Gives the story ids of the run order in list order, which lets a test compare the whole order
  // against an expected list.
  std::vector<std::string> StoryIds() {
    std::vector<std::string> ids;
    // Walks from the node after run_head() up to run_end(), so neither bound is counted as a
    // story.
    for (const store::r_object* e = app->store().run_head()->next; e != app->store().run_end();
         e = e->next) {
      ids.push_back(e->story_id);
    }
    return ids;
  }

  // True only if one of the recorded boxes had message 580's text and the Yes/No/Cancel buttons,
  // so a box with the same text but other buttons does not count.
  bool Asked580() const {
    for (const auto& a : vh.dialogs.asked) {
      if (a.text == app->MessageText(580) && a.buttons == platform::BoxButtons::kYesNoCancel) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(TextFilesTest, OpenReadsDosTextIntoStoriesOfTheRunOrder) {
  dir.Write("news.txt", "%%B[A1] Weather\r\nSunny caf\x82.\r\n%%B[A2] Sport\r\nWon.\r\n");
  vh.dialogs.files = {dir.File("news.txt")};
  // The first queued answer goes to the text question. Yes makes the reader treat the file as DOS
  // text and convert its bytes.
  vh.dialogs.answers = {BoxAnswer::kYes};  // DOS text
  Item("FileOpenItem")->trigger();
  EXPECT_TRUE(Asked580());
  // Each %%B[..] header line starts a new story, and the story takes the id inside the brackets.
  EXPECT_EQ(StoryIds(), (std::vector<std::string>{"A1", "A2"}));
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  const store::e_object* text = app->store().first_line()->next;
  // The DOS byte 0x82 in the file must come out as 0xE9 in the story text, which shows that the
  // DOS conversion ran.
  EXPECT_TRUE(text->text_a.starts_with("Sunny caf\xe9.")) << text->text_a;
  // After an import, the current name keeps the text file's folder and stem but ends in .TVL in
  // place of .txt.
  EXPECT_EQ(app->files().current_file_name(), dir.File("news.TVL"));
}

TEST_F(TextFilesTest, CancelOnTheTextQuestionKeepsThePreviousScript) {
  const std::vector<std::string> before = StoryIds();
  const std::string first_text = app->store().first_line()->text_a;
  const std::string name = app->files().current_file_name();
  dir.Write("news.txt", "%%B[A1] Weather\r\n");
  vh.dialogs.files = {dir.File("news.txt")};
  // Cancel at the text question must abandon the open, so the story ids, the first line and the
  // file name recorded above must all be unchanged.
  vh.dialogs.answers = {BoxAnswer::kCancel};
  Item("FileOpenItem")->trigger();
  EXPECT_TRUE(Asked580());
  EXPECT_EQ(StoryIds(), before);
  EXPECT_EQ(app->store().first_line()->text_a, first_text);
  EXPECT_EQ(app->files().current_file_name(), name);
}

TEST_F(TextFilesTest, AnAppendedStoryTakesThePresenterChosenInTheMenu) {
  // The presenter setting is switched on first, and then the menu item for presenter 4 is
  // triggered; the appended story must carry that presenter.
  app->settings().SetBool(config::Key::kPresenterEnabled, true);
  form->Item(QString::fromStdString(app::PresenterItemName(4)))->trigger();
  dir.Write("news.txt", "%%B[P1] Politics\r\nVote.\r\n");
  vh.dialogs.files = {dir.File("news.txt")};
  vh.dialogs.answers = {BoxAnswer::kNo};  // Windows text
  Item("FileAppendItem")->trigger();
  // The appended story goes to the end of the run order, so it is the node just before run_end().
  const store::r_object* last = app->store().run_end()->prev;
  ASSERT_EQ(last->story_id, "P1");
  EXPECT_EQ(last->story_presenter, 4);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

// A missing fixture is recorded as a test failure but yields an empty string, so a loop over
// several fixtures keeps running.
std::string FixtureBytes(const char* name) {
  auto bytes =
      platform::ReadWholeFile(std::string(TELVANE_SOURCE_DIR "/tests/formats/fixtures/") + name);
  EXPECT_TRUE(bytes.ok()) << name;
  return bytes ? *bytes : std::string();
}

TEST_F(TextFilesTest, OpenReadsWordProcessorDocumentsIntoStoriesWithoutAQuestion) {
  for (const char* name : {"document.doc", "document.docx", "document.odt", "document.rtf"}) {
    SCOPED_TRACE(name);
    vh.dialogs.asked.clear();
    dir.Write(name, FixtureBytes(name));
    vh.dialogs.files = {dir.File(name)};
    Item("FileOpenItem")->trigger();
    // Word processor formats are read without the DOS/Windows text question, so no box may appear
    // at all.
    EXPECT_TRUE(vh.dialogs.asked.empty());
    EXPECT_EQ(StoryIds(), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
    const store::e_object* text = app->store().first_line()->next;
    EXPECT_TRUE(text->text_a.starts_with("Plain, bold")) << text->text_a;
    // In "Plain, bold" index 7 is the 'b' of "bold", so that character must carry the bold bit
    // from the document's formatting.
    EXPECT_EQ(text->style_a[7] & store::style_bit::kBold, store::style_bit::kBold);
    EXPECT_EQ(app->files().current_file_name(), dir.File("document.TVL"));
  }
}

TEST_F(TextFilesTest, ADamagedWordDocumentSaysWhyAndKeepsThePreviousScript) {
  const std::vector<std::string> before = StoryIds();
  const std::string first_text = app->store().first_line()->text_a;
  const std::string name = app->files().current_file_name();
  std::string damaged = FixtureBytes("document.doc");
  // Cutting the file to half its length breaks its storage structure, which the reader must report
  // rather than load.
  damaged.resize(damaged.size() / 2);
  dir.Write("damaged.doc", damaged);
  vh.dialogs.files = {dir.File("damaged.doc")};
  Item("FileOpenItem")->trigger();
  // The only box raised must be the error message, with the file path at its end.
  ASSERT_EQ(vh.dialogs.asked.size(), 1U);
  EXPECT_EQ(vh.dialogs.asked[0].text,
            "The Word document cannot be read (its storage structure is damaged): " +
                dir.File("damaged.doc"));
  EXPECT_EQ(StoryIds(), before);
  EXPECT_EQ(app->store().first_line()->text_a, first_text);
  EXPECT_EQ(app->files().current_file_name(), name);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

// A Windows Write document in its plainest form: the text, then one page of character runs
// and one of paragraphs, each a single run in the default formatting.
std::string PlainWriteDocument(std::string_view text) {
  // Writes the low 16 bits of v little-endian: the low byte at at, the high byte at at + 1.
  const auto put16 = [](std::string& f, std::size_t at, std::uint32_t v) {
    f[at] = static_cast<char>(v);
    f[at + 1] = static_cast<char>(v >> 8);
  };
  // The text starts right after the 128-byte header, so end is its end offset. With a 40-byte
  // text, end is 168 and runs_page is 2.
  const auto end = static_cast<std::uint32_t>(128 + text.size());
  const std::uint32_t runs_page = (end + 127) / 128;
  std::string f(128, '\0');
  put16(f, 0, 0xBE31);
  put16(f, 4, 0xAB00);
  put16(f, 14, end & 0xFFFF);
  put16(f, 16, end >> 16);
  put16(f, 18, runs_page + 1);
  for (std::size_t at = 20; at <= 28; at += 2) put16(f, at, runs_page + 2);
  put16(f, 96, runs_page + 2);
  f += text;
  // The header and text are padded up to a whole number of 128-byte pages; with the example above,
  // that is 256 bytes, and the two pages appended below bring the file to 512.
  f.resize(std::size_t{runs_page} * 128, '\0');
  std::string page(128, '\0');
  put16(page, 0, 128);
  put16(page, 4, end & 0xFFFF);
  put16(page, 6, end >> 16);
  put16(page, 8, 0xFFFF);
  page[127] = 1;
  // The same page is appended twice, once as the character-run page and once as the paragraph
  // page.
  return f + page + page;
}

TEST_F(TextFilesTest, OpenReadsAWriteDocumentAndKeepsTheScriptWhenOneIsDamaged) {
  const std::string doc = PlainWriteDocument("%%B[W1] Fire\r\nSmoke.\r\n%%B[W2] Sport\r\nWon.\r\n");
  dir.Write("news.wri", doc);
  vh.dialogs.files = {dir.File("news.wri")};
  Item("FileOpenItem")->trigger();
  EXPECT_TRUE(vh.dialogs.asked.empty());
  EXPECT_EQ(StoryIds(), (std::vector<std::string>{"W1", "W2"}));
  EXPECT_EQ(app->store().first_line()->next->text_a, "Smoke.");

  // Dropping the last 128 bytes removes the paragraph page, which must give the damaged formatting
  // pages message.
  dir.Write("cut.wri", doc.substr(0, doc.size() - 128));
  vh.dialogs.files = {dir.File("cut.wri")};
  Item("FileOpenItem")->trigger();
  ASSERT_EQ(vh.dialogs.asked.size(), 1U);
  EXPECT_EQ(
      vh.dialogs.asked[0].text,
      "The document cannot be read (its formatting pages are damaged): " + dir.File("cut.wri"));
  // The failed open must leave the stories and the .TVL name from the successful open of news.wri
  // above.
  EXPECT_EQ(StoryIds(), (std::vector<std::string>{"W1", "W2"}));
  EXPECT_EQ(app->files().current_file_name(), dir.File("news.TVL"));
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

TEST_F(TextFilesTest, SaveAsTextWritesTheScriptAndKeepsItsName) {
  const std::string name = app->files().current_file_name();
  vh.dialogs.files = {dir.File("out.txt")};
  // The second file type filter is taken as the text format for Save Script As.
  vh.dialogs.filter_indexes = {2};
  Item("FileSaveScriptAsItem")->trigger();
  // The save runs in the background; the test waits until save_in_progress() turns false before it
  // reads the file or the error code.
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return !app->files().save_in_progress(); }, 5000));
  EXPECT_EQ(app->files().save_error_code(), 0);
  const auto text = platform::ReadWholeFile(dir.File("out.txt"));
  ASSERT_TRUE(text.ok());
  const store::e_object* first = app->store().first_line();
  // The text file must begin with the first line's two text parts joined and followed by CRLF.
  EXPECT_TRUE(text->starts_with(first->text_a + first->text_b + "\r\n")) << *text;
  // Saving as text must not change the script's current file name.
  EXPECT_EQ(app->files().current_file_name(), name);
}

}  // namespace
}  // namespace telvane::ui
