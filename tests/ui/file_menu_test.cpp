// The File menu's story commands take the run order's selection while its grid has the focus,
// and the end of the desktop session closes the program without questions.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <filesystem>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "editor/ui/edit_screen.h"
#include "platform/files.h"
#include "prompt/ui/prompt_output.h"
#include "runorder/ui/run_grid.h"
#include "runorder/ui/run_screen.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

using platform::BoxAnswer;

class FileMenuTest : public testing::ProgramTest {
 protected:
  FileMenuTest() {
    StartProgram({dir.File("demo.tvl")});
    vh.dialogs.asked.clear();
  }
  QAction* Item(const char* name) const { return form->Item(QString::fromLatin1(name)); }

};

TEST_F(FileMenuTest, SaveStoryTakesTheSelectedRowWhileTheGridHasTheFocus) {
  app->settings().SetText(config::Key::kConstantsDefaultDir, dir.path() + "stories");
  app->store().current_line() = app->store().first_line();  // the editor is on story 1
  app->run_order().SelectRows(3, 3);
  QApplication::setActiveWindow(form);
  run->grid()->setFocus();
  ASSERT_TRUE(run->grid()->hasFocus());
  vh.dialogs.answers = {BoxAnswer::kOk};
  Item("FileSaveStoryItem")->trigger();
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return !app->files().save_in_progress(); }, 5000));
  EXPECT_TRUE(platform::FileExists(dir.File("stories/Q3")));
  EXPECT_FALSE(platform::FileExists(dir.File("stories/Q1")));
  // From the editor, the editor's story.
  edit->setFocus();
  vh.dialogs.answers = {BoxAnswer::kOk};
  Item("FileSaveStoryItem")->trigger();
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return !app->files().save_in_progress(); }, 5000));
  EXPECT_TRUE(platform::FileExists(dir.File("stories/Q1")));
}

TEST_F(FileMenuTest, TheEndOfTheSessionClosesWithoutQuestionsAndKeepsTheLayout) {
  app->store().MarkChanged(true);
  form->move(20, 30);
  form->CloseForSystemShutdown();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(vh.dialogs.asked.empty());
  const auto ini = platform::ReadWholeFile(dir.File("telvn32.ini"));
  ASSERT_TRUE(ini.ok());
  EXPECT_NE(ini->find("Top=30\r\nLeft=20\r\n"), std::string::npos);
}

}  // namespace
}  // namespace telvane::ui
