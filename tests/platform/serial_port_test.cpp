// The Linux serial adapter: settings to termios words, and real bytes through a pair of
// pseudo-terminals made by socat.

#include <asm/termbits.h>
#include <gtest/gtest.h>

#include <chrono>
#include <numeric>

#include "platform/posix_serial.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"
#include "support/virtual_host.h"

namespace telvane::platform {
namespace {

using std::chrono::milliseconds;

// Each case checks only the cflag bits it lists, because other bits may be set too; iflag and
// ospeed are compared exactly.
TEST(TermiosMappingTest, SettingsGiveTheirWords) {
  struct Case {
    const char* name;
    SerialSettings settings;
    std::uint32_t cflag_set;
    std::uint32_t iflag;
    std::uint32_t speed;
  };
  const auto with = [](auto change) {
    SerialSettings s;
    change(s);
    return s;
  };
  // Default settings give 9600 8N1 with CLOCAL and CREAD. Rates with no B constant (14400, 256000)
  // use BOTHER and carry the number in ospeed. Mark and space parity add CMSPAR. Any parity turns
  // on INPCK. One and a half stop bits map to CSTOPB, the same as two.
  const Case cases[] = {
      {"9600 8N1", {}, B9600 | CS8 | CLOCAL | CREAD, 0, 9600},
      {"115200", with([](SerialSettings& s) { s.baud = 115200; }), B115200 | CS8, 0, 115200},
      {"110", with([](SerialSettings& s) { s.baud = 110; }), B110, 0, 110},
      {"14400 has no constant", with([](SerialSettings& s) { s.baud = 14400; }), BOTHER, 0, 14400},
      {"256000 has no constant", with([](SerialSettings& s) { s.baud = 256000; }), BOTHER, 0,
       256000},
      {"7 data bits", with([](SerialSettings& s) { s.data_bits = 7; }), CS7, 0, 9600},
      {"odd", with([](SerialSettings& s) { s.parity = Parity::kOdd; }), PARENB | PARODD, INPCK,
       9600},
      {"even", with([](SerialSettings& s) { s.parity = Parity::kEven; }), PARENB, INPCK, 9600},
      {"mark", with([](SerialSettings& s) { s.parity = Parity::kMark; }), PARENB | PARODD | CMSPAR,
       INPCK, 9600},
      {"space", with([](SerialSettings& s) { s.parity = Parity::kSpace; }), PARENB | CMSPAR, INPCK,
       9600},
      {"two stop bits", with([](SerialSettings& s) { s.stop_bits = StopBits::kTwo; }), CSTOPB, 0,
       9600},
      {"one and a half", with([](SerialSettings& s) { s.stop_bits = StopBits::kOnePointFive; }),
       CSTOPB, 0, 9600},
      {"RTS handshake", with([](SerialSettings& s) { s.rts = RtsControl::kHandshake; }), CRTSCTS, 0,
       9600},
      {"XON/XOFF", with([](SerialSettings& s) { s.xon_xoff = true; }), 0, IXON | IXOFF, 9600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto words = TermiosFor(c.settings);
    ASSERT_TRUE(words.ok());
    EXPECT_EQ(words->cflag & c.cflag_set, c.cflag_set);
    EXPECT_EQ(words->iflag, c.iflag);
    EXPECT_EQ(words->ospeed, c.speed);
    // For a rate that has a constant, the CBAUD field must hold that constant and not BOTHER.
    const bool standard = (c.cflag_set & BOTHER) != BOTHER;
    if (standard) {
      EXPECT_NE(words->cflag & CBAUD, static_cast<std::uint32_t>(BOTHER));
    }
    // Parity and stop bits only where they are asked for.
    if (c.settings.parity == Parity::kNone) {
      EXPECT_EQ(words->cflag & (PARENB | CMSPAR), 0u);
    }
    if (c.settings.stop_bits == StopBits::kOne) {
      EXPECT_EQ(words->cflag & CSTOPB, 0u);
    }
  }
  // 17 and 19 are the ASCII XON and XOFF codes.
  EXPECT_EQ(TermiosFor(with([](SerialSettings& s) { s.xon_xoff = true; }))->vstart, 17);
  EXPECT_EQ(TermiosFor(with([](SerialSettings& s) { s.xon_xoff = true; }))->vstop, 19);
  const auto lines = TermiosFor({}).value();
  // By default DTR is raised, and RTS is driven but held low.
  EXPECT_TRUE(lines.dtr);
  EXPECT_TRUE(lines.drive_rts);
  EXPECT_FALSE(lines.rts);
  // Four data bits, or handshaking on DTR, are errors and not settings.
  EXPECT_FALSE(TermiosFor(with([](SerialSettings& s) { s.data_bits = 4; })).ok());
  EXPECT_FALSE(TermiosFor(with([](SerialSettings& s) { s.dtr = DtrControl::kHandshake; })).ok());
}

// Members are built in declaration order: pty needs dir.path() and ports needs vh.loop, so those
// members must stay above the ones that use them.
class PtyPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test is skipped, not failed, when socat is missing. The handler collects every byte and
    // the largest block delivered, and records each hangup reason.
    if (!pty.available()) GTEST_SKIP() << "socat is not installed";
    handler.on_data = [this](std::span<const std::uint8_t> b) {
      received.insert(received.end(), b.begin(), b.end());
      largest_block = std::max(largest_block, b.size());
    };
    handler.on_hangup = [this](std::string reason) { hangups.push_back(reason); };
    port = ports.Create(handler);
  }
  SerialSettings Settings(int baud) {
    SerialSettings s;
    // The port opens the program's end of the pair, while the test reads and writes at the other
    // end through pty.
    s.device = pty.program_end();
    s.baud = baud;
    return s;
  }
  // This gives up after 5 s and returns false, so the asserts around it fail instead of hanging.
  bool WaitFor(const std::function<bool()>& condition) {
    return vh.loop.WaitForWorkers(condition, milliseconds(5000));
  }

  telvane::testing::TempDir dir;
  telvane::testing::PtyPair pty{dir.path()};
  telvane::testing::VirtualHost vh;
  PosixSerialPorts ports{vh.loop};
  SerialHandler handler;
  std::unique_ptr<SerialPort> port;
  std::vector<std::uint8_t> received;
  std::size_t largest_block = 0;
  std::vector<std::string> hangups;
};

std::vector<std::uint8_t> Pattern(std::size_t n, int seed) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 7 + seed) % 251 + 1);
  return bytes;
}

TEST_F(PtyPortTest, BytesCrossInOrderBothWays) {
  for (int baud : {9600, 115200}) {
    SCOPED_TRACE(baud);
    received.clear();
    ASSERT_TRUE(port->Open(Settings(baud)).ok());
    const auto in = Pattern(5000, baud % 13);
    ASSERT_TRUE(pty.Write(in));
    ASSERT_TRUE(WaitFor([&] { return received.size() >= in.size(); }));
    EXPECT_EQ(received, in);
    // Incoming data must reach the handler in blocks of at most 1024 bytes.
    EXPECT_LE(largest_block, 1024u);

    const auto out = Pattern(7000, baud % 17);
    // Seven 1000-byte writes must each be queued and then arrive at the pty side in order within 5
    // s.
    for (std::size_t at = 0; at < out.size(); at += 1000) {
      ASSERT_EQ(port->Write(std::span(out).subspan(at, 1000)), WriteResult::kQueued);
    }
    EXPECT_EQ(pty.Read(out.size(), 5000), out);
    port->Close();
    EXPECT_FALSE(port->IsOpen());
    // Once closed, the port reports kClosed instead of queueing.
    EXPECT_EQ(port->Write(out), WriteResult::kClosed);
  }
}

TEST_F(PtyPortTest, NulStripDropsOnlyTheNuls) {
  SerialSettings s = Settings(9600);
  s.null_strip = true;
  ASSERT_TRUE(port->Open(s).ok());
  // Six bytes go in and only the three letters may come out.
  ASSERT_TRUE(pty.Write({'A', 0, 'B', 0, 0, 'C'}));
  ASSERT_TRUE(WaitFor([&] { return received.size() >= 3; }));
  EXPECT_EQ(std::string(received.begin(), received.end()), "ABC");
}

TEST_F(PtyPortTest, UnpluggedPeerHangsUpAndThePortOpensAgain) {
  ASSERT_TRUE(port->Open(Settings(9600)).ok());
  // Unplugging must raise a hangup. Reopening then fails until Plug restores the link, after which
  // data flows again.
  pty.Unplug();
  ASSERT_TRUE(WaitFor([&] { return !hangups.empty(); }));
  port->Close();
  EXPECT_FALSE(port->Open(Settings(9600)).ok());  // nothing at the end of the link
  ASSERT_TRUE(pty.Plug());
  ASSERT_TRUE(port->Open(Settings(9600)).ok());
  ASSERT_TRUE(pty.Write({'o', 'k'}));
  ASSERT_TRUE(WaitFor([&] { return received.size() >= 2; }));
  EXPECT_EQ(std::string(received.begin(), received.end()), "ok");
}

TEST_F(PtyPortTest, AStalledPeerFillsTheBoundedQueueAndCloseStillReturns) {
  ASSERT_TRUE(port->Open(Settings(115200)).ok());
  const std::vector<std::uint8_t> block(4096, 'x');
  int refused = 0;
  // The loop stops at the first refusal; the queue must fill before 200 blocks of 4096 bytes have
  // been offered to the stalled peer.
  for (int i = 0; i < 200 && refused == 0; ++i) {
    refused += port->Write(block) == WriteResult::kQueueFull;
  }
  EXPECT_EQ(refused, 1);
  EXPECT_LE(port->PendingBytes(), SerialPort::kMaxQueuedBytes);
  const auto started = std::chrono::steady_clock::now();
  // Close must return within 5 s despite the stalled peer and must leave nothing pending.
  port->Close();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(port->PendingBytes(), 0u);
}

TEST_F(PtyPortTest, EventsAfterCloseAreDropped) {
  ASSERT_TRUE(port->Open(Settings(9600)).ok());
  ASSERT_TRUE(pty.Write({'1', '2', '3'}));
  // Let the reader post the block, then close before the main thread takes it.
  std::this_thread::sleep_for(milliseconds(400));
  port->Close();
  vh.loop.RunPosted();
  EXPECT_TRUE(received.empty());
}

}  // namespace
}  // namespace telvane::platform
