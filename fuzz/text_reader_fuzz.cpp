// Any bytes through the plain text reader and the import engine, under settings chosen by the
// first byte: never a crash, the store stays consistent, and the text export reads back.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/text_files.h"
#include "formats/text_import.h"
#include "support/fixed_measure.h"
#include "support/quiet_notices.h"

namespace {

// Reads bit n of the flags byte, with bit 0 the lowest.
bool Bit(std::uint8_t flags, int n) {
  return ((flags >> n) & 1) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telvane;
  // The first byte is the flags byte and the rest is the text, so an empty input has nothing to
  // read.
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  formats::TextImportOptions o;
  o.accept_cr = Bit(flags, 0);
  o.open_bracket = Bit(flags, 1);
  o.smart_quote = Bit(flags, 2);
  o.dot_space = Bit(flags, 3);
  o.force_uppercase = Bit(flags, 4);
  o.blank_line_after_slug = Bit(flags, 5);
  // Bits 6 and 7 choose between two values each: force_hard_line is 2 or 0, and max_crets is 3 or
  // 1.
  o.force_hard_line = Bit(flags, 6) ? 2 : 0;
  o.max_crets = Bit(flags, 7) ? 3 : 1;
  // Bit 5 drives both blank_line_after_slug and inverse_slug in opposite directions, so the two
  // are never on together.
  o.inverse_slug = !Bit(flags, 5);
  formats::PlainTextOptions p;
  // Bits 1 and 2 also set open_bracket and smart_quote, so these reader options always change in
  // pairs with them.
  p.dos = Bit(flags, 1);
  p.descripting_width = Bit(flags, 2) ? 3 : 0;

  testing::FixedMeasure measure;
  testing::QuietNotices notices;
  store::ScriptStore store(measure, notices);
  store.NewScript();
  {
    // The engine's block ends before the link check, so the check sees the store after the engine
    // is gone.
    formats::TextImport engine(store, store.first_line(), o);
    formats::ImportPlainText(bytes, p, engine);
  }
  if (store.CheckScriptLinks().code != 0) std::abort();
  // Every line must have one style_a entry per text_a character and one colour_b entry per text_b
  // character. A mismatch aborts.
  for (const store::e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
    if (l->style_a.size() != l->text_a.size() || l->colour_b.size() != l->text_b.size()) {
      std::abort();
    }
  }
  // The export uses the same dos setting that the import used, and the read-back uses the same
  // options, so both passes follow the same rules.
  const std::string text = formats::ExportText(store, store.first_line(), true, p.dos, true);
  store::ScriptStore again(measure, notices);
  again.NewScript();
  {
    formats::TextImport engine(again, again.first_line(), o);
    formats::ImportPlainText(text, p, engine);
  }
  if (again.CheckScriptLinks().code != 0) std::abort();
  return 0;
}
