#pragma once

// The prompt messages window (View > Prompt Messages) and the background band's items
// (Options > Bgnd Clock, Bgnd Message), joined to the card through the overlays, and the
// preview drawing the same message page and band. The program makes one beside its other
// windows.

#include <QObject>
#include <QPointer>
#include <QTimer>

class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace telvane::app {
class Application;
}

namespace telvane::ui {

class TMainForm;
class TPromptOutput;

class OverlayWindows : public QObject {
  Q_OBJECT

 public:
  OverlayWindows(app::Application& app, TMainForm& form, TPromptOutput* preview);
  ~OverlayWindows() override;

  void SetMessagesOpen(bool open);
  QWidget* messages() const { return messages_.data(); }

 private:
  void MakeMessages();
  void ShowSelected();
  void Display(bool on);
  void Save();
  void SetBand(const char* item, bool on);

  app::Application& app_;
  TMainForm& form_;
  QPointer<TPromptOutput> preview_;
  QPointer<QWidget> messages_;
  QPointer<QPlainTextEdit> memo_;
  QPointer<QToolButton> display_;
  // An edit of the shown message reaches the card once typing pauses.
  QTimer resend_;
  // The preview's band clock follows the time of day.
  QTimer band_clock_;
  bool filling_ = false;
};

}  // namespace telvane::ui
