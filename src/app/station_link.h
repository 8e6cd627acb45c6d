#pragma once

// The master/slave link on the network: the server that the partner station connects to, the
// client connection to the partner (Options > M/S Mode), and the prompt of this station
// following the partner's while the partner leads.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "newsroom/master_slave.h"
#include "platform/host.h"
#include "prompt/scroll_engine.h"
#include "store/script_store.h"

namespace telvane::app {

// The two lights of the master/slave panel; the client light also checks M/S Mode.
class StationLinkView {
 public:
  virtual ~StationLinkView() = default;
  virtual void ClientLight(bool connected) = 0;
  virtual void ServerLight(bool connected) = 0;
};

// The partner's address from "Slave IP Address" (blanks removed). An address may name the
// partner's port after a colon ("127.0.0.1:1201"), so that two stations can run side by side
// on one machine; otherwise the partner uses this station's port.
struct PartnerAddress {
  std::string host;
  std::uint16_t port = 0;
};
PartnerAddress PartnerAddressOf(std::string_view setting, std::uint16_t own_port);

class MasterSlaveLink : public prompt::PromptFollower {
 public:
  // A partner that stops reading is dropped once this much waits for it.
  static constexpr std::size_t kMaxPendingBytes = 64 * 1024;
  using MessageText = std::function<std::string(int number)>;
  using Status = std::function<void(std::string_view text)>;

  MasterSlaveLink(platform::Network& network, prompt::ScrollEngine& engine,
                  store::ScriptStore& store, MessageText message_text, Status status);
  ~MasterSlaveLink() override;
  MasterSlaveLink(const MasterSlaveLink&) = delete;
  MasterSlaveLink& operator=(const MasterSlaveLink&) = delete;

  void SetView(StationLinkView* view);
  // The server on port; false, with a status message, when the port cannot be taken.
  // Who may connect; applies from the next Listen.
  void SetAccess(platform::PeerAccess access) { access_ = std::move(access); }
  bool Listen(std::uint16_t port);
  // Closes both connections and the server.
  void Close();
  // M/S Mode: closes the connection to the partner when it is open, else connects to it.
  void ToggleClient(const PartnerAddress& partner);

  bool listening() const { return server_ != nullptr && server_->IsListening(); }
  std::uint16_t port() const { return server_ ? server_->Port() : 0; }
  bool client_connected() const { return client_connected_; }
  bool partner_connected() const { return partner_ != nullptr; }
  bool leader() const { return session_.leader(); }

  // prompt::PromptFollower
  void PageBuilt(const store::e_object& line, prompt::Origin origin) override;
  void Stopped(prompt::Origin origin) override;

 private:
  void Accept(std::shared_ptr<platform::TcpConnection> connection);
  void PartnerData(const platform::TcpConnection* from, std::span<const std::uint8_t> bytes);
  void PartnerClosed(const platform::TcpConnection* from);
  void Follow(const newsroom::StationCommand& command);
  void Send(const std::string& message, prompt::Origin origin);
  void DropClient(bool report);
  // Catalogue texts joined by blanks, then the suffix.
  void Show(std::initializer_list<int> numbers, std::string_view suffix = {});

  platform::Network& network_;
  prompt::ScrollEngine& engine_;
  store::ScriptStore& store_;
  MessageText message_text_;
  Status status_;
  StationLinkView* view_ = nullptr;
  newsroom::MasterSlaveSession session_;
  platform::PeerAccess access_;
  std::unique_ptr<platform::TcpServer> server_;
  std::shared_ptr<platform::TcpConnection> partner_;  // the partner's client, on the server
  std::shared_ptr<platform::TcpConnection> client_;   // this station's client
  std::string client_address_;
  bool client_connected_ = false;
};

}  // namespace telvane::app
