#include "app/host_link.h"

#include "app/application.h"
#include "app/newsroom.h"
#include "formats/number_text.h"
#include "prompt/scroll_engine.h"
#include "runorder/programmes.h"

namespace telvane::app {

using config::Key;

namespace {

constexpr int kListeningNotice = 730;
constexpr int kConnectedNotice = 729;
constexpr int kClientNotice = 904;
constexpr int kDisconnectedNotice = 833;
// The status line while a story is being received.
constexpr std::uint32_t kReceivingRed = 0x0000FF;

newsroom::HostParserOptions ParserOptions(Application& app) {
  const config::Settings& s = app.settings();
  newsroom::HostParserOptions options = newsroom::HostParserOptionsFrom(s, FeedSystemSelected(s));
  options.translation = s.Bool(Key::kTemplateMacTranslation) ? app.tables().mac : app.tables().host;
  options.templates = newsroom::PrepareTemplates(app.tpl_list(), app.tro_list());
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

void HostLink::ResetParser() {
  parser_.Reset();
  // A script cleared while prompting is prompted again from its top when the host refills it.
  restart_pending_ =
      app_.engine().prompting() && app_.settings().Bool(Key::kTemplateAutoPromptRestart);
}

void HostLink::ApplySettings() {
  parser_.SetOptions(ParserOptions(app_));
}

void HostLink::HostLineData(std::string_view bytes) {
  if (!Queue(bytes, kHostLine)) return;
  Process();
}

bool HostLink::Queue(std::string_view bytes, std::uint64_t source) {
  if (tap_) tap_(bytes, source == kHostLine ? TapSource::kHostLine : TapSource::kFeed);
  if (waiting_bytes_ + bytes.size() > kMaxWaitingBytes) {
    if (!overflow_reported_) {
      app_.ShowStatusMessage("Host input waits too long: received text was dropped");
      overflow_reported_ = true;
    }
    return false;
  }
  input_.push_back({std::string(bytes), source});
  waiting_bytes_ += bytes.size();
  return true;
}

void HostLink::QueueEnd(std::uint64_t source) {
  input_.push_back({std::string(), source, true});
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
  ShowLights();
  return true;
}

void HostLink::ShowLights() {
  if (app_.on_link_lights) app_.on_link_lights(listening(), !peers_.empty());
}

void HostLink::Close() {
  const bool was_open = server_ != nullptr || !peers_.empty();
  if (server_) server_->Close();
  server_.reset();
  std::vector<Peer> peers = std::move(peers_);
  peers_.clear();
  for (Peer& peer : peers) {
    peer.connection->SetHandler({});
    peer.connection->Close();
    // Taken by the next service cycle: a closing program parses nothing more.
    QueueEnd(peer.source);
  }
  if (was_open) ShowLights();
}

void HostLink::Accept(std::shared_ptr<platform::TcpConnection> connection) {
  // Feeds come one after another: when too many are held, the oldest is the one a network
  // fault is most likely to have left open, and it makes room.
  if (peers_.size() >= kMaxPeers) Dropped(peers_.front().connection.get());
  const std::string address = connection->PeerAddress();
  const platform::TcpConnection* key = connection.get();
  const std::uint64_t source = next_source_++;
  platform::TcpHandler handler;
  // The socket only moves bytes: parsing waits for nothing the peer has not sent yet.
  handler.on_data = [this, source](std::span<const std::uint8_t> bytes) {
    const std::string_view chunk(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Past the bound the bytes are dropped (and the status line says so), as on the host line.
    if (Queue(chunk, source)) Process();
  };
  handler.on_closed = [this, key] { Dropped(key); };
  // Socket errors are followed by the close that ends the connection.
  handler.on_error = [](const std::string&) {};
  connection->SetHandler(std::move(handler));
  peers_.push_back({std::move(connection), address, source});
  app_.ShowStatusMessage(app_.MessageText(kConnectedNotice) + " " + address);
  ShowLights();
}

void HostLink::Dropped(const platform::TcpConnection* connection) {
  const auto it = std::find_if(peers_.begin(), peers_.end(),
                               [&](const Peer& p) { return p.connection.get() == connection; });
  if (it == peers_.end()) return;
  const std::shared_ptr<platform::TcpConnection> kept = std::move(it->connection);
  const std::string address = it->address;
  const std::uint64_t source = it->source;
  peers_.erase(it);
  kept->SetHandler({});
  kept->Close();
  app_.ShowStatusMessage(app_.MessageText(kClientNotice) + " " +
                         app_.MessageText(kDisconnectedNotice) + " " + address);
  ShowLights();
  // A story cut off by the disconnect would otherwise stay open, the status line red and the
  // run order's resequencing held off, until some other feed happened to end it.
  QueueEnd(source);
  Process();
}

void HostLink::Service() {
  if (!input_.empty()) Process();
}

bool HostLink::MustWait() const {
  // A save reads the script; a drag holds a story of it; a story jump waits for the card,
  // and a story moved meanwhile would not be where the jump goes.
  if (app_.run_order().guards().saving) return true;
  if (operator_busy_ && operator_busy_()) return true;
  const prompt::HeldOp held = app_.engine().held_operation();
  return app_.engine().prompting() &&
         (held == prompt::HeldOp::kJump || held == prompt::HeldOp::kJumpResetCaptions);
}

void HostLink::Process() {
  if (processing_) return;
  processing_ = true;
  // Only the host line carries Newstar downloads; the feed socket speaks the plain protocol.
  const bool newstar = app_.settings().Bool(Key::kAcia1NewstarDownload);
  while (!input_.empty() && !MustWait()) {
    Chunk& chunk = input_.front();
    if (chunk.end) {
      if (last_source_ == chunk.source) parser_.EndOfFeed();
      input_.pop_front();
      continue;
    }
    if (!chunk.bytes.empty()) last_source_ = chunk.source;
    // Byte by byte, so that a story jump stops the chunk where it starts.
    while (consumed_ < chunk.bytes.size() && !MustWait()) {
      const auto byte = static_cast<std::uint8_t>(chunk.bytes[consumed_++]);
      if (chunk.source == kHostLine && newstar) {
        parser_.FeedNewstarChar(byte);
      } else {
        parser_.FeedChar(byte);
      }
    }
    if (consumed_ < chunk.bytes.size()) break;
    waiting_bytes_ -= chunk.bytes.size();
    consumed_ = 0;
    input_.pop_front();
  }
  if (input_.empty()) overflow_reported_ = false;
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
  if (receiving == receiving_) return;
  receiving_ = receiving;
  ShowReceiving();
}

void HostLink::ShowReceiving() {
  ShellView* view = app_.view();
  if (view == nullptr) return;
  // The status line keeps its text and turns red while a story comes in.
  const std::deque<std::string>& shown = app_.status_messages().entries();
  const std::string text = shown.empty() ? std::string() : shown.front().substr(9);
  const config::Settings& s = app_.settings();
  view->SetStatusText(
      text, receiving_ ? kReceivingRed : static_cast<std::uint32_t>(s.Int(Key::kColorsMessageB)),
      static_cast<std::uint32_t>(s.Int(Key::kColorsMessageF)));
}

void HostLink::StoryLoaded(store::r_object& entry) {
  app_.programmes().AddProgramme(entry);
  app_.RefreshScriptWindows();
  prompt::ScrollEngine& engine = app_.engine();
  if (restart_pending_ && engine.prompting()) {
    // The script was cleared while prompting: the new script is prompted from its top, and
    // the card held since the clear goes on with it.
    restart_pending_ = false;
    engine.ReleaseForHost();
    engine.JumpToLine(app_.store().first_line());
  }
}

void HostLink::StartPromptAt(store::r_object& entry) {
  if (entry.line != nullptr) app_.engine().JumpToLine(entry.line);
}

void HostLink::HoldForHost() {
  app_.engine().HoldForHost();
}

void HostLink::ReleaseForHost() {
  app_.engine().ReleaseForHost();
}

std::optional<int> HostLink::ProgrammeFont(std::string_view programme) const {
  return runorder::ProgrammeFont(app_.settings(), programme);
}

void HostLink::ClearScript() {
  // While prompting (with "Auto Prompt Restart") the card is held first, so that the presenter
  // does not see the script vanish; the prompt goes on from the top of the new script once its
  // first story has arrived.
  prompt::ScrollEngine& engine = app_.engine();
  restart_pending_ = engine.prompting();
  if (restart_pending_) engine.HoldForHost();
  app_.store().NewScript();
  app_.RefreshScriptWindows();
}

void Application::StartHostLink() {
  host_link_ = std::make_unique<HostLink>(*this);
  host_link_->SetTap(ForwardToDebugTap());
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
