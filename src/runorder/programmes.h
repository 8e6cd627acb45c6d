#pragma once

// Several programmes (bulletins) in one script: with "Multi Run" on, a story's second_id names
// its programme. The programme list (an ID and a prompt font for each, kept in the
// configuration's "Program Font" section), switching whole programmes on and off (an inactive
// programme is neither prompted nor timed), grouping the run order by the list's order, and
// the commands and cells of the programmes window. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "runorder/run_grid_model.h"
#include "runorder/run_order.h"

namespace telvane::runorder {

struct ProgrammeRow {
  std::string id;
  int font = 0;  // 0..7, shown and typed as 1..8
  friend bool operator==(const ProgrammeRow&, const ProgrammeRow&) = default;
};

// Catalogue numbers of the programmes window and its dialogues.
namespace programme_message {
inline constexpr int kDeleteQuestion = 416;
inline constexpr int kCaption = 420;
inline constexpr int kProgrammeHeader = 421;
inline constexpr int kStateHeader = 422;
inline constexpr int kViewAllHint = 423;
inline constexpr int kRefreshHint = 425;
inline constexpr int kListEmpty = 426;
inline constexpr int kViewNoneHint = 432;
inline constexpr int kActive = 433;
inline constexpr int kOnAirUnchanged = 434;
inline constexpr int kViewAllQuestion = 447;
inline constexpr int kViewNoneQuestion = 448;
inline constexpr int kOnAirNotResequenced = 453;
inline constexpr int kOnAir = 454;
inline constexpr int kFontHeader = 458;
inline constexpr int kDeleteHint = 463;
inline constexpr int kOnAirNotDeleted = 464;
inline constexpr int kChangeCaption = 465;
inline constexpr int kChangeLabel = 466;
inline constexpr int kNewCaption = 467;
inline constexpr int kNewIdLabel = 468;
inline constexpr int kNewFontLabel = 469;
inline constexpr int kBadEntry = 480;
// The Resequence button's hint: "&Resequence" of the Run Order menu. The list-empty message
// would tell the operator something untrue about a button.
inline constexpr int kResequenceHint = 172;
}  // namespace programme_message

// What the program does for the programmes beyond the run order's own observer.
class ProgrammeView {
 public:
  virtual ~ProgrammeView() = default;
  // The list, a programme's state or the story on air changed: the window's rows follow.
  virtual void ProgrammesChanged() = 0;
  // The line the presenter reads now; null while not prompting.
  virtual const store::e_object* PromptLine() const = 0;
  // The run time is counted again from line (the prompt's place while prompting).
  virtual void TimingFrom(store::e_object* line) = 0;
  // The marked-lines (bookmarks) window is redrawn.
  virtual void MarkedLinesChanged() = 0;
};

inline constexpr int kProgrammeColumns = 3;

// The prompt font (0..7) the programme table gives a programme, compared in upper case; none
// when it is not listed.
std::optional<int> ProgrammeFont(const config::Settings& settings, std::string_view programme);

class Programmes {
 public:
  Programmes(RunOrder& run, RunOrderObserver& observer, RunOrderDialogs& dialogs,
             config::Settings& settings);
  Programmes(const Programmes&) = delete;
  Programmes& operator=(const Programmes&) = delete;

  // The program's side (null while there is none).
  void SetView(ProgrammeView* view) { view_ = view; }
  // The programmes window is open: only then does AddProgramme list new programmes.
  void set_window_open(bool open) { window_open_ = open; }
  bool window_open() const { return window_open_; }

  // --- The list ---
  std::vector<ProgrammeRow> Rows() const;
  int size() const { return static_cast<int>(settings_.ProgramFonts().size()); }
  // The selected programme row (0-based), -1 for none.
  int selected() const { return selected_ < size() ? selected_ : -1; }
  void Select(int index) { selected_ = index >= 0 && index < size() ? index : -1; }

  // Lists entry's programme when the window is open, "Multi Run" is on and it is not listed
  // yet, with the font of the first character of the story's slug line.
  void AddProgramme(const store::r_object& entry);
  // AddProgramme for every story, in run-order order: what the window's own refresh lists.
  void AddEveryProgramme();
  // The first story of the programme from the top of the run order; null when there is none
  // or the list is empty.
  store::r_object* FirstStoryOf(std::string_view id) const;
  // A programme is inactive when its first story is; one without stories counts as active.
  bool IsActive(std::string_view id) const;
  // While prompting, the story on air belongs to the programme.
  bool OnAirStoryIs(std::string_view id) const;
  // OnAirStoryIs, or the line the prompt reads belongs to the programme: what may not be
  // switched off, resequenced or deleted while prompting.
  bool OnAir(std::string_view id) const;
  // The run order regrouped in the list's order; stories of unlisted programmes stay last.
  void GroupByProgramme();

  // --- Window commands ---
  // Refresh: the list again from the run order, then the run order regrouped.
  void Refresh();
  // The run order changed a programme (a deletion, a resequence, a new ID): while the window is
  // open with "Multi Run" on, the list is built again from the run order.
  void RunOrderChangedProgrammes();
  // Double click on a programme's ID: the editor, the timing and the grid go to its first
  // story.
  void GoToFirstStory(int index);
  // Double click on a programme's state: on becomes off and off on, unless it is on air.
  void Switch(int index);
  void ViewAll();
  void ViewNone();
  void ResequenceSelected();
  void DeleteSelected();
  // A dragged row: the programme at from moves to to (with its font).
  void MoveRow(int from, int to);

  // --- The dialogues; each yields the message to show instead (kBadEntry), 0 when done ---
  // New Program: a programme without stories, appended.
  int AddRow(std::string_view id, std::string_view font_number);
  // Program Font Change: the selected programme's font, and every story of it in that font.
  int ChangeFont(std::string_view font_number);

  // --- The window's grid: rows are the header, one per programme, one empty ---
  int RowCount() const { return size() + 2; }
  Cell HeaderCell(int column) const;
  // row is 1-based; past the last programme the cells are empty.
  Cell DataCell(int row, int column) const;
  // Colours of a data cell; high are the "High B"/"High F" colours, used while the window is
  // active.
  CellColours Colours(int row, int column, bool selected, bool window_active,
                      CellColours high) const;
  static CellColours HeaderColours() { return {grid_colour::kTeal, grid_colour::kYellow}; }

 private:
  void Store(const std::vector<ProgrammeRow>& rows);
  bool Refused(int message) {
    dialogs_.Information({message});
    return true;
  }
  // The selected programme's first story; shows kListEmpty on an empty list.
  store::r_object* SelectedFirstStory();
  void SetProgrammeActive(std::string_view id, bool active);
  void SetAllActive(bool active);
  // After a programme's state changed: the run order, the timing and the marked lines follow.
  void StatesChanged(store::e_object* timing_from);

  RunOrder& run_;
  RunOrderObserver& observer_;
  RunOrderDialogs& dialogs_;
  config::Settings& settings_;
  ProgrammeView* view_ = nullptr;
  bool window_open_ = false;
  int selected_ = -1;
};

}  // namespace telvane::runorder
