#pragma once

// The timer start window (View > Timer, and Options > Timer Mode when it is switched on): the
// count-down's start value in hours, minutes and seconds, Start, Pause and Stop, and the time
// left. It stays on top and remembers where it was.

#include <QWidget>
#include <functional>

class QLabel;
class QSpinBox;
class QToolButton;

namespace telvane::app {
class Application;
}

namespace telvane::ui {

class TTimerStartDlg : public QWidget {
  Q_OBJECT

 public:
  // started: the timer was started from the window (timer mode follows).
  TTimerStartDlg(app::Application& app, QWidget* parent, std::function<void()> started);

  // The time left and the state of the buttons, from the timer.
  void ShowTimer();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void Start();

  app::Application& app_;
  std::function<void()> started_;
  QSpinBox* hours_ = nullptr;
  QSpinBox* minutes_ = nullptr;
  QSpinBox* seconds_ = nullptr;
  QLabel* remaining_ = nullptr;
  QToolButton* pause_ = nullptr;
};

}  // namespace telvane::ui
