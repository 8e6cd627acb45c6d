/*
 * Parses a compound file held in the caller's bytes and reads streams from it by name. Open builds
 * the object over the bytes and runs ReadHeader, which checks the header and gathers the
 * allocation table from the header's sector list and its extension chain. ReadHeader then reads
 * every entry along the directory chain and, when a mini table is named, loads that table and
 * copies the root's stream in as the mini stream. ReadStream walks the tree under the root and
 * passes the matching entry to ReadMini or ReadRegular by its size; both resolve their sectors
 * through Chain. Each failure is reported through the optional error pointer and an empty
 * optional.
 */
#include "formats/compound_file.h"

#include <algorithm>

namespace telvane::formats {

namespace {

constexpr std::string_view kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kHeaderFatEntries = 109;
constexpr std::uint8_t kStreamEntry = 2;
constexpr std::uint8_t kRootEntry = 5;

// Little-endian, with the byte at at lowest; the caller keeps at + 3 inside d, as there is no
// bounds check here.
std::uint32_t U32(std::string_view d, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[at])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[at + 3])) << 24;
}

std::uint16_t U16(std::string_view d, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(d[at]) |
                                    static_cast<std::uint8_t>(d[at + 1]) << 8);
}

// Only ASCII a to z are folded, so names that differ in the case of other letters still differ.
char16_t Folded(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return Folded(x) == Folded(y); });
}

void Fail(CompoundError* error, CompoundError what) {
  if (error != nullptr) *error = what;
}

}  // namespace

// The error is reset to kNone first so that a success leaves no stale reason; on failure the
// partly built object is dropped.
std::optional<CompoundFile> CompoundFile::Open(std::string_view data, CompoundError* error) {
  Fail(error, CompoundError::kNone);
  CompoundFile file(data);
  if (!file.ReadHeader(error)) return std::nullopt;
  return file;
}

std::uint64_t CompoundFile::SectorCount() const {
  const std::uint64_t size = std::uint64_t{1} << sector_shift_;
  // Sector 0 starts after the header, which takes one sector's room, so the count is the rest of
  // the data rounded up: with 512-byte sectors and 1600 bytes, (1600 - 512 + 511) / 512 = 3, the
  // last one partial. Data no bigger than a header has no sectors.
  if (data_.size() <= size) return 0;
  return (data_.size() - size + size - 1) / size;
}

bool CompoundFile::ReadHeader(CompoundError* error) {
  // 512 bytes is the smallest header read below; every fixed offset up to 0x4C + 109 * 4 = 0x200
  // lies within it.
  if (data_.size() < 512 || data_.substr(0, 8) != kSignature || U16(data_, 0x1C) != 0xFFFE) {
    Fail(error, CompoundError::kNotCompound);
    return false;
  }
  sector_shift_ = U16(data_, 0x1E);
  mini_shift_ = U16(data_, 0x20);
  // Only 512- and 4096-byte sectors and 64-byte mini sectors are accepted, which bounds every
  // shift used after this.
  if ((sector_shift_ != 9 && sector_shift_ != 12) || mini_shift_ != 6) {
    Fail(error, CompoundError::kNotCompound);
    return false;
  }
  const std::size_t sector_size = std::size_t{1} << sector_shift_;
  const std::size_t per_sector = sector_size / 4;
  const std::uint64_t sectors = SectorCount();
  const std::uint32_t fat_sectors = U32(data_, 0x2C);
  const std::uint32_t first_directory = U32(data_, 0x30);
  mini_cutoff_ = U32(data_, 0x38);
  const std::uint32_t first_mini_fat = U32(data_, 0x3C);
  std::uint32_t difat_sector = U32(data_, 0x44);
  const std::uint32_t difat_sectors = U32(data_, 0x48);
  // Counts larger than the file could hold are refused before any walk relies on them.
  if (fat_sectors > sectors || difat_sectors > sectors) {
    Fail(error, CompoundError::kBadChain);
    return false;
  }

  // The sectors of the allocation table: 109 in the header, the rest in a chain of extension
  // sectors whose last entry names the next one.
  std::vector<std::uint32_t> fat_list;
  for (std::size_t i = 0; i < kHeaderFatEntries && fat_list.size() < fat_sectors; ++i) {
    fat_list.push_back(U32(data_, 0x4C + i * 4));
  }
  // Marks extension sectors already followed, so a chain that names one again ends in kBadChain
  // instead of looping.
  std::vector<bool> seen(sectors, false);
  for (std::uint32_t n = 0; fat_list.size() < fat_sectors; ++n) {
    // The index is checked before seen is read, and n bounds the walk by the declared count of
    // extension sectors.
    if (n >= difat_sectors || difat_sector >= sectors || seen[difat_sector]) {
      Fail(error, CompoundError::kBadChain);
      return false;
    }
    seen[difat_sector] = true;
    // Sector s begins at (s + 1) times the sector size because the header fills the first sector's
    // room: sector 3 of 512 bytes starts at 2048.
    const std::size_t at = (std::size_t{difat_sector} + 1) << sector_shift_;
    if (at + sector_size > data_.size()) {
      Fail(error, CompoundError::kBadChain);
      return false;
    }
    // The last four bytes of each extension sector hold the next one's number, so a 512-byte
    // sector lists 127 table sectors, not 128.
    for (std::size_t i = 0; i + 1 < per_sector && fat_list.size() < fat_sectors; ++i) {
      fat_list.push_back(U32(data_, at + i * 4));
    }
    difat_sector = U32(data_, at + (per_sector - 1) * 4);
  }
  // The table is the listed sectors laid end to end; entry k of fat_ is the successor of sector k.
  fat_.reserve(fat_list.size() * per_sector);
  for (const std::uint32_t s : fat_list) {
    const std::size_t at = (std::size_t{s} + 1) << sector_shift_;
    if (s >= sectors || at + sector_size > data_.size()) {
      Fail(error, CompoundError::kBadChain);
      return false;
    }
    for (std::size_t i = 0; i < per_sector; ++i) fat_.push_back(U32(data_, at + i * 4));
  }

  // The directory: its sectors hold entries of 128 bytes; the first is the root.
  const auto directory_chain = Chain(fat_, first_directory);
  // An empty chain would leave no root entry for the check below to read.
  if (!directory_chain || directory_chain->empty()) {
    Fail(error, CompoundError::kBadDirectory);
    return false;
  }
  for (const std::uint32_t s : *directory_chain) {
    const std::size_t at = (std::size_t{s} + 1) << sector_shift_;
    if (s >= sectors || at + sector_size > data_.size()) {
      Fail(error, CompoundError::kBadDirectory);
      return false;
    }
    // Each sector holds a whole number of entries: 4 of 128 bytes in 512, 32 in 4096.
    for (std::size_t e = at; e + kEntrySize <= at + sector_size; e += kEntrySize) {
      Entry entry;
      // The stored length is capped at the 64-byte name field, and a zero character ends the name
      // early.
      const std::size_t name_bytes = std::min<std::size_t>(U16(data_, e + 0x40), 64);
      for (std::size_t i = 0; i + 1 < name_bytes; i += 2) {
        const char16_t c = U16(data_, e + i);
        if (c == 0) break;
        entry.name.push_back(c);
      }
      entry.type = static_cast<std::uint8_t>(data_[e + 0x42]);
      entry.left = U32(data_, e + 0x44);
      entry.right = U32(data_, e + 0x48);
      entry.child = U32(data_, e + 0x4C);
      entry.start = U32(data_, e + 0x74);
      entry.size = U32(data_, e + 0x78);
      // Files of 512-byte sectors may leave garbage in the size's high half.
      if (sector_shift_ == 12) entry.size |= std::uint64_t{U32(data_, e + 0x7C)} << 32;
      entries_.push_back(std::move(entry));
    }
  }
  if (entries_[0].type != kRootEntry) {
    Fail(error, CompoundError::kBadDirectory);
    return false;
  }

  // The mini stream lives in the root's chain; its table in a chain of its own.
  if (first_mini_fat != kEndOfChain && first_mini_fat != kFree) {
    const auto mini_chain = Chain(fat_, first_mini_fat);
    if (!mini_chain) {
      Fail(error, CompoundError::kBadChain);
      return false;
    }
    for (const std::uint32_t s : *mini_chain) {
      const std::size_t at = (std::size_t{s} + 1) << sector_shift_;
      if (s >= sectors || at + sector_size > data_.size()) {
        Fail(error, CompoundError::kBadChain);
        return false;
      }
      for (std::size_t i = 0; i < per_sector; ++i) mini_fat_.push_back(U32(data_, at + i * 4));
    }
    // The root's start and size name the mini stream in regular sectors; it is held whole so that
    // ReadMini can index it by offset.
    auto mini = ReadRegular(entries_[0].start, entries_[0].size);
    if (!mini) {
      Fail(error, CompoundError::kBadChain);
      return false;
    }
    mini_stream_ = std::move(*mini);
  }
  return true;
}

std::optional<std::vector<std::uint32_t>> CompoundFile::Chain(
    const std::vector<std::uint32_t>& table, std::uint32_t start) const {
  std::vector<std::uint32_t> chain;
  std::vector<bool> seen(table.size(), false);
  // Bounds and seen are checked before table[s] is read for the next step, so an out-of-range
  // successor or a loop returns nothing; a start of kEndOfChain gives an empty chain.
  for (std::uint32_t s = start; s != kEndOfChain; s = table[s]) {
    if (s >= table.size() || seen[s]) return std::nullopt;
    seen[s] = true;
    chain.push_back(s);
  }
  return chain;
}

std::optional<std::string> CompoundFile::ReadRegular(std::uint32_t start,
                                                     std::uint64_t size) const {
  if (size == 0) return std::string();
  const auto chain = Chain(fat_, start);
  const std::size_t sector_size = std::size_t{1} << sector_shift_;
  // The chain must cover the size rounded up to whole sectors: 1000 bytes of 512-byte sectors need
  // 2. Any further sectors are skipped by the break below.
  if (!chain || chain->size() < (size + sector_size - 1) / sector_size) return std::nullopt;
  std::string out;
  out.reserve(static_cast<std::size_t>(size));
  const std::uint64_t sectors = SectorCount();
  for (const std::uint32_t s : *chain) {
    if (out.size() >= size) break;
    const std::size_t at = (std::size_t{s} + 1) << sector_shift_;
    // The last sector is read only as far as the size needs, so the file may end inside it.
    const std::size_t n = std::min<std::size_t>(sector_size, size - out.size());
    if (s >= sectors || at + n > data_.size()) return std::nullopt;
    out.append(data_.substr(at, n));
  }
  return out;
}

std::optional<std::string> CompoundFile::ReadMini(std::uint32_t start, std::uint64_t size) const {
  if (size == 0) return std::string();
  const auto chain = Chain(mini_fat_, start);
  const std::size_t sector_size = std::size_t{1} << mini_shift_;
  if (!chain || chain->size() < (size + sector_size - 1) / sector_size) return std::nullopt;
  std::string out;
  out.reserve(static_cast<std::size_t>(size));
  for (const std::uint32_t s : *chain) {
    if (out.size() >= size) break;
    // Mini sector s lies at s * 64 in the mini stream, with no header before it.
    const std::size_t at = std::size_t{s} << mini_shift_;
    const std::size_t n = std::min<std::size_t>(sector_size, size - out.size());
    if (at + n > mini_stream_.size()) return std::nullopt;
    out.append(mini_stream_, at, n);
  }
  return out;
}

std::optional<std::string> CompoundFile::ReadStream(std::u16string_view name,
                                                    CompoundError* error) const {
  Fail(error, CompoundError::kNone);
  // The root's children form a tree through left and right; each entry is visited once.
  std::vector<bool> seen(entries_.size(), false);
  // Only the root's child tree is walked, through left and right; children of storages are never
  // entered, so only streams directly under the root are found.
  std::vector<std::uint32_t> pending{entries_[0].child};
  while (!pending.empty()) {
    const std::uint32_t i = pending.back();
    pending.pop_back();
    if (i == kNoEntry) continue;
    // A repeated or out-of-range index means the tree is malformed or loops.
    if (i >= entries_.size() || seen[i]) {
      Fail(error, CompoundError::kBadDirectory);
      return std::nullopt;
    }
    seen[i] = true;
    const Entry& e = entries_[i];
    if (e.type == kStreamEntry && SameName(e.name, name)) {
      // Streams below the cutoff are read from mini sectors, and equal or larger ones from regular
      // sectors. The first match ends the search, so if it fails to read, later entries of the
      // same name are not tried.
      auto bytes = e.size < mini_cutoff_ ? ReadMini(e.start, e.size) : ReadRegular(e.start, e.size);
      if (!bytes) Fail(error, CompoundError::kBadChain);
      return bytes;
    }
    pending.push_back(e.left);
    pending.push_back(e.right);
  }
  Fail(error, CompoundError::kNoStream);
  return std::nullopt;
}

}  // namespace telvane::formats
