/*
 * Keeps the table of known newsroom peers and the queue of outgoing messages, without any socket
 * code. The program reports connections, host names, ncsIDs seen in messages and disconnections to
 * NcsTable, which keeps connected peers at the front and returns whether the table changed, so the
 * caller knows when to save it through Serialize. Queued messages are routed by their own ncsID
 * element. Start looks that identifier up in the table, fills in the event time and encodes the
 * bytes, and Finished, called once after each Start, removes the message and counts failures.
 */
#include "newsroom/mos_outgoing.h"

#include <algorithm>
#include <cctype>

#include "newsroom/mos_device.h"
#include "newsroom/mos_message.h"

namespace telvane::newsroom {
namespace {

// Bound in bytes on a cleaned field; longer values are cut to it.
constexpr std::size_t kMaxField = 128;

// Splits at every comma and trims each piece. The result always has at least one element, so an
// empty line gives one empty field and Parse may read fields[0] without a check.
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    out.push_back(TrimBlanks(line.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Commas and line breaks are removed so that a value can never split a field or a line of the
// saved file. This is what lets Parse read back exactly what Serialize writes.
std::string Clean(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ',' && c != '\r' && c != '\n' && c != '\0') out += c;
  }
  out = TrimBlanks(out);
  if (out.size() > kMaxField) out.resize(kMaxField);
  return out;
}

}  // namespace

std::string SanitiseNcsId(std::string_view text) {
  return Clean(text);
}

NcsTable NcsTable::Parse(std::string_view text) {
  NcsTable table;
  std::size_t start = 0;
  // Lines end at CR or LF. The empty piece between a CR and its LF has neither host nor address
  // and is skipped. The bound counts kept entries, not lines read.
  while (start < text.size() && table.entries_.size() < kMaxEntries) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string> fields = Fields(text.substr(start, end - start));
    start = end + 1;
    NcsEntry entry;
    entry.host = Clean(fields[0]);
    if (fields.size() > 1) entry.ncs_id = Clean(fields[1]);
    if (fields.size() > 2) {
      std::string address = fields[2];
      std::erase_if(address, [](char c) { return c == ' ' || c == '\t'; });
      entry.address = Clean(address);
    }
    if (!entry.host.empty() && entry.ncs_id.empty()) entry.ncs_id = Upper(entry.host);
    if ((entry.host.empty() && entry.address.empty()) || entry.ncs_id.empty()) continue;
    table.entries_.push_back(std::move(entry));
  }
  return table;
}

std::string NcsTable::Serialize() const {
  std::string out;
  for (const NcsEntry& e : entries_) out += e.host + "," + e.ncs_id + "," + e.address + "\r\n";
  return out;
}

// An empty identifier matches nothing, so entries still lacking an ncsID are never picked by it;
// the first match wins.
const NcsEntry* NcsTable::ForIdentifier(std::string_view ncs_id) const {
  for (const NcsEntry& e : entries_) {
    if (!ncs_id.empty() && e.ncs_id == ncs_id) return &e;
  }
  return nullptr;
}

bool NcsTable::Connected(const std::string& address, int connected_count) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const NcsEntry& e) {
    return e.address == address || e.host == address;
  });
  bool changed = false;
  if (it == entries_.end()) {
    // A full table takes no new peer and reports no change.
    if (entries_.size() >= kMaxEntries) return false;
    // Host and address are both the address; ncs_id stays empty until Identified sets it.
    entries_.push_back({Clean(address), "", Clean(address)});
    it = entries_.end() - 1;
    changed = true;
  }
  // Connected peers stand first, in the order they came.
  const auto at =
      entries_.begin() + std::clamp<std::ptrdiff_t>(connected_count - 1, 0, it - entries_.begin());
  // The clamp only ever moves the entry forward. With connected_count 3, an entry at index 7 goes
  // to index 2 and entries 2 to 6 shift back one; an entry already at index 1 stays where it is.
  if (at != it) {
    std::rotate(at, it, it + 1);
    changed = true;
  }
  return changed;
}

bool NcsTable::NamedHost(const std::string& address, const std::string& host) {
  const std::string name = Clean(host);
  if (name.empty()) return false;
  const auto by_address = std::find_if(entries_.begin(), entries_.end(),
                                       [&](const NcsEntry& e) { return e.address == address; });
  const auto by_name = std::find_if(entries_.begin(), entries_.end(), [&](const NcsEntry& e) {
    // Names compare without case, so "Studio1" finds an entry "STUDIO1"; the rename below compares
    // exactly.
    return Upper(e.host) == Upper(name);
  });
  if (by_name == entries_.end()) {
    if (by_address == entries_.end() || by_address->host == name) return false;
    by_address->host = name;
    return true;
  }
  if (by_address == by_name) return false;
  if (by_address == entries_.end()) {
    by_name->address = Clean(address);
    return true;
  }
  // The known machine from a new address: one entry, in the connected place of the address's.
  NcsEntry merged = *by_name;
  merged.address = by_address->address;
  if (!by_address->ncs_id.empty()) merged.ncs_id = by_address->ncs_id;
  *by_address = std::move(merged);
  // The address entry has already been overwritten, so erasing the name entry loses nothing, and
  // the merged entry keeps the address entry's place.
  entries_.erase(by_name);
  return true;
}

bool NcsTable::Identified(const std::string& address, std::string_view ncs_id) {
  const std::string id = Clean(ncs_id);
  if (id.empty()) return false;
  // Only the first entry for the address is updated.
  for (NcsEntry& e : entries_) {
    if (e.address == address || e.host == address) {
      if (e.ncs_id == id) return false;
      e.ncs_id = id;
      return true;
    }
  }
  return false;
}

bool NcsTable::Disconnected(const std::string& address) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const NcsEntry& e) {
    return e.address == address || e.host == address;
  });
  // An unknown address, or an entry that is already last, needs no move.
  if (it == entries_.end() || it + 1 == entries_.end()) return false;
  std::rotate(it, it + 1, entries_.end());
  return true;
}

std::string NcsIdOfMessage(std::string_view message) {
  const std::size_t open = message.find("<ncsID>");
  if (open == std::string_view::npos) return {};
  // 7 is the length of "<ncsID>". Only the first such element counts, and its text is trimmed but
  // not decoded.
  const std::size_t start = open + 7;
  const std::size_t close = message.find("</ncsID>", start);
  if (close == std::string_view::npos) return {};
  return TrimBlanks(message.substr(start, close - start));
}

std::string HeartbeatMessage(const std::string& mos_id, const std::string& ncs_id,
                             const platform::LocalTime& now) {
  std::string text;
  for (const std::string& line :
       {std::string("<mos>"), MosLine("mosID", mos_id), MosLine("ncsID", ncs_id),
        std::string("<heartbeat>"), MosLine("time", MosTimeText(now)), std::string("</heartbeat>"),
        std::string("</mos>")}) {
    // Each line ends with CR LF, the form that Start splits again.
    text += line + "\r\n";
  }
  return text;
}

void MosOutbox::Queue(std::string message) {
  if (message.empty()) return;
  if (queue_.size() >= kMaxQueued) queue_.pop_front();
  queue_.push_back(std::move(message));
}

std::optional<MosOutbox::Attempt> MosOutbox::Start(const NcsTable& table,
                                                   const platform::LocalTime& now, bool unicode) {
  // A message whose ncsID is empty finds no entry and leaves host empty; it is dropped and the
  // next one is tried.
  while (!queue_.empty()) {
    std::string& message = queue_.front();
    const std::string ncs_id = NcsIdOfMessage(message);
    const NcsEntry* entry = table.ForIdentifier(ncs_id);
    std::string host = entry == nullptr          ? ncs_id
                       : !entry->address.empty() ? entry->address
                                                 : entry->host;
    if (host.empty()) {
      queue_.pop_front();  // nobody to send it to
      continue;
    }
    static constexpr std::string_view kTimeEnd = "</roEventTime>";
    // The time goes into the queued text itself. Each Start must therefore be followed by Finished
    // before the next Start, or the same message gets a second time.
    if (const std::size_t at = message.find(kTimeEnd); at != std::string::npos) {
      message.insert(at, MosTimeText(now));
    }
    // Prepared text is one line per element; the writer ends each with CR LF again.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // start = end + 2 steps over the CR LF, and a trailing CR LF gives no empty last line:
    // "<mos>\r\n</mos>\r\n" gives two lines.
    while (start < message.size()) {
      std::size_t end = message.find("\r\n", start);
      if (end == std::string::npos) end = message.size();
      lines.push_back(message.substr(start, end - start));
      start = end + 2;
    }
    return Attempt{std::move(host), ncs_id, EncodeMosLines(lines, unicode)};
  }
  return std::nullopt;
}

void MosOutbox::Finished(bool delivered) {
  if (!queue_.empty()) queue_.pop_front();
  if (delivered) return;
  // A delivery does not reset the count; only ResetFailures or this discard do. With failures_ at
  // 5, one more failure drops the next message as well and restarts the count from 0.
  if (++failures_ > kMaxFailures) {
    if (!queue_.empty()) queue_.pop_front();
    failures_ = 0;
  }
}

}  // namespace telvane::newsroom
