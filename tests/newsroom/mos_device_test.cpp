/*
 * Tests a MOS device that takes raw bytes on numbered connection slots, finds complete <mos>
 * messages in them, answers each with reply bytes and notices, and edits the run order kept by the
 * fixture's `run` and `store`. Bytes and Text turn test text into 8-bit or two-byte input and
 * back, Message wraps a body in the <mos> envelope, and Send joins them around Receive. Each test
 * builds a device with MakeDevice, takes a slot from Connect, and then checks the replies, the
 * story keys that Keys reads from `run`, and the link check of `store`.
 */
#include "newsroom/mos_device.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runorder/run_order_fixture.h"

namespace telvane::newsroom {
namespace {

// In two-byte mode a zero byte is written before each character, so "OK" becomes {0, 'O', 0, 'K'}.
// Each character keeps its single byte as the low half, so only text made of one-byte characters
// makes sense here.
std::vector<std::uint8_t> Bytes(const std::string& text, bool unicode) {
  std::vector<std::uint8_t> out;
  for (unsigned char c : text) {
    if (unicode) out.push_back(0);
    out.push_back(c);
  }
  return out;
}

// Replies as text lines (both encodings are read back to the same text).
std::string Text(const std::vector<std::uint8_t>& reply, bool unicode) {
  std::string out;
  // In two-byte mode reading starts at index 1 and steps by 2, so only the low byte of each pair
  // is kept and {0, 'O', 0, 'K'} reads back as "OK". High bytes are skipped without being looked
  // at.
  for (std::size_t i = unicode ? 1 : 0; i < reply.size(); i += unicode ? 2 : 1) {
    out += static_cast<char>(reply[i]);
  }
  return out;
}

// MakeDevice configures "prompter" in lower case. The tests expect this upper-case default to be
// accepted, while "OTHER" is refused.
std::string Message(const std::string& body, const std::string& mos_id = "PROMPTER") {
  return "<mos><mosID>" + mos_id + "</mosID><ncsID>NCS1</ncsID>" + body + "</mos>";
}

// Several tests rely on this message producing the keys RO1/S1 and RO1/S2, the slug "Evening" and
// the second story's line "[2] Weather".
const std::string kTwoStories =
    "<roCreate><roID>RO1</roID><roSlug>Evening</roSlug>"
    "<story><storyID>S1</storyID><storySlug>Opening</storySlug></story>"
    "<story><storyID>S2</storyID><storySlug>Weather</storySlug></story></roCreate>";

class MosDeviceTest : public runorder::testing::RunOrderTest {
 protected:
  // Every test starts from a fresh script. The table test calls NewScript again for each case, so
  // no case sees another case's stories.
  MosDeviceTest() { store.NewScript(); }

  // SlotsAndBuffersAreBounded depends on buffer_limit 4096. A 4000-byte partial message is still
  // kept, while 4200 bytes make Receive ask for the connection to be dropped.
  MosDevice MakeDevice(bool unicode) {
    MosDeviceSettings settings;
    settings.mos_id = "prompter";
    settings.unicode = unicode;
    settings.buffer_limit = 4096;
    settings.software_version = "1.0";
    // The device edits the fixture's `run`, so Keys and the store checks see the device's changes
    // directly.
    return MosDevice(run, settings);
  }
  // Sends text and yields every reply as text.
  std::vector<std::string> Send(MosDevice& device, int slot, const std::string& text,
                                bool unicode = false) {
    std::vector<std::string> out;
    // Every reply from a single Receive call is decoded with the same encoding as the input. kNow
    // is the clock the device uses, for example for the heartbeat time.
    for (const auto& r : device.Receive(slot, Bytes(text, unicode), kNow).replies) {
      out.push_back(Text(r, unicode));
    }
    return out;
  }
  // (roID, storyID) of each story in run order.
  std::vector<std::string> Keys() const {
    std::vector<std::string> out;
    // Each key joins remote_key (the running order identifier) and load_id (the story identifier)
    // with "/", for example "RO1/S2".
    for (store::r_object* e : run.Stories()) out.push_back(e->remote_key + "/" + e->load_id);
    return out;
  }

  // A fixed clock makes the heartbeat reply exact: its fields come out zero-padded, so hour 5,
  // minute 6 and second 7 print as 05:06:07.
  static constexpr platform::LocalTime kNow{2026, 12, 13, 5, 6, 7};
};

// The input holds leading junk, two complete messages separated by CR, LF and tab, and a trailing
// <mos> that never closes. However the bytes are cut, exactly two replies must come back and the
// unfinished tail must produce nothing.
TEST_F(MosDeviceTest, MessagesAreAnsweredHoweverTheBytesAreSplit) {
  const std::string two = "junk\r\n" + Message("<heartbeat/>") + "\r\n\t" +
                          Message("<reqMachInfo/>") + "<mos><mosID>PROMPTER</mos";
  for (bool unicode : {false, true}) {
    const std::vector<std::uint8_t> bytes = Bytes(two, unicode);
    // A fixed seed keeps the random chunk sizes the same on every run.
    std::mt19937 random(7);
    // Split 0 sends everything in one call and split 1 sends one byte per call. Split 2 sends
    // three bytes per call, which in two-byte mode cuts characters in half. Split 3 sends random
    // sizes from 1 to 17.
    for (int split : {0, 1, 2, 3}) {
      SCOPED_TRACE(std::to_string(split) + (unicode ? " unicode" : " 8-bit"));
      // A new device for each split keeps partial bytes from the previous round out of this one.
      MosDevice device = MakeDevice(unicode);
      const int slot = *device.Connect();
      std::vector<std::string> replies;
      for (std::size_t at = 0; at < bytes.size();) {
        std::size_t n = split == 0   ? bytes.size()
                        : split == 1 ? 1
                        : split == 2 ? 3
                                     : 1 + random() % 17;
        // The last chunk is shortened to the bytes that remain.
        n = std::min(n, bytes.size() - at);
        for (const auto& r : device.Receive(slot, std::span(bytes).subspan(at, n), kNow).replies) {
          // Every two-byte reply must have an even length, so no character is left cut in half.
          ASSERT_EQ(r.size() % (unicode ? 2 : 1), 0u);
          replies.push_back(Text(r, unicode));
        }
        at += n;
      }
      ASSERT_EQ(replies.size(), 2u);
      // Replies put each tag on its own line ended by CR LF. The self-closing <heartbeat/> comes
      // back as an open and a close tag around the current time.
      EXPECT_EQ(replies[0],
                "<mos>\r\n<mosID>PROMPTER</mosID>\r\n<ncsID>NCS1</ncsID>\r\n<heartbeat>\r\n"
                "<time>2026-12-13T05:06:07</time>\r\n</heartbeat>\r\n</mos>\r\n");
      // Only parts of the reqMachInfo answer are pinned: the machine details and then the MOS
      // revision followed by the supported profiles.
      EXPECT_NE(replies[1].find("<listMachInfo>\r\n<manufacturer>QMR-Orvalstone Ltd</manufacturer>"
                                "\r\n<model>Telvane</model>\r\n"),
                std::string::npos);
      EXPECT_NE(replies[1].find("<mosRev>2.6</mosRev>\r\n<supportedProfiles"), std::string::npos);
    }
  }
}

TEST_F(MosDeviceTest, UnicodeEndTagIsFoundOnlyAtCharacterBoundaries) {
  MosDevice device = MakeDevice(true);
  const int slot = *device.Connect();
  // One stray byte shifts the message: its end tag lies at odd offsets and is no end tag.
  std::vector<std::uint8_t> shifted = {0x41};
  const auto message = Bytes(Message("<heartbeat/>"), true);
  shifted.insert(shifted.end(), message.begin(), message.end());
  // No reply is expected. This shows that the end tag is matched only on even offsets, not
  // anywhere in the byte stream.
  EXPECT_TRUE(device.Receive(slot, shifted, kNow).replies.empty());
}

TEST_F(MosDeviceTest, RefusedMessagesGetTheirAcknowledgement) {
  MosDevice device = MakeDevice(false);
  const int slot = *device.Connect();
  // The first heartbeat gives the device its ncsID NCS1. The refused reply below reuses it, even
  // though that message came from OTHER.
  ASSERT_EQ(Send(device, slot, Message("<heartbeat/>")).size(), 1u);
  const MosOutput foreign =
      device.Receive(slot, Bytes(Message("<heartbeat/>", "OTHER"), false), kNow);
  ASSERT_EQ(foreign.replies.size(), 1u);
  // The configured identifier and the last ncsID received.
  EXPECT_EQ(Text(foreign.replies[0], false),
            "<mos>\r\n<mosID>prompter</mosID>\r\n<ncsID>NCS1</ncsID>\r\n<roAck>\r\n<roID></roID>"
            "\r\n<roStatus>Invalid Command</roStatus>\r\n</roAck>\r\n</mos>\r\n");
  ASSERT_EQ(foreign.notices.size(), 1u);
  EXPECT_EQ(foreign.notices[0].number, 1267);
  const MosOutput unsupported =
      device.Receive(slot, Bytes(Message("<roFoo><roID>R</roID></roFoo>"), false), kNow);
  EXPECT_NE(Text(unsupported.replies.at(0), false)
                .find("<roID>R</roID>\r\n<roStatus>Unsupported Command</roStatus>"),
            std::string::npos);
  EXPECT_EQ(unsupported.notices.at(0).number, 933);
}

TEST_F(MosDeviceTest, RoCreateBuildsTheRunOrderAndAcknowledgesEachStory) {
  MosDevice device = MakeDevice(true);
  const int slot = *device.Connect();
  // The messageID 9 is echoed ahead of the roAck. The roAck then lists every story with the status
  // NEW, in the order the stories were given.
  const auto replies = Send(device, slot, Message("<messageID>9</messageID>" + kTwoStories), true);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0],
            "<mos>\r\n<mosID>PROMPTER</mosID>\r\n<ncsID>NCS1</ncsID>\r\n<messageID>9</messageID>"
            "\r\n<roAck>\r\n<roID>RO1</roID>\r\n<roStatus>OK</roStatus>\r\n"
            "<storyID>S1</storyID>\r\n<status>NEW</status>\r\n<storyID>S2</storyID>\r\n"
            "<status>NEW</status>\r\n</roAck>\r\n</mos>\r\n");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"RO1/S1", "RO1/S2"}));
  // A story's first line is "[n] slug". Without a storyNum, n is the story's position in the
  // running order; ANamedStoryFollowsItsNewSlug shows a storyNum taking its place.
  EXPECT_EQ(run.Stories()[1]->line->text_a, "[2] Weather");
  // The tests expect the store's link check to report code 0 after each change the device makes.
  EXPECT_EQ(store.CheckScriptLinks().code, 0);

  // Created again: stories not named any more go, new ones come in the given order.
  Send(device, slot,
       Message("<roCreate><roID>RO1</roID><story><storyID>S3</storyID></story>"
               "<story><storyID>S2</storyID></story></roCreate>"),
       true);
  // S1 is gone, and S3 now comes before S2 because that is the order the new roCreate gave.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"RO1/S3", "RO1/S2"}));
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
  // roReplace works like a second roCreate: only S2 is left.
  Send(device, slot,
       Message("<roReplace><roID>RO1</roID><story><storyID>S2</storyID></story></roReplace>"),
       true);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"RO1/S2"}));
  // The replacement updates the single running order record instead of adding a second one.
  EXPECT_EQ(device.running_orders().size(), 1u);
}

TEST_F(MosDeviceTest, StoryOperationsReorderTheRunOrderOrChangeNothing) {
  struct Case {
    const char* name;
    std::string body;
    std::string status;
    std::vector<std::string> order;
  };
  const std::string ro = "<roID>RO1</roID>";
  // Every case starts from S1 to S4. A NAK must leave the order untouched, so "delete with one
  // unknown" keeps S1 even though S1 exists. Insert puts all the given stories before the target,
  // and a story that is already present moves: inserting S9 and S4 before S2 gives S1 S9 S4 S2 S3.
  // An empty destination moves the story to the end. Swapping a story with itself is a NAK, but
  // moving a story onto itself is OK. Element actions that name an itemID are answered Unsupported
  // Command.
  const std::vector<Case> cases = {
      {"append",
       "<roStoryAppend>" + ro + "<story><storyID>S5</storyID></story></roStoryAppend>",
       "OK",
       {"S1", "S2", "S3", "S4", "S5"}},
      {"insert new and known",
       "<roStoryInsert>" + ro +
           "<storyID>S2</storyID><story><storyID>S9</storyID></story>"
           "<story><storyID>S4</storyID></story></roStoryInsert>",
       "OK",
       {"S1", "S9", "S4", "S2", "S3"}},
      {"insert before itself",
       "<roStoryInsert>" + ro +
           "<storyID>S2</storyID><story><storyID>S2</storyID></story></roStoryInsert>",
       "NAK",
       {"S1", "S2", "S3", "S4"}},
      {"delete",
       "<roStoryDelete>" + ro + "<storyID>S1</storyID><storyID>S3</storyID></roStoryDelete>",
       "OK",
       {"S2", "S4"}},
      {"delete with one unknown",
       "<roStoryDelete>" + ro + "<storyID>S1</storyID><storyID>NONE</storyID></roStoryDelete>",
       "NAK",
       {"S1", "S2", "S3", "S4"}},
      {"move",
       "<roStoryMove>" + ro +
           "<sourceStoryID>S4</sourceStoryID><destinationStoryID>S1</destinationStoryID></"
           "roStoryMove>",
       "OK",
       {"S4", "S1", "S2", "S3"}},
      {"move to the end",
       "<roStoryMove>" + ro +
           "<sourceStoryID>S1</sourceStoryID><destinationStoryID></destinationStoryID></"
           "roStoryMove>",
       "OK",
       {"S2", "S3", "S4", "S1"}},
      {"move, standard form",
       "<roStoryMove>" + ro + "<storyID>S3</storyID><storyID>S2</storyID></roStoryMove>",
       "OK",
       {"S1", "S3", "S2", "S4"}},
      {"move onto itself",
       "<roStoryMove>" + ro +
           "<sourceStoryID>S2</sourceStoryID><destinationStoryID>S2</destinationStoryID></"
           "roStoryMove>",
       "OK",
       {"S1", "S2", "S3", "S4"}},
      {"move unknown",
       "<roStoryMove>" + ro + "<sourceStoryID>X</sourceStoryID></roStoryMove>",
       "NAK",
       {"S1", "S2", "S3", "S4"}},
      {"swap",
       "<roStorySwap>" + ro + "<storyID>S1</storyID><storyID>S4</storyID></roStorySwap>",
       "OK",
       {"S4", "S2", "S3", "S1"}},
      {"swap with itself",
       "<roStorySwap>" + ro + "<storyID>S1</storyID><storyID>S1</storyID></roStorySwap>",
       "NAK",
       {"S1", "S2", "S3", "S4"}},
      {"element insert",
       "<roElementAction operation=\"INSERT\">" + ro +
           "<element_target><storyID>S2</storyID></element_target><element_source><story><storyID>"
           "S7</storyID></story></element_source></roElementAction>",
       "OK",
       {"S1", "S7", "S2", "S3", "S4"}},
      {"element replace",
       "<roElementAction operation='REPLACE'>" + ro +
           "<element_target><storyID>S2</storyID></element_target><element_source><story><storyID>"
           "S7</storyID></story><story><storyID>S8</storyID></story></element_source>"
           "</roElementAction>",
       "OK",
       {"S1", "S7", "S8", "S3", "S4"}},
      {"element move",
       "<roElementAction operation=\"MOVE\">" + ro +
           "<element_target><storyID>S1</storyID></element_target><element_source><storyID>S3"
           "</storyID><storyID>S4</storyID></element_source></roElementAction>",
       "OK",
       {"S3", "S4", "S1", "S2"}},
      {"element delete",
       "<roElementAction operation=\"DELETE\">" + ro +
           "<element_source><storyID>S2</storyID><storyID>S3</storyID></element_source>"
           "</roElementAction>",
       "OK",
       {"S1", "S4"}},
      {"element swap",
       "<roElementAction operation=\"SWAP\">" + ro +
           "<element_source><storyID>S2</storyID><storyID>S3</storyID></element_source>"
           "</roElementAction>",
       "OK",
       {"S1", "S3", "S2", "S4"}},
      {"element delete unknown",
       "<roElementAction operation=\"DELETE\">" + ro +
           "<element_source><storyID>S2</storyID><storyID>X</storyID></element_source>"
           "</roElementAction>",
       "NAK",
       {"S1", "S2", "S3", "S4"}},
      {"element item action",
       "<roElementAction operation=\"DELETE\">" + ro +
           "<element_target><storyID>S2</storyID><itemID>I</itemID></element_target>"
           "<element_source><itemID>I</itemID></element_source></roElementAction>",
       "Unsupported Command",
       {"S1", "S2", "S3", "S4"}},
      {"unknown running order",
       "<roStoryAppend><roID>RO9</roID><story><storyID>S5</storyID></story></roStoryAppend>",
       "NAK",
       {"S1", "S2", "S3", "S4"}},
  };
  // Each case gets a fresh script and device, so the cases are independent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.NewScript();
    MosDevice device = MakeDevice(false);
    const int slot = *device.Connect();
    Send(device, slot,
         Message("<roCreate><roID>RO1</roID><story><storyID>S1</storyID></story><story><storyID>"
                 "S2</storyID></story><story><storyID>S3</storyID></story><story><storyID>S4"
                 "</storyID></story></roCreate>"));
    const auto reply = Send(device, slot, Message(c.body));
    ASSERT_EQ(reply.size(), 1u);
    // The status may appear anywhere in the reply, and the whole reply is printed when the check
    // fails.
    EXPECT_NE(reply[0].find("<roStatus>" + c.status + "</roStatus>"), std::string::npos)
        << reply[0];
    std::vector<std::string> expected;
    for (const std::string& id : c.order) expected.push_back("RO1/" + id);
    EXPECT_EQ(Keys(), expected);
    // The device's own list of story identifiers must match the run order.
    EXPECT_EQ(device.running_orders().at(0).stories, c.order);
    EXPECT_EQ(store.CheckScriptLinks().code, 0);
  }
}

TEST_F(MosDeviceTest, RunningOrdersAreListed) {
  MosDevice device = MakeDevice(false);
  const int slot = *device.Connect();
  Send(device, slot, Message(kTwoStories));
  // roList reports ownerNcsID as the ncsID the running order arrived with, and lists each story
  // with only its storyID.
  const auto one = Send(device, slot, Message("<roReq><roID>RO1</roID></roReq>"));
  EXPECT_NE(one.at(0).find("<roList>\r\n<roID>RO1</roID>\r\n<roSlug>Evening</roSlug>\r\n"),
            std::string::npos);
  EXPECT_NE(one.at(0).find("<ownerNcsID>NCS1</ownerNcsID>"), std::string::npos);
  EXPECT_NE(one.at(0).find("<story>\r\n<storyID>S1</storyID>\r\n</story>\r\n<story>\r\n"
                           "<storyID>S2</storyID>\r\n</story>\r\n</roList>"),
            std::string::npos);
  const auto all = Send(device, slot, Message("<roReqAll/>"));
  EXPECT_NE(all.at(0).find("<roListAll>\r\n<ro>\r\n<roID>RO1</roID>\r\n<roSlug>Evening</roSlug>"),
            std::string::npos);
  EXPECT_NE(all.at(0).find("</ro>\r\n</roListAll>"), std::string::npos);
}

TEST_F(MosDeviceTest, RunningOrdersWithoutStartFollowThoseWithOne) {
  MosDevice device = MakeDevice(false);
  const int slot = *device.Connect();
  // LATE is created first and has no roEdStart. EARLY comes second with a start time, yet it must
  // be placed ahead of LATE.
  Send(device, slot,
       Message("<roCreate><roID>LATE</roID><story><storyID>A</storyID></story></roCreate>"));
  Send(device, slot,
       Message("<roCreate><roID>EARLY</roID><roEdStart>2026-12-13T18:00:00</roEdStart>"
               "<story><storyID>B</storyID></story></roCreate>"));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"EARLY/B", "LATE/A"}));
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

TEST_F(MosDeviceTest, RoDeleteRemovesTheStoriesOrAnswersNak) {
  MosDevice device = MakeDevice(false);
  const int slot = *device.Connect();
  Send(device, slot, Message(kTwoStories));
  // Deleting an unknown running order is answered NAK and leaves both stories in place.
  EXPECT_NE(Send(device, slot, Message("<roDelete><roID>NONE</roID></roDelete>"))[0].find(
                "<roStatus>NAK</roStatus>"),
            std::string::npos);
  EXPECT_EQ(Keys().size(), 2u);
  EXPECT_NE(Send(device, slot, Message("<roDelete><roID>RO1</roID></roDelete>"))[0].find(
                "<roID>RO1</roID>\r\n<roStatus>OK</roStatus>"),
            std::string::npos);
  EXPECT_TRUE(Keys().empty());
  EXPECT_TRUE(device.running_orders().empty());
  EXPECT_EQ(store.CheckScriptLinks().code, 0);
}

TEST_F(MosDeviceTest, ARepeatedMessageIsAnsweredAgainNotAppliedTwice) {
  MosDevice device = MakeDevice(false);
  const int slot = *device.Connect();
  // Sending the same messageID twice must give the first reply again without applying the message
  // a second time.
  const std::string create = Message("<messageID>41</messageID>" + kTwoStories);
  const auto first = Send(device, slot, create);
  // The operator deleted a story in between: the retry must not bring it back.
  run.DeleteStoryLines(run.Stories()[0]);
  // The repeated message gets the same reply text. Keys then shows that S1, which was deleted in
  // between, was not created again.
  EXPECT_EQ(Send(device, slot, create), first);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"RO1/S2"}));
}

TEST_F(MosDeviceTest, ToleratesAttributesSelfClosingTagsAndReferences) {
  MosDevice device = MakeDevice(false);
  const int slot = *device.Connect();
  // This message starts with an XML declaration and adds indentation, puts ncsID before mosID, and
  // uses entity references in roID. It also has an attribute on storySlug, a self-closing
  // storyBody and an item from another MOS. The slug mixes valid character references, an
  // out-of-range one, an empty hex one and an unterminated one.
  const std::string text =
      "<?xml version=\"1.0\"?>\n<mos>\n  <ncsID>NCS1</ncsID>\n  <mosID>PROMPTER</mosID>\n"
      "  <roCreate><roID>R&lt;1&gt;</roID>\n"
      "    <story><storyID>S1</storyID><storySlug a=\"1\">A&#x26;B&#65;&#99999999;&#x;&#12"
      "</storySlug><storyBody/>\n"
      "      <item><mosID>OTHER.MOS</mosID><itemID>1</itemID></item></story>\n"
      "  </roCreate>\n</mos>\n";
  const auto replies = Send(device, slot, text);
  ASSERT_EQ(replies.size(), 1u);
  // The reply escapes the roID again, while the stored key below holds the plain text R<1>.
  EXPECT_NE(replies[0].find("<roID>R&lt;1&gt;</roID>\r\n<roStatus>OK</roStatus>\r\n"
                            "<storyID>S1</storyID>"),
            std::string::npos);
  ASSERT_EQ(Keys(), (std::vector<std::string>{"R<1>/S1"}));
  // In the expected slug, the valid references become characters, the two invalid ones disappear,
  // and the unterminated "&#12" stays as literal text.
  EXPECT_EQ(run.Stories()[0]->line->text_a, "[1] A&BA&#12");
}

TEST_F(MosDeviceTest, SlotsAndBuffersAreBounded) {
  MosDevice device = MakeDevice(false);
  // Slots are numbered from 0 up to kSlots - 1. Once all are taken, Connect returns nullopt.
  for (int i = 0; i < MosDevice::kSlots; ++i) EXPECT_EQ(device.Connect(), i);
  EXPECT_EQ(device.Connect(), std::nullopt);
  device.Disconnect(5);
  // After slot 5 is freed it is the only free slot, so Connect hands it out again.
  EXPECT_EQ(device.Connect(), 5);
  // Two connections keep their own partial messages.
  const std::string heartbeat = Message("<heartbeat/>");
  // The heartbeat is cut at byte 20 on slot 1 and at byte 30 on slot 2. Each slot completes its
  // own message when its remainder arrives.
  EXPECT_TRUE(Send(device, 1, heartbeat.substr(0, 20)).empty());
  EXPECT_TRUE(Send(device, 2, heartbeat.substr(0, 30)).empty());
  EXPECT_EQ(Send(device, 1, heartbeat.substr(20)).size(), 1u);
  EXPECT_EQ(Send(device, 2, heartbeat.substr(30)).size(), 1u);
  // A message without an end tag beyond the bound drops the connection.
  EXPECT_FALSE(device.Receive(3, Bytes(std::string(4000, 'x'), false), kNow).drop);
  EXPECT_TRUE(device.Receive(3, Bytes(std::string(200, 'x'), false), kNow).drop);
}

}  // namespace
}  // namespace telvane::newsroom
