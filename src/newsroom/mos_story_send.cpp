// Story bodies: roStorySend, the numbers and slug lines of received stories.

#include <algorithm>

#include "newsroom/mos_device.h"
#include "runorder/story_merge.h"
#include "runorder/story_status.h"
#include "store/code_pages.h"

namespace telvane::newsroom {
namespace {

// The notice pushed when a story does not simply join is the story code with the number, followed
// by the replaced or the pending code.
constexpr int kStoryNotice = 180;
constexpr int kReplacedNotice = 182;
constexpr int kPendingNotice = 205;
// A count that a peer cannot run past.
constexpr int kMaxBodies = 1000000;

// storyID and status are added only when story_id is non-empty, so a NAK for a missing storyID
// carries just the running order.
std::vector<std::string> StoryAck(const std::string& ro_id, const std::string& roStatus,
                                  const std::string& story_id, const std::string& status) {
  std::vector<std::string> out = {"<roAck>", MosLine("roID", ro_id), MosLine("roStatus", roStatus)};
  if (!story_id.empty()) {
    out.push_back(MosLine("storyID", story_id));
    out.push_back(MosLine("status", status));
  }
  out.push_back("</roAck>");
  return out;
}

// Reads the stored body count from second_id: "12" gives 12, while an empty value or one with any
// non-digit, such as "1a", gives 0; the count stops at kMaxBodies.
int BodiesOf(const store::r_object& entry) {
  int n = 0;
  for (char c : entry.second_id) {
    if (c < '0' || c > '9') return 0;
    n = std::min(n * 10 + (c - '0'), kMaxBodies);
  }
  return n;
}

}  // namespace

// The scan continues after a match, so the last matching entry in Stories() order is returned, or
// null when none matches.
store::r_object* MosDevice::FindEntry(const std::string& ro_id, const std::string& story_id) const {
  store::r_object* found = nullptr;
  for (store::r_object* e : run_.Stories()) {
    if (e->remote_key != ro_id || e->load_id != story_id) continue;
    // The later of two versions is the one waiting beside the story on air.
    found = e;
  }
  return found;
}

// A sent number wins; without one, "." is used when auto-numbering is off, else the entry's stored
// number, else the next counter value, so a resent unnumbered story keeps the number it was given.
std::string MosDevice::StoryNumber(const std::string& number, const store::r_object* entry) {
  if (!number.empty()) return number;
  if (!settings_.auto_numbering) return ".";
  if (entry != nullptr && !entry->story_id.empty()) return entry->story_id;
  return std::to_string(++story_counter_);
}

std::string MosDevice::SlugText(const std::string& number, const std::string& slug,
                                int& charset) const {
  // The slug line carries the story number the way every story's slug does.
  return run_.options().slug_open_bracket + number + run_.options().slug_close_bracket + " " +
         ToScriptBytes(slug, charset);
}

bool MosDevice::NoteNumber(const std::string& ro_id, const std::string& story_id,
                           const std::string& number) {
  // True only the first time a non-empty number is seen for this running order and story.
  return !number.empty() && numbered_.emplace(ro_id, story_id).second;
}

void MosDevice::UpdateSlug(store::r_object& entry, const MosElement& story) {
  if (entry.line == nullptr) return;
  if (NoteNumber(entry.remote_key, entry.load_id, story.Value("storyNum")) &&
      settings_.cloak_unnumbered) {
    // Cloaked for want of a number, it is prompted now that it has one.
    runorder::SetCloaked(run_.store(), entry, false);
  }
  // A message without storySlug leaves the slug line as it is, though the uncloaking above still
  // happens.
  if (story.Child("storySlug") == nullptr) return;
  const std::string number = StoryNumber(story.Value("storyNum"), &entry);
  // Seeded with the line's current character set, which ToScriptBytes keeps when the slug is all
  // Western.
  int charset = store::CharsetOf(*entry.line);
  const std::string text = SlugText(number, story.Value("storySlug"), charset);
  store::e_object& line = *entry.line;
  // Nothing is rewritten or marked changed when the text, the second text and the number already
  // match.
  if (line.text_a == text && line.text_b.empty() && entry.story_id == number) return;
  // The new slug keeps the first style and colour byte of the old one, or the typing state when
  // the old one was empty.
  const char style =
      line.style_a.empty() ? static_cast<char>(run_.store().typing().style) : line.style_a.front();
  const char colour = line.colour_a.empty() ? static_cast<char>(run_.store().typing().colour)
                                            : line.colour_a.front();
  store::ClearLineText(line);
  line.text_a = text;
  line.style_a.assign(text.size(), style);
  line.colour_a.assign(text.size(), colour);
  line.flags = (line.flags & ~store::line_flag::kCharsetMask) |
               static_cast<std::uint32_t>(charset) << store::line_flag::kCharsetShift;
  entry.story_id = number;
  run_.store().MarkChanged(true);
}

std::vector<std::string> MosDevice::SendStory(const MosElement& body, const Header& header,
                                              MosOutput& out) {
  const std::string ro_id = body.Value("roID");
  const std::string story_id = body.Value("storyID");
  MosRunningOrder* ro = FindRunningOrder(ro_id);
  if (ro == nullptr || story_id.empty()) return StoryAck(ro_id, "NAK", story_id, "");
  // A story sent before the running order named it joins the end, rather than being made and
  // then removed as not in the running order.
  if (std::find(ro->stories.begin(), ro->stories.end(), story_id) == ro->stories.end()) {
    ro->stories.push_back(story_id);
  }
  store::r_object* old = FindEntry(ro_id, story_id);
  // Count of earlier bodies, 0 for a new story; it decides between NEW and UPDATED in the ack.
  const int bodies = old != nullptr ? BodiesOf(*old) : 0;
  const std::string number = StoryNumber(body.Value("storyNum"), old);

  store::ScriptStore& store = run_.store();
  StoryBodyOptions options = settings_.body;
  options.style = store.typing().style;
  options.colour = store.typing().colour;
  // Only the character set bits of the default line flags seed the received lines.
  options.line_flags = store.typing().default_line_flags & store::line_flag::kCharsetMask;
  const CueContext cue{header.mos_id, header.ncs_id, ro_id, story_id};
  const MosElement* story_body = body.Child("storyBody");
  ConvertedBody converted =
      story_body != nullptr ? ConvertStoryBody(*story_body, options, cue) : ConvertedBody{};

  runorder::ReceivedStory story;
  // Starts as the default character set; SlugText replaces it when the slug has non-Western
  // characters, and the slug line's flags take the result.
  int charset = static_cast<int>(options.line_flags >> store::line_flag::kCharsetShift);
  story.slug.text = SlugText(number, body.Value("storySlug"), charset);
  story.slug.style.assign(story.slug.text.size(), static_cast<char>(options.style));
  story.slug.colour.assign(story.slug.text.size(), static_cast<char>(options.colour));
  story.slug.flags = (options.line_flags & ~store::line_flag::kCharsetMask) |
                     static_cast<std::uint32_t>(charset) << store::line_flag::kCharsetShift |
                     store::line_flag::kHardReturn;
  story.body = std::move(converted.paragraphs);
  story.presenter = converted.presenter;

  const runorder::MergeResult merged =
      runorder::MergeReceivedStory(run_, old, story, bodies + 1 > 1);
  if (merged.entry == nullptr) return StoryAck(ro_id, "NAK", story_id, "");
  merged.entry->remote_key = ro_id;
  merged.entry->load_id = story_id;
  merged.entry->story_id = number;
  // The stored count is one more than before, capped, and BodiesOf reads it back on the next send.
  merged.entry->second_id = std::to_string(std::min(bodies + 1, kMaxBodies));
  merged.entry->ncs_id = header.ncs_id;
  if (converted.presenter > 0) {
    // Received scripts carry the presenter on every line, as lines typed for one do.
    const store::e_object* last = runorder::LastLineOfStory(store, merged.entry->line);
    // Follows next from the story's first line until last, so last must be reachable from the
    // first line.
    for (store::e_object* line = merged.entry->line;; line = line->next) {
      line->flags = (line->flags & ~store::line_flag::kPresenterMask) |
                    static_cast<std::uint32_t>(converted.presenter)
                        << store::line_flag::kPresenterShift;
      if (line == last) break;
    }
  }
  NoteNumber(ro_id, story_id, body.Value("storyNum"));
  // Cloaked when numbering is required and no number was ever seen, or when cloak_empty is set and
  // no letter or digit reached the script.
  if ((settings_.cloak_unnumbered && !numbered_.contains({ro_id, story_id})) ||
      (settings_.cloak_empty && !converted.has_text)) {
    runorder::SetCloaked(store, *merged.entry, true);
  }
  // Added stories raise no notice; others report pending when the story waits beside air, else
  // replaced.
  if (merged.outcome != runorder::MergeOutcome::kAdded) {
    const bool waits = merged.outcome == runorder::MergeOutcome::kBesideAir;
    out.notices.push_back(
        {kStoryNotice, " " + number + " ", waits ? kPendingNotice : kReplacedNotice});
  }
  Rebuild(merged.entry);
  return StoryAck(ro_id, "OK", story_id, bodies > 0 ? "UPDATED" : "NEW");
}

}  // namespace telvane::newsroom
