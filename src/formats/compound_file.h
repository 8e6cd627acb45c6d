#pragma once

// A reader of compound files (structured storage): the header, the sector allocation table and
// its extension, the mini stream and the directory. Every chain is bounded by the file and
// checked for cycles; nothing is read outside the bytes given.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvane::formats {

enum class CompoundError {
  kNone,
  kNotCompound,   // no signature, or a header no writer produces
  kBadChain,      // a chain leaves the file, loops or is shorter than its stream
  kBadDirectory,  // the directory cannot be read or its tree is malformed
  kNoStream,      // no stream of that name under the root
};

class CompoundFile {
 public:
  // The file's bytes stay the caller's and must outlive this.
  static std::optional<CompoundFile> Open(std::string_view data, CompoundError* error);

  // A stream directly under the root storage, its name compared without regard to case.
  std::optional<std::string> ReadStream(std::u16string_view name, CompoundError* error) const;

 private:
  struct Entry {
    std::u16string name;
    std::uint8_t type = 0;
    std::uint32_t left = 0, right = 0, child = 0;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
  };

  explicit CompoundFile(std::string_view data) : data_(data) {}
  bool ReadHeader(CompoundError* error);
  // The sectors of a chain in order; nothing when it leaves the table or loops.
  std::optional<std::vector<std::uint32_t>> Chain(const std::vector<std::uint32_t>& table,
                                                  std::uint32_t start) const;
  // size bytes of the regular sectors of a chain.
  std::optional<std::string> ReadRegular(std::uint32_t start, std::uint64_t size) const;
  std::optional<std::string> ReadMini(std::uint32_t start, std::uint64_t size) const;
  std::uint64_t SectorCount() const;

  std::string_view data_;
  unsigned sector_shift_ = 9;
  unsigned mini_shift_ = 6;
  std::uint32_t mini_cutoff_ = 4096;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> mini_fat_;
  std::vector<Entry> entries_;
  std::string mini_stream_;
};

}  // namespace telvane::formats
