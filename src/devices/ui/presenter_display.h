#pragma once

// The presenter's display: the soft card's field drawn through its colour tables, scaled to
// the window, one frame per refresh of the screen. Frames are paced by the screen itself where
// buffer swaps wait for its refresh, otherwise by a timer on absolute deadlines; either way
// the card moves by the whole screen lines of every refresh that passed, so the text moves
// evenly and at its exact speed. Keys stand in for a hand controller.

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "devices/display_link.h"
#include "devices/frame_motion.h"
#include "devices/presenter_frame.h"
#include "devices/soft_card.h"
#include "devices/ui/frame_timer.h"

class QOpenGLWidget;

namespace telvane::ui {

class TPresenterDisplay : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool mirror_horizontal = false;
    bool mirror_vertical = false;
    double refresh_hz = 60;
    // One line per displayed frame: number, advance and position in screen lines, speed, and
    // the monotonic wall-clock time in microseconds at which it was presented.
    std::ostream* frame_log = nullptr;
  };

  // link is null for the soft card in this process: its events stay for the engine to read.
  TPresenterDisplay(devices::SoftCard& card, devices::DisplayLink* link, Options options,
                    QWidget* parent = nullptr);
  ~TPresenterDisplay() override;

  // The field as the card holds it now, at its own resolution; false when it cannot be written.
  bool WriteScreenshot(const std::string& path) const;
  // refreshes of the screen have passed: the card moves by each, its events go out, and the
  // picture is composed for the next presentation.
  void Advance(int refreshes);
  std::int64_t frames() const { return frames_; }

  // Draws the composed frame; the OpenGL surface and the plain widget share it.
  void Paint(QPainter& painter, QSize size);

 signals:
  void ScreenshotRequested();
  void QuitRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  enum class Pacing { kStopped, kSwaps, kTimer };

  void PaceBySwaps();
  void PaceByTimer();
  void Swapped();
  void Presented();
  // Without OpenGL: the composed frame as the screen's pixels, ready to go out.
  void PrepareRaster();

  devices::SoftCard& card_;
  devices::DisplayLink* link_;
  Options options_;
  std::int64_t refresh_millihertz_ = 60'000;
  std::int64_t period_us_ = 16'667;
  QOpenGLWidget* surface_ = nullptr;  // null where OpenGL is not to be had
  FrameTimer timer_;
  Pacing pacing_ = Pacing::kStopped;
  bool vsync_failed_ = false;
  int swaps_seen_ = 0;
  int off_beat_swaps_ = 0;
  std::int64_t last_swap_us_ = 0;
  std::unique_ptr<devices::FrameMotion> motion_;
  std::int64_t pages_seen_ = -1;
  std::int64_t frames_ = 0;
  bool presentation_due_ = false;
  std::int64_t logged_position_ = 0;
  devices::PresenterFramer framer_;
  devices::PresenterFrame frame_;
  QImage image_;
  QImage raster_;
  std::vector<int> columns_;
};

// The keys and what they do, for --help.
const char* PresenterDisplayKeys();

}  // namespace telvane::ui
