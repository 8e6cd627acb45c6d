// telvane-tool host-replay: a recorded stream, the run order and the story texts as text.

#include "newsroom/host_replay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace telvane::newsroom {
namespace {

// The stream ends inside story 3: a notice is printed first, story 1 sent twice shows REP and only
// its later text, and story 3 has its raw slug and no text.
TEST(HostReplay, PrintsTheRunOrderAndTheStories) {
  testing::TempDir dir;
  dir.Write("feed.host",
            "%%B1 LEAD\rGood evening.%%E%%B2 SPORT\rGoal.%%E%%B1 LEAD\rAgain.%%E%%B3 LATE\rhalf");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunHostReplayCommand({dir.File("feed.host")}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(),
            "(the stream ends inside a story)\n"
            "run order:\n1\t[1] LEAD\tREP \n2\t[2] SPORT\t    \n3\t3 LATE\t    \n"
            "stories:\n# [1] LEAD\n  Again.\n# [2] SPORT\n  Goal.\n# 3 LATE\n");
  // No file gives exit code 2, as does --template with no value after it; a file that cannot be
  // found gives 1.
  EXPECT_EQ(RunHostReplayCommand({}, out, err), 2);
  EXPECT_EQ(RunHostReplayCommand({dir.File("feed.host"), "--template"}, out, err), 2);
  EXPECT_EQ(RunHostReplayCommand({dir.File("missing.host")}, out, err), 1);
}

TEST(HostReplay, TakesTheTemplatesOfAConfiguration) {
  testing::TempDir dir;
  // Template lines end in CR LF; the list template has a title line before its column line.
  dir.Write("news.tpl", "NNNN RRRR SSSSSSSS\r\n\r\n");
  dir.Write("news.tro", "RUN ORDER\r\nNNNN RRRR SSSSSSSS\r\n");
  dir.Write("feed.host",
            "%%B0001 NEWS LEAD\rGood evening.%%E%%B0002 NEWS SPORT\rGoal.%%E"
            "%%RRUN ORDER\r0002 NEWS SPORT\r0001 NEWS LEAD\r%%O");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunHostReplayCommand({"--template", dir.File("news.tpl"), dir.File("feed.host")}, out,
                                 err),
            0)
      << err.str();
  EXPECT_EQ(out.str(),
            "run order:\n0002\t[0002] SPORT\t    \n0001\t[0001] LEAD\t    \n"
            "stories:\n# [0002] SPORT\n  Goal.\n# [0001] LEAD\n  Good evening.\n");
  // A template file that cannot be found gives exit code 1.
  EXPECT_EQ(RunHostReplayCommand({"--template", dir.File("none.tpl"), dir.File("feed.host")},
                                 out, err),
            1);
}

}  // namespace
}  // namespace telvane::newsroom
