/*
 * Provides the platform layer's host services on Qt: a clock, timers, the event loop, message
 * boxes and file choosers, TCP and local stream connections with their servers, host-name lookup,
 * the clipboard and a snapshot of screen and printer facts. QtHost builds one of each and binds
 * them into a Host, together with POSIX serial ports that post onto the same QtEventLoop. Socket
 * and timer events arrive as Qt signals on the main thread and are forwarded to whatever handler
 * the core set at that moment. Work from other threads comes in through Post. Each connection owns
 * its socket and hands its deletion back to the event loop.
 */
#include "platform/qt/qt_host.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHostInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QMimeData>
#include <QPrinterInfo>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <type_traits>

#include "config/colours.h"
#include "store/code_pages.h"

namespace telvane::platform::qt {

QString FromCatalogue(std::string_view bytes) {
  // The bytes go through UTF-8 because QString::fromStdString reads UTF-8.
  return QString::fromStdString(store::CodePageToUtf8(bytes, store::kDefaultCodePage));
}

QColor ColourOf(std::uint32_t value) {
  if (config::IsSystemColour(value)) {
    const QPalette palette = QApplication::palette();
    // Only the low byte chooses the system colour: 0xFF00000D gives 13, the highlight; any number
    // other than 13 or 14 gives the window colour.
    switch (value & 0xFFu) {
      case 13:
        return palette.color(QPalette::Highlight);
      case 14:
        return palette.color(QPalette::HighlightedText);
      default:
        return palette.color(QPalette::Window);
    }
  }
  return QColor(config::RedOf(value), config::GreenOf(value), config::BlueOf(value));
}

LocalTime QtClock::LocalNow() const {
  // Date and time come from one reading, so a call made at midnight cannot pair the old date with
  // the new time.
  const QDateTime now = QDateTime::currentDateTime();
  return {now.date().year(), now.date().month(),  now.date().day(),
          now.time().hour(), now.time().minute(), now.time().second()};
}

namespace {

class QtTimer : public Timer {
 public:
  explicit QtTimer(std::function<void()> on_tick) {
    // The lambda owns the callback and is destroyed together with timer_, so the callback never
    // outlives this timer.
    QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(on_tick)] { tick(); });
  }
  // QTimer::start restarts a running timer with the new interval.
  void Start(Milliseconds interval) override { timer_.start(static_cast<int>(interval)); }
  void Stop() override { timer_.stop(); }
  bool IsActive() const override { return timer_.isActive(); }
  Milliseconds Interval() const override { return timer_.interval(); }

 private:
  QTimer timer_;
};

}  // namespace

std::unique_ptr<Timer> QtTimers::CreateTimer(std::function<void()> on_tick) {
  return std::make_unique<QtTimer>(std::move(on_tick));
}

void QtEventLoop::Post(std::function<void()> work) {
  // A functor queued on qApp runs on the application's thread at a later turn of its loop, so
  // other threads can call this.
  QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

bool QtEventLoop::WaitUntil(const std::function<bool()>& condition, Milliseconds timeout) {
  QElapsedTimer elapsed;
  elapsed.start();
  // The condition is tested before any waiting, so one that already holds returns true at once
  // without processing events.
  while (!condition()) {
    // A negative timeout waits forever; a timeout of 100 allows about ten 10 ms slices.
    if (timeout >= 0 && elapsed.elapsed() >= timeout) return false;
    // Each slice runs a nested loop, so sockets, timers and posted work can change the condition
    // while this waits.
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

BoxAnswer QtDialogs::MessageBox(std::string_view text, BoxKind kind, BoxButtons buttons) {
  QMessageBox box(parent_);
  box.setWindowTitle(QStringLiteral("Telvane 32"));
  box.setText(FromCatalogue(text));
  switch (kind) {
    case BoxKind::kPlain:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case BoxKind::kInformation:
      box.setIcon(QMessageBox::Information);
      break;
    case BoxKind::kWarning:
      box.setIcon(QMessageBox::Warning);
      break;
    case BoxKind::kError:
      box.setIcon(QMessageBox::Critical);
      break;
    case BoxKind::kConfirmation:
      box.setIcon(QMessageBox::Question);
      break;
  }
  switch (buttons) {
    case BoxButtons::kOk:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case BoxButtons::kOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case BoxButtons::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case BoxButtons::kYesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case BoxButtons::kYesCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
      break;
  }
  // Escape, closing the window or any button not listed above becomes kCancel.
  switch (box.exec()) {
    case QMessageBox::Ok:
      return BoxAnswer::kOk;
    case QMessageBox::Yes:
      return BoxAnswer::kYes;
    case QMessageBox::No:
      return BoxAnswer::kNo;
    default:
      return BoxAnswer::kCancel;
  }
}

namespace {

// "Text Files (*.txt)|*.txt|..." -> "Text Files (*.txt);;..."
QString QtFilter(std::string_view filter) {
  const QStringList parts = QString::fromStdString(std::string(filter)).split('|');
  QStringList names;
  // Even parts are display names and odd parts are the patterns; Qt reads the patterns from the
  // parentheses in the names, so the odd parts are dropped.
  for (int i = 0; i < parts.size(); i += 2) names << parts[i];
  return names.join(QStringLiteral(";;"));
}

// A window title from a menu caption: the access key's "&" is not shown ("&&" is one "&").
QString TitleOf(std::string_view caption) {
  QString title = FromCatalogue(caption);
  QString shown;
  for (qsizetype i = 0; i < title.size(); ++i) {
    // "&File" is shown as "File" and "A&&B" as "A&B"; an "&" at the very end is kept.
    if (title[i] == QLatin1Char('&') && i + 1 < title.size()) ++i;
    shown += title[i];
  }
  return shown;
}

std::optional<std::string> Chosen(const QString& path) {
  // The static choosers return an empty path when the user cancels.
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

}  // namespace

std::optional<std::string> QtDialogs::ChooseOpenFile(std::string_view title,
                                                     std::string_view start_dir,
                                                     std::string_view filter) {
  return Chosen(QFileDialog::getOpenFileName(
      parent_, TitleOf(title), QString::fromStdString(std::string(start_dir)), QtFilter(filter)));
}

std::optional<std::string> QtDialogs::ChooseSaveFile(std::string_view title,
                                                     std::string_view start_dir,
                                                     std::string_view filter) {
  return Chosen(QFileDialog::getSaveFileName(
      parent_, TitleOf(title), QString::fromStdString(std::string(start_dir)), QtFilter(filter)));
}

std::optional<std::string> QtDialogs::ChooseOpenFileOfType(std::string_view title,
                                                           std::string_view start_dir,
                                                           std::string_view filter,
                                                           int& filter_index) {
  const QStringList names = QtFilter(filter).split(QStringLiteral(";;"));
  QFileDialog dialog(parent_, TitleOf(title), QString::fromStdString(std::string(start_dir)));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(names);
  // filter_index counts from 1; an index out of range selects an empty name.
  dialog.selectNameFilter(names.value(filter_index - 1));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // A filter name that is not found gives indexOf -1, so filter_index becomes 0.
  filter_index = static_cast<int>(names.indexOf(dialog.selectedNameFilter())) + 1;
  return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> QtDialogs::ChooseSaveFileOfType(std::string_view title,
                                                           std::string_view start_dir,
                                                           std::string_view filter,
                                                           int& filter_index, bool* save_cloaked) {
  const QStringList names = QtFilter(filter).split(QStringLiteral(";;"));
  QFileDialog dialog(parent_, TitleOf(title), QString::fromStdString(std::string(start_dir)));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(names);
  dialog.selectNameFilter(names.value(filter_index - 1));
  QCheckBox* cloaked = nullptr;
  if (save_cloaked != nullptr) {
    // The check box lives in the chooser's own layout, so the chooser must be Qt's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Parented to the dialog, the box is deleted with it.
    cloaked = new QCheckBox(QStringLiteral("Save Cloaked"), &dialog);
    cloaked->setObjectName(QStringLiteral("SaveCloakedBox"));
    cloaked->setChecked(*save_cloaked);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      grid->addWidget(cloaked, grid->rowCount(), 0, 1, grid->columnCount());
    }
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  filter_index = static_cast<int>(names.indexOf(dialog.selectedNameFilter())) + 1;
  // The box's state is written back only when the user accepts, so a cancel leaves *save_cloaked
  // unchanged.
  if (cloaked != nullptr) *save_cloaked = cloaked->isChecked();
  return dialog.selectedFiles().first().toStdString();
}

namespace {

// A connection over a TCP or a local stream socket: the two differ only in how they close
// and name their peer.
template <class Socket>
class QtStreamConnection : public TcpConnection {
  static constexpr bool kTcp = std::is_same_v<Socket, QTcpSocket>;

 public:
  explicit QtStreamConnection(Socket* socket) : socket_(socket) {
    // Each lambda reads handler_ when the signal fires, so a handler set later still receives the
    // events that follow.
    QObject::connect(socket_, &Socket::connected, [this] {
      if (handler_.on_connected) handler_.on_connected();
    });
    QObject::connect(socket_, &Socket::readyRead, [this] {
      // The bytes are valid only during on_data; a receiver must copy what it keeps.
      const QByteArray bytes = socket_->readAll();
      if (handler_.on_data) {
        handler_.on_data({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                          static_cast<std::size_t>(bytes.size())});
      }
    });
    QObject::connect(socket_, &Socket::disconnected, [this] {
      if (handler_.on_closed) handler_.on_closed();
    });
    // Socket errors end here: they are reported, never passed on.
    QObject::connect(socket_, &Socket::errorOccurred, [this] {
      if (handler_.on_error) handler_.on_error(socket_->errorString().toStdString());
    });
  }
  ~QtStreamConnection() override {
    // Dropping every signal connection first stops the lambdas, which capture this, from firing
    // into a destroyed object.
    socket_->disconnect();
    socket_->abort();
    // Deletion is deferred so that a destructor running inside one of the socket's own signals
    // does not delete it mid-emission.
    socket_->deleteLater();
  }
  void SetHandler(TcpHandler handler) override { handler_ = std::move(handler); }
  void Write(std::span<const std::uint8_t> bytes) override {
    socket_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  }
  void Close() override {
    if constexpr (kTcp) {
      // A graceful close: Qt writes out the buffered bytes before the socket disconnects.
      socket_->disconnectFromHost();
    } else {
      socket_->disconnectFromServer();
    }
  }
  // A socket that is still connecting or is closing counts as not open.
  bool IsOpen() const override { return socket_->state() == Socket::ConnectedState; }
  std::string PeerAddress() const override {
    if constexpr (kTcp) {
      return socket_->peerAddress().toString().toStdString();
    } else {
      return "local";
    }
  }
  std::size_t PendingBytes() const override {
    // Bytes still in Qt's buffer and not yet handed to the system.
    return static_cast<std::size_t>(socket_->bytesToWrite());
  }

 private:
  Socket* socket_;
  TcpHandler handler_;
};

using QtConnection = QtStreamConnection<QTcpSocket>;

// A peer that vanished without a close (a cable pulled, a machine switched off) is found
// within about a minute and its connection closed, where the system's default would wait
// two hours; a peer that is alive and silent keeps its connection.
void KeepAlive(QTcpSocket& socket) {
  socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
  const int fd = static_cast<int>(socket.socketDescriptor());
  // 30 s of silence, then 3 probes 10 s apart: a dead peer is dropped after 30 + 3 × 10 = 60 s.
  const int idle_s = 30;
  const int interval_s = 10;
  const int probes = 3;
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle_s, sizeof idle_s);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval_s, sizeof interval_s);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}
using QtLocalConnection = QtStreamConnection<QLocalSocket>;

class QtServer : public TcpServer {
 public:
  QtServer(QHostAddress address, std::function<void(std::shared_ptr<TcpConnection>)> on_accept)
      : address_(std::move(address)) {
    QObject::connect(&server_, &QTcpServer::newConnection, [this, accept = std::move(on_accept)] {
      // One newConnection signal can stand for several peers, so the queue is drained.
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // A refused peer is reset at once: it never reaches the link and holds no buffer.
        if (!AdmitPeer(access_, socket->peerAddress().toString().toStdString())) {
          socket->abort();
          socket->deleteLater();
          continue;
        }
        // Without this the socket would stay a child of server_ and be deleted with it, under the
        // connection that owns it.
        socket->setParent(nullptr);
        KeepAlive(*socket);
        accept(std::make_shared<QtConnection>(socket));
      }
    });
  }
  void SetAccess(PeerAccess access) override { access_ = std::move(access); }
  bool Listen(std::uint16_t port) override {
    QHostAddress address = address_;
    // A bind address in the access rules overrides the one given at construction; an address that
    // does not parse fails the call before anything listens.
    if (!access_.bind_address.empty() &&
        !address.setAddress(QString::fromStdString(access_.bind_address))) {
      return false;
    }
    return server_.listen(address, port);
  }
  void Close() override { server_.close(); }
  bool IsListening() const override { return server_.isListening(); }
  // After Listen(0) this reports the port the system chose.
  std::uint16_t Port() const override { return server_.serverPort(); }

 private:
  QHostAddress address_;
  PeerAccess access_;
  QTcpServer server_;
};

}  // namespace

std::unique_ptr<TcpServer> QtNetwork::CreateServer(
    std::function<void(std::shared_ptr<TcpConnection>)> on_accept) {
  // Servers bind to the network's listen address, which defaults to every interface.
  return std::make_unique<QtServer>(listen_address_, std::move(on_accept));
}

std::shared_ptr<TcpConnection> QtNetwork::Connect(std::string_view host, std::uint16_t port,
                                                  TcpHandler handler) {
  auto* socket = new QTcpSocket();
  // The socket has no parent; the connection owns it.
  auto connection = std::make_shared<QtConnection>(socket);
  connection->SetHandler(std::move(handler));
  // The handler is in place before connecting starts, so no event is missed. The call returns at
  // once, and the outcome arrives as on_connected or on_error.
  socket->connectToHost(QString::fromStdString(std::string(host)), port);
  return connection;
}

class QtLocalServer : public LocalServer {
 public:
  explicit QtLocalServer(std::function<void(std::shared_ptr<TcpConnection>)> on_accept) {
    // The socket file is restricted to the user who runs the program.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&server_, &QLocalServer::newConnection, [this, accept = std::move(on_accept)] {
      while (QLocalSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(nullptr);
        accept(std::make_shared<QtLocalConnection>(socket));
      }
    });
  }
  ~QtLocalServer() override { Close(); }
  bool Listen(const QString& path) { return server_.listen(path); }
  void Close() override {
    if (server_.isListening()) server_.close();
  }

 private:
  QLocalServer server_;
};

std::unique_ptr<LocalServer> QtNetwork::ListenLocal(
    const std::string& path, std::function<void(std::shared_ptr<TcpConnection>)> on_accept) {
  const QString name = QString::fromStdString(path);
  {
    // A socket left by a program that ended is taken over; one that answers is not.
    QLocalSocket probe;
    probe.connectToServer(name);
    // A server that answers within 200 ms owns the name, and this program does not take it over.
    if (probe.waitForConnected(200)) return nullptr;
  }
  // Removes the stale socket file, which would otherwise make listen fail.
  QLocalServer::removeServer(name);
  auto server = std::make_unique<QtLocalServer>(std::move(on_accept));
  if (!server->Listen(name)) return nullptr;
  return server;
}

std::shared_ptr<TcpConnection> QtNetwork::ConnectLocal(const std::string& path,
                                                       TcpHandler handler) {
  auto* socket = new QLocalSocket();
  // Here connecting is synchronous, unlike Connect.
  socket->connectToServer(QString::fromStdString(path));
  // A local peer answers at once or is not there.
  if (!socket->waitForConnected(200)) {
    delete socket;
    return nullptr;
  }
  // connected has already fired by now, so this connection's on_connected is never called.
  auto connection = std::make_shared<QtLocalConnection>(socket);
  connection->SetHandler(std::move(handler));
  return connection;
}

void QtNetwork::LookupHostName(const std::string& address, std::function<void(std::string)> done) {
  // With the application object as context, the callback runs on the main thread.
  QHostInfo::lookupHost(QString::fromStdString(address), QCoreApplication::instance(),
                        [address, done = std::move(done)](const QHostInfo& info) {
                          // A failed lookup gives an empty name.
                          std::string name = info.error() == QHostInfo::NoError
                                                 ? info.hostName().toStdString()
                                                 : std::string();
                          // A machine without a name comes back as its own address.
                          if (name == address) name.clear();
                          done(std::move(name));
                        });
}

bool QtClipboard::HasText() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // RTF on the clipboard counts as text too.
  return data != nullptr && (data->hasText() || data->hasFormat(QStringLiteral("text/rtf")));
}

std::string QtClipboard::Text() const {
  return QGuiApplication::clipboard()->text().toStdString();
}

void QtClipboard::SetText(std::string_view utf8) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(std::string(utf8)));
}

namespace {

SystemFacts ReadSystemFacts() {
  SystemFacts facts;
  // Without a primary screen, the screen fields keep their defaults.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    facts.screen_width = screen->geometry().width();
    facts.screen_height = screen->geometry().height();
    // Rounded to the nearest whole number: 95.9 dpi gives 96.
    facts.pixels_per_inch = static_cast<int>(screen->logicalDotsPerInch() + 0.5);
  }
  facts.system_font_height = QFontMetrics(QApplication::font()).height();
  facts.printer_installed = !QPrinterInfo::availablePrinterNames().isEmpty();
  return facts;
}

}  // namespace

QtHost::QtHost()
    : host_{clock_, timers_, loop_, dialogs_, network_, clipboard_, serial_, ReadSystemFacts()} {}

}  // namespace telvane::platform::qt
