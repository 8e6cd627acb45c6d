// The network card's framing, and the transport against the display's end over in-memory TCP.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/display_link.h"
#include "devices/network_card_protocol.h"
#include "devices/network_card_transport.h"
#include "devices/prompt_card.h"
#include "support/virtual_host.h"

namespace telvane::devices {
namespace {

using Bytes = std::vector<std::uint8_t>;
using netcard::FrameKind;
using netcard::FrameReader;

// Concatenates the parts in the order given.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Drains every complete frame. A partial frame stays buffered in the reader.
std::vector<netcard::Frame> ReadAll(FrameReader& reader) {
  std::vector<netcard::Frame> frames;
  while (reader.HasFrame()) frames.push_back(reader.TakeFrame());
  return frames;
}

// The same two frames are fed once whole and once a byte at a time. Both ways must give exactly
// the same two payloads.
TEST(NetworkCardFraming, FramesKeepTheirBoundariesWholeOrByteByByte) {
  const std::vector<std::uint32_t> first = {0x0E0000};
  const std::vector<std::uint32_t> second = {0x020000, 0x0502FF01, 0xDEADBEEF};
  const Bytes stream = Join({netcard::EncodeWords(first), netcard::EncodeWords(second)});
  for (const bool byte_by_byte : {false, true}) {
    // A display-side reader accepts words frames. The program side, used below, accepts taken and
    // events frames instead.
    FrameReader reader(FrameReader::Side::kDisplay);
    std::vector<netcard::Frame> frames;
    if (byte_by_byte) {
      for (const std::uint8_t byte : stream) {
        // Frames are drained after every byte, so each frame must come out just when its last byte
        // arrives and not before.
        ASSERT_TRUE(reader.Receive(std::span(&byte, 1)).ok());
        const auto got = ReadAll(reader);
        frames.insert(frames.end(), got.begin(), got.end());
      }
    } else {
      ASSERT_TRUE(reader.Receive(stream).ok());
      frames = ReadAll(reader);
    }
    ASSERT_EQ(frames.size(), 2U) << byte_by_byte;
    EXPECT_EQ(netcard::WordsOf(frames[0].payload), first);
    EXPECT_EQ(netcard::WordsOf(frames[1].payload), second);
    // Once the last byte is delivered, nothing partial remains.
    EXPECT_EQ(reader.buffered(), 0U);
  }

  // The program side sees a taken frame with no payload and an events frame carrying its bytes
  // unchanged.
  FrameReader program(FrameReader::Side::kProgram);
  const Bytes events = {'N', 'U', 45};
  ASSERT_TRUE(program.Receive(Join({netcard::EncodeTaken(), netcard::EncodeEvents(events)})).ok());
  const auto frames = ReadAll(program);
  ASSERT_EQ(frames.size(), 2U);
  EXPECT_EQ(frames[0].kind, FrameKind::kTaken);
  EXPECT_EQ(frames[1].payload, events);
}

TEST(NetworkCardFraming, GarbageEndsTheStream) {
  // Builds an 8-byte header: two marker bytes, the kind, a reserved zero byte, then the length
  // little-endian. For example, length 6 gives 6, 0, 0, 0.
  const auto header = [](std::uint8_t kind, std::uint32_t length) {
    return Bytes{'T',
                 'V',
                 kind,
                 0,
                 static_cast<std::uint8_t>(length),
                 static_cast<std::uint8_t>(length >> 8),
                 static_cast<std::uint8_t>(length >> 16),
                 static_cast<std::uint8_t>(length >> 24)};
  };
  struct Case {
    const char* name;
    FrameReader::Side side;
    Bytes bytes;
  };
  // The names fix the kinds: 1 is words, 2 events, 3 taken. 0x7FFFFFFC is a multiple of four, so
  // that case is refused for its length, not its alignment.
  const std::vector<Case> cases = {
      {"text", FrameReader::Side::kDisplay, Bytes{'G', 'E', 'T', ' ', '/'}},
      {"events sent to the display", FrameReader::Side::kDisplay,
       netcard::EncodeEvents(Bytes{'N'})},
      {"words sent to the program", FrameReader::Side::kProgram, netcard::EncodeWords({{1}})},
      {"unknown kind", FrameReader::Side::kDisplay, header(9, 4)},
      {"reserved byte", FrameReader::Side::kDisplay, Bytes{'T', 'V', 1, 1}},
      {"words not a multiple of four", FrameReader::Side::kDisplay, header(1, 6)},
      {"empty words frame", FrameReader::Side::kDisplay, header(1, 0)},
      {"words frame too long", FrameReader::Side::kDisplay, header(1, 0x7FFFFFFC)},
      {"events frame too long", FrameReader::Side::kProgram, header(2, 100000)},
      {"taken frame with a payload", FrameReader::Side::kProgram, header(3, 1)},
  };
  for (const Case& c : cases) {
    FrameReader reader(c.side);
    // Good frames first: they are delivered; the garbage is refused and so is all after it.
    const Bytes good = c.side == FrameReader::Side::kDisplay ? netcard::EncodeWords({{7}})
                                                             : netcard::EncodeTaken();
    // Receive reports the failure, yet the good frame ahead of the garbage is still delivered.
    EXPECT_FALSE(reader.Receive(Join({good, c.bytes})).ok()) << c.name;
    EXPECT_EQ(ReadAll(reader).size(), 1U) << c.name;
    // After a refusal the reader stays refused, even for a frame that alone would be good.
    EXPECT_FALSE(reader.Receive(good).ok()) << c.name;
    EXPECT_FALSE(reader.HasFrame()) << c.name;
    // Nothing of a refused frame is held.
    EXPECT_EQ(reader.buffered(), 0U) << c.name;
  }
}

// Member order matters: vh comes before the display and card that use it, and display_card before
// the DisplayLink built on it.
struct Link {
  testing::VirtualHost vh;
  SoftCard display_card;
  std::unique_ptr<DisplayLink> display =
      std::make_unique<DisplayLink>(vh.network, display_card, vh.clock);
  NetworkCardTransport* transport = nullptr;
  PromptCard card{vh.clock, vh.loop};
  std::vector<std::string> lost;
  int up = 0;

  explicit Link(NetworkCardTransport::Options options = {}) {
    EXPECT_TRUE(display->Listen(5290).ok());
    auto owned = std::make_unique<NetworkCardTransport>(vh.network, vh.timers, options);
    // Handlers are set before Open, so the first link-up is counted.
    owned->SetHandlers({.on_link_up = [this] { ++up; },
                        .on_link_lost = [this](const std::string& r) { lost.push_back(r); }});
    transport = owned.get();
    card.Open(std::move(owned));
    // One loop step lets the connection complete, so up is 1 when the constructor returns.
    vh.loop.Advance(10);
  }
};

TEST(NetworkCardTransport, CarriesWritesAndEventsAndBoundsWhatIsInFlight) {
  Link link;
  ASSERT_TRUE(link.transport->ready());
  EXPECT_EQ(link.up, 1);
  ASSERT_TRUE(link.card.SendCommand(0x0E0000));
  // Bytes count as in flight from the send until the display takes them. The wait below brings the
  // count back to zero.
  EXPECT_GT(link.transport->in_flight_bytes(), 0U);
  EXPECT_TRUE(link.card.WaitForEvent(CardEvent::kInitialised, 1000));
  EXPECT_TRUE(link.display_card.initialised());
  EXPECT_EQ(link.transport->in_flight_bytes(), 0U);

  // A hand controller's key on the display reaches the program as the card's event.
  link.display_card.HandSpeed(44);
  link.display->FlushEvents();
  link.vh.loop.Advance(10);
  link.card.ReadEvents();
  const auto event = link.card.TakeEvent();
  ASSERT_TRUE(event);
  EXPECT_EQ(*event, (CardEvent{CardEvent::kSpeed, 44}));

  // A display that stops taking what is sent is dropped once too much waits.
  NetworkCardTransport::Options tight;
  // The loop is not advanced between the two sends below, so nothing is taken and the second send
  // overflows the 64-byte bound.
  tight.max_in_flight_bytes = 64;
  Link stuck(tight);
  ASSERT_TRUE(stuck.transport->ready());
  const std::vector<std::uint32_t> words(8, 0);
  EXPECT_TRUE(stuck.card.SendData(words));
  // The send that overflows fails and drops the link itself, reporting the loss exactly once.
  EXPECT_FALSE(stuck.card.SendData(words));
  ASSERT_EQ(stuck.lost.size(), 1U);
  EXPECT_EQ(stuck.lost[0], "presenter display stopped taking what was sent");
  EXPECT_FALSE(stuck.transport->ready());
}

TEST(NetworkCardTransport, ReconnectsWhenTheDisplayReturns) {
  Link link;
  ASSERT_TRUE(link.transport->ready());

  // Closing the display's end is seen after one loop step.
  link.display.reset();
  link.vh.loop.Advance(10);
  ASSERT_EQ(link.lost.size(), 1U);
  EXPECT_FALSE(link.card.SendCommand(0));
  // Retries against nobody are not reported again.
  link.vh.loop.Advance(5000);
  EXPECT_EQ(link.lost.size(), 1U);
  EXPECT_EQ(link.up, 1);

  // The new display reuses the same display card and port, so the card's retry finds it without
  // being reopened.
  link.display = std::make_unique<DisplayLink>(link.vh.network, link.display_card, link.vh.clock);
  ASSERT_TRUE(link.display->Listen(5290).ok());
  link.vh.loop.Advance(1000);
  EXPECT_TRUE(link.transport->ready());
  EXPECT_EQ(link.up, 2);
  EXPECT_TRUE(link.card.SendCommand(0x0E0000));
  EXPECT_TRUE(link.card.WaitForEvent(CardEvent::kInitialised, 1000));
}

TEST(DisplayLink, RefusesAStreamThatIsNotOursAndTakesTheNextProgram) {
  testing::VirtualHost vh;
  SoftCard card;
  DisplayLink display(vh.network, card, vh.clock);
  std::vector<std::string> log;
  display.on_log = [&](const std::string& line) { log.push_back(line); };
  ASSERT_TRUE(display.Listen(5290).ok());

  bool closed = false;
  // Only on_closed is set, to observe the display hanging up on the peer.
  platform::TcpHandler handler;
  handler.on_closed = [&] { closed = true; };
  auto peer = vh.network.Connect("127.0.0.1", 5290, handler);
  vh.loop.Advance(10);
  ASSERT_TRUE(display.connected());
  const std::string garbage = "GET / HTTP/1.0\r\n\r\n";
  // An HTTP request line rather than a framed stream, so the display's reader refuses it at once.
  peer->Write({reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size()});
  vh.loop.Advance(10);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(display.connected());
  EXPECT_EQ(log.back(),
            "program connection ended: refused the stream: not a presenter display stream");

  // The transport is never opened on a card, yet it connects and becomes ready on its own. This
  // shows the display takes a new program after refusing the peer.
  auto program = std::make_unique<NetworkCardTransport>(vh.network, vh.timers,
                                                        NetworkCardTransport::Options{});
  vh.loop.Advance(10);
  EXPECT_TRUE(program->ready());
  EXPECT_TRUE(display.connected());
}

// Who may put pages on the display: with a key, only a sender that proves it, from anywhere;
// without one, only a sender on the display's machine.
TEST(DisplayLink, TakesPagesOnlyFromASenderItTrusts) {
  struct Case {
    const char* name;
    const char* display_key;
    const char* program_key;
    const char* program_address;
    bool up;
    const char* lost;         // what the program reports, when it does not come up
    const char* display_log;  // the display's last line about the sender
  };
  const Case cases[] = {
      {"same key", "s3cret", "s3cret", "127.0.0.1", true, "", "program connected from 127.0.0.1"},
      {"same key, far sender", "s3cret", "s3cret", "10.1.2.3", true, "",
       "program connected from 10.1.2.3"},
      {"wrong key", "s3cret", "guess", "127.0.0.1", false, "presenter display refused the key",
       "refused a sender from 127.0.0.1: wrong key"},
      {"no key at the program", "s3cret", "", "127.0.0.1", false,
       "presenter display asks for a key and none is set", ""},
      {"no key at the display", "", "s3cret", "127.0.0.1", false,
       "presenter display did not ask for the key", ""},
      {"no keys, far sender", "", "", "10.1.2.3", false,
       "the presenter display closed the connection",
       "refused a sender from 10.1.2.3: not on this machine and no key is set"},
  };
  for (const Case& c : cases) {
    testing::VirtualHost vh;
    // The virtual network reports this address as where the sender connects from, which decides
    // the two far-sender cases.
    vh.network.peer_address = c.program_address;
    SoftCard display_card;
    DisplayLink display(vh.network, display_card, vh.clock);
    std::vector<std::string> log;
    display.on_log = [&](const std::string& line) { log.push_back(line); };
    display.SetKey(c.display_key);
    ASSERT_TRUE(display.Listen(5290).ok());
    NetworkCardTransport::Options options;
    options.key = c.program_key;
    auto owned = std::make_unique<NetworkCardTransport>(vh.network, vh.timers, options);
    NetworkCardTransport* transport = owned.get();
    std::vector<std::string> lost;
    transport->SetHandlers(
        {.on_link_up = [] {}, .on_link_lost = [&](const std::string& r) { lost.push_back(r); }});
    PromptCard card{vh.clock, vh.loop};
    card.Open(std::move(owned));
    // Long enough for every retry to have been refused again, and reported only once.
    vh.loop.Advance(10'000);
    EXPECT_EQ(transport->ready(), c.up) << c.name;
    if (c.up) {
      EXPECT_TRUE(display.connected()) << c.name;
    }
    if (c.up) {
      EXPECT_TRUE(lost.empty()) << c.name;
      ASSERT_TRUE(card.SendCommand(0x0E0000)) << c.name;
      EXPECT_TRUE(card.WaitForEvent(CardEvent::kInitialised, 1000)) << c.name;
    } else {
      // Exactly one report, even though the program retried the whole time.
      EXPECT_EQ(lost, std::vector<std::string>{c.lost}) << c.name;
      EXPECT_FALSE(display_card.initialised()) << c.name;
    }
    // Only cases that name a display line check the log. The others expect no particular line.
    if (*c.display_log != 0) {
      const auto found = std::find(log.begin(), log.end(), c.display_log);
      EXPECT_NE(found, log.end()) << c.name;
      // Refusals of one address are logged once a minute however often it tries.
      EXPECT_EQ(std::count(log.begin(), log.end(), c.display_log), 1) << c.name;
    }
  }
}

TEST(DisplayLink, ASenderWithoutTheKeyCannotDisplaceTheProgramOnAir) {
  testing::VirtualHost vh;
  SoftCard display_card;
  DisplayLink display(vh.network, display_card, vh.clock);
  display.SetKey("s3cret");
  ASSERT_TRUE(display.Listen(5290).ok());
  NetworkCardTransport::Options options;
  options.key = "s3cret";
  auto owned = std::make_unique<NetworkCardTransport>(vh.network, vh.timers, options);
  NetworkCardTransport* transport = owned.get();
  PromptCard card{vh.clock, vh.loop};
  card.Open(std::move(owned));
  vh.loop.Advance(10);
  ASSERT_TRUE(transport->ready());

  // Silent senders and one that sends pages without the key come and go.
  std::vector<std::shared_ptr<platform::TcpConnection>> intruders;
  // Three connections with no handlers that never prove the key. The first two stay silent.
  for (int i = 0; i < 3; ++i) intruders.push_back(vh.network.Connect("127.0.0.1", 5290, {}));
  vh.loop.Advance(10);
  // A words frame sent without the key must not reach the display card.
  intruders.back()->Write(netcard::EncodeWords(std::vector<std::uint32_t>{0x0E0000}));
  vh.loop.Advance(10);
  EXPECT_FALSE(display_card.initialised());
  // The keyed program stays the connected one and can still initialise the display afterwards.
  EXPECT_TRUE(display.connected());
  ASSERT_TRUE(transport->ready());
  ASSERT_TRUE(card.SendCommand(0x0E0000));
  EXPECT_TRUE(card.WaitForEvent(CardEvent::kInitialised, 1000));
}

}  // namespace
}  // namespace telvane::devices
