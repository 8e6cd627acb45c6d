// The story operations of a running order and the running-order lists.

#include <algorithm>

#include "newsroom/mos_device.h"

namespace telvane::newsroom {
namespace {

// Where a running order may keep its owner; any URL naming this program's schema will do.
constexpr const char* kSchema = "urn:telvane:mos:running-order";

std::vector<std::string>::iterator Find(MosRunningOrder& ro, const std::string& story) {
  return std::find(ro.stories.begin(), ro.stories.end(), story);
}

// An empty ID is never found, so a request that names no story is refused.
bool Has(MosRunningOrder& ro, const std::string& story) {
  return !story.empty() && Find(ro, story) != ro.stories.end();
}

std::vector<std::string> Ack(const std::string& ro_id, const std::string& status) {
  return {"<roAck>", MosLine("roID", ro_id), MosLine("roStatus", status), "</roAck>"};
}

std::vector<std::string> Metadata(const MosRunningOrder& ro) {
  return {"<mosExternalMetadata>",
          MosLine("mosScope", "STORY"),
          MosLine("mosSchema", kSchema),
          "<mosPayload>",
          MosLine("ownerNcsID", ro.owner_ncs_id),
          "</mosPayload>",
          "</mosExternalMetadata>"};
}

void AppendLines(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

}  // namespace

std::vector<std::string> MosDevice::AppendStories(const MosElement& body) {
  const std::string ro_id = body.Value("roID");
  MosRunningOrder* ro = FindRunningOrder(ro_id);
  if (ro == nullptr) return Ack(ro_id, "NAK");
  std::vector<std::string> reply = {"<roAck>", MosLine("roID", ro_id), MosLine("roStatus", "OK")};
  // New stories are appended at the end. Known ones keep their place and only their slug is
  // updated, yet every story with an ID is reported NEW. Stories without an ID are skipped and
  // left out of the reply.
  for (const MosElement* story : body.All("story")) {
    const std::string id = story->Value("storyID");
    if (id.empty()) continue;
    if (!Has(*ro, id)) {
      ro->stories.push_back(id);
      CreateEntry(ro_id, id, story->Value("storySlug"), story->Value("storyNum"));
    } else if (store::r_object* entry = FindEntry(ro_id, id)) {
      UpdateSlug(*entry, *story);
    }
    reply.push_back(MosLine("storyID", id));
    reply.push_back(MosLine("status", "NEW"));
  }
  reply.push_back("</roAck>");
  // Rebuild runs once, after the whole request, in each method here that changes the list.
  Rebuild();
  return reply;
}

std::vector<std::string> MosDevice::InsertStories(const MosElement& body) {
  const std::string ro_id = body.Value("roID");
  const std::string target = body.Value("storyID");
  MosRunningOrder* ro = FindRunningOrder(ro_id);
  if (ro == nullptr || !Has(*ro, target)) return Ack(ro_id, "NAK");
  const std::vector<const MosElement*> stories = body.All("story");
  // Checked before anything changes, so a refusal leaves the list as it was.
  for (const MosElement* story : stories) {
    if (story->Value("storyID") == target) return Ack(ro_id, "NAK");
  }
  for (const MosElement* story : stories) {
    const std::string id = story->Value("storyID");
    if (id.empty()) continue;
    const bool known = Has(*ro, id);
    if (known) ro->stories.erase(Find(*ro, id));
    // Each story goes just before the target, so incoming stories keep their order: on [A,T],
    // inserting X and then Y gives [A,X,Y,T]. A known story is erased first, and Find runs again
    // afterwards, so the iterator is current.
    ro->stories.insert(Find(*ro, target), id);
    if (!known) {
      CreateEntry(ro_id, id, story->Value("storySlug"), story->Value("storyNum"));
    } else if (store::r_object* entry = FindEntry(ro_id, id)) {
      UpdateSlug(*entry, *story);
    }
  }
  Rebuild();
  return Ack(ro_id, "OK");
}

std::vector<std::string> MosDevice::DeleteStories(const MosElement& body) {
  const std::string ro_id = body.Value("roID");
  MosRunningOrder* ro = FindRunningOrder(ro_id);
  const std::vector<const MosElement*> ids = body.All("storyID");
  if (ro == nullptr || ids.empty()) return Ack(ro_id, "NAK");
  // Every story is checked before any goes: a refused request changes nothing.
  for (const MosElement* id : ids) {
    if (!Has(*ro, TrimBlanks(id->text))) return Ack(ro_id, "NAK");
  }
  std::string last;
  for (const MosElement* id : ids) {
    last = TrimBlanks(id->text);
    const auto at = Find(*ro, last);
    // An ID listed twice passes the check but is already gone on its second turn, hence the end
    // check. The reply names only the last ID.
    if (at != ro->stories.end()) ro->stories.erase(at);
  }
  Rebuild();
  return {"<roAck>",
          MosLine("roID", ro_id),
          MosLine("roStatus", "OK"),
          MosLine("storyID", last),
          MosLine("status", "DELETED"),
          "</roAck>"};
}

std::vector<std::string> MosDevice::MoveStory(const MosElement& body) {
  const std::string ro_id = body.Value("roID");
  std::string source = body.Value("sourceStoryID");
  std::string destination = body.Value("destinationStoryID");
  if (source.empty()) {
    // The standard form: two storyID elements, the second empty or absent for the end.
    const std::vector<const MosElement*> ids = body.All("storyID");
    if (!ids.empty()) source = TrimBlanks(ids[0]->text);
    if (ids.size() > 1) destination = TrimBlanks(ids[1]->text);
  }
  MosRunningOrder* ro = FindRunningOrder(ro_id);
  if (ro == nullptr || !Has(*ro, source) || (!destination.empty() && !Has(*ro, destination))) {
    return Ack(ro_id, "NAK");
  }
  // Source and destination differ here, so erasing the source leaves the destination to be found.
  // On [A,B,C], moving C before A gives [C,A,B]; moving A with no destination gives [B,C,A]. The
  // same ID for both is accepted and changes nothing.
  if (source != destination) {
    ro->stories.erase(Find(*ro, source));
    ro->stories.insert(destination.empty() ? ro->stories.end() : Find(*ro, destination), source);
    Rebuild();
  }
  return Ack(ro_id, "OK");
}

std::vector<std::string> MosDevice::SwapStories(const MosElement& body) {
  const std::string ro_id = body.Value("roID");
  const std::vector<const MosElement*> ids = body.All("storyID");
  MosRunningOrder* ro = FindRunningOrder(ro_id);
  if (ro == nullptr || ids.size() < 2) return Ack(ro_id, "NAK");
  // Only the first two IDs count; any further ones are ignored.
  const std::string a = TrimBlanks(ids[0]->text);
  const std::string b = TrimBlanks(ids[1]->text);
  if (a == b || !Has(*ro, a) || !Has(*ro, b)) return Ack(ro_id, "NAK");
  std::iter_swap(Find(*ro, a), Find(*ro, b));
  Rebuild();
  return Ack(ro_id, "OK");
}

std::vector<std::string> MosDevice::ElementAction(const MosElement& body, MosOutput& out,
                                                  const std::string& ncs_id) {
  const std::string ro_id = body.Value("roID");
  const std::string operation = TrimBlanks(body.Attribute("operation"));
  const MosElement* target = body.Child("element_target");
  const MosElement* source = body.Child("element_source");
  // Items are not kept: item-level actions are refused as a whole.
  if ((target != nullptr && target->Child("itemID") != nullptr) ||
      (source != nullptr &&
       (source->Child("item") != nullptr || source->Child("itemID") != nullptr))) {
    // The notice carries the requesting peer's ncsID.
    out.notices.push_back({933, ": " + ncs_id});
    return Ack(ro_id, "Unsupported Command");
  }
  MosRunningOrder* ro = FindRunningOrder(ro_id);
  if (ro == nullptr || source == nullptr) return Ack(ro_id, "NAK");
  // An empty target means the end of the list.
  const std::string target_id = target ? target->Value("storyID") : std::string();
  std::vector<std::string> ids;
  for (const MosElement* id : source->All("storyID")) ids.push_back(TrimBlanks(id->text));
  const std::vector<const MosElement*> stories = source->All("story");
  auto known = [&](const std::vector<std::string>& list) {
    return std::all_of(list.begin(), list.end(),
                       [&](const std::string& id) { return Has(*ro, id); });
  };
  if (operation == "INSERT" || operation == "REPLACE") {
    if (stories.empty() || (operation == "REPLACE" && !Has(*ro, target_id)) ||
        (!target_id.empty() && !Has(*ro, target_id))) {
      return Ack(ro_id, "NAK");
    }
    std::vector<std::string> incoming;
    for (const MosElement* story : stories) {
      const std::string id = story->Value("storyID");
      // Every incoming story is checked before the list changes, so a refusal leaves it as it was.
      if (id.empty() || (id == target_id && operation == "INSERT")) return Ack(ro_id, "NAK");
      incoming.push_back(id);
    }
    // The new stories go where the target stands (before it, or instead of it).
    std::vector<std::string> order;
    // Builds the new list in one pass. Incoming stories leave their old places; at the target they
    // are put in, followed by the target only for INSERT. On [A,B,C], INSERT at C with [X,A] gives
    // [B,X,A,C], and REPLACE at B with [X] gives [A,X,C].
    for (const std::string& id : ro->stories) {
      if (std::find(incoming.begin(), incoming.end(), id) != incoming.end() && id != target_id) {
        continue;
      }
      if (id == target_id) order.insert(order.end(), incoming.begin(), incoming.end());
      if (id != target_id || operation == "INSERT") order.push_back(id);
    }
    if (target_id.empty()) order.insert(order.end(), incoming.begin(), incoming.end());
    // The old list decides whether each incoming story needs a new entry or only a slug update. A
    // replaced target is simply dropped from the list.
    std::vector<std::string> before = ro->stories;
    ro->stories = std::move(order);
    for (const MosElement* story : stories) {
      const std::string id = story->Value("storyID");
      if (std::find(before.begin(), before.end(), id) == before.end()) {
        CreateEntry(ro_id, id, story->Value("storySlug"), story->Value("storyNum"));
      } else if (store::r_object* entry = FindEntry(ro_id, id)) {
        UpdateSlug(*entry, *story);
      }
    }
  } else if (operation == "MOVE") {
    if (ids.empty() || !known(ids) || (!target_id.empty() && !Has(*ro, target_id)) ||
        std::find(ids.begin(), ids.end(), target_id) != ids.end()) {
      return Ack(ro_id, "NAK");
    }
    // The target is not among the moved IDs, so it survives these erasures and Find locates it
    // afterwards. The block goes in before it, in the order given.
    for (const std::string& id : ids) ro->stories.erase(Find(*ro, id));
    ro->stories.insert(target_id.empty() ? ro->stories.end() : Find(*ro, target_id), ids.begin(),
                       ids.end());
  } else if (operation == "DELETE") {
    if (ids.empty() || !known(ids)) return Ack(ro_id, "NAK");
    for (const std::string& id : ids) {
      const auto at = Find(*ro, id);
      // The end check covers an ID listed twice, which is already gone by its second turn.
      if (at != ro->stories.end()) ro->stories.erase(at);
    }
  } else if (operation == "SWAP") {
    if (ids.size() != 2 || ids[0] == ids[1] || !known(ids)) return Ack(ro_id, "NAK");
    std::iter_swap(Find(*ro, ids[0]), Find(*ro, ids[1]));
  } else {
    return Ack(ro_id, "NAK");
  }
  Rebuild();
  return Ack(ro_id, "OK");
}

std::vector<std::string> MosDevice::ListRunningOrder(const MosElement& body) const {
  const std::string ro_id = body.Value("roID");
  std::vector<std::string> out = {"<roList>", MosLine("roID", ro_id)};
  auto it = std::find_if(running_orders_.begin(), running_orders_.end(),
                         [&](const MosRunningOrder& ro) { return ro.ro_id == ro_id; });
  // An unknown roID still gets a roList holding only that roID, not a NAK.
  if (it != running_orders_.end()) {
    AppendLines(out, {MosLine("roSlug", it->slug), MosLine("roEdStart", it->ed_start),
                      MosLine("roEdDur", it->ed_dur), MosLine("roTrigger", it->trigger)});
    AppendLines(out, Metadata(*it));
    // Stories are listed by ID only.
    for (const std::string& story : it->stories) {
      AppendLines(out, {"<story>", MosLine("storyID", story), "</story>"});
    }
  }
  out.push_back("</roList>");
  return out;
}

std::vector<std::string> MosDevice::ListAllRunningOrders() const {
  std::vector<std::string> out = {"<roListAll>"};
  // The full list gives each running order's header and metadata, but no stories.
  for (const MosRunningOrder& ro : running_orders_) {
    // Each running order in its own element, as peers reading the list expect.
    AppendLines(out, {"<ro>", MosLine("roID", ro.ro_id), MosLine("roSlug", ro.slug),
                      MosLine("roEdStart", ro.ed_start), MosLine("roEdDur", ro.ed_dur),
                      MosLine("roTrigger", ro.trigger)});
    AppendLines(out, Metadata(ro));
    out.push_back("</ro>");
  }
  out.push_back("</roListAll>");
  return out;
}

}  // namespace telvane::newsroom
