// The scroll engine's feed: where prompting starts, the pages and fills that go to the card,
// the on-air story and preview that follow them, and the re-send after an edit.

#include <algorithm>

#include "prompt/prompt_page.h"
#include "prompt/scroll_engine.h"
#include "runorder/story_ids.h"

namespace telvane::prompt {

using devices::CardCommand;
using store::e_object;
using store::r_object;

namespace {

// Feed to on-air line, feed to the top of the preview, and a page.
constexpr int kOnAirRows = 384;
constexpr int kPreviewRows = 768;
// How far the feed steps back on the card's backward request, and on each later fill while the
// prompt runs backward.
constexpr int kBackwardStepRows = 1024;
constexpr int kBackwardNextRows = 256;

// The start line stands this many rows down the first page: below the cue marker.
constexpr int kStartRows625 = 70;
constexpr int kStartRows525 = 60;
constexpr int kRowsPerStartSegment = 64;

// Used by the backward walk in UpdateNeeded. A line ends a paragraph at a hard return, at a slug
// line when inverse_slug is on, when both its texts are empty, or when its right-to-left flag
// differs from the line below it.
bool EndsParagraph(const e_object& line, const e_object* below, bool inverse_slug) {
  if (store::HasFlag(line, store::line_flag::kHardReturn)) return true;
  if (inverse_slug && store::IsSlugLine(line)) return true;
  if (line.text_a.empty() && line.text_b.empty()) return true;
  return below != nullptr && store::HasFlag(line, store::line_flag::kRightToLeft) !=
                                 store::HasFlag(*below, store::line_flag::kRightToLeft);
}

}  // namespace

PromptPosition ScrollEngine::Stepped(PromptPosition position, int rows) const {
  return StepRows(store_, position, rows, renderer_.options());
}

// A start line that is not prompted moves to the next prompted one. When deferred, the new places
// go to jump_preview_ and jump_feed_, jump_pending_ is set and forward_ is left alone; otherwise
// they replace the live preview and feed. Returns false for a held-back story, when no prompted
// line follows, or on any exception.
bool ScrollEngine::InitiatePrompt(e_object* line, bool /*top*/, bool deferred) {
  try {
    // 2. Held-back stories are not prompted.
    if (IsStoryHeldBack(*line)) return false;
    e_object* start = line;
    if (!IsPrompted(store_, *start, renderer_.options())) {
      start = NextPrompted(store_, start, renderer_.options());
      if (start == nullptr) return false;
    }
    if (!deferred) forward_ = true;
    initiated_line_ = start;
    PromptPosition position{start, store::Segment::kA, 0};
    // 3.
    PromptPosition top = position;
    // The preview top starts start_offset_segments segments above the start line, or fewer when
    // the script begins sooner.
    for (int i = 0; i < options_.start_offset_segments; ++i) {
      if (!StepBack(store_, top, renderer_.options())) break;
    }
    Set(deferred ? jump_preview_ : preview_top_, top);
    // 4.
    last_hooked_line_ = nullptr;
    slug_paused_at_ = nullptr;
    timer_line_ = nullptr;
    if (options_.prompt_track_active) view_.ShowLineInEditor(start);
    // 5.
    const int offset_rows = options_.start_offset_segments * kRowsPerStartSegment +
                            (options_.lines_625 ? kStartRows625 : kStartRows525);
    Set(deferred ? jump_feed_ : feed_, StartPosition(renderer_, start, offset_rows));
    jump_pending_ = deferred;
    return true;
  } catch (...) {
    ReportError("Error in Initiate Prompt");
    return false;
  }
}

void ScrollEngine::RunHooks(const PromptPosition& position, bool caption_fill) {
  // Hooks run once for each line and segment reached, however many rows the feed stays on it.
  if (position.line == last_hooked_line_ && position.segment == last_hooked_segment_) return;
  last_hooked_line_ = position.line;
  last_hooked_segment_ = position.segment;
  for (LineHooks* hooks : line_hooks_) hooks->SegmentFed(position, caption_fill);
}

bool ScrollEngine::SendRows(int rows, bool hooks, bool caption_fill) {
  // Renders rows from the feed into words_, moving position as it goes. The feed is left where
  // rendering stopped, and the result is whether the card took the words.
  PromptPosition position = feed();
  words_.clear();
  FeedCardRows(
      renderer_, raster_, colour_map_, position, rows,
      [&](const PromptPosition& reached) {
        if (hooks) RunHooks(reached, caption_fill);
      },
      words_);
  Set(feed_, position);
  return card_.SendData(words_);
}

bool ScrollEngine::CopyPage(int kind) {
  try {
    // 1. A page of the prompt takes the place of a message page.
    message_page_held_ = false;
    message_page_ended_ = false;
    MarkBusy();
    // kind 1 always starts a new page, and so does any kind after a blanked page; otherwise the
    // card's page is refreshed in place.
    const bool new_page = kind == 1 || blanked_page_;
    Send(new_page ? CardCommand::kNewPage : CardCommand::kRefreshPage, SpeedArgument());
    // 2. and 3.
    if (new_page) {
      for (LineHooks* hooks : line_hooks_) hooks->PageStarted();
      last_hooked_line_ = nullptr;
    }
    // A refresh covers rows already fed: the hooks (remote clients) saw them.
    SendRows(kPageRows, new_page, false);
    ++counters_.pages;
    // 4.
    view_.PromptLineChanged(feed().line, true);
    // Going forward, the on-air line is kOnAirRows above the feed; going backward, it is the
    // feed's own line.
    on_air_line_ = forward_ ? Stepped(feed(), -kOnAirRows).line : feed().line;
    // 5.
    if (!blanked_) {
      view_.PreviewChanged();
      blanked_page_ = false;
    } else {
      ClearBusy();
    }
    // 6. The feed is recorded for the next edit, without arming a re-send.
    update_pending_ = false;
    update_due_ = false;
    // Going forward, the remembered feed stands kPreviewRows above the feed, the same place
    // RememberPlace takes.
    Set(remembered_feed_, forward_ ? Stepped(feed(), -kPreviewRows) : feed());
    Set(remembered_top_, preview_top());
    remembered_valid_ = true;
    return true;
  } catch (...) {
    ReportError(kind == 0 ? "Error in Update Edit Page To Prompter"
                          : "Error in Copy Edit Page To Prompter");
    return false;
  }
}

bool ScrollEngine::FillRows(int kind) {
  // kind 0 fills below with hooks and caption fill; any other kind fills above without hooks.
  const bool forward = kind == 0;
  Send(forward ? CardCommand::kRowsBelow : CardCommand::kRowsAbove, SpeedArgument());
  const bool sent = SendRows(kFillRows, forward, forward);
  ++counters_.fills;
  return sent;
}

void ScrollEngine::HandleRowRequest(char code) {
  // A request is not an answer: it leaves the busy flag to what the card still owes.
  if (stop_requested_ || !prompting_) return;
  MarkBusy();
  if (paused_) {
    paused_ = false;
    if (panel_ != nullptr) panel_->PauseChanged(false);
  }
  switch (code) {
    // Backward: the feed jumps back kBackwardStepRows and the rows above are filled, and the
    // on-air line becomes the feed's line.
    case devices::CardEvent::kBackward:
      forward_ = false;
      Set(feed_, Stepped(feed(), -kBackwardStepRows));
      FillRows(1);
      on_air_line_ = feed().line;
      break;
    // Forward: the feed jumps kPreviewRows ahead and the rows below are filled.
    case devices::CardEvent::kForward:
      forward_ = true;
      Set(feed_, Stepped(feed(), kPreviewRows));
      FillRows(0);
      on_air_line_ = Stepped(feed(), -kOnAirRows).line;
      break;
    // Any other code carries on in the current direction; going backward, each fill first steps
    // back kBackwardNextRows.
    default:
      if (forward_) {
        FillRows(0);
        on_air_line_ = Stepped(feed(), -kOnAirRows).line;
      } else {
        Set(feed_, Stepped(feed(), -kBackwardNextRows));
        FillRows(1);
        on_air_line_ = feed().line;
      }
      break;
  }
  // The remembered place is 128 rows below the top of what the card holds, in either
  // direction; it moves with the card, so a re-send after this fill lands where the card is
  // and not a fill behind.
  if (update_pending_ && remembered_valid_) {
    const bool down =
        code != devices::CardEvent::kBackward && (code == devices::CardEvent::kForward || forward_);
    Set(remembered_feed_, Stepped(Get(remembered_feed_), down ? kFillRows : -kFillRows));
  }
  SetOnAirStory();
  RefreshPreview();
}

void ScrollEngine::RefreshPreview() {
  try {
    // Going forward, the preview top is kPreviewRows above the feed; going backward, it is
    // kFillRows below it.
    Set(preview_top_, forward_ ? Stepped(feed(), -kPreviewRows) : Stepped(feed(), kFillRows));
    if (!blanked_) view_.PreviewChanged();
    CheckSlugPause();
  } catch (...) {
    ReportError("Error in Update VDU Prompt Display");
  }
}

void ScrollEngine::CheckSlugPause() {
  if (!forward_) return;
  const e_object* top = preview_top().line;
  // Each timing line triggers the timer once, when it first reaches the preview top while going
  // forward.
  if (options_.timer_auto_trigger && top != timer_line_ &&
      (top->flags2 & store::line_state::kTimingLine) != 0) {
    timer_line_ = top;
    view_.TimingLineReached(*top);
  }
  if (!options_.pause_on_slugline) return;
  const e_object* slug = store::IsSlugLine(*top) ? top : nullptr;
  // A slug on the top line or the line after it pauses once, and slug_paused_at_ keeps that slug
  // from pausing again. With the function button set to pause, the local pause toggles; otherwise
  // the card is sent a hold.
  if (slug == nullptr && top->next != nullptr && store::IsSlugLine(*top->next)) slug = top->next;
  if (slug == nullptr || slug == slug_paused_at_) return;
  slug_paused_at_ = slug;
  if (options_.function_button == function_button::kPause) {
    SetPaused(!paused_);
    if (panel_ != nullptr) panel_->PauseChanged(paused_);
  } else {
    Send(CardCommand::kHold, CardCommand::kSlugPause);
  }
}

void ScrollEngine::SetOnAirStory() {
  try {
    // Going forward, the story is judged kPreviewRows above the feed. A margin line maps to the
    // first or last story. Otherwise the line moves on_air_update_offset prompted lines, down when
    // positive and up when negative, stopping before a margin; SetAirStory is called only when the
    // story changes.
    e_object* line = forward_ ? Stepped(feed(), -kPreviewRows).line : feed().line;
    r_object* entry = nullptr;
    if ((line->flags2 & store::line_state::kHeadMargin) != 0) {
      entry = run_order_.empty() ? nullptr : run_order_.first_story();
    } else if ((line->flags2 & store::line_state::kTailMargin) != 0) {
      entry = run_order_.empty() ? nullptr : run_order_.run_end()->prev;
    } else {
      for (int step = 0; step < options_.on_air_update_offset; ++step) {
        e_object* next = NextPrompted(store_, line, renderer_.options());
        if (next == nullptr || store::IsMargin(*next)) break;
        line = next;
      }
      for (int step = 0; step < -options_.on_air_update_offset; ++step) {
        e_object* prev = PreviousPrompted(store_, line, renderer_.options());
        if (prev == nullptr || store::IsMargin(*prev)) break;
        line = prev;
      }
      entry = run_order_.StoryOfLine(line);
    }
    if (entry != nullptr && entry != run_order_.air_story()) run_order_.SetAirStory(entry);
  } catch (...) {
    ReportError("Error in Set Run Order On Air");
  }
}

// --- Edits while prompting ---

bool ScrollEngine::UpdateNeeded(const e_object* edited) const {
  // Walks backward from the line after the feed, starting kPreviewRows lower when going backward.
  // The edit matters if it is reached before the head margin, and once past the preview top,
  // before a paragraph ends. The walk takes at most every line, both margins and four more.
  if (!prompting_ || edited == nullptr) return false;
  PromptPosition from = feed();
  if (!forward_) from = Stepped(from, kPreviewRows);
  const e_object* top = preview_top().line;
  bool passed_top = false;
  const e_object* below = nullptr;
  const e_object* line = from.line->next != nullptr ? from.line->next : from.line;
  for (int steps = store_.line_count() + 2 * store::kMarginLines + 4; steps > 0 && line != nullptr;
       --steps) {
    if (line == edited) return true;
    if ((line->flags2 & store::line_state::kHeadMargin) != 0) return false;
    if (passed_top && EndsParagraph(*line, below, options_.inverse_slug)) return false;
    if (line == top) passed_top = true;
    below = line;
    line = line->prev;
  }
  return false;
}

void ScrollEngine::RememberFeed() {
  if (!prompting_) return;
  // Only the first edit after a re-send remembers the place; later edits only push the timer back.
  // The remembered place is therefore where the card stood before editing began.
  if (!update_pending_ && !update_due_) {
    RememberPlace();
    update_pending_ = true;
  }
  RestartUpdateTimer();
}

void ScrollEngine::RememberPlace() {
  Set(remembered_feed_, forward_ ? Stepped(feed(), -kPreviewRows) : feed());
  Set(remembered_top_, preview_top());
  remembered_valid_ = true;
  // The story id is kept only for live on-air update, so ResyncFeed can follow the story when its
  // lines have moved.
  remembered_story_.clear();
  if (options_.live_on_air_update) {
    if (const r_object* story = run_order_.StoryOfLine(remembered_feed_.line.get())) {
      remembered_story_ = story->story_id;
    }
  }
}

void ScrollEngine::EditDone() {
  if (prompting_ && update_pending_) RestartUpdateTimer();
}

void ScrollEngine::RestartUpdateTimer() {
  // Stopped and started again, so each edit delays the re-send by a full kUpdateMs.
  update_timer_->Stop();
  update_timer_->Start(kUpdateMs);
}

void ScrollEngine::ResyncFeed() {
  if (!prompting_ || !update_pending_) return;
  try {
    PromptPosition remembered = remembered_valid_ && remembered_feed_.line
                                    ? Get(remembered_feed_)
                                    : PromptPosition{store_.last_line(), store::Segment::kA, 0};
    if (options_.live_on_air_update && !remembered_story_.empty()) {
      // If the remembered line now belongs to another story, the prompt goes to the line of the
      // story found by the remembered id. It stays put when no story is found or the find yields
      // the run end.
      const r_object* story = run_order_.StoryOfLine(remembered.line);
      if (story == nullptr || story->story_id != remembered_story_) {
        r_object* moved = runorder::FindStory(store_, remembered_story_, "", false);
        if (moved != nullptr && moved != run_order_.run_end() && moved->line != nullptr) {
          remembered = {moved->line, store::Segment::kA, 0};
        }
      }
    }
    ++counters_.resends;
    if (IsStoryHeldBack(*remembered.line) && IsStoryHeldBack(*feed().line)) {
      // The story on the card was dropped: the prompt goes on with the next story that is
      // prompted, through a hold like any story jump.
      update_pending_ = false;
      e_object* top = Get(remembered_top_).line;
      if (IsStoryHeldBack(*top)) top = StoryStartAfter(top);
      if (top != nullptr && InitiatePrompt(top, false, true)) {
        AnnouncePage(Origin::kProgram);
        RequestHeldOperation(HeldOp::kJumpResetCaptions);
      }
      return;
    }
    // The page is rebuilt from kFillRows above the remembered place. Going backward, the feed then
    // moves kPreviewRows up and the on-air line is set there, as after a backward fill.
    Set(feed_, Stepped(remembered, -kFillRows));
    const bool forward = forward_;
    CopyPage(0);
    if (!forward) {
      Set(feed_, Stepped(feed(), -kPreviewRows));
      on_air_line_ = feed().line;
    }
    SetOnAirStory();
  } catch (...) {
    ReportError("Error in Resend VDU Prompt Display");
  }
}

}  // namespace telvane::prompt
