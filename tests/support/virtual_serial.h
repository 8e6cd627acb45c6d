#pragma once

// Serial devices for tests: each device path a test names can be opened; what is written to
// it is kept, bytes and failures can be made to arrive, and a stalled device takes no bytes,
// so its writer's queue fills. With real set, ports come from the real adapter instead
// (pseudo-terminal pairs of the integration tests).

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/serial.h"

namespace telvane::testing {

class VirtualSerialPorts : public platform::SerialPorts {
 public:
  struct Device {
    std::vector<std::uint8_t> written;
    platform::SerialSettings settings;  // as last opened or applied
    bool open = false;
    bool stalled = false;
    std::size_t pending = 0;  // written while stalled
    int opens = 0;
    platform::SerialHandler* handler = nullptr;  // of the port holding it
  };

  std::unique_ptr<platform::SerialPort> Create(platform::SerialHandler handler) override;

  // A device that can be opened.
  Device& Add(const std::string& path) { return devices_[path]; }
  Device* Find(const std::string& path);
  std::string Written(const std::string& path);
  // Events of the port holding the device, raised at once (the test is the main thread).
  void Receive(const std::string& path, std::span<const std::uint8_t> bytes);
  void HangUp(const std::string& path, const std::string& reason);
  void LineError(const std::string& path, std::uint32_t word);

  platform::SerialPorts* real = nullptr;

 private:
  std::map<std::string, Device> devices_;
};

}  // namespace telvane::testing
