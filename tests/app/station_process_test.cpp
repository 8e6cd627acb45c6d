// Two real stations of the program on one machine, each with its own program directory,
// configuration and runtime directory, linked over loopback, with operators at their keyboards
// (an X server without a screen and xdotool press the keys). What each station prompts is read
// from its remote prompting port: the segments it feeds its card, "&&4" at each new page and
// "&&3" at the end. And a text poked into a running program's DDE item by telvane-tool.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <thread>

#include "child_process.h"
#include "support/temp_dir.h"

namespace telvane::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A copy of the program directory with the demo and a configuration.
struct Station {
  explicit Station(const std::string& ini) {
    for (const auto& e : fs::directory_iterator(TELVANE_BIN_DIR)) {
      const std::string name = e.path().filename().string();
      if (name == "telvane" || (e.is_regular_file() && name.find('.') != std::string::npos)) {
        fs::copy_file(e.path(), dir.File(name));
      }
    }
    fs::permissions(dir.File("telvane"), fs::perms::owner_all);
    fs::copy_file(TELVANE_SOURCE_DIR "/examples/demo.tvl", dir.File("demo.tvl"));
    dir.Write("telvn32.ini", ini);
  }
  std::map<std::string, std::string> Env(const std::string& display) const {
    std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", runtime.path()}};
    if (display.empty()) {
      env["QT_QPA_PLATFORM"] = "offscreen";
    } else {
      env["QT_QPA_PLATFORM"] = "xcb";
      env["DISPLAY"] = display;
    }
    return env;
  }
  testing::TempDir dir;
  testing::TempDir runtime;
};

bool PortFree(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return free;
}

// A base port b where b + 1 (the master/slave server) and b + 2 (remote prompting) are free.
int FreeBase(std::mt19937& random) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    const int base = 20000 + static_cast<int>(random() % 40000);
    if (PortFree(base + 1) && PortFree(base + 2)) return base;
  }
  return 0;
}

// What a station prompts, as its remote prompting clients receive it.
class PromptFeed {
 public:
  explicit PromptFeed(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~PromptFeed() { ::close(fd_); }
  bool connected() const { return connected_; }
  void Read() {
    pollfd p{fd_, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0) {
      char buffer[65536];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return;
      bytes_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // The texts of the first count segments of the newest page, once that many have come.
  std::vector<std::string> NewestPage(std::size_t count) const {
    const std::size_t page = bytes_.rfind("&&4");
    if (page == std::string::npos || page < mark_) return {};
    std::vector<std::string> segments;
    std::size_t at = page + 3;
    while (segments.size() < count && at + 3 <= bytes_.size() && bytes_.compare(at, 2, "&&") == 0) {
      const std::size_t end = bytes_.find('\xFF', at + 3);
      if (end == std::string::npos) break;
      std::string text;
      for (std::size_t i = at + 3; i + 1 < end; i += 2) text.push_back(bytes_[i]);
      segments.push_back(text);
      at = end + 1;
    }
    return segments.size() == count ? segments : std::vector<std::string>{};
  }
  std::string Since() const { return bytes_.substr(std::min(mark_, bytes_.size()), 40); }
  bool Stopped() const { return bytes_.size() >= 3 && bytes_.rfind("&&3") > bytes_.rfind("&&4"); }
  // Pages from here on only: what came before is an earlier start.
  void Mark() {
    Read();
    mark_ = bytes_.size();
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string bytes_;
  std::size_t mark_ = 0;
};

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

class Keyboard {
 public:
  Keyboard(std::string display, pid_t pid) : display_(std::move(display)), pid_(pid) {}
  bool Find() {
    const std::string ids =
        Run("DISPLAY=" + display_ + " xdotool search --all --onlyvisible --pid " +
            std::to_string(pid_) + " --name 'Telvane 32' 2>/dev/null");
    window_ = ids.substr(0, ids.find('\n'));
    return !window_.empty();
  }
  // Keys to the station's main window, which takes the focus first.
  void Press(const std::string& keys) {
    Run("DISPLAY=" + display_ + " xdotool windowfocus --sync " + window_ + " key --delay 80 " +
        keys + " 2>/dev/null");
  }

 private:
  std::string display_;
  pid_t pid_;
  std::string window_;
};

bool Found(const std::string& program) {
  return !Run("command -v " + program + " 2>/dev/null").empty();
}

TEST(StationProcesses, OneStationFollowsTheOtherWhoseOperatorActedLast) {
  if (!Found("Xvfb") || !Found("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
  // Xvfb picks a free display itself; one started at the same moment by another program may
  // take the same number, so a server that reports none is replaced by a new one.
  std::unique_ptr<testing::ChildProcess> xvfb;
  std::smatch number;
  for (int attempt = 0; attempt < 4 && number.empty(); ++attempt) {
    xvfb = std::make_unique<testing::ChildProcess>(
        "/usr/bin/Xvfb",
        std::vector<std::string>{"-displayfd", "2", "-screen", "0", "1600x1200x24", "-nolisten",
                                 "tcp"},
        std::map<std::string, std::string>{});
    Eventually(
        [&] {
          xvfb->WaitForOutput("\n", 100ms);
          return std::regex_search(xvfb->output(), number, std::regex("(^|\n)([0-9]+)\n"));
        },
        10s);
  }
  ASSERT_FALSE(number.empty()) << xvfb->output();
  const std::string display = ":" + number[2].str();

  std::mt19937 random(std::random_device{}());
  const int base_a = FreeBase(random);
  int base_b = FreeBase(random);
  while (base_b == base_a || std::abs(base_b - base_a) < 3) base_b = FreeBase(random);
  ASSERT_TRUE(base_a != 0 && base_b != 0);
  auto ini = [](int own, int partner) {
    return "[Main]\r\nRemote Control Port Number=" + std::to_string(own) +
           "\r\nRemote Prompting Control=1\r\nRemote Prompting Port Number=" +
           std::to_string(own + 2) + "\r\n[Constants]\r\nMaster/Slave=1\r\nSlave IP Address=" +
           "127.0.0.1:" + std::to_string(partner + 1) + "\r\n";
  };
  Station a(ini(base_a, base_b));
  Station b(ini(base_b, base_a));
  testing::ChildProcess program_a(a.dir.File("telvane"), {a.dir.File("demo.tvl")}, a.Env(display));
  testing::ChildProcess program_b(b.dir.File("telvane"), {b.dir.File("demo.tvl")}, b.Env(display));
  ASSERT_TRUE(program_a.WaitForOutput("Telvane Started", 120s)) << program_a.output();
  ASSERT_TRUE(program_b.WaitForOutput("Telvane Started", 120s)) << program_b.output();
  Keyboard keys_a(display, program_a.pid());
  Keyboard keys_b(display, program_b.pid());
  ASSERT_TRUE(Eventually([&] { return keys_a.Find() && keys_b.Find(); }, 30s));

  PromptFeed feed_a(base_a + 2);
  PromptFeed feed_b(base_b + 2);
  ASSERT_TRUE(feed_a.connected() && feed_b.connected());

  // M/S Mode at both stations.
  keys_a.Press("F11");
  keys_b.Press("F11");
  ASSERT_TRUE(program_a.WaitForOutput("Connected 127.0.0.1", 30s)) << program_a.output();
  ASSERT_TRUE(program_b.WaitForOutput("Connected 127.0.0.1", 30s)) << program_b.output();

  auto same_page = [&](std::vector<std::string>& page) {
    return Eventually(
        [&] {
          feed_a.Read();
          feed_b.Read();
          const auto on_a = feed_a.NewestPage(6);
          if (on_a.empty() || on_a != feed_b.NewestPage(6)) return false;
          page = on_a;
          return true;
        },
        30s);
  };
  auto both_stopped = [&] {
    return Eventually(
        [&] {
          feed_a.Read();
          feed_b.Read();
          return feed_a.Stopped() && feed_b.Stopped();
        },
        30s);
  };

  // A's operator starts: B prompts the same lines.
  keys_a.Press("F9");
  std::vector<std::string> first;
  ASSERT_TRUE(same_page(first)) << program_a.output() << program_b.output();

  // B's operator stops: B leads, and A stops with it.
  keys_b.Press("ctrl+F9");
  ASSERT_TRUE(both_stopped()) << program_a.output() << program_b.output();

  // B's operator starts again: A, stopped, can only start because B leads now.
  // An operator takes a breath between stopping and starting again.
  std::this_thread::sleep_for(3s);
  feed_a.Mark();
  feed_b.Mark();
  keys_b.Press("F9");
  std::vector<std::string> again;
  ASSERT_TRUE(same_page(again)) << "A: " << feed_a.Since() << "\nB: " << feed_b.Since();
  EXPECT_EQ(again, first);

  // A's operator stops: the lead is A's again, and B stops.
  keys_a.Press("ctrl+F9");
  ASSERT_TRUE(both_stopped()) << program_a.output() << program_b.output();
}

TEST(StationProcesses, TextPokedWithTheToolReachesTheStatusLine) {
  Station s("");
  testing::ChildProcess program(s.dir.File("telvane"), {}, s.Env(""));
  ASSERT_TRUE(program.WaitForOutput("Telvane Started", 120s)) << program.output();
  const std::string tool = std::string(TELVANE_BIN_DIR) + "/telvane-tool";
  testing::ChildProcess send(tool, {"dde-send", "telvane|TMainForm", "Floor: two minutes"},
                             s.Env(""));
  EXPECT_EQ(send.WaitForExit(30s), 0) << send.output();
  EXPECT_TRUE(program.WaitForOutput("Floor: two minutes", 30s)) << program.output();
  // Names that would leave the conversations' directory are refused.
  testing::ChildProcess escape(tool, {"dde-send", "../telvane|TMainForm", "x"}, s.Env(""));
  EXPECT_EQ(escape.WaitForExit(30s), 2);
  EXPECT_NE(escape.output().find(".."), std::string::npos);
}

TEST(StationProcesses, TheToolOffersAConversationThatNobodyElseOffers) {
  testing::TempDir runtime;
  const std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", runtime.path()}};
  const std::string tool = std::string(TELVANE_BIN_DIR) + "/telvane-tool";
  testing::ChildProcess nobody(tool, {"dde-send", "UpDown|Conference Stand Control", "x"}, env);
  EXPECT_EQ(nobody.WaitForExit(30s), 1);
  testing::ChildProcess stand(tool, {"dde-listen", "UpDown|Conference Stand Control"}, env);
  ASSERT_TRUE(stand.WaitForOutput("offering", 30s)) << stand.output();
  testing::ChildProcess second(tool, {"dde-listen", "UpDown|Conference Stand Control"}, env);
  EXPECT_EQ(second.WaitForExit(30s), 1);
  EXPECT_NE(second.output().find("another program offers"), std::string::npos);
  testing::ChildProcess send(tool, {"dde-send", "UpDown|Conference Stand Control", "MIC UP"}, env);
  EXPECT_EQ(send.WaitForExit(30s), 0) << send.output();
}

}  // namespace
}  // namespace telvane::app
