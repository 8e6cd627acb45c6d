/*
 * Reflows a paragraph after an edit. SetLineText joins the edited line's text with the following
 * lines of its paragraph, and sometimes with the line before. It fits the joined text line by line
 * through FitSegment, into segment A and then B, adds continuation lines as needed, deletes those
 * left over, and tracks where the caret lands. Studio ties are taken from the range before the
 * fitting and given back after it. Truncated slug lines skip the reflow and keep their text on one
 * line.
 */
#include "editor/set_line_text.h"

#include <algorithm>
#include <utility>

#include "runorder/slug_syntax.h"
#include "store/line_fit.h"
#include "store/studio_marks.h"

namespace telvane::editor {

namespace {

using store::e_object;
using store::Segment;
using store::StyledText;
namespace lf = store::line_flag;

// Flags that describe the paragraph rather than one row; every continuation line copies them.
constexpr std::uint32_t kParagraphFlags =
    lf::kRightToLeft | lf::kCloaked | lf::kPackage | lf::kPresenterInstruction |
    lf::kTimingCloaked | lf::kEmptyStyleMask | lf::kPresenterMask | lf::kCharsetMask;
// Flags that belong only to the paragraph's last line; they move to whichever line ends up last.
constexpr std::uint32_t kEndFlags = lf::kHardReturn | lf::kPageBreak;

bool TruncatedSlug(const store::ScriptStore& store, const e_object& line) {
  const store::StoreOptions& o = store.options();
  return IsSlugLine(line) && o.inverse_slug && (o.truncate_slugline || o.limit_slugline);
}

}  // namespace

e_object* InsertContinuation(store::ScriptStore& store, e_object* line) {
  e_object* next = store.InsertLine(line, true);
  if (next == nullptr) return nullptr;
  // The new line takes the paragraph and end flags from line and keeps its own other flags, but
  // never the slug-line flag. line gives up the end flags because it is no longer last.
  next->flags = (line->flags & (kParagraphFlags | kEndFlags)) |
                (next->flags & ~(kParagraphFlags | kEndFlags | lf::kSlugLine));
  line->flags &= ~kEndFlags;
  next->line_colour = line->line_colour;
  next->keyboard_layout = line->keyboard_layout;
  return next;
}

namespace {

// How one line took its share of the paragraph: characters placed and consumed (placed plus
// the spaces dropped at the row break) per segment.
struct Share {
  std::size_t start = 0;
  std::size_t placed_a = 0, consumed_a = 0;
  std::size_t placed_b = 0, consumed_b = 0;
};

// FitSegment takes from the front of rest what fits in a segment. consumed also counts the spaces
// dropped at the row break, so placed never exceeds consumed; if "ab" of "ab cd" fits and the
// blank is dropped, placed_a is 2 and consumed_a is 3.
Share Fit(store::ScriptStore& store, e_object& line, StyledText& rest, std::size_t start) {
  Share s;
  s.start = start;
  std::size_t before = rest.size();
  store::FitSegment(store, line, rest, Segment::kA, 0);
  s.placed_a = line.text_a.size();
  s.consumed_a = before - rest.size();
  before = rest.size();
  store::FitSegment(store, line, rest, Segment::kB, 0);
  s.placed_b = line.text_b.size();
  s.consumed_b = before - rest.size();
  return s;
}

}  // namespace

CaretPlace SetLineText(store::ScriptStore& store, e_object* line, StyledText text, int caret,
                       bool just_typed_break, const std::string* carried_tie) {
  // A caret beyond the new text lands at its end.
  caret = std::clamp(caret, 0, static_cast<int>(text.size()));
  // A truncated slug line is filled in its two segments only; whatever is left in text after them
  // is not carried to another line, and the caret is cut to the line's length.
  if (TruncatedSlug(store, *line)) {
    store::StudioTies ties;
    ties.Take(store, line, line, carried_tie);
    store::FitSegment(store, *line, text, Segment::kA, 0);
    store::FitSegment(store, *line, text, Segment::kB, 0);
    ties.GiveBack(store, line, line);
    return {line, std::min(caret, static_cast<int>(store::TextLength(*line)))};
  }
  // An empty text leaves the line empty without a reflow; the following lines are not pulled up.
  if (text.empty()) {
    store::ClearLineText(*line);
    // The marked word went; its instruction stays on the row.
    line->flags &= ~lf::kStudioMark;
    if (carried_tie != nullptr) {
      line->studio_text = store::JoinInstructions(line->studio_text, *carried_tie);
    }
    return {line, 0};
  }
  // The paragraph is laid out again from first; line's old text is replaced by text.
  e_object* last = line;
  e_object* prev = line->prev;
  // Also a hyphen typed at the line start: the word it begins may belong on the line above.
  if (just_typed_break && text.text.front() != ' ' && !IsMargin(*prev) &&
      store::CanJoinNext(store, *prev, false)) {
    StyledText joined = store.GetLineText(prev);
    caret += static_cast<int>(joined.size());
    joined.append(text);
    text = std::move(joined);
    line = prev;
  }
  // The whole rest of the paragraph is appended, so it is laid out again in one pass.
  while (store::CanJoinNext(store, *last, true)) {
    last = last->next;
    text.append(store.GetLineText(last));
  }
  // Lines come and go between line and after, but after stays the first line beyond the paragraph
  // and bounds the clean-up.
  e_object* const after = last->next;
  // The hard return or page break of the old last line is kept for whichever line ends the
  // reflowed paragraph.
  const std::uint32_t end_flags = last->flags & kEndFlags;
  store::StudioTies ties;
  ties.Take(store, line, last, carried_tie);

  const auto target = static_cast<std::size_t>(caret);
  CaretPlace place{line, 0};
  bool placed = false;
  bool to_next = false;
  std::size_t consumed = 0;
  e_object* at = line;
  // Each pass fills one line from the front of text. consumed counts the characters taken so far,
  // and s.start the count before this line; the caret goes on the first line whose total reaches
  // it. For lines taking 20 and then 15 characters and caret 27, off is 7 on the second line.
  for (;;) {
    const Share s = Fit(store, *at, text, consumed);
    consumed += s.consumed_a + s.consumed_b;
    if (!placed && target <= consumed) {
      const std::size_t off = target - s.start;
      placed = true;
      if (off <= s.consumed_a) {
        place = {at, static_cast<int>(std::min(off, s.placed_a))};
      } else if (off - s.consumed_a <= s.placed_b || text.empty()) {
        place = {at, static_cast<int>(s.placed_a + std::min(off - s.consumed_a, s.placed_b))};
      } else {
        // The caret follows spaces dropped at the row break: it starts the next line.
        to_next = true;
      }
    }
    if (text.empty()) break;
    // Text remains but the paragraph's lines are used up, so a continuation line is added after
    // the last one and becomes the new last line.
    if (at == last) {
      e_object* next = InsertContinuation(store, at);
      if (next == nullptr) break;
      last = next;
    }
    at = at->next;
    if (to_next) {
      place = {at, 0};
      to_next = false;
    }
  }
  // Old paragraph lines that the reflow no longer needs are deleted, their studio marks kept on
  // the line that stays.
  while (at->next != after) {
    store::KeepStudioOnJoin(store, *at, *at->next);
    store.DeleteLine(at->next);
  }
  // The saved end flags go to the line that now ends the paragraph.
  at->flags |= end_flags;
  ties.GiveBack(store, line, at);
  return place;
}

// Only a truncated slug line with a story and bracketed identifiers yields anything, and the
// story's identifier is overwritten. The column test is open_at < column <= close_at, so brackets
// at 3 and 8 accept columns 4 to 8.
bool TakeBracketedStoryId(store::ScriptStore& store, e_object& slug_line, int column) {
  if (slug_line.story == nullptr || !TruncatedSlug(store, slug_line)) return false;
  const runorder::SlugIds ids =
      runorder::ReadSlugIds(slug_line.text_a + slug_line.text_b, store.options().slug_open_bracket,
                            store.options().slug_close_bracket);
  if (!ids.bracketed) return false;
  slug_line.story->story_id = ids.story_id;
  return column > static_cast<int>(ids.open_at) && column <= static_cast<int>(ids.close_at);
}

}  // namespace telvane::editor
