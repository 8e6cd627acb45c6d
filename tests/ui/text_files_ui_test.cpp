// Text files through the File menu of the running program: File > Open reads them after the
// DOS text question, and Save Script As writes the script as text.

#include <gtest/gtest.h>

#include <QAction>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "platform/files.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

using platform::BoxAnswer;

class TextFilesTest : public testing::ProgramTest {
 protected:
  TextFilesTest() {
    StartProgram({dir.File("demo.tvl")});
    vh.dialogs.asked.clear();
  }
  QAction* Item(const char* name) const { return form->Item(QString::fromLatin1(name)); }

  std::vector<std::string> StoryIds() {
    std::vector<std::string> ids;
    for (const store::r_object* e = app->store().run_head()->next; e != app->store().run_end();
         e = e->next) {
      ids.push_back(e->story_id);
    }
    return ids;
  }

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
  vh.dialogs.answers = {BoxAnswer::kYes};  // DOS text
  Item("FileOpenItem")->trigger();
  EXPECT_TRUE(Asked580());
  EXPECT_EQ(StoryIds(), (std::vector<std::string>{"A1", "A2"}));
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  const store::e_object* text = app->store().first_line()->next;
  EXPECT_TRUE(text->text_a.starts_with("Sunny caf\xe9.")) << text->text_a;
  EXPECT_EQ(app->files().current_file_name(), dir.File("news.TVL"));
}

TEST_F(TextFilesTest, CancelOnTheTextQuestionKeepsThePreviousScript) {
  const std::vector<std::string> before = StoryIds();
  const std::string first_text = app->store().first_line()->text_a;
  const std::string name = app->files().current_file_name();
  dir.Write("news.txt", "%%B[A1] Weather\r\n");
  vh.dialogs.files = {dir.File("news.txt")};
  vh.dialogs.answers = {BoxAnswer::kCancel};
  Item("FileOpenItem")->trigger();
  EXPECT_TRUE(Asked580());
  EXPECT_EQ(StoryIds(), before);
  EXPECT_EQ(app->store().first_line()->text_a, first_text);
  EXPECT_EQ(app->files().current_file_name(), name);
}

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
    EXPECT_TRUE(vh.dialogs.asked.empty());
    EXPECT_EQ(StoryIds(), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
    const store::e_object* text = app->store().first_line()->next;
    EXPECT_TRUE(text->text_a.starts_with("Plain, bold")) << text->text_a;
    EXPECT_EQ(text->style_a[7] & store::style_bit::kBold, store::style_bit::kBold);
    EXPECT_EQ(app->files().current_file_name(), dir.File("document.TVL"));
  }
}

TEST_F(TextFilesTest, ADamagedWordDocumentSaysWhyAndKeepsThePreviousScript) {
  const std::vector<std::string> before = StoryIds();
  const std::string first_text = app->store().first_line()->text_a;
  const std::string name = app->files().current_file_name();
  std::string damaged = FixtureBytes("document.doc");
  damaged.resize(damaged.size() / 2);
  dir.Write("damaged.doc", damaged);
  vh.dialogs.files = {dir.File("damaged.doc")};
  Item("FileOpenItem")->trigger();
  ASSERT_EQ(vh.dialogs.asked.size(), 1U);
  EXPECT_EQ(vh.dialogs.asked[0].text,
            "The Word document cannot be read (its storage structure is damaged): " +
                dir.File("damaged.doc"));
  EXPECT_EQ(StoryIds(), before);
  EXPECT_EQ(app->store().first_line()->text_a, first_text);
  EXPECT_EQ(app->files().current_file_name(), name);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
}

TEST_F(TextFilesTest, SaveAsTextWritesTheScriptAndKeepsItsName) {
  const std::string name = app->files().current_file_name();
  vh.dialogs.files = {dir.File("out.txt")};
  vh.dialogs.filter_indexes = {2};
  Item("FileSaveScriptAsItem")->trigger();
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return !app->files().save_in_progress(); }, 5000));
  EXPECT_EQ(app->files().save_error_code(), 0);
  const auto text = platform::ReadWholeFile(dir.File("out.txt"));
  ASSERT_TRUE(text.ok());
  const store::e_object* first = app->store().first_line();
  EXPECT_TRUE(text->starts_with(first->text_a + first->text_b + "\r\n")) << *text;
  EXPECT_EQ(app->files().current_file_name(), name);
}

}  // namespace
}  // namespace telvane::ui
