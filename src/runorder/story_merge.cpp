/*
 * Lays a received story into the script and links it into the run order. PutParagraph fills one
 * prompt line from a paragraph and lets the layout code spill longer text onto further lines.
 * MergeReceivedStory writes the slug and body lines after the old story, or at the end of the
 * script, then makes an entry on the slug line. It copies old's identifiers and then either
 * deletes old's lines or leaves them beside the air story. The whole change sits between
 * BeginNewsroomChange and EndNewsroomChange, and every early return closes it too.
 */
#include "runorder/story_merge.h"

#include "runorder/story_status.h"
#include "store/line_fit.h"

namespace telvane::runorder {
namespace {

using store::e_object;

// Fills line with paragraph and yields the last line it took.
e_object* PutParagraph(store::ScriptStore& store, e_object* line, const ReceivedParagraph& p) {
  // Status, cloak and presenter bits stay as the line already has them; every other flag bit comes
  // from the paragraph.
  constexpr std::uint32_t kKept =
      store::line_flag::kStatusMask | store::line_flag::kCloaked | store::line_flag::kPresenterMask;
  line->flags = (line->flags & kKept) | (p.flags & ~kKept);
  // State bits are ORed in, so any state the line already holds is kept.
  line->flags2 |= p.state;
  line->studio_text = p.studio_text;
  line->mos_cue_a = p.cue_a;
  line->mos_cue_b = p.cue_b;
  store::ClearLineText(*line);
  // When a style or colour string differs in length from the text (text "ABC", style of 2 bytes),
  // the line keeps the paragraph's flags and cues but no text.
  if (p.text.empty() || p.style.size() != p.text.size() || p.colour.size() != p.text.size()) {
    return line;
  }
  // Continuation lines share the paragraph's flags but not its cue: the cue fires once.
  return store::LayOutText(store, line, store::StyledText{p.text, p.style, p.colour}, 0);
}

}  // namespace

MergeResult MergeReceivedStory(RunOrder& run, r_object* old, const ReceivedStory& story,
                               bool repeated) {
  store::ScriptStore& store = run.store();
  // The run end or head sentinel, or an entry without a line, counts as no earlier version.
  if (old == run.run_end() || old == run.run_head() || (old != nullptr && old->line == nullptr)) {
    old = nullptr;
  }
  // Decided before anything moves, and only while prompting: old is on air or is the run order's
  // air story.
  const bool beside_air =
      old != nullptr && store.prompting() && (IsOnAir(*old) || run.air_story() == old);
  run.BeginNewsroomChange();
  // New lines go after the last line of old's story, so the new version lands where the old one
  // stood.
  e_object* after = old != nullptr ? LastLineOfStory(store, old->line) : store.last_line();
  e_object* first = store.first_line();
  e_object* slug = nullptr;
  if (old == nullptr && store.IsOnlyLine(first) && store::IsEmptyLine(*first) &&
      !store::IsSlugLine(*first)) {
    slug = first;  // a new script's single empty line becomes the slug line
  } else {
    slug = store.InsertLine(after, true);
  }
  // Any failure returns an empty result (null entry) after closing the newsroom change; body lines
  // already inserted stay.
  if (slug == nullptr) {
    run.EndNewsroomChange();
    return {};
  }
  e_object* last = PutParagraph(store, slug, story.slug);
  slug->flags |= store::line_flag::kSlugLine;
  for (const ReceivedParagraph& paragraph : story.body) {
    e_object* line = store.InsertLine(last, true);
    // If a body line cannot be inserted, the story keeps the lines it got so far.
    if (line == nullptr) break;
    last = PutParagraph(store, line, paragraph);
  }
  r_object* entry = run.CreateStoryEntry(slug);
  if (entry == nullptr) {
    run.EndNewsroomChange();
    return {};
  }
  entry->story_presenter = story.presenter;
  MergeResult result{entry, MergeOutcome::kAdded};
  if (old != nullptr) {
    entry->story_id = old->story_id;
    entry->second_id = old->second_id;
    entry->load_id = old->load_id;
    entry->remote_key = old->remote_key;
    entry->ncs_id = old->ncs_id;
    entry->program = old->program;
    SetInactive(store, *entry, IsInactive(*old));
    const StoryStatus was = StatusOf(*old);
    if (beside_air) {
      run.SetStatus(entry, StoryStatus::kPnew);
      result.outcome = MergeOutcome::kBesideAir;
    } else {
      const bool kept = was == StoryStatus::kDrop || was == StoryStatus::kPnew;
      // For example, old REP-able status with repeated true gives REP; DROP or PNEW stays; not
      // repeated keeps old's status.
      run.SetStatus(entry, kept || !repeated ? was : StoryStatus::kRep);
      if (run.SelectedStory() == old || run.selected_last() == old) {
        run.Select(run.SelectedStory() == old ? entry : run.SelectedStory(),
                   run.selected_last() == old ? entry : run.selected_last());
      }
      // The caret is moved onto the new slug line before old's lines are deleted beneath it.
      if (run.StoryOfLine(store.current_line().get()) == old) {
        store.current_line() = entry->line;
        store.caret_column = 0;
      }
      // Only here is old deleted; beside the air story both versions remain, the new one marked
      // PNEW.
      run.DeleteStoryLines(old);
      result.outcome = MergeOutcome::kReplaced;
    }
  }
  store.MarkChanged(true);
  run.EndNewsroomChange();
  return result;
}

}  // namespace telvane::runorder
