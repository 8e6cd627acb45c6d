/*
 * Gives tests serial ports backed by Device records in VirtualSerialPorts, keyed by path. A
 * VirtualPort claims a device on Open by storing a pointer to its own handler there. Held checks
 * that pointer, so a port whose device another port has since claimed no longer changes it. Writes
 * are appended to written unless the device is stalled; then they only add to pending, up to
 * kMaxQueuedBytes. Receive, HangUp and LineError call the holder's callbacks synchronously.
 */
#include "support/virtual_serial.h"

namespace telvane::testing {

namespace {

class VirtualPort : public platform::SerialPort {
 public:
  VirtualPort(VirtualSerialPorts& ports, platform::SerialHandler handler)
      : ports_(ports), handler_(std::move(handler)) {}
  ~VirtualPort() override { Close(); }

  Status Open(const platform::SerialSettings& settings) override {
    // Reopening first releases whatever this port held.
    Close();
    VirtualSerialPorts::Device* device = ports_.Find(settings.device);
    if (device == nullptr) return Error{settings.device + ": No such file or directory"};
    // A device held by another port is refused, as a busy device would be.
    if (device->open) return Error{settings.device + ": Device or resource busy"};
    device->open = true;
    device->settings = settings;
    device->handler = &handler_;
    ++device->opens;
    // A non-empty path_ is what IsOpen reports and what Held looks up.
    path_ = settings.device;
    return {};
  }
  Status Apply(const platform::SerialSettings& settings) override {
    VirtualSerialPorts::Device* device = Held();
    if (device == nullptr) return Error{"the port is not open"};
    device->settings = settings;
    // The device path stays as opened, whatever settings.device the caller passes.
    device->settings.device = path_;
    return {};
  }
  void Close() override {
    if (VirtualSerialPorts::Device* device = Held()) {
      device->open = false;
      device->handler = nullptr;
      // Closing discards the stalled count, so a reopened device starts with nothing pending.
      device->pending = 0;
    }
    path_.clear();
  }
  bool IsOpen() const override { return !path_.empty(); }
  platform::WriteResult Write(std::span<const std::uint8_t> bytes) override {
    VirtualSerialPorts::Device* device = Held();
    if (device == nullptr) return platform::WriteResult::kClosed;
    if (device->stalled) {
      // The write is refused whole. For example, with pending one below the limit, a 2-byte write
      // fails and pending is unchanged.
      if (device->pending + bytes.size() > kMaxQueuedBytes)
        return platform::WriteResult::kQueueFull;
      device->pending += bytes.size();
      return platform::WriteResult::kQueued;
    }
    // An unstalled device takes the bytes at once, so pending does not grow.
    device->written.insert(device->written.end(), bytes.begin(), bytes.end());
    return platform::WriteResult::kQueued;
  }
  std::size_t PendingBytes() const override {
    const VirtualSerialPorts::Device* device = ports_.Find(path_);
    return device != nullptr ? device->pending : 0;
  }

 private:
  VirtualSerialPorts::Device* Held() const {
    if (path_.empty()) return nullptr;
    VirtualSerialPorts::Device* device = ports_.Find(path_);
    // Matching the handler's address tells this port's claim apart from a later one on the same
    // path.
    return device != nullptr && device->handler == &handler_ ? device : nullptr;
  }

  VirtualSerialPorts& ports_;
  platform::SerialHandler handler_;
  std::string path_;
};

}  // namespace

std::unique_ptr<platform::SerialPort> VirtualSerialPorts::Create(platform::SerialHandler handler) {
  // With real set, no virtual device is created or consulted.
  if (real != nullptr) return real->Create(std::move(handler));
  return std::make_unique<VirtualPort>(*this, std::move(handler));
}

VirtualSerialPorts::Device* VirtualSerialPorts::Find(const std::string& path) {
  auto it = devices_.find(path);
  return it == devices_.end() ? nullptr : &it->second;
}

std::string VirtualSerialPorts::Written(const std::string& path) {
  Device* device = Find(path);
  // An unknown path gives an empty string, the same as a device with nothing written.
  return device == nullptr ? std::string()
                           : std::string(device->written.begin(), device->written.end());
}

void VirtualSerialPorts::Receive(const std::string& path, std::span<const std::uint8_t> bytes) {
  Device* device = Find(path);
  // An unknown device, or one no port holds, ignores the event.
  if (device == nullptr || device->handler == nullptr) return;
  // A handler may close, and so destroy, the port it belongs to.
  auto on_data = device->handler->on_data;
  if (on_data) on_data(bytes);
}

void VirtualSerialPorts::HangUp(const std::string& path, const std::string& reason) {
  Device* device = Find(path);
  if (device == nullptr || device->handler == nullptr) return;
  auto on_hangup = device->handler->on_hangup;
  if (on_hangup) on_hangup(reason);
}

void VirtualSerialPorts::LineError(const std::string& path, std::uint32_t word) {
  Device* device = Find(path);
  if (device == nullptr || device->handler == nullptr) return;
  auto on_line_error = device->handler->on_line_error;
  if (on_line_error) on_line_error(word);
}

}  // namespace telvane::testing
