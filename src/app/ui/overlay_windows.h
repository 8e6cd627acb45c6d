#pragma once

// The prompt messages window (View > Prompt Messages), clock and timer mode with the timer
// window, and the background band's items (Options > Bgnd Clock, Bgnd Message, Bgnd Timer),
// joined to the card through the overlays, and the preview drawing the same pages and band.
// The program makes one beside its other windows.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/ui/timer_window.h"
#include "platform/host.h"

class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace telvane::app {
class Application;
}

namespace telvane::ui {

class TEditScreen;
class TMainForm;
class TPromptOutput;

class OverlayWindows : public QObject {
  Q_OBJECT

 public:
  OverlayWindows(app::Application& app, TMainForm& form, TPromptOutput* preview,
                 std::function<TEditScreen*()> editor);
  ~OverlayWindows() override;

  void SetMessagesOpen(bool open);
  QWidget* messages() const { return messages_.data(); }
  // The preview button: the selected message in a window of its own.
  void OpenMessagePreview();
  QWidget* message_preview() const { return message_preview_.data(); }
  void OpenTimer();
  TTimerStartDlg* timer() const { return timer_.data(); }

 private:
  void MakeMessages();
  void ShowSelected();
  void Display(bool on);
  void Save();
  void SetBand(const char* item, bool on);
  void SetMode(bool clock, bool on);
  void CheckItem(const char* name, bool on);
  // Once every half second: the clocks and timers where they are shown.
  void Refresh();

  app::Application& app_;
  TMainForm& form_;
  QPointer<TPromptOutput> preview_;
  std::function<TEditScreen*()> editor_;
  QPointer<TTimerStartDlg> timer_;
  QPointer<QWidget> messages_;
  QPointer<QWidget> message_preview_;
  QPointer<QPlainTextEdit> memo_;
  QPointer<QToolButton> display_;
  // An edit of the shown message reaches the card once typing pauses.
  QTimer resend_;
  // The preview's clocks, the timer window and the editor's timer button follow the time.
  // On the host's timers, so that it keeps the host's time.
  std::unique_ptr<platform::Timer> refresh_;
  bool filling_ = false;
};

}  // namespace telvane::ui
