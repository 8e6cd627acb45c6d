// Any bytes on the host feed, with the options a first byte chooses: never a crash, and the
// script's links hold.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "newsroom/host_parser.h"
#include "runorder/headless_run_order.h"
#include "support/fixed_measure.h"
#include "support/quiet_notices.h"

namespace {

// Hooks that ignore every parser notification. Only two do anything: ClearScript starts a new
// script in the store, and ProgrammeFont picks a font from the name.
class QuietHooks : public telvane::newsroom::HostParserHooks {
 public:
  explicit QuietHooks(telvane::store::ScriptStore& store) : store_(store) {}
  void HostStatus(const telvane::runorder::MessagePieces&) override {}
  void StoryReceiving(bool) override {}
  void StoryLoaded(telvane::store::r_object&) override {}
  void StartPromptAt(telvane::store::r_object&) override {}
  void HoldForHost() override {}
  void ReleaseForHost() override {}
  // An empty programme name gets no font. Otherwise the first byte modulo 8 picks a font from 0 to
  // 7. For example, "A" (65) gives font 1.
  std::optional<int> ProgrammeFont(std::string_view programme) const override {
    if (programme.empty()) return std::nullopt;
    return static_cast<unsigned char>(programme.front()) % 8;
  }
  void ClearScript() override { store_.NewScript(); }

 private:
  telvane::store::ScriptStore& store_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telvane;
  // The first byte chooses the options, so an empty input has nothing to run.
  if (size < 1) return 0;
  testing::FixedMeasure measure;
  testing::QuietNotices notices;
  store::ScriptStore store(measure, notices);
  store.NewScript();
  runorder::HeadlessRunOrderObserver observer;
  runorder::HeadlessRunOrderDialogs dialogs;
  runorder::RunOrder run(store, observer, dialogs);
  QuietHooks hooks(store);
  newsroom::HostParserOptions options;
  // Each bit of the first byte switches one option. The template branch below reads bits 1, 2 and
  // 32 again, and the other branch reads bits 2 and 4 again, so those options always change
  // together.
  options.feed_system = (data[0] & 1) != 0;
  options.load_dropped = (data[0] & 2) != 0;
  options.descript_width = (data[0] & 4) != 0 ? 3 : 0;
  options.import.accept_cr = (data[0] & 8) != 0;
  options.import.force_uppercase = (data[0] & 16) != 0;
  options.auto_resequence = (data[0] & 32) != 0;
  // Templates with and without an identifier column; bracket and line-end options.
  if ((data[0] & 64) != 0) {
    options.template_mode = true;
    // Bit 1 picks one of the two template pairs. It is the same bit that set feed_system above.
    options.templates =
        (data[0] & 1) != 0
            ? newsroom::PrepareTemplates({"--", "NNNN RRRR SSSSSS"}, {"T", "NNNN RRRR SSSS"})
            : newsroom::PrepareTemplates({"RRRR SSSSSS"}, {"RRRR SSSSSS"});
    options.force_host_format = (data[0] & 2) != 0;
    options.multi_run = (data[0] & 32) != 0;
  } else {
    // Outside template mode, bits 2 and 4 choose the bracket and line-end handling instead.
    options.inverse_brackets = options.cloak_curly_brackets = (data[0] & 2) != 0;
    options.new_line_on_inverse = (data[0] & 4) != 0;
  }
  newsroom::HostParser parser(run, hooks, options);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto feed = [&](std::string_view part) {
    // The top bit sends every part of the input through the same one of the two feed entry points.
    if ((data[0] & 128) != 0) {
      parser.FeedNewstar(part);
    } else {
      parser.Feed(part);
    }
  };
  // A byte 0xFF stands for the feed going away there and another one taking over.
  const std::size_t cut = std::min(bytes.find('\xFF'), bytes.size());
  // When no 0xFF is present, find returns npos and min clamps the cut to the input size, so the
  // whole input goes in as one feed. For example, "ab\xFFcd" feeds "ab", ends the feed, then feeds
  // "cd".
  feed(bytes.substr(0, cut));
  if (cut < bytes.size()) {
    parser.EndOfFeed();
    feed(bytes.substr(cut + 1));
  }
  // The same closing text is fed after every input, whatever state the input left the parser in.
  parser.Feed("%%E");
  // Any nonzero code from the link check aborts, so the fuzzer keeps the input that broke the
  // script.
  if (store.CheckScriptLinks().code != 0) std::abort();
  return 0;
}
