/*
 * Supplies the in-memory parts of a test host: a loop whose clock moves only in StepTo, scripted
 * dialogs, an in-memory network and a clipboard. VirtualHost wires them so that each loop step
 * first runs posted work. It then calls on_step, which drains the network's queued events, and
 * then fires the timers due up to the target. Connections, writes, closes and name lookups thus
 * take effect only when the loop steps or Deliver is called. Local connections are the exception:
 * they are handed to their server at once.
 */
#include "support/virtual_host.h"

#include <algorithm>
#include <thread>

namespace telvane::testing {

// Only posted_ is locked; worker threads may call Post while the main thread runs RunPosted.
void VirtualLoop::Post(std::function<void()> work) {
  const std::lock_guard<std::mutex> lock(posted_mutex_);
  posted_.push_back(std::move(work));
}

void VirtualLoop::RunPosted() {
  for (;;) {
    std::function<void()> work;
    {
      const std::lock_guard<std::mutex> lock(posted_mutex_);
      if (posted_.empty()) return;
      // The lock is released before the work runs, so work may post more, and this same loop runs
      // it before returning.
      work = std::move(posted_.front());
      posted_.pop_front();
    }
    work();
  }
}

// Waits in real time and never moves the virtual clock. The condition is checked again after
// running posted work, so a condition that now holds returns without the 1 ms sleep.
bool VirtualLoop::WaitForWorkers(const std::function<bool()>& condition,
                                 std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    RunPosted();
    if (!condition()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Fires timers one due time at a time, with the clock set to each due time first. For example,
// from 0 with timers at 30 and 50, StepTo(40) runs the first at clock 30, ends at 40 and leaves
// the second. A negative NextDue means no timer is set. Timers added by a firing timer are seen on
// the next pass.
void VirtualLoop::StepTo(Milliseconds target) {
  for (;;) {
    RunPosted();
    if (on_step) on_step();
    const Milliseconds due = timers_.NextDue();
    if (due < 0 || due > target) break;
    // The max keeps an overdue timer from moving the clock backwards.
    clock_.Set(std::max(clock_.Now(), due));
    timers_.RunDue();
  }
  // The clock reaches the target even after the last timer, and work posted by the timers still
  // runs.
  clock_.Set(std::max(clock_.Now(), target));
  RunPosted();
}

void VirtualLoop::Advance(Milliseconds ms) {
  // Advance(0) still runs posted work, on_step and the timers due now.
  StepTo(clock_.Now() + ms);
}

bool VirtualLoop::WaitUntil(const std::function<bool()>& condition, Milliseconds timeout) {
  // Waits in 10 ms steps of virtual time; without a limit it gives up after a virtual hour so
  // that a test that never satisfies the condition fails instead of hanging.
  const Milliseconds limit = clock_.Now() + (timeout < 0 ? 3600 * 1000 : timeout);
  while (!condition()) {
    if (clock_.Now() >= limit) return false;
    // Each step is at most 10 ms and never passes the limit, so the condition is checked at least
    // every 10 virtual ms.
    StepTo(std::min(limit, clock_.Now() + 10));
    // Worker threads run in real time: give them a moment to post their results.
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return true;
}

BoxAnswer ScriptedDialogs::MessageBox(std::string_view text, BoxKind kind, BoxButtons buttons) {
  // Every box is recorded, including those answered from the script.
  asked.push_back({std::string(text), kind, buttons});
  if (!answers.empty()) {
    const BoxAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  // With the script empty, question boxes answer Yes and all others OK.
  switch (buttons) {
    case BoxButtons::kYesNo:
    case BoxButtons::kYesNoCancel:
    case BoxButtons::kYesCancel:
      return BoxAnswer::kYes;
    default:
      return BoxAnswer::kOk;
  }
}

std::optional<std::string> ScriptedDialogs::ChooseOpenFile(std::string_view,
                                                           std::string_view start_dir,
                                                           std::string_view) {
  // The start directory is recorded even when no file is queued; an empty queue answers nullopt,
  // like a cancelled chooser, as does a queued nullopt.
  start_dirs.emplace_back(start_dir);
  if (files.empty()) return std::nullopt;
  auto f = files.front();
  files.pop_front();
  return f;
}

std::optional<std::string> ScriptedDialogs::ChooseSaveFile(std::string_view a, std::string_view b,
                                                           std::string_view c) {
  // Open and save choosers share the one files queue and start_dirs list.
  return ChooseOpenFile(a, b, c);
}

std::optional<std::string> ScriptedDialogs::ChooseOpenFileOfType(std::string_view a,
                                                                 std::string_view b,
                                                                 std::string_view c,
                                                                 int& filter_index) {
  // Records the caller's filter before a scripted one replaces it through the reference.
  offered_filters.push_back(filter_index);
  if (!filter_indexes.empty()) {
    filter_index = filter_indexes.front();
    filter_indexes.pop_front();
  }
  return ChooseOpenFile(a, b, c);
}

std::optional<std::string> ScriptedDialogs::ChooseSaveFileOfType(std::string_view a,
                                                                 std::string_view b,
                                                                 std::string_view c,
                                                                 int& filter_index, bool* cloaked) {
  offered_filters.push_back(filter_index);
  if (!filter_indexes.empty()) {
    filter_index = filter_indexes.front();
    filter_indexes.pop_front();
  }
  // The box is set only when the caller passes a pointer and a value is queued; with a null
  // pointer the queue is left untouched.
  if (cloaked != nullptr && !save_cloaked.empty()) {
    *cloaked = save_cloaked.front();
    save_cloaked.pop_front();
  }
  return ChooseOpenFile(a, b, c);
}

// The ends of a pair point at each other weakly, so neither keeps the other alive. Each queued
// event holds shared pointers, so both ends live until the event is delivered.
class MemoryConnection : public platform::TcpConnection,
                         public std::enable_shared_from_this<MemoryConnection> {
 public:
  MemoryConnection(MemoryNetwork& net, std::string peer) : net_(net), peer_(std::move(peer)) {}
  void SetHandler(platform::TcpHandler handler) override { handler_ = std::move(handler); }
  void Write(std::span<const std::uint8_t> bytes) override {
    auto other = other_.lock();
    // Writes from a closed end, or to a destroyed peer, are dropped.
    if (!open_ || !other) return;
    // The span is copied, since it need not outlive the call. pending_ counts the bytes until
    // delivery, which hands them to the peer's on_data only if the peer is still open.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    pending_ += copy.size();
    net_.events_.push_back([self = shared_from_this(), other, copy = std::move(copy)] {
      self->pending_ -= copy.size();
      if (other->open_ && other->handler_.on_data) other->handler_.on_data(copy);
    });
  }
  void Close() override {
    // A second Close does nothing. Only the peer gets on_closed, once, at delivery, and only if it
    // has not closed itself meanwhile.
    if (!open_) return;
    open_ = false;
    if (auto other = other_.lock()) {
      net_.events_.push_back([other] {
        if (!other->open_) return;
        other->open_ = false;
        if (other->handler_.on_closed) other->handler_.on_closed();
      });
    }
  }
  bool IsOpen() const override { return open_; }
  std::string PeerAddress() const override { return peer_; }
  // Written and not yet delivered: the network delivers when the loop runs its events.
  std::size_t PendingBytes() const override { return pending_; }

  MemoryNetwork& net_;
  std::string peer_;
  platform::TcpHandler handler_;
  std::weak_ptr<MemoryConnection> other_;
  bool open_ = true;
  std::size_t pending_ = 0;
};

class MemoryServer : public platform::TcpServer {
 public:
  MemoryServer(MemoryNetwork& net,
               std::function<void(std::shared_ptr<platform::TcpConnection>)> on_accept)
      : net_(net), on_accept_(std::move(on_accept)) {}
  ~MemoryServer() override { Close(); }
  void SetAccess(platform::PeerAccess access) override { access_ = std::move(access); }
  // One server per port; Listen on a taken port fails. The registered acceptor captures this, so
  // Close must remove it before the server is destroyed, which the destructor does.
  bool Listen(std::uint16_t port) override {
    if (net_.servers_.count(port) != 0) return false;
    net_.servers_[port] = [this](std::shared_ptr<platform::TcpConnection> connection) {
      // The peer address is the one fixed when the connection was made. A refused peer is closed,
      // so within the same Deliver the client sees on_connected and then on_closed.
      if (platform::AdmitPeer(access_, connection->PeerAddress())) {
        on_accept_(std::move(connection));
      } else {
        connection->Close();
      }
    };
    port_ = port;
    return true;
  }
  void Close() override {
    // A port_ of 0 means not listening, so closing twice or before Listen erases nothing.
    if (port_ != 0) net_.servers_.erase(port_);
    port_ = 0;
  }
  bool IsListening() const override { return port_ != 0; }
  std::uint16_t Port() const override { return port_; }

 private:
  MemoryNetwork& net_;
  std::function<void(std::shared_ptr<platform::TcpConnection>)> on_accept_;
  platform::PeerAccess access_;
  std::uint16_t port_ = 0;
};

std::unique_ptr<platform::TcpServer> MemoryNetwork::CreateServer(
    std::function<void(std::shared_ptr<platform::TcpConnection>)> on_accept) {
  return std::make_unique<MemoryServer>(*this, std::move(on_accept));
}

std::shared_ptr<platform::TcpConnection> MemoryNetwork::Connect(std::string_view host,
                                                                std::uint16_t port,
                                                                platform::TcpHandler handler) {
  auto client = std::make_shared<MemoryConnection>(*this, std::string(host));
  client->handler_ = std::move(handler);
  auto it = servers_.find(port);
  // An unknown port returns a closed client, which gets on_error "connection refused" at delivery.
  if (it == servers_.end()) {
    client->open_ = false;
    events_.push_back([client] {
      if (client->handler_.on_error) client->handler_.on_error("connection refused");
    });
    return client;
  }
  // peer_address is read now, so changing it later affects only later connections.
  auto server_side = std::make_shared<MemoryConnection>(*this, peer_address);
  client->other_ = server_side;
  server_side->other_ = client;
  auto accept = it->second;
  // Events run in order, so bytes the client writes before delivery reach the server side after
  // on_accept has run and could set its handler.
  events_.push_back([client, server_side, accept] {
    accept(server_side);
    if (client->handler_.on_connected) client->handler_.on_connected();
  });
  return client;
}

class MemoryLocalServer : public platform::LocalServer {
 public:
  MemoryLocalServer(MemoryNetwork& net, std::string path) : net_(net), path_(std::move(path)) {}
  ~MemoryLocalServer() override { Close(); }
  void Close() override {
    // Removing the path lets a later ListenLocal take it again.
    if (!path_.empty()) net_.local_servers_.erase(path_);
    path_.clear();
  }

 private:
  MemoryNetwork& net_;
  std::string path_;
};

std::unique_ptr<platform::LocalServer> MemoryNetwork::ListenLocal(
    const std::string& path,
    std::function<void(std::shared_ptr<platform::TcpConnection>)> on_accept) {
  // A path already listened on gives nullptr.
  if (!local_servers_.emplace(path, std::move(on_accept)).second) return nullptr;
  return std::make_unique<MemoryLocalServer>(*this, path);
}

std::shared_ptr<platform::TcpConnection> MemoryNetwork::ConnectLocal(const std::string& path,
                                                                     platform::TcpHandler handler) {
  auto it = local_servers_.find(path);
  // A missing listener gives nullptr, not a closed connection with an error as Connect gives.
  if (it == local_servers_.end()) return nullptr;
  auto client = std::make_shared<MemoryConnection>(*this, "local");
  client->handler_ = std::move(handler);
  auto server_side = std::make_shared<MemoryConnection>(*this, "local");
  client->other_ = server_side;
  server_side->other_ = client;
  // The other end is there at once, as a local socket's is.
  it->second(server_side);
  return client;
}

void MemoryNetwork::LookupHostName(const std::string& address,
                                   std::function<void(std::string)> done) {
  auto it = host_names.find(address);
  // An unknown address is answered with an empty name.
  std::string name = it == host_names.end() ? std::string() : it->second;
  events_.push_back([done = std::move(done), name = std::move(name)] { done(name); });
}

// Events queued during delivery, such as a reply written from on_data, run in the same call, so it
// returns only once the queue is empty.
bool MemoryNetwork::Deliver() {
  bool any = false;
  while (!events_.empty()) {
    auto e = std::move(events_.front());
    events_.pop_front();
    e();
    any = true;
  }
  return any;
}

VirtualHost::VirtualHost()
    : host_{clock, timers, loop, dialogs, network, clipboard, serial, platform::SystemFacts{}} {
  // Network events are delivered on every loop step, before the timers.
  loop.on_step = [this] { network.Deliver(); };
}

}  // namespace telvane::testing
