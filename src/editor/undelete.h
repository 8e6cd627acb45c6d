#pragma once

// The undelete list: what the editor deleted, newest last, in groups of one kind, so that
// Undelete brings back the last run of deletions made without moving the caret.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "editor/local_clipboard.h"
#include "store/line_refs.h"
#include "store/script_store.h"

namespace telvane::editor {

namespace undelete_kind {
inline constexpr std::uint8_t kCharacters = 1;
inline constexpr std::uint8_t kWholeLine = 2;
inline constexpr std::uint8_t kHardReturn = 3;
inline constexpr std::uint8_t kPageBreak = 4;
inline constexpr std::uint8_t kBlock = 5;
inline constexpr std::uint8_t kHardBlank = 6;
inline constexpr std::uint8_t kKindMask = 0x3F;
inline constexpr std::uint8_t kGroupStart = 0x80;
inline constexpr std::uint8_t kWhole = 0x40;
}  // namespace undelete_kind

// One record. Its lines are references the store moves to the line before when a line is
// freed, and to the first line of a new script, so a record never names a freed line.
struct u_object {
  explicit u_object(store::LineRefs& refs)
      : line(refs, store::OnDelete::kPrevious, store::OnNewScript::kFirstLine),
        top_line(refs, store::OnDelete::kPrevious, store::OnNewScript::kFirstLine) {}
  std::uint8_t kind = 0;
  // Where the deletion happened: kinds 1, 3, 4 and 6 the caret's line after it; kinds 2 and
  // 5 the line before the deleted text.
  store::LineRef line;
  store::LineRef top_line;
  std::int32_t caret_column = 0;
  std::int32_t caret_row = 0;
  std::uint32_t line_flags = 0;
  std::uint32_t line_flags2 = 0;
  std::int32_t move_count = 0;
  std::string bookmark_name;
  store::StyledText text;
  std::string studio_text;
  // Kind 5: the record of the block's first line; the block went at caret_column of the
  // line after `line`.
  bool block_start = false;
  // The block's first and last lines kept their ends as two lines, joined before restoring.
  bool rejoin = false;
  std::int32_t keyboard_layout = 0;
  std::uint8_t line_colour = store::kNoLineColour;
};

class UndeleteList {
 public:
  explicit UndeleteList(store::ScriptStore& store);

  bool empty() const { return records_.empty(); }
  std::size_t size() const { return records_.size(); }
  // A new record of kind, the start of a group unless the last one written was of the same
  // kind since the caret last moved.
  u_object& Add(std::uint8_t kind);
  // The caret moved (or a new script began): the next record starts a group.
  void EndGroup() { last_kind_ = 0; }
  std::uint8_t last_kind() const;
  // Takes back the newest group, newest record first.
  std::vector<u_object> TakeGroup();
  void Clear();

 private:
  store::ScriptStore& store_;
  std::list<u_object> records_;
  std::uint8_t last_kind_ = 0;
  // Cleared by a new script, which ends a group as a caret move does.
  store::LineRef script_{store_.refs(), store::OnDelete::kFollow, store::OnNewScript::kClear};
};

// A kind 5 record as a clipboard line to put back.
ClipLine ClipLineOf(const u_object& record);

}  // namespace telvane::editor
