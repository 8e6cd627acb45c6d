// Resequence: a selection sort of the run order by identifier (and programme with "Multi Run").

#include "runorder/run_order.h"

namespace telvane::runorder {

// Sorts the whole run order. If it is prompting, the user is asked whether to stop the prompt, and
// nothing is sorted either way. During a host download it only informs the user. The prompt is
// frozen around the sort and rebuilt before release.
void RunOrder::Resequence() {
  if (empty()) {
    return;
  }
  if (Prompting()) {
    if (dialogs_.Confirm({message::kResequenceWhilePrompting}, Buttons::kOkCancel)) {
      observer_.PromptStopRequested();
    }
    return;
  }
  if (guards_.host_download) {
    Info({message::kResequenceDownload});
    return;
  }
  observer_.FreezePrompt();
  ResequenceRange(first_story(), false);
  Changed();
  observer_.PromptRebuild();
  observer_.ProgrammeListChanged();
  observer_.ReleasePrompt();
}

// Sorts only the entries that share the start entry's programme id. Unlike Resequence, it does not
// rebuild the prompt.
void RunOrder::ResequenceProgramme(r_object* start) {
  // While prompting the caller has made sure that the programme is not the one on air.
  if (start == nullptr || start == run_end()) {
    return;
  }
  if (guards_.host_download) {
    Info({message::kResequenceDownload});
    return;
  }
  observer_.FreezePrompt();
  ResequenceRange(start, true);
  Changed();
  observer_.ProgrammeListChanged();
  observer_.ReleasePrompt();
}

// Each pass moves the smallest later entry before p. p advances only when nothing later is
// smaller. The scan skips drop and temp stories for one programme, and pending or set-aside ones
// otherwise, so these stay where they are.
void RunOrder::ResequenceRange(r_object* start, bool one_programme) {
  const bool decimal = options_.decimal_story_numbers;
  const bool multi = options_.multi_run;
  const std::string programme = start->second_id;
  const auto in_range = [&](const r_object* e) {
    return e != run_end() && (!one_programme || e->second_id == programme);
  };
  r_object* p = start;
  while (in_range(p)) {
    r_object* candidate = p;
    for (r_object* e = p->next; in_range(e); e = e->next) {
      const StoryStatus s = StatusOf(*e);
      if (one_programme ? (s == StoryStatus::kDrop || s == StoryStatus::kTemp)
                        : IsPendingOrSetAside(s)) {
        continue;
      }
      // In Multi Run the programme id is compared first and the story id only breaks ties. A
      // candidate with an empty programme id is compared by story id alone.
      if (multi && !candidate->second_id.empty()) {
        if (e->second_id != candidate->second_id) {
          if (StoryIdLess(e->second_id, candidate->second_id, decimal, multi)) {
            candidate = e;
          }
        } else if (StoryIdLess(e->story_id, candidate->story_id, decimal, multi)) {
          candidate = e;
        }
      } else if (StoryIdLess(e->story_id, candidate->story_id, decimal, multi)) {
        candidate = e;
      }
    }
    if (candidate == p) {
      p = p->next;
    } else {
      MoveStoryBefore(candidate, p);
    }
  }
}

}  // namespace telvane::runorder
