// roCtrl and its pending commands, and the expiry of old running orders.

#include <algorithm>

#include "newsroom/mos_device.h"

namespace telvane::newsroom {
namespace {

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, int m, int d) {
  // The year is counted from March so that a leap day falls at the end of it. For the epoch day,
  // era 4, yoe 369, doy 306 and doe 135080 give 584388 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Reads exactly count digits starting at at. It fails on a non-digit or on running past the end,
// and value then holds only the digits read so far.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  value = 0;
  for (std::size_t k = at; k < at + count; ++k) {
    if (k >= text.size() || text[k] < '0' || text[k] > '9') return false;
    value = value * 10 + (text[k] - '0');
  }
  return true;
}

std::vector<std::string> Ack(const std::string& ro_id, const std::string& status) {
  return {"<roAck>", MosLine("roID", ro_id), MosLine("roStatus", status), "</roAck>"};
}

}  // namespace

// Reads the first 19 characters as "YYYY-MM-DD" with 'T' or a blank before "hh:mm:ss" and ignores
// whatever follows, such as fractions or a zone. No zone is applied, so the result compares only
// with LocalTimeSeconds on the same local scale.
std::optional<long long> MosTimeSeconds(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (text.size() < 19 || !Digits(text, 0, 4, y) || text[4] != '-' || !Digits(text, 5, 2, mo) ||
      text[7] != '-' || !Digits(text, 8, 2, d) || (text[10] != 'T' && text[10] != ' ') ||
      !Digits(text, 11, 2, h) || text[13] != ':' || !Digits(text, 14, 2, mi) || text[16] != ':' ||
      !Digits(text, 17, 2, s)) {
    return std::nullopt;
  }
  // Ranges are checked per field only, so a day 31 passes in any month. A second of 60 is allowed.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  return DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

// Month and day are clamped into range so that the day count works even for an unset local time.
long long LocalTimeSeconds(const platform::LocalTime& t) {
  return DaysFromCivil(t.year, std::clamp(t.month, 1, 12), std::clamp(t.day, 1, 31)) * 86400 +
         t.hour * 3600 + t.minute * 60 + t.second;
}

// The hours setting switches expiry off at 0 or below. A start that cannot be read never expires.
// With 6 hours, a running order expires once now passes its start by more than 21600 seconds.
bool MosDevice::Expired(const std::string& ed_start, const platform::LocalTime& now) const {
  if (settings_.delete_after_hours <= 0) return false;
  const std::optional<long long> start = MosTimeSeconds(ed_start);
  return start && *start + settings_.delete_after_hours * 3600LL < LocalTimeSeconds(now);
}

// Builds a pending command from a roCtrl body. It answers NAK for an unknown command, and for any
// command other than SIGNAL whose running order or story is not known. SIGNAL is answered with the
// story on air.
std::vector<std::string> MosDevice::Control(const MosElement& body) {
  MosCommand command;
  command.ro_id = body.Value("roID");
  command.story_id = body.Value("storyID");
  command.item_id = body.Value("itemID");
  command.time = body.Value("roCtrlTime");
  command.command = body.Value("roCtrlCmd");
  // The standard form carries the command in its own element (and the item's identifiers in
  // an item element).
  if (command.command.empty()) command.command = body.Value("command");
  if (const MosElement* item = body.Child("item"); item != nullptr && command.item_id.empty()) {
    command.item_id = item->Value("itemID");
  }
  const bool signal = command.command == "SIGNAL";
  static constexpr std::string_view kCommands[] = {"READY", "EXECUTE", "PAUSE", "STOP", "SIGNAL"};
  const bool known =
      std::find(std::begin(kCommands), std::end(kCommands), command.command) != std::end(kCommands);
  MosRunningOrder* ro = FindRunningOrder(command.ro_id);
  // Without a story identifier, the running order only has to have at least one story.
  const bool story_known =
      ro != nullptr &&
      (command.story_id.empty() ? !ro->stories.empty()
                                : FindEntry(command.ro_id, command.story_id) != nullptr);
  if (!known || (!signal && !story_known)) return Ack(command.ro_id, "NAK");
  // An identical command already pending is not added twice. Others are inserted before the first
  // one whose time text is not earlier, so the list stays ordered by time text. An empty time
  // sorts first, and a new command goes ahead of older ones with the same time.
  if (std::find(pending_.begin(), pending_.end(), command) == pending_.end()) {
    auto at = std::find_if(pending_.begin(), pending_.end(),
                           [&](const MosCommand& c) { return c.time >= command.time; });
    pending_.insert(at, command);
  }
  if (!signal) return Ack(command.ro_id, "OK");
  std::string ro_id, story_id, item_id;
  // Identifiers are sent only while prompting an air story. The item is taken from the last event
  // only when that event belongs to the same running order and story.
  if (run_.store().prompting()) {
    if (const store::r_object* air = run_.FindAirStory().entry;
        air != nullptr && air != run_.run_end()) {
      ro_id = air->remote_key;
      story_id = air->load_id;
      if (last_event_.ro_id == ro_id && last_event_.story_id == story_id) {
        item_id = last_event_.item_id;
      }
    }
  }
  return {"<roAck>",
          MosLine("roID", ro_id),
          MosLine("storyID", story_id),
          MosLine("itemID", item_id),
          MosLine("roStatus", "OK"),
          "</roAck>"};
}

// Only the front command is examined, since the list is kept in time order. A command without a
// time, or with an unreadable one, is due at once.
std::optional<MosCommand> MosDevice::TakeDueCommand(const platform::LocalTime& now) {
  if (pending_.empty()) return std::nullopt;
  const MosCommand& first = pending_.front();
  if (!first.time.empty()) {
    const std::optional<long long> at = MosTimeSeconds(first.time);
    // A time that cannot be read is no reason to keep the command for ever.
    if (at && *at > LocalTimeSeconds(now)) return std::nullopt;
  }
  MosCommand due = first;
  pending_.erase(pending_.begin());
  return due;
}

// An index past the end is ignored.
void MosDevice::RemovePendingCommand(std::size_t index) {
  if (index < pending_.size())
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
}

void MosDevice::SetLastEvent(std::string ro_id, std::string story_id, std::string item_id) {
  last_event_ = {std::move(ro_id), std::move(story_id), std::move(item_id)};
}

bool MosDevice::RemoveRunningOrder(const std::string& ro_id) {
  if (FindRunningOrder(ro_id) == nullptr) return false;
  std::erase_if(running_orders_, [&](const MosRunningOrder& ro) { return ro.ro_id == ro_id; });
  Rebuild();
  return true;
}

// At most one running order is removed per call, and its notice is returned, so the caller repeats
// the call until nothing comes back.
std::optional<MosNotice> MosDevice::ExpireRunningOrders(const platform::LocalTime& now) {
  for (const MosRunningOrder& ro : running_orders_) {
    if (!Expired(ro.ed_start, now)) continue;
    MosNotice notice{1269, ": " + ro.slug};
    // The identifier is copied first because the removal erases the element that ro refers to.
    RemoveRunningOrder(std::string(ro.ro_id));
    return notice;
  }
  return std::nullopt;
}

}  // namespace telvane::newsroom
