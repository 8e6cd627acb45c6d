/*
 * Serves remote prompting stations over TCP. Up to 16 clients may connect, and anything they send
 * is read and discarded. As line hooks, it sends each client "&&4" at each page start, one message
 * per fed segment, and "&&3" when prompting stops. A client whose unsent backlog would pass 256
 * KiB is not written to and is dropped once the broadcast loop ends.
 */
#include "prompt/remote_prompting.h"

#include <algorithm>

namespace telvane::prompt {

RemotePrompting::RemotePrompting(platform::Network& network, const RenderOptions& options,
                                 std::function<void(std::string_view)> status)
    : network_(network), options_(options), status_(std::move(status)) {}

RemotePrompting::~RemotePrompting() {
  Close();
}

bool RemotePrompting::Listen(std::uint16_t port) {
  // Any earlier server and all its clients are closed first. Access applies only to the server
  // created here.
  Close();
  server_ = network_.CreateServer([this](std::shared_ptr<platform::TcpConnection> connection) {
    Accept(std::move(connection));
  });
  server_->SetAccess(access_);
  if (!server_->Listen(port)) {
    // With the server gone, listening() reports false and port() reports 0.
    server_.reset();
    status_("Remote prompting: port " + std::to_string(port) + " cannot be opened");
    return false;
  }
  return true;
}

void RemotePrompting::Close() {
  for (auto& client : clients_) {
    // Handlers are cleared before Close so that on_closed cannot call Drop and erase from clients_
    // while this loop walks it.
    client->SetHandler({});
    client->Close();
  }
  clients_.clear();
  if (server_) server_->Close();
  server_.reset();
}

void RemotePrompting::Accept(std::shared_ptr<platform::TcpConnection> connection) {
  if (clients_.size() >= kMaxClients) {
    status_("Remote prompting: client " + connection->PeerAddress() + " refused, " +
            std::to_string(kMaxClients) + " are connected");
    connection->Close();
    return;
  }
  platform::TcpConnection* raw = connection.get();
  platform::TcpHandler handler;
  // Clients have nothing to say; what they send is read and let go.
  handler.on_data = [](std::span<const std::uint8_t>) {};
  // An empty reason means no status message when the client closes or fails.
  handler.on_closed = [this, raw] { Drop(raw, {}); };
  handler.on_error = [this, raw](const std::string&) { Drop(raw, {}); };
  connection->SetHandler(std::move(handler));
  clients_.push_back(std::move(connection));
}

void RemotePrompting::Drop(platform::TcpConnection* connection, std::string_view why) {
  const auto found = std::find_if(clients_.begin(), clients_.end(),
                                  [connection](const auto& c) { return c.get() == connection; });
  if (found == clients_.end()) return;
  // Kept alive until this call is done: the handler that called may belong to it.
  const std::shared_ptr<platform::TcpConnection> held = *found;
  clients_.erase(found);
  held->SetHandler({});
  if (!why.empty()) {
    status_("Remote prompting: client " + held->PeerAddress() + " dropped, " + std::string(why));
  }
  held->Close();
}

void RemotePrompting::Broadcast(std::string_view bytes) {
  const std::span<const std::uint8_t> out(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size());
  // Late clients are dropped after the loop, because Drop erases from clients_, which the loop is
  // walking. Clients that are not open are skipped but stay listed until their on_closed runs.
  std::vector<platform::TcpConnection*> behind;
  for (const auto& client : clients_) {
    if (!client->IsOpen()) continue;
    if (client->PendingBytes() + bytes.size() > kMaxPendingBytes) {
      behind.push_back(client.get());
      continue;
    }
    client->Write(out);
  }
  for (platform::TcpConnection* client : behind) Drop(client, "it stopped reading");
}

std::string RemotePrompting::SegmentMessage(const store::e_object& line, store::Segment segment,
                                            bool inverse_slug) {
  const std::string& text = segment == store::Segment::kA ? line.text_a : line.text_b;
  const std::string& style = segment == store::Segment::kA ? line.style_a : line.style_b;
  // Layout: "&&", then '2' for a slug line under inverse_slug and '1' otherwise, then one text
  // byte and one style byte (bit 7 cleared, 0 when missing) per character, ending with 0xFF.
  // Example: "Hi" with no style gives "&&1", 'H', 0, 'i', 0, 0xFF, eight bytes.
  std::string message = "&&";
  message += inverse_slug && store::IsSlugLine(line) ? '2' : '1';
  for (std::size_t i = 0; i < text.size(); ++i) {
    message += text[i];
    const auto byte = static_cast<std::uint8_t>(i < style.size() ? style[i] : 0);
    message += static_cast<char>(byte & 0x7F);
  }
  message += static_cast<char>(0xFF);
  return message;
}

void RemotePrompting::SegmentFed(const PromptPosition& position, bool /*caption_fill*/) {
  // With no clients the message is not even built. A position without a line sends nothing.
  if (clients_.empty() || position.line == nullptr) return;
  Broadcast(SegmentMessage(*position.line, position.segment, options_.inverse_slug));
}

}  // namespace telvane::prompt
