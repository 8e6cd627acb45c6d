#include "editor/local_clipboard.h"

#include <algorithm>
#include <utility>

#include "formats/rtf_files.h"
#include "formats/text_files.h"
#include "store/line_edit.h"
#include "store/line_fit.h"

namespace telvane::editor {

namespace {

using store::e_object;
using store::StyledText;
namespace lf = store::line_flag;
namespace ls = store::line_state;

constexpr std::uint32_t kEndFlags = lf::kHardReturn | lf::kPageBreak | lf::kHardBlank;
// Line flags that describe the text itself and travel with it.
constexpr std::uint32_t kTextFlags = kEndFlags | lf::kRightToLeft | lf::kCloaked | lf::kPackage |
                                     lf::kPresenterInstruction | lf::kTimingCloaked |
                                     lf::kStudioMark | lf::kEmptyStyleMask | lf::kPresenterMask |
                                     lf::kCharsetMask;
// State bits that belong to the text: an instruction line and a MOS event.
constexpr std::uint32_t kTextState = ls::kTimingLine | ls::kMosEvent;
constexpr std::uint8_t kColourMark = store::colour_bit::kStudioMark;

bool IsReal(const store::ScriptStore& store, const e_object* line) {
  return line != nullptr && line != store.edit_head() && line != store.edit_tail() &&
         !store::IsMargin(*line);
}

bool IsBlank(char c) {
  return c == ' ' || static_cast<unsigned char>(c) == 160;
}

// a then b; with a blank between them unless one of them has one there.
StyledText Joined(StyledText a, const StyledText& b, bool exact) {
  if (!exact && !a.empty() && !b.empty() && !IsBlank(a.text.back()) && !IsBlank(b.text.front())) {
    a.text.push_back(' ');
    a.style.push_back(a.style.back());
    a.colour.push_back(
        static_cast<char>(static_cast<std::uint8_t>(a.colour.back()) & ~kColourMark));
  }
  a.append(b);
  return a;
}

void SetText(e_object& line, StyledText text) {
  store::ClearLineText(line);
  line.text_a = std::move(text.text);
  line.style_a = std::move(text.style);
  line.colour_a = std::move(text.colour);
}

void Give(e_object& line, const ClipLine& clip, bool exact) {
  const std::uint32_t status = line.flags & lf::kStatusMask;
  if (exact) {
    line.flags = (clip.flags & ~lf::kSlugLine) | status;
    line.flags2 = clip.flags2 & (kTextState | ls::kOutOfTotals);
  } else {
    line.flags = (clip.flags & kTextFlags) | status;
    line.flags2 = clip.flags2 & kTextState;
  }
  line.bookmark_name = clip.bookmark_name;
  line.studio_text = clip.studio_text;
  line.keyboard_layout = clip.keyboard_layout;
  line.line_colour = clip.line_colour;
}

// The first line of line's paragraph (lines whose text is not fitted yet count as they are).
e_object* ParagraphStart(const store::ScriptStore& store, e_object* line) {
  while (IsReal(store, line->prev) && store::CanJoinNext(store, *line->prev, true)) {
    line = line->prev;
  }
  return line;
}

}  // namespace

std::vector<ClipLine> CopySelection(const store::ScriptStore& store) {
  std::vector<ClipLine> out;
  const std::optional<store::Selection> range = store.SelectedRange();
  if (!range) return out;
  for (const e_object* line = range->first;; line = line->next) {
    const store::Columns cols = store::SelectedColumns(*line);
    const std::size_t length = store::TextLength(*line);
    StyledText text = store.GetLineText(line);
    text.erase(cols.end, text.size() - cols.end);
    text.erase(0, cols.begin);
    ClipLine clip;
    clip.whole = cols.begin == 0 && cols.end == length;
    clip.slug = clip.whole && store::IsSlugLine(*line);
    clip.flags = line->flags & ~(lf::kSlugLine | lf::kBookmark | lf::kSnapshot);
    if (!clip.whole) clip.flags &= ~lf::kStudioMark;
    if (cols.end < length) clip.flags &= ~kEndFlags;
    if (!store::HasFlag(*line, lf::kStudioMark) || !clip.whole) {
      for (char& c : text.colour)
        c = static_cast<char>(static_cast<std::uint8_t>(c) & ~kColourMark);
    }
    clip.text = std::move(text);
    clip.flags2 = line->flags2 & ~(ls::kDropMark | ls::kHeadMargin | ls::kTailMargin);
    clip.bookmark_name = line->bookmark_name;
    clip.keyboard_layout = line->keyboard_layout;
    clip.line_colour = line->line_colour;
    if (clip.whole) clip.studio_text = line->studio_text;
    out.push_back(std::move(clip));
    if (line == range->last) break;
  }
  return out;
}

std::vector<ClipLine> PlainTextLines(std::string_view text, std::uint8_t style) {
  std::vector<ClipLine> out(1);
  const auto end_line = [&out] {
    out.back().flags |= lf::kHardReturn;
    out.emplace_back();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<std::uint8_t>(text[i]);
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end_line();
      continue;
    }
    if (c == '\n') {
      end_line();
      continue;
    }
    if (c == '\t') c = ' ';
    if (c < 32 || c == 127) continue;
    StyledText& t = out.back().text;
    t.text.push_back(static_cast<char>(c));
    t.style.push_back(static_cast<char>(style));
    t.colour.push_back(store::colour_bit::kDefault);
  }
  return out;
}

CaretPlace InsertLines(store::ScriptStore& store, RunOrderEdits& run_order,
                       const std::vector<ClipLine>& lines, e_object* line, int column,
                       InsertMode mode) {
  const bool at_end = line == store.edit_tail() && !mode.join;
  if (lines.empty() || (!IsReal(store, line) && !at_end)) return {line, column};
  const bool exact = mode.exact;
  StyledText text = store.GetLineText(line);
  const auto k = static_cast<std::size_t>(std::clamp(column, 0, static_cast<int>(text.size())));
  const bool split = mode.join && k > 0;
  // A script of one empty line is filled rather than added to.
  const bool fill = !at_end && store.IsOnlyLine(line) && store::IsEmptyLine(*line) &&
                    (line->flags & kEndFlags) == 0 && !store::IsSlugLine(*line);
  // The text after the caret: a line of its own after a split, else the caret line itself
  // (null when it is filled).
  e_object* right = fill ? nullptr : line;
  bool right_is_new = false;
  if (split) {
    right = store.InsertLine(line, true);
    if (right == nullptr) return {line, static_cast<int>(k)};
    right_is_new = true;
    StyledText left = text.take_front(k);
    SetText(*line, std::move(left));
    SetText(*right, std::move(text));
    right->flags = (right->flags & ~kTextFlags) | (line->flags & (kTextFlags & ~lf::kStudioMark)) |
                   (line->flags & lf::kStatusMask);
    line->flags &= ~kEndFlags;
    right->line_colour = line->line_colour;
    right->keyboard_layout = line->keyboard_layout;
  }
  const std::uint32_t status = line->flags & lf::kStatusMask;
  // The new lines, one per clipboard line, go in before right.
  std::vector<e_object*> made;
  e_object* after = right != nullptr ? right->prev : nullptr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    e_object* added = i == 0 && fill ? line : store.InsertLine(after, true);
    if (added == nullptr) break;
    added->flags = (added->flags & ~lf::kStatusMask) | status;
    Give(*added, lines[i], exact);
    SetText(*added, lines[i].text);
    if (lines[i].slug) added->flags |= lf::kSlugLine;
    made.push_back(added);
    after = added;
  }
  if (made.empty()) return {line, static_cast<int>(k)};
  // The first line joins the text before the caret, whose line keeps its identity.
  if (split && !store::IsSlugLine(*made.front())) {
    e_object* first = made.front();
    StyledText joined =
        Joined(store.GetLineText(line), store.GetLineText(first), exact || mode.as_typed);
    line->flags |= first->flags & kEndFlags;
    if (line->studio_text.empty()) line->studio_text = first->studio_text;
    SetText(*line, std::move(joined));
    store.DeleteLine(first);
    made.front() = line;
  }
  e_object* last = made.back();
  CaretPlace caret{last, static_cast<int>(store::TextLength(*last))};
  // The last line joins the text after the caret, unless one of them ends a paragraph.
  const bool last_ends = (last->flags & kEndFlags) != 0 || store::IsSlugLine(*last);
  if (right != nullptr && mode.join) {
    if (right_is_new && store::IsEmptyLine(*right)) {
      // A paste ends with the line's own paragraph end; Undelete brings back the removed
      // lines' own ends instead.
      if (!exact) last->flags |= right->flags & kEndFlags;
      store.DeleteLine(right);
      right = nullptr;
    } else if (!last_ends && !store::IsSlugLine(*right)) {
      StyledText tail = store.GetLineText(right);
      StyledText joined = Joined(store.GetLineText(last), tail, exact || mode.as_typed);
      caret.column = static_cast<int>(joined.size() - tail.size());
      if (right_is_new) {
        last->flags = (last->flags & ~kEndFlags) | (right->flags & kEndFlags);
        SetText(*last, std::move(joined));
        store.DeleteLine(right);
        right = nullptr;
      } else {
        // The caret line stays the line it was; the pasted line goes into it.
        if (right->studio_text.empty()) right->studio_text = last->studio_text;
        SetText(*right, std::move(joined));
        made.pop_back();
        store.DeleteLine(last);
        caret.line = right;
      }
    }
  }
  // Slug lines come back with stories of their own; every other line's story marks follow
  // the story it now belongs to.
  for (e_object* at : made) {
    if (store::IsSlugLine(*at) && at->story == nullptr) run_order.CreateStory(*at);
  }
  if (!exact) {
    for (e_object* at : made) {
      if (store::IsSlugLine(*at)) continue;
      const e_object* story = store.StoryStartOf(at);
      const std::uint32_t totals = store::IsSlugLine(*story) ? story->flags2 & ls::kOutOfTotals : 0;
      at->flags2 = (at->flags2 & ~ls::kOutOfTotals) | totals;
    }
  }
  // Every paragraph from the one the insertion starts in to the one it ends in is laid out
  // again; the caret is found again by its offset in its paragraph.
  e_object* const start = ParagraphStart(store, caret.line);
  auto offset = static_cast<std::size_t>(caret.column);
  for (e_object* at = start; at != caret.line; at = at->next) offset += store::TextLength(*at);
  e_object* const final_line = right != nullptr ? right : caret.line;
  // Whole lines put back start their own layout; a paste joins the paragraph it lands in.
  e_object* from = made.empty() ? caret.line : made.front();
  if (mode.join) from = ParagraphStart(store, from);
  for (;;) {
    bool holds_final = false;
    for (e_object* at = from;; at = at->next) {
      if (at == final_line) holds_final = true;
      if (!IsReal(store, at->next) || !store::CanJoinNext(store, *at, true)) break;
    }
    e_object* next = store::RewrapParagraph(store, from);
    if (holds_final || !IsReal(store, next)) break;
    from = next;
  }
  e_object* at = start;
  while (offset > store::TextLength(*at) && IsReal(store, at->next) &&
         store::CanJoinNext(store, *at, true)) {
    offset -= store::TextLength(*at);
    at = at->next;
  }
  return {at, static_cast<int>(std::min(offset, store::TextLength(*at)))};
}

ExportedBlock ExportLines(store::ScriptStore& like, const std::vector<ClipLine>& lines,
                          const std::array<std::string, 8>& font_names) {
  store::ScriptStore scratch(like.measure(), like.notices());
  scratch.options() = like.options();
  // A paragraph broken over several rows is one paragraph for a word processor.
  e_object* line = scratch.first_line();
  for (std::size_t i = 0; i < lines.size() && line != nullptr; ++i) {
    const bool continues =
        i > 0 && (lines[i - 1].flags & kEndFlags) == 0 && !lines[i - 1].slug && !lines[i].slug;
    if (continues) {
      StyledText joined = scratch.GetLineText(line);
      joined.append(lines[i].text);
      SetText(*line, std::move(joined));
      line->flags |= lines[i].flags & kEndFlags;
      continue;
    }
    if (i > 0) line = scratch.InsertLine(line, true);
    if (line == nullptr) break;
    Give(*line, lines[i], true);
    SetText(*line, lines[i].text);
    if (lines[i].slug) line->flags |= lf::kSlugLine;
  }
  ExportedBlock out;
  out.rtf = formats::ExportRtf(scratch, scratch.first_line(), nullptr, true, font_names);
  out.text = formats::ExportText(scratch, scratch.first_line(), true, false, true);
  return out;
}

}  // namespace telvane::editor
