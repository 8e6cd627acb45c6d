// The story on air: marking it, finding it, and the Show Top, Last and Air Story commands.

#include "runorder/run_order.h"

namespace telvane::runorder {

// Every story line loses its on-air flag, even when no air story was recorded. Observers hear of
// an air-story change only if one was set, but timing and the run order are refreshed on every
// call.
void RunOrder::ClearAirStory() {
  for (r_object* e = first_story(); e != run_end(); e = e->next) {
    if (e->line != nullptr) e->line->flags2 &= ~store::line_state::kOnAir;
  }
  const bool had = air_story_ != nullptr;
  air_story_ = nullptr;
  if (had) observer_.AirStoryChanged(nullptr, true);
  observer_.TimingChanged();
  observer_.RunOrderChanged();
}

// Only a real story entry qualifies: one that has a line, is neither pending nor set aside, and
// whose programme is active. Any other entry refreshes timing and leaves the current air story in
// place.
void RunOrder::SetAirStory(r_object* entry) {
  // A story of a programme switched off is never prompted, so it is never on air either (the
  // prompt reaching the end of the script past such stories keeps the last one it showed).
  if (entry == nullptr || entry == run_end() || entry->line == nullptr ||
      IsPendingOrSetAside(StatusOf(*entry)) || IsInactive(*entry)) {
    observer_.TimingChanged();
    return;
  }
  const bool story_changed = air_story_ != entry;
  // Clearing every other story first leaves the chosen entry as the only flagged one.
  for (r_object* e = first_story(); e != run_end(); e = e->next) {
    if (e != entry) {
      e->line->flags2 &= ~store::line_state::kOnAir;
    }
  }
  entry->line->flags2 |= store::line_state::kOnAir;
  air_story_ = entry;
  // The background slug is sent only when the air story actually changes, so marking the same
  // story again does not resend it.
  if (options_.background_auto_slug && story_changed) {
    observer_.BackgroundMessage(SlugText(*entry, options_, options_.remove_number_on_prompt));
  }
  observer_.AirStoryChanged(entry, story_changed);
  // The exchange is requested with from_prompt set, so DoExchange neither restarts nor rebuilds
  // the prompt that is already moving onto this story.
  if (options_.pnew_on_button_start) {
    const r_object* pnew = FindLastPnew();
    if (pnew != nullptr && PaddedId(pnew->story_id) != PaddedId(entry->story_id)) {
      ExchangePnew(
          {.show_messages = false, .restart_prompt = true, .report = true, .from_prompt = true});
    }
  }
  if (options_.run_order_prompt_track && air_story_ != nullptr) {
    // The air story is placed track_offset rows below the top, but never above row 1. For example,
    // row 3 with offset 5 gives -2, which becomes 1.
    const int row = RowOf(air_story_) - options_.run_order_track_offset;
    top_row_ = row < 1 ? 1 : row;
    observer_.ScrollRowToTop(top_row_);
  }
  observer_.TimingChanged();
  observer_.RunOrderChanged();
}

// A pinned entry takes precedence over the flags. Otherwise rows are counted from 1 at the first
// story, and the first flagged story is returned. An empty AirFind means no story is on air.
RunOrder::AirFind RunOrder::FindAirStory() const {
  if (pinned_air_ != nullptr) {
    return {pinned_air_, RowOf(pinned_air_)};
  }
  int row = 1;
  for (r_object* e = first_story(); e != run_end(); e = e->next, ++row) {
    if (IsOnAir(*e)) {
      return {e, row};
    }
  }
  return {};
}

void RunOrder::ShowTopStory() {
  if (empty()) {
    return;
  }
  r_object* story = first_story();
  // In multi-run mode the top story is the first one in an active programme. If every programme is
  // inactive, it stays the first story.
  if (options_.multi_run) {
    for (r_object* e = first_story(); e != run_end(); e = e->next) {
      if (!IsInactive(*e)) {
        story = e;
        break;
      }
    }
  }
  Select(story);
  top_row_ = RowOf(story);
  observer_.ScrollRowToTop(top_row_);
}

void RunOrder::ShowLastStory() {
  // The walk runs backwards from the end, skipping dropped, temporary and (in multi-run) inactive
  // stories. If none remains, nothing is selected.
  for (r_object* e = run_end()->prev; e != run_head(); e = e->prev) {
    const StoryStatus s = StatusOf(*e);
    if (s == StoryStatus::kDrop || s == StoryStatus::kTemp ||
        (options_.multi_run && IsInactive(*e))) {
      continue;
    }
    Select(e);
    top_row_ = RowOf(e);
    observer_.ScrollRowToTop(top_row_);
    return;
  }
}

void RunOrder::ShowAirStory() {
  if (!Prompting()) {
    Info({message::kNoAirStory});
    return;
  }
  const AirFind air = FindAirStory();
  if (air.entry == nullptr) {
    return;
  }
  Select(air.entry);
  top_row_ = air.row;
  observer_.ScrollRowToTop(top_row_);
}

}  // namespace telvane::runorder
