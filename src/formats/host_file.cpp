#include "formats/host_file.h"

#include "newsroom/host_parser.h"
#include "runorder/headless_run_order.h"
#include "runorder/run_order.h"

namespace telvane::formats {
namespace {

// A file drives no prompt and clears no script: only its stories and run-order lists count.
class FileHooks : public newsroom::HostParserHooks {
 public:
  void HostStatus(const runorder::MessagePieces&) override {}
  void StoryReceiving(bool) override {}
  void StoryLoaded(store::r_object&) override { ++stories; }
  void StartPromptAt(store::r_object&) override {}
  void CardHold(bool) override {}
  void HoldForHost() override {}
  void ClearScript() override {}
  int stories = 0;
};

}  // namespace

bool ImportHostFile(std::string_view data, store::ScriptStore& target, config::Settings& settings) {
  runorder::HeadlessRunOrderObserver observer;
  runorder::HeadlessRunOrderDialogs dialogs;
  runorder::RunOrder run(target, observer, dialogs);
  FileHooks hooks;
  newsroom::HostParserOptions options = newsroom::HostParserOptionsFrom(settings, false);
  newsroom::HostParser parser(run, hooks, options);
  parser.Feed(data);
  // A file that ends inside its last story still has that story.
  parser.Feed("%%E");
  settings.SetInt(config::Key::kConstantsAutoStoryNumber, parser.auto_story_number());
  return hooks.stories > 0;
}

}  // namespace telvane::formats
