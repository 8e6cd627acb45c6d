#pragma once

// The host debug window: every byte the host line and the feed socket receive, and every byte
// of the MOS link both ways, in hexadecimal and as characters, so that an engineer can see
// what a newsroom computer really sends and what the prompter answered.
// View > Host Debug shows and hides it; Window > Host Debug brings it to the front.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <string>
#include <string_view>

#include "app/application.h"
#include "app/debug_tap.h"

class QAction;
class QPlainTextEdit;

namespace telvane::ui {

class TMainForm;

class THostDebugForm : public QWidget {
  Q_OBJECT

 public:
  THostDebugForm(app::Application& app, QWidget* parent);
  // One row per 16 bytes: where they came from, the bytes in hexadecimal, the characters.
  void ShowBytes(std::string_view bytes, app::TapSource source);
  QString Text() const;

  // The rows kept: the oldest go first.
  static constexpr int kMaxRows = 5000;

 signals:
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  app::Application& app_;
  QPlainTextEdit* view_ = nullptr;
};

// Wires the menu items to the window and the window to the host link.
class HostDebugWindows : public QObject {
  Q_OBJECT

 public:
  HostDebugWindows(app::Application& app, TMainForm& form);
  ~HostDebugWindows() override;
  THostDebugForm* window() const { return window_.data(); }

 private:
  void Show(bool show);

  app::Application& app_;
  TMainForm& form_;
  QAction* view_item_ = nullptr;
  QPointer<THostDebugForm> window_;
};

}  // namespace telvane::ui
