// Programmes in one script: the list, grouping the run order by it, switching programmes on
// and off with the timing following, the commands refused on air, and the dialogues' checks.

#include "runorder/programmes.h"

#include <gtest/gtest.h>

#include "run_order_fixture.h"
#include "runorder/run_times.h"
#include "runorder/story_status.h"

namespace telvane::runorder {
namespace {

namespace m = programme_message;

class RecordingView : public ProgrammeView {
 public:
  void ProgrammesChanged() override { ++changes; }
  const store::e_object* PromptLine() const override { return prompt_line; }
  void TimingFrom(store::e_object* line) override { timing_from = line; }
  void MarkedLinesChanged() override { ++marked_lines; }
  int changes = 0;
  int marked_lines = 0;
  const store::e_object* prompt_line = nullptr;
  store::e_object* timing_from = nullptr;
};

class ProgrammesTest : public testing::RunOrderTest {
 protected:
  ProgrammesTest() {
    run.options().multi_run = true;
    run.timing().multi_run = true;
    programmes.SetView(&view);
    programmes.set_window_open(true);
  }
  // Stories "id/programme", in this order.
  void BuildProgrammes(const std::vector<std::pair<std::string, std::string>>& stories) {
    for (const auto& [id, programme] : stories) AddStory(id, programme);
    RecountAllStories(store, run.timing());
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> out;
    for (const ProgrammeRow& row : programmes.Rows()) out.push_back(row.id);
    return out;
  }
  int IndexOf(const std::string& id) const {
    const auto rows = programmes.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].id == id) return static_cast<int>(i);
    }
    return -1;
  }
  r_object* StoryOf(const std::string& id, const std::string& programme) {
    return FindStory(store, id, programme, true);
  }
  std::uint64_t Total() { return RecountAllStories(store, run.timing()); }

  config::Settings settings = config::Settings::Defaults(96);
  RecordingView view;
  Programmes programmes{run, observer, dialogs, settings};
};

TEST_F(ProgrammesTest, RefreshListsProgrammesInRunOrderAndGroupsTheirStories) {
  BuildProgrammes({{"1", "A"}, {"2", "B"}, {"3", "A"}, {"4", "C"}, {"5", "B"}});
  // The font of a programme is that of the first character of its first story's slug line.
  store::e_object* slug_b = StoryOf("2", "B")->line;
  slug_b->style_a.assign(slug_b->style_a.size(), static_cast<char>(3 << 4));

  programmes.Refresh();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(programmes.Rows()[1].font, 3);
  EXPECT_EQ(Order(), (std::vector<std::string>{"1", "3", "2", "5", "4"}));
  ExpectConsistent();

  // A dragged row regroups in the new order; a programme left off the list stays last.
  programmes.MoveRow(IndexOf("C"), 0);
  programmes.GroupByProgramme();
  EXPECT_EQ(Order(), (std::vector<std::string>{"4", "1", "3", "2", "5"}));
  settings.SetProgramFonts({{"b", "0"}});
  programmes.GroupByProgramme();
  EXPECT_EQ(Order(), (std::vector<std::string>{"2", "5", "4", "1", "3"}));
  ExpectConsistent();

  // Nothing is listed while the window is closed or "Multi Run" is off.
  settings.SetProgramFonts({});
  programmes.set_window_open(false);
  programmes.AddProgramme(*StoryOf("1", "A"));
  programmes.set_window_open(true);
  run.options().multi_run = false;
  programmes.AddProgramme(*StoryOf("1", "A"));
  EXPECT_TRUE(Listed().empty());
}

TEST_F(ProgrammesTest, SwitchingAProgrammeOffTakesItOutOfPromptingAndTiming) {
  BuildProgrammes({{"1", "A"}, {"2", "A"}, {"3", "B"}, {"4", "B"}});
  programmes.Refresh();
  const std::uint64_t all = Total();
  const std::uint64_t b_length = StoryOf("3", "B")->length + StoryOf("4", "B")->length;
  ASSERT_GT(b_length, 0u);
  run.Select(StoryOf("1", "A"));

  programmes.Switch(IndexOf("B"));
  for (store::e_object* l = StoryOf("3", "B")->line; l != store.edit_tail(); l = l->next) {
    EXPECT_NE(l->flags2 & store::line_state::kOutOfTotals, 0u) << l->text_a;
  }
  EXPECT_FALSE(programmes.IsActive("B"));
  EXPECT_FALSE(IsInactive(*StoryOf("2", "A")));
  EXPECT_EQ(Total(), all - b_length);
  EXPECT_EQ(view.timing_from, StoryOf("1", "A")->line);
  // Their accumulated times go, and none of their time is left to read.
  RunTimeline timeline;
  timeline.Rebuild(run.Stories(), run.timing());
  EXPECT_EQ(timeline.Text(2), "");
  EXPECT_EQ(timeline.Text(3), "");
  EXPECT_DOUBLE_EQ(RemainingSeconds(store, *store.first_line(), run.timing(), false, 0),
                   static_cast<double>(all - b_length) / run.timing().speech_rate);
  // The state column says so.
  EXPECT_EQ(programmes.DataCell(IndexOf("A") + 1, 1).message, m::kActive);
  EXPECT_EQ(programmes.DataCell(IndexOf("B") + 1, 1).message, 0);
  EXPECT_EQ(programmes.Colours(IndexOf("B") + 1, 0, false, true, {}).text, grid_colour::kSilver);

  // A switched-off story never becomes the story on air.
  store.set_prompting(true);
  run.SetAirStory(StoryOf("2", "A"));
  run.SetAirStory(StoryOf("4", "B"));
  EXPECT_EQ(run.air_story(), StoryOf("2", "A"));
  store.set_prompting(false);

  programmes.Switch(IndexOf("B"));
  EXPECT_TRUE(programmes.IsActive("B"));
  EXPECT_EQ(Total(), all);
  EXPECT_EQ(observer.frozen, 0);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ProgrammesTest, CommandsOnTheProgrammeOnAirAreRefusedWhilePrompting) {
  BuildProgrammes({{"1", "A"}, {"2", "A"}, {"3", "B"}});
  programmes.Refresh();
  store.set_prompting(true);
  run.SetAirStory(StoryOf("1", "A"));
  const int a = IndexOf("A");
  const int b = IndexOf("B");
  struct Case {
    const char* what;
    std::function<void()> command;
    int message;
  };
  const Case cases[] = {
      {"switch off", [&] { programmes.Switch(a); }, m::kOnAirUnchanged},
      {"view none", [&] { programmes.ViewNone(); }, m::kOnAirUnchanged},
      {"resequence",
       [&] {
         programmes.Select(a);
         programmes.ResequenceSelected();
       },
       m::kOnAirNotResequenced},
      {"delete",
       [&] {
         programmes.Select(a);
         programmes.DeleteSelected();
       },
       m::kOnAirNotDeleted},
  };
  for (const Case& c : cases) {
    dialogs.shown.clear();
    c.command();
    EXPECT_EQ(dialogs.Numbers(), std::vector<int>{c.message}) << c.what;
    EXPECT_TRUE(programmes.IsActive("A")) << c.what;
    EXPECT_EQ(Order(), (std::vector<std::string>{"1", "2", "3"})) << c.what;
  }
  EXPECT_EQ(programmes.DataCell(a + 1, 1).message, m::kOnAir);
  EXPECT_EQ(programmes.Colours(a + 1, 1, false, true, {}).text, grid_colour::kRed);

  // Another programme may go while prompting...
  dialogs.shown.clear();
  programmes.Switch(b);
  EXPECT_FALSE(programmes.IsActive("B"));
  programmes.Switch(b);
  // ...but not while the prompt reads one of its lines, whatever story carries the AIR mark.
  view.prompt_line = StoryOf("3", "B")->line->next;
  programmes.Switch(b);
  EXPECT_EQ(dialogs.Numbers(), std::vector<int>{m::kOnAirUnchanged});
  EXPECT_TRUE(programmes.IsActive("B"));
}

TEST_F(ProgrammesTest, DeletingEveryProgrammeEmptiesTheList) {
  BuildProgrammes({{"1", "A"}, {"2", "B"}, {"3", "A"}});
  programmes.Refresh();
  programmes.Select(IndexOf("A"));
  programmes.DeleteSelected();
  EXPECT_EQ(Order(), std::vector<std::string>{"2"});
  EXPECT_EQ(Listed(), std::vector<std::string>{"B"});
  programmes.Select(IndexOf("B"));
  programmes.DeleteSelected();
  EXPECT_TRUE(run.empty());
  EXPECT_TRUE(Listed().empty());
  EXPECT_TRUE(settings.ProgramFonts().empty());
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
  // With nothing listed, a command that needs a programme says so.
  dialogs.shown.clear();
  programmes.Switch(0);
  EXPECT_EQ(dialogs.Numbers(), std::vector<int>{m::kListEmpty});
}

TEST_F(ProgrammesTest, NewProgrammesAndFontChangesAreChecked) {
  BuildProgrammes({{"1", "A"}, {"2", "B"}});
  programmes.Refresh();
  struct Case {
    const char* id;
    const char* font;
    int message;
  };
  const Case cases[] = {{"", "1"}, {"  ", "2"}, {"X", "0"}, {"X", "9"}, {"X", "a"}, {"X", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(programmes.AddRow(c.id, c.font), m::kBadEntry) << c.id << "/" << c.font;
  }
  EXPECT_EQ(programmes.AddRow(" late ", "8"), 0);
  EXPECT_EQ(programmes.Rows().back(), (ProgrammeRow{"LATE", 7}));
  // A programme without stories: a double click on it does nothing.
  const std::vector<std::string> before = Order();
  programmes.Switch(IndexOf("LATE"));
  programmes.GoToFirstStory(IndexOf("LATE"));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Order(), before);

  programmes.Select(IndexOf("B"));
  EXPECT_EQ(programmes.ChangeFont("9"), m::kBadEntry);
  EXPECT_EQ(programmes.ChangeFont("3"), 0);
  EXPECT_EQ(programmes.Rows()[static_cast<std::size_t>(IndexOf("B"))].font, 2);
  // Every character of the programme's stories in the new font, and its prompt rows as high as
  // that font's.
  for (store::e_object* l = StoryOf("2", "B")->line; l != store.edit_tail(); l = l->next) {
    for (const char c : l->style_a + l->style_b) EXPECT_EQ(store::FontOfStyle(c), 2);
    EXPECT_EQ(l->height_a, measure.RowHeight(2)) << l->text_a;
  }
  for (const char c : StoryOf("1", "A")->line->style_a) EXPECT_EQ(store::FontOfStyle(c), 0);
  ExpectConsistent();
}

}  // namespace
}  // namespace telvane::runorder
