// Any bytes through the RTF reader: never a crash, the store stays consistent, and the RTF the
// script exports reads back into a consistent store.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/rtf_files.h"
#include "formats/text_import.h"
#include "support/fixed_measure.h"
#include "support/quiet_notices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telvane;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  formats::TextImportOptions o;
  o.accept_cr = true;
  testing::FixedMeasure measure;
  testing::QuietNotices notices;
  store::ScriptStore store(measure, notices);
  store.NewScript();
  {
    formats::TextImport engine(store, store.first_line(), o);
    formats::ImportRtf(bytes, engine);
  }
  if (store.CheckScriptLinks().code != 0) std::abort();
  const std::array<std::string, 8> fonts{"A", "B", "C", "D", "E", "F", "G", "H"};
  const std::string rtf = formats::ExportRtf(store, store.first_line(), nullptr, true, fonts);
  store::ScriptStore again(measure, notices);
  again.NewScript();
  {
    formats::TextImport engine(again, again.first_line(), o);
    formats::ImportRtf(rtf, engine);
  }
  if (again.CheckScriptLinks().code != 0) std::abort();
  return 0;
}
