#pragma once

// The operator's program on the virtual host: the shell and the same windows, connected the
// same way, as the program makes them; then the start-up states run to their end.

#include <gtest/gtest.h>

#include <QAction>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/ui/program_windows.h"
#include "support/temp_dir.h"
#include "support/virtual_host.h"

namespace telvane::ui::testing {

// Fills a program directory with the shipped data files (and the demo script, when asked).
void CopyProgramData(const telvane::testing::TempDir& dir, bool with_demo = false);

// A small script in the native format, one line per entry: the line's header fields (flags,
// language, and for a slug line its story fields) and its text, each in the first font.
std::string NativeScript(const std::vector<std::pair<std::string, std::string>>& lines);

class ProgramUnderTest {
 public:
  ProgramUnderTest(telvane::testing::VirtualHost& vh, const std::string& program_dir,
                   std::vector<std::string> arguments = {});
  ~ProgramUnderTest();
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  QAction* Item(const char* name);
  TMainForm& form() { return windows.main_form(); }
  TPromptOutput* preview() const { return windows.preview(); }
  TRunScreen* run() const { return windows.run_screen(); }
  TEditScreen* edit() const { return windows.edit_screen(); }

  app::Application app;
  ProgramWindows windows;
};

// A window test of the program: a program directory with the shipped data and the demo, the
// virtual host, and the program once StartProgram has run.
class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() { CopyProgramData(dir, true); }
  void StartProgram(std::vector<std::string> arguments = {});

  telvane::testing::TempDir dir;
  telvane::testing::VirtualHost vh;
  std::unique_ptr<ProgramUnderTest> program;
  app::Application* app = nullptr;
  TMainForm* form = nullptr;
  TPromptOutput* preview = nullptr;
  TRunScreen* run = nullptr;
  TEditScreen* edit = nullptr;
};

}  // namespace telvane::ui::testing
