#pragma once

// A timer on absolute deadlines, start + k * period, for a screen whose buffer swaps do not
// wait for its refresh (a virtual X server, a driver with vertical sync off). The kernel keeps
// the phase, so lateness in one frame never shifts the next; each firing says how many
// deadlines have passed since the last, so a frame that came too late is counted, not lost.

#include <QObject>
#include <cstdint>

class QSocketNotifier;

namespace telvane::ui {

class FrameTimer : public QObject {
  Q_OBJECT

 public:
  explicit FrameTimer(QObject* parent = nullptr);
  ~FrameTimer() override;

  // Deadlines from now + period on; false when the system has no such timer.
  bool Start(std::int64_t period_ns);
  void Stop();
  bool active() const { return active_; }

 signals:
  void Due(int deadlines);

 private:
  void Read();

  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  bool active_ = false;
};

}  // namespace telvane::ui
