// The host and caption lines: their settings from the configuration codes, opening and the
// warnings of a line that does not open, and what their events tell the operator.

#include "devices/serial_lines.h"

#include <gtest/gtest.h>

#include "support/virtual_host.h"

namespace telvane::devices {
namespace {

using config::Key;

// Each case starts from its own virtual ports and port, applies the codes, and checks the five
// settings the port then reports.
TEST(LineCodesTest, CodesGiveTheirSettings) {
  struct Case {
    const char* name;
    // Filled positionally; members a case leaves out keep their defaults, which the "defaults"
    // case pins as /dev/ttyS0, 9600, 8 bits, one stop bit and no parity.
    LineCodes codes;
    std::string device;
    int baud;
    int data;
    platform::StopBits stop;
    platform::Parity parity;
  };
  using platform::Parity;
  using platform::StopBits;
  // Port code n names /dev/ttyS(n-1), so 3 gives /dev/ttyS2, while 9 leaves COM1. Baud code 11
  // gives 57600, 12 gives 115200 and 13 gives 256000, and 0 keeps 9600. Data code 6 leaves 8 bits.
  // Stop code 15 gives one and a half, and parity codes 2 to 5 give even, odd, mark and space. A
  // device name overrides the port code.
  const Case cases[] = {
      {"defaults", {}, "/dev/ttyS0", 9600, 8, StopBits::kOne, Parity::kNone},
      {"COM3 at 115200", {3, 12}, "/dev/ttyS2", 115200, 8, StopBits::kOne, Parity::kNone},
      {"baud 13", {1, 13}, "/dev/ttyS0", 256000, 8, StopBits::kOne, Parity::kNone},
      {"baud 0 keeps 9600", {1, 0}, "/dev/ttyS0", 9600, 8, StopBits::kOne, Parity::kNone},
      {"baud 11", {1, 11}, "/dev/ttyS0", 57600, 8, StopBits::kOne, Parity::kNone},
      {"port 9 keeps COM1", {9}, "/dev/ttyS0", 9600, 8, StopBits::kOne, Parity::kNone},
      {"7 bits, stop 2", {1, 7, 7, 2}, "/dev/ttyS0", 9600, 7, StopBits::kTwo, Parity::kNone},
      {"data 6 is kept out", {1, 7, 6, 3}, "/dev/ttyS0", 9600, 8, StopBits::kTwo, Parity::kNone},
      {"stop 15", {1, 7, 8, 15, 2}, "/dev/ttyS0", 9600, 8, StopBits::kOnePointFive, Parity::kEven},
      {"odd", {1, 7, 8, 1, 3}, "/dev/ttyS0", 9600, 8, StopBits::kOne, Parity::kOdd},
      {"mark", {1, 7, 8, 1, 4}, "/dev/ttyS0", 9600, 8, StopBits::kOne, Parity::kMark},
      {"space", {1, 7, 8, 1, 5}, "/dev/ttyS0", 9600, 8, StopBits::kOne, Parity::kSpace},
      {"a device named",
       {2, 7, 8, 1, 1, true, false, "/dev/ttyUSB0"},
       "/dev/ttyUSB0",
       9600,
       8,
       StopBits::kOne,
       Parity::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh ports and a fresh port for every case, so no setting carries over from the case
    // before.
    telvane::testing::VirtualSerialPorts ports;
    TComm32 port(ports);
    ApplyLineCodes(port, c.codes);
    const platform::SerialSettings s = port.Settings();
    EXPECT_EQ(s.device, c.device);
    EXPECT_EQ(s.baud, c.baud);
    EXPECT_EQ(s.data_bits, c.data);
    EXPECT_EQ(s.stop_bits, c.stop);
    EXPECT_EQ(s.parity, c.parity);
  }
}

// Named flags are joined with " and ", a flag with no name appears as UNKNOWN, and zero reads
// "NULL Error". The mask is printed as the decimal sum of the flags: framing alone is 8, parity
// with break is 20.
TEST(ReceiveErrorTextTest, NamesTheErrors) {
  EXPECT_EQ(ReceiveErrorText(0), "RX Error: NULL Error: EvtMask = 0");
  EXPECT_EQ(ReceiveErrorText(platform::line_error::kFraming), "RX Error: FRAMING: EvtMask = 8");
  EXPECT_EQ(ReceiveErrorText(platform::line_error::kFraming | platform::line_error::kOverrun |
                             platform::line_error::kRxOverflow),
            "RX Error: FRAMING and OVERRUN and UNKNOWN: EvtMask = 11");
  EXPECT_EQ(ReceiveErrorText(platform::line_error::kParity | platform::line_error::kBreak),
            "RX Error: PARITY and BREAK: EvtMask = 20");
}

// Records every callback in call order so a test can compare whole sequences. Message numbers come
// back as "#" and the number, e.g. "#602", so the texts show which messages were used.
class RecordingView : public SerialLinesView {
 public:
  std::string MessageText(int number) const override { return "#" + std::to_string(number); }
  void StatusMessage(std::string_view text) override { status.emplace_back(text); }
  void Warning(std::string_view text) override { warnings.emplace_back(text); }
  void HostLineData(std::string_view bytes) override { host.emplace_back(bytes); }
  void CaptionLineChanged(bool open) override { caption_open.push_back(open); }
  std::vector<std::string> status;
  std::vector<std::string> warnings;
  std::vector<std::string> host;
  std::vector<bool> caption_open;
};

class SerialLinesTest : public ::testing::Test {
 protected:
  // Both lines are enabled and given device names; a device opens only if the test has added it to
  // the virtual ports.
  SerialLinesTest() {
    settings.SetBool(Key::kAcia1HostEnabled, true);
    settings.SetBool(Key::kAcia2CaptionEnabled, true);
    settings.SetText(Key::kAcia1Device, "/dev/host");
    settings.SetText(Key::kAcia2Device, "/dev/captions");
  }
  std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
  config::Settings settings = config::Settings::Defaults(96);
  telvane::testing::VirtualSerialPorts ports;
  RecordingView view;
  // Declared after settings, ports and view, which SerialLines is given at construction; members
  // are built in declaration order, so those three exist first.
  SerialLines lines{settings, ports, view};
};

TEST_F(SerialLinesTest, ALineThatDoesNotOpenIsSwitchedOffWithAWarning) {
  ports.Add("/dev/captions");
  lines.OpenLines();
  EXPECT_FALSE(lines.host().IsOpen());
  EXPECT_TRUE(lines.caption().IsOpen());
  // One warning for the host line that failed to open, made of two message numbers.
  EXPECT_EQ(view.warnings, (std::vector<std::string>{"#602 #604"}));
  // The failed line's enable setting is switched off, so the test sets it again before reopening.
  EXPECT_FALSE(settings.Bool(Key::kAcia1HostEnabled));
  EXPECT_TRUE(settings.Bool(Key::kAcia2CaptionEnabled));
  EXPECT_EQ(view.caption_open, (std::vector<bool>{true}));
  // Each line has its own read timeout: 150 ms on the caption line here, 250 ms on the host line
  // below.
  EXPECT_EQ(ports.Find("/dev/captions")->settings.read_timeout_ms, 150);

  ports.Add("/dev/host");
  settings.SetBool(Key::kAcia1HostEnabled, true);
  lines.OpenLines();  // Reset Serial Ports: both closed, then opened again
  EXPECT_TRUE(lines.host().IsOpen());
  // A second open of the caption device shows that reopening closes and opens the line that was
  // already open too.
  EXPECT_EQ(ports.Find("/dev/captions")->opens, 2);
  EXPECT_EQ(ports.Find("/dev/host")->settings.read_timeout_ms, 250);
  // The caption line's close and reopen are both reported, after its first open.
  EXPECT_EQ(view.caption_open, (std::vector<bool>{true, false, true}));
}

// The NUL bytes are dropped but the bytes after each one are kept, and the block arrives as one
// string.
TEST_F(SerialLinesTest, HostDataKeepsWhatFollowsANul) {
  ports.Add("/dev/host");
  lines.OpenLines();
  const std::uint8_t block[] = {'A', 'B', 0, 'C', 'D', 0};
  ports.Receive("/dev/host", block);
  EXPECT_EQ(view.host, (std::vector<std::string>{"ABCD"}));
}

// Status texts carry message #809 for the host line and #810 for the caption line. A hang-up is
// reported with the device path, marks the caption line closed, and makes later writes return
// kClosed.
TEST_F(SerialLinesTest, EventsReachTheStatusLine) {
  ports.Add("/dev/host");
  ports.Add("/dev/captions");
  lines.OpenLines();
  ports.LineError("/dev/host", platform::line_error::kParity);
  ports.LineError("/dev/captions", platform::line_error::kBreak);
  EXPECT_TRUE(lines.host().IsOpen());  // line errors never close the port
  ports.HangUp("/dev/captions", "the line closed");
  EXPECT_FALSE(lines.caption().IsOpen());
  EXPECT_EQ(lines.caption().Write(std::string_view("X")), platform::WriteResult::kClosed);
  EXPECT_EQ(view.status, (std::vector<std::string>{"#809 RX Error: PARITY: EvtMask = 4",
                                                   "#810 RX Error: BREAK: EvtMask = 16",
                                                   "#810 /dev/captions: the line closed"}));
  EXPECT_EQ(view.caption_open, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace telvane::devices
