/*
 * Replays a recorded host feed through a HostParser on a fresh, self-contained script and prints
 * what it built. RunHostReplayCommand reads the arguments and files, including an optional story
 * header template and the ".tro" run-order template beside it, and then calls ReplayHostStream.
 * ReplayHostStream wires a script store, a headless run order and ToolHooks to the parser and
 * feeds the whole recording in one call. It then prints the run-order entries and every script
 * line. ToolHooks prints only the prompt, hold and clear requests, because those are the feed's
 * effects that leave no trace in the script.
 */
#include "newsroom/host_replay.h"

#include "formats/loaded_script.h"
#include "platform/files.h"
#include "prompt/prompt_fonts.h"
#include "runorder/headless_run_order.h"
#include "runorder/story_status.h"
#include "store/code_pages.h"

namespace telvane::newsroom {
namespace {

// Recordings up to 64 MiB and templates up to 1 MiB are read; larger files fail as unreadable.
constexpr std::uintmax_t kMaxRecording = 64u << 20;
constexpr std::uintmax_t kMaxTemplate = 1u << 20;

// Splits on line feeds and drops one carriage return before each, so "a\r\nb\n" gives {"a", "b"}.
// A final line feed adds no empty line, because the loop stops once nothing is left. Empty input
// gives no lines.
std::vector<std::string> Lines(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string line(bytes.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

class ToolHooks : public HostParserHooks {
 public:
  ToolHooks(store::ScriptStore& store, std::ostream& out) : store_(store), out_(out) {}
  void HostStatus(const runorder::MessagePieces&) override {}
  void StoryReceiving(bool) override {}
  void StoryLoaded(store::r_object&) override {}
  void StartPromptAt(store::r_object& entry) override {
    out_ << "start prompt at " << entry.story_id << '\n';
  }
  void HoldForHost() override { out_ << "hold for host\n"; }
  // The tool never prompts, and the host's release acts only on a prompt.
  void ReleaseForHost() override {}
  // The tool reads no configuration: no programme has a font of its own.
  std::optional<int> ProgrammeFont(std::string_view) const override { return std::nullopt; }
  // A real clear leaves the tool's store empty too, so later stories of the recording land on a
  // new script as they would in the program.
  void ClearScript() override {
    out_ << "clear script\n";
    store_.NewScript();
  }

 private:
  store::ScriptStore& store_;
  std::ostream& out_;
};

// Both text parts of the line are joined and converted with the code page of the line's own
// charset, so slugs and text print as UTF-8.
std::string Utf8(const store::e_object& line) {
  return store::CodePageToUtf8(line.text_a + line.text_b,
                               store::CodePageOfCharset(store::CharsetOf(line)));
}

}  // namespace

void ReplayHostStream(const std::string& stream, const HostParserOptions& options,
                      std::ostream& out, bool newstar) {
  prompt::PromptFontTable fonts;
  formats::ToolNotices notices{out};
  store::ScriptStore script(fonts, notices);
  // The store is given a new script before the run order is built on it.
  script.NewScript();
  runorder::HeadlessRunOrderObserver observer;
  runorder::HeadlessRunOrderDialogs dialogs;
  runorder::RunOrder run(script, observer, dialogs);
  ToolHooks hooks(script, out);
  HostParser parser(run, hooks, options);
  if (newstar) {
    parser.FeedNewstar(stream);
  } else {
    parser.Feed(stream);
  }
  // A story still open at the end is reported but not ended, so its text stays as far as it got.
  if (parser.in_story()) out << "(the stream ends inside a story)\n";
  out << "run order:\n";
  for (const store::r_object* e : run.Stories()) {
    out << e->story_id << '\t' << Utf8(*e->line) << '\t'
        << runorder::StatusName(runorder::StatusOf(*e)) << '\n';
  }
  out << "stories:\n";
  // Lines are walked from the first up to the edit tail. Slug lines are marked "# " and text lines
  // are indented.
  for (const store::e_object* l = script.first_line(); l != script.edit_tail(); l = l->next) {
    out << (store::IsSlugLine(*l) ? "# " : "  ") << Utf8(*l) << '\n';
  }
}

int RunHostReplayCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
  HostParserOptions options;
  std::string path;
  std::string template_path;
  bool newstar = false;
  bool usage = false;
  // Flags may come in any order. A second positional argument clears the path and so leads to the
  // usage text, as does a "--template" with no file after it.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--feed") {
      options.feed_system = true;
    } else if (arg == "--newstar") {
      newstar = true;
    } else if (arg == "--template") {
      if (i + 1 == args.size()) {
        usage = true;
        break;
      }
      template_path = args[++i];
    } else if (path.empty()) {
      path = arg;
    } else {
      path.clear();
      break;
    }
  }
  if (path.empty() || usage) {
    err << "usage: telvane-tool host-replay [--feed] [--newstar] [--template FILE.tpl] FILE\n";
    // Exit codes are 2 for bad usage, 1 for an unreadable file and 0 after a replay.
    return 2;
  }
  if (!template_path.empty()) {
    const auto header = platform::ReadWholeFile(template_path, kMaxTemplate);
    if (!header) {
      err << "host-replay: cannot read " << template_path << '\n';
      return 1;
    }
    // The run-order template lies beside the header template, as with a configuration.
    const auto run_order =
        platform::ReadWholeFile(platform::ReplaceExtension(template_path, ".tro"), kMaxTemplate);
    // A run-order template that cannot be read is taken as empty, while an unreadable header
    // template stops the command.
    options.template_mode = true;
    options.templates = PrepareTemplates(Lines(*header), run_order ? Lines(*run_order)
                                                                   : std::vector<std::string>{});
  }
  auto bytes = platform::ReadWholeFile(path, kMaxRecording);
  if (!bytes) {
    err << "host-replay: cannot read " << path << '\n';
    return 1;
  }
  ReplayHostStream(*bytes, options, out, newstar);
  return 0;
}

}  // namespace telvane::newsroom
