/*
 * Presents a run order as grid rows and cells. Rows come from a snapshot of story pointers: rows 1
 * to N are stories, N+1 is the run end and row 0 has no entry. Each cell takes its text, style
 * runs, header message and colours from the entries and from GridOptions built from settings.
 * Pointer handling keeps drag state across Press, MoveTo and Release: the first real movement
 * calls BeginGridMove and records undo, stories move step by step, and Release sets their status
 * and calls EndGridMove. Callers report removed or relocated entries through EntryRemoved and
 * ReferencesMoved so held pointers stay valid, and Refresh re-snapshots after order changes.
 */
#include "runorder/run_grid_model.h"

#include <algorithm>

#include "config/colours.h"
#include "runorder/received_text.h"
#include "runorder/story_status.h"

namespace telvane::runorder {

using store::e_object;
using store::r_object;
namespace gc = grid_colour;

namespace {

// Strips spaces only, and gives empty for an empty or all-space string. For "  ab " b is 2 and the
// last non-space is 3, so substr(2, 2) gives "ab".
std::string Trimmed(const std::string& t) {
  const auto b = t.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// Font numbers are shown one-based, so font 0 shows as "1".
std::string FontNumber(char style) {
  return std::to_string(store::FontOfStyle(style) + 1);
}

// Trims trailing spaces before leading ones. An all-blank text is cleared entirely.
void TrimBlanks(store::StyledText& t) {
  const auto last = t.text.find_last_not_of(' ');
  if (last == std::string::npos) {
    t.clear();
    return;
  }
  t.erase(last + 1, t.size() - last - 1);
  t.erase(0, t.text.find_first_not_of(' '));
}

void SetStyled(Cell& cell, store::StyledText t) {
  cell.text = std::move(t.text);
  cell.style = std::move(t.style);
  cell.colour = std::move(t.colour);
}

}  // namespace

// Groups characters into runs with equal style and equal low seven colour bits. If the style or
// colour length differs from the text, the whole text is one plain run in base colours. An inverse
// run swaps base text and background and is opaque.
std::vector<CellRun> CellRuns(const Cell& cell, CellColours base, bool colour_selection) {
  if (cell.style.size() != cell.text.size() || cell.colour.size() != cell.text.size()) {
    return {CellRun{cell.text, false, false, false, base, false}};
  }
  std::vector<CellRun> runs;
  for (std::size_t i = 0; i < cell.text.size();) {
    std::size_t j = i + 1;
    while (j < cell.text.size() && cell.style[j] == cell.style[i] &&
           ((cell.colour[j] ^ cell.colour[i]) & 0x7F) == 0) {
      ++j;
    }
    const auto style = static_cast<std::uint8_t>(cell.style[i]);
    const auto colour = static_cast<std::uint8_t>(cell.colour[i]);
    const int fg = colour & store::colour_bit::kTextMask;
    const int bg =
        (colour & store::colour_bit::kBackgroundMask) >> store::colour_bit::kBackgroundShift;
    CellRun run{cell.text.substr(i, j - i),
                (style & store::style_bit::kBold) != 0,
                (style & store::style_bit::kItalic) != 0,
                (style & store::style_bit::kUnderline) != 0,
                base,
                false};
    if ((style & store::style_bit::kInverse) != 0) {
      run.colours = {base.text, base.background};
      run.opaque = true;
    } else if (colour_selection && !(fg == 0 && bg == 7)) {
      run.colours.text = config::ColourNumber(fg);
      if (bg != 7) {
        run.colours.background = config::ColourNumber(bg);
        run.opaque = true;
      }
    }
    runs.push_back(std::move(run));
    i = j;
  }
  return runs;
}

// Buttons are 30 pixels wide at exactly 120 pixels per inch, and 24 at any other density.
int RunButtonWidth(int pixels_per_inch) {
  return pixels_per_inch == 120 ? 30 : 24;
}

// Hidden buttons get -1 and take no width. At 120 ppi, shown {true, false, true} gives lefts 4,
// -1, 34.
std::vector<int> RunButtonLefts(const std::vector<bool>& shown, int pixels_per_inch) {
  std::vector<int> lefts;
  int x = pixels_per_inch == 120 ? 4 : 1;
  for (const bool s : shown) {
    lefts.push_back(s ? x : -1);
    if (s) x += RunButtonWidth(pixels_per_inch);
  }
  return lefts;
}

// Returns nothing when the story is not listed. Otherwise it returns the one-based position, so
// the third story gives "&&I3\r".
std::optional<std::string> RemoteCueMessage(const std::vector<std::string>& story_list,
                                            const r_object& entry) {
  const auto it = std::find(story_list.begin(), story_list.end(), entry.story_id);
  if (it == story_list.end()) return std::nullopt;
  return "&&I" + std::to_string(it - story_list.begin() + 1) + "\r";
}

GridOptions GridOptionsFrom(const config::Settings& s) {
  using config::Key;
  GridOptions o;
  o.timing = TimingOptionsFrom(s);
  // Each colour setting is resolved against the default already held in GridOptions.
  o.run_b = config::ResolveColour(s.Int(Key::kColorsRunB), o.run_b);
  o.run_f = config::ResolveColour(s.Int(Key::kColorsRunF), o.run_f);
  o.cloak_b = config::ResolveColour(s.Int(Key::kColorsCloakB), o.cloak_b);
  o.cloak_f = config::ResolveColour(s.Int(Key::kColorsCloakF), o.cloak_f);
  o.high_b = config::ResolveColour(s.Int(Key::kColorsHighB), o.high_b);
  o.high_f = config::ResolveColour(s.Int(Key::kColorsHighF), o.high_f);
  o.display_run_times = s.Bool(Key::kRunOrderDisplayRunTimes);
  o.display_accumulation_times = s.Bool(Key::kRunOrderDisplayAccumulationTimes);
  o.presenter_displayed = s.Bool(Key::kRunOrderPresenterDisplayed);
  o.presenters_enabled = s.Bool(Key::kPresenterEnabled);
  o.presenter_colours = s.Bool(Key::kPresenterDisplayColours);
  o.ap_newscenter = s.Bool(Key::kMainApNewscenterRemoteScript);
  o.force_slug_to_font_number = s.Int(Key::kMainForceSlugToFontNumber) != 0;
  o.avid_glyph = s.Bool(Key::kMainAvidGlyph);
  // The page header needs the page-number setting together with at least one of the four
  // remote-script settings.
  o.page_number_header =
      s.Bool(Key::kMainNexusPageNumber) &&
      (s.Bool(Key::kMainNexusRemoteScript) || s.Bool(Key::kMainDaletRemoteScript) ||
       s.Bool(Key::kMainMaximediaRemoteScript) || s.Bool(Key::kMainCeaRemoteScript));
  o.nepras = s.Bool(Key::kMainNeprasRemoteScript);
  o.colour_selection = s.Bool(Key::kMenuColorSel);
  // Settings number presenters from 1, while the array counts from 0.
  for (int n = 0; n < config::Settings::kPresenters; ++n) {
    const config::PresenterSetting& p = s.Presenter(n + 1);
    o.presenters[static_cast<std::size_t>(n)] = {
        p.name, {config::ColourNumber(p.slug_background), config::ColourNumber(p.slug_foreground)}};
  }
  return o;
}

// Keeps a reference to the run order and snapshots it at once.
RunGridModel::RunGridModel(RunOrder& run, GridOptions options)
    : run_(run), options_(std::move(options)) {
  Refresh();
}

void RunGridModel::set_options(GridOptions options) {
  options_ = std::move(options);
  Refresh();
}

// Copies the story list and rebuilds accumulated times from it. Row lookups use only this copy, so
// it must follow any change to the order or to membership.
void RunGridModel::Refresh() {
  stories_ = run_.Stories();
  timeline_.Rebuild(stories_, options_.timing);
}

// Returns null when the line belongs to no story. When the timeline cannot absorb the edit by
// itself, the story length is recomputed and the whole snapshot rebuilt.
r_object* RunGridModel::StoryEdited(const e_object& line) {
  r_object* entry = run_.StoryOfLine(&line);
  if (entry == nullptr) return nullptr;
  if (!timeline_.StoryEdited(run_.store(), *entry, options_.timing)) {
    entry->length = StoryLength(run_.store(), *entry, options_.timing);
    Refresh();
  }
  return entry;
}

// Drops each reference the model holds to the entry. It must run while the entry is still linked,
// since a drag end moves one step inward to its neighbour. A single-story drag becomes kNone but
// keeps moved and frozen for Release.
void RunGridModel::EntryRemoved(const r_object& entry) {
  if (std::erase(stories_, &entry) > 0) timeline_.Rebuild(stories_, options_.timing);
  if (remote_air_ == &entry) remote_air_ = nullptr;
  if (drag_.first != &entry && drag_.last != &entry) return;
  if (drag_.first == drag_.last) {
    // Nothing is left to drag; the release still settles what already moved.
    drag_ = {DragKind::kNone, false, drag_.moved, 0, nullptr, nullptr, drag_.frozen};
  } else if (drag_.first == &entry) {
    drag_.first = drag_.first->next;
  } else {
    drag_.last = drag_.last->prev;
  }
}

// Repoints remote air and drag ends when an entry's place is taken by another object. The snapshot
// is untouched, so Refresh is needed for rows.
void RunGridModel::ReferencesMoved(const r_object& from, r_object& to) {
  if (remote_air_ == &from) remote_air_ = &to;
  if (drag_.first == &from) drag_.first = &to;
  if (drag_.last == &from) drag_.last = &to;
}

// Adds two rows to the story count, for row 0 and the run end. With prompt tracking and at least
// one story, visible_rows more rows are added.
int RunGridModel::RowCount(int visible_rows) const {
  const int rows = story_count() + 2;
  return run_.options().run_order_prompt_track && !stories_.empty() ? rows + visible_rows : rows;
}

// Row N+1 is the run end. Rows outside 1 to N+1 give null.
r_object* RunGridModel::EntryAt(int row) const {
  if (row < 1 || row > story_count() + 1) return nullptr;
  return row == story_count() + 1 ? run_.run_end() : stories_[static_cast<std::size_t>(row - 1)];
}

// Inverse of EntryAt. 0 means not found, which CellSelected and Press treat as no selection.
int RunGridModel::RowOf(const r_object* entry) const {
  if (entry == run_.run_end()) return story_count() + 1;
  const auto it = std::find(stories_.begin(), stories_.end(), entry);
  return it == stories_.end() ? 0 : static_cast<int>(it - stories_.begin()) + 1;
}

Cell RunGridModel::HeaderCell(int column) const {
  namespace m = grid_message;
  // Columns 2 and 3 get message 0 when their times are hidden, and column 0 gets a second message
  // only in avstar multi-run.
  switch (column) {
    case 0:
      return {{}, m::kStoryHeader, run_.options().avstar_multi_run ? m::kAvidProgramHeader : 0};
    case 1:
      return {{}, options_.page_number_header ? m::kPageHeader : m::kProgramHeader};
    case 2:
      return {{}, options_.display_run_times ? m::kRunTimeHeader : 0};
    case 3:
      return {{}, options_.display_accumulation_times ? m::kAccumulatedHeader : 0};
    case 4:
      return {{}, m::kStatusHeader};
    case 5:
      return {{},
              options_.presenters_enabled && options_.presenter_displayed ? m::kPresenterHeader
                                                                          : m::kFontHeader};
    default:
      return {{}, m::kSlugHeader};
  }
}

Cell RunGridModel::DataCell(int row, int column) const {
  const r_object* e = EntryAt(row);
  // Header, run-end and lineless rows give an empty cell. All columns except 0 and 6 are centred.
  if (e == nullptr || e == run_.run_end() || e->line == nullptr) return {};
  const e_object& slug = *e->line;
  Cell cell;
  cell.charset = store::CharsetOf(slug);
  cell.centred = column != 0 && column != 6;
  switch (column) {
    // Shows only the id between the slug brackets, keeping its styling. An unbracketed slug shows
    // eight question marks.
    case 0: {
      store::StyledText t = run_.store().GetLineText(&slug);
      const SlugIds ids = ParseSlug(t.text, run_.options());
      if (!ids.bracketed) {
        cell.text = "????????";
      } else {
        t.erase(ids.close_at, t.size() - ids.close_at);
        t.erase(0, ids.open_at + 1);
        // With ap_newscenter, three characters are shown, plus a dot and the fourth when it is not
        // '0': "1234" shows "123.4" and "1230" shows "123". Any later characters are dropped.
        if (options_.ap_newscenter && t.size() >= 4) {
          store::StyledText shown = t;
          shown.erase(3, shown.size() - 3);
          if (t.text[3] != '0') {
            shown.append({".", t.style.substr(3, 1), t.colour.substr(3, 1)});
            shown.append({t.text.substr(3, 1), t.style.substr(3, 1), t.colour.substr(3, 1)});
          }
          t = std::move(shown);
        }
        // The one-based programme number is prefixed and styled like the first id character, so
        // program 0 gives "1 : ".
        if (run_.options().avstar_multi_run) {
          const std::string prefix = std::to_string(e->program + 1) + " : ";
          const char style = t.empty() ? '\0' : t.style.front();
          const char colour = t.empty() ? store::colour_bit::kDefault : t.colour.front();
          store::StyledText whole{prefix, std::string(prefix.size(), style),
                                  std::string(prefix.size(), colour)};
          whole.append(t);
          t = std::move(whole);
        }
        SetStyled(cell, std::move(t));
      }
      // The unbracketed placeholder gets the same prefix, unstyled.
      if (!ids.bracketed && run_.options().avstar_multi_run) {
        cell.text = std::to_string(e->program + 1) + " : " + cell.text;
      }
      break;
    }
    case 1:
      // A newsroom-marked story shows a message instead of its programme id. The id is also hidden
      // when the avid glyph, presenters and presenter display are all on.
      if (e->newsroom_mark != 0) {
        cell.message = grid_message::kNewsroomMarked;
      } else if (!(options_.avid_glyph && options_.presenters_enabled &&
                   options_.presenter_displayed)) {
        cell.text = e->second_id;
      }
      break;
    case 2:
      if (options_.display_run_times) cell.text = StoryTime(*e, options_.timing);
      break;
    case 3:
      if (options_.display_accumulation_times) {
        // The timeline is indexed by story position, which is row minus one.
        cell.text = timeline_.Text(static_cast<std::size_t>(row - 1));
      }
      break;
    case 4:
      // AIR wins even over a newsroom mark. Other marked stories show no status.
      if (IsOnAir(*e)) {
        cell.text = "AIR";
      } else if (e->newsroom_mark == 0) {
        cell.message = StatusMessage(StatusOf(*e));
      }
      break;
    case 5:
      // The presenter name is shown only when presenters are enabled and displayed and font
      // numbers are forced. A presenter outside 1 to kPresenters leaves the cell empty.
      if (options_.presenters_enabled && options_.presenter_displayed &&
          options_.force_slug_to_font_number) {
        const int p = e->story_presenter;
        if (p >= 1 && p <= config::Settings::kPresenters) {
          cell.text = options_.presenters[static_cast<std::size_t>(p - 1)].name;
        }
      } else if (options_.force_slug_to_font_number) {
        // Scans from the slug through its story lines and stops at the edit tail, a margin or the
        // next slug. The first line with any style decides, and style_a is preferred over style_b.
        for (const e_object* l = &slug; l != run_.store().edit_tail() && !store::IsMargin(*l) &&
                                        (l == &slug || !store::IsSlugLine(*l));
             l = l->next) {
          const std::string& style = l->style_a.empty() ? l->style_b : l->style_a;
          if (!style.empty()) {
            cell.text = FontNumber(style.front());
            break;
          }
        }
      } else if (store::IsEmptyLine(slug)) {
        cell.message = grid_message::kNoFont;
      } else {
        cell.text = FontNumber(slug.style_a.empty() ? slug.style_b.front() : slug.style_a.front());
      }
      break;
    default: {
      store::StyledText t = run_.store().GetLineText(&slug);
      const SlugIds ids = ParseSlug(t.text, run_.options());
      // Column 6 shows the slug with the bracketed id removed, then trims it.
      if (ids.bracketed) t.erase(ids.open_at, ids.close_at - ids.open_at + 1);
      TrimBlanks(t);
      SetStyled(cell, std::move(t));
      break;
    }
  }
  return cell;
}

// Works only when presenters are enabled but not displayed, so column 5 holds a font number. That
// number picks the presenter, and font 8 has its own message.
std::optional<Cell> RunGridModel::PresenterTip(int row) const {
  if (!options_.presenters_enabled || options_.presenter_displayed) return std::nullopt;
  const Cell font = DataCell(row, 5);
  if (font.text.empty()) return std::nullopt;
  const int n = std::stoi(font.text);
  if (n == 8) return Cell{{}, grid_message::kFontEightPresenter};
  return Cell{options_.presenters[static_cast<std::size_t>(n - 1)].name};
}

// Remote air counts as on air unless the story is pending or set aside.
bool RunGridModel::OnAir(const r_object& e) const {
  return IsOnAir(e) || (&e == remote_air_ && !IsPendingOrSetAside(StatusOf(e)));
}

// Returns nothing unless presenters and presenter colours are both on and the story's presenter is
// within 1 to kPresenters.
std::optional<CellColours> RunGridModel::PresenterColours(const r_object& e) const {
  const int p = e.story_presenter;
  if (!options_.presenters_enabled || !options_.presenter_colours || p < 1 ||
      p > config::Settings::kPresenters) {
    return std::nullopt;
  }
  return options_.presenters[static_cast<std::size_t>(p - 1)].colours;
}

// Checks in priority order: inactive, cloaked, on air, then column-specific cases, then presenter
// colours for columns 5 and 6, and finally the run colours.
CellColours RunGridModel::NotSelectedColours(const r_object& e, int column) const {
  if (IsInactive(e)) return {gc::kWhite, gc::kSilver};
  if (IsCloaked(e)) return {options_.cloak_b, options_.cloak_f};
  if (OnAir(e)) return {gc::kRed, gc::kWhite};
  if (column == 1 && e.newsroom_mark != 0) return {gc::kPurple, gc::kYellow};
  if (column == 4 && e.line != nullptr && (e.line->flags2 & store::line_state::kStorySaved) != 0) {
    return {gc::kYellow, gc::kBlack};
  }
  if (column == 5 || column == 6) {
    if (const auto p = PresenterColours(e)) return *p;
  }
  return {options_.run_b, options_.run_f};
}

// In an active window, the highlight pair overrides everything except inactive stories and the
// slug column during a drag. Cloak and remote-air colours show only when the window is inactive.
CellColours RunGridModel::SelectedColours(const r_object& e, int column, bool window_active) const {
  if (IsInactive(e)) return {gc::kSilver, gc::kGrey};
  if (column == 6 && drag_.active) return {gc::kMaroon, gc::kYellow};
  if (window_active) return {options_.high_b, options_.high_f};
  if (IsCloaked(e)) return {options_.cloak_b, options_.cloak_f};
  if (&e == remote_air_) return {gc::kRed, gc::kWhite};
  if (column == 4 && e.line != nullptr && (e.line->flags2 & store::line_state::kStorySaved) != 0) {
    return {gc::kYellow, gc::kBlack};
  }
  return {gc::kSilver, gc::kBlack};
}

CellColours RunGridModel::Colours(int row, int column, bool window_active) const {
  const r_object* e = EntryAt(row);
  if (e == nullptr || e == run_.run_end() || e->line == nullptr) {
    return {options_.run_b, options_.run_f};
  }
  // Hidden time columns stay in run colours even when selected.
  if ((column == 2 && !options_.display_run_times) ||
      (column == 3 && !options_.display_accumulation_times)) {
    return {options_.run_b, options_.run_f};
  }
  return CellSelected(row, column) ? SelectedColours(*e, column, window_active)
                                   : NotSelectedColours(*e, column);
}

// Columns 0, 1 and 5 show the whole selected range, while other columns mark only its top row.
// bottom is at least top, so a missing or earlier last entry still gives one row.
bool RunGridModel::CellSelected(int row, int column) const {
  const int top = RowOf(run_.SelectedStory());
  if (top == 0) return false;
  if (column == 0 || column == 1 || column == 5) {
    const int bottom = std::max(top, RowOf(run_.selected_last()));
    return row >= top && row <= bottom;
  }
  return row == top;
}

// A separator marks a change of programme in avstar multi-run, or a change of remote key with
// mos_remote_script. Row 1 and the run end never get one.
bool RunGridModel::SeparatorAbove(int row) const {
  if (row < 2 || row > story_count()) return false;
  const r_object& e = *stories_[static_cast<std::size_t>(row - 1)];
  const r_object& prev = *stories_[static_cast<std::size_t>(row - 2)];
  return (run_.options().avstar_multi_run && e.program != prev.program) ||
         (run_.options().mos_remote_script && e.remote_key != prev.remote_key);
}

bool RunGridModel::Locked() const {
  return run_.options().disable_enps_editing && run_.guards().newsroom_link_running;
}

// Only records what a later MoveTo may drag. Column 0 inside the selection drags the selected
// block and keeps the selection. Any other press selects the row first: columns 1 to 5 start a
// range selection and column 6 drags that story. Column 0 outside the selection drags nothing.
void RunGridModel::Press(int row, int column) {
  typed_id_.clear();
  // A drag whose release never came (a box took the pointer) ends here, so the prompt is not
  // left frozen.
  if (drag_.frozen) Release();
  drag_ = {};
  r_object* e = EntryAt(row);
  if (run_.empty() || e == nullptr) return;
  const int top = RowOf(run_.SelectedStory());
  const int bottom = std::max(top, RowOf(run_.selected_last()));
  if (column == 0 && top != 0 && row >= top && row <= bottom) {
    std::vector<r_object*> block = run_.SelectedEntries();
    // The run end cannot be dragged, so it is removed from the block.
    std::erase(block, run_.run_end());
    if (block.empty()) return;
    drag_ = {DragKind::kBlock, false, false, row, block.front(), block.back()};
    return;
  }
  run_.Select(e);
  if (column != 0 && column != 6) {
    drag_ = {DragKind::kRange, false, false, row, e, e};
    return;
  }
  if (column == 6 && e != run_.run_end()) {
    drag_ = {DragKind::kStory, false, false, row, e, e};
  }
}

DragStep RunGridModel::MoveTo(int row, int top_row, int visible_rows) {
  DragStep step;
  // A range drag only reselects from its anchor to the pointer row, clamped at the run end.
  if (drag_.kind == DragKind::kNone || row == drag_.last_row || row < 1) return step;
  if (drag_.kind == DragKind::kRange) {
    const int anchor = RowOf(drag_.first);
    const int end = std::min(row, story_count() + 1);
    run_.SelectRows(std::min(anchor, end), std::max(anchor, end));
    drag_.last_row = row;
    return step;
  }
  // The first move to a new row activates the drag, unless editing is locked. It sets frozen so
  // that Release or the next Press calls EndGridMove.
  if (!drag_.active) {
    if (Locked()) return step;
    drag_.active = true;
    drag_.frozen = true;
    run_.BeginGridMove();
    // Recorded when the drag starts moving, so that a plain click keeps the last undo.
    if (drag_.kind == DragKind::kBlock) {
      // Undo for a block names its ends and the entry after it. For a single story it names the
      // story and its successor.
      run_.RecordDragUndo(drag_.first, drag_.last, drag_.last->next);
    } else {
      run_.RecordDragUndo(drag_.first, drag_.first->next, nullptr);
    }
  }
  // RunEnd is no place for a story: the drag stops moving, and the release still settles
  // the stories it already moved.
  if (row >= story_count() + 1 || run_.guards().host_download) {
    drag_.kind = DragKind::kNone;
    drag_.active = false;
    step.ended = true;
  }
  if (row >= story_count() + 1) return step;
  if (run_.guards().host_download) {
    step.message = message::kBlockMoveDownload;
    return step;
  }
  // During a newsroom transfer the pointer only moves the selection.
  if (run_.guards().newsroom_transfer) {
    run_.Select(EntryAt(row));
    return step;
  }
  if (drag_.kind == DragKind::kBlock) {
    StepBlock(row, top_row, visible_rows, step);
  } else {
    StepStory(row, top_row, visible_rows, step);
  }
  return step;
}

// Moves neighbours across the block one at a time instead of moving the block itself. Going up,
// the story above goes after the block; going down, the story below goes before it.
void RunGridModel::StepBlock(int row, int top_row, int visible_rows, DragStep& step) {
  const int first_row = RowOf(drag_.first);
  const int last_row = RowOf(drag_.last);
  if (row < drag_.last_row) {
    int n = drag_.last_row - row;
    if (top_row == first_row - 1 && top_row > 1) {
      step.scroll = -1;
      --top_row;
      n = 1;
    }
    // The block never moves above the first visible row. For example, block first at row 5, view
    // top 3 and pointer up 4 rows give n = min(4, 2) = 2. At the view top edge it scrolls one row
    // and moves one step.
    n = std::min(n, first_row - std::max(top_row, 1));
    for (int i = 0; i < n && drag_.first->prev != run_.run_head(); ++i) {
      run_.MoveStoryAfter(drag_.first->prev, drag_.last);
      drag_.moved = true;
    }
  } else {
    int n = row - drag_.last_row;
    // Once the block's last row reaches the bottom two rows of the view, it scrolls down and moves
    // just one step.
    if (last_row >= top_row + visible_rows - 2) {
      step.scroll = 1;
      n = 1;
    }
    for (int i = 0; i < n && drag_.last->next != run_.run_end(); ++i) {
      run_.MoveStoryBefore(drag_.last->next, drag_.first);
      drag_.moved = true;
    }
  }
  AfterMove(EntryAt(row));
  drag_.last_row = row;
}

// Going down puts the story after the target, going up puts it before, with a scroll near the view
// edges. Pointing at the story itself does nothing.
void RunGridModel::StepStory(int row, int top_row, int visible_rows, DragStep& step) {
  r_object* target = EntryAt(row);
  if (target == nullptr || target == drag_.first) return;
  if (row > drag_.last_row) {
    run_.MoveStoryAfter(drag_.first, target);
    if (row >= top_row + visible_rows - 1) step.scroll = 1;
  } else {
    run_.MoveStoryBefore(drag_.first, target);
    if (row <= top_row && row > 1) step.scroll = -1;
  }
  drag_.moved = true;
  AfterMove(target);
  drag_.last_row = row;
}

// Re-snapshots first because positions changed. Each moved story then inherits status and, in
// multi-run, takes the target's programme. The loop assumes first to last are still linked in
// order.
void RunGridModel::AfterMove(r_object* target) {
  Refresh();
  for (r_object* e = drag_.first;; e = e->next) {
    run_.InheritStatus(e);
    if (run_.options().avstar_multi_run && target != nullptr && target != run_.run_end()) {
      e->program = target->program;
    }
    if (e == drag_.last) break;
  }
  run_.Select(drag_.first, drag_.last);
}

// Returns whether anything moved. Without movement, only a frozen drag is ended, with
// EndGridMove(false).
bool RunGridModel::Release() {
  const Drag drag = drag_;
  drag_ = {};
  if (!drag.moved) {
    if (drag.frozen) run_.EndGridMove(false);
    return false;
  }
  // first is null when the dragged story was removed mid-drag. Moves already made are still
  // committed below.
  if (drag.first != nullptr) {
    // The block takes the status of the story above it, or below it when it is now at the top.
    // A pending version is not passed on: the next exchange would take the dragged story for
    // it and delete the story it names. TEMP stories stay TEMP.
    r_object* neighbour = drag.first->prev != run_.run_head() ? drag.first->prev : drag.last->next;
    if (neighbour != run_.run_end() && neighbour->line != nullptr) {
      StoryStatus status = StatusOf(*neighbour);
      if (status == StoryStatus::kPnew) status = StoryStatus::kNone;
      for (r_object* e = drag.first;; e = e->next) {
        if (StatusOf(*e) != StoryStatus::kTemp) run_.SetStatus(e, status);
        if (e == drag.last) break;
      }
    }
    run_.Select(drag.first, drag.last);
  }
  run_.EndGridMove(true);
  Refresh();
  return true;
}

// Column 4 clears the story's rep, and column 5 with presenters enabled unassigns its presenter.
// Both select the story first.
void RunGridModel::RightClick(int row, int column) {
  r_object* e = EntryAt(row);
  if (e == nullptr || e == run_.run_end()) return;
  if (column == 4) {
    run_.Select(e);
    run_.ClearRep(e);
  } else if (column == 5 && options_.presenters_enabled) {
    run_.Select(e);
    e->story_presenter = 0;
  }
}

GridRequest RunGridModel::DoubleClick(int row, int column) {
  typed_id_.clear();
  r_object* e = EntryAt(row);
  if (run_.empty() || e == nullptr || e == run_.run_end() || e->line == nullptr) return {};
  using Kind = GridRequest::Kind;
  switch (column) {
    case 1:
      return {Kind::kProgramIdDialog, e, {}};
    case 5:
      return {Kind::kFontDialog, e, {}};
    case 4: {
      const RunOrderGuards& g = run_.guards();
      // While any of these runs, a dropped story stays dropped, and a prompt start is stored as
      // pending instead of being returned.
      const bool busy = g.newsroom_transfer || g.saving || g.host_download || g.prompt_updating;
      if (StatusOf(*e) == StoryStatus::kDrop) {
        if (!busy) run_.UndropStory(e);
        return {};
      }
      if (busy) {
        run_.set_pending_start(e);
        return {};
      }
      return {Kind::kStartPrompt, e, {}};
    }
    default:
      return {Kind::kShowInEditor, e, {}};
  }
}

bool RunGridModel::KeysAllowed() const {
  const r_object* s = run_.SelectedStory();
  return !drag_.active && !run_.empty() && s != nullptr && s->line != nullptr;
}

// Accepts bytes at or above space, which includes bytes of 0x80 and above, up to 64 characters.
void RunGridModel::TypeCharacter(char c) {
  if (KeysAllowed() && static_cast<unsigned char>(c) >= ' ' && typed_id_.size() < 64) {
    typed_id_ += c;
  }
}

void RunGridModel::Backspace() {
  if (KeysAllowed() && !typed_id_.empty()) typed_id_.pop_back();
}

// An empty typed id opens the selected story. Otherwise the id is searched, and the typed text is
// cleared only when a story is found.
GridRequest RunGridModel::Enter() {
  if (!KeysAllowed()) return {};
  const std::string id = Trimmed(typed_id_);
  using Kind = GridRequest::Kind;
  if (id.empty()) return {Kind::kShowInEditor, run_.SelectedStory(), {}};
  r_object* found = FindStory(run_.store(), id, "", false);
  if (found == run_.run_end()) return {Kind::kNotFound, nullptr, id};
  typed_id_.clear();
  return {Kind::kShowInEditor, found, {}};
}

std::string RunGridModel::SelectionRunTime() const {
  if (run_.empty() || run_.SelectedStory() == nullptr) return {};
  return RunTimeOf(run_.SelectedStory(), run_.selected_last(), run_.run_end(), options_.timing);
}

// Inserts the received text into the row's story. StoryEdited then updates that story from the
// last inserted line before the change is flagged and rows re-snapshot.
bool RunGridModel::ReceiveText(int row, std::string_view text) {
  r_object* e = EntryAt(row);
  if (e == nullptr || e == run_.run_end() || e->line == nullptr) return false;
  const e_object* last = InsertReceivedText(run_.store(), *e, text);
  if (last == nullptr) return false;
  StoryEdited(*last);
  run_.GridChanged();
  Refresh();
  return true;
}

// Treats the last story as the one just appended and moves it before the row's entry, or before
// the first story for rows below 1. A row with no entry leaves it last.
void RunGridModel::PlaceAppendedStory(int row) {
  Refresh();
  if (stories_.empty()) return;
  r_object* target = row < 1 ? stories_.front() : EntryAt(row);
  if (target != nullptr) run_.MoveStoryBefore(stories_.back(), target);
  run_.GridChanged();
  Refresh();
}

// Rounds the grid area to whole rows, rounding up only past half a row, with at least two rows.
// With height 241, rows of 20 and panel 30, the grid is 211: 10 rows and 11 left over, 22 > 20, so
// 11 rows and 250 in total.
int SnapHeight(int client_height, int row_height, int panel) {
  if (row_height <= 0) return client_height;
  const int grid = std::max(0, client_height - panel);
  int rows = grid / row_height;
  if (grid % row_height * 2 > row_height) ++rows;
  return panel + row_height * std::max(rows, 2);
}

}  // namespace telvane::runorder
