#pragma once

// Members of a zip archive (stored or deflated), as office documents package their parts.
// Offsets and sizes are checked against the bytes given; a member is inflated only up to its
// stated size and a limit, and its checksum is verified.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvane::formats {

class ZipArchive {
 public:
  // Nothing when the bytes hold no readable central directory. The bytes must outlive this.
  static std::optional<ZipArchive> Open(std::string_view data);

  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // The member's bytes; nothing when it is missing, damaged or larger than limit.
  std::optional<std::string> Read(std::string_view name, std::size_t limit) const;

 private:
  struct Member {
    std::string name;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressed = 0;
    std::uint32_t size = 0;
    std::uint32_t local_header = 0;
  };
  explicit ZipArchive(std::string_view data) : data_(data) {}
  const Member* Find(std::string_view name) const;

  std::string_view data_;
  std::vector<Member> members_;
};

}  // namespace telvane::formats
