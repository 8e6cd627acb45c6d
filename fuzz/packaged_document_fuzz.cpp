// Any bytes as a packaged document (.docx, .odt): never a crash; a failed read places nothing
// and a successful one leaves the store consistent.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/office_documents.h"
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
  formats::TextImport engine(store, store.first_line(), o);
  const formats::PackagedReadOutcome outcome = formats::ImportPackagedDocument(bytes, engine);
  if (!outcome.read) {
    const store::e_object* first = store.first_line();
    if (outcome.reason.empty() || !store.IsOnlyLine(first) || !store::IsEmptyLine(*first)) {
      std::abort();
    }
  }
  if (store.CheckScriptLinks().code != 0) std::abort();
  return 0;
}
