/*
 * Tests the conversion of newsroom story text into script paragraphs, and the import of whole
 * stories into a run order. Describe flattens converted paragraphs into strings that mark
 * instructions, hard blanks, inverse text, studio text and hard returns, so each option set can be
 * checked as a short list. Story lists are read into keyed rows. A fixture builds a store and a
 * headless run order over it to import ENPS and AP stories, then checks their identifiers, slugs,
 * file times and status.
 */
#include "formats/newsroom_story.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runorder/headless_run_order.h"
#include "runorder/story_status.h"
#include "support/fixed_measure.h"
#include "support/quiet_notices.h"

namespace telvane::formats {
namespace {

namespace lf = store::line_flag;
namespace sb = store::style_bit;

// A paragraph as the tests compare it: "I:" presenter instruction, "#" hard blank, inverse text
// between "~", "{...}" the studio instruction, "|" a hard return.
std::string Describe(const runorder::ReceivedParagraph& p) {
  // Inverse text is wrapped by writing ~ at each change of the inverse bit, so "ab" with only b
  // inverse gives a~b~. A run that reaches the end is closed after the loop.
  std::string d;
  if ((p.flags & lf::kPresenterInstruction) != 0) d += "I:";
  if ((p.flags & lf::kHardBlank) != 0) d += "#";
  bool inverse = false;
  for (std::size_t i = 0; i < p.text.size(); ++i) {
    // style holds one byte per character of text, which this indexing relies on.
    const bool inv = (p.style[i] & sb::kInverse) != 0;
    if (inv != inverse) d += '~';
    inverse = inv;
    d += p.text[i];
  }
  if (inverse) d += '~';
  if (!p.studio_text.empty()) d += "{" + p.studio_text + "}";
  if ((p.flags & lf::kHardReturn) != 0) d += "|";
  return d;
}

std::vector<std::string> Convert(std::string_view text, const NewsroomStoryOptions& o) {
  std::vector<std::string> lines;
  for (const auto& p : ConvertNewsroomBody(text, o).paragraphs) lines.push_back(Describe(p));
  return lines;
}

TEST(NewsroomStory, BracketGroupsBecomeLinesOfTheirOwn) {
  // Each option set starts from the defaults, or from ap, and changes one setting, so each case
  // shows the effect of that setting.
  NewsroomStoryOptions enps;
  NewsroomStoryOptions accept = enps;
  accept.accept_cr = true;
  NewsroomStoryOptions normal_round = enps;
  normal_round.round = BracketHandling::kNormal;
  NewsroomStoryOptions caption_angle = enps;
  caption_angle.angle = BracketHandling::kCaption;
  NewsroomStoryOptions inverse_round = enps;
  inverse_round.inverse_round = true;
  NewsroomStoryOptions square = enps;
  square.square_groups = true;
  NewsroomStoryOptions hard = enps;
  hard.force_hard_line = 2;
  NewsroomStoryOptions skip = enps;
  skip.skip_char = '#';
  NewsroomStoryOptions ap;
  ap.ap = true;
  NewsroomStoryOptions ap_remove = ap;
  ap_remove.remove_curly = true;
  NewsroomStoryOptions ap_normal_angle = ap;
  ap_normal_angle.angle = BracketHandling::kNormal;
  struct Case {
    const char* name;
    const char* text;
    const NewsroomStoryOptions* options;
    std::vector<std::string> lines;
  };
  // By default the expected results show round groups as separate presenter-instruction lines,
  // square groups as the line's studio text, angle groups reduced to <>, and curly groups as
  // inverse instructions.
  const std::vector<Case> cases{
      {"a round part stands apart as an instruction",
       "One. (LOOK UP) Two.",
       &enps,
       {"One.|", "I:(LOOK UP)|", "Two.|"}},
      {"normal round brackets stay in the paragraph",
       "One. (LOOK UP) Two.",
       &normal_round,
       {"One. (LOOK UP) Two.|"}},
      {"inverse round brackets", "(CUE)", &inverse_round, {"I:~(CUE)~|"}},
      {"a line end right after a group makes no empty line",
       "(CUE)\r\nText",
       &accept,
       {"I:(CUE)|", "Text|"}},
      {"paragraphs follow without empty lines", "Text\r\n\r\nMore", &accept, {"Text|", "More|"}},
      {"square brackets are the line's studio instruction",
       "Pan [CAM 2] left.",
       &enps,
       {"Pan left.{CAM 2}|"}},
      {"a studio instruction ends at a line end",
       "Pan [CAM 2\r\nleft",
       &enps,
       {"Pan left{CAM 2}|"}},
      {"or at the end of the text", "Pan [CAM 2", &enps, {"Pan{CAM 2}|"}},
      {"accepted square brackets are an instruction",
       "A [CAM] B",
       &square,
       {"A|", "I:~[CAM]~|", "B|"}},
      {"an angle part shows only its marker",
       "Text <graphic 12> more",
       &enps,
       {"Text|", "I:<>|", "more|"}},
      {"a caption angle part is read, without brackets",
       "<graphic 12>Text",
       &caption_angle,
       {"~graphic 12~|", "Text|"}},
      {"an unterminated angle part runs to the end", "Text <graphic", &enps, {"Text|", "I:<>|"}},
      {"curly brackets are inverse instructions", "A {ROLL} B", &enps, {"A|", "I:~{ROLL}~|", "B|"}},
      {"force hard line ends the story with hard blanks", "Text", &hard, {"Text|", "#", "#"}},
      {"the skip character ends the story", "Keep# drop (this)", &skip, {"Keep|"}},
      {"AP drops square parts without an instruction", "Pan [CAM 2] left.", &ap, {"Pan left.|"}},
      {"AP can drop curly groups whole", "A {ROLL VT} B", &ap_remove, {"A|", "B|"}},
      {"AP has no plain angle brackets", "A <gfx> B", &ap_normal_angle, {"A|", "I:<>|", "B|"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.text, *c.options), c.lines) << c.name;
  }
  // A caption angle part is shown in inverse italics.
  const auto caption = ConvertNewsroomBody("<gfx>", caption_angle);
  ASSERT_FALSE(caption.paragraphs.empty());
  EXPECT_TRUE(caption.angle_group);
  EXPECT_EQ(caption.paragraphs[0].style[0] & (sb::kInverse | sb::kItalic),
            sb::kInverse | sb::kItalic);
  EXPECT_FALSE(ConvertNewsroomBody("(no angle)", enps).angle_group);
}

TEST(NewsroomStory, TheStoryListGivesKeysIdentifiersAndSlugs) {
  // The first line yields no row, a line with only two fields is dropped, and the bracketed [LIVE]
  // and the outer spaces are cut from the slug.
  const auto rows = ReadEnpsStoryList(
      "Show\t1/1/2026 18:00\tA\r\nK1\t10\tANNA\t [LIVE] Fire \r\nonly\ttwo\r\nK2\t\t\tQuiet\r\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].key, "K1");
  EXPECT_EQ(rows[0].story_id, "10");
  EXPECT_EQ(rows[0].second_id, "ANNA");
  EXPECT_EQ(rows[0].slug, "Fire");
  EXPECT_EQ(rows[1].key, "K2");
  EXPECT_EQ(rows[1].story_id, "");
  EXPECT_EQ(rows[1].slug, "Quiet");
}

class NewsroomImportTest : public ::testing::Test {
 protected:
  NewsroomImportTest() { store_.NewScript(); }
  // Walks the run list from the entry after run_head() up to run_end(), so neither end marker is
  // returned.
  std::vector<store::r_object*> Entries() const {
    std::vector<store::r_object*> entries;
    for (store::r_object* e = store_.run_head()->next; e != store_.run_end(); e = e->next) {
      entries.push_back(e);
    }
    return entries;
  }
  testing::FixedMeasure measure_;
  testing::QuietNotices notices_;
  store::ScriptStore store_{measure_, notices_};
  runorder::HeadlessRunOrderObserver observer_;
  runorder::HeadlessRunOrderDialogs dialogs_;
  // run_ is declared after the store, observer and dialogs it takes, so they are built before it
  // and destroyed after it.
  runorder::RunOrder run_{store_, observer_, dialogs_};
};

TEST_F(NewsroomImportTest, StoriesComeInWithTheirSlugsKeysAndStatus) {
  NewsroomStoryOptions ap;
  ap.ap = true;
  NewsroomStoryOptions enps;
  // number is passed by reference and moves on only when a story takes an automatic number, as the
  // check for 501 shows.
  int number = 500;
  const NewsroomImport listed =
      ImportEnpsStory(run_, {"FIRE.STY", "10", "ANNA", "Fire"}, "Text (CUE) more.", enps, number);
  const NewsroomImport unlisted = ImportEnpsStory(run_, {"X.STY", "", "", "X"}, "y", enps, number);
  // The first line of the AP body gives the slug with its bracketed part left out, and 77 becomes
  // the entry's file time.
  const NewsroomImport weather =
      ImportApStory(run_, "WEATHER1", "Weather [draft]\r\nSunny.", 77, ap);
  const NewsroomImport dropped = ImportApStory(run_, "Z0000001", "Spiked", 0, ap);
  ASSERT_NE(listed.entry, nullptr);
  ASSERT_NE(unlisted.entry, nullptr);
  ASSERT_NE(weather.entry, nullptr);
  ASSERT_NE(dropped.entry, nullptr);
  EXPECT_EQ(Entries().size(), 4u);
  EXPECT_EQ(listed.entry->story_id, "10");
  EXPECT_EQ(listed.entry->second_id, "ANNA");
  EXPECT_EQ(listed.entry->load_id, "FIRE.STY");
  EXPECT_EQ(listed.entry->line->text_a + listed.entry->line->text_b, "[10] Fire");
  // A story listed without an identifier takes the next automatic number.
  EXPECT_EQ(unlisted.entry->story_id, "500");
  EXPECT_EQ(number, 501);
  EXPECT_EQ(weather.entry->story_id, "WEATHER1");
  EXPECT_EQ(weather.entry->line->text_a + weather.entry->line->text_b, "[WEATHER1] Weather");
  EXPECT_EQ(weather.entry->file_time, 77u);
  EXPECT_EQ(runorder::StatusOf(*weather.entry), runorder::StoryStatus::kNone);
  // Without a line end the identifier alone is the slug and the whole text the body.
  EXPECT_EQ(dropped.entry->line->text_a, "[Z0000001]");
  EXPECT_EQ(dropped.entry->line->next->text_a, "Spiked");
  EXPECT_EQ(runorder::StatusOf(*dropped.entry), runorder::StoryStatus::kDrop);
  EXPECT_EQ(store_.CheckScriptLinks().code, 0);
}

TEST(NewsroomStory, ApIdentifierIsTheNameWithoutExtensionCutToEight) {
  // The directory part and the extension are stripped before the name is cut to eight characters.
  EXPECT_EQ(ApStoryIdentifier("/news/SHOW/WEATHER1.TXT"), "WEATHER1");
  EXPECT_EQ(ApStoryIdentifier("/news/SHOW/Z1.TXT"), "Z1");
  EXPECT_EQ(ApStoryIdentifier("LONGERNAME99.txt"), "LONGERNA");
}

}  // namespace
}  // namespace telvane::formats
