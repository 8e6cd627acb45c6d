#include "formats/legacy_formats.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fixed_measure.h"
#include "support/quiet_notices.h"

namespace telvane::formats {
namespace {

using store::e_object;
using Lines = std::vector<std::string>;

TEST(FramedText, ReadsTheTextOfEachFrame) {
  struct Case {
    const char* name;
    std::string data;
    std::function<bool(std::string_view, TextImport&)> read;
    bool read_result;
    // Each line: "S:" for a slug line, its text, and "{instruction}" when it has one.
    Lines expected;
  };
  const auto edoc = [](std::string_view d, TextImport& e) { return ImportEdocSection(d, e); };
  const auto named = [](std::string_view d, TextImport& e) {
    return ImportNamedStory(d, "/in/S12345678.VER", e);
  };
  const auto fields = [](std::string_view d, TextImport& e) { return ImportFieldStory(d, e); };
  const std::vector<Case> cases = {
      {"edoc section up to the next section",
       "[version]\r\n3\r\n[EDOC]\r\n%%B[A1] Fire\r\nSmoke.\r\n[A2]x\r\n[trailer]\r\nno\r\n",
       edoc,
       true,
       {"S:[A1] Fire", "Smoke. [A2]x"}},
      {"no edoc section", "[version]\r\n3\r\n", edoc, false, {""}},
      {"story named by the file",
       "<VER 2>\r\nFire at the mill.\r\n",
       named,
       true,
       {"S:[123456]", "Fire at the mill."}},
      {"fields",
       "|Story 1|V=Mill fire\r\n|V=ignored|N=Smoke rose.\r\n|R=CAM 2|N= More.|H=end|N=after",
       fields,
       true,
       {"S:[1000] Mill fire", "Smoke rose. More.{CAM 2}"}},
      {"an ending field first", "|Story|H=x|N=text", fields, false, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FixedMeasure measure;
    testing::QuietNotices notices;
    store::ScriptStore store(measure, notices);
    store.NewScript();
    TextImportOptions o;
    o.auto_story_number = 1000;
    TextImport engine(store, store.first_line(), o);
    EXPECT_EQ(c.read(c.data, engine), c.read_result);
    Lines lines;
    for (const e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
      std::string d = (store::IsSlugLine(*l) ? "S:" : "") + l->text_a + l->text_b;
      if (!l->studio_text.empty()) d += "{" + l->studio_text + "}";
      lines.push_back(d);
    }
    EXPECT_EQ(lines, c.expected);
    EXPECT_EQ(store.CheckScriptLinks().code, 0);
  }
}

}  // namespace
}  // namespace telvane::formats
