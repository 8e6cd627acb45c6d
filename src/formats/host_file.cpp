#include "formats/host_file.h"

#include "newsroom/host_parser.h"
#include "runorder/headless_run_order.h"
#include "runorder/programmes.h"
#include "runorder/run_order.h"

namespace telvane::formats {
namespace {

// A file drives no prompt and clears no script: only its stories and run-order lists count.
class FileHooks : public newsroom::HostParserHooks {
 public:
  explicit FileHooks(const config::Settings& settings) : settings_(settings) {}
  void HostStatus(const runorder::MessagePieces&) override {}
  void StoryReceiving(bool) override {}
  void StoryLoaded(store::r_object&) override { ++stories; }
  void StartPromptAt(store::r_object&) override {}
  void HoldForHost() override {}
  void ReleaseForHost() override {}
  std::optional<int> ProgrammeFont(std::string_view programme) const override {
    return runorder::ProgrammeFont(settings_, programme);
  }
  void ClearScript() override {}
  int stories = 0;

 private:
  const config::Settings& settings_;
};

}  // namespace

bool ImportHostFile(std::string_view data, store::ScriptStore& target, config::Settings& settings) {
  runorder::HeadlessRunOrderObserver observer;
  runorder::HeadlessRunOrderDialogs dialogs;
  runorder::RunOrder run(target, observer, dialogs);
  FileHooks hooks(settings);
  newsroom::HostParserOptions options = newsroom::HostParserOptionsFrom(settings, false);
  newsroom::HostParser parser(run, hooks, options);
  parser.Feed(data);
  // A file that ends inside its last story still has that story.
  parser.Feed("%%E");
  settings.SetInt(config::Key::kConstantsAutoStoryNumber, parser.auto_story_number());
  return hooks.stories > 0;
}

}  // namespace telvane::formats
