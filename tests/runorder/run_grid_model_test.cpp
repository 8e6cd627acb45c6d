/*
 * Tests the run order grid model: its rows (a header, one row per story, then the run end), cell
 * texts and colours with their precedence, presses, drags, clicks, typed identifiers, dropped text
 * and files, and the free helpers for button layout, remote cues and height snapping. Each test
 * builds stories through the RunOrderTest fixture and reads the grid through Grid(), which
 * refreshes the model before every use. Changes made to the run between calls therefore show up
 * without further steps. Tests that change GridOptions reset grid_, so the next Grid() builds the
 * model again from the changed options.
 */
#include "runorder/run_grid_model.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>

#include "run_order_fixture.h"

namespace telvane::runorder {
namespace {

namespace gc = grid_colour;
using store::e_object;

class RunGridTest : public testing::RunOrderTest {
 protected:
  // The model is created on the first call and refreshed on every call, so rows follow stories
  // added after creation, as when RowsAreHeaderStoriesAndRunEnd reads the grid before Build.
  RunGridModel& Grid() {
    if (!grid_) grid_.emplace(run, options);
    grid_->Refresh();
    return *grid_;
  }
  // Presses on row's column, moves the pointer over each row in turn and releases.
  bool Drag(int row, int column, const std::vector<int>& path) {
    // Release's result tells whether the drag moved stories: false for a range selection in column
    // 2, true for block and single-story moves.
    RunGridModel& g = Grid();
    g.Press(row, column);
    for (const int r : path) g.MoveTo(r, 1, 20);
    return g.Release();
  }
  GridOptions options;
  // Held in an optional so a test can reset it and have Grid() construct a fresh model.
  std::optional<RunGridModel> grid_;
};

// With no stories there are two rows, the header and the run end at row 1. Two stories give four
// rows, and rows past the run end have no entry. With prompt tracking on, the count grows by the
// argument: 4 becomes 14.
TEST_F(RunGridTest, RowsAreHeaderStoriesAndRunEnd) {
  EXPECT_EQ(Grid().RowCount(10), 2);
  EXPECT_EQ(Grid().EntryAt(1), store.run_end());
  Build({"1", "2"});
  EXPECT_EQ(Grid().RowCount(10), 4);
  EXPECT_EQ(Grid().EntryAt(3), store.run_end());
  EXPECT_EQ(Grid().EntryAt(4), nullptr);
  run.options().run_order_prompt_track = true;
  EXPECT_EQ(Grid().RowCount(10), 14);
}

TEST_F(RunGridTest, IdentifierCellTexts) {
  AddStory("1234");
  AddStory("1230");
  r_object* none = AddStory("9");
  const store::StyledText plain = store::testing::Plain("no identifier");
  none->line->text_a = plain.text;
  none->line->style_a = plain.style;
  none->line->colour_a = plain.colour;
  EXPECT_EQ(Grid().DataCell(1, 0).text, "1234");
  EXPECT_EQ(Grid().DataCell(3, 0).text, "????????");
  options.ap_newscenter = true;
  grid_.reset();
  EXPECT_EQ(Grid().DataCell(1, 0).text, "123.4");
  EXPECT_EQ(Grid().DataCell(2, 0).text, "123");
  run.options().avstar_multi_run = true;
  run.Stories()[0]->program = 1;
  EXPECT_EQ(Grid().DataCell(1, 0).text, "2 : 123.4");
  EXPECT_EQ(Grid().HeaderCell(0).prefix_message, grid_message::kAvidProgramHeader);
}

// Story "2/4" carries status 4, which is kDrop. Font 2 shows as "3" in column 5. A newsroom mark
// replaces the column 1 text with a message and blanks column 4 until the on-air flag brings
// "AIR".
TEST_F(RunGridTest, OtherCellTexts) {
  Build({"1", "2/4"});
  r_object* one = Story("1");
  one->second_id = "EVE";
  one->line->style_a[0] = static_cast<char>(2 << store::style_bit::kFontShift);
  EXPECT_EQ(Grid().DataCell(1, 1), (Cell{"EVE", 0, 0, true}));
  EXPECT_EQ(Grid().DataCell(1, 4).message, 0);
  EXPECT_EQ(Grid().DataCell(2, 4).message, StatusMessage(StoryStatus::kDrop));
  EXPECT_EQ(Grid().DataCell(1, 5).text, "3");
  EXPECT_EQ(Grid().DataCell(1, 6).text, "SLUG 1");
  one->newsroom_mark = 1;
  EXPECT_EQ(Grid().DataCell(1, 1).message, grid_message::kNewsroomMarked);
  EXPECT_EQ(Grid().DataCell(1, 4), (Cell{"", 0, 0, true}));
  one->line->flags2 |= store::line_state::kOnAir;
  EXPECT_EQ(Grid().DataCell(1, 4).text, "AIR");
}

// Story 1 keeps font 0 and names presenters[0]. Font 7 gives the font-eight message, and the run
// end row has no tip. Tips stay empty until presenters_enabled is set and the model is rebuilt.
TEST_F(RunGridTest, PresenterTipNamesThePresenterOfTheFontNumber) {
  Build({"1", "2"});
  Story("2")->line->style_a[0] = static_cast<char>(7 << store::style_bit::kFontShift);
  options.presenters[0].name = "ANNA";
  EXPECT_EQ(Grid().PresenterTip(1), std::nullopt);
  options.presenters_enabled = true;
  grid_.reset();
  EXPECT_EQ(Grid().PresenterTip(1), Cell{"ANNA"});
  EXPECT_EQ(Grid().PresenterTip(2)->message, grid_message::kFontEightPresenter);
  EXPECT_EQ(Grid().PresenterTip(3), std::nullopt);
}

// Each case starts from a plain run, then sets flags on story 2. The expected order of precedence
// is inactive over cloaked, cloaked over on air, and on air over run colours. In columns 1 and 4,
// the newsroom mark and the saved state add their own colours, with on air winning over saved.
TEST_F(RunGridTest, ColourPrecedence) {
  Build({"1", "2", "3"});
  r_object* two = Story("2");
  run.Select(Story("1"));
  const CellColours run_colours{options.run_b, options.run_f};
  const CellColours on_air{gc::kRed, gc::kWhite};
  struct Case {
    const char* name;
    std::function<void()> set;
    int column;
    CellColours expected;
  };
  const Case cases[] = {
      {"plain", [] {}, 6, run_colours},
      {"on air", [&] { two->line->flags2 |= store::line_state::kOnAir; }, 6, on_air},
      {"cloaked beats on air",
       [&] {
         two->line->flags2 |= store::line_state::kOnAir;
         SetCloaked(store, *two, true);
       },
       6,
       {options.cloak_b, options.cloak_f}},
      {"inactive beats cloaked",
       [&] {
         SetCloaked(store, *two, true);
         SetInactive(store, *two, true);
       },
       6,
       {gc::kWhite, gc::kSilver}},
      {"newsroom mark in column 1", [&] { two->newsroom_mark = 1; }, 1, {gc::kPurple, gc::kYellow}},
      {"saved story in column 4",
       [&] { two->line->flags2 |= store::line_state::kStorySaved; },
       4,
       {gc::kYellow, gc::kBlack}},
      {"on air beats saved",
       [&] { two->line->flags2 |= store::line_state::kStorySaved | store::line_state::kOnAir; }, 4,
       on_air},
  };
  // Clears every flag and mark the cases set, so no case leaks into the next.
  for (const Case& c : cases) {
    for (r_object* e : run.Stories()) {
      SetCloaked(store, *e, false);
      SetInactive(store, *e, false);
      e->line->flags2 &= ~(store::line_state::kOnAir | store::line_state::kStorySaved);
      e->newsroom_mark = 0;
    }
    c.set();
    // Row 2 is story "2", since row 0 is the header.
    EXPECT_EQ(Grid().Colours(2, c.column, false), c.expected) << c.name;
  }
}

// Rows 1 and 2 are in the run selection, and only column 0 of a selected row counts as a selected
// cell. A selected row takes the highlight colours when the third argument is true and silver on
// black otherwise, unless set_remote_air marks it red. Row 3, outside the selection, keeps the run
// colours, and an inactive selected row turns silver on grey.
TEST_F(RunGridTest, SelectedColoursAndSelectedCells) {
  Build({"1", "2", "3"});
  run.SelectRows(1, 2);
  RunGridModel& g = Grid();
  EXPECT_TRUE(g.CellSelected(2, 0));
  EXPECT_FALSE(g.CellSelected(2, 6));  // only the top-left cell for the wide columns
  EXPECT_EQ(g.Colours(1, 6, true), (CellColours{options.high_b, options.high_f}));
  EXPECT_EQ(g.Colours(1, 6, false), (CellColours{gc::kSilver, gc::kBlack}));
  g.set_remote_air(Story("1"));
  EXPECT_EQ(g.Colours(1, 6, false), (CellColours{gc::kRed, gc::kWhite}));
  EXPECT_EQ(g.Colours(3, 6, false), (CellColours{options.run_b, options.run_f}));
  SetInactive(store, *Story("1"), true);
  EXPECT_EQ(g.Colours(1, 6, true), (CellColours{gc::kSilver, gc::kGrey}));
}

// Pressing row 3 in column 2 and moving up to row 1 selects stories 1 to 3 without moving any, so
// Release returns false.
TEST_F(RunGridTest, PressAndMoveInAnotherColumnSelectsARange) {
  Build({"1", "2", "3"});
  EXPECT_FALSE(Drag(3, 2, {2, 1}));
  EXPECT_EQ(run.SelectedStory(), Story("1"));
  EXPECT_EQ(run.selected_last(), Story("3"));
  EXPECT_EQ(Order(), (std::vector<std::string>{"1", "2", "3"}));
}

// The block of rows 1 to 3 is dragged past the run end, which is row 6 with five stories. It stops
// with its last story just above the run end, giving 4 5 1 2 3 with the block still selected.
TEST_F(RunGridTest, BlockDragDownStopsAboveRunEnd) {
  Build({"1", "2", "3", "4", "5"});
  run.SelectRows(1, 3);
  EXPECT_TRUE(Drag(2, 0, {3, 4, 5, 6, 7}));
  EXPECT_EQ(Order(), (std::vector<std::string>{"4", "5", "1", "2", "3"}));
  EXPECT_EQ(run.SelectedStory(), Story("1"));
  EXPECT_EQ(run.selected_last(), Story("3"));
  EXPECT_TRUE(store.script_changed());
  ExpectConsistent();
  // An empty path in column 6 is a plain click, and it leaves the drag's undo in place for
  // UndoLastMove.
  Drag(1, 6, {});  // a plain click keeps the undo of the drag
  run.UndoLastMove();
  EXPECT_EQ(Order(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

// Dragging rows 3 and 4 up to row 1 puts the block first.
TEST_F(RunGridTest, BlockDragUpStopsAtTheTop) {
  Build({"1", "2", "3", "4"});
  run.SelectRows(3, 4);
  EXPECT_TRUE(Drag(3, 0, {1}));
  EXPECT_EQ(Order(), (std::vector<std::string>{"3", "4", "1", "2"}));
  ExpectConsistent();
}

// Each build entry is "id" or "id/status". The press is on row in column 6 and moves through path.
// The order is the expected run after release, with each story's status.
struct ReleaseCase {
  const char* name;
  std::vector<std::string> build;
  int row;
  std::vector<int> path;
  std::vector<std::string> order;
};

class StatusesOnRelease : public RunGridTest, public ::testing::WithParamInterface<ReleaseCase> {};

// After release, the dragged story's status comes from the story above it. The cases cover the
// exceptions the names give, including a story released at the top, which takes the status of the
// one below.
TEST_P(StatusesOnRelease, TakenFromTheStoryAbove) {
  const ReleaseCase& c = GetParam();
  Build(c.build);
  EXPECT_TRUE(Drag(c.row, 6, c.path));
  EXPECT_EQ(Order(), c.order);
  ExpectConsistent();
}

INSTANTIATE_TEST_SUITE_P(
    RunGrid, StatusesOnRelease,
    ::testing::Values(
        ReleaseCase{"dropped story among none", {"1", "2", "3/4"}, 3, {2}, {"1", "3", "2"}},
        ReleaseCase{"never PNEW below a PNEW story", {"1/2", "2", "3"}, 3, {2}, {"1/2", "3", "2"}},
        ReleaseCase{"TEMP keeps its status", {"1", "2/5"}, 2, {1}, {"2/5", "1"}},
        ReleaseCase{"below DROP becomes DROP", {"1", "2/4", "3"}, 1, {2}, {"2/4", "1/4", "3"}},
        ReleaseCase{"at the top from the story below", {"1/3", "2"}, 2, {1}, {"2/3", "1/3"}}),
    [](const auto& info) {
      // Test name suffixes may hold only letters, digits and underscores, so "dropped story among
      // none" becomes "dropped_story_among_none".
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// A newsroom exchange lands while the operator drags: the dragged story's old version is
// freed under the drag, which follows the new version (the sanitizers watch the rest).
TEST_F(RunGridTest, DragFollowsAnExchangeThatReplacesTheDraggedStory) {
  Build({"1", "2", "3", "4", "2/2"});
  RunGridModel& g = Grid();
  // The observer forwards removals and moved references to the model; without this the drag would
  // keep pointing at the freed story.
  observer.on_removed = [&g](const r_object& e) { g.EntryRemoved(e); };
  observer.on_moved = [&g](const r_object& from, r_object& to) { g.ReferencesMoved(from, to); };
  r_object* pnew = run.Stories()[4];
  // Moving to row 3 already reorders the run during the drag, before the release.
  g.Press(2, 6);
  g.MoveTo(3, 1, 20);
  EXPECT_EQ(Order(), (std::vector<std::string>{"1", "3", "2", "4", "2/2"}));
  // The exchange removes story "2/2" and puts it in place of story 2 with status 3, so the drag
  // now carries the new version.
  run.ExchangePnew({.show_messages = false});
  EXPECT_EQ(Order(), (std::vector<std::string>{"1", "3", "2/3", "4"}));
  g.MoveTo(1, 1, 20);
  EXPECT_TRUE(g.Release());
  // The story that reached the top is the one held before the exchange, so the drag followed the
  // replacement.
  EXPECT_EQ(run.Stories()[0], pnew);
  EXPECT_EQ(run.SelectedStory(), pnew);
  EXPECT_EQ(observer.frozen, 0);
  ExpectConsistent();
  // A block drag whose last story goes away keeps dragging what is left of it.
  store.NewScript();
  Build({"1", "2", "3", "4"});
  // Grid() is bypassed here, so the new script's rows need an explicit Refresh.
  g.Refresh();
  run.SelectRows(1, 2);
  g.Press(1, 0);
  g.MoveTo(2, 1, 20);
  // Story 2, the last of the dragged block, is deleted mid-drag, and the release must still
  // succeed with story 1.
  run.DeleteStoryLines(Story("2"));
  g.MoveTo(3, 1, 20);
  EXPECT_TRUE(g.Release());
  ExpectConsistent();
}

TEST_F(RunGridTest, DragRefusedWhileTheRunOrderIsLockedOrDownloading) {
  Build({"1", "2", "3"});
  // The lock needs both disable_enps_editing and a running newsroom link. A host download instead
  // makes MoveTo return the block-move message, and the order stays unchanged.
  run.options().disable_enps_editing = true;
  run.guards().newsroom_link_running = true;
  EXPECT_FALSE(Drag(1, 6, {2, 3}));
  run.guards().newsroom_link_running = false;
  run.guards().host_download = true;
  Grid().Press(1, 6);
  EXPECT_EQ(Grid().MoveTo(2, 1, 20).message, message::kBlockMoveDownload);
  EXPECT_FALSE(Grid().Release());
  EXPECT_EQ(Order(), (std::vector<std::string>{"1", "2", "3"}));
}

// A right click on column 4 only selects a status-1 story, and clears the status of a status-3
// story to none.
TEST_F(RunGridTest, RightClickOnStatusClearsRepOnly) {
  Build({"1/1", "2/3"});
  Grid().RightClick(1, 4);
  EXPECT_EQ(run.SelectedStory(), Story("1"));
  Grid().RightClick(2, 4);
  EXPECT_EQ(Order(), (std::vector<std::string>{"1/1", "2"}));
}

// Column 6 asks for the editor, and column 4 starts the prompt unless the story is dropped. A
// double click on the run end row asks for nothing, and none of these change the order.
TEST_F(RunGridTest, DoubleClickByColumn) {
  Build({"1", "2/4"});
  using Kind = GridRequest::Kind;
  EXPECT_EQ(Grid().DoubleClick(1, 6).kind, Kind::kShowInEditor);
  EXPECT_EQ(Grid().DoubleClick(1, 4).kind, Kind::kStartPrompt);
  EXPECT_EQ(Grid().DoubleClick(2, 4).kind, Kind::kNone);
  EXPECT_EQ(Order(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Grid().DoubleClick(3, 6).kind, Kind::kNone);
}

// "1x", a backspace and "2" leave "12", which finds story "012". Enter clears the typed text. An
// unmatched "9" reports not found, and an empty typed id returns the selected story.
TEST_F(RunGridTest, TypedIdentifierAndEnter) {
  Build({"7", "012", "3"});
  run.Select(Story("7"));
  RunGridModel& g = Grid();
  for (const char c : std::string("1x")) g.TypeCharacter(c);
  g.Backspace();
  g.TypeCharacter('2');
  EXPECT_EQ(g.typed_id(), "12");
  const GridRequest found = g.Enter();
  EXPECT_EQ(found.kind, GridRequest::Kind::kShowInEditor);
  EXPECT_EQ(found.entry, Story("012"));
  EXPECT_EQ(g.typed_id(), "");
  g.TypeCharacter('9');
  EXPECT_EQ(g.Enter().kind, GridRequest::Kind::kNotFound);
  g.ClearTypedId();
  EXPECT_EQ(g.Enter().entry, Story("7"));
}

// The last story in the run is the one placed: 3 goes before row 2, giving 1 3 2. Then 2 goes
// before row 0, the header, which puts it first.
TEST_F(RunGridTest, DroppedFileStoryMovesBeforeTheRowUnderTheDrop) {
  Build({"1", "2", "3"});
  Grid().PlaceAppendedStory(2);
  EXPECT_EQ(Order(), (std::vector<std::string>{"1", "3", "2"}));
  Grid().PlaceAppendedStory(0);
  EXPECT_EQ(Order(), (std::vector<std::string>{"2", "1", "3"}));
  EXPECT_TRUE(store.script_changed());
  ExpectConsistent();
}

TEST_F(RunGridTest, IdentifierAndSlugKeepTheirStyleAndColourBytes) {
  r_object* one = AddStory("12");
  e_object* slug = one->line;
  // "[12] SLUG 12": the identifier bold, "SLUG" inverse, the last "12" red with "Color Sel".
  constexpr char kBold = store::style_bit::kBold;
  constexpr char kInverse = store::style_bit::kInverse;
  slug->style_a = std::string(1, '\0') + kBold + kBold + std::string(2, '\0') +
                  std::string(4, kInverse) + std::string(3, '\0');
  slug->colour_a[10] = slug->colour_a[11] = static_cast<char>(0x38 | 1);
  // The identifier cell drops the brackets and keeps only the two bold style bytes of "12".
  const Cell id = Grid().DataCell(1, 0);
  EXPECT_EQ(id.text, "12");
  EXPECT_EQ(id.style, std::string(2, kBold));
  const Cell text = Grid().DataCell(1, 6);
  EXPECT_EQ(text.text, "SLUG 12");
  const CellColours base{gc::kWhite, gc::kBlack};
  // Runs split wherever the style or colour changes. The inverse "SLUG" swaps the base colours,
  // and the colour bytes on the last "12" apply only when the third argument is true.
  const std::vector<CellRun> plain = CellRuns(text, base, false);
  ASSERT_EQ(plain.size(), 3u);  // "SLUG", " ", "12"
  EXPECT_EQ(plain[0], (CellRun{"SLUG", false, false, false, {gc::kBlack, gc::kWhite}, true}));
  EXPECT_EQ(plain[2].colours, base);
  EXPECT_EQ(CellRuns(text, base, true)[2].colours, (CellColours{gc::kWhite, gc::kRed}));
  EXPECT_TRUE(CellRuns(id, base, false)[0].bold);
  EXPECT_EQ(CellRuns(Cell{"AIR"}, base, true),
            (std::vector<CellRun>{{"AIR", false, false, false, base, false}}));
}

// At 96 ppi buttons are 24 wide and start at 1, 25 and 49; at 120 ppi they are 30 wide and start
// at 4, 34 and 64. A hidden button gets -1, and the next one takes its place.
TEST(RunGridButtons, LaidOutLeftToRightSkippingHiddenOnes) {
  const struct {
    std::vector<bool> shown;
    int ppi;
    std::vector<int> lefts;
  } cases[] = {
      {{true, true, true}, 96, {1, 25, 49}},
      {{true, true, true}, 120, {4, 34, 64}},
      {{true, false, true}, 96, {1, -1, 25}},
  };
  for (const auto& c : cases) EXPECT_EQ(RunButtonLefts(c.shown, c.ppi), c.lefts) << c.ppi;
  EXPECT_EQ(RunButtonWidth(120), 30);
  EXPECT_EQ(RunButtonWidth(96), 24);
}

TEST_F(RunGridTest, StatusDoubleClickCuesTheRemoteClientOrWaitsWhileBusy) {
  Build({"1", "2"});
  // A message is built only when the story's identifier is in the given list.
  EXPECT_EQ(RemoteCueMessage({"5", "2"}, *Story("2")), "&&I2\r");
  EXPECT_EQ(RemoteCueMessage({"5"}, *Story("2")), std::nullopt);
  // While saving, a double click on the status does nothing at once but queues the story.
  // TakePendingStart hands it over once, then returns null.
  run.guards().saving = true;
  EXPECT_EQ(Grid().DoubleClick(2, 4).kind, GridRequest::Kind::kNone);
  EXPECT_EQ(run.TakePendingStart(), Story("2"));
  EXPECT_EQ(run.TakePendingStart(), nullptr);
}

TEST_F(RunGridTest, DroppedTextJoinsTheStoryUnderTheDrop) {
  Build({"1", "2/4", "3"});
  // Row 4 is the run end, and text holding only a line break adds nothing; both are refused.
  EXPECT_FALSE(Grid().ReceiveText(4, "on RunEnd"));
  EXPECT_FALSE(Grid().ReceiveText(2, "\r\n"));
  // CR LF splits the text into lines and the tab becomes a space. The new lines go after the body
  // of story 2, take its status 4, and end with a hard return.
  ASSERT_TRUE(Grid().ReceiveText(2, "first words here\r\nsecond\tpart "));
  const e_object* body = Story("2")->line->next;
  ASSERT_EQ(body->next->text_a, "first words here");
  const e_object* second = body->next->next;
  EXPECT_EQ(second->text_a, "second part ");
  EXPECT_EQ(second->next, Story("3")->line);
  EXPECT_EQ(StatusOf(*Story("2")), StoryStatus::kDrop);
  EXPECT_EQ(second->flags & store::line_flag::kStatusMask, 4u);
  EXPECT_TRUE(store::HasFlag(*second, store::line_flag::kHardReturn));
  // "body 2" counts one word (its last character is never examined), the others three and two.
  EXPECT_EQ(Story("2")->length, 6u);
  EXPECT_TRUE(store.script_changed());
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

// Heights settle at the panel plus whole rows of 21, rounding to the nearest. 218 gives 217, which
// is 28 plus nine rows, and 228 rounds up to 238, ten rows. 40 gives 70, two rows.
TEST(RunGridSnap, HeightSettlesOnWholeRows) {
  const struct {
    int client, row, panel, expected;
  } cases[] = {{218, 21, 28, 217},
               {228, 21, 28, 238},
               {239, 21, 28, 238},
               {238, 21, 28, 238},
               {40, 21, 28, 70}};
  for (const auto& c : cases) {
    EXPECT_EQ(SnapHeight(c.client, c.row, c.panel), c.expected) << c.client;
  }
}

}  // namespace
}  // namespace telvane::runorder
