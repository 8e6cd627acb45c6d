/*
 * Keeps what the editor deleted as records, newest last, and flags the first record of each group
 * so that Undelete takes back a whole run at once.
 */
#include "editor/undelete.h"

namespace telvane::editor {

UndeleteList::UndeleteList(store::ScriptStore& store) : store_(store) {}

std::uint8_t UndeleteList::last_kind() const {
  return script_.get() != nullptr ? last_kind_ : 0;
}

u_object& UndeleteList::Add(std::uint8_t kind) {
  u_object& record = records_.emplace_back(store_.refs());
  record.kind = kind;
  // Characters, whole lines and blocks extend a run of their own kind; other kinds always start a
  // group. Deleting two characters and then a line flags the first character and the line.
  const bool grouped = kind == undelete_kind::kCharacters || kind == undelete_kind::kWholeLine ||
                       kind == undelete_kind::kBlock;
  if (!grouped || last_kind() != kind) record.kind |= undelete_kind::kGroupStart;
  last_kind_ = kind;
  // A new script clears script_, and then last_kind reports 0, so the next record starts a group.
  script_ = store_.first_line();
  return record;
}

std::vector<u_object> UndeleteList::TakeGroup() {
  std::vector<u_object> group;
  while (!records_.empty()) {
    group.push_back(records_.back());
    records_.pop_back();
    if ((group.back().kind & undelete_kind::kGroupStart) != 0) break;
  }
  last_kind_ = 0;
  return group;
}

void UndeleteList::Clear() {
  records_.clear();
  last_kind_ = 0;
}

ClipLine ClipLineOf(const u_object& record) {
  ClipLine clip;
  clip.text = record.text;
  clip.flags = record.line_flags;
  clip.flags2 = record.line_flags2;
  clip.bookmark_name = record.bookmark_name;
  clip.studio_text = record.studio_text;
  clip.keyboard_layout = record.keyboard_layout;
  clip.line_colour = record.line_colour;
  clip.whole = (record.kind & undelete_kind::kWhole) != 0;
  clip.slug = clip.whole && (record.line_flags & store::line_flag::kSlugLine) != 0;
  return clip;
}

}  // namespace telvane::editor
