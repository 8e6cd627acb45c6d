/*
 * Reads members of a zip archive held entirely in memory. Open finds the end record by searching
 * back from the end, then parses each central directory entry into a Member without touching the
 * data. Read finds a member by exact name, locates its data through the local header, copies a
 * stored member or inflates a deflated one into a buffer of its stated size, and accepts the bytes
 * only when their CRC-32 matches the directory's.
 */
#include "formats/zip_archive.h"

#include <zlib.h>

#include <algorithm>

namespace telvane::formats {

namespace {

constexpr std::uint32_t kEndRecord = 0x06054B50;
constexpr std::uint32_t kDirectoryRecord = 0x02014B50;
constexpr std::uint32_t kLocalRecord = 0x04034B50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kDirectorySize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

struct Bytes {
  std::string_view d;
  bool Has(std::size_t at, std::size_t n) const { return at <= d.size() && n <= d.size() - at; }
  std::uint16_t U16(std::size_t at) const {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(d[at]) |
                                      static_cast<std::uint8_t>(d[at + 1]) << 8);
  }
  std::uint32_t U32(std::size_t at) const {
    return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
  }
};

}  // namespace

std::optional<ZipArchive> ZipArchive::Open(std::string_view data) {
  const Bytes b{data};
  if (data.size() < kEndSize) return std::nullopt;
  // The end record sits in the last 22 bytes plus at most a 65535-byte comment.
  std::size_t end = std::string_view::npos;
  // Search starts at the last offset where a 22-byte record fits and goes back no further than a
  // full-length comment allows, taking the first match from the end.
  const std::size_t lowest = data.size() > kEndSize + 0xFFFF ? data.size() - kEndSize - 0xFFFF : 0;
  for (std::size_t at = data.size() - kEndSize + 1; at-- > lowest;) {
    if (b.U32(at) == kEndRecord) {
      end = at;
      break;
    }
  }
  if (end == std::string_view::npos) return std::nullopt;
  // The entry count, the directory's size and its offset sit at bytes 10, 12 and 16 of the end
  // record.
  const std::size_t count = b.U16(end + 10);
  const std::size_t directory_size = b.U32(end + 12);
  std::size_t at = b.U32(end + 16);
  if (!b.Has(at, directory_size)) return std::nullopt;
  ZipArchive zip(data);
  const std::size_t directory_end = at + directory_size;
  for (std::size_t i = 0; i < count; ++i) {
    if (at + kDirectorySize > directory_end || b.U32(at) != kDirectoryRecord) return std::nullopt;
    Member m;
    m.method = b.U16(at + 10);
    m.crc = b.U32(at + 16);
    m.compressed = b.U32(at + 20);
    m.size = b.U32(at + 24);
    const std::size_t name_size = b.U16(at + 28);
    const std::size_t extra = std::size_t{b.U16(at + 30)} + b.U16(at + 32);
    m.local_header = b.U32(at + 42);
    // The entry's name, extra field and comment must fit inside the directory as its size states,
    // or the whole archive is refused.
    if (at + kDirectorySize + name_size + extra > directory_end) return std::nullopt;
    m.name = std::string(data.substr(at + kDirectorySize, name_size));
    at += kDirectorySize + name_size + extra;
    zip.members_.push_back(std::move(m));
  }
  return zip;
}

const ZipArchive::Member* ZipArchive::Find(std::string_view name) const {
  const auto it = std::find_if(members_.begin(), members_.end(),
                               [&](const Member& m) { return m.name == name; });
  return it == members_.end() ? nullptr : &*it;
}

std::optional<std::string> ZipArchive::Read(std::string_view name, std::size_t limit) const {
  const Member* m = Find(name);
  // The limit is checked against the stated size before any buffer is allocated.
  if (m == nullptr || m->size > limit) return std::nullopt;
  const Bytes b{data_};
  const std::size_t local = m->local_header;
  if (!b.Has(local, kLocalSize) || b.U32(local) != kLocalRecord) return std::nullopt;
  // Data starts after the local header's fixed 30 bytes, its name and its extra field, whose
  // lengths are read from the local header itself, not the directory.
  const std::size_t start = local + kLocalSize + b.U16(local + 26) + b.U16(local + 28);
  if (!b.Has(start, m->compressed)) return std::nullopt;
  const std::string_view packed = data_.substr(start, m->compressed);
  std::string out;
  if (m->method == kStored) {
    if (m->compressed != m->size) return std::nullopt;
    out = std::string(packed);
  } else if (m->method == kDeflated) {
    out.resize(m->size);
    z_stream z{};
    // -MAX_WBITS selects raw deflate data with no zlib header, as zip members store it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH into a buffer of exactly the stated size: output that does not end the stream
    // within it gives a result other than Z_STREAM_END.
    const int result = inflate(&z, Z_FINISH);
    const std::size_t produced = z.total_out;
    inflateEnd(&z);
    // The stated size is all there is: a member that would inflate further is damaged.
    if (result != Z_STREAM_END || produced != m->size) return std::nullopt;
  } else {
    return std::nullopt;
  }
  const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data()),
                         static_cast<uInt>(out.size()));
  // The checksum covers the bytes produced, so it also guards stored members.
  if (crc != m->crc) return std::nullopt;
  return out;
}

}  // namespace telvane::formats
