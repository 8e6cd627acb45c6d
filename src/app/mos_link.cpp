#include "app/mos_link.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/application.h"
#include "config/settings_keys.h"
#include "formats/number_text.h"

namespace telvane::app {

using config::Key;

namespace {

constexpr int kListeningNotice = 730;
constexpr int kConnectedNotice = 729;
constexpr int kDisconnectedNotice = 1122;
constexpr int kCannotListenNotice = 1333;

// The compiler's build date ("Dec 13 2026") as a MOS time at midnight.
std::string BuildDate() {
  static constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* date = __DATE__;
  platform::LocalTime t;
  const char* found = std::strstr(kMonths, std::string(date, 3).c_str());
  t.month = found ? static_cast<int>(found - kMonths) / 3 + 1 : 1;
  t.day = std::atoi(date + 4);
  t.year = std::atoi(date + 7);
  return newsroom::MosTimeText(t);
}

}  // namespace

MosLink::MosLink(platform::Network& network, const platform::Clock& clock, runorder::RunOrder& run,
                 newsroom::MosDeviceSettings settings, Status status)
    : network_(network),
      clock_(clock),
      device_(run, std::move(settings)),
      status_(std::move(status)) {}

MosLink::~MosLink() {
  Close();
}

bool MosLink::Listen(std::uint16_t port) {
  Close();
  auto open = [this](std::uint16_t p) {
    auto server = network_.CreateServer(
        [this](std::shared_ptr<platform::TcpConnection> c) { Accept(std::move(c)); });
    if (!server->Listen(p)) return false;
    servers_.push_back(std::move(server));
    return true;
  };
  if (port == 0 || !open(port)) {
    status_({kCannotListenNotice, " " + std::to_string(port)});
    Close();
    return false;
  }
  // The lower port serves peers that keep one connection per port; it is not required.
  if (port > 1) open(static_cast<std::uint16_t>(port - 1));
  status_({kListeningNotice, " " + std::to_string(port)});
  return true;
}

std::uint16_t MosLink::port() const {
  return servers_.empty() ? 0 : servers_.front()->Port();
}

void MosLink::Close() {
  for (auto& server : servers_) server->Close();
  servers_.clear();
  std::vector<Peer> peers = std::move(peers_);
  peers_.clear();
  for (Peer& peer : peers) {
    peer.connection->SetHandler({});
    peer.connection->Close();
    device_.Disconnect(peer.slot);
  }
}

void MosLink::Accept(std::shared_ptr<platform::TcpConnection> connection) {
  const std::optional<int> slot = device_.Connect();
  if (!slot) {
    // Every slot is taken: refused, never given another peer's buffer.
    connection->Close();
    return;
  }
  const int s = *slot;
  status_({kConnectedNotice, " " + connection->PeerAddress()});
  platform::TcpHandler handler;
  handler.on_data = [this, s](std::span<const std::uint8_t> bytes) { Received(s, bytes); };
  handler.on_closed = [this, s] { Drop(s, true); };
  // Socket errors are followed by the close that ends the connection.
  handler.on_error = [](const std::string&) {};
  connection->SetHandler(std::move(handler));
  peers_.push_back({std::move(connection), s});
}

void MosLink::Received(int slot, std::span<const std::uint8_t> bytes) {
  newsroom::MosOutput out = device_.Receive(slot, bytes, clock_.LocalNow());
  auto it =
      std::find_if(peers_.begin(), peers_.end(), [&](const Peer& p) { return p.slot == slot; });
  if (it == peers_.end()) return;
  const std::shared_ptr<platform::TcpConnection> connection = it->connection;
  for (const auto& reply : out.replies) connection->Write(reply);
  for (const auto& notice : out.notices) status_(notice);
  if (out.drop) {
    status_({kDisconnectedNotice, " " + connection->PeerAddress() + ": message too long"});
    Drop(slot, false);
  }
}

void MosLink::Drop(int slot, bool report) {
  auto it =
      std::find_if(peers_.begin(), peers_.end(), [&](const Peer& p) { return p.slot == slot; });
  if (it == peers_.end()) return;
  const std::shared_ptr<platform::TcpConnection> connection = std::move(it->connection);
  peers_.erase(it);
  device_.Disconnect(slot);
  if (report) status_({kDisconnectedNotice, " " + connection->PeerAddress()});
  connection->SetHandler({});
  connection->Close();
}

void Application::StartMosLink() {
  if (!settings_.Bool(Key::kMosListening)) return;
  newsroom::MosDeviceSettings mos;
  mos.mos_id = settings_.Text(Key::kMosMosid);
  mos.unicode = settings_.Bool(Key::kMosUnicode);
  mos.software_version = TELVANE_VERSION;
  mos.build_date = BuildDate();
  mos.serial_number = "0";
  mos.start_time = newsroom::MosTimeText(host_.clock.LocalNow());
  mos.auto_numbering = settings_.Bool(Key::kMainAvstarAutoStoryNumbering);
  newsroom::StoryBodyOptions& body = mos.body;
  body.caption_package = settings_.Bool(Key::kMosCaptionPackageText);
  body.caption_explanatory = settings_.Bool(Key::kMosCaptionExplanatoryText);
  body.inverse_explanatory = settings_.Bool(Key::kMosInverseExplanatoryText);
  body.non_prompted_inverse_italics = settings_.Bool(Key::kMainNonPromptedTextAsInverseItalics);
  body.extract_presenter_names = settings_.Bool(Key::kMosExtractPresenterNames);
  using store::style_bit::kBold, store::style_bit::kItalic, store::style_bit::kUnderline,
      store::style_bit::kInverse;
  body.em_styles =
      static_cast<std::uint8_t>((settings_.Bool(Key::kMosEmBold) ? kBold : 0) |
                                (settings_.Bool(Key::kMosEmItalics) ? kItalic : 0) |
                                (settings_.Bool(Key::kMosEmUnderline) ? kUnderline : 0) |
                                (settings_.Bool(Key::kMosEmInverse) ? kInverse : 0));
  body.prompt_items = settings_.Bool(Key::kMosPromptItems);
  body.event_font = settings_.Int(Key::kMosEventFontNumber);
  body.enps_brackets = settings_.Bool(Key::kMosUseEnpsBrackets);
  body.accept_cr = settings_.Bool(Key::kTemplateAcceptCr);
  body.max_crets = settings_.Int(Key::kTemplateMaxCrets);
  body.tab_width = settings_.Int(Key::kScriptTabWidth);
  body.force_hard_lines = settings_.Int(Key::kTemplateForceHardLine);
  mos.delete_after_hours = settings_.Int(Key::kMosAutoProgramDeleteTime);
  // A new version of a story is found by its running order and story identifiers.
  run_order_.options().mos_remote_script = true;
  mos_link_ = std::make_unique<MosLink>(
      host_.network, host_.clock, run_order_, std::move(mos),
      [this](const newsroom::MosNotice& notice) {
        ShowStatusMessage(MessageText(notice.number) + notice.suffix +
                          (notice.last != 0 ? MessageText(notice.last) : std::string()));
      });
  const auto port = formats::NumberOf<int>(settings_.Text(Key::kMosMosserverport));
  const bool valid = port && *port > 1 && *port < 65536;
  // An unusable port is reported like one that cannot be opened.
  if (!mos_link_->Listen(valid ? static_cast<std::uint16_t>(*port) : 0)) mos_link_.reset();
}

void Application::ServiceMosLink() {
  if (!mos_link_) return;
  newsroom::MosDevice& device = mos_link_->device();
  const platform::LocalTime now = host_.clock.LocalNow();
  if (const auto notice = device.ExpireRunningOrders(now)) {
    ShowStatusMessage(MessageText(notice->number) + notice->suffix);
  }
  const runorder::RunOrderGuards& g = run_order_.guards();
  // A command waits while the script is being loaded, saved or sent to the prompt.
  if (g.newsroom_transfer || g.saving || g.host_download || g.prompt_updating) return;
  const std::optional<newsroom::MosCommand> command = device.TakeDueCommand(now);
  if (!command) return;
  if (command->command == "STOP") {
    if (engine_->prompting()) engine_->RequestStop();
    return;
  }
  if (command->command != "EXECUTE") return;  // READY, PAUSE and SIGNAL change nothing
  std::string story_id = command->story_id;
  if (story_id.empty()) {
    for (const newsroom::MosRunningOrder& ro : device.running_orders()) {
      if (ro.ro_id == command->ro_id && !ro.stories.empty()) story_id = ro.stories.front();
    }
  }
  store::r_object* entry = device.FindEntry(command->ro_id, story_id);
  if (entry == nullptr || entry->line == nullptr) return;
  store::e_object* start = entry->line;
  if (!command->item_id.empty()) {
    // The item's line is the one that carries its cue.
    const std::string tag = newsroom::MosLine("itemID", command->item_id);
    const store::e_object* last = runorder::LastLineOfStory(store_, entry->line);
    for (store::e_object* l = entry->line;; l = l->next) {
      if (l->mos_cue_b.find(tag) != std::string::npos) {
        start = l;
        break;
      }
      if (l == last) break;
    }
  }
  engine_->JumpToLine(start);
}

}  // namespace telvane::app
