// Inserting a story after another, inserting after the AIR story, block moves and their undo.

#include <algorithm>

#include "runorder/run_order.h"

namespace telvane::runorder {

InsertResult RunOrder::InsertStory(std::string_view source_id, std::string_view source_program,
                                   std::string_view destination_id,
                                   std::string_view destination_program) {
  // FindStory answers run_end() when no story matches.
  r_object* source = FindStory(store_, source_id, source_program, options_.multi_run);
  if (source == run_end()) {
    Info({message::kSourceNotFound});
    return InsertResult::kSourceNotFound;
  }
  r_object* destination =
      FindStory(store_, destination_id, destination_program, options_.multi_run);
  if (destination == run_end()) {
    Info({message::kDestinationNotFound});
    return InsertResult::kDestinationNotFound;
  }
  // A story after itself goes nowhere; it would only lose its status and the last undo.
  if (destination == source) {
    Info({message::kDestinationInBlock});
    return InsertResult::kDestinationNotFound;
  }
  observer_.FreezePrompt();
  // A null third argument records a single-story move: UndoLastMove then puts the story back
  // before its former next entry.
  RecordUndo(source, source->next, nullptr);
  MoveStoryAfter(source, destination);
  // Called on the story in its new place, after MoveStoryAfter.
  InheritStatus(source);
  TakeNeighbourProgram(source);
  Select(source);
  observer_.ShowInEditor(source);
  Changed();
  observer_.ReleasePrompt();
  return InsertResult::kDone;
}

void RunOrder::InsertAfterAir(std::string_view typed) {
  const AirFind air = FindAirStory();
  // Outside prompting an air story is accepted only when one is pinned.
  if ((!Prompting() && pinned_air_ == nullptr) || air.entry == nullptr) {
    Info({message::kNoAirStory});
    return;
  }
  if (options_.multi_run && selected_first_ != run_end() && IsInactive(*selected_first_)) {
    Info({message::kInactiveStory});
    return;
  }
  // The selection can end with the run end row; it is not a story and is dropped.
  std::vector<r_object*> block = SelectedEntries();
  if (!block.empty() && block.back() == run_end()) {
    block.pop_back();
  }
  // Two or more selected stories move together, but not during a host download.
  if (block.size() > 1) {
    if (guards_.host_download) {
      Info({message::kBlockMoveDownload});
      return;
    }
    MoveBlockAfter(block, air.entry);
    return;
  }
  r_object* story = selected_first_;
  // Typed "12 NEWS" gives id "12" and programme "NEWS"; typed "12" with Multi Run takes the air
  // story's second_id as programme.
  const std::string text = TrimUpper(typed);
  if (!text.empty()) {
    const auto blank = text.find(' ');
    const std::string id = text.substr(0, blank);
    std::string program =
        blank == std::string::npos ? std::string() : TrimUpper(text.substr(blank + 1));
    if (program.empty() && options_.multi_run) {
      program = air.entry->second_id;
    }
    story = FindStory(store_, id, program, options_.multi_run);
    if (story == run_end()) {
      Info({message::kStory, id, message::kNotFoundEnd});
      return;
    }
  }
  // With nothing selected, or the story already being the air story, nothing happens and no
  // message is shown.
  if (story == nullptr || story == run_end() || story == air.entry) {
    return;
  }
  observer_.FreezePrompt();
  RecordUndo(story, story->next, nullptr);
  MoveStoryAfter(story, air.entry);
  // Unlike InsertStory, the moved story's status is cleared rather than inherited.
  SetStatus(story, StoryStatus::kNone);
  if (options_.avstar_multi_run) {
    story->program = air.entry->program;
  }
  Select(story);
  Changed();
  observer_.ReleasePrompt();
}

// Needs first..last to be adjacent entries in order and after outside that range; entries are
// relinked first, then their lines follow.
void RunOrder::SpliceBlock(r_object* first, r_object* last, r_object* after) {
  e_object* first_line = first->line;
  e_object* last_line = LastLineOfStory(store_, last->line);
  // Entries.
  first->prev->next = last->next;
  last->next->prev = first->prev;
  first->prev = after;
  last->next = after->next;
  after->next->prev = last;
  after->next = first;
  // Lines: cut to the front first, then put before the story that now follows the block.
  store_.MoveLines(first_line, last_line, store_.edit_head());
  // The block's lines go just before the next story's slug line, or at the end of the script when
  // the block is now last.
  e_object* anchor = last->next == run_end() ? store_.last_line() : last->next->line->prev;
  store_.MoveLines(first_line, last_line, anchor);
}

void RunOrder::MoveBlockBefore(r_object* target) {
  std::vector<r_object*> block = SelectedEntries();
  std::erase(block, run_end());
  if (block.empty() || target == nullptr || target == run_head() ||
      std::find(block.begin(), block.end(), target) != block.end()) {
    return;
  }
  observer_.FreezePrompt();
  // following is the entry after the block, so undo moves each story back before it.
  RecordUndo(block.front(), block.back(), block.back()->next);
  // A block already directly before target is left in place; undo and selection are still set.
  if (block.back()->next != target) {
    SpliceBlock(block.front(), block.back(), target->prev);
  }
  Select(block.front(), block.back());
  Changed();
  observer_.ReleasePrompt();
}

void RunOrder::MoveBlockAfter(const std::vector<r_object*>& block, r_object* destination) {
  if (std::find(block.begin(), block.end(), destination) != block.end()) {
    Info({message::kDestinationInBlock});
    return;
  }
  observer_.FreezePrompt();
  RecordUndo(block.front(), block.back(), block.back()->next);
  // A block already right after destination is not spliced, and its statuses and programmes stay
  // as they are.
  if (block.front()->prev != destination) {
    SpliceBlock(block.front(), block.back(), destination);
    for (r_object* s : block) {
      InheritStatus(s);
      TakeNeighbourProgram(s);
    }
  }
  Select(block.front(), block.back());
  Changed();
  observer_.ReleasePrompt();
}

void RunOrder::MoveBlock(std::string_view destination_id, std::string_view destination_program) {
  if (guards_.host_download) {
    Info({message::kBlockMoveDownload});
    return;
  }
  std::vector<r_object*> block = SelectedEntries();
  // Counted before the run end row is removed: one story plus the end row gives two and goes on as
  // a one-story block.
  if (block.size() < 2) {
    Info({message::kBlockOfOneRow});
    return;
  }
  if (block.back() == run_end()) {
    block.pop_back();
  }
  if (block.empty()) {
    return;
  }
  r_object* destination =
      FindStory(store_, destination_id, destination_program, options_.multi_run);
  if (destination == run_end()) {
    Info({message::kDestinationNotFound});
    return;
  }
  MoveBlockAfter(block, destination);
}

void RunOrder::UndoLastMove() {
  if (!can_undo()) {
    return;
  }
  // Copied because undo_ is cleared below while the record is still in use.
  const UndoMove record = undo_;
  observer_.FreezePrompt();
  if (record.following != nullptr) {
    std::vector<r_object*> block;
    // Walks from first towards last; if last is never reached the order has changed since and
    // nothing is moved.
    for (r_object* e = record.first; e != run_end() && e != nullptr; e = e->next) {
      block.push_back(e);
      if (e == record.last) {
        break;
      }
    }
    if (!block.empty() && block.back() == record.last) {
      for (r_object* s : block) {
        // Moving each in turn before following restores their order: A then B before F gives A, B,
        // F.
        MoveStoryBefore(s, record.following);
      }
    }
  } else {
    MoveStoryBefore(record.first, record.last);
  }
  top_row_ = record.top_row;
  observer_.ScrollRowToTop(top_row_);
  Select(record.selected_first != nullptr ? record.selected_first : run_end(),
         record.selected_last);
  // Only one move can be undone; a second undo finds nothing.
  undo_ = {};
  Changed();
  observer_.ReleasePrompt();
}

}  // namespace telvane::runorder
