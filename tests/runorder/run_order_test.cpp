/*
 * Drives RunOrder over scripts built by the fixture and checks, after each operation, the run
 * order with statuses and that the script lines still match the entries. Table tests rebuild a
 * fresh script for each row, select rows, apply one operation and compare Order(). Other tests
 * check the catalogue numbers of the boxes shown, the observer calls, the selection and the undo
 * record. A seeded random walk applies 400 mixed operations while prompting, and a native-file
 * round trip checks that an edited run order is read and saved unchanged.
 */
#include "runorder/run_order.h"

#include <gtest/gtest.h>

#include <random>

#include "formats/native_file.h"
#include "run_order_fixture.h"
#include "support/native_read_calls.h"
#include "support/quiet_notices.h"

namespace telvane::runorder::testing {
namespace {

using Ids = std::vector<std::string>;

// Rows are 1-based and RunEnd takes the row after the last story, so three stories put it at row
// 4. StoryOfLine maps a body line, and the script's first line, to the story that holds it.
TEST_F(RunOrderTest, EntriesFollowTheScriptAndRunEndStaysLast) {
  Build({"1", "2", "3"});
  EXPECT_EQ(Order(), (Ids{"1", "2", "3"}));
  EXPECT_EQ(run.RowOf(store.run_end()), 4);
  EXPECT_EQ(run.EntryAtRow(2)->story_id, "2");
  EXPECT_EQ(run.StoryOfLine(Story("2")->line->next), Story("2"));
  EXPECT_EQ(run.StoryOfLine(store.first_line()), Story("1"));
  ExpectConsistent();
}

// The table of transitions: start statuses, the operation, the statuses after it.
struct Transition {
  // Shown by SCOPED_TRACE so a failure names its row.
  const char* name;
  Ids before;
  int top_row;
  int bottom_row;
  // Runs after rows top_row to bottom_row have been selected, since the drop operations act on the
  // selection.
  void (*op)(RunOrder&);
  Ids after;
};

// Worked rows: dropping row 1 of 1,2,3 moves story 1 to the end with status 4, giving 2,3,1/4.
// Inserting 7 after a DROP story makes it DROP between its neighbours. Inserting a DROP story
// after a normal one makes it none, but after a NEW (1) story it still becomes none, not NEW. A
// TEMP (5) neighbour or a TEMP source leaves the status as it was.
TEST_F(RunOrderTest, StatusTransitions) {
  const Transition table[] = {
      {"drop none", {"1", "2", "3"}, 1, 1, [](RunOrder& r) { r.DropStories(); }, {"2", "3", "1/4"}},
      {"drop NEW", {"1/1", "2"}, 1, 1, [](RunOrder& r) { r.DropStories(); }, {"2", "1/4"}},
      {"drop REP", {"1/3", "2"}, 1, 1, [](RunOrder& r) { r.DropStories(); }, {"2", "1/4"}},
      {"TEMP not dropped", {"1/5", "2"}, 1, 1, [](RunOrder& r) { r.DropStories(); }, {"1/5", "2"}},
      {"DROP not dropped again",
       {"1/4", "2"},
       1,
       1,
       [](RunOrder& r) { r.DropStories(); },
       {"1/4", "2"}},
      {"undrop all",
       {"1", "2/4", "3/4"},
       1,
       1,
       [](RunOrder& r) { r.UndropAll(); },
       {"1", "2", "3"}},
      {"clear REP",
       {"1/3", "2/3", "3/1"},
       1,
       1,
       [](RunOrder& r) { r.ClearRepToNorm(); },
       {"1", "2", "3/1"}},
      {"exchange", {"1", "2", "1/2"}, 1, 1, [](RunOrder& r) { r.ExchangePnew({}); }, {"1/3", "2"}},
      {"insert among dropped",
       {"7/1", "3", "8/4", "9/4"},
       1,
       1,
       [](RunOrder& r) { (void)r.InsertStory("7", "", "8", ""); },
       {"3", "8/4", "7/4", "9/4"}},
      {"insert before dropped",
       {"7/4", "3", "8/4"},
       1,
       1,
       [](RunOrder& r) { (void)r.InsertStory("7", "", "3", ""); },
       {"3", "7", "8/4"}},
      {"insert after NEW",
       {"7/4", "3/1"},
       1,
       1,
       [](RunOrder& r) { (void)r.InsertStory("7", "", "3", ""); },
       {"3/1", "7"}},
      {"insert after TEMP keeps",
       {"7/4", "3/5"},
       1,
       1,
       [](RunOrder& r) { (void)r.InsertStory("7", "", "3", ""); },
       {"3/5", "7/4"}},
      {"TEMP inserted stays TEMP",
       {"7/5", "3/4"},
       1,
       1,
       [](RunOrder& r) { (void)r.InsertStory("7", "", "3", ""); },
       {"3/4", "7/5"}},
  };
  for (const Transition& t : table) {
    SCOPED_TRACE(t.name);
    // Starts each row from an empty script, so only this row's stories exist when Build runs.
    store.NewScript();
    ResetLines();
    Build(t.before);
    run.SelectRows(t.top_row, t.bottom_row);
    t.op(run);
    EXPECT_EQ(Order(), t.after);
    ExpectConsistent();
  }
}

TEST_F(RunOrderTest, InsertFirstBecomesNone) {
  Build({"1", "2/4"});
  // Already after 1: nothing moves, and 2 takes the status of the normal story above it.
  ASSERT_EQ(run.InsertStory("2", "", "1", ""), InsertResult::kDone);
  EXPECT_EQ(Order(), (Ids{"1", "2"}));
  // Puts story 2 back to DROP and moves it above story 1, where InheritStatus finds no story above
  // it and makes it none.
  SetStoryStatus(store, Story("2")->line, StoryStatus::kDrop);
  run.MoveStoryBefore(Story("2"), Story("1"));
  run.InheritStatus(Story("2"));
  EXPECT_EQ(Order(), (Ids{"2", "1"}));
  ExpectConsistent();
}

// Dropping story 3 puts it after the normal stories but before the two TEMP stories. Dropping
// story 1 next places it after the already dropped story 3. Row 3 then holds 1/4, and dropping an
// already dropped story changes nothing.
TEST_F(RunOrderTest, DropBeforeTwoTempStoriesAndNotAgain) {
  Build({"1", "2", "3", "4/5", "5/5"});
  run.SelectRows(3, 3);
  run.DropStories();
  EXPECT_EQ(Order(), (Ids{"1", "2", "3/4", "4/5", "5/5"}));
  run.SelectRows(1, 1);
  run.DropStories();
  EXPECT_EQ(Order(), (Ids{"2", "3/4", "1/4", "4/5", "5/5"}));
  run.SelectRows(3, 3);
  run.DropStories();
  EXPECT_EQ(Order(), (Ids{"2", "3/4", "1/4", "4/5", "5/5"}));
  ExpectConsistent();
}

// The three dropped stories keep their relative order at the end, and the selection moves to story
// 5, which now stands at row 2.
TEST_F(RunOrderTest, DropThreeSelectedRows) {
  Build({"1", "2", "3", "4", "5"});
  run.SelectRows(2, 4);
  run.DropStories();
  EXPECT_EQ(Order(), (Ids{"1", "5", "2/4", "3/4", "4/4"}));
  EXPECT_EQ(run.SelectedStory()->story_id, "5");
  ExpectConsistent();
}

// The TEMP story at row 1 is skipped inside the selection, and rows 2 and 3 are still dropped.
TEST_F(RunOrderTest, SkippedStoryAtTheTopDoesNotStopTheDrop) {
  Build({"1/5", "2", "3", "4"});
  run.SelectRows(1, 3);
  run.DropStories();
  EXPECT_EQ(Order(), (Ids{"1/5", "4", "2/4", "3/4"}));
  ExpectConsistent();
}

// Each refusal shows one box and leaves the order untouched: first while the newsroom link runs
// with editing disabled, then for the air story while prompting.
TEST_F(RunOrderTest, DropRefusals) {
  Build({"1", "2"});
  run.options().disable_enps_editing = true;
  run.guards().newsroom_link_running = true;
  run.SelectRows(1, 1);
  run.DropStories();
  run.guards().newsroom_link_running = false;
  store.set_prompting(true);
  run.SetAirStory(Story("1"));
  run.DropStories();
  EXPECT_EQ(dialogs.Numbers(), (std::vector<int>{725, 479}));
  EXPECT_EQ(Order(), (Ids{"1", "2"}));
  // With auto_delete_on_air the drop of the air story asks first: declining keeps the order,
  // accepting drops it and clears the air story.
  run.options().auto_delete_on_air = true;
  dialogs.answer = false;
  run.DropStories();
  EXPECT_EQ(Order(), (Ids{"1", "2"}));
  dialogs.answer = true;
  run.DropStories();
  EXPECT_EQ(Order(), (Ids{"2", "1/4"}));
  EXPECT_EQ(run.air_story(), nullptr);
  EXPECT_FALSE(IsOnAir(*Story("1")));
  // Either the observer's last call resets the air story, or the prompt was told to jump.
  EXPECT_TRUE((observer.log.back() == testing::Told{"air", nullptr}) || observer.Told("jump"));
  ExpectConsistent();
}

// Row 1 is the AM story 1. The PM story with the same identifier is not dropped and stays last.
TEST_F(RunOrderTest, MultiRunDropStaysInItsProgramme) {
  run.options().multi_run = true;
  AddStory("1", "AM");
  AddStory("2", "AM");
  AddStory("3", "AM/4");
  AddStory("1", "PM");
  run.SelectRows(1, 1);
  run.DropStories();
  EXPECT_EQ(Order(), (Ids{"2", "1/4", "3", "1"}));
  ExpectConsistent();
}

// Each exchange replaces the normal story 5 with one PNEW version, starting with the later one
// (index 4), which takes status 3 in place. The second exchange replaces it again with the
// remaining version, and no PNEW entries are left.
TEST_F(RunOrderTest, TwoPnewStoriesWithOneIdentifier) {
  Build({"4", "5", "6", "5/2", "5/2"});
  r_object* first_pnew = run.Stories()[3];
  r_object* last_pnew = run.Stories()[4];
  run.ExchangePnew({});
  EXPECT_EQ(Order(), (Ids{"4", "5/3", "6", "5/2"}));
  EXPECT_EQ(run.Stories()[1], last_pnew);
  run.ExchangePnew({});
  EXPECT_EQ(Order(), (Ids{"4", "5/3", "6"}));
  EXPECT_EQ(run.Stories()[1], first_pnew);
  ExpectConsistent();
}

// A PNEW story with no normal story of its identifier is not exchanged. Across the three calls
// exactly two boxes appear, 207 then 206, and the order never changes.
TEST_F(RunOrderTest, ExchangeStopsWhenThereIsNothingToExchange) {
  Build({"1", "2/2"});
  run.ExchangePnew({});
  EXPECT_EQ(Order(), (Ids{"1", "2/2"}));
  store.NewScript();
  ResetLines();
  Build({"1"});
  run.ExchangePnew({});
  run.ExchangePnew({.show_messages = false});
  EXPECT_EQ(dialogs.Numbers(), (std::vector<int>{207, 206}));
  EXPECT_EQ(Order(), (Ids{"1"}));
  ExpectConsistent();
}

// The exchanged air story's replacement keeps prompting: the prompt resumes, then restarts on the
// new entry, which becomes selected. The status message carries the identifier as its second
// piece. A frozen count of 0 shows that each FreezePrompt was matched by a ReleasePrompt.
TEST_F(RunOrderTest, ExchangingTheAirStoryKeepsPrompting) {
  Build({"1", "2", "3", "2/2"});
  store.set_prompting(true);
  run.SetAirStory(Story("2"));
  r_object* pnew = run.Stories()[3];
  run.Select(Story("2"));
  run.ExchangePnew({.show_messages = true, .restart_prompt = true, .report = true});
  EXPECT_EQ(Order(), (Ids{"1", "2/3", "3"}));
  EXPECT_TRUE(observer.Told("resume"));
  EXPECT_EQ(observer.log.back(), (testing::Told{"restart", pnew}));
  EXPECT_EQ(run.SelectedStory(), pnew);
  ASSERT_EQ(dialogs.status.size(), 1u);
  EXPECT_EQ(std::get<std::string>(dialogs.status[0][1]), "2");
  EXPECT_EQ(observer.frozen, 0);
  ExpectConsistent();
}

// While a newsroom transfer is running the exchange is only marked pending. RunPendingExchange
// performs it once the guard is cleared.
TEST_F(RunOrderTest, ExchangeWaitsForATransfer) {
  Build({"1", "1/2"});
  run.guards().newsroom_transfer = true;
  run.ExchangePnew({});
  EXPECT_TRUE(run.exchange_pending());
  EXPECT_EQ(Order(), (Ids{"1", "1/2"}));
  run.guards().newsroom_transfer = false;
  run.RunPendingExchange();
  EXPECT_EQ(Order(), (Ids{"1/3"}));
  ExpectConsistent();
}

// Setting the air story while prompting exchanges the waiting PNEW version of story 2 without
// restarting the prompt.
TEST_F(RunOrderTest, PnewOnButtonStartExchangesWhenTheAirStoryChanges) {
  Build({"1", "2", "2/2"});
  store.set_prompting(true);
  run.SetAirStory(Story("1"));
  EXPECT_EQ(Order(), (Ids{"1", "2/3"}));
  EXPECT_TRUE(IsOnAir(*Story("1")));
  EXPECT_FALSE(observer.Told("restart"));
  ExpectConsistent();
}

// A DROP story cannot become the air story. Setting story 3 sends its slug text to the background
// message, and moving the air story to 1 clears story 3's on-air flag. PinAirStory makes
// FindAirStory report story 3 all the same.
TEST_F(RunOrderTest, AirStoryRules) {
  Build({"1", "2/4", "3"});
  run.options().background_auto_slug = true;
  run.SetAirStory(Story("2"));
  EXPECT_EQ(run.FindAirStory().entry, nullptr);
  run.SetAirStory(Story("3"));
  EXPECT_EQ(run.FindAirStory().row, 3);
  EXPECT_EQ(observer.background, "[3] SLUG 3");
  run.SetAirStory(Story("1"));
  EXPECT_FALSE(IsOnAir(*Story("3")));
  run.PinAirStory(Story("3"));
  EXPECT_EQ(run.FindAirStory().entry, Story("3"));
  run.ShowAirStory();
  EXPECT_EQ(dialogs.Numbers(), (std::vector<int>{171}));
  run.InsertAfterAir("");
  // InsertAfterAir with nothing typed adds no second box here.
  EXPECT_EQ(dialogs.Numbers().size(), 1u);
}

// Without an air story the call is refused with box 171. Afterwards a typed identifier, a selected
// DROP story (which becomes none) and a two-row selection (3 and 2) are each moved directly after
// air story 1.
TEST_F(RunOrderTest, InsertAfterAirMovesTheTypedOrSelectedStory) {
  Build({"1", "2", "3", "4/4"});
  run.InsertAfterAir("");
  EXPECT_EQ(dialogs.Numbers(), (std::vector<int>{171}));
  store.set_prompting(true);
  run.SetAirStory(Story("1"));
  run.InsertAfterAir("3");
  EXPECT_EQ(Order(), (Ids{"1", "3", "2", "4/4"}));
  run.Select(Story("4"));
  run.InsertAfterAir("");
  EXPECT_EQ(Order(), (Ids{"1", "4", "3", "2"}));
  run.InsertAfterAir("9");
  // An unknown typed identifier is reported with the identifier as the middle piece.
  EXPECT_EQ(dialogs.shown.back(), (MessagePieces{180, std::string("9"), 19}));
  run.SelectRows(3, 4);
  run.InsertAfterAir("");
  EXPECT_EQ(Order(), (Ids{"1", "3", "2", "4"}));
  ExpectConsistent();
}

// A missing source reports 134 and a missing destination 135, each with its own result code.
TEST_F(RunOrderTest, InsertReportsWhatItCouldNotFind) {
  Build({"1", "2"});
  EXPECT_EQ(run.InsertStory("9", "", "1", ""), InsertResult::kSourceNotFound);
  EXPECT_EQ(run.InsertStory("1", "", "9", ""), InsertResult::kDestinationNotFound);
  EXPECT_EQ(dialogs.Numbers(), (std::vector<int>{134, 135}));
}

TEST_F(RunOrderTest, InsertingAStoryAfterItselfIsRefused) {
  Build({"1", "2/4", "3"});
  ASSERT_EQ(run.InsertStory("3", "", "1", ""), InsertResult::kDone);
  // Kept so the test can show that the refused insert leaves the undo record as it was.
  const UndoMove undo = run.undo_record();
  // Clears the changed flag so that any change made by the refused insert would show.
  store.MarkChanged(false);
  // Story 2 is DROP: moving it "after itself" would make it none and replace the undo.
  EXPECT_EQ(run.InsertStory("2", "", "2", ""), InsertResult::kDestinationNotFound);
  EXPECT_EQ(dialogs.Numbers().back(), message::kDestinationInBlock);
  EXPECT_EQ(Order(), (Ids{"1", "3", "2/4"}));
  EXPECT_EQ(run.undo_record().first, undo.first);
  EXPECT_FALSE(store.script_changed());
}

TEST_F(RunOrderTest, AnEmptyNewsroomKeyReplacesNothing) {
  // Stories typed or loaded locally have no MOS key and no load ID.
  Build({"1", "2", "7/2"});
  run.options().mos_remote_script = true;
  run.ExchangePnew({});
  EXPECT_EQ(Order(), (Ids{"1", "2", "7/2"}));
  run.options().mos_remote_script = false;
  run.guards().exchange_by_load_id = true;
  run.ExchangePnew({});
  EXPECT_EQ(Order(), (Ids{"1", "2", "7/2"}));
  EXPECT_EQ(dialogs.Numbers(), (std::vector<int>{207, 207}));
  // A keyed version still replaces the story with its key.
  Story("2")->load_id = "L2";
  run.Stories()[2]->load_id = "L2";
  run.ExchangePnew({});
  EXPECT_EQ(Order(), (Ids{"1", "7/3"}));
  EXPECT_EQ(Story("7")->length, 1u);  // the new version is counted ("body 7")
  ExpectConsistent();
}

// RecountAll counts every line of a story up to the next slug, so the appended line counts toward
// story 2. While prompting, the recount is skipped and the new words are not counted.
TEST_F(RunOrderTest, RecountAllCountsEveryStoryButNotWhilePrompting) {
  Build({"1", "2"});
  Append("two more words");
  run.RecountAll();
  EXPECT_EQ(Story("1")->length, 1u);
  EXPECT_EQ(Story("2")->length, 4u);  // "body 2" and the three words
  Append("and four more words");
  store.set_prompting(true);
  run.RecountAll();
  EXPECT_EQ(Story("2")->length, 4u);
}

// UndoLastMove restores the order before the insert and uses up the record, so can_undo is false
// until the next move. The second insert moves a story upward, and its undo restores the order as
// well.
TEST_F(RunOrderTest, UndoAfterAnInsert) {
  Build({"1", "2", "3", "4"});
  ASSERT_EQ(run.InsertStory("1", "", "3", ""), InsertResult::kDone);
  EXPECT_EQ(Order(), (Ids{"2", "3", "1", "4"}));
  EXPECT_TRUE(run.can_undo());
  run.UndoLastMove();
  EXPECT_EQ(Order(), (Ids{"1", "2", "3", "4"}));
  EXPECT_FALSE(run.can_undo());
  ExpectConsistent();
  ASSERT_EQ(run.InsertStory("4", "", "1", ""), InsertResult::kDone);
  run.UndoLastMove();
  EXPECT_EQ(Order(), (Ids{"1", "2", "3", "4"}));
  ExpectConsistent();
}

// Moving stories 3 and 4 above story 1 also moves their lines, so story 3's slug becomes the
// script's first line. Undo scrolls back to the top row saved at the move (2, not the current 1)
// and selects the block's first story.
TEST_F(RunOrderTest, UndoAfterDraggingTheLastTwoToTheTop) {
  Build({"1", "2", "3", "4"});
  run.set_top_row(2);
  run.SelectRows(3, 4);
  run.MoveBlockBefore(Story("1"));
  EXPECT_EQ(Order(), (Ids{"3", "4", "1", "2"}));
  EXPECT_EQ(store.first_line()->text_a, "[3] SLUG 3");
  ExpectConsistent();
  run.set_top_row(1);
  run.UndoLastMove();
  EXPECT_EQ(Order(), (Ids{"1", "2", "3", "4"}));
  EXPECT_EQ(store.last_line()->text_a, "body 4");
  EXPECT_EQ(observer.top_row, 2);
  EXPECT_EQ(run.SelectedStory(), Story("3"));
  ExpectConsistent();
}

// Rows 3 to 4 (stories 3 and 4) go after story 1, and the block's first story is selected. Undo
// puts them back after story 2.
TEST_F(RunOrderTest, BlockMoveAndItsUndo) {
  Build({"1", "2", "3", "4"});
  run.SelectRows(3, 5);  // RunEnd in the selection ends the block at the story before it
  run.MoveBlock("1", "");
  EXPECT_EQ(Order(), (Ids{"1", "3", "4", "2"}));
  EXPECT_EQ(run.SelectedStory(), Story("3"));
  ExpectConsistent();
  run.UndoLastMove();
  EXPECT_EQ(Order(), (Ids{"1", "2", "3", "4"}));
  ExpectConsistent();
}

// Four refused moves, each with its own box: a block moved after a story outside it (20), a
// destination inside the block (170), an unknown destination (135), and a host download in
// progress (1041).
TEST_F(RunOrderTest, BlockMoveRefusals) {
  Build({"1", "2", "3"});
  run.SelectRows(1, 1);
  run.MoveBlock("3", "");
  run.SelectRows(1, 2);
  run.MoveBlock("2", "");
  run.MoveBlock("9", "");
  run.guards().host_download = true;
  run.MoveBlock("3", "");
  EXPECT_EQ(dialogs.Numbers(), (std::vector<int>{20, 170, 135, 1041}));
  EXPECT_EQ(Order(), (Ids{"1", "2", "3"}));
}

// Every call that names or selects RunEnd is ignored silently: no box, no change in order, and the
// same RunEnd object stays in place.
TEST_F(RunOrderTest, RunEndIsNeverMovedDroppedOrDeleted) {
  Build({"1", "2"});
  r_object* end = store.run_end();
  run.MoveStoryBefore(end, Story("1"));
  run.MoveStoryAfter(end, Story("1"));
  run.MoveStoryAfter(Story("1"), end);
  run.RemoveStoryEntry(end);
  run.Select(end);
  run.DropStories();
  run.DeleteStories();
  run.CloakStories(true);
  run.SetStatus(end, StoryStatus::kDrop);
  EXPECT_EQ(Order(), (Ids{"1", "2"}));
  EXPECT_EQ(store.run_end(), end);
  EXPECT_TRUE(dialogs.shown.empty());
  ExpectConsistent();
}

// Deleting the slug line of story 2 removes its entry and clears everything that refers to it. The
// air story becomes null, the undo record of its insert is dropped, the selection moves on to
// story 3, and the observer hears of exactly that entry once. A new script leaves RunEnd selected.
TEST_F(RunOrderTest, RemovingAnEntryClearsEveryReferenceToIt) {
  Build({"1", "2", "3"});
  store.set_prompting(true);
  run.SetAirStory(Story("2"));
  ASSERT_EQ(run.InsertStory("2", "", "3", ""), InsertResult::kDone);
  run.Select(Story("2"));
  r_object* two = Story("2");
  EXPECT_EQ(run.air_story(), two);
  store.DeleteLine(two->line);
  EXPECT_EQ(run.air_story(), nullptr);
  EXPECT_FALSE(run.can_undo());
  EXPECT_EQ(run.SelectedStory(), Story("3"));
  EXPECT_EQ(observer.removed, (std::vector<const r_object*>{two}));
  store.NewScript();
  EXPECT_EQ(run.SelectedStory(), store.run_end());
}

// A single story asks with box 17, naming the identifier and the programme. A multi-row selection
// asks with box 23 instead.
TEST_F(RunOrderTest, DeleteStoriesAsksAndDeletesWithTheirLines) {
  Build({"1", "2", "3"});
  Story("2")->second_id = "AM";
  run.Select(Story("2"));
  dialogs.answer = false;
  run.DeleteStories();
  EXPECT_EQ(dialogs.shown[0],
            (MessagePieces{17, std::string("2"), std::string("id AM"), std::string("?")}));
  dialogs.answer = true;
  run.DeleteStories();
  EXPECT_EQ(Order(), (Ids{"1", "3"}));
  dialogs.answer = false;
  run.SelectRows(1, 2);
  run.DeleteStories();
  EXPECT_EQ(dialogs.Numbers().back(), 23);
  dialogs.answer = true;
  run.SelectRows(2, 2);
  run.DeleteStories();
  EXPECT_EQ(Order(), (Ids{"1"}));
  EXPECT_EQ(run.SelectedStory()->story_id, "1");
  // Rows 1 to 2 are story 1 and RunEnd, so only story 1 is deleted. The current line then returns
  // to the first line of the empty script.
  run.SelectRows(1, 2);
  run.DeleteStories();
  EXPECT_TRUE(run.empty());
  EXPECT_EQ(store.current_line().get(), store.first_line());
  ExpectConsistent();
}

// Rows 2 to 4 cover stories 2 and 3 and RunEnd. Every line of each selected story is flagged, body
// lines included, and uncloaking clears the body flags again.
TEST_F(RunOrderTest, CloakAndUncloakEveryLineOfTheSelectedStories) {
  Build({"1", "2", "3"});
  run.SelectRows(2, 4);
  run.CloakStories(true);
  EXPECT_FALSE(IsCloaked(*Story("1")));
  EXPECT_TRUE(IsCloaked(*Story("2")));
  EXPECT_TRUE(store::HasFlag(*Story("3")->line->next, store::line_flag::kCloaked));
  run.CloakStories(false);
  EXPECT_FALSE(store::HasFlag(*Story("3")->line->next, store::line_flag::kCloaked));
  EXPECT_TRUE(store.script_changed());
}

// The new programme ID is trimmed and upper-cased. Since the PM programme's story is inactive, the
// moved stories become inactive too, and their lines keep the slug flag.
TEST_F(RunOrderTest, ChangeProgramIdFollowsAnInactiveProgramme) {
  Build({"1", "2", "3"});
  Story("3")->second_id = "PM";
  SetInactive(store, *Story("3"), true);
  run.SelectRows(1, 2);
  run.ChangeProgramId(" pm ");
  EXPECT_EQ(Story("1")->second_id, "PM");
  EXPECT_TRUE(IsInactive(*Story("2")));
  EXPECT_TRUE(store::HasFlag(*Story("2")->line, store::line_flag::kSlugLine));
}

struct ResequenceCase {
  const char* name;
  Ids before;
  // Programme IDs by index. Stories beyond the list get none.
  std::vector<std::string> programmes;
  bool decimal;
  bool multi_run;
  Ids after;
};

TEST_F(RunOrderTest, ResequenceTable) {
  const ResequenceCase table[] = {
      // Identifiers without a number come after every numbered one.
      {"letters", {"10", "9", "9A", "A", ""}, {}, false, false, {"", "9", "9A", "10", "A"}},
      {"numbers", {"3", "1", "2"}, {}, false, false, {"1", "2", "3"}},
      {"decimal", {"1.5", "1.10", "A7", "AB"}, {}, true, false, {"AB", "1.10", "1.5", "A7"}},
      {"set aside stay", {"3", "1/4", "2", "0/5"}, {}, false, false, {"2", "3", "1/4", "0/5"}},
      {"equal keys keep order", {"2", "1", "1"}, {}, false, false, {"1", "1", "2"}},
      {"multi run",
       {"2", "1", "1", "3"},
       {"PM", "PM", "AM", "AM"},
       false,
       true,
       {"1", "3", "1", "2"}},
      {"decimal ignored with multi run", {"1.10", "1.5"}, {"A", "A"}, true, true, {"1.5", "1.10"}},
  };
  for (const ResequenceCase& c : table) {
    SCOPED_TRACE(c.name);
    store.NewScript();
    ResetLines();
    run.options().decimal_story_numbers = c.decimal;
    run.options().multi_run = c.multi_run;
    for (std::size_t i = 0; i < c.before.size(); ++i) {
      AddStory(c.before[i], i < c.programmes.size() ? c.programmes[i] : "");
    }
    run.Resequence();
    EXPECT_EQ(Order(), c.after);
    // The first sorted entry must belong to the AM programme, not merely carry a matching
    // identifier.
    if (std::string(c.name) == "multi run") {
      EXPECT_EQ(run.Stories()[0]->second_id, "AM");
    }
    ExpectConsistent();
  }
}

// While prompting, Resequence only asks the observer to stop and leaves the order alone. A host
// download then refuses it with a box.
TEST_F(RunOrderTest, ResequenceWhilePromptingAsksToStop) {
  Build({"2", "1"});
  store.set_prompting(true);
  run.Resequence();
  EXPECT_EQ(Order(), (Ids{"2", "1"}));
  EXPECT_TRUE(observer.Told("stop"));
  store.set_prompting(false);
  run.guards().host_download = true;
  run.Resequence();
  EXPECT_EQ(dialogs.Numbers(), (std::vector<int>{2, 653}));
}

// DeletePnewBefore removes the PNEW entries standing before story 2 (5/2 and 6/2).
// DeletePnewWithId then removes the remaining 5/2.
TEST_F(RunOrderTest, DeletePnewHelpers) {
  Build({"1", "5/2", "6/2", "2", "5/2"});
  run.DeletePnewBefore(Story("2"));
  EXPECT_EQ(Order(), (Ids{"1", "2", "5/2"}));
  run.DeletePnewWithId("5");
  EXPECT_EQ(Order(), (Ids{"1", "2"}));
  ExpectConsistent();
}

// With multi_run, ShowTopStory skips the inactive story 1. ShowLastStory skips the DROP story 3,
// selects story 2 and scrolls it to the top row.
TEST_F(RunOrderTest, ShowStories) {
  Build({"1", "2", "3/4"});
  run.options().multi_run = true;
  SetInactive(store, *Story("1"), true);
  run.ShowTopStory();
  EXPECT_EQ(run.SelectedStory(), Story("2"));
  run.options().multi_run = false;
  run.ShowLastStory();
  EXPECT_EQ(run.SelectedStory(), Story("2"));
  EXPECT_EQ(observer.top_row, 2);
}

// The fixed seed makes the 400 steps repeatable. Rows run to story_count()+1, so s or t may be
// RunEnd and must be ignored by each operation.
TEST_F(RunOrderTest, RandomOperationsKeepTheLinksAndTheOrder) {
  Build({"1", "2", "3", "4/1", "5/2", "6", "7/5", "8/3", "9", "5"});
  std::mt19937 rng(6);
  store.set_prompting(true);
  run.options().auto_delete_on_air = true;
  for (int step = 0; step < 400; ++step) {
    const int rows = run.story_count() + 1;
    std::uniform_int_distribution<int> row(1, rows);
    const int a = row(rng);
    const int b = row(rng);
    run.SelectRows(std::min(a, b), std::max(a, b));
    r_object* s = run.EntryAtRow(a);
    r_object* t = run.EntryAtRow(b);
    switch (std::uniform_int_distribution<int>(0, 12)(rng)) {
      case 0:
        run.MoveStoryBefore(s, t);
        break;
      case 1:
        run.MoveStoryAfter(s, t);
        break;
      case 2:
        run.DropStories();
        break;
      case 3:
        run.UndropAll();
        break;
      case 4:
        run.ExchangePnew({});
        break;
      case 5:
        (void)run.InsertStory(s->story_id, "", t->story_id, "");
        break;
      case 6:
        run.MoveBlock(t->story_id, "");
        break;
      case 7:
        run.UndoLastMove();
        break;
      case 8:
        run.SetAirStory(s);
        break;
      case 9:
        // Prompting is switched off around Resequence, which otherwise only asks to stop.
        store.set_prompting(false);
        run.Resequence();
        store.set_prompting(true);
        break;
      case 10:
        // Keeps at least a few stories so that later steps still have entries to work on.
        if (run.story_count() > 4) run.DeleteStories();
        break;
      case 11:
        if (s != store.run_end()) SetStoryStatus(store, s->line, StoryStatus::kPnew);
        break;
      default:
        run.InsertAfterAir("");
        break;
    }
    ExpectConsistent();
    // Stops at the first inconsistent step and names it, since later steps would only compound the
    // failure.
    if (::testing::Test::HasFailure()) {
      FAIL() << "after step " << step;
    }
  }
}

TEST_F(RunOrderTest, NativeFileRunOrderSurvivesDropMoveResequenceUndoAndSave) {
  Build({"3", "1", "2", "5", "4"});
  // Saves the built script so that it can be read into a second store with its own run order.
  const std::string original = formats::WriteNativeFile(store, store.first_line(), {}, {});

  telvane::testing::FixedMeasure measure2;
  telvane::testing::QuietNotices notices2;
  store::ScriptStore loaded{measure2, notices2};
  RecordingObserver observer2;
  ScriptedDialogs dialogs2;
  RunOrder run2{loaded, observer2, dialogs2};
  formats::FontTable fonts;
  formats::NativeReadSetup setup;
  setup.fonts = &fonts;
  setup.script_was_empty = true;
  telvane::testing::ScriptedReadCalls calls;
  ASSERT_EQ(formats::ReadNativeFile(original, formats::kNewestVersion, false, loaded,
                                    loaded.first_line(), setup, calls)
                .error,
            formats::NativeReadError::kNone);
  // Walks the store's run list from run_head to run_end directly, as the second run order works on
  // a different store.
  const auto order = [&](const store::ScriptStore& st) {
    Ids out;
    for (r_object* e = st.run_head()->next; e != st.run_end(); e = e->next) {
      const auto s = static_cast<int>(StatusOf(*e));
      out.push_back(e->story_id + (s == 0 ? "" : "/" + std::to_string(s)));
    }
    return out;
  };
  EXPECT_EQ(order(loaded), (Ids{"3", "1", "2", "5", "4"}));
  run2.SelectRows(2, 2);
  run2.DropStories();
  EXPECT_EQ(order(loaded), (Ids{"3", "2", "5", "4", "1/4"}));
  ASSERT_EQ(run2.InsertStory("4", "", "3", ""), InsertResult::kDone);
  EXPECT_EQ(order(loaded), (Ids{"3", "4", "2", "5", "1/4"}));
  // Sorting the normal stories gives 2,3,4,5. The dropped story 1 stays last.
  run2.Resequence();
  EXPECT_EQ(order(loaded), (Ids{"2", "3", "4", "5", "1/4"}));
  run2.SelectRows(1, 2);
  // Rows 1 to 2 (stories 2 and 3) move after story 5.
  run2.MoveBlock("5", "");
  EXPECT_EQ(order(loaded), (Ids{"4", "5", "2", "3", "1/4"}));
  run2.UndoLastMove();
  EXPECT_EQ(order(loaded), (Ids{"2", "3", "4", "5", "1/4"}));
  EXPECT_EQ(loaded.CheckScriptLinks().code, 0);

  const std::string saved = formats::WriteNativeFile(loaded, loaded.first_line(), {}, {});
  store::ScriptStore again{measure2, notices2};
  ASSERT_EQ(formats::ReadNativeFile(saved, formats::kNewestVersion, false, again,
                                    again.first_line(), setup, calls)
                .error,
            formats::NativeReadError::kNone);
  EXPECT_EQ(order(again), (Ids{"2", "3", "4", "5", "1/4"}));
  EXPECT_EQ(again.CheckScriptLinks().code, 0);
  // Writing the reread store yields the same text, so a further save changes nothing.
  EXPECT_EQ(formats::WriteNativeFile(again, again.first_line(), {}, {}), saved);
}

}  // namespace
}  // namespace telvane::runorder::testing
