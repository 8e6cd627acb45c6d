// Whole-file reads on a worker: retries while another holder writes, wire mapping, and the
// texts handed back to the main thread.

#include "formats/tap_read_thread.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>

#include "formats/shared_file.h"
#include "support/temp_dir.h"
#include "support/virtual_host.h"

namespace telvane::formats {
namespace {

TEST(TapReadThread, WireModeMapsEveryByteAndKeepsTheWriteTime) {
  testing::TempDir dir;
  dir.Write("story.txt", std::string("ab\x01\x82", 4));
  TAPReadThread::DosTable table;
  // iota fills the table so every byte maps to itself; then three entries are changed.
  std::iota(table.begin(), table.end(), 0);
  table['b'] = 'B';
  table[1] = 0;  // a 0 would end the text: it becomes 127
  table[0x82] = 0xE9;
  // The wait callback stands in place of sleeping, so retries take no time and can be counted.
  const auto no_wait = [](platform::Milliseconds) {};
  const TapReadResult wire = TAPReadThread::Read(dir.File("story.txt"), ReadMode::kWire, table,
                                                 TAPReadThread::kLimit, no_wait);
  EXPECT_TRUE(wire.read);
  // Traced: 'a' is kept, 'b' becomes 'B', 0x01 maps to 0 and is stored as 127, 0x82 becomes 0xE9.
  EXPECT_EQ(wire.text, std::string("aB\x7F\xE9", 4));
  EXPECT_NE(wire.write_stamp, 0);
  const TapReadResult plain = TAPReadThread::Read(dir.File("story.txt"), ReadMode::kPlain, table,
                                                  TAPReadThread::kLimit, no_wait);
  // Plain mode leaves the bytes as they are, even with a table given.
  EXPECT_EQ(plain.text, std::string("ab\x01\x82", 4));
  // A file over the limit is not taken as read.
  EXPECT_FALSE(
      TAPReadThread::Read(dir.File("story.txt"), ReadMode::kPlain, table, 3, no_wait).read);
}

TEST(TapReadThread, AFileBeingWrittenIsTriedAgainAndAMissingOneIsNot) {
  testing::TempDir dir;
  // Longer than two kBlock lengths, so the text read back crosses block boundaries.
  const std::string block(TAPReadThread::kBlock * 2 + 5, 'x');
  dir.Write("held.sml", block);
  // The writer holds the file with sharing limited to readers, and the worker's attempts keep
  // failing until it closes.
  auto writer = SharedFile::Open(dir.File("held.sml"), Access::kReadWrite, Share::kReadOnly);
  ASSERT_TRUE(writer.ok());
  int waits = 0;
  // The writer lets go during the third wait.
  const TapReadResult later =
      TAPReadThread::Read(dir.File("held.sml"), ReadMode::kPlain, std::nullopt,
                          TAPReadThread::kLimit, [&](platform::Milliseconds ms) {
                            EXPECT_EQ(ms, TAPReadThread::kRetryWait);
                            if (++waits == 3) writer->Close();
                          });
  EXPECT_TRUE(later.read);
  EXPECT_EQ(later.text, block);
  // Three waits then success: the read succeeded on its fourth attempt.
  EXPECT_EQ(waits, 3);

  // This holder stays open for the rest of the test, so every attempt fails.
  auto keeps = SharedFile::Open(dir.File("held.sml"), Access::kReadWrite, Share::kReadOnly);
  ASSERT_TRUE(keeps.ok());
  waits = 0;
  const TapReadResult never =
      TAPReadThread::Read(dir.File("held.sml"), ReadMode::kPlain, std::nullopt,
                          TAPReadThread::kLimit, [&](platform::Milliseconds) { ++waits; });
  EXPECT_FALSE(never.read);
  EXPECT_EQ(never.text, "");
  // kAttempts tries leave kAttempts - 1 waits between them; a failed read hands back empty text.
  EXPECT_EQ(waits, TAPReadThread::kAttempts - 1);

  waits = 0;
  EXPECT_FALSE(TAPReadThread::Read(dir.File("gone.sml"), ReadMode::kWire, std::nullopt,
                                   TAPReadThread::kLimit, [&](platform::Milliseconds) { ++waits; })
                   .read);
  // A file that does not exist fails at once, with no wait.
  EXPECT_EQ(waits, 0);
}

TEST(TapReadThread, TextsReachTheMainThroughTheLoop) {
  testing::TempDir dir;
  dir.Write("a.sml", "first");
  dir.Write("b.sml", "second");
  testing::VirtualHost vh;
  const auto texts =
      ReadFilesInBackground(vh.loop, {dir.File("a.sml"), dir.File("gone.sml"), dir.File("b.sml")});
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "first");
  EXPECT_FALSE(texts[1].has_value());
  EXPECT_EQ(texts[2], "second");

  // The completion runs where the loop runs its posted work, never on the worker.
  std::optional<std::string> handed;
  std::thread::id handled_on;
  TAPReadThread reader(vh.loop, dir.File("b.sml"), ReadMode::kPlain, std::nullopt,
                       TAPReadThread::kLimit, [&](TapReadResult r) {
                         handed = r.text;
                         handled_on = std::this_thread::get_id();
                       });
  // The predicate turns true once the completion has stored the text; the wait gives up after five
  // seconds.
  ASSERT_TRUE(vh.loop.WaitForWorkers([&] { return handed.has_value(); }, std::chrono::seconds(5)));
  EXPECT_EQ(handed, "second");
  EXPECT_EQ(handled_on, std::this_thread::get_id());
}

}  // namespace
}  // namespace telvane::formats
