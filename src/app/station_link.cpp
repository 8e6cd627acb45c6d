/*
 * Links two prompting stations so that one follows the other. MasterSlaveLink listens for a
 * partner, and the partner's bytes go through session_ to become start or stop commands on the
 * scroll engine. A client connection to the partner carries this station's own starts and stops,
 * which the engine reports through PageBuilt and Stopped because the link is registered as its
 * follower. The origin of each action keeps commands that came from the partner from being sent
 * back. Application builds the link from the settings, listens on the remote control port plus
 * one, and rebuilds the link after a short pause when those settings change.
 */
#include "app/station_link.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/application.h"
#include "config/settings_keys.h"
#include "formats/number_text.h"

namespace telvane::app {

using config::Key;

namespace {

// Catalogue message numbers, which message_text_ turns into status line text.
constexpr int kConnected = 729;
constexpr int kDisconnected = 833;
constexpr int kPartnerConnected = 904;
constexpr int kClient = 1025;
constexpr int kServer = 1026;
constexpr int kError = 1028;

}  // namespace

PartnerAddress PartnerAddressOf(std::string_view setting, std::uint16_t own_port) {
  std::string address;
  for (const char c : setting) {
    if (c != ' ') address.push_back(c);
  }
  PartnerAddress partner{address, own_port};
  // One colon only: an IPv6 address keeps its colons and the station's own port.
  const std::size_t colon = address.rfind(':');
  if (colon != std::string::npos && address.find(':') == colon) {
    const auto port = formats::NumberOf<int>(std::string_view(address).substr(colon + 1));
    if (port && *port > 0 && *port < 65536) {
      partner.host = address.substr(0, colon);
      partner.port = static_cast<std::uint16_t>(*port);
    }
  }
  return partner;
}

MasterSlaveLink::MasterSlaveLink(platform::Network& network, prompt::ScrollEngine& engine,
                                 store::ScriptStore& store, MessageText message_text, Status status)
    : network_(network),
      engine_(engine),
      store_(store),
      message_text_(std::move(message_text)),
      status_(std::move(status)) {
  // From here on the engine reports built pages and stops to this link. The destructor unregisters
  // the link only after Close.
  engine_.SetFollower(this);
}

// Joins the catalogue texts with spaces and appends the suffix. For example, {kServer, kError}
// with " port 0" gives the two texts followed by " port 0".
void MasterSlaveLink::Show(std::initializer_list<int> numbers, std::string_view suffix) {
  std::string text;
  for (const int number : numbers) {
    if (!text.empty()) text += ' ';
    text += message_text_(number);
  }
  status_(text + std::string(suffix));
}

MasterSlaveLink::~MasterSlaveLink() {
  Close();
  engine_.SetFollower(nullptr);
}

void MasterSlaveLink::SetView(StationLinkView* view) {
  view_ = view;
  if (view_ == nullptr) return;
  view_->ClientLight(client_connected_);
  view_->ServerLight(partner_ != nullptr);
}

// Port 0 means no usable port was configured, so the server is dropped and the failure is
// reported, just as when Listen fails.
bool MasterSlaveLink::Listen(std::uint16_t port) {
  server_ = network_.CreateServer(
      [this](std::shared_ptr<platform::TcpConnection> c) { Accept(std::move(c)); });
  server_->SetAccess(access_);
  if (port != 0 && server_->Listen(port)) return true;
  server_.reset();
  Show({kServer, kError}, " port " + std::to_string(port));
  return false;
}

// The client is dropped silently. Each handler is cleared before its connection closes, so the
// close does not call back into this object.
void MasterSlaveLink::Close() {
  DropClient(false);
  if (partner_) {
    const std::shared_ptr<platform::TcpConnection> partner = std::move(partner_);
    partner->SetHandler({});
    partner->Close();
    if (view_ != nullptr) view_->ServerLight(false);
  }
  if (server_) {
    server_->Close();
    server_.reset();
  }
}

// A second call disconnects. Connecting is asynchronous, so client_connected_ turns true only in
// on_connected.
void MasterSlaveLink::ToggleClient(const PartnerAddress& partner) {
  if (client_) {
    DropClient(true);
    return;
  }
  client_address_ = partner.host;
  platform::TcpHandler handler;
  handler.on_connected = [this] {
    client_connected_ = true;
    if (view_ != nullptr) view_->ClientLight(true);
    Show({kConnected}, " " + client_address_);
  };
  // The partner sends through its own client; anything on this connection is not for us.
  handler.on_data = [](std::span<const std::uint8_t>) {};
  handler.on_closed = [this] { DropClient(true); };
  // A failure before the connection is made is reported here, and client_ is released so that the
  // next toggle tries again.
  handler.on_error = [this](const std::string& error) {
    // Once connected, the close that follows an error reports it.
    if (client_connected_) return;
    Show({kClient, kError}, " " + error);
    client_.reset();
  };
  client_ = network_.Connect(partner.host, partner.port, std::move(handler));
}

// The connection is moved out of client_ before it closes. The loss is reported only when a
// connection had been made.
void MasterSlaveLink::DropClient(bool report) {
  if (!client_) return;
  const std::shared_ptr<platform::TcpConnection> client = std::move(client_);
  const bool was_connected = client_connected_;
  client_connected_ = false;
  client->SetHandler({});
  client->Close();
  if (view_ != nullptr) view_->ClientLight(false);
  if (report && was_connected) Show({kClient, kDisconnected});
}

void MasterSlaveLink::Accept(std::shared_ptr<platform::TcpConnection> connection) {
  // One partner at a time: a partner that connects again replaces its old connection, which
  // a network fault may have left open on this side.
  if (partner_) {
    partner_->SetHandler({});
    partner_->Close();
  }
  session_.ClearPending();
  partner_ = std::move(connection);
  // The raw pointer identifies this connection, so callbacks still arriving from a replaced
  // connection fail the checks in PartnerData and PartnerClosed and are ignored.
  const platform::TcpConnection* id = partner_.get();
  platform::TcpHandler handler;
  handler.on_data = [this, id](std::span<const std::uint8_t> bytes) { PartnerData(id, bytes); };
  handler.on_closed = [this, id] { PartnerClosed(id); };
  // Errors on the partner's connection end in its close, which is reported.
  handler.on_error = [](const std::string&) {};
  partner_->SetHandler(std::move(handler));
  if (view_ != nullptr) view_->ServerLight(true);
  const std::string address = partner_->PeerAddress();
  Show({kPartnerConnected}, ": " + address + " " + address);
}

void MasterSlaveLink::PartnerClosed(const platform::TcpConnection* from) {
  if (partner_.get() != from) return;
  const std::shared_ptr<platform::TcpConnection> partner = std::move(partner_);
  partner->SetHandler({});
  partner->Close();
  if (view_ != nullptr) view_->ServerLight(false);
  Show({kServer, kDisconnected});
}

void MasterSlaveLink::PartnerData(const platform::TcpConnection* from,
                                  std::span<const std::uint8_t> bytes) {
  if (partner_.get() != from) return;
  // session_ returns a command only once its bytes form a whole message.
  if (const auto command = session_.Receive(bytes)) Follow(*command);
}

void MasterSlaveLink::Follow(const newsroom::StationCommand& command) {
  if (command.kind == newsroom::StationCommand::Kind::kStop) {
    // A start the partner asked for and that has not yet begun is called off as well.
    if (engine_.prompting() || engine_.start_requested()) {
      engine_.RequestStop(false, prompt::Origin::kLinkedStation);
    }
    return;
  }
  // Positions name lines of the same script; a number past its end names nothing here.
  const long long last = store_.LineIndexOf(store_.chain_last());
  if (command.line == newsroom::MasterSlaveSession::kBeyondScript || command.line > last) {
    status_(message_text_(kClient) + ": line " +
            (command.line < 0 ? std::string("beyond any script") : std::to_string(command.line)) +
            " is not in this script; ignored");
    return;
  }
  store::e_object* line = store_.LineAtIndex(command.line);
  // Both calls carry the linked-station origin, so the engine's resulting PageBuilt or Stopped is
  // not sent back to the partner.
  if (engine_.prompting()) {
    engine_.JumpToLine(line, prompt::Origin::kLinkedStation);
  } else {
    engine_.RequestStart(prompt::StartKind::kLinkLine, line, prompt::Origin::kLinkedStation);
  }
}

void MasterSlaveLink::PageBuilt(const store::e_object& line, prompt::Origin origin) {
  Send(newsroom::MasterSlaveSession::StartMessage(store_.LineIndexOf(&line)), origin);
}

void MasterSlaveLink::Stopped(prompt::Origin origin) {
  Send(newsroom::MasterSlaveSession::StopMessage(), origin);
}

// The order matters: echoes are filtered before OperatorActed, so only this station's own operator
// counts toward session_. Only a leader with a connected client writes anything.
void MasterSlaveLink::Send(const std::string& message, prompt::Origin origin) {
  // What this station does because the partner did it goes back to nobody.
  if (origin == prompt::Origin::kLinkedStation) return;
  if (origin == prompt::Origin::kOperator) session_.OperatorActed();
  if (!session_.leader() || !client_connected_ || !client_) return;
  // A partner that has stopped reading is dropped, and the drop is reported, rather than letting
  // unsent bytes grow without limit.
  if (client_->PendingBytes() > kMaxPendingBytes) {
    DropClient(true);
    return;
  }
  client_->Write({reinterpret_cast<const std::uint8_t*>(message.data()), message.size()});
}

}  // namespace telvane::app

namespace telvane::app {

namespace {

// The pause between closing the link and opening it again after a settings change.
constexpr platform::Milliseconds kReopenMs = 200;

// Gives the enabled flag and the remote control port plus one. For example, port 5000 gives 5001,
// and an unparsable port gives 0, which Listen refuses.
std::pair<bool, int> MasterSlaveSettings(const config::Settings& settings) {
  const auto port = formats::NumberOf<int>(settings.Text(Key::kMainRemoteControlPortNumber));
  return {settings.Bool(Key::kConstantsMasterSlave), port ? *port + 1 : 0};
}

}  // namespace

void Application::StartMasterSlaveLink() {
  const auto [enabled, port] = MasterSlaveSettings(settings_);
  // The settings are recorded even when the link is off, so MasterSlaveSettingsChanged can tell
  // when they differ.
  master_slave_opened_ = std::pair{enabled, port};
  if (!enabled) return;
  master_slave_ = std::make_unique<MasterSlaveLink>(
      host_.network, *engine_, store_, [this](int n) { return MessageText(n); },
      [this](std::string_view text) { ShowStatusMessage(text); });
  master_slave_->SetView(station_link_view_);
  master_slave_->SetAccess(exposure_.AccessFor("Master/slave", settings_,
                                               Key::kMainMasterSlaveBindAddress,
                                               Key::kMainMasterSlaveAllowedPeers));
  // A port outside 1 to 65535 becomes 0, which Listen reports as a server error.
  master_slave_->Listen(port > 0 && port < 65536 ? static_cast<std::uint16_t>(port) : 0);
}

void Application::MasterSlaveSettingsChanged() {
  // Nothing happens before the first start or while the application closes.
  if (!master_slave_opened_ || closing_) return;
  if (MasterSlaveSettings(settings_) == *master_slave_opened_) return;
  // The settings now say something else: closed at once, opened again after a pause that
  // lets the partner see the close.
  master_slave_opened_ = MasterSlaveSettings(settings_);
  // Destroying the link closes both connections and unregisters it from the engine.
  master_slave_.reset();
  if (station_link_view_ != nullptr) {
    station_link_view_->ClientLight(false);
    station_link_view_->ServerLight(false);
  }
  if (!master_slave_reopen_) {
    // The timer stops itself on its first tick, so it acts once. It is created once and started
    // again on each later change.
    master_slave_reopen_ = host_.timers.CreateTimer([this] {
      master_slave_reopen_->Stop();
      if (!closing_) StartMasterSlaveLink();
    });
  }
  master_slave_reopen_->Start(kReopenMs);
}

void Application::SetStationLinkView(StationLinkView* view) {
  station_link_view_ = view;
  if (master_slave_) master_slave_->SetView(view);
}

void Application::ToggleMasterSlaveMode() {
  // Nothing happens while "Master/Slave" is off.
  if (!master_slave_ || !settings_.Bool(Key::kConstantsMasterSlave)) return;
  // The partner address uses the same port this station listens on, unless the setting names its
  // own port.
  const auto port = static_cast<std::uint16_t>(MasterSlaveSettings(settings_).second);
  master_slave_->ToggleClient(
      PartnerAddressOf(settings_.Text(Key::kConstantsSlaveIpAddress), port));
}

}  // namespace telvane::app
