#pragma once

// Studio instructions form a column beside the text that belongs to rows, except where a
// studio mark ties an instruction to the last character of a word.

#include <string>
#include <vector>

#include "store/script_store.h"

namespace telvane::store {

// Place (true) or remove (false) the studio mark of the current line at the caret; nothing
// unless studio instructions are on and shown.
void SetStudioMark(ScriptStore& store, bool place);

// "si shift up" / "si shift down" at a line.
void ShiftStudioUp(ScriptStore& store, e_object& line);
void ShiftStudioDown(ScriptStore& store, e_object& line);

// Keep the column on its rows when a line has just been inserted / is about to be deleted.
// Where no empty row below can take the column's last instruction, it joins the one before
// it, so that no instruction is dropped.
void KeepStudioColumnOnDelete(ScriptStore& store, e_object& deleted);
void KeepStudioColumnOnInsert(ScriptStore& store, e_object& inserted);

// lower's text went into upper and lower is about to be deleted: a tied instruction moves up
// with its flag, a row instruction moves into an empty upper row or stays in the column.
void KeepStudioOnJoin(ScriptStore& store, e_object& upper, e_object& lower);

// Two instructions that must share a row, in reading order.
std::string JoinInstructions(const std::string& first, const std::string& second);

// The instructions tied to marked words of a paragraph that is laid out again: taken off
// their lines before the layout and given back to the lines the marked characters land on.
// One mark byte, one flag and one instruction per line; surplus marks are cleared and their
// instructions joined, so nothing is dropped.
class StudioTies {
 public:
  // carried: a tie of a line already joined into first's text, after first's own.
  void Take(const ScriptStore& store, e_object* first, e_object* last,
            const std::string* carried = nullptr);
  void GiveBack(const ScriptStore& store, e_object* first, e_object* last);

 private:
  std::vector<std::string> ties_;
};

}  // namespace telvane::store
