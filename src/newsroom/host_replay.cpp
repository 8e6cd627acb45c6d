#include "newsroom/host_replay.h"

#include "formats/loaded_script.h"
#include "platform/files.h"
#include "prompt/prompt_fonts.h"
#include "runorder/headless_run_order.h"
#include "runorder/story_status.h"
#include "store/code_pages.h"

namespace telvane::newsroom {
namespace {

constexpr std::uintmax_t kMaxRecording = 64u << 20;

class ToolHooks : public HostParserHooks {
 public:
  ToolHooks(store::ScriptStore& store, std::ostream& out) : store_(store), out_(out) {}
  void HostStatus(const runorder::MessagePieces&) override {}
  void StoryReceiving(bool) override {}
  void StoryLoaded(store::r_object&) override {}
  void StartPromptAt(store::r_object& entry) override {
    out_ << "start prompt at " << entry.story_id << '\n';
  }
  void CardHold(bool) override {}
  void HoldForHost() override { out_ << "hold for host\n"; }
  void ClearScript() override {
    out_ << "clear script\n";
    store_.NewScript();
  }

 private:
  store::ScriptStore& store_;
  std::ostream& out_;
};

std::string Utf8(const store::e_object& line) {
  return store::CodePageToUtf8(line.text_a + line.text_b,
                               store::CodePageOfCharset(store::CharsetOf(line)));
}

}  // namespace

void ReplayHostStream(const std::string& stream, const HostParserOptions& options,
                      std::ostream& out) {
  prompt::PromptFontTable fonts;
  formats::ToolNotices notices{out};
  store::ScriptStore script(fonts, notices);
  script.NewScript();
  runorder::HeadlessRunOrderObserver observer;
  runorder::HeadlessRunOrderDialogs dialogs;
  runorder::RunOrder run(script, observer, dialogs);
  ToolHooks hooks(script, out);
  HostParser parser(run, hooks, options);
  parser.Feed(stream);
  if (parser.in_story()) out << "(the stream ends inside a story)\n";
  out << "run order:\n";
  for (const store::r_object* e : run.Stories()) {
    out << e->story_id << '\t' << Utf8(*e->line) << '\t'
        << runorder::StatusName(runorder::StatusOf(*e)) << '\n';
  }
  out << "stories:\n";
  for (const store::e_object* l = script.first_line(); l != script.edit_tail(); l = l->next) {
    out << (store::IsSlugLine(*l) ? "# " : "  ") << Utf8(*l) << '\n';
  }
}

int RunHostReplayCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
  HostParserOptions options;
  std::string path;
  for (const std::string& arg : args) {
    if (arg == "--feed") {
      options.feed_system = true;
    } else if (path.empty()) {
      path = arg;
    } else {
      path.clear();
      break;
    }
  }
  if (path.empty()) {
    err << "usage: telvane-tool host-replay [--feed] FILE\n";
    return 2;
  }
  auto bytes = platform::ReadWholeFile(path, kMaxRecording);
  if (!bytes) {
    err << "host-replay: cannot read " << path << '\n';
    return 1;
  }
  ReplayHostStream(*bytes, options, out);
  return 0;
}

}  // namespace telvane::newsroom
