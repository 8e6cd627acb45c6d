// telvane-tool mos-replay: recordings in either encoding, replies and the run order as text.

#include "newsroom/mos_replay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace telvane::newsroom {
namespace {

// A zero byte goes before each character, just as the device test's Bytes does in two-byte mode.
// This lets the replay read one recording as 8-bit and another as two-byte text.
std::string TwoByte(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += '\0';
    out += c;
  }
  return out;
}

// Two recordings are replayed in order: an roCreate for stories A and B, then a two-byte
// roStorySend that gives B a new slug and a body. The output must hold each roAck and then a "run
// order:" block.
TEST(MosReplay, PrintsEachReplyAndTheRunOrder) {
  const std::string head = "<mos><mosID>PROMPTER</mosID><ncsID>NCS</ncsID>";
  testing::TempDir dir;
  dir.Write("create.mos", head +
                              "<roCreate><roID>R</roID><story><storyID>A</storyID><storySlug>"
                              "Lead</storySlug></story><story><storyID>B</storyID>"
                              "<storySlug>Sport</storySlug></story></roCreate></mos>");
  // The second recording in two-byte characters, a Cyrillic slug among them.
  dir.Write("send.mos", TwoByte(head + "<roStorySend><roID>R</roID><storyID>B</storyID>"
                                       "<storySlug>&#1057;&#1087;&#1086;&#1088;&#1090;"
                                       "</storySlug><storyBody><p>Goal</p></storyBody>"
                                       "</roStorySend></mos>"));
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunMosReplayCommand({dir.File("create.mos"), dir.File("send.mos")}, out, err), 0)
      << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("<storyID>A</storyID>\r\n<status>NEW</status>\r\n<storyID>B</storyID>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<storyID>B</storyID>\r\n<status>NEW</status>\r\n</roAck>"),
            std::string::npos);
  // Each run order row is the storyID, a tab, the first line's text, a tab and four spaces. B's
  // row carries the slug from send.mos as the bytes shown, in place of "Sport".
  EXPECT_NE(text.find("run order:\nA\t[1] Lead\t    \nB\t[2] \xD0\xA1\xD0\xBF\xD0\xBE\xD1\x80"
                      "\xD1\x82\t    \n"),
            std::string::npos)
      << text;
  // With no files the command returns 2, and with a file that cannot be read it returns 1. The
  // streams are reused because only the exit codes are checked here.
  EXPECT_EQ(RunMosReplayCommand({}, out, err), 2);
  EXPECT_EQ(RunMosReplayCommand({dir.File("missing")}, out, err), 1);
}

}  // namespace
}  // namespace telvane::newsroom
