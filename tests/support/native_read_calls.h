#pragma once

// The caller of a native read in a test: the font question's answer is set by the test, and
// the questions and prompt ticks are counted.

#include "formats/native_file.h"

namespace telvane::testing {

class ScriptedReadCalls : public formats::NativeReadCalls {
 public:
  bool KeepFontsAndContinue() override {
    ++font_questions;
    return keep_fonts;
  }
  void KeepPromptAlive() override { ++prompt_ticks; }

  bool keep_fonts = false;
  int font_questions = 0;
  int prompt_ticks = 0;
};

}  // namespace telvane::testing
