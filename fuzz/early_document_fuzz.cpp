// Any bytes through the Write and early Word readers: never a crash or a read outside the
// file; a failed read places nothing and a successful one leaves the store consistent.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/early_documents.h"
#include "formats/text_import.h"
#include "support/fixed_measure.h"
#include "support/quiet_notices.h"

namespace {

template <typename Reader>
void Check(std::string_view bytes, Reader read) {
  using namespace telvane;
  formats::TextImportOptions o;
  o.accept_cr = true;
  testing::FixedMeasure measure;
  testing::QuietNotices notices;
  store::ScriptStore store(measure, notices);
  store.NewScript();
  formats::TextImport engine(store, store.first_line(), o);
  const formats::EarlyReadOutcome outcome = read(bytes, engine);
  if (!outcome.read) {
    const store::e_object* first = store.first_line();
    if (outcome.reason.empty() || !store.IsOnlyLine(first) || !store::IsEmptyLine(*first)) {
      std::abort();
    }
  }
  if (store.CheckScriptLinks().code != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes, telvane::formats::ImportWriteDocument);
  Check(bytes, telvane::formats::ImportEarlyWordDocument);
  return 0;
}
