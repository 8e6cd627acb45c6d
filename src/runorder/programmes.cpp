/*
 * Manages the programme list, each entry an ID and a prompt font held in the settings'
 * program-font section, and the programmes window's commands and cells. Rows reads the list from
 * the settings on every call and Store writes the whole list back and tells the view, so each edit
 * copies, changes and stores the list. selected_ is an index into that list and is checked against
 * its size whenever it is read. Commands that switch stories on or off freeze the prompt first and
 * release it afterwards, then StatesChanged brings the run order, timing and marked lines up to
 * date.
 */
#include "runorder/programmes.h"

#include <algorithm>
#include <charconv>

#include "runorder/story_font.h"
#include "runorder/story_status.h"

namespace telvane::runorder {

namespace m = programme_message;
namespace gc = grid_colour;

namespace {

// A stored font number; a damaged value reads as the first font.
int FontFromText(std::string_view text) {
  int font = 0;
  // The text must parse as a whole number: "3" gives 3, while "3x" or "" fail and give 0.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), font);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  // Out-of-range values are pinned to the 0..7 fonts: "12" gives 7 and "-2" gives 0.
  return std::clamp(font, 0, 7);
}

// A typed font number "1" to "8" as 0..7; -1 for anything else.
int TypedFont(std::string_view text) {
  const std::string trimmed = TrimUpper(text);
  // Exactly one character after trimming, so "5" gives 4 but "10", "9" or "" give -1.
  if (trimmed.size() != 1 || trimmed[0] < '1' || trimmed[0] > '8') return -1;
  return trimmed[0] - '1';
}

// The font of the first character of the slug line, 0 when its segment A is empty.
int SlugFont(const store::r_object& entry) {
  // A missing line, an empty segment A or missing styles all fall back to font 0.
  if (entry.line == nullptr || entry.line->text_a.empty() || entry.line->style_a.empty()) return 0;
  return store::FontOfStyle(entry.line->style_a.front());
}

}  // namespace

std::optional<int> ProgrammeFont(const config::Settings& settings, std::string_view programme) {
  const std::string wanted = TrimUpper(programme);
  // This is a linear scan in list order, so when an ID is listed twice the first entry's font
  // wins.
  for (const config::ProgramFont& f : settings.ProgramFonts()) {
    if (TrimUpper(f.programme) == wanted) return FontFromText(f.font);
  }
  return std::nullopt;
}

Programmes::Programmes(RunOrder& run, RunOrderObserver& observer, RunOrderDialogs& dialogs,
                       config::Settings& settings)
    : run_(run), observer_(observer), dialogs_(dialogs), settings_(settings) {}

std::vector<ProgrammeRow> Programmes::Rows() const {
  std::vector<ProgrammeRow> rows;
  // The settings store fonts as text; a damaged entry shows as font 1 (index 0) rather than being
  // dropped.
  for (const config::ProgramFont& f : settings_.ProgramFonts()) {
    rows.push_back({f.programme, FontFromText(f.font)});
  }
  return rows;
}

void Programmes::Store(const std::vector<ProgrammeRow>& rows) {
  std::vector<config::ProgramFont> fonts;
  for (const ProgrammeRow& row : rows) fonts.push_back({row.id, std::to_string(row.font)});
  // Replaces the whole section, with fonts written as decimal 0..7.
  settings_.SetProgramFonts(std::move(fonts));
  if (view_ != nullptr) view_->ProgrammesChanged();
}

void Programmes::AddProgramme(const store::r_object& entry) {
  // Does nothing while the window is closed or Multi Run is off.
  if (!window_open_ || !run_.options().multi_run) return;
  std::vector<ProgrammeRow> rows = Rows();
  // The ID must match exactly, so an ID differing only in case or spaces is listed again.
  if (std::ranges::any_of(rows, [&](const ProgrammeRow& r) { return r.id == entry.second_id; })) {
    return;
  }
  rows.push_back({entry.second_id, SlugFont(entry)});
  Store(rows);
}

void Programmes::AddEveryProgramme() {
  for (store::r_object* e = run_.first_story(); e != run_.run_end(); e = e->next) {
    AddProgramme(*e);
  }
}

store::r_object* Programmes::FirstStoryOf(std::string_view id) const {
  // With an empty list no story is looked up, even when the run order has stories.
  if (size() == 0) return nullptr;
  for (store::r_object* e = run_.first_story(); e != run_.run_end(); e = e->next) {
    if (e->second_id == id) return e;
  }
  return nullptr;
}

bool Programmes::IsActive(std::string_view id) const {
  const store::r_object* first = FirstStoryOf(id);
  // A programme with no stories counts as active.
  return first == nullptr || !IsInactive(*first);
}

bool Programmes::OnAirStoryIs(std::string_view id) const {
  // The AIR story only matters while prompting; otherwise nothing is on air.
  if (!run_.store().prompting()) return false;
  const store::r_object* air = run_.FindAirStory().entry;
  return air != nullptr && air->second_id == id;
}

bool Programmes::OnAir(std::string_view id) const {
  if (!run_.store().prompting()) return false;
  if (OnAirStoryIs(id)) return true;
  // The AIR mark follows the slug lines the prompt passes; the line read now is what counts
  // when the two differ, so that the prompt is never left on a hidden or deleted story.
  const store::e_object* line = view_ != nullptr ? view_->PromptLine() : nullptr;
  const store::r_object* reading = run_.StoryOfLine(line);
  // A null reading story means the prompt line belongs to no story, so the programme is not on
  // air.
  return reading != nullptr && reading->second_id == id;
}

void Programmes::GroupByProgramme() {
  const std::vector<ProgrammeRow> rows = Rows();
  if (run_.empty() || rows.empty()) return;
  // The selection is kept as a grid row, so afterwards the same row position is selected, not the
  // same story.
  const int selected_row = run_.RowOf(run_.SelectedStory());
  const std::vector<store::r_object*> before = run_.Stories();
  run_.BeginGridMove();
  store::r_object* place = run_.first_story();
  store::r_object* taken = nullptr;
  // Each listed programme's stories are pulled up behind the block grouped so far. With the list
  // [B, A] and order a1 b1 a2 b2, b1 goes to the front and b2 after it, giving b1 b2 a1 a2; then
  // a1 and a2 follow b2. Unlisted stories end up after the last block.
  for (const ProgrammeRow& row : rows) {
    const std::string id = TrimUpper(row.id);
    for (store::r_object* e = place; e != run_.run_end();) {
      // next is taken before the move; moved stories land at or before taken, which is behind the
      // scan, so next stays valid.
      store::r_object* next = e->next;
      // IDs are compared trimmed and upper-cased here, unlike the exact comparisons elsewhere.
      if (TrimUpper(e->second_id) == id) {
        if (taken == nullptr) {
          run_.MoveStoryBefore(e, run_.first_story());
        } else {
          run_.MoveStoryAfter(e, taken);
        }
        taken = e;
      }
      e = next;
    }
    // The next programme's scan starts at the end of the grouped block, so stories already placed
    // are not moved again.
    if (taken != nullptr) place = taken;
  }
  // Comparing the story order before and after tells EndGridMove whether anything actually moved.
  const bool moved = run_.Stories() != before;
  run_.EndGridMove(moved);
  if (selected_row > 0) run_.SelectRows(selected_row, selected_row);
  if (view_ != nullptr) view_->MarkedLinesChanged();
}

void Programmes::Refresh() {
  // AddProgramme adds nothing while the window is closed or Multi Run is off, so in that case the
  // list is left empty.
  settings_.SetProgramFonts({});
  AddEveryProgramme();
  // A selection past the rebuilt list's end is cleared.
  if (selected_ >= size()) selected_ = -1;
  GroupByProgramme();
  if (view_ != nullptr) view_->ProgrammesChanged();
}

void Programmes::RunOrderChangedProgrammes() {
  if (window_open_ && run_.options().multi_run) {
    // Rebuilt, not patched: once the last story of every programme is gone the list is empty.
    settings_.SetProgramFonts({});
    AddEveryProgramme();
    if (selected_ >= size()) selected_ = -1;
  }
  if (view_ != nullptr) view_->ProgrammesChanged();
}

store::r_object* Programmes::SelectedFirstStory() {
  if (size() == 0) {
    Refused(m::kListEmpty);
    return nullptr;
  }
  // No selection returns null without a message; only an empty list is reported.
  if (selected() < 0) return nullptr;
  return FirstStoryOf(Rows()[static_cast<std::size_t>(selected())].id);
}

void Programmes::GoToFirstStory(int index) {
  Select(index);
  store::r_object* first = SelectedFirstStory();
  if (first == nullptr) return;
  store::ScriptStore& store = run_.store();
  // The editor's current and top lines move to the story's first line with the caret at its start,
  // before the timing, grid selection and scroll follow.
  store.current_line() = first->line;
  store.top_line() = first->line;
  store.caret_column = 0;
  store.caret_row = 0;
  observer_.RefreshEditor();
  if (view_ != nullptr) view_->TimingFrom(first->line);
  run_.Select(first);
  observer_.ScrollRowToTop(run_.RowOf(first));
}

void Programmes::SetProgrammeActive(std::string_view id, bool active) {
  for (store::r_object* e = run_.first_story(); e != run_.run_end(); e = e->next) {
    if (e->second_id == id) SetInactive(run_.store(), *e, !active);
  }
}

void Programmes::SetAllActive(bool active) {
  for (store::r_object* e = run_.first_story(); e != run_.run_end(); e = e->next) {
    SetInactive(run_.store(), *e, !active);
  }
}

void Programmes::StatesChanged(store::e_object* timing_from) {
  observer_.RunOrderChanged();
  observer_.TimingChanged();
  if (view_ != nullptr) {
    if (timing_from != nullptr) view_->TimingFrom(timing_from);
    view_->MarkedLinesChanged();
    view_->ProgrammesChanged();
  }
}

void Programmes::Switch(int index) {
  Select(index);
  store::r_object* first = SelectedFirstStory();
  if (first == nullptr) return;
  const std::string id = first->second_id;
  const bool active = !IsInactive(*first);
  // Only switching an active programme off is refused while on air; an inactive programme can
  // always be switched on.
  if (active && OnAir(id)) {
    Refused(m::kOnAirUnchanged);
    return;
  }
  // The prompt output holds while the programme's lines come and go, then goes on from where
  // it stood.
  observer_.FreezePrompt();
  SetProgrammeActive(id, !active);
  observer_.ReleasePrompt();
  const store::r_object* selected = run_.SelectedStory();
  // Timing restarts from the selected story's line, or from nothing when no story or line is
  // selected.
  StatesChanged(selected != nullptr && selected->line != nullptr ? selected->line : nullptr);
}

void Programmes::ViewAll() {
  if (run_.empty()) return;
  if (!dialogs_.Confirm({m::kViewAllQuestion}, Buttons::kOkCancel)) return;
  observer_.FreezePrompt();
  SetAllActive(true);
  observer_.ReleasePrompt();
  store::ScriptStore& store = run_.store();
  store.current_line() = store.first_line();
  store.top_line() = store.first_line();
  store.caret_column = 0;
  observer_.RefreshEditor();
  run_.Select(run_.first_story());
  StatesChanged(store.first_line());
}

void Programmes::ViewNone() {
  if (run_.empty()) return;
  // While prompting, switching every programme off is refused outright.
  if (run_.store().prompting()) {
    Refused(m::kOnAirUnchanged);
    return;
  }
  if (!dialogs_.Confirm({m::kViewNoneQuestion}, Buttons::kOkCancel)) return;
  SetAllActive(false);
  store::ScriptStore& store = run_.store();
  store.current_line() = store.first_line();
  store.top_line() = store.first_line();
  store.caret_column = 0;
  observer_.RefreshEditor();
  StatesChanged(store.first_line());
}

void Programmes::ResequenceSelected() {
  store::r_object* first = SelectedFirstStory();
  if (first == nullptr) return;
  if (OnAir(first->second_id)) {
    Refused(m::kOnAirNotResequenced);
    return;
  }
  run_.ResequenceProgramme(first);
}

void Programmes::DeleteSelected() {
  store::r_object* first = SelectedFirstStory();
  if (first == nullptr) return;
  const std::string id = first->second_id;
  if (OnAir(id)) {
    Refused(m::kOnAirNotDeleted);
    return;
  }
  if (!dialogs_.Confirm({m::kDeleteQuestion, id}, Buttons::kOkCancel)) return;
  observer_.FreezePrompt();
  for (store::r_object* e = run_.first_story(); e != run_.run_end();) {
    // next is saved first because DeleteStoryLines removes e from the run order.
    store::r_object* next = e->next;
    if (e->second_id == id) run_.DeleteStoryLines(e);
    e = next;
  }
  run_.store().MarkChanged(true);
  observer_.RunOrderChanged();
  observer_.RefreshEditor();
  observer_.TimingChanged();
  observer_.ReleasePrompt();
  // Rebuilds the list, so a programme whose stories are all gone drops out.
  RunOrderChangedProgrammes();
}

void Programmes::MoveRow(int from, int to) {
  std::vector<ProgrammeRow> rows = Rows();
  const int n = static_cast<int>(rows.size());
  // Out-of-range or equal indices change nothing; otherwise the selection moves with the dragged
  // row.
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  const ProgrammeRow row = rows[static_cast<std::size_t>(from)];
  rows.erase(rows.begin() + from);
  rows.insert(rows.begin() + to, row);
  selected_ = to;
  Store(rows);
}

int Programmes::AddRow(std::string_view id, std::string_view font_number) {
  const std::string programme = TrimUpper(id);
  const int font = TypedFont(font_number);
  // Both fields are checked: an empty ID or a font other than "1".."8" gives kBadEntry, and a
  // typed "3" is stored as 2. Duplicate IDs are not rejected.
  if (programme.empty() || font < 0) return m::kBadEntry;
  std::vector<ProgrammeRow> rows = Rows();
  rows.push_back({programme, font});
  Store(rows);
  return 0;
}

int Programmes::ChangeFont(std::string_view font_number) {
  // Without a selection nothing happens and 0 is returned.
  if (selected() < 0) return 0;
  const int font = TypedFont(font_number);
  if (font < 0) return m::kBadEntry;
  std::vector<ProgrammeRow> rows = Rows();
  ProgrammeRow& row = rows[static_cast<std::size_t>(selected())];
  row.font = font;
  // The first story is looked up before storing; the loop below starts there because no earlier
  // story can belong to the programme.
  store::r_object* first = FirstStoryOf(row.id);
  Store(rows);
  if (first == nullptr) return 0;
  observer_.FreezePrompt();
  for (store::r_object* e = first; e != run_.run_end(); e = e->next) {
    if (e->second_id == row.id) SetStoryFont(run_.store(), *e, font);
  }
  // Counts are recomputed because a font change can change story lengths.
  run_.RecountAll();
  run_.store().MarkChanged(true);
  observer_.RunOrderChanged();
  observer_.RefreshEditor();
  observer_.PromptRebuild();
  observer_.ReleasePrompt();
  return 0;
}

Cell Programmes::HeaderCell(int column) const {
  static constexpr int kHeaders[kProgrammeColumns] = {m::kProgrammeHeader, m::kStateHeader,
                                                      m::kFontHeader};
  Cell cell;
  if (column >= 0 && column < kProgrammeColumns) {
    // The header text is a single space; the message number supplies the caption.
    cell.text = " ";
    cell.message = kHeaders[column];
  }
  return cell;
}

Cell Programmes::DataCell(int row, int column) const {
  Cell cell;
  if (row < 1 || row > size()) return cell;
  const ProgrammeRow programme = Rows()[static_cast<std::size_t>(row - 1)];
  switch (column) {
    case 0:
      cell.text = " " + programme.id;
      break;
    case 1:
      // The state cell shows "on air" first, then "active"; an inactive programme's cell is empty.
      if (OnAirStoryIs(programme.id)) {
        cell.message = m::kOnAir;
      } else if (IsActive(programme.id)) {
        cell.message = m::kActive;
      }
      break;
    case 2:
      // Fonts are stored 0..7 but shown 1..8.
      cell.text = std::to_string(programme.font + 1);
      break;
    default:
      break;
  }
  return cell;
}

CellColours Programmes::Colours(int row, int column, bool selected, bool window_active,
                                CellColours high) const {
  if (row < 1 || row > size()) return {gc::kWhite, gc::kBlack};
  const ProgrammeRow programme = Rows()[static_cast<std::size_t>(row - 1)];
  const bool active = IsActive(programme.id);
  if (column == 0) {
    // Unselected ID cells are white, with silver text for an inactive programme; a selected
    // inactive one is silver on grey, and the High colours apply only while the window is active.
    if (!selected) return {gc::kWhite, active ? gc::kBlack : gc::kSilver};
    if (!active) return {gc::kSilver, gc::kGrey};
    return window_active ? high : CellColours{gc::kSilver, gc::kBlack};
  }
  CellColours colours = !selected       ? CellColours{gc::kWhite, gc::kBlack}
                        : window_active ? high
                                        : CellColours{gc::kSilver, gc::kBlack};
  // Only the state cell of the on-air programme gets red text, over whichever background applies.
  if (column == 1 && OnAirStoryIs(programme.id)) colours.text = gc::kRed;
  return colours;
}

}  // namespace telvane::runorder
