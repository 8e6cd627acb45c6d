#include "app/host_link.h"

#include "app/application.h"
#include "app/newsroom.h"
#include "formats/number_text.h"

namespace telvane::app {

using config::Key;

namespace {

constexpr int kListeningNotice = 730;
constexpr int kConnectedNotice = 729;
constexpr int kClientNotice = 904;
constexpr int kDisconnectedNotice = 833;
constexpr std::uint32_t kCardHold = 0x080000;
constexpr std::uint32_t kCardRelease = 0x080001;

newsroom::HostParserOptions ParserOptions(Application& app) {
  const config::Settings& s = app.settings();
  newsroom::HostParserOptions options = newsroom::HostParserOptionsFrom(s, FeedSystemSelected(s));
  options.translation = s.Bool(Key::kTemplateMacTranslation) ? app.tables().mac : app.tables().host;
  return options;
}

std::string CannotListen(std::uint16_t port) {
  return "The feed socket could not be opened on port " + std::to_string(port);
}

}  // namespace

bool FeedSystemSelected(const config::Settings& settings) {
  switch (SelectedNewsroom(settings)) {
    case NewsroomSystem::kNexus:
    case NewsroomSystem::kDalet:
    case NewsroomSystem::kMaxiMedia:
    case NewsroomSystem::kCea:
      return true;
    default:
      return false;
  }
}

std::uint16_t FeedPort(const config::Settings& settings) {
  Key key = Key::kMainNexusPortNumber;
  switch (SelectedNewsroom(settings)) {
    case NewsroomSystem::kDalet:
      key = Key::kMainDaletPortNumber;
      break;
    case NewsroomSystem::kMaxiMedia:
      key = Key::kMainMaximediaPortNumber;
      break;
    case NewsroomSystem::kCea:
      key = Key::kMainCeaPortNumber;
      break;
    default:
      break;
  }
  const auto port = formats::NumberOf<int>(settings.Text(key));
  return port && *port > 0 && *port < 65536 ? static_cast<std::uint16_t>(*port) : 0;
}

HostLink::HostLink(Application& app)
    : app_(app), parser_(app.run_order(), *this, ParserOptions(app)) {
  app_.serial_link().SetHostReceiver(this);
}

HostLink::~HostLink() {
  app_.serial_link().SetHostReceiver(nullptr);
  Close();
}

void HostLink::ApplySettings() {
  parser_.SetOptions(ParserOptions(app_));
}

void HostLink::HostLineData(std::string_view bytes) {
  input_.emplace_back(bytes);
  Process();
}

bool HostLink::Listen(std::uint16_t port) {
  Close();
  auto server = app_.host().network.CreateServer(
      [this](std::shared_ptr<platform::TcpConnection> c) { Accept(std::move(c)); });
  server->SetAccess(access_);
  if (port == 0 || !server->Listen(port)) {
    app_.ShowStatusMessage(CannotListen(port));
    return false;
  }
  server_ = std::move(server);
  app_.ShowStatusMessage(app_.MessageText(kListeningNotice) + " " + std::to_string(port));
  return true;
}

void HostLink::Close() {
  if (server_) server_->Close();
  server_.reset();
  std::vector<Peer> peers = std::move(peers_);
  peers_.clear();
  for (Peer& peer : peers) {
    peer.connection->SetHandler({});
    peer.connection->Close();
  }
}

void HostLink::Accept(std::shared_ptr<platform::TcpConnection> connection) {
  // Feeds come one after another: when too many are held, the oldest is the one a network
  // fault is most likely to have left open, and it makes room.
  if (peers_.size() >= kMaxPeers) Dropped(peers_.front().connection.get());
  const std::string address = connection->PeerAddress();
  const platform::TcpConnection* key = connection.get();
  platform::TcpHandler handler;
  // The socket only moves bytes: parsing waits for nothing the peer has not sent yet.
  handler.on_data = [this](std::span<const std::uint8_t> bytes) {
    input_.emplace_back(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Process();
  };
  handler.on_closed = [this, key] { Dropped(key); };
  // Socket errors are followed by the close that ends the connection.
  handler.on_error = [](const std::string&) {};
  connection->SetHandler(std::move(handler));
  peers_.push_back({std::move(connection), address});
  app_.ShowStatusMessage(app_.MessageText(kConnectedNotice) + " " + address);
}

void HostLink::Dropped(const platform::TcpConnection* connection) {
  const auto it = std::find_if(peers_.begin(), peers_.end(),
                               [&](const Peer& p) { return p.connection.get() == connection; });
  if (it == peers_.end()) return;
  const std::shared_ptr<platform::TcpConnection> kept = std::move(it->connection);
  const std::string address = it->address;
  peers_.erase(it);
  kept->SetHandler({});
  kept->Close();
  app_.ShowStatusMessage(app_.MessageText(kClientNotice) + " " +
                         app_.MessageText(kDisconnectedNotice) + " " + address);
}

void HostLink::Service() {
  if (!input_.empty()) Process();
}

void HostLink::Process() {
  // A save in progress reads the script: the input waits for the next service cycle.
  if (processing_ || app_.run_order().guards().saving) return;
  processing_ = true;
  while (!input_.empty()) {
    const std::string chunk = std::move(input_.front());
    input_.pop_front();
    parser_.Feed(chunk);
  }
  processing_ = false;
}

std::string HostLink::Join(const runorder::MessagePieces& pieces) const {
  std::string out;
  for (const runorder::MessagePiece& piece : pieces) {
    const std::string text = std::holds_alternative<int>(piece)
                                 ? app_.MessageText(std::get<int>(piece))
                                 : std::get<std::string>(piece);
    if (text.empty()) continue;
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

void HostLink::HostStatus(const runorder::MessagePieces& text) {
  app_.ShowStatusMessage(Join(text));
}

void HostLink::StoryReceiving(bool receiving) {
  // Resequencing and the like wait while a story is half in the script.
  app_.run_order().guards().host_download = receiving;
}

void HostLink::StoryLoaded(store::r_object& entry) {
  app_.programmes().AddProgramme(entry);
  app_.RefreshScriptWindows();
}

void HostLink::StartPromptAt(store::r_object& entry) {
  if (entry.line != nullptr) app_.engine().JumpToLine(entry.line);
}

void HostLink::CardHold(bool hold) {
  app_.prompt_card().SendCommand(hold ? kCardHold : kCardRelease);
}

void HostLink::HoldForHost() {
  // The host lets the prompt go again with its release command.
  if (app_.engine().prompting()) app_.prompt_card().SendCommand(kCardHold);
}

void HostLink::ClearScript() {
  if (app_.engine().prompting()) {
    app_.ShowStatusMessage("Host clear script while prompting not available");
    return;
  }
  app_.store().NewScript();
  app_.RefreshScriptWindows();
}

void Application::StartHostLink() {
  host_link_ = std::make_unique<HostLink>(*this);
  if (FeedSystemSelected(settings_) && settings_.Bool(Key::kMenuNexusListening)) {
    SetHostFeedOn(true);
  }
}

bool Application::SetHostFeedOn(bool on) {
  if (!host_link_) return false;
  if (!on) {
    host_link_->Close();
    return true;
  }
  const std::uint16_t port = FeedPort(settings_);
  host_link_->SetAccess(exposure_.AccessFor("Feed socket", settings_, Key::kMainFeedBindAddress,
                                            Key::kMainFeedAllowedPeers));
  if (host_link_->Listen(port)) return true;
  Ask(CannotListen(port), platform::BoxKind::kWarning, platform::BoxButtons::kOk);
  return false;
}

}  // namespace telvane::app
