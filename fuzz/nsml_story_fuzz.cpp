// Any bytes as NSML stories under settings chosen by the first byte, each placed twice under the
// same key (the second through the story merge), and as newsroom file text and ENPS and AP
// story files: never a crash, and the store stays consistent.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/newsroom_story.h"
#include "formats/newsroom_text.h"
#include "formats/nsml_story.h"
#include "runorder/headless_run_order.h"
#include "support/fixed_measure.h"
#include "support/quiet_notices.h"

namespace {

bool Bit(std::uint8_t flags, int n) {
  return ((flags >> n) & 1) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telvane;
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  formats::NsmlOptions o;
  o.accept_cr = Bit(flags, 0);
  o.script_as_prompt = Bit(flags, 1);
  o.discard_pi_cret = Bit(flags, 2);
  o.caption_only_text = Bit(flags, 3);
  o.cloak_empty = Bit(flags, 4);
  o.auto_numbering = !Bit(flags, 5);
  o.force_hard_line = Bit(flags, 6) ? 2 : 0;
  o.max_crets = Bit(flags, 7) ? 3 : 1;

  testing::FixedMeasure measure;
  testing::QuietNotices notices;
  store::ScriptStore store(measure, notices);
  store.NewScript();
  runorder::HeadlessRunOrderObserver observer;
  runorder::HeadlessRunOrderDialogs dialogs;
  runorder::RunOrder run(store, observer, dialogs);
  int number = 1;
  formats::ParseNsmlStory(run, "K1", bytes, false, o, 0, number);
  formats::ParseNsmlStory(run, "K1", bytes, Bit(flags, 4), o, 0, number);
  formats::ParseNsmlStory(run, formats::kNoNewsroomKey, bytes, false, o, 0, number);
  // The same bytes as story files, with the bracket handling the flags choose.
  formats::NewsroomStoryOptions n;
  const auto handling = [](bool normal, bool caption) {
    return normal ? formats::BracketHandling::kNormal
                  : (caption ? formats::BracketHandling::kCaption
                             : formats::BracketHandling::kInstruction);
  };
  n.round = handling(Bit(flags, 0), Bit(flags, 1));
  n.curly = handling(Bit(flags, 2), Bit(flags, 3));
  n.angle = handling(Bit(flags, 4), Bit(flags, 5));
  n.square_groups = Bit(flags, 6);
  n.accept_cr = Bit(flags, 7);
  n.force_hard_line = o.force_hard_line;
  formats::ImportEnpsStory(run, {"K2", "", "", "slug"}, bytes, n, number);
  n.ap = true;
  n.remove_curly = Bit(flags, 6);
  formats::ImportApStory(run, "Z1", bytes, 0, n);
  if (store.CheckScriptLinks().code != 0) std::abort();
  for (const store::e_object* l = store.first_line(); l != store.edit_tail(); l = l->next) {
    if (l->style_a.size() != l->text_a.size() || l->colour_b.size() != l->text_b.size()) {
      std::abort();
    }
  }
  const formats::NewsroomText text = formats::DecodeNewsroomText(bytes, 0);
  if (text.text.size() > bytes.size()) std::abort();
  return 0;
}
