// Story bodies: the conversion of storyBody into paragraphs, roStorySend with its NEW and
// UPDATED answers, slug changes, and the new version of a story on air waiting beside it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "newsroom/mos_device.h"
#include "newsroom/mos_story_body.h"
#include "runorder/run_order_fixture.h"
#include "runorder/run_times.h"
#include "runorder/story_status.h"

namespace telvane::newsroom {
namespace {

namespace lf = store::line_flag;

// A paragraph as "kind text /styles [studio] @cue": kind pi, pkg, hb or ev; styles one hex
// digit (the four style bits) per character, left out when all are plain.
std::string Render(const runorder::ReceivedParagraph& p) {
  // The kinds print in a fixed order: pi, pkg, hb, then ev. Only the presence of cue_a is shown,
  // as " @", never its content.
  std::string out;
  if (p.flags & lf::kPresenterInstruction) out += "pi ";
  if (p.flags & lf::kPackage) out += "pkg ";
  if (p.flags & lf::kHardBlank) out += "hb ";
  if (p.state & store::line_state::kMosEvent) out += "ev ";
  out += p.text;
  std::string styles;
  bool any = false;
  for (char s : p.style) {
    // Only the low four bits of each style byte print, as one hex digit. A byte of 10 prints as
    // "A", and 0x13 prints as "3".
    styles += "0123456789ABCDEF"[s & 0xF];
    any |= (s & 0xF) != 0;
  }
  if (any) out += " /" + styles;
  if (!p.studio_text.empty()) out += " [" + p.studio_text + "]";
  if (!p.cue_a.empty()) out += " @";
  return out;
}

// The body is wrapped in <mos><storyBody>, parsed with ReadMosMessage, and converted under a fixed
// cue context for PROMPTER, NCS1, RO1 and S1. Each resulting paragraph is then rendered as one
// string.
std::vector<std::string> Convert(const std::string& body, const StoryBodyOptions& options) {
  const MosReadResult read = ReadMosMessage("<mos><storyBody>" + body + "</storyBody></mos>");
  EXPECT_TRUE(read.root.has_value()) << read.error;
  const CueContext cue{"PROMPTER", "NCS1", "RO1", "S1"};
  std::vector<std::string> out;
  for (const auto& p : ConvertStoryBody(*read.root->Child("storyBody"), options, cue).paragraphs) {
    out.push_back(Render(p));
  }
  return out;
}

TEST(MosStoryBody, BecomesParagraphsWithTheirStylesAndKinds) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> lines;
    std::function<void(StoryBodyOptions&)> set = [](StoryBodyOptions&) {};
  };
  const std::string item =
      "<storyItem><mosID>VID</mosID><itemID>4</itemID><itemSlug>Clip</itemSlug></storyItem>";
  // From the first case, bold is bit 1, italic 2 and underline 4: "Good " is 00000, "eve" is 111,
  // "ni" is 33, "ng" is 11, the space is 0 and "all" is 444. Presenter instructions get 8. Bracket
  // markers turn () and {} into instructions, <> into a package, and [] into studio text on the
  // line being read. An item cue marks the next prompted line, or the last one when no line
  // follows. A second cue with no line of its own gets an empty "ev" line.
  const std::vector<Case> cases = {
      {"styles nest and end",
       "<p>Good <b>eve<i>ni</i>ng</b> <u>all</u></p><p>Next</p>",
       {"Good evening all /0000011133110444", "Next"}},
      {"layout between elements is no text",
       "\n  <p>\n    One\n    two\n  </p>\n  <p>Three</p>\n",
       {"One two", "Three"}},
      {"instruction, package and explanatory lines",
       "<p>Read<pi>SMILE</pi>on<pkg>VO</pkg><qi>aside</qi></p>",
       {"Read", "pi SMILE /88888", "on", "pkg VO", "pi aside /88888"}},
      {"captioned package and explanatory text",
       "<p><pkg>VO</pkg><qi>aside</qi></p>",
       {"VO /AA", "aside"},
       [](StoryBodyOptions& o) {
         // With captioning on, the package loses its pkg kind and takes style A (8 | 2) instead.
         // With inverse_explanatory off, the qi text becomes plain.
         o.caption_package = true;
         o.caption_explanatory = true;
         o.inverse_explanatory = false;
       }},
      {"em switches on only what was off",
       "<p><b>x<em>y</em>z</b></p>",
       {"xyz /151"},
       [](StoryBodyOptions& o) {
         // Inside <b>, em adds only the bits that are still off, here underline. So "y" gets 1 | 4
         // = 5, giving "/151".
         o.em_styles = store::style_bit::kBold | store::style_bit::kUnderline;
       }},
      {"tab", "<p>a<tab/>b</p>", {"a   b"}, [](StoryBodyOptions& o) { o.tab_width = 3; }},
      {"empty paragraphs up to the break limit",
       "<p>a</p><p></p><p></p><p>b</p>",
       {"a", "", "b"},
       [](StoryBodyOptions& o) { o.max_crets = 2; }},
      {"one break at most by default", "<p>a</p><p></p><p>b</p>", {"a", "b"}},
      {"accept CR joins once",
       "<p>a</p><p>b</p><p></p><p>c</p>",
       {"a b", "c"},
       [](StoryBodyOptions& o) { o.accept_cr = true; }},
      {"bracket markers",
       "<p>Hello (aside) {smile} [CAM 2]there &lt;VO&gt; end</p>",
       {"Hello", "pi aside /88888", "pi smile /88888", "there [CAM 2]", "pkg VO", "end"},
       [](StoryBodyOptions& o) { o.enps_brackets = true; }},
      {"brackets are text without the option", "<p>(a) [b]</p>", {"(a) [b]"}},
      {"a stray < is text and hides no tag", "<p>1 < 2 <b>x</b></p>", {"1 < 2 x /0000001"}},
      {"unknown elements and si keep their text out",
       "<p>a<si>hidden</si><foo>gone<b>bold</b></foo>b</p>",
       {"ab"}},
      {"item cue goes to the next prompted line",
       "<p>One</p><pkg>x</pkg>" + item + "<p>Two</p>",
       {"One", "pkg x", "ev Two @"}},
      {"item cue at the end goes back to the last prompted line",
       "<p>One</p><pkg>x</pkg>" + item,
       {"ev One @", "pkg x"}},
      {"a second cue gets a line of its own", "<p>One</p>" + item + item, {"ev One @", "ev  @"}},
      {"prompted item",
       "<p>One</p>" + item + "<p>Two</p>",
       {"One", "ev Clip @", "Two"},
       [](StoryBodyOptions& o) { o.prompt_items = true; }},
      {"item without identifiers",
       "<p>One</p><storyItem><itemSlug>x</itemSlug></storyItem>",
       {"One"}},
      {"presenter name",
       "<storyPresenter>Anna</storyPresenter><p>Hi</p>",
       {"pi Anna /8888", "Hi"},
       [](StoryBodyOptions& o) { o.extract_presenter_names = true; }},
      {"captioned presenter instruction keeps its look",
       "<p>a<pi>SMILE</pi></p>",
       {"a", "SMILE /88888"},
       [](StoryBodyOptions& o) { o.caption_presenter = true; }},
      {"hard blank lines at the end",
       "<p>Hi</p>",
       {"Hi", "hb ", "hb "},
       [](StoryBodyOptions& o) { o.force_hard_lines = 2; }},
  };
  // Each case starts from the default options and then applies its own setter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoryBodyOptions options;
    c.set(options);
    EXPECT_EQ(Convert(c.body, options), c.lines);
  }
}

TEST(MosStoryBody, ItemCuesAndFontsAndCharacterSets) {
  StoryBodyOptions options;
  // prompt_items gives the item a paragraph of its own. event_font sets the font that the item's
  // style carries in the check below.
  options.prompt_items = true;
  options.event_font = 3;
  const MosReadResult read = ReadMosMessage(
      "<mos><storyBody><p>\xD0\x9F\xD1\x80\xD0\xB8</p><storyItem><mosID>VID</mosID>"
      "<itemID>4</itemID><itemSlug>A&amp;B</itemSlug></storyItem></storyBody></mos>");
  const ConvertedBody body =
      ConvertStoryBody(*read.root->Child("storyBody"), options, {"PROMPTER", "NCS1", "RO1", "S1"});
  ASSERT_EQ(body.paragraphs.size(), 2u);
  // Cyrillic in code page 1251 with the Cyrillic character set.
  EXPECT_EQ(body.paragraphs[0].text, "\xCF\xF0\xE8");
  EXPECT_EQ(static_cast<int>(body.paragraphs[0].flags >> lf::kCharsetShift), 204);
  const auto& item = body.paragraphs[1];
  EXPECT_EQ(store::FontOfStyle(item.style[0]), 2);
  // cue_a is a complete roItemCue addressed to the item's own mosID (VID) as its ncsID. The
  // ampersand in the slug is escaped again, and roEventTime is left empty; MosOutbox::Start fills
  // an empty roEventTime in its own test.
  EXPECT_EQ(item.cue_a,
            "<mos>\r\n<mosID>PROMPTER</mosID>\r\n<ncsID>VID</ncsID>\r\n<roItemCue>\r\n"
            "<mosID>VID</mosID>\r\n<roID>RO1</roID>\r\n<storyID>S1</storyID>\r\n"
            "<itemID>4</itemID>\r\n<itemSlug>A&amp;B</itemSlug>\r\n"
            "<roEventType>Prompter</roEventType>\r\n<roEventTime></roEventTime>\r\n"
            "</roItemCue>\r\n</mos>\r\n");
  // cue_b carries the same cue addressed to the newsroom NCS1.
  EXPECT_NE(item.cue_b.find("<ncsID>NCS1</ncsID>"), std::string::npos);
}

class MosStorySendTest : public runorder::testing::RunOrderTest {
 protected:
  // Every test starts with an 8-bit PROMPTER device on one slot and RO1 holding S1 "Lead" and S2
  // "Sport".
  MosStorySendTest() {
    store.NewScript();
    MosDeviceSettings settings;
    settings.mos_id = "PROMPTER";
    settings.unicode = false;
    device = std::make_unique<MosDevice>(run, settings);
    slot = *device->Connect();
    Send(
        "<roCreate><roID>RO1</roID><story><storyID>S1</storyID><storySlug>Lead</storySlug>"
        "</story><story><storyID>S2</storyID><storySlug>Sport</storySlug></story></roCreate>");
  }
  std::string Send(const std::string& body) {
    const std::string text = "<mos><mosID>PROMPTER</mosID><ncsID>NCS1</ncsID>" + body + "</mos>";
    // The text's bytes go in unchanged as 8-bit input. The whole MosOutput is kept in `last` so
    // tests can check its notices, and the first reply comes back as text, or an empty string when
    // there is none.
    last = device->Receive(
        slot, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        {2026, 12, 13, 6, 0, 0});
    return last.replies.empty() ? std::string()
                                : std::string(last.replies[0].begin(), last.replies[0].end());
  }
  std::string SendBody(const std::string& story, const std::string& text) {
    // The slug is always "Lead", so a body sent for S2 also renames that story, which is why later
    // rows show "[2] Lead".
    return Send("<roStorySend><roID>RO1</roID><storyID>" + story + "</storyID><storySlug>Lead" +
                "</storySlug><storyBody><p>" + text + "</p></storyBody></roStorySend>");
  }
  // Each story as "key status: lines...".
  std::vector<std::string> Script() const {
    std::vector<std::string> out;
    for (store::r_object* e : run.Stories()) {
      // Status names take four columns in the expected rows: blank for a plain story, then "REP ",
      // "DROP" and "PNEW".
      std::string s = e->load_id + " " + std::string(runorder::StatusName(runorder::StatusOf(*e)));
      const store::e_object* last = runorder::LastLineOfStory(store, e->line);
      // The walk follows next from the story's first line until it reaches the line
      // LastLineOfStory returned, and adds each line's text_a plus text_b.
      for (const store::e_object* l = e->line;; l = l->next) {
        s += "|" + l->text_a + l->text_b;
        if (l == last) break;
      }
      out.push_back(s);
    }
    return out;
  }

  static constexpr platform::LocalTime kNow{2026, 12, 13, 6, 0, 0};
  std::unique_ptr<MosDevice> device;
  int slot = 0;
  MosOutput last;
};

TEST_F(MosStorySendTest, FirstBodyIsNewLaterOnesUpdateTheStoryInPlace) {
  EXPECT_NE(SendBody("S1", "First").find("<storyID>S1</storyID>\r\n<status>NEW</status>"),
            std::string::npos);
  EXPECT_EQ(Script(), (std::vector<std::string>{"S1     |[1] Lead|First", "S2     |[2] Sport"}));
  // A second body for the same story is answered UPDATED and replaces the text in place, so the
  // status becomes REP.
  EXPECT_NE(SendBody("S1", "Second").find("<status>UPDATED</status>"), std::string::npos);
  EXPECT_EQ(Script(), (std::vector<std::string>{"S1 REP |[1] Lead|Second", "S2     |[2] Sport"}));
  // The run order was checked (233), then the story's own message comes last and stays.
  ASSERT_EQ(last.notices.size(), 2u);
  EXPECT_EQ(last.notices[0].number, 233);
  EXPECT_EQ(last.notices[1].number, 180);
  EXPECT_EQ(last.notices[1].suffix, " 1 ");
  EXPECT_EQ(last.notices[1].last, 182);
  EXPECT_EQ(run.Stories()[0]->second_id, "2");
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
  // Each story sent is counted again with its new text; the others keep their lengths.
  for (store::r_object* e : run.Stories()) {
    EXPECT_EQ(e->length, runorder::StoryLength(store, *e, run.timing())) << e->load_id;
  }
  EXPECT_GT(run.Stories()[0]->length, run.Stories()[1]->length);

  // A dropped story stays dropped when its text changes.
  run.SetStatus(run.Stories()[1], runorder::StoryStatus::kDrop);
  // Two later bodies change S2's text and slug, but the DROP status set by the operator stays.
  SendBody("S2", "Goal");
  SendBody("S2", "Goals");
  EXPECT_EQ(Script()[1], "S2 DROP|[2] Lead|Goals");

  // A roStorySend that names an unknown running order is answered NAK.
  EXPECT_NE(Send("<roStorySend><roID>NONE</roID><storyID>S1</storyID></roStorySend>")
                .find("<roStatus>NAK</roStatus>"),
            std::string::npos);
  // A story the running order did not name joins its end.
  SendBody("S7", "Late");
  EXPECT_EQ(Script().back(), "S7     |[3] Lead|Late");
  EXPECT_EQ(device->running_orders()[0].stories.back(), "S7");
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

TEST_F(MosStorySendTest, ANamedStoryFollowsItsNewSlug) {
  SendBody("S1", "Text");
  // The new roCreate gives S1 a storyNum and a slug with an escaped ampersand. The number replaces
  // the position in "[A1]" and becomes story_id, while the body "Text" is kept.
  Send(
      "<roCreate><roID>RO1</roID><story><storyID>S1</storyID><storySlug>Lead &amp; more"
      "</storySlug><storyNum>A1</storyNum></story><story><storyID>S2</storyID>"
      "<storySlug>Sport</storySlug></story></roCreate>");
  EXPECT_EQ(Script(),
            (std::vector<std::string>{"S1     |[A1] Lead & more|Text", "S2     |[2] Sport"}));
  EXPECT_EQ(run.Stories()[0]->story_id, "A1");
}

TEST_F(MosStorySendTest, TheStoryOnAirGetsItsNewVersionBesideIt) {
  SendBody("S1", "On air");
  store.set_prompting(true);
  // While prompting and with kOnAir set on S1's first line, later bodies no longer overwrite S1.
  run.Stories()[0]->line->flags2 |= store::line_state::kOnAir;
  SendBody("S1", "Newer");
  SendBody("S1", "Newest");
  // A single PNEW copy follows the story on air and holds only the newest body; "Newer" has
  // already been replaced.
  EXPECT_EQ(Script(), (std::vector<std::string>{"S1     |[1] Lead|On air",
                                                "S1 PNEW|[1] Lead|Newest", "S2     |[2] Sport"}));
  EXPECT_EQ(last.notices.back().last, 182);
  // The pending version moves with its story and goes with it.
  Send("<roStoryMove><roID>RO1</roID><storyID>S2</storyID><storyID>S1</storyID></roStoryMove>");
  EXPECT_EQ(Script()[2], "S1 PNEW|[1] Lead|Newest");
  store.set_prompting(false);
  run.options().mos_remote_script = true;
  // Once prompting is off and mos_remote_script is on, ExchangePnew puts the pending copy in the
  // original's place with status REP.
  run.ExchangePnew({.show_messages = false});
  EXPECT_EQ(Script(), (std::vector<std::string>{"S2     |[2] Sport", "S1 REP |[1] Lead|Newest"}));
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
  SendBody("S1", "After");
  EXPECT_EQ(Script()[1], "S1 REP |[1] Lead|After");
  // Deleting RO1 removes every story in it, including the one that had been exchanged.
  Send("<roDelete><roID>RO1</roID></roDelete>");
  EXPECT_TRUE(run.Stories().empty());
}

TEST_F(MosStorySendTest, PresentersAndCloakingFollowTheSettings) {
  MosDeviceSettings settings;
  settings.mos_id = "PROMPTER";
  settings.unicode = false;
  // Anna, the second name in this list, comes out as presenter 2 below.
  settings.body.presenters = {"Bob", "Anna"};
  // With both cloaking options on, a story without a storyNum and a body with nothing to read are
  // both expected to be cloaked.
  settings.cloak_unnumbered = true;
  settings.cloak_empty = true;
  device = std::make_unique<MosDevice>(run, settings);
  slot = *device->Connect();
  Send(
      "<roCreate><roID>R</roID><story><storyID>N</storyID><storyNum>7</storyNum></story>"
      "<story><storyID>U</storyID></story></roCreate>");
  // The lookup matches roID "R" and the storyID. If no story matches, it records a failure and
  // returns the first story so the test can go on.
  const auto story = [&](const std::string& id) {
    for (store::r_object* e : run.Stories()) {
      if (e->remote_key == "R" && e->load_id == id) return e;
    }
    ADD_FAILURE() << id;
    return run.Stories().front();
  };
  EXPECT_FALSE(runorder::IsCloaked(*story("N")));
  EXPECT_TRUE(runorder::IsCloaked(*story("U")));
  // A body without storyNum keeps the number the running order gave; the presenter is found
  // without regard to case and marks every line of the story.
  Send(
      "<roStorySend><roID>R</roID><storyID>N</storyID><storyBody><storyPresenter>ANNA"
      "</storyPresenter><p>Hello</p><p>there</p></storyBody></roStorySend>");
  store::r_object* n = story("N");
  EXPECT_FALSE(runorder::IsCloaked(*n));
  EXPECT_EQ(n->story_presenter, 2);
  const store::e_object* end = runorder::LastLineOfStory(store, n->line);
  for (const store::e_object* l = n->line;; l = l->next) {
    EXPECT_EQ((l->flags & lf::kPresenterMask) >> lf::kPresenterShift, 2u) << l->text_a;
    if (l == end) break;
  }
  // A body with nothing to read is cloaked, and prompted again once it has words.
  Send(
      "<roStorySend><roID>R</roID><storyID>N</storyID><storyBody><p> </p><pkg>-</pkg>"
      "</storyBody></roStorySend>");
  EXPECT_TRUE(runorder::IsCloaked(*story("N")));
  Send(
      "<roStorySend><roID>R</roID><storyID>N</storyID><storyBody><p>1</p></storyBody>"
      "</roStorySend>");
  EXPECT_FALSE(runorder::IsCloaked(*story("N")));
  EXPECT_EQ(story("N")->story_presenter, 0);
  // The un-numbered story stays cloaked with a body and is prompted once it gets a number.
  Send(
      "<roStorySend><roID>R</roID><storyID>U</storyID><storyBody><p>Text</p></storyBody>"
      "</roStorySend>");
  EXPECT_TRUE(runorder::IsCloaked(*story("U")));
  // Appending U again, now with a storyNum, updates the existing story instead of adding one, and
  // uncloaks it.
  Send(
      "<roStoryAppend><roID>R</roID><story><storyID>U</storyID><storyNum>8</storyNum>"
      "</story></roStoryAppend>");
  EXPECT_FALSE(runorder::IsCloaked(*story("U")));
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

TEST_F(MosStorySendTest, RebuildsReportTheRemovedStoryAndOperatorCommandsTakeARunningOrder) {
  SendBody("S1", "One");
  // Rebuilding RO1 without S1, which had a body, ends the notices with 180 and the suffix " 1 " as
  // an update does, but with last set to 325 instead of 182.
  Send("<roCreate><roID>RO1</roID><story><storyID>S2</storyID></story></roCreate>");
  ASSERT_FALSE(last.notices.empty());
  EXPECT_EQ(last.notices.back().number, 180);
  EXPECT_EQ(last.notices.back().suffix, " 1 ");
  EXPECT_EQ(last.notices.back().last, 325);
  Send(
      "<roCreate><roID>RO2</roID><story><storyID>T1</storyID></story><story><storyID>T2"
      "</storyID></story></roCreate>");
  EXPECT_EQ(device->FirstStoryOf("RO2")->load_id, "T1");
  EXPECT_EQ(device->FirstStoryOf("NONE"), nullptr);

  using Toggle = MosDevice::TimingToggle;
  // Builds one character per story of the given running order, in run order: "x" when it is left
  // out of timing and "o" when it is counted.
  const auto left_out = [&](const std::string& ro) {
    std::string out;
    for (store::r_object* e : run.Stories()) {
      if (e->remote_key == ro) out += runorder::IsInactive(*e) ? "x" : "o";
    }
    return out;
  };
  // One story left out already: the toggle leaves them all out, then counts them all again.
  runorder::SetInactive(store, *run.Stories()[1], true);
  EXPECT_EQ(left_out("RO2"), "xo");
  EXPECT_EQ(device->ToggleRunningOrderTiming("RO2"), Toggle::kLeftOut);
  EXPECT_EQ(left_out("RO2"), "xx");
  EXPECT_EQ(left_out("RO1"), "o");
  EXPECT_EQ(device->ToggleRunningOrderTiming("RO2"), Toggle::kCounted);
  EXPECT_EQ(left_out("RO2"), "oo");
  EXPECT_EQ(device->ToggleRunningOrderTiming("NONE"), Toggle::kUnknown);
  // The running order on air is refused while prompting; another one is not.
  store.set_prompting(true);
  // With prompting on and RO2 holding the story on air, toggling RO2 is refused and changes
  // nothing, while RO1 can still be toggled.
  run.SetAirStory(device->FirstStoryOf("RO2"));
  EXPECT_EQ(device->ToggleRunningOrderTiming("RO2"), Toggle::kOnAir);
  EXPECT_EQ(left_out("RO2"), "oo");
  EXPECT_EQ(device->ToggleRunningOrderTiming("RO1"), Toggle::kLeftOut);
  store.set_prompting(false);
}

TEST_F(MosStorySendTest, ControlCommandsWaitInTimeOrder) {
  // Builds an roCtrl message with the command and its time inside roCtrlCmd and roCtrlTime, and an
  // empty itemID.
  const auto ctrl = [&](const std::string& command, const std::string& story,
                        const std::string& time) {
    return Send("<roCtrl><roID>RO1</roID><storyID>" + story + "</storyID><itemID></itemID>" +
                "<roCtrlCmd>" + command + "</roCtrlCmd><roCtrlTime>" + time +
                "</roCtrlTime></roCtrl>");
  };
  EXPECT_NE(ctrl("EXECUTE", "S2", "2026-12-13T06:00:20").find("<roStatus>OK"), std::string::npos);
  ctrl("READY", "S1", "2026-12-13T06:00:10");
  ctrl("EXECUTE", "S2", "2026-12-13T06:00:20");  // the same again is kept once
  // An unknown story and an unknown command are each answered NAK and are not queued.
  EXPECT_NE(ctrl("EXECUTE", "NONE", "").find("<roStatus>NAK"), std::string::npos);
  EXPECT_NE(ctrl("JUMP", "S1", "").find("<roStatus>NAK"), std::string::npos);
  // The standard form: the command in its own element, no time.
  Send("<roCtrl><roID>RO1</roID><storyID>S1</storyID><command>STOP</command></roCtrl>");
  std::vector<std::string> order;
  for (const MosCommand& c : device->pending_commands()) order.push_back(c.command + c.story_id);
  // Commands are kept in time order, and STOP, which has no time, comes first. The repeated
  // EXECUTE for S2 appears only once.
  EXPECT_EQ(order, (std::vector<std::string>{"STOPS1", "READYS1", "EXECUTES2"}));

  // Each call returns at most one command that is due. STOP is due at once, but READY at 06:00:10
  // is not yet due at 06:00:00, so the second call returns nothing.
  EXPECT_EQ(device->TakeDueCommand(kNow)->command, "STOP");
  EXPECT_FALSE(device->TakeDueCommand(kNow).has_value());
  EXPECT_EQ(device->TakeDueCommand({2026, 12, 13, 6, 0, 15})->command, "READY");
  EXPECT_EQ(device->TakeDueCommand({2026, 12, 14, 0, 0, 0})->story_id, "S2");

  // SIGNAL: empty identifiers while not prompting, the story on air and its last item while
  // prompting.
  const std::string idle = ctrl("SIGNAL", "", "");
  // While not prompting, SIGNAL is acknowledged OK with empty roID, storyID and itemID.
  EXPECT_NE(idle.find("<roAck>\r\n<roID></roID>\r\n<storyID></storyID>\r\n<itemID></itemID>"
                      "\r\n<roStatus>OK</roStatus>"),
            std::string::npos)
      << idle;
  store.set_prompting(true);
  run.SetAirStory(run.Stories()[1]);
  // While prompting, SIGNAL reports the running order and story on air together with the item that
  // SetLastEvent recorded.
  device->SetLastEvent("RO1", "S2", "I7");
  EXPECT_NE(ctrl("SIGNAL", "", "")
                .find("<roID>RO1</roID>\r\n<storyID>S2</storyID>\r\n"
                      "<itemID>I7</itemID>"),
            std::string::npos);
}

TEST_F(MosStorySendTest, OldRunningOrdersExpire) {
  MosDeviceSettings settings;
  settings.mos_id = "PROMPTER";
  settings.unicode = false;
  // With a two-hour limit and the fixture clock at 06:00:00, a start of 03:59:59 is already more
  // than two hours old. That roCreate is answered NAK and nothing is stored.
  settings.delete_after_hours = 2;
  device = std::make_unique<MosDevice>(run, settings);
  slot = *device->Connect();
  const auto create = [&](const std::string& id, const std::string& start) {
    return Send("<roCreate><roID>" + id + "</roID><roSlug>Show " + id + "</roSlug><roEdStart>" +
                start + "</roEdStart><story><storyID>" + id + "S</storyID></story></roCreate>");
  };
  const std::size_t before = run.Stories().size();
  EXPECT_NE(create("OLD", "2026-12-13T03:59:59").find("<roStatus>NAK"), std::string::npos);
  EXPECT_EQ(run.Stories().size(), before);
  EXPECT_TRUE(device->running_orders().empty());
  EXPECT_NE(create("NEW", "2026-12-13T05:00:00").find("<roStatus>OK"), std::string::npos);
  // NEW started at 05:00:00, so it survives a check at 06:00:00. At 07:00:01, two hours and one
  // second after its start, it expires: the notice carries its roSlug and its story is removed.
  EXPECT_FALSE(device->ExpireRunningOrders(kNow).has_value());
  const auto notice = device->ExpireRunningOrders({2026, 12, 13, 7, 0, 1});
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->number, 1269);
  EXPECT_EQ(notice->suffix, ": Show NEW");
  EXPECT_TRUE(device->running_orders().empty());
  EXPECT_TRUE(run.Stories().empty());
  // MosTimeSeconds rejects month 13 and also a date that has no time part.
  EXPECT_FALSE(MosTimeSeconds("2026-13-01T00:00:00").has_value());
  EXPECT_FALSE(MosTimeSeconds("2026-12-01").has_value());
}

}  // namespace
}  // namespace telvane::newsroom
