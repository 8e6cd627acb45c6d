// The table of newsroom systems and the queue of the device's own messages.

#include "newsroom/mos_outgoing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvane::newsroom {
namespace {

TEST(NcsTable, ReadsKeepsAndRewritesPeers) {
  const NcsTable table = NcsTable::Parse(
      " newsroom , , 10.0.0. 5 \r\n"  // identifier from the host name, address without blanks
      ",NCS2,10.0.0.6\n"
      ",,\n"         // nothing to reach: skipped
      "host3,,\r\n"  // host only
      ",ID4,\n");    // neither host nor address: skipped
  ASSERT_EQ(table.entries().size(), 3u);
  EXPECT_EQ(table.entries()[0], (NcsEntry{"newsroom", "NEWSROOM", "10.0.0.5"}));
  EXPECT_EQ(table.entries()[1], (NcsEntry{"", "NCS2", "10.0.0.6"}));
  EXPECT_EQ(table.entries()[2], (NcsEntry{"host3", "HOST3", ""}));
  EXPECT_EQ(table.Serialize(), "newsroom,NEWSROOM,10.0.0.5\r\n,NCS2,10.0.0.6\r\nhost3,HOST3,\r\n");
  EXPECT_EQ(NcsTable::Parse(table.Serialize()).entries(), table.entries());
}

TEST(NcsTable, FollowsConnectionsAndKeepsIdentifiersClean) {
  NcsTable table = NcsTable::Parse(",A,10.0.0.1\n,B,10.0.0.2\n");
  EXPECT_TRUE(table.Connected("10.0.0.2", 1));  // the connected peer stands first
  EXPECT_EQ(table.entries()[0].ncs_id, "B");
  EXPECT_TRUE(table.Connected("10.0.0.9", 2));  // a new one is added after it
  EXPECT_EQ(table.entries()[1].address, "10.0.0.9");
  // An identifier from the network cannot break the file's lines or fields.
  EXPECT_TRUE(table.Identified("10.0.0.9", " EVIL,X\r\nlate "));
  EXPECT_EQ(table.entries()[1].ncs_id, "EVILXlate");
  EXPECT_FALSE(table.Identified("10.0.0.9", "EVILXlate"));
  EXPECT_TRUE(table.Disconnected("10.0.0.2"));
  EXPECT_EQ(table.entries().back().ncs_id, "B");
  EXPECT_EQ(NcsTable::Parse(table.Serialize()).entries(), table.entries());
  EXPECT_EQ(SanitiseNcsId(std::string(500, 'x')).size(), 128u);
}

TEST(NcsTable, APeersHostNameJoinsItsEntry) {
  NcsTable table = NcsTable::Parse("studio,NCS1,10.0.0.1\nother,NCS2,\n");
  // A new peer is first known by its address, then by its name.
  EXPECT_TRUE(table.Connected("10.0.0.7", 1));
  EXPECT_TRUE(table.NamedHost("10.0.0.7", "edit-suite"));
  EXPECT_EQ(table.entries()[0], (NcsEntry{"edit-suite", "", "10.0.0.7"}));
  EXPECT_FALSE(table.NamedHost("10.0.0.7", "edit-suite"));
  EXPECT_FALSE(table.NamedHost("10.0.0.7", ""));
  // A known machine from a new address: one entry, where the connected peer stands, with the
  // identifier the peer has just given.
  EXPECT_TRUE(table.Connected("10.0.0.8", 2));
  EXPECT_TRUE(table.Identified("10.0.0.8", "NCS2B"));
  EXPECT_TRUE(table.NamedHost("10.0.0.8", "OTHER"));
  ASSERT_EQ(table.entries().size(), 3u);
  EXPECT_EQ(table.entries()[1], (NcsEntry{"other", "NCS2B", "10.0.0.8"}));
  EXPECT_EQ(table.ForIdentifier("NCS1")->address, "10.0.0.1");
  // A name from the resolver cannot break the file either.
  EXPECT_TRUE(table.NamedHost("10.0.0.1", "a,b\r\nc"));
  EXPECT_EQ(table.Serialize(),
            "edit-suite,,10.0.0.7\r\nother,NCS2B,10.0.0.8\r\nabc,NCS1,10.0.0.1\r\n");
}

TEST(MosOutbox, SendsOldestFirstFillsTheTimeAndGivesUpAfterFailures) {
  const NcsTable table = NcsTable::Parse("studio,NCS1,10.0.0.1\nother,NCS2,\n");
  const platform::LocalTime now{2026, 12, 13, 6, 30, 0};
  MosOutbox outbox;
  outbox.Queue("<mos>\r\n<ncsID>NCS1</ncsID>\r\n<roEventTime></roEventTime>\r\n</mos>\r\n");
  outbox.Queue("<mos>\r\n<ncsID>NCS2</ncsID>\r\n</mos>\r\n");
  outbox.Queue("<mos>\r\n<ncsID>elsewhere</ncsID>\r\n</mos>\r\n");
  outbox.Queue("<mos>\r\n</mos>\r\n");  // no addressee: given up
  auto first = outbox.Start(table, now, false);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->host, "10.0.0.1");  // the address before the host name
  EXPECT_EQ(std::string(first->bytes.begin(), first->bytes.end()),
            "<mos>\r\n<ncsID>NCS1</ncsID>\r\n<roEventTime>2026-12-13T06:30:00</roEventTime>\r\n"
            "</mos>\r\n");
  outbox.Finished(true);
  EXPECT_EQ(outbox.Start(table, now, true)->host, "other");
  outbox.Finished(false);
  EXPECT_EQ(outbox.Start(table, now, false)->host, "elsewhere");  // the identifier as host
  outbox.Finished(false);
  EXPECT_FALSE(outbox.Start(table, now, false).has_value());
  EXPECT_TRUE(outbox.empty());

  // Two failures so far; four more make more than five: the next waiting message is
  // discarded as well and counting restarts.
  for (int i = 0; i < 8; ++i) outbox.Queue("<mos><ncsID>NCS1</ncsID></mos>");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(outbox.Start(table, now, false).has_value());
    outbox.Finished(false);
  }
  EXPECT_EQ(outbox.failures(), 5);
  EXPECT_EQ(outbox.size(), 5u);
  ASSERT_TRUE(outbox.Start(table, now, false).has_value());
  outbox.Finished(false);
  EXPECT_EQ(outbox.failures(), 0);
  EXPECT_EQ(outbox.size(), 3u);
}

TEST(MosOutbox, IsBounded) {
  MosOutbox outbox;
  for (std::size_t i = 0; i < MosOutbox::kMaxQueued + 5; ++i) {
    outbox.Queue("<ncsID>" + std::to_string(i) + "</ncsID>");
  }
  EXPECT_EQ(outbox.size(), MosOutbox::kMaxQueued);
  EXPECT_EQ(outbox.Start({}, {}, false)->ncs_id, "5");
}

}  // namespace
}  // namespace telvane::newsroom
