/*
 * Shows the bytes handed to a tap on the Application as a hex dump in a read-only tool window.
 * HostDebugWindows creates the window when the View item is checked, installs a tap that forwards
 * each chunk to ShowBytes, and removes the tap when the window closes or when it is itself
 * destroyed. ShowBytes cuts each chunk into rows of 16 bytes labelled by their source. The form
 * restores its size and place from the settings when made and stores them again on close.
 */
#include "app/ui/host_debug_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "app/host_link.h"
#include "app/ui/main_form.h"

namespace telvane::ui {

using config::Key;

namespace {

// The hex column is padded to three characters per byte of a full row, so the character column
// lines up even on a short last row.
constexpr std::size_t kRowBytes = 16;

// Each label is five characters including its space; a source outside the switch gets an empty
// label.
const char* Label(app::TapSource source) {
  switch (source) {
    case app::TapSource::kHostLine:
      return "line ";
    case app::TapSource::kFeed:
      return "feed ";
    case app::TapSource::kMosReceived:
      return "mos< ";
    case app::TapSource::kMosSent:
      return "mos> ";
  }
  return "";
}

QString Row(std::string_view bytes, app::TapSource source) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string hex;
  std::string chars;
  // Each byte becomes two hex digits and a space; only 32 to 126 show as themselves, anything else
  // as '.'. For the bytes "A\n": hex "41 0A ", characters "A.".
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
    hex += ' ';
    chars += b >= 32 && b < 127 ? c : '.';
  }
  // Pads the hex part to 48 characters, or cuts it there; a row never holds more than 16 bytes.
  hex.resize(kRowBytes * 3, ' ');
  return QString::fromLatin1(Label(source)) + QString::fromLatin1(hex) + QString::fromLatin1(chars);
}

}  // namespace

THostDebugForm::THostDebugForm(app::Application& app, QWidget* parent)
    : QWidget(parent, Qt::Tool), app_(app) {
  setObjectName(QStringLiteral("THostDebugForm"));
  // Closing destroys the form, which nulls the QPointer in HostDebugWindows, so the next
  // Show(true) makes a new one.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Host Debug"));
  auto* layout = new QVBoxLayout(this);
  view_ = new QPlainTextEdit(this);
  view_->setObjectName(QStringLiteral("HostDebugText"));
  view_->setReadOnly(true);
  // Past kMaxRows the oldest rows are dropped.
  view_->setMaximumBlockCount(kMaxRows);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(view_);
  const config::Settings& s = app_.settings();
  // The stored size and place are used only when a left position was stored; the size is kept at
  // least 300 by 150.
  if (s.Has(Key::kHostDebugLeft)) {
    resize(std::max(300, s.Int(Key::kHostDebugWidth)), std::max(150, s.Int(Key::kHostDebugHeight)));
    move(s.Int(Key::kHostDebugLeft), s.Int(Key::kHostDebugTop));
  } else {
    resize(640, 300);
  }
}

void THostDebugForm::ShowBytes(std::string_view bytes, app::TapSource source) {
  // A chunk of 40 bytes gives rows of 16, 16 and 8 bytes, each carrying the same label.
  for (std::size_t at = 0; at < bytes.size(); at += kRowBytes) {
    view_->appendPlainText(Row(bytes.substr(at, kRowBytes), source));
  }
}

QString THostDebugForm::Text() const {
  return view_->toPlainText();
}

void THostDebugForm::closeEvent(QCloseEvent* event) {
  config::Settings& s = app_.settings();
  s.SetInt(Key::kHostDebugLeft, x());
  s.SetInt(Key::kHostDebugTop, y());
  s.SetInt(Key::kHostDebugWidth, width());
  s.SetInt(Key::kHostDebugHeight, height());
  // Closed goes out before the base class handles the close, so the tap is removed while the
  // window still exists.
  emit Closed();
  QWidget::closeEvent(event);
}

HostDebugWindows::HostDebugWindows(app::Application& app, TMainForm& form)
    : QObject(&form), app_(app), form_(form) {
  view_item_ = form_.Item(QStringLiteral("ViewHostDebugItem"));
  QAction* window_item = form_.Item(QStringLiteral("WindowHostDebugItem"));
  if (view_item_ != nullptr) {
    view_item_->setProperty("wired", true);
    connect(view_item_, &QAction::toggled, this, [this](bool on) { Show(on); });
  }
  if (window_item != nullptr) {
    window_item->setProperty("wired", true);
    connect(window_item, &QAction::triggered, this, [this] {
      // Checking the View item emits toggled at once, which runs Show(true), so window_ is already
      // set when it is raised below.
      if (view_item_ != nullptr && !view_item_->isChecked()) view_item_->setChecked(true);
      if (window_) {
        window_->raise();
        window_->activateWindow();
      }
    });
  }
}

HostDebugWindows::~HostDebugWindows() {
  // The tap's lambda captures this; removing it keeps the Application from calling into a
  // destroyed object.
  app_.SetDebugTap({});
}

void HostDebugWindows::Show(bool show) {
  // Show(true) with the window already open, or Show(false) with none, does nothing.
  if (show && !window_) {
    window_ = new THostDebugForm(app_, &form_);
    // Closing the window by any way clears the tap and unchecks the View item; unchecking an item
    // already unchecked sends no toggled.
    connect(window_, &THostDebugForm::Closed, this, [this] {
      app_.SetDebugTap({});
      if (view_item_ != nullptr) view_item_->setChecked(false);
    });
    app_.SetDebugTap([this](std::string_view bytes, app::TapSource source) {
      // The window may be gone between closing and the tap being cleared, so each call checks it.
      if (window_) window_->ShowBytes(bytes, source);
    });
    window_->show();
  } else if (!show && window_) {
    window_->close();
  }
}

}  // namespace telvane::ui
