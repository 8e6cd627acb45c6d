#pragma once

// What the run order window and its Program Timing window do when the run order changes.
// The program's run order window implements it; the shell's observer forwards to it.

#include "store/line_record.h"

namespace telvane::runorder {

class RunOrderWindows {
 public:
  virtual ~RunOrderWindows() = default;
  // Rows, texts and times are read again; the Program Timing rows are rebuilt.
  virtual void RunOrderChanged() = 0;
  // Story lengths or statuses changed: the time columns, the Program Timing window and the
  // run time panels follow.
  virtual void TimingChanged() = 0;
  // The selected rows changed: the grid shows them, the insert dialogue follows, and while
  // not prompting the prompt preview is positioned at the selected story.
  virtual void SelectionChanged() = 0;
  // Row (1-based) becomes the grid's top row; the Program Timing window shows the same story.
  virtual void ScrollRowToTop(int row) = 0;
  // The entry is about to be freed: the grid and its drag stop naming it.
  virtual void EntryRemoved(const store::r_object& entry) = 0;
  // An exchange put to in from's place: references follow.
  virtual void ReferencesMoved(const store::r_object& from, store::r_object& to) = 0;
  // The story on air changed (null: none); prompt tracking follows it.
  virtual void AirStoryChanged(store::r_object* entry) = 0;
};

}  // namespace telvane::runorder
