/*
 * Acts as the MOS device of the run order. Connect hands out up to kSlots slots, and Receive turns
 * each slot's framed messages into encoded replies and notices. Handle checks the mosID and
 * dispatches on the first element after the header elements, and Wrap puts the header around the
 * answer. Running orders are kept sorted by their edit start. Rebuild makes the script's run order
 * follow them and deletes stories that none of them still lists. Each slot keeps its last reply,
 * so a message sent again with the same messageID is answered again without being handled twice.
 */
#include "newsroom/mos_device.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <utility>

#include "runorder/story_status.h"
#include "store/code_pages.h"
#include "store/line_record.h"

namespace telvane::newsroom {
namespace {

constexpr int kInvalidCommandNotice = 1267;
constexpr int kUnsupportedNotice = 933;
constexpr int kRunOrderUpdatedNotice = 233;
constexpr int kStoryNotice = 180;
constexpr int kRemovedNotice = 325;

std::string Upper(std::string text) {
  // The character goes through unsigned char so that bytes above 127 do not reach toupper as
  // negative values.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The elements that identify a message rather than say what it is.
bool IsHeaderElement(std::string_view name) {
  return name == "mosID" || name == "ncsID" || name == "messageID";
}

}  // namespace

// Year modulo 10000 and fields clamped to 0..99 keep every field at its printed width, so the text
// always fits the 32-byte buffer.
std::string MosTimeText(const platform::LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year % 10000,
                std::clamp(t.month, 0, 99), std::clamp(t.day, 0, 99), std::clamp(t.hour, 0, 99),
                std::clamp(t.minute, 0, 99), std::clamp(t.second, 0, 99));
  return text;
}

MosDevice::MosDevice(runorder::RunOrder& run, MosDeviceSettings settings)
    : run_(run), settings_(std::move(settings)) {}

// The first unused slot is taken and reset before use, so nothing of an earlier connection carries
// over. Without a free slot the result is empty and no connection is made.
std::optional<int> MosDevice::Connect() {
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    if (!slot.used) {
      slot = Slot{};
      slot.used = true;
      slot.framer.emplace(settings_.unicode, settings_.buffer_limit);
      return i;
    }
  }
  return std::nullopt;
}

void MosDevice::Disconnect(int slot) {
  // Resetting the slot frees it for Connect and forgets its framer and its last reply. A slot
  // number outside the range is ignored.
  if (slot >= 0 && slot < kSlots) slots_[static_cast<std::size_t>(slot)] = Slot{};
}

int MosDevice::connection_count() const {
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.used; }));
}

MosOutput MosDevice::Receive(int slot_number, std::span<const std::uint8_t> bytes,
                             const platform::LocalTime& now) {
  MosOutput out;
  // A bad slot number or an unused slot gives an empty output.
  if (slot_number < 0 || slot_number >= kSlots) return out;
  Slot& slot = slots_[static_cast<std::size_t>(slot_number)];
  if (!slot.used) return out;
  // When the framer refuses the bytes, whatever it held is discarded and the output asks for the
  // connection to be dropped.
  if (!slot.framer->Append(bytes)) {
    slot.framer->Clear();
    out.drop = true;
    return out;
  }
  while (std::optional<std::string> text = slot.framer->Next()) {
    const MosReadResult read = ReadMosMessage(*text);
    if (!read.root) continue;  // bytes before a message that never began: nothing to answer
    const std::string message_id = read.root->Value("messageID");
    // A repeated messageID gets the stored reply again. An empty messageID never matches, so such
    // messages are always handled.
    if (!message_id.empty() && message_id == slot.last_message_id) {
      out.replies.push_back(slot.last_reply);
      continue;
    }
    // Notices of the rebuild are collected apart from the message's own and inserted before those,
    // at the count taken before handling.
    const std::size_t own_notices = out.notices.size();
    rebuild_notices_.clear();
    std::vector<std::uint8_t> reply =
        EncodeMosLines(Handle(*read.root, now, out), settings_.unicode);
    // The message's own notice (a story replaced, a refusal) comes last and stays in view.
    out.notices.insert(out.notices.begin() + static_cast<std::ptrdiff_t>(own_notices),
                       rebuild_notices_.begin(), rebuild_notices_.end());
    rebuild_notices_.clear();
    // The reply is stored even when the messageID is empty, but it can then never be repeated.
    slot.last_message_id = message_id;
    slot.last_reply = reply;
    out.replies.push_back(std::move(reply));
  }
  return out;
}

std::vector<std::string> MosDevice::Wrap(const Header& header,
                                         std::vector<std::string> body) const {
  std::vector<std::string> lines = {"<mos>", MosLine("mosID", header.mos_id),
                                    MosLine("ncsID", header.ncs_id)};
  if (!header.message_id.empty()) lines.push_back(MosLine("messageID", header.message_id));
  lines.insert(lines.end(), std::make_move_iterator(body.begin()),
               std::make_move_iterator(body.end()));
  lines.push_back("</mos>");
  return lines;
}

std::vector<std::string> MosDevice::PlainAck(const std::string& ro_id,
                                             const std::string& status) const {
  return {"<roAck>", MosLine("roID", ro_id), MosLine("roStatus", status), "</roAck>"};
}

std::vector<std::string> MosDevice::RunningOrderAck(const MosRunningOrder& ro) const {
  std::vector<std::string> body = {"<roAck>", MosLine("roID", ro.ro_id), MosLine("roStatus", "OK")};
  for (const std::string& story : ro.stories) {
    body.push_back(MosLine("storyID", story));
    body.push_back(MosLine("status", "NEW"));
  }
  body.push_back("</roAck>");
  return body;
}

std::vector<std::string> MosDevice::Handle(const MosElement& mos, const platform::LocalTime& now,
                                           MosOutput& out) {
  Header header{mos.Value("mosID"), mos.Value("ncsID"), mos.Value("messageID")};
  // The mosID is compared without regard to case. On a mismatch the answer carries this device's
  // own mosID and the last accepted ncsID, and last_ncs_id_ stays unchanged.
  if (Upper(header.mos_id) != Upper(settings_.mos_id)) {
    out.notices.push_back({kInvalidCommandNotice, {}});
    Header own{settings_.mos_id, last_ncs_id_, header.message_id};
    return Wrap(own, PlainAck("", "Invalid Command"));
  }
  last_ncs_id_ = header.ncs_id;
  out.ncs_id = header.ncs_id;
  const MosElement* body = nullptr;
  // The body is the first child that is not mosID, ncsID or messageID. A message without one has
  // an empty type and ends as unsupported.
  for (const MosElement& child : mos.children) {
    if (!IsHeaderElement(child.name)) {
      body = &child;
      break;
    }
  }
  const std::string type = body ? body->name : std::string();
  if (type == "heartbeat") {
    return Wrap(header, {"<heartbeat>", MosLine("time", MosTimeText(now)), "</heartbeat>"});
  }
  if (type == "reqMachInfo") return Wrap(header, MachineInfo(now));
  if (type == "roCreate" || type == "roReplace") {
    return Wrap(header, CreateRunningOrder(*body, header, type == "roReplace", now));
  }
  if (type == "roDelete") return Wrap(header, DeleteRunningOrder(*body));
  if (type == "roStorySend") return Wrap(header, SendStory(*body, header, out));
  if (type == "roStoryAppend") return Wrap(header, AppendStories(*body));
  if (type == "roStoryInsert") return Wrap(header, InsertStories(*body));
  if (type == "roStoryDelete") return Wrap(header, DeleteStories(*body));
  if (type == "roStoryMove") return Wrap(header, MoveStory(*body));
  if (type == "roStorySwap") return Wrap(header, SwapStories(*body));
  if (type == "roElementAction") return Wrap(header, ElementAction(*body, out, header.ncs_id));
  if (type == "roReq") return Wrap(header, ListRunningOrder(*body));
  if (type == "roReqAll") return Wrap(header, ListAllRunningOrders());
  if (type == "roCtrl") return Wrap(header, Control(*body));
  out.notices.push_back({kUnsupportedNotice, ": " + header.ncs_id});
  return Wrap(header, PlainAck(body ? body->Value("roID") : std::string(), "Unsupported Command"));
}

std::vector<std::string> MosDevice::MachineInfo(const platform::LocalTime& now) const {
  // The profile list and mosRev are fixed, and the other fields come from the settings.
  return {"<listMachInfo>",
          MosLine("manufacturer", "QMR-Orvalstone Ltd"),
          MosLine("model", "Telvane"),
          MosLine("hwRev", settings_.hardware),
          MosLine("swRev", settings_.software_version),
          MosLine("DOM", settings_.build_date),
          MosLine("SN", settings_.serial_number),
          MosLine("ID", settings_.mos_id),
          MosLine("time", MosTimeText(now)),
          MosLine("opTime", settings_.start_time),
          MosLine("mosRev", "2.6"),
          "<supportedProfiles deviceType=\"MOS\">",
          "<mosProfile number=\"0\">YES</mosProfile>",
          "<mosProfile number=\"1\">YES</mosProfile>",
          "<mosProfile number=\"2\">YES</mosProfile>",
          "</supportedProfiles>",
          "</listMachInfo>"};
}

MosRunningOrder* MosDevice::FindRunningOrder(const std::string& ro_id) {
  auto it = std::find_if(running_orders_.begin(), running_orders_.end(),
                         [&](const MosRunningOrder& ro) { return ro.ro_id == ro_id; });
  return it == running_orders_.end() ? nullptr : &*it;
}

std::vector<std::string> MosDevice::CreateRunningOrder(const MosElement& body, const Header& header,
                                                       bool replace,
                                                       const platform::LocalTime& now) {
  (void)replace;  // roReplace and roCreate both start the running order afresh
  const std::string ro_id = body.Value("roID");
  // A running order without an identifier is refused before anything changes.
  if (ro_id.empty()) return PlainAck(ro_id, "NAK");
  // A running order that would expire at once is refused and leaves everything as it was.
  if (!body.Value("roEdStart").empty() && Expired(body.Value("roEdStart"), now)) {
    return PlainAck(ro_id, "NAK");
  }
  // A running order with the same identifier is removed first, so a create acts as a replace.
  std::erase_if(running_orders_, [&](const MosRunningOrder& ro) { return ro.ro_id == ro_id; });
  MosRunningOrder ro;
  ro.ro_id = ro_id;
  ro.slug = body.Value("roSlug");
  ro.trigger = body.Value("roTrigger");
  ro.owner_ncs_id = header.ncs_id;
  ro.ed_start = body.Value("roEdStart");
  ro.ed_dur = body.Value("roEdDur");
  if (ro.ed_start.empty()) {
    // Sorts after every running order that has a start and never expires.
    platform::LocalTime later = now;
    later.year += 10;
    ro.ed_start = MosTimeText(later);
  }
  // Stories without an identifier are skipped, and only the first of any repeated identifier is
  // kept. The acknowledgement therefore lists each story once, in the order received.
  std::map<std::string, const MosElement*> incoming;
  for (const MosElement* story : body.All("story")) {
    const std::string story_id = story->Value("storyID");
    if (story_id.empty() || incoming.contains(story_id)) continue;
    ro.stories.push_back(story_id);
    incoming[story_id] = story;
  }
  std::vector<std::string> ack_body = RunningOrderAck(ro);
  running_orders_.push_back(std::move(ro));
  // The stable sort keeps running orders with the same start in the order they arrived, and
  // Rebuild lays the script out in this order.
  std::stable_sort(
      running_orders_.begin(), running_orders_.end(),
      [](const MosRunningOrder& a, const MosRunningOrder& b) { return a.ed_start < b.ed_start; });
  // Stories already in the run order keep their lines; new ones are created at the end and
  // put in place by the rebuild.
  for (const auto& [story_id, story] : incoming) {
    if (store::r_object* entry = FindEntry(ro_id, story_id)) {
      UpdateSlug(*entry, *story);
    } else {
      CreateEntry(ro_id, story_id, story->Value("storySlug"), story->Value("storyNum"));
    }
  }
  Rebuild();
  return ack_body;
}

std::vector<std::string> MosDevice::DeleteRunningOrder(const MosElement& body) {
  const std::string ro_id = body.Value("roID");
  if (FindRunningOrder(ro_id) == nullptr) return PlainAck(ro_id, "NAK");
  std::erase_if(running_orders_, [&](const MosRunningOrder& ro) { return ro.ro_id == ro_id; });
  Rebuild();
  return PlainAck(ro_id, "OK");
}

store::r_object* MosDevice::CreateEntry(const std::string& ro_id, const std::string& story_id,
                                        const std::string& slug, const std::string& number) {
  store::ScriptStore& store = run_.store();
  store::e_object* first = store.first_line();
  // On a new script whose only line is an empty text line, that line is reused. Otherwise the slug
  // line goes after the last line.
  store::e_object* line =
      store.IsOnlyLine(first) && store::IsEmptyLine(*first) && !store::IsSlugLine(*first)
          ? first
          : store.InsertLine(store.last_line(), true);
  if (line == nullptr) return nullptr;
  const std::string id = StoryNumber(number, nullptr);
  int charset = store::CharsetOf(*line);
  const std::string text = SlugText(id, slug, charset);
  // The line's charset bits are set from charset, so the flags match the charset the slug text was
  // made with.
  line->flags = (line->flags & ~store::line_flag::kCharsetMask) |
                static_cast<std::uint32_t>(charset) << store::line_flag::kCharsetShift;
  line->text_a = text;
  // Style and colour get one value per character, taken from the current typing style and colour.
  line->style_a.assign(text.size(), store.typing().style);
  line->colour_a.assign(text.size(), store.typing().colour);
  line->flags |= store::line_flag::kSlugLine;
  store::r_object* entry = run_.CreateStoryEntry(line);
  if (entry == nullptr) return nullptr;
  // Running order and story identifiers form the key by which Rebuild finds this entry.
  entry->remote_key = ro_id;
  entry->load_id = story_id;
  entry->second_id = "0";
  entry->story_id = id;
  NoteNumber(ro_id, story_id, number);
  // With the matching setting on, a story that arrives without a number is cloaked.
  if (settings_.cloak_unnumbered && number.empty()) runorder::SetCloaked(store, *entry, true);
  return entry;
}

void MosDevice::Rebuild(store::r_object* sent) {
  using Key = std::pair<std::string, std::string>;
  std::map<Key, store::r_object*> entries;
  // A pending version waiting beside the story on air goes and stays with that story.
  std::multimap<Key, store::r_object*> pending;
  std::vector<store::r_object*> received;
  // The first entry with a key is the story. Any further entry with the same key is held in
  // pending and follows that story. A kPnew entry whose key is already taken always goes to
  // pending.
  for (store::r_object* e : run_.Stories()) {
    if (e->remote_key.empty()) continue;
    const Key key{e->remote_key, e->load_id};
    if (runorder::StatusOf(*e) == runorder::StoryStatus::kPnew && entries.contains(key)) {
      pending.emplace(key, e);
    } else if (!entries.emplace(key, e).second) {
      pending.emplace(key, e);
    }
    received.push_back(e);
  }
  std::vector<store::r_object*> wanted;
  // The wanted order is each running order's stories in turn, each story followed by its pending
  // versions. Found keys are erased, so a story listed twice is placed only once.
  for (const MosRunningOrder& ro : running_orders_) {
    for (const std::string& story : ro.stories) {
      auto it = entries.find({ro.ro_id, story});
      if (it != entries.end()) {
        wanted.push_back(it->second);
        const auto [from, to] = pending.equal_range(it->first);
        for (auto p = from; p != to; ++p) wanted.push_back(p->second);
        pending.erase(from, to);
        entries.erase(it);
      }
    }
  }
  // What is left was received once and is no longer in any running order.
  std::string removed;
  // Only the story identifier first in key order is named in the removal notice, and the story's
  // number record is forgotten with it.
  for (const auto& [key, entry] : entries) {
    if (removed.empty()) removed = entry->story_id;
    numbered_.erase(key);
    run_.DeleteStoryLines(entry);
  }
  // Pending versions whose story is no longer listed are deleted as well.
  for (const auto& [key, entry] : pending) run_.DeleteStoryLines(entry);
  std::erase_if(received, [&](store::r_object* e) {
    return std::find(wanted.begin(), wanted.end(), e) == wanted.end();
  });
  rebuild_notices_.clear();
  // When the kept stories already stand in the wanted order, nothing moves and only the run-order
  // notice is given. Otherwise each wanted entry is moved to the end in turn, which lays them out
  // in the wanted order.
  if (received != wanted) {
    for (store::r_object* e : wanted) run_.MoveStoryBefore(e, run_.run_end());
  } else {
    rebuild_notices_.push_back({kRunOrderUpdatedNotice, {}});
  }
  if (!entries.empty()) {
    rebuild_notices_.push_back({kStoryNotice, " " + removed + " ", kRemovedNotice});
  }
  // Only the sent story is recounted when it is still in the run order. Any other case recounts
  // all stories.
  if (sent != nullptr && std::find(wanted.begin(), wanted.end(), sent) != wanted.end()) {
    run_.RecountStory(*sent);
  } else {
    run_.RecountAll();
  }
}

}  // namespace telvane::newsroom
