/*
 * Runs two local-socket conversations for one owner. As a server, it listens on the program's own
 * conversation path; each accepted connection becomes a Poker with its own buffer of unfinished
 * bytes, and every newline-ended text it sends is shown on the status line. As a client, it acts
 * as the scroll engine's line hooks: when prompting forward reaches a line that carries a
 * conference command, it writes that command to the conference stand, opening the connection only
 * when needed and forgetting it when the stand hangs up. Close clears every handler before closing
 * a connection, so no callback runs into a half-dismantled object.
 */
#include "app/dde_links.h"

#include <algorithm>

#include "app/application.h"
#include "config/settings_keys.h"
#include "platform/dde_names.h"
#include "store/code_pages.h"

namespace telvane::app {

using config::Key;

namespace {

// Message number whose text goes before each command sent to the stand on the status line.
constexpr int kConferenceCommand = 824;

}  // namespace

// The command list is built once, from the setting's text as it stands at construction.
DdeLinks::DdeLinks(platform::Network& network, const config::Settings& settings,
                   const prompt::ScrollEngine& engine, MessageText message_text, Status status)
    : network_(network),
      settings_(settings),
      engine_(engine),
      message_text_(std::move(message_text)),
      status_(std::move(status)),
      commands_(settings.Text(Key::kMainConferenceLinkCommand)) {}

DdeLinks::~DdeLinks() {
  Close();
}

// Each connection's handler is emptied before Close, so a close notification cannot call back into
// this object. pokers_ is moved into a local first; a DropPoker reached during the loop therefore
// finds nothing to erase and cannot invalidate the iteration.
void DdeLinks::Close() {
  if (conference_) {
    conference_->SetHandler({});
    conference_->Close();
    conference_.reset();
  }
  server_.reset();
  std::vector<Poker> pokers = std::move(pokers_);
  pokers_.clear();
  for (Poker& poker : pokers) {
    poker.connection->SetHandler({});
    poker.connection->Close();
  }
}

// A null server means the path resolved but listening failed; in that case the status line reports
// that another program offers the item. If the path itself failed, it reports the error text
// instead.
bool DdeLinks::OfferServerItem() {
  const Result<std::string> path = platform::ConversationPath(platform::kTelvaneConversation);
  if (path) {
    server_ = network_.ListenLocal(
        *path, [this](std::shared_ptr<platform::TcpConnection> c) { Accept(std::move(c)); });
  }
  if (server_) return true;
  status_("DDE: " + std::string(platform::kTelvaneConversation) +
          " not offered: " + (path ? "another program offers it" : path.error().message));
  return false;
}

// Does nothing if the link is already open. It returns false when the setting is off, when the
// path cannot be resolved, or when the connection attempt fails. Data from the stand and its
// errors are ignored.
bool DdeLinks::OpenConferenceLink() {
  if (conference_) return true;
  if (!settings_.Bool(Key::kMainConferenceLinkEnabled)) return false;
  const Result<std::string> path = platform::ConversationPath(platform::kConferenceConversation);
  if (!path) return false;
  platform::TcpHandler handler;
  // The stand ended the conversation: the next command opens it again.
  handler.on_closed = [this] {
    if (!conference_) return;
    conference_->SetHandler({});
    conference_.reset();
  };
  handler.on_data = [](std::span<const std::uint8_t>) {};
  handler.on_error = [](const std::string&) {};
  conference_ = network_.ConnectLocal(*path, std::move(handler));
  return conference_ != nullptr;
}

// Sends commands only while prompting forward with both settings on, so scrolling back over a line
// sends nothing. The command is converted from the default code page to UTF-8 and ended with a
// newline.
void DdeLinks::SegmentFed(const prompt::PromptPosition& position, bool /*caption_fill*/) {
  if (position.line == nullptr || !engine_.going_forward() ||
      !settings_.Bool(Key::kMainConferenceLinkEnabled) ||
      !settings_.Bool(Key::kMainStudioInstructions)) {
    return;
  }
  const std::optional<std::string> command = commands_.Reached(*position.line);
  // A stand that is not running leaves the link closed; the next command tries again.
  if (!command || !OpenConferenceLink()) return;
  const std::string poke = store::CodePageToUtf8(*command, store::kDefaultCodePage) + "\n";
  conference_->Write({reinterpret_cast<const std::uint8_t*>(poke.data()), poke.size()});
  status_(message_text_(kConferenceCommand) + " " + *command);
}

// Once eight pokers are connected, each further connection is closed at once. The handlers capture
// the raw pointer only as a key, so they do not keep the connection alive.
void DdeLinks::Accept(std::shared_ptr<platform::TcpConnection> connection) {
  if (pokers_.size() >= kMaxPokers) {
    connection->Close();
    return;
  }
  const platform::TcpConnection* id = connection.get();
  platform::TcpHandler handler;
  handler.on_data = [this, id](std::span<const std::uint8_t> bytes) { Poked(id, bytes); };
  handler.on_closed = [this, id] { DropPoker(id); };
  handler.on_error = [](const std::string&) {};
  connection->SetHandler(std::move(handler));
  pokers_.push_back({std::move(connection), {}});
}

// Bytes collect in the poker's pending buffer until a newline; a trailing carriage return is
// removed, so "AB\r\nC" shows "AB" and keeps "C" waiting. Buffering past the limit drops the
// poker, and the loop must return at once because it has erased the iterator's element.
void DdeLinks::Poked(const platform::TcpConnection* from, std::span<const std::uint8_t> bytes) {
  auto it = std::find_if(pokers_.begin(), pokers_.end(),
                         [&](const Poker& p) { return p.connection.get() == from; });
  if (it == pokers_.end()) return;
  std::vector<std::string> texts;
  for (const std::uint8_t byte : bytes) {
    if (byte != '\n') {
      it->pending.push_back(static_cast<char>(byte));
      if (it->pending.size() > platform::kMaxPokeBytes) {
        status_("DDE: a poke longer than " + std::to_string(platform::kMaxPokeBytes) +
                " bytes was refused");
        DropPoker(from);
        return;
      }
      continue;
    }
    std::string text = std::move(it->pending);
    it->pending.clear();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    texts.push_back(store::Utf8ToCodePage(text, store::kDefaultCodePage));
  }
  for (const std::string& text : texts) status_(text);
}

// The connection is moved out and erased from the list before Close, so a close notification finds
// no entry and does nothing.
void DdeLinks::DropPoker(const platform::TcpConnection* from) {
  auto it = std::find_if(pokers_.begin(), pokers_.end(),
                         [&](const Poker& p) { return p.connection.get() == from; });
  if (it == pokers_.end()) return;
  const std::shared_ptr<platform::TcpConnection> connection = std::move(it->connection);
  pokers_.erase(it);
  connection->SetHandler({});
  connection->Close();
}

// The server and the conference link are opened before the hooks are registered. ShutDownLinks
// removes the hooks before it calls Close.
void Application::StartDdeLinks() {
  dde_links_ = std::make_unique<DdeLinks>(
      host_.network, settings_, *engine_, [this](int n) { return MessageText(n); },
      [this](std::string_view text) { ShowStatusMessage(text); });
  dde_links_->OfferServerItem();
  dde_links_->OpenConferenceLink();
  engine_->AddLineHooks(dde_links_.get());
}

}  // namespace telvane::app
