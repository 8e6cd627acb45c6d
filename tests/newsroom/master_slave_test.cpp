// The station messages from any split of the stream: what is carried out, what is dropped,
// and who leads.

#include "newsroom/master_slave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvane::newsroom {
namespace {

using Kind = StationCommand::Kind;

// Passes the string's bytes as unsigned bytes in one Receive call, returning what that read
// produced.
std::optional<StationCommand> Feed(MasterSlaveSession& session, std::string_view bytes) {
  return session.Receive({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

struct Case {
  const char* name;
  // line is the expected line number, checked only when a command is expected.
  std::vector<std::string> reads;  // one Receive each; only the last read's result is checked
  std::optional<Kind> kind;
  long long line;
};

// A fresh session per case, so no case inherits bytes left pending by another.
TEST(MasterSlaveSession, CommandsFromReads) {
  const Case cases[] = {
      {"start", {"&&A120\r"}, Kind::kStart, 120},
      {"stop", {"&&B\r"}, Kind::kStop, 0},
      {"first line when the number is missing", {"&&A\r"}, Kind::kStart, 0},
      {"first line when the number does not parse", {"&&A12x\r"}, Kind::kStart, 0},
      {"first line for a negative number", {"&&A-5\r"}, Kind::kStart, 0},
      {"blanks around the number", {"&&A 42 \r"}, Kind::kStart, 42},
      {"too large for any script",
       {"&&A99999999999999999999999\r"},
       Kind::kStart,
       MasterSlaveSession::kBeyondScript},
      {"the last of several in one read", {"&&A1\r&&A2\r&&A3\r"}, Kind::kStart, 3},
      {"a stop after a start in one read", {"&&A7\r&&B\r"}, Kind::kStop, 0},
      {"a start after a stop in one read", {"&&B\r&&A9\r"}, Kind::kStart, 9},
      {"waits for the carriage return", {"&&A12"}, std::nullopt, 0},
      {"a split number is never taken early", {"&&A1", "2\r"}, Kind::kStart, 12},
      {"split before the letter", {"&", "&", "A", "3", "4", "\r"}, Kind::kStart, 34},
      {"complete then partial: the complete one", {"&&A5\r&&A6"}, Kind::kStart, 5},
      {"other letters are ignored", {"&&Z1\r"}, std::nullopt, 0},
      {"text before the message is ignored", {"noise&&A8\r"}, Kind::kStart, 8},
      {"an over-long line is dropped to its end",
       {std::string(80, '7') + "&&A5\r"},
       std::nullopt,
       0},
      {"and the next message is read", {std::string(80, '7'), "&&A5\r&&A6\r"}, Kind::kStart, 6},
  };
  for (const Case& c : cases) {
    MasterSlaveSession session;
    std::optional<StationCommand> got;
    for (const std::string& read : c.reads) got = Feed(session, read);
    ASSERT_EQ(got.has_value(), c.kind.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->kind, *c.kind) << c.name;
    EXPECT_EQ(got->line, c.line) << c.name;
    // After every case the bytes held back for an unfinished message stay within kMaxPending.
    EXPECT_LE(session.pending(), MasterSlaveSession::kMaxPending) << c.name;
  }
}

TEST(MasterSlaveSession, ByteByByteEqualsWhole) {
  const std::string stream = "&&A10\r&&B\r&&A200\r";
  MasterSlaveSession whole;
  MasterSlaveSession bytes;
  const auto expected = Feed(whole, stream);
  std::optional<StationCommand> last;
  for (const char c : stream) {
    if (auto got = Feed(bytes, std::string_view(&c, 1))) last = got;
  }
  ASSERT_TRUE(expected && last);
  EXPECT_EQ(last->line, expected->line);
  EXPECT_EQ(last->line, 200);
}

TEST(MasterSlaveSession, LeadsUntilThePartnerSpeaksAndAgainWhenTheOperatorActs) {
  MasterSlaveSession session;
  // A new session leads; a complete message from the partner takes the lead away, and an action of
  // the operator takes it back.
  EXPECT_TRUE(session.leader());
  // Half a message is not yet the partner acting.
  Feed(session, "&&A4");
  EXPECT_TRUE(session.leader());
  Feed(session, "\r");
  EXPECT_FALSE(session.leader());
  session.OperatorActed();
  EXPECT_TRUE(session.leader());
  Feed(session, "&&B\r");
  EXPECT_FALSE(session.leader());
  // The messages this side sends have the same form that Receive reads: two ampersands, the
  // letter, the line for a start, then a carriage return.
  EXPECT_EQ(MasterSlaveSession::StartMessage(57), "&&A57\r");
  EXPECT_EQ(MasterSlaveSession::StopMessage(), "&&B\r");
}

}  // namespace
}  // namespace telvane::newsroom
