#pragma once

// The MOS device on the network: the listeners on "mosServerPort" and the port below it (peers
// open one connection per port), each accepted connection given a slot of the device, its
// bytes handed over and the device's replies written back in one send each.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "newsroom/mos_device.h"
#include "platform/host.h"

namespace telvane::app {

class MosLink {
 public:
  // A status-line message: catalogue texts with the text between them.
  using Status = std::function<void(const newsroom::MosNotice& notice)>;

  MosLink(platform::Network& network, const platform::Clock& clock, runorder::RunOrder& run,
          newsroom::MosDeviceSettings settings, Status status);
  ~MosLink();
  MosLink(const MosLink&) = delete;
  MosLink& operator=(const MosLink&) = delete;

  // Opens both listeners; false (and nothing listens) when the upper port cannot be taken.
  bool Listen(std::uint16_t port);
  void Close();
  bool listening() const { return !servers_.empty(); }
  std::uint16_t port() const;
  int connection_count() const { return device_.connection_count(); }
  const newsroom::MosDevice& device() const { return device_; }
  newsroom::MosDevice& device() { return device_; }

 private:
  struct Peer {
    std::shared_ptr<platform::TcpConnection> connection;
    int slot = -1;
  };
  void Accept(std::shared_ptr<platform::TcpConnection> connection);
  void Received(int slot, std::span<const std::uint8_t> bytes);
  void Drop(int slot, bool report);

  platform::Network& network_;
  const platform::Clock& clock_;
  newsroom::MosDevice device_;
  Status status_;
  std::vector<std::unique_ptr<platform::TcpServer>> servers_;
  std::vector<Peer> peers_;
};

}  // namespace telvane::app
