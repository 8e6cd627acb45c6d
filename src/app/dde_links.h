#pragma once

// The program's two DDE conversations on their local sockets: studio commands poked to the
// conference stand as the prompt reaches them, and the program's own item, whose poked texts
// are shown on the status line.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "newsroom/conference_link.h"
#include "platform/host.h"
#include "prompt/scroll_engine.h"

namespace telvane::app {

class DdeLinks : public prompt::LineHooks {
 public:
  static constexpr std::size_t kMaxPokers = 8;
  using MessageText = std::function<std::string(int number)>;
  using Status = std::function<void(std::string_view text)>;

  DdeLinks(platform::Network& network, const config::Settings& settings,
           const prompt::ScrollEngine& engine, MessageText message_text, Status status);
  ~DdeLinks() override;
  DdeLinks(const DdeLinks&) = delete;
  DdeLinks& operator=(const DdeLinks&) = delete;

  // Offers the program's item; false, with a status message, when it cannot.
  bool OfferServerItem();
  // Opens the conversation with the conference stand when "Conference Link Enabled" is on;
  // whether it is open.
  bool OpenConferenceLink();
  bool conference_open() const { return conference_ != nullptr; }
  bool offering() const { return server_ != nullptr; }
  void Close();

  // prompt::LineHooks
  void PageStarted() override {}
  void SegmentFed(const prompt::PromptPosition& position, bool caption_fill) override;
  void PromptStarted() override {}
  void PromptStopped() override {}

 private:
  struct Poker {
    std::shared_ptr<platform::TcpConnection> connection;
    std::string pending;
  };
  void Accept(std::shared_ptr<platform::TcpConnection> connection);
  void Poked(const platform::TcpConnection* from, std::span<const std::uint8_t> bytes);
  void DropPoker(const platform::TcpConnection* from);

  platform::Network& network_;
  const config::Settings& settings_;
  const prompt::ScrollEngine& engine_;
  MessageText message_text_;
  Status status_;
  newsroom::ConferenceCommands commands_;
  std::shared_ptr<platform::TcpConnection> conference_;
  std::unique_ptr<platform::LocalServer> server_;
  std::vector<Poker> pokers_;
};

}  // namespace telvane::app
