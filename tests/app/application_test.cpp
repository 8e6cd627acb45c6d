/*
 * Drives the application shell through ShellTest's fixture against a scratch directory and a
 * simulated event loop, covering startup, the choice of configuration, the close decision, opening
 * and saving scripts and stories, status messages and picture adjustments. Each test writes the
 * files it needs with dir.Write before Start, because the expectations depend on what Start finds
 * there. RunStartup then brings startup to its final state. Dialog answers and chosen files are
 * queued in the fake dialogs before the call that asks. Asked texts are compared with MessageText
 * numbers rather than literal strings, so the checks hold whatever language the catalogue gives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "shell_fixture.h"

namespace telvane::app {
namespace {

// Two lines: a story's slug line and its text.
std::string NativeScript() {
  // Loading this text gives two store lines, which the first startup test checks as line_count 2.
  return "QMR5\r\n11\r\nFont Selection:0\r\nFont1:Arial/64/12\r\nFont2:Arial/64/12\r\n"
         "Font3:Arial/64/12\r\nFont4:Arial/64/12\r\nFont5:Arial/64/12\r\nFont6:Arial/64/12\r\n"
         "Font7:Arial/64/12\r\nFont8:Arial/64/12\r\nIlsp:0/0/0/0/0/0/0/0\r\nColor:YES\r\n"
         "16,2057,1,,0,[1] NEWS\r\n\r\n0,8;\r\n\r\n7\r\n56,8;\r\n\r\n\r\n"
         "0,2057,Good evening.\r\n\r\n0,13;\r\n\r\n7\r\n56,13;\r\n\r\n\r\n";
}

using platform::BoxAnswer;
using platform::BoxButtons;

// The command line is given as two arguments, "...my" and "story.tvl", and the test expects them
// joined with a space into one existing path. Each 50 ms step of the loop moves startup_state by
// exactly one.
TEST_F(ShellTest, StartupStatesStepOncePerTickAndLoadTheCommandLineOnce) {
  dir.Write("my story.tvl", NativeScript());
  Start({dir.path() + "my", "story.tvl"});
  EXPECT_EQ(app->startup_state(), 0);
  vh.loop.Advance(50);
  EXPECT_EQ(app->startup_state(), 1);
  EXPECT_EQ(view.splash_releases, 1);
  vh.loop.Advance(50);
  EXPECT_EQ(app->startup_state(), 2);
  EXPECT_NE(view.caption.find("Telvane 32 - Prompting"), std::string::npos);
  // 100 ms is two more steps, through state 3, to the final state 4.
  vh.loop.Advance(100);
  EXPECT_EQ(app->startup_state(), 4);
  EXPECT_TRUE(app->startup_complete());
  EXPECT_EQ(app->script_name(), dir.path() + "my story.tvl");
  EXPECT_EQ(app->store().line_count(), 2);
  // "Telvane Started", then the path, then the reader's status text.
  const auto& entries = app->status_messages().entries();
  ASSERT_GE(entries.size(), 3u);
  // Entries are held newest first, so the first message posted sits at index 2. substr(9) drops
  // the nine-character time prefix, such as "09:30:00 " in the saved list below.
  EXPECT_EQ(entries[2].substr(9), "Telvane Started");
  EXPECT_EQ(entries[1].substr(9), dir.path() + "my story.tvl");
  EXPECT_EQ(app->start_time(), "2026-12-11T09:30:00");
  // NewScript leaves one line; if startup loaded the file again during the next 5000 ms, the count
  // would go back to 2.
  app->store().NewScript();
  vh.loop.Advance(5000);
  EXPECT_EQ(app->store().line_count(), 1);  // loaded once only
  int started = 0;
  for (const auto& e : app->status_messages().entries())
    started += e.substr(9) == "Telvane Started";
  EXPECT_EQ(started, 1);
  // The same message also reaches the log with a "status: " prefix.
  EXPECT_NE(log.str().find("status: Telvane Started"), std::string::npos);
}

// State 3 holds for any length of time while the view reports no run order window, and one 50 ms
// step after the window exists reaches state 4.
TEST_F(ShellTest, StateThreeWaitsForTheRunOrderWindow) {
  view.run_order_exists = false;
  Start();
  vh.loop.Advance(1000);
  EXPECT_EQ(app->startup_state(), 3);
  view.run_order_exists = true;
  vh.loop.Advance(50);
  EXPECT_EQ(app->startup_state(), 4);
}

// Without its table captions still go out, untranslated, and the status line says so once the
// caption line is in use; the other tables are required and a missing one is an error box.
TEST_F(ShellTest, MissingCaptionTableIsIdentityAndSaidOtherTablesReport) {
  // With both tables gone, only the .mac table gives an error box, and that box names its full
  // path. The .cap table quietly becomes the identity table.
  std::filesystem::remove(dir.File("telvn32.cap"));
  std::filesystem::remove(dir.File("telvn32.mac"));
  // Captions are enabled on a device that the fake serial ports then provide, so the caption line
  // is in use, which the status message needs.
  dir.Write("telvn32.ini", "[Acia2]\r\nCaption Enabled=1\r\nDevice=/dev/captions\r\n");
  vh.serial.Add("/dev/captions");
  Start();
  ASSERT_EQ(vh.dialogs.asked.size(), 1u);
  EXPECT_NE(vh.dialogs.asked[0].text.find(": " + dir.File("telvn32.mac")), std::string::npos);
  EXPECT_EQ(app->tables().caption, IdentityTable());
  // A mac table that was never read keeps kUnfilledEntry in every slot; 65 is just one slot
  // sampled.
  EXPECT_EQ(app->tables().mac[65], kUnfilledEntry);
  // The "not found" status message is expected only once startup has run to its end.
  RunStartup();
  bool said = false;
  for (const auto& e : app->status_messages().entries())
    said = said || e.find("\"telvn32.cap\" not found") != std::string::npos;
  EXPECT_TRUE(said);
}

// Multiple Configuration=1 makes the master file's Ini File the default. The chooser is cancelled,
// so that default stands. The .tpl path swaps the ini's extension (studio.ini gives studio.tpl).
// The four-line .tro file keeps only "one" and "two", dropping the blank and whitespace-only
// lines.
TEST_F(ShellTest, ConfigurationComesFromMasterConfig) {
  dir.Write("master.cfg", "[Main]\r\nMultiple Configuration=1\r\nIni File=studio.ini\r\n");
  dir.Write("studio.ini", "[Language]\r\nLanguage=B\r\n");
  dir.Write("studio.tro", "one\r\ntwo\r\n  \r\n\r\n");
  dir.Write("brackets.txt", "[]\n\n <\n");
  view.on_chooser = [](ConfigChooser& c) { c.Cancel(); };
  Start();
  EXPECT_EQ(app->config_path(), dir.File("studio.ini"));
  EXPECT_EQ(app->tpl_path(), dir.File("studio.tpl"));
  EXPECT_EQ(app->tro_list(), (std::vector<std::string>{"one", "two"}));
  // German interface from the configured language.
  MessageCatalogue german;
  ASSERT_TRUE(german.Load(dir.File("tv32msg.ger")).ok());
  EXPECT_EQ(app->MessageText(11), german.Text(11));
  EXPECT_NE(app->MainCaption().find("Telvane 32 - Prompting : \"studio\""), std::string::npos);
}

// The answer arrives through a posted task, so Start must keep the loop running while the chooser
// is open. The edited name "late" is resolved to late.ini in the scratch directory.
TEST_F(ShellTest, ChooserAtStartupPicksTheConfiguration) {
  dir.Write("master.cfg", "[Main]\r\nMultiple Configuration=1\r\nIni File=telvn32.ini\r\n");
  dir.Write("late.ini", "[Language]\r\nLanguage=C\r\n");
  view.on_chooser = [&](ConfigChooser& c) {
    // The operator answers a little later, while the loop keeps running.
    vh.loop.Post([&c] {
      c.edit_text = "late";
      c.Ok();
    });
  };
  Start();
  EXPECT_EQ(app->config_path(), dir.File("late.ini"));
}

// The close decision table.
class CloseTest : public ShellTest {
 protected:
  // The script is opened from the command line and the startup dialogs are cleared, so each test
  // sees only its own questions.
  void SetUp() override {
    dir.Write("news.tvl", NativeScript());
    Start({dir.File("news.tvl")});
    RunStartup();
    vh.dialogs.asked.clear();
  }
  void StartPrompting() {
    app->TogglePrompt();
    // Prompting starts asynchronously, so the helper waits up to 5000 ms for the engine to report
    // it.
    ASSERT_TRUE(vh.loop.WaitUntil([&] { return app->engine().prompting(); }, 5000));
  }
  std::string Text(int n) const { return app->MessageText(n); }
};

// Close confirmation is on here, so message 1423 is asked on every attempt. The refusal is counted
// by the view.
TEST_F(CloseTest, ConfirmationOkClosesCancelRefuses) {
  vh.dialogs.answers = {BoxAnswer::kCancel};
  EXPECT_FALSE(app->CloseQuery(false));
  EXPECT_EQ(view.refused_closes, 1);
  vh.dialogs.answers = {BoxAnswer::kOk};
  EXPECT_TRUE(app->CloseQuery(false));
  EXPECT_EQ(AskedTexts(), (std::vector<std::string>{Text(1423), Text(1423)}));
}

// A system shutdown closes at once, even with unsaved changes while prompting.
TEST_F(CloseTest, SystemShutdownAsksNothing) {
  app->store().MarkChanged(true);
  StartPrompting();
  EXPECT_TRUE(app->CloseQuery(true));
  EXPECT_TRUE(vh.dialogs.asked.empty());
}

// The first Ok answers 1423 and the second answers 126. CloseQuery then returns false and only
// requests a stop. The close itself is expected later, as one view.close_requests after prompting
// ends, with no third question.
TEST_F(CloseTest, WhilePromptingOkStopsThenClosesWithoutAskingAgain) {
  StartPrompting();
  vh.dialogs.answers = {BoxAnswer::kOk, BoxAnswer::kOk};
  EXPECT_FALSE(app->CloseQuery(false));
  EXPECT_TRUE(app->engine().stop_requested());
  EXPECT_EQ(view.close_requests, 0);  // still prompting
  ASSERT_TRUE(vh.loop.WaitUntil([&] { return view.close_requests > 0; }, 5000));
  EXPECT_FALSE(app->engine().prompting());
  EXPECT_EQ(view.close_requests, 1);
  EXPECT_TRUE(view.closed);
  EXPECT_EQ(AskedTexts(), (std::vector<std::string>{Text(1423), Text(126)}));
}

// Cancelling message 126 leaves prompting running and requests no stop.
TEST_F(CloseTest, WhilePromptingCancelChangesNothing) {
  StartPrompting();
  vh.dialogs.answers = {BoxAnswer::kOk, BoxAnswer::kCancel};
  EXPECT_FALSE(app->CloseQuery(false));
  EXPECT_FALSE(app->engine().stop_requested());
  vh.loop.Advance(500);
  EXPECT_EQ(view.close_requests, 0);
  EXPECT_TRUE(app->engine().prompting());
}

// Confirmation and auto save are off, so only message 11 with Yes/No/Cancel is asked. An empty
// name sends Yes to the save chooser, where no file is queued. The /proc path makes the write
// fail. Only a written save or No lets the close go ahead.
TEST_F(CloseTest, UnsavedChanges) {
  // The save behind Yes: cancelled in its chooser, failing, or written.
  struct Case {
    BoxAnswer answer;
    std::string script_name;
    bool closes;
  };
  const Case cases[] = {{BoxAnswer::kCancel, dir.File("a.tvl"), false},
                        {BoxAnswer::kYes, "", false},
                        {BoxAnswer::kYes, "/proc/telvane/none/a.tvl", false},
                        {BoxAnswer::kYes, dir.File("a.tvl"), true},
                        {BoxAnswer::kNo, "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script_name);
    // The settings are set again each round so every case starts from the same state.
    app->settings().SetBool(config::Key::kMainTelvaneCloseConfirmation, false);
    app->settings().SetBool(config::Key::kMenuAutoSave, false);
    app->store().MarkChanged(true);
    app->files().set_current_file_name(c.script_name);
    vh.dialogs.asked.clear();
    vh.dialogs.answers = {c.answer};
    EXPECT_EQ(app->CloseQuery(false), c.closes);
    ASSERT_FALSE(vh.dialogs.asked.empty());
    EXPECT_EQ(vh.dialogs.asked[0].text, Text(11));
    EXPECT_EQ(vh.dialogs.asked[0].buttons, BoxButtons::kYesNoCancel);
  }
  // The file exists only because the fourth case's Yes wrote it.
  EXPECT_TRUE(platform::FileExists(dir.File("a.tvl")));
}

// After an own save the close is refused while the save countdown runs. The countdown starts at 2,
// as the Save Setup test shows, and reaches 0 somewhere between 500 and 1050 ms.
TEST_F(CloseTest, RefusedWithinTwoHousekeepingCyclesOfAnOwnSave) {
  app->settings().SetBool(config::Key::kMainTelvaneCloseConfirmation, false);
  ASSERT_TRUE(app->SaveConfiguration().ok());
  EXPECT_FALSE(app->CloseQuery(false));
  vh.loop.Advance(500);
  EXPECT_FALSE(app->CloseQuery(false));
  vh.loop.Advance(550);
  EXPECT_EQ(app->config_save_countdown(), 0);
  EXPECT_TRUE(app->CloseQuery(false));
  // No "changed elsewhere" question appears, because the file's time stamp was taken after the own
  // save.
  EXPECT_TRUE(vh.dialogs.asked.empty());  // the stamp followed the own save
}

TEST_F(CloseTest, ConfigurationChangedElsewhere) {
  const std::string ini = app->config_path();
  // The answers are tried as rows of one table: Cancel keeps the foreign file and the program, No
  // closes without writing, and Yes closes after writing.
  for (BoxAnswer answer : {BoxAnswer::kCancel, BoxAnswer::kNo, BoxAnswer::kYes}) {
    SCOPED_TRACE(static_cast<int>(answer));
    app->settings().SetBool(config::Key::kMainTelvaneCloseConfirmation, false);
    // The new speed is a setting whose key in the written file shows whether the program's own
    // save took place.
    app->engine().SetSpeed(40, false);  // written as "Prompt Speed"
    (void)platform::WriteFileAtomically(ini, "[Main]\r\nOther Station=1\r\n");
    // Moving the file's time an hour ahead makes it look changed by another program, which brings
    // up message 270.
    std::filesystem::last_write_time(
        ini, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    vh.dialogs.asked.clear();
    vh.dialogs.answers = {answer};
    const bool closed = app->CloseQuery(false);
    EXPECT_EQ(AskedTexts(), (std::vector<std::string>{Text(270)}));
    const std::string written = *platform::ReadWholeFile(ini);
    if (answer == BoxAnswer::kCancel) {
      EXPECT_FALSE(closed);
      EXPECT_EQ(written, "[Main]\r\nOther Station=1\r\n");
      EXPECT_EQ(app->startup_state(), 4);
      continue;
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(written.find("Prompt Speed=40") != std::string::npos, answer == BoxAnswer::kYes);
    // A new program for the next row of the table.
    app.reset();
    Start();
    RunStartup();
    vh.dialogs.asked.clear();
  }
}

// A timer clears the busy save flag after 3000 ms. CloseQuery must wait until nothing is busy and
// still return true. The newest status entry names the wait, while the view's own status line ends
// empty.
TEST_F(CloseTest, WaitsForBusyWorkers) {
  app->settings().SetBool(config::Key::kMainTelvaneCloseConfirmation, false);
  app->busy().save = true;
  auto release = vh.timers.CreateTimer([this] { app->busy().save = false; });
  release->Start(3000);
  EXPECT_TRUE(app->CloseQuery(false));
  EXPECT_FALSE(app->busy().Any());
  EXPECT_EQ(app->status_messages().entries().front().substr(9), Text(959) + ": " + Text(970));
  EXPECT_EQ(view.status, "");
}

TEST_F(ShellTest, OpenScriptByName) {
  Start();
  RunStartup();
  app->AddRecentFile(dir.File("gone.tvl"));
  // The failing name differs from the recent entry only in letter case, yet the entry is still
  // removed.
  EXPECT_FALSE(app->OpenScriptByName(dir.File("GONE.tvl")));
  EXPECT_TRUE(app->recent_files().empty());
  EXPECT_EQ(AskedTexts().back(), app->MessageText(4) + ": " + dir.File("GONE.tvl"));

  // A file with only a header fails to open. The script name is cleared, the background shows
  // messages 113 and 114, and the store's links stay consistent.
  dir.Write("broken.tvl", "QMR5\r\n1234\r\n");
  dir.Write("news.dat", NativeScript());
  dir.Write("news.tvl", NativeScript());
  EXPECT_FALSE(app->OpenScriptByName(dir.File("broken.tvl")));
  EXPECT_EQ(app->script_name(), "");
  EXPECT_EQ(view.background, app->MessageText(113) + " " + app->MessageText(114));
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);
  // A script opened from a ".dat" file takes a ".TVL" name, while the background shows the file
  // actually read.
  EXPECT_TRUE(app->OpenScriptByName(dir.File("news.dat")));
  EXPECT_EQ(app->script_name(), dir.File("news.TVL"));
  EXPECT_EQ(view.background, app->MessageText(113) + " news.dat");
  EXPECT_TRUE(app->OpenScriptByName(dir.File("news.tvl")));
  EXPECT_EQ(app->script_name(), dir.File("news.tvl"));

  // While a transfer is busy, opening is refused with message 873.
  app->busy().transfer = true;
  vh.dialogs.asked.clear();
  EXPECT_FALSE(app->OpenScriptByName(dir.File("news.tvl")));
  EXPECT_EQ(AskedTexts(), (std::vector<std::string>{app->MessageText(873)}));
}

// No refresh has come by 1400 ms, but one has by 1600 ms, after the second message at 500 ms.
// These timings fit a one-second wait counted from the latest message. The refresh carries the
// list size at that moment.
TEST_F(ShellTest, StatusMessagesRefreshTheOpenListOnceASecond) {
  Start();
  app->SetMessageListOpen(true);
  view.list_refreshes.clear();
  app->ShowStatusMessage("one");
  vh.loop.Advance(500);
  app->ShowStatusMessage("two");
  vh.loop.Advance(900);
  EXPECT_TRUE(view.list_refreshes.empty());
  vh.loop.Advance(200);
  EXPECT_EQ(view.list_refreshes,
            (std::vector<std::size_t>{app->status_messages().entries().size()}));
  EXPECT_EQ(view.status, "two");
}

TEST_F(ShellTest, StatusLineTurnsRedWhileTheScriptIsLocked) {
  Start();
  app->settings().SetBool(config::Key::kScriptMultiUser, true);
  app->SetScriptFileLocked(true);
  app->ShowStatusMessage("locked");
  // Multi-user mode with the file locked gives this fixed background. After unlocking, the
  // background goes back to the configured message colour.
  EXPECT_EQ(view.status_background, 0x0000FFu);
  app->SetScriptFileLocked(false);
  app->ShowStatusMessage("free");
  EXPECT_EQ(view.status_background,
            static_cast<std::uint32_t>(app->settings().Int(config::Key::kColorsMessageB)));
}

// The file is written newest first: one line per entry, the time stamp, a space, then the text,
// each ending in CRLF.
TEST_F(ShellTest, SaveMessageListKeepsOneEntryPerLine) {
  Start();
  app->ShowStatusMessage("first");
  app->ShowStatusMessage("second");
  ASSERT_TRUE(app->SaveMessageList(dir.File("messages.txt")).ok());
  EXPECT_EQ(*platform::ReadWholeFile(dir.File("messages.txt")),
            "09:30:00 second\r\n09:30:00 first\r\n");
}

// Only the Auto Save key is rewritten. The comment line and the other keys survive, and the
// countdown of 2 shows that a configuration save took place.
TEST_F(ShellTest, UncheckingSaveSetupOnExitWritesThatKeyAlone) {
  dir.Write("telvn32.ini", "; station notes\r\n[Menu]\r\nAuto Save=1\r\nInsert=0\r\n");
  Start();
  app->SetSaveSetupOnExit(false);
  const std::string written = *platform::ReadWholeFile(dir.File("telvn32.ini"));
  EXPECT_NE(written.find("; station notes"), std::string::npos);
  EXPECT_NE(written.find("Auto Save=0"), std::string::npos);
  EXPECT_NE(written.find("Insert=0"), std::string::npos);
  EXPECT_EQ(app->config_save_countdown(), 2);
}

}  // namespace
}  // namespace telvane::app

namespace telvane::app {
namespace {

// With no file queued, the save chooser behind the first Yes is cancelled. Message 3 then asks
// again, and Cancel keeps the changed script. The second round saves to kept.tvl and leaves a
// one-line store.
TEST_F(ShellTest, ReplacingAChangedScriptAsksAndCanSaveFirst) {
  Start();
  RunStartup();
  app->store().MarkChanged(true);
  // Yes, then the save chooser is cancelled: message 3 asks again; Cancel keeps the script.
  vh.dialogs.answers = {BoxAnswer::kYes, BoxAnswer::kCancel};
  EXPECT_FALSE(app->FileNew());
  EXPECT_EQ(AskedTexts(), (std::vector<std::string>{app->MessageText(11), app->MessageText(3)}));
  // Yes, and a file is chosen: the script is saved, then replaced.
  vh.dialogs.asked.clear();
  vh.dialogs.answers = {BoxAnswer::kYes};
  vh.dialogs.files = {dir.File("kept.tvl")};
  EXPECT_TRUE(app->FileNew());
  EXPECT_TRUE(platform::FileExists(dir.File("kept.tvl")));
  EXPECT_TRUE(app->store().IsOnlyLine(app->store().first_line()));
}

// The first attempt is cancelled, so asked[1] is the question of the second attempt. It holds the
// story number 1 and the target folder. Story 1 is written as stories/Q1, and its slug line gets
// kStorySaved. A remote save without its folder is refused with message 174.
TEST_F(ShellTest, SaveStoryWritesTheStoryFileAfterConfirmation) {
  dir.Write("news.tvl", NativeScript());
  Start();
  RunStartup();
  ASSERT_TRUE(app->OpenScriptByName(dir.File("news.tvl")));
  app->settings().SetText(config::Key::kConstantsDefaultDir, dir.path() + "stories");
  vh.dialogs.asked.clear();
  vh.dialogs.answers = {BoxAnswer::kCancel};
  EXPECT_FALSE(app->SaveStory(app->store().last_line(), false));
  EXPECT_EQ(app->status_messages().entries().front().substr(9), app->MessageText(930));
  vh.dialogs.answers = {BoxAnswer::kOk};
  ASSERT_TRUE(app->SaveStory(app->store().last_line(), false));
  vh.loop.WaitUntil([&] { return !app->files().save_in_progress(); }, 10000);
  EXPECT_EQ(vh.dialogs.asked[1].text,
            app->MessageText(686) + " 1 " + app->MessageText(687) + " " + dir.path() + "stories/");
  EXPECT_TRUE(platform::FileExists(dir.File("stories/Q1")));
  EXPECT_NE(app->store().first_line()->flags2 & store::line_state::kStorySaved, 0u);
  // Remote saves need their folder.
  vh.dialogs.asked.clear();
  EXPECT_FALSE(app->SaveStory(app->store().first_line(), true));
  EXPECT_EQ(AskedTexts(), (std::vector<std::string>{app->MessageText(174)}));
}

}  // namespace
}  // namespace telvane::app

namespace telvane::app {
namespace {

// Filter index 6 picks the older format, whose file begins "QMR3". save_cloaked false leaves the
// cloaked line out of the file and is stored as the setting. Afterwards the name, the recent list,
// the background and the changed flag all follow the new file.
TEST_F(ShellTest, SaveScriptAsTakesTypeExtensionAndCloakedChoice) {
  dir.Write("news.tvl", NativeScript());
  Start();
  RunStartup();
  ASSERT_TRUE(app->OpenScriptByName(dir.File("news.tvl")));
  app->store().last_line()->flags |= store::line_flag::kCloaked;
  // Old version 3 chosen for a ".txt" name: the extension question's Yes makes it ".TVL".
  vh.dialogs.files = {dir.File("old.txt")};
  vh.dialogs.filter_indexes = {6};
  vh.dialogs.save_cloaked = {false};
  vh.dialogs.asked.clear();
  vh.dialogs.answers = {BoxAnswer::kYes};
  ASSERT_TRUE(app->SaveScriptAs());
  vh.loop.WaitUntil([&] { return !app->files().save_in_progress(); }, 10000);
  EXPECT_EQ(vh.dialogs.asked[0].text, app->MessageText(518) + " .TVL " + app->MessageText(519));
  const auto written = platform::ReadWholeFile(dir.File("old.TVL"));
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written->rfind("QMR3\r\n", 0), 0u);
  EXPECT_EQ(written->find("Good evening"), std::string::npos);  // the cloaked line stayed out
  EXPECT_FALSE(app->settings().Bool(config::Key::kMenuFileSaveCloaked));
  EXPECT_EQ(app->script_name(), dir.File("old.TVL"));
  EXPECT_EQ(app->recent_files().front(), dir.File("old.TVL"));
  EXPECT_FALSE(app->store().script_changed());
  EXPECT_EQ(view.background, app->MessageText(113) + " old.TVL");
}

}  // namespace
}  // namespace telvane::app

namespace telvane::app {
namespace {

TEST_F(ShellTest, ShowingAStoryPutsItsSlugLineAtTheTop) {
  dir.Write("news.tvl", NativeScript());
  Start();
  RunStartup();
  ASSERT_TRUE(app->OpenScriptByName(dir.File("news.tvl")));
  store::r_object* story = app->store().first_line()->story;
  ASSERT_NE(story, nullptr);
  // The caret is moved off column 0 to show that showing a story resets it.
  app->store().caret_column = 5;
  app->ShowStoryInEditor(story);
  EXPECT_EQ(app->store().top_line().get(), story->line);
  EXPECT_EQ(app->store().current_line().get(), story->line);
  EXPECT_EQ(app->store().caret_column, 0);
  // The run's end entry has no story, so the top line stays where it was.
  app->ShowStoryInEditor(app->store().run_end());  // RunEnd has no story to show
  EXPECT_EQ(app->store().top_line().get(), story->line);
}

}  // namespace
}  // namespace telvane::app

namespace telvane::app {
namespace {

// The picture adjustments reach the soft card's set-up block at once, re-wrap the script for
// the new width, and change nothing under the configuration lock.
TEST_F(ShellTest, PictureAdjustmentsGoToTheCardAndRewrapTheScript) {
  Start();
  RunStartup();
  ASSERT_NE(app->prompt_output(), nullptr);
  devices::SoftCard* card = app->prompt_output()->soft_card();
  ASSERT_NE(card, nullptr);
  // The card's set-up block holds 59 words; word 3 is the one the cue-left step moves.
  ASSERT_EQ(card->set_up().size(), 59u);
  const std::uint32_t end_before = card->set_up()[3];
  const int blank_before = app->store().options().prompt_blank;

  // One cue-left step adds 1 to the width adjustment and to word 3, and 2 to the prompt blank.
  EXPECT_EQ(app->AdjustPicture(devices::PictureAdjustment::kCueLeft),
            devices::AdjustmentOutcome::kChanged);
  EXPECT_EQ(app->settings().Int(config::Key::kPciWidthAdjustment), 1);
  EXPECT_EQ(card->set_up()[3], end_before + 1);
  EXPECT_EQ(app->store().options().prompt_blank, blank_before + 2);
  // 600 ms lets the re-wrap finish before the links are checked.
  vh.loop.Advance(600);
  EXPECT_EQ(app->store().CheckScriptLinks().code, 0);

  // With the configuration lock on, the adjustment is refused and the left blank keeps its value
  // of 12.
  app->settings().SetBool(config::Key::kMainConfigurationLock, true);
  EXPECT_EQ(app->AdjustPicture(devices::PictureAdjustment::kLeftIncrease),
            devices::AdjustmentOutcome::kRefused);
  EXPECT_EQ(app->settings().Int(config::Key::kPromptLeftBlank), 12);
}

}  // namespace
}  // namespace telvane::app
