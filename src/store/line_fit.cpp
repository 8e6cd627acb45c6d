/*
 * Breaks a paragraph's styled text into prompt rows. Each line holds two rows, segments A and B.
 * FitSegment cuts the front of a shared remainder to fit one segment: it measures against the
 * prompt width, picks the break with BreakAt and trims the spaces left at the break. LayOutText
 * fills A then B on the given line and adds continuation lines while text remains. RewrapParagraph
 * first gathers the following lines that CanJoinNext allows, then refills those same lines, adds
 * lines only past the old end and deletes the ones no longer needed. Both bracket the work with
 * StudioTies Take and GiveBack over the lines involved.
 */
#include "store/line_fit.h"

#include <algorithm>
#include <utility>

#include "store/studio_marks.h"

namespace telvane::store {

namespace {

// Such a slug line keeps its first row in A and puts all the rest into B without measuring it (see
// FitSegment).
bool TruncatedSlug(const StoreOptions& o, const e_object& line) {
  return IsSlugLine(line) && o.inverse_slug && (o.truncate_slugline || o.limit_slugline);
}

// Whether both segments may be used: always, unless every line is one prompt row.
bool MayUseSegmentB(const StoreOptions& o, const e_object& line) {
  return !o.script_as_prompt || (IsSlugLine(line) && o.inverse_slug);
}

// text, style and colour are parallel strings with one entry per character, so all three move
// together.
void SetSegment(e_object& line, Segment segment, StyledText part) {
  if (segment == Segment::kA) {
    line.text_a = std::move(part.text);
    line.style_a = std::move(part.style);
    line.colour_a = std::move(part.colour);
  } else {
    line.text_b = std::move(part.text);
    line.style_b = std::move(part.style);
    line.colour_b = std::move(part.colour);
  }
}

// Only a lone hyphen counts: the one in "well-known" can end a row, but neither hyphen of "a--b"
// can.
bool IsBreakHyphen(const std::string& t, std::size_t i) {
  return t[i] == '-' && (i == 0 || t[i - 1] != '-') && (i + 1 >= t.size() || t[i + 1] != '-');
}

// Number of characters of t to place when it overflows after k characters.
std::size_t BreakAt(const StoreOptions& o, const std::string& t, std::size_t k, Segment segment) {
  // k is how many characters fit. When the last fitting character is a space, the row ends there,
  // and the space is later trimmed from the remainder.
  if (t[k - 1] == ' ') {
    return k;
  }
  std::size_t at = 0;
  // Searches back from index k-1 for the last space (or lone hyphen, with line_break_on_hyphen)
  // and breaks just after it; for "hello world again" with k 13, t[11] is a space, so 12
  // characters are placed.
  for (std::size_t i = k; i-- > 0;) {
    if (t[i] == ' ' || (o.line_break_on_hyphen && IsBreakHyphen(t, i))) {
      at = i + 1;
      break;
    }
  }
  // With no break point, or one leaving a single character (or two in B), the word is split one
  // character short of what fits.
  if (at < 2 || (at == 2 && segment == Segment::kB)) {
    at = k - 1;
  }
  // Keeps progress when k is 1, where k-1 would place nothing.
  return std::max<std::size_t>(at, 1);
}


// Flags a continuation line shares with the line it continues, so that the two join again.
constexpr std::uint32_t kParagraphFlags = line_flag::kRightToLeft | line_flag::kCloaked |
                                          line_flag::kPackage | line_flag::kPresenterInstruction |
                                          line_flag::kTimingCloaked | line_flag::kEmptyStyleMask |
                                          line_flag::kPresenterMask | line_flag::kCharsetMask;
// Markers that end a paragraph and stay on its last line.
constexpr std::uint32_t kEndFlags = line_flag::kHardReturn | line_flag::kPageBreak;

// Returns null when InsertLine fails; callers then stop laying out.
e_object* AddContinuation(ScriptStore& store, e_object* line) {
  e_object* next = store.InsertLine(line, true);
  if (next == nullptr) {
    return nullptr;
  }
  // The new line takes the paragraph and end flags of line and keeps its own other flags; line
  // then loses its end flags, so a hard return or page break stays on the paragraph's last line.
  next->flags = (line->flags & (kParagraphFlags | kEndFlags)) |
                (next->flags & ~(kParagraphFlags | kEndFlags));
  line->flags &= ~kEndFlags;
  next->line_colour = line->line_colour;
  next->keyboard_layout = line->keyboard_layout;
  return next;
}

}  // namespace

void UpdateTimingBit(const ScriptStore& store, e_object& line) {
  const std::string& si = line.studio_text;
  // A timing line counts only with a space in one of its segments; studio text counts when
  // studio_instructions is on and the text is longer than four characters, starts with exactly two
  // slashes and holds a space.
  const bool timed = (IsTimingLine(store, line) && (line.text_a.find(' ') != std::string::npos ||
                                                    line.text_b.find(' ') != std::string::npos)) ||
                     (store.options().studio_instructions && si.size() > 4 &&
                      si.starts_with("//") && si[2] != '/' && si.find(' ') != std::string::npos);
  line.flags2 =
      timed ? line.flags2 | line_state::kTimingLine : line.flags2 & ~line_state::kTimingLine;
}

void FitSegment(ScriptStore& store, e_object& line, StyledText& remainder, Segment segment,
                int width_reduction) {
  const StoreOptions& o = store.options();
  const bool may_use = MayUseSegmentB(o, line);
  Segment filled = segment;
  // A truncated slug line's B takes the whole remainder unmeasured, so nothing is left for
  // continuation lines.
  if (segment == Segment::kB && TruncatedSlug(o, line)) {
    SetSegment(line, Segment::kB, std::exchange(remainder, {}));
  } else if (segment == Segment::kB && !may_use) {
    // In one-row mode B is cleared, and the remainder waits for the next line's A.
    SetSegment(line, Segment::kB, {});
  } else {
    if (!may_use) {
      filled = Segment::kA;
    }
    if (remainder.empty()) {
      SetSegment(line, filled, {});
      if (!may_use) {
        SetSegment(line, Segment::kB, {});
      }
    } else {
      // The prompt width less the blank margin and the caller's reduction.
      const int width = kPromptWidth - o.prompt_blank - width_reduction;
      PromptFit fit =
          store.measure().MeasurePromptFit(remainder.text, remainder.style, CharsetOf(line), width);
      // Caps a segment at kSegmentCharacterLimit characters even when the measure says more would
      // fit.
      if (remainder.size() > kSegmentCharacterLimit &&
          (!fit.overflow || fit.count > kSegmentCharacterLimit)) {
        fit = {true, kSegmentCharacterLimit};
      }
      std::size_t placed = remainder.size();
      if (fit.overflow) {
        // Clamped to at least 1 so that BreakAt can read t[k-1] and every pass places something.
        const std::size_t k = std::clamp<std::size_t>(fit.count, 1, remainder.size());
        placed = BreakAt(o, remainder.text, k, segment);
      }
      SetSegment(line, filled, remainder.take_front(placed));
      if (!may_use) {
        SetSegment(line, Segment::kB, {});
      }
    }
    // Spaces at a row break belong to neither row; a segment never starts with one.
    TrimLeadingSpaces(remainder);
  }
  line.flags2 &= ~line_state::kFitMark;
  // look_back lets a segment left empty borrow its height from the text before it.
  LineHeightFor(store, line, filled, true);
  if (filled != segment) {
    LineHeightFor(store, line, segment, true);
  }
  UpdateTimingBit(store, line);
}

bool CanJoinNext(const ScriptStore& store, const e_object& line, bool test_indentation) {
  using namespace line_flag;
  const StoreOptions& o = store.options();
  const e_object* next = line.next;
  // The end of the list ends a paragraph, as do a hard return, a page break and a truncated slug.
  if (next == nullptr || HasFlag(line, kHardReturn | kPageBreak) || TruncatedSlug(o, line)) {
    return false;
  }
  if (next->text_a.starts_with("///")) {
    return false;
  }
  if (HasFlag(line, kStudioMark | kHardBlank) || HasFlag(*next, kStudioMark | kHardBlank) ||
      IsTailMargin(*next) || IsSlugLine(*next)) {
    return false;
  }
  // Lines join only when both have text in A, they match on cloaking, package and line colour,
  // neither is a presenter instruction and the line is not a MOS event.
  if (((line.flags ^ next->flags) & (kCloaked | kPackage)) != 0 ||
      HasFlag(line, kPresenterInstruction) || HasFlag(*next, kPresenterInstruction) ||
      (line.flags2 & line_state::kMosEvent) != 0 || line.line_colour != next->line_colour ||
      line.text_a.empty() || next->text_a.empty()) {
    return false;
  }
  // With test_indentation, a next line that starts with a space begins a new paragraph.
  if (test_indentation && next->text_a.front() == ' ') {
    return false;
  }
  return ((line.flags ^ next->flags) & kRightToLeft) == 0 && !IsTimingLine(store, line) &&
         !IsTimingLine(store, *next);
}

void LineHeightFor(const ScriptStore& store, e_object& line, Segment segment, bool look_back) {
  const std::string* style = segment == Segment::kA ? &line.style_a : &line.style_b;
  // An empty style means an empty segment. With look_back, the nearest earlier non-empty segment
  // gives the style: B looks at its own line's A, then at the previous line's B (or its A in
  // one-row mode), stopping at a margin or at the list start.
  if (style->empty() && look_back) {
    const e_object* at = &line;
    Segment seg = segment;
    const bool one_row = store.options().script_as_prompt;
    while (style->empty()) {
      if (seg == Segment::kB) {
        seg = Segment::kA;
      } else {
        at = at->prev;
        if (at == nullptr || IsMargin(*at)) {
          break;
        }
        seg = one_row ? Segment::kA : Segment::kB;
      }
      style = seg == Segment::kA ? &at->style_a : &at->style_b;
    }
  }
  // If no style is found, the height is font 0's row.
  int height = store.measure().RowHeight(0);
  if (!style->empty()) {
    height = 0;
    unsigned used = 0;
    // One bit per font used: if the characters use fonts 0 and 2, the height is the larger of
    // those two row heights.
    for (const char s : *style) {
      used |= 1u << FontOfStyle(s);
    }
    for (int font = 0; font < 8; ++font) {
      if ((used & (1u << font)) != 0) {
        height = std::max(height, store.measure().RowHeight(font));
      }
    }
  }
  (segment == Segment::kA ? line.height_a : line.height_b) = height;
}

bool IsTimingLine(const ScriptStore& store, const e_object& line) {
  std::string text = line.text_a + line.text_b;
  TrimLeadingSpaces(text);
  if (text.starts_with("///")) {
    return false;
  }
  // With slash_cloak, a lone "/" on an ordinary line with text in A is a timing line too.
  if (store.options().slash_cloak && !IsMargin(line) && !IsSlugLine(line) && !line.text_a.empty() &&
      text == "/") {
    return true;
  }
  return text.starts_with("//");
}

// Fills line and any continuation lines added after it, and returns the last line written; lines
// that already followed line are left as they were.
e_object* LayOutText(ScriptStore& store, e_object* line, StyledText text, int width_reduction) {
  e_object* const first = line;
  StudioTies ties;
  ties.Take(store, first, first);
  for (;;) {
    FitSegment(store, *line, text, Segment::kA, width_reduction);
    FitSegment(store, *line, text, Segment::kB, width_reduction);
    if (text.empty()) {
      break;
    }
    e_object* next = AddContinuation(store, line);
    if (next == nullptr) {
      break;
    }
    line = next;
  }
  ties.GiveBack(store, first, line);
  return line;
}

// Lays a line's own text out again at full width; text that no longer fits spills into new lines.
e_object* RefitLine(ScriptStore& store, e_object* line) {
  return LayOutText(store, line, store.GetLineText(line), 0);
}

// Returns the line after the paragraph, so callers can walk a script one paragraph at a time.
e_object* RewrapParagraph(ScriptStore& store, e_object* first) {
  e_object* last = first;
  StyledText text = store.GetLineText(first);
  while (CanJoinNext(store, *last, true)) {
    last = last->next;
    text.append(store.GetLineText(last));
  }
  e_object* after = last->next;
  // The old last line may be deleted, so its end markers are saved and later put on whichever line
  // ends the refill.
  const std::uint32_t end_flags = last->flags & kEndFlags;
  StudioTies ties;
  ties.Take(store, first, last);
  e_object* line = first;
  for (;;) {
    FitSegment(store, *line, text, Segment::kA, 0);
    FitSegment(store, *line, text, Segment::kB, 0);
    if (text.empty()) {
      break;
    }
    // Existing lines are reused first; a line is added only once the old last line is full.
    if (line == last) {
      e_object* next = AddContinuation(store, line);
      if (next == nullptr) {
        break;
      }
      last = next;
    }
    line = line->next;
  }
  // Lines the refill no longer needs are deleted, with their studio text kept by KeepStudioOnJoin:
  // three joined lines whose text now fits in two lose the third, and its hard return moves to the
  // second.
  while (line->next != after) {
    KeepStudioOnJoin(store, *line, *line->next);
    store.DeleteLine(line->next);
  }
  line->flags |= end_flags;
  ties.GiveBack(store, first, line);
  return after;
}

}  // namespace telvane::store
