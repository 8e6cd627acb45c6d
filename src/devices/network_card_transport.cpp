/*
 * Keeps a TCP link to a presenter display and carries the card's words out and its event bytes
 * back. Each connection attempt gets a new generation number, and its socket callbacks carry that
 * number, so events from an attempt that was given up are ignored. A repeating timer retries
 * failed or stalled attempts and releases retired connections. When a key is set, the link comes
 * up only after the display's challenge is answered and a taken frame follows. Words frames are
 * counted as in flight until the display returns a taken frame for each one. Event bytes are held
 * until Read drains them.
 */
#include "devices/network_card_transport.h"

#include <algorithm>

namespace telvane::devices {

NetworkCardTransport::NetworkCardTransport(platform::Network& network, platform::Timers& timers,
                                           Options options)
    : network_(network), options_(std::move(options)) {
  // The timer is created before the first attempt, so it exists for every later tick and for the
  // destructor; it first fires one retry_ms after the immediate first attempt.
  retry_ = timers.CreateTimer([this] { OnRetryTick(); });
  Connect();
  retry_->Start(options_.retry_ms);
}

NetworkCardTransport::~NetworkCardTransport() {
  retry_->Stop();
  // Raising the generation makes any callback still queued for these connections a no-op before
  // their handlers are cleared.
  ++generation_;
  if (connection_) retired_.push_back(std::move(connection_));
  for (const auto& connection : retired_) {
    connection->SetHandler({});
    connection->Close();
  }
}

void NetworkCardTransport::Connect() {
  // Each handler captures this number, and every callback first checks it against generation_.
  const int generation = ++generation_;
  waited_ticks_ = 0;
  // A fresh reader, so half a frame left from the previous connection is never joined to this
  // one's bytes.
  reader_ = netcard::FrameReader(netcard::FrameReader::Side::kProgram);
  platform::TcpHandler handler;
  handler.on_connected = [this, generation] { OnConnected(generation); };
  handler.on_data = [this, generation](std::span<const std::uint8_t> bytes) {
    OnData(generation, bytes);
  };
  handler.on_closed = [this, generation] {
    LinkDown(generation, "the presenter display closed the connection");
  };
  handler.on_error = [this, generation](const std::string& error) {
    LinkDown(generation, error.empty() ? "connection failed" : error);
  };
  connection_ = network_.Connect(options_.host, options_.port, std::move(handler));
}

void NetworkCardTransport::OnRetryTick() {
  // Connections retired during socket events are released here, outside their own handlers.
  retired_.clear();
  if (connected_) return;
  // With connect_patience 3, waited_ticks_ reaches 1 and then 2 and returns; on the third tick
  // after Connect it reaches 3 and the attempt is remade. With no connection, because LinkDown
  // retired it, a new one is made at once.
  if (connection_ && ++waited_ticks_ < options_.connect_patience) return;
  // Reaching here with open_ set means the socket came up and is still waiting on the key. Setting
  // connected_ makes LinkDown treat it as a loss and report it.
  if (open_) {
    // Connected, and no challenge came: a display without a key. A program that holds one
    // sends its pages only to a display that holds the same.
    connected_ = true;
    // LinkDown retires the connection and raises the generation, so the block below is skipped.
    LinkDown(generation_, "presenter display did not ask for the key");
  }
  if (connection_) {
    // Raised before Close, so the close callback of the abandoned attempt is ignored.
    ++generation_;
    connection_->Close();
    retired_.push_back(std::move(connection_));
  }
  Connect();
}

void NetworkCardTransport::OnConnected(int generation) {
  if (generation != generation_) return;
  open_ = true;
  // A display that holds the key challenges first; nothing goes before the answer.
  if (options_.key.empty()) LinkUp();
}

void NetworkCardTransport::LinkUp() {
  connected_ = true;
  in_flight_.clear();
  in_flight_total_ = 0;
  events_.clear();
  if (handlers_.on_link_up) handlers_.on_link_up();
}

void NetworkCardTransport::OnData(int generation, std::span<const std::uint8_t> bytes) {
  // Data before on_connected, or after LinkDown cleared open_, is dropped.
  if (generation != generation_ || !open_) return;
  if (Status status = reader_.Receive(bytes); !status) {
    LinkDown(generation, "presenter display sent " + status.error().message);
    return;
  }
  while (reader_.HasFrame()) {
    const netcard::Frame frame = reader_.TakeFrame();
    if (frame.kind == netcard::FrameKind::kChallenge) {
      Answer(generation, frame);
      // Answer may have called LinkDown; the remaining frames belong to a dropped connection.
      if (generation != generation_) return;
      continue;
    }
    // The first taken frame after the response is the display accepting the key.
    if (answered_ && !connected_ && frame.kind == netcard::FrameKind::kTaken) {
      LinkUp();
      continue;
    }
    if (!connected_) {
      LinkDown(generation, "presenter display sent before it asked for the key");
      return;
    }
    // The display serves this program: a later loss is news again.
    last_lost_.clear();
    if (frame.kind == netcard::FrameKind::kTaken) {
      if (in_flight_.empty()) {
        LinkDown(generation, "presenter display took more than was sent");
        return;
      }
      // Taken frames match words frames in order, so each one releases the oldest frame's byte
      // count.
      in_flight_total_ -= in_flight_.front();
      in_flight_.pop_front();
      continue;
    }
    if (events_.size() + frame.payload.size() > options_.max_pending_event_bytes) {
      LinkDown(generation, "presenter display sent events faster than they were read");
      return;
    }
    events_.insert(events_.end(), frame.payload.begin(), frame.payload.end());
  }
}

void NetworkCardTransport::Answer(int generation, const netcard::Frame& challenge) {
  if (options_.key.empty()) {
    // Reported as a lost link even before it was up: the operator must hear of it.
    connected_ = true;
    LinkDown(generation, "presenter display asks for a key and none is set");
    return;
  }
  if (connected_ || answered_) {
    LinkDown(generation, "presenter display asked for the key twice");
    return;
  }
  connection_->Write(
      netcard::EncodeResponse(netcard::KeyResponse(options_.key, challenge.payload)));
  // The display says it took the key with a taken frame; it closes on a wrong one.
  answered_ = true;
}

void NetworkCardTransport::LinkDown(int generation, const std::string& reason) {
  if (generation != generation_) return;
  // A sent response counts as up, so a display that closes after it is reported.
  const bool was_connected = connected_ || answered_;
  const std::string why = answered_ && !connected_ ? "presenter display refused the key" : reason;
  open_ = false;
  answered_ = false;
  connected_ = false;
  ++generation_;
  if (connection_) {
    connection_->Close();
    retired_.push_back(std::move(connection_));
  }
  in_flight_.clear();
  in_flight_total_ = 0;
  // A display that refuses every attempt for the same reason is reported once.
  if (!was_connected || why == last_lost_) return;
  last_lost_ = why;
  if (handlers_.on_link_lost) handlers_.on_link_lost(why);
}

bool NetworkCardTransport::Write(std::span<const std::uint32_t> words) {
  // Not connected returns false; an empty write while connected returns true and sends nothing.
  if (!connected_ || words.empty()) return connected_;
  const std::vector<std::uint8_t> frame = netcard::EncodeWords(words);
  // A payload over kMaxPayloadBytes would break the framing and end the connection, so it is
  // refused here and the link stays up.
  if (frame.size() - netcard::kHeaderBytes > netcard::kMaxPayloadBytes) return false;
  // Sizes include the 8-byte header. With the 16 MiB default, a display that takes nothing is
  // dropped once unacknowledged frames would pass that total.
  if (in_flight_total_ + frame.size() > options_.max_in_flight_bytes) {
    LinkDown(generation_, "presenter display stopped taking what was sent");
    return false;
  }
  in_flight_.push_back(frame.size());
  in_flight_total_ += frame.size();
  connection_->Write(frame);
  return true;
}

void NetworkCardTransport::Read(std::vector<std::uint8_t>& bytes, std::size_t max_bytes) {
  // Whatever is beyond max_bytes stays queued for the next Read.
  const std::size_t take = std::min(max_bytes, events_.size());
  bytes.insert(bytes.end(), events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(take));
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(take));
}

}  // namespace telvane::devices
