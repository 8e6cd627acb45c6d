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
#include "support/temp_dir.h"
#include "support/virtual_host.h"

namespace telvane::ui {
namespace {

using platform::BoxAnswer;

class FileMenuTest : public ::testing::Test {
 protected:
  FileMenuTest() {
    for (const auto& entry : std::filesystem::directory_iterator(TELVANE_DATA_DIR)) {
      std::filesystem::copy_file(entry.path(), dir.File(entry.path().filename().string()));
    }
    std::filesystem::copy_file(TELVANE_SOURCE_DIR "/examples/demo.tvl", dir.File("demo.tvl"));
    app = std::make_unique<app::Application>(
        vh.host(), dir.path(), std::vector<std::string>{dir.File("demo.tvl")}, nullptr);
    form = std::make_unique<TMainForm>(*app);
    form->AddChild(new TPromptOutput(app->renderer()), {250, 300}, {0, 0});
    run = new TRunScreen(app->run_order(), app->store(), app->settings());
    form->AddChild(run, {400, 300}, {260, 0});
    form->SetRunScreen(run);
    edit = new TEditScreen(app->store(), app->settings());
    form->AddChild(edit, {600, 300}, {0, 310});
    form->SetEditScreen(edit);
    form->show();
    app->StartStartupTimer();
    EXPECT_TRUE(vh.loop.WaitUntil([&] { return app->startup_state() == 4; }, 2000));
    vh.dialogs.asked.clear();
  }
  ~FileMenuTest() override {
    form.reset();
    app.reset();
  }
  QAction* Item(const char* name) const { return form->Item(QString::fromLatin1(name)); }

  testing::TempDir dir;
  testing::VirtualHost vh;
  std::unique_ptr<app::Application> app;
  std::unique_ptr<TMainForm> form;
  TRunScreen* run = nullptr;
  TEditScreen* edit = nullptr;
};

TEST_F(FileMenuTest, SaveStoryTakesTheSelectedRowWhileTheGridHasTheFocus) {
  app->settings().SetText(config::Key::kConstantsDefaultDir, dir.path() + "stories");
  app->store().current_line() = app->store().first_line();  // the editor is on story 1
  app->run_order().SelectRows(3, 3);
  QApplication::setActiveWindow(form.get());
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
