// Allow lists of peer addresses and networks, and the limits on reporting peers.

#include "platform/peer_access.h"

#include <gtest/gtest.h>

#include <string>

namespace telvane::platform {
namespace {

TEST(AllowList, MatchesAddressesAndNetworksOfBothFamilies) {
  struct Case {
    const char* list;
    const char* peer;
    bool allowed;
  };
  const Case cases[] = {
      {"", "203.0.113.9", true},
      {"127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.2", false},
      // A dual-stack socket names an IPv4 peer IPv4-mapped.
      {"127.0.0.1", "::ffff:127.0.0.1", true},
      {"127.0.0.1", "::ffff:127.0.0.2", false},
      {"10.1.2.0/24", "10.1.2.255", true},
      {"10.1.2.0/24", "10.1.3.0", false},
      {"10.1.2.128/25", "10.1.2.127", false},
      {"10.0.0.0/8, 192.168.1.7", "192.168.1.7", true},
      {"10.0.0.0/8;192.168.1.7", "10.200.0.1", true},
      {"0.0.0.0/0", "198.51.100.1", true},
      {"0.0.0.0/0", "2001:db8::1", false},
      {"fd00::/8", "fd12:3456::1", true},
      {"fd00::/8", "fe80::1", false},
      {"fe80::1", "fe80::1%eth0", true},
      {"2001:db8::/32", "2001:db8:ffff::1", true},
      {"::1", "::1", true},
      {"127.0.0.1", "local", false},
  };
  for (const Case& c : cases) {
    const Result<AllowList> list = AllowList::Parse(c.list);
    ASSERT_TRUE(list.ok()) << c.list;
    EXPECT_EQ(list->Allows(c.peer), c.allowed) << c.list << " " << c.peer;
  }
}

TEST(AllowList, AnEntryThatIsNotAnAddressOrNetworkIsAnError) {
  // These are refused: prefixes past 32 or 128 bits, empty, non-numeric or negative prefixes, host
  // names, incomplete dotted addresses, and a list where any single entry is bad.
  for (const char* bad : {"10.0.0.0/33", "fd00::/129", "10.1.2.0/", "10.1.2.0/x", "studio-pc",
                          "10.1.2", "127.0.0.1, nobody", "10.0.0.0/-1"}) {
    const Result<AllowList> list = AllowList::Parse(bad);
    ASSERT_FALSE(list.ok()) << bad;
    // The error message must quote the offending text.
    EXPECT_NE(list.error().message.find('"'), std::string::npos) << bad;
  }
}

TEST(AllowList, LoopbackAndShownAddresses) {
  EXPECT_TRUE(IsLoopback("127.0.0.1"));
  EXPECT_TRUE(IsLoopback("::ffff:127.3.2.1"));
  EXPECT_TRUE(IsLoopback("::1"));
  EXPECT_FALSE(IsLoopback("10.0.0.1"));
  // Only the IPv4-mapped prefix is removed; other addresses and names are shown as given.
  EXPECT_EQ(ShownAddress("::ffff:127.0.0.2"), "127.0.0.2");
  EXPECT_EQ(ShownAddress("fd00::1"), "fd00::1");
  EXPECT_EQ(ShownAddress("local"), "local");
}

TEST(ReportLimiter, OncePerAddressPerIntervalInBoundedMemory) {
  // The limiter has an interval of 60'000 and holds at most 4 addresses.
  ReportLimiter limiter(60'000, 4);
  EXPECT_TRUE(limiter.Due("10.0.0.1", 0));
  EXPECT_FALSE(limiter.Due("10.0.0.1", 1'000));
  EXPECT_FALSE(limiter.Due("10.0.0.1", 59'999));
  EXPECT_TRUE(limiter.Due("10.0.0.2", 1'000));
  // The first report was at 0, so the address is due again exactly at 60'000: the interval's end
  // is inclusive. Address .2 keeps its own clock.
  EXPECT_TRUE(limiter.Due("10.0.0.1", 60'000));
  EXPECT_FALSE(limiter.Due("10.0.0.1", 60'001));

  // A scan: past the limit, addresses wait until older ones fall due, and memory stays put.
  for (int i = 3; i <= 10; ++i) limiter.Due("10.0.0." + std::to_string(i), 61'000);
  EXPECT_LE(limiter.held(), 4U);
  // After the scan the table is full of entries not yet due, so a new address is refused rather
  // than pushing one out. By 200'000 older entries have fallen due and it is accepted.
  EXPECT_FALSE(limiter.Due("10.0.0.99", 61'001));
  EXPECT_TRUE(limiter.Due("10.0.0.99", 200'000));
  EXPECT_LE(limiter.held(), 4U);
}

}  // namespace
}  // namespace telvane::platform
