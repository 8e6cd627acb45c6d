// telvane-display: the presenter's display. It listens for the operator's program, hosts a
// soft prompt card fed by the network card and shows its picture, full screen by default.

#include <sys/resource.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHostAddress>
#include <QScreen>
#include <QTimer>
#include <csignal>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "devices/display_link.h"
#include "devices/soft_card.h"
#include "devices/ui/presenter_display.h"
#include "platform/qt/qt_host.h"

namespace {

// Written only by RequestStop inside a signal handler, where a volatile sig_atomic_t is the type
// that may be set. The 50 ms poll timer in main reads it and quits the event loop from ordinary
// code.
volatile std::sig_atomic_t stop_requested = 0;

// A nice value for setpriority: anything below the default of 0 ranks the process ahead of normal
// work.
constexpr int kRaisedNice = -10;

// Only sets the flag, since a signal handler may do only async-signal-safe work; the quit itself
// happens at the next poll.
void RequestStop(int) {
  stop_requested = 1;
}

// The defaults give a full-screen display on the first monitor, listening on loopback. An empty
// frame_log, screenshot or key turns that feature off.
struct Arguments {
  std::string host = "127.0.0.1";
  std::uint16_t port = 5290;
  int screen = 0;
  bool mirror_horizontal = false;
  bool mirror_vertical = false;
  bool windowed = false;
  std::string frame_log;
  std::string screenshot;
  std::string key;
};

void Usage(std::ostream& out) {
  out << "usage: telvane-display [--listen HOST:PORT] [--key-file FILE] [--screen N]\n"
         "                       [--mirror h|v|hv] [--windowed] [--frame-log FILE]\n"
         "                       [--screenshot FILE]\n"
         "  --listen HOST:PORT   address to take the operator's program on (127.0.0.1:5290;\n"
         "                       0.0.0.0:5290 for every interface)\n"
         "  --key-file FILE      the key shared with the program (its first line, as \"Key\" in\n"
         "                       [Presenter Display]); the program must prove it before a\n"
         "                       page is shown. Without a key only this machine may send\n"
         "  --key KEY            the key itself (seen by every user of the machine in the\n"
         "                       process list: prefer --key-file)\n"
         "  --screen N           the monitor to fill, 0 first (0)\n"
         "  --mirror h|v|hv      mirror the picture for a glass: across, upside down, both\n"
         "  --windowed           a window instead of full screen\n"
         "  --frame-log FILE     write each frame: number, advance and position in screen\n"
         "                       lines, speed\n"
         "  --screenshot FILE    write the field as PNG on P and when the display ends\n"
      << telvane::ui::PresenterDisplayKeys();
}

// Each value option takes the next word. An option missing its value, an unknown word or a bad
// value returns nullopt, and main answers that with usage and exit code 2. A repeated option keeps
// its last value.
std::optional<Arguments> Parse(const std::vector<std::string>& args) {
  Arguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "--windowed") {
      parsed.windowed = true;
    } else if (arg == "--listen" && has_value) {
      const std::string value = args[++i];
      const auto colon = value.rfind(':');
      if (colon == std::string::npos) return std::nullopt;
      parsed.host = value.substr(0, colon);
      const int port = std::atoi(value.substr(colon + 1).c_str());
      if (port < 1 || port > 65535 || QHostAddress(QString::fromStdString(parsed.host)).isNull()) {
        return std::nullopt;
      }
      parsed.port = static_cast<std::uint16_t>(port);
    } else if (arg == "--key" && has_value) {
      parsed.key = args[++i];
      if (parsed.key.empty()) return std::nullopt;
    } else if (arg == "--key-file" && has_value) {
      std::ifstream file(args[++i]);
      // Only the first line is the key. A file that cannot be opened, or whose first line is
      // empty, rejects the arguments.
      if (!file || !std::getline(file, parsed.key) || parsed.key.empty()) return std::nullopt;
      // Drops a trailing carriage return left by a CRLF file, so it does not become part of the
      // key.
      if (parsed.key.back() == '\r') parsed.key.pop_back();
    } else if (arg == "--screen" && has_value) {
      // Not range-checked here: main falls back to the primary screen for an index outside the
      // list.
      parsed.screen = std::atoi(args[++i].c_str());
    } else if (arg == "--mirror" && has_value) {
      const std::string value = args[++i];
      if (value != "h" && value != "v" && value != "hv" && value != "vh") return std::nullopt;
      parsed.mirror_horizontal = value.find('h') != std::string::npos;
      parsed.mirror_vertical = value.find('v') != std::string::npos;
    } else if (arg == "--frame-log" && has_value) {
      parsed.frame_log = args[++i];
    } else if (arg == "--screenshot" && has_value) {
      parsed.screenshot = args[++i];
    } else {
      return std::nullopt;
    }
  }
  return parsed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // --help anywhere wins before parsing, so it works even next to invalid arguments.
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    }
  }
  const std::optional<Arguments> parsed = Parse(args);
  if (!parsed) {
    Usage(std::cerr);
    return 2;
  }
  // The presenter's picture must never wait behind other work on its machine: ask for a
  // raised priority, which the system grants where the display is allowed it (root,
  // CAP_SYS_NICE, a limit in limits.conf), and carry on without it elsewhere.
  if (setpriority(PRIO_PROCESS, 0, kRaisedNice) != 0) {
    std::cerr << "telvane-display: running at normal priority\n";
  }
  QApplication qt(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Telvane Presenter Display"));

  std::ofstream frame_log;
  if (!parsed->frame_log.empty()) {
    // Truncated so each run starts a fresh log. An unwritable path ends the program with 1 before
    // anything is shown.
    frame_log.open(parsed->frame_log, std::ios::trunc);
    if (!frame_log) {
      std::cerr << "telvane-display: cannot write " << parsed->frame_log << "\n";
      return 1;
    }
  }

  telvane::platform::qt::QtNetwork network(QHostAddress(QString::fromStdString(parsed->host)));
  telvane::devices::SoftCard card;
  telvane::platform::qt::QtClock clock;
  // The link joins the listening network, the soft card it feeds and the clock. The key is set
  // before Listen opens the port, and a failed Listen exits with 1.
  telvane::devices::DisplayLink link(network, card, clock);
  link.SetKey(parsed->key);
  link.on_log = [](const std::string& line) { std::cerr << "telvane-display: " << line << "\n"; };
  if (const telvane::Status listening = link.Listen(parsed->port); !listening) {
    std::cerr << "telvane-display: cannot listen on " << parsed->host << ":" << parsed->port << ": "
              << listening.error().message << "\n";
    return 1;
  }
  std::cerr << "telvane-display: listening on " << parsed->host << ":" << link.port()
            << (parsed->key.empty() ? ", senders on this machine only\n"
                                    : ", senders that prove the key\n");

  const QList<QScreen*> screens = QGuiApplication::screens();
  // A negative or too large --screen index falls back to the primary screen. If that is null too,
  // the refresh rate defaults to 60 and no geometry is set.
  QScreen* screen = parsed->screen >= 0 && parsed->screen < screens.size()
                        ? screens[parsed->screen]
                        : QGuiApplication::primaryScreen();
  telvane::ui::TPresenterDisplay::Options options;
  options.mirror_horizontal = parsed->mirror_horizontal;
  options.mirror_vertical = parsed->mirror_vertical;
  options.refresh_hz = screen != nullptr ? screen->refreshRate() : 60;
  // The display gets a pointer to frame_log, which lives in main until after the event loop
  // returns.
  options.frame_log = frame_log.is_open() ? &frame_log : nullptr;
  telvane::ui::TPresenterDisplay display(card, &link, options);

  // Runs on the display's screenshot request and once more after the event loop ends. Without
  // --screenshot it does nothing, and a failed write is only reported.
  const auto screenshot = [&] {
    if (parsed->screenshot.empty()) return;
    if (!display.WriteScreenshot(parsed->screenshot)) {
      std::cerr << "telvane-display: cannot write " << parsed->screenshot << "\n";
    }
  };
  QObject::connect(&display, &telvane::ui::TPresenterDisplay::ScreenshotRequested, screenshot);
  QObject::connect(&display, &telvane::ui::TPresenterDisplay::QuitRequested, &qt,
                   &QApplication::quit);

  // A display stopped by its service manager still writes what was asked of it.
  std::signal(SIGTERM, RequestStop);
  std::signal(SIGINT, RequestStop);
  // Every 50 ms the timer turns the flag set by the handler into an ordinary quit, so exec returns
  // normally and the closing screenshot is still written.
  QTimer stop_poll;
  QObject::connect(&stop_poll, &QTimer::timeout, [] {
    if (stop_requested != 0) QApplication::quit();
  });
  stop_poll.start(50);

  // The geometry is set before showing, so the display opens on the chosen monitor. A windowed
  // display is sized to the card's picture width by its visible rows.
  if (screen != nullptr) display.setGeometry(screen->geometry());
  if (parsed->windowed) {
    display.resize(telvane::devices::SoftCard::kPictureWidth, card.VisibleRows());
    display.show();
  } else {
    display.showFullScreen();
  }
  const int result = QApplication::exec();
  screenshot();
  return result;
}
