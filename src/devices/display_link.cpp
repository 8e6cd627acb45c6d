/*
 * Runs the display side of the link. Accept either adopts a connection at once (no key) or holds
 * it as a candidate that must answer a challenge before OnCandidateData adopts it. Each
 * connection's callbacks carry its id, so traffic from a connection already replaced or dropped is
 * ignored by comparison with current_id_ and the candidate's id. Words frames reach the card
 * through TakeFrames, and the card's events go back through FlushEvents. Closed connections wait
 * in retired_ until ReleaseClosed or the destructor.
 */
#include "devices/display_link.h"

#include <algorithm>

namespace telvane::devices {

namespace {
constexpr int kStop = 32;
constexpr int kStillLow = 29;
constexpr int kStillHigh = 35;
}  // namespace

int StepHandSpeed(int speed, bool up) {
  // For example, 32 up gives 36 and 32 down gives 28, jumping over 29 to 35. 28 up lands on 29 and
  // 36 down on 35, and both are pulled to 32. 60 up and 4 down stay put through the clamp.
  int next = std::clamp(speed + (up ? 1 : -1), 4, 60);
  if (speed == kStop) {
    next = up ? kStillHigh + 1 : kStillLow - 1;
  } else if (next >= kStillLow && next <= kStillHigh) {
    next = kStop;
  }
  return next;
}

DisplayLink::DisplayLink(platform::Network& network, SoftCard& card, const platform::Clock& clock)
    : network_(network), card_(card), clock_(clock) {}

DisplayLink::~DisplayLink() {
  if (connection_) retired_.push_back(std::move(connection_));
  if (candidate_) retired_.push_back(std::move(candidate_->connection));
  for (const auto& connection : retired_) {
    // Each connection's handler, whose callbacks capture this, is replaced with an empty one
    // before the connection is closed.
    connection->SetHandler({});
    connection->Close();
  }
}

Status DisplayLink::Listen(std::uint16_t port) {
  server_ = network_.CreateServer([this](std::shared_ptr<platform::TcpConnection> connection) {
    Accept(std::move(connection));
  });
  // Without a key, only loopback peers are let in. With a key, any peer may connect, and the
  // challenge does the refusing.
  if (key_.empty()) {
    platform::PeerAccess access;
    access.allow = platform::AllowList::Loopback();
    access.on_refused = [this](const std::string& address) {
      Refuse(address, "not on this machine and no key is set");
    };
    server_->SetAccess(std::move(access));
  }
  if (!server_->Listen(port)) return Error{"port " + std::to_string(port) + " is taken"};
  return {};
}

std::uint16_t DisplayLink::port() const {
  return server_ ? server_->Port() : 0;
}

void DisplayLink::Log(const std::string& text) const {
  if (on_log) on_log(text);
}

void DisplayLink::Refuse(const std::string& address, const std::string& why) {
  const std::string shown = platform::ShownAddress(address);
  if (refusals_.Due(shown, clock_.Now())) Log("refused a sender from " + shown + ": " + why);
}

void DisplayLink::Accept(std::shared_ptr<platform::TcpConnection> connection) {
  // Ids start at 1, so a current_id_ of 0 never matches a live connection.
  const int id = ++next_id_;
  platform::TcpHandler handler;
  handler.on_data = [this, id](std::span<const std::uint8_t> bytes) { OnData(id, bytes); };
  handler.on_closed = [this, id] { Drop(id, "the program closed the connection"); };
  handler.on_error = [this, id](const std::string& error) { Drop(id, error); };
  connection->SetHandler(std::move(handler));
  if (key_.empty()) {
    Adopt(std::move(connection), id, netcard::FrameReader(netcard::FrameReader::Side::kDisplay));
    return;
  }
  if (candidate_) Drop(candidate_->id, "replaced by a newer sender before it proved the key");
  candidate_.emplace();
  candidate_->id = id;
  candidate_->challenge = netcard::NewChallenge();
  connection->Write(netcard::EncodeChallenge(candidate_->challenge));
  candidate_->connection = std::move(connection);
}

void DisplayLink::Adopt(std::shared_ptr<platform::TcpConnection> connection, int id,
                        netcard::FrameReader reader) {
  if (connection_) Drop(current_id_, "replaced by a new connection");
  current_id_ = id;
  reader_ = std::move(reader);
  Log("program connected from " + connection->PeerAddress());
  connection_ = std::move(connection);
  // What the card said while nobody listened is of no use to a program that has just come.
  static_cast<void>(card_.TakeEvents());
}

void DisplayLink::OnData(int id, std::span<const std::uint8_t> bytes) {
  if (candidate_ && id == candidate_->id) {
    OnCandidateData(bytes);
    return;
  }
  if (id != current_id_ || !connection_) return;
  if (Status status = reader_.Receive(bytes); !status) {
    Drop(id, "refused the stream: " + status.error().message);
    return;
  }
  TakeFrames();
}

void DisplayLink::OnCandidateData(std::span<const std::uint8_t> bytes) {
  const int id = candidate_->id;
  // The id and address are copied first, because Drop resets candidate_.
  const std::string address = candidate_->connection->PeerAddress();
  if (Status status = candidate_->reader.Receive(bytes); !status) {
    Refuse(address, status.error().message);
    Drop(id, "refused the stream: " + status.error().message);
    return;
  }
  if (!candidate_->reader.HasFrame()) return;
  const netcard::Frame first = candidate_->reader.TakeFrame();
  // Only the first frame decides. It must be a response matching the HMAC of the challenge under
  // key_, and a words frame sent first is logged as "no key".
  if (first.kind != netcard::FrameKind::kResponse ||
      !netcard::ResponseProvesKey(key_, candidate_->challenge, first.payload)) {
    Refuse(address, first.kind == netcard::FrameKind::kResponse ? "wrong key" : "no key");
    Drop(id, "the sender did not prove the key");
    return;
  }
  // The candidate is moved out and cleared before Adopt, so from now on OnData routes this id down
  // the adopted path.
  Candidate proven = std::move(*candidate_);
  candidate_.reset();
  proven.connection->Write(netcard::EncodeTaken());
  Adopt(std::move(proven.connection), id, std::move(proven.reader));
  // Words sent right behind the response came in the same read.
  TakeFrames();
}

void DisplayLink::TakeFrames() {
  // connection_ is checked again each round, because Drop moves it out and so ends the loop.
  while (connection_ && reader_.HasFrame()) {
    const netcard::Frame frame = reader_.TakeFrame();
    if (frame.kind != netcard::FrameKind::kWords) {
      Drop(current_id_, "refused the stream: a second key response");
      return;
    }
    // The card refuses a malformed block itself and counts it; the link stays.
    if (Status status = card_.Receive(netcard::WordsOf(frame.payload)); !status) {
      Log("card refused a block: " + status.error().message);
    }
    // Every words frame is acknowledged with a taken frame, whether the card accepted it or not.
    connection_->Write(netcard::EncodeTaken());
  }
  FlushEvents();
}

void DisplayLink::Drop(int id, const std::string& reason) {
  if (candidate_ && id == candidate_->id) {
    std::shared_ptr<platform::TcpConnection> connection = std::move(candidate_->connection);
    candidate_.reset();
    connection->Close();
    // The connection is kept in retired_ rather than freed, since Drop is also called from that
    // connection's own on_closed and on_error callbacks.
    retired_.push_back(std::move(connection));
    return;
  }
  if (id != current_id_ || !connection_) return;
  // Zeroing current_id_ makes later callbacks for this id fall through in OnData.
  current_id_ = 0;
  Log("program connection ended: " + reason);
  connection_->Close();
  retired_.push_back(std::move(connection_));
}

void DisplayLink::FlushEvents() {
  // Events are taken from the card even when no program is connected, so they are discarded rather
  // than saved for the next program.
  std::vector<std::uint8_t> events = card_.TakeEvents();
  if (!connection_ || events.empty()) return;
  // The events are split into frames of at most kMaxEventBytes, the limit FrameReader enforces on
  // events frames. A backlog of twice that plus one byte goes out as three frames.
  for (std::size_t at = 0; at < events.size(); at += netcard::kMaxEventBytes) {
    const std::size_t size = std::min(netcard::kMaxEventBytes, events.size() - at);
    connection_->Write(netcard::EncodeEvents(std::span(events).subspan(at, size)));
  }
}

}  // namespace telvane::devices
