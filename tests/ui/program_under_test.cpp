/*
 * Builds the operator's program for window tests. The shipped data files are copied into the
 * test's directory, an Application and its ProgramWindows are made over the virtual host, and
 * start-up is waited out. StartProgram then caches pointers to the form and work windows, which
 * stay valid while program holds this object.
 */
#include "program_under_test.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace telvane::ui::testing {

// With default options, copy_file throws if the target already exists, so this expects a fresh
// directory.
void CopyProgramData(const telvane::testing::TempDir& dir, bool with_demo) {
  for (const auto& entry : std::filesystem::directory_iterator(TELVANE_DATA_DIR)) {
    std::filesystem::copy_file(entry.path(), dir.File(entry.path().filename().string()));
  }
  if (with_demo) {
    std::filesystem::copy_file(TELVANE_SOURCE_DIR "/examples/demo.tvl", dir.File("demo.tvl"));
  }
}

ProgramUnderTest::ProgramUnderTest(telvane::testing::VirtualHost& vh,
                                   const std::string& program_dir,
                                   std::vector<std::string> arguments)
    : app(vh.host(), program_dir, std::move(arguments), nullptr), windows(app) {
  windows.Start();
  // Start-up counts as finished at state 4; the wait is an EXPECT, so a slow start fails the test
  // but the object is still built.
  EXPECT_TRUE(vh.loop.WaitUntil([&] { return app.startup_state() == 4; }, 2000));
}

ProgramUnderTest::~ProgramUnderTest() = default;

QAction* ProgramUnderTest::Item(const char* name) {
  return windows.main_form().Item(QString::fromLatin1(name));
}

void ProgramTest::StartProgram(std::vector<std::string> arguments) {
  // The new program is built before the assignment destroys any earlier one.
  program = std::make_unique<ProgramUnderTest>(vh, dir.path(), std::move(arguments));
  app = &program->app;
  form = &program->form();
  preview = program->preview();
  run = program->run();
  edit = program->edit();
}

std::string NativeScript(const std::vector<std::pair<std::string, std::string>>& lines) {
  std::string script =
      "QMR5\r\n11\r\nFont Selection:0\r\nFont1:Arial/64/12\r\nFont2:Arial/64/12\r\n"
      "Font3:Arial/64/12\r\nFont4:Arial/64/12\r\nFont5:Arial/64/12\r\nFont6:Arial/64/12\r\n"
      "Font7:Arial/64/12\r\nFont8:Arial/64/12\r\nIlsp:0/0/0/0/0/0/0/0\r\nColor:YES\r\n";
  for (const auto& [head, text] : lines) {
    script += head + text + "\r\n\r\n0," + std::to_string(text.size()) + ";\r\n\r\n7\r\n56," +
              std::to_string(text.size()) + ";\r\n\r\n\r\n";
  }
  return script;
}

}  // namespace telvane::ui::testing
