#include "devices/ui/presenter_display.h"

#include <QKeyEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QSurfaceFormat>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "prompt/png_image.h"

namespace telvane::ui {

namespace {

using HandKey = devices::SoftCard::HandKey;

// A longer gap (a suspended machine) is not caught up: the text goes on from where it was.
constexpr int kMostRefreshesCaughtUp = 120;
// Whether buffer swaps wait for the screen's refresh is judged on this many first swaps.
constexpr int kSwapsJudged = 30;

std::int64_t WallMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A screen's buffer swaps can wait for its refresh only with OpenGL in hardware. A software
// rasteriser (a virtual X server) has no refresh to wait for, and drawing through it costs
// more than the plain raster path: the display then paints without OpenGL.
bool HardwareOpenGL() {
  QOpenGLContext probe;
  QOffscreenSurface surface;
  surface.create();
  if (!probe.create() || !probe.makeCurrent(&surface)) return false;
  const auto* renderer = reinterpret_cast<const char*>(probe.functions()->glGetString(GL_RENDERER));
  const std::string name = renderer != nullptr ? renderer : "";
  probe.doneCurrent();
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software"}) {
    if (name.find(software) != std::string::npos) return false;
  }
  return !name.empty();
}

// The OpenGL surface the picture is drawn on; its buffer swaps wait for the screen's refresh
// where the driver allows.
class PresenterSurface : public QOpenGLWidget {
 public:
  explicit PresenterSurface(TPresenterDisplay* display)
      : QOpenGLWidget(display), display_(display) {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(1);
    setFormat(format);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintGL() override {
    QPainter painter(this);
    display_->Paint(painter, size());
  }

 private:
  TPresenterDisplay* display_;
};

}  // namespace

const char* PresenterDisplayKeys() {
  return "keys (a hand controller):\n"
         "  Down, Page Down    next story\n"
         "  Up, Page Up        previous story\n"
         "  Home               top of the script\n"
         "  F                  function button\n"
         "  B                  blank screen\n"
         "  Right, +           speed up (forward)\n"
         "  Left, -            speed down (toward backward)\n"
         "  P                  write the screenshot (with --screenshot)\n"
         "  Escape, Ctrl+Q     quit\n";
}

TPresenterDisplay::TPresenterDisplay(devices::SoftCard& card, devices::DisplayLink* link,
                                     Options options, QWidget* parent)
    : QWidget(parent), card_(card), link_(link), options_(options) {
  setObjectName(QStringLiteral("TPresenterDisplay"));
  setWindowTitle(QStringLiteral("Telvane Presenter Display"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::BlankCursor);
  const double hz = options_.refresh_hz > 1 ? options_.refresh_hz : 60;
  refresh_millihertz_ = std::llround(hz * 1000);
  period_us_ = std::llround(1e6 / hz);
  if (HardwareOpenGL()) {
    surface_ = new PresenterSurface(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface_);
    connect(surface_, &QOpenGLWidget::frameSwapped, this, [this] { Swapped(); });
  }
  connect(&timer_, &FrameTimer::Due, this, [this](int deadlines) {
    if (surface_ != nullptr) {
      Advance(deadlines);
      surface_->update();
      return;
    }
    // The frame made ready after the last deadline goes out first, and the next is made ready
    // after it, so that the time a frame takes to draw never delays its showing.
    if (presentation_due_ && isVisible()) {
      repaint();
      Presented();
    }
    Advance(deadlines);
    if (presentation_due_) PrepareRaster();
  });
}

TPresenterDisplay::~TPresenterDisplay() = default;

void TPresenterDisplay::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (surface_ != nullptr && !vsync_failed_) {
    PaceBySwaps();
  } else {
    PaceByTimer();
  }
}

void TPresenterDisplay::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Nothing is swapped while hidden; the card still moves with the refreshes that pass.
  PaceByTimer();
}

void TPresenterDisplay::PaceBySwaps() {
  timer_.Stop();
  pacing_ = Pacing::kSwaps;
  swaps_seen_ = 0;
  off_beat_swaps_ = 0;
  surface_->update();
}

void TPresenterDisplay::PaceByTimer() {
  if (pacing_ == Pacing::kTimer) return;
  pacing_ = timer_.Start(period_us_ * 1000) ? Pacing::kTimer : Pacing::kStopped;
}

void TPresenterDisplay::Swapped() {
  const std::int64_t now = WallMicroseconds();
  if (presentation_due_) Presented();
  if (pacing_ != Pacing::kSwaps) return;
  const std::int64_t interval = swaps_seen_ > 0 ? now - last_swap_us_ : period_us_;
  last_swap_us_ = now;
  // Swaps that wait for the screen come a whole number of refreshes apart; swaps that do not
  // come whenever drawing is done.
  const std::int64_t refreshes = (interval + period_us_ / 2) / period_us_;
  const std::int64_t off_beat = std::abs(interval - refreshes * period_us_);
  if (++swaps_seen_ <= kSwapsJudged && (refreshes == 0 || off_beat > period_us_ / 5)) {
    ++off_beat_swaps_;
  }
  if (swaps_seen_ == kSwapsJudged && off_beat_swaps_ >= kSwapsJudged / 3) {
    vsync_failed_ = true;
    qInfo("presenter display: buffer swaps do not wait for the screen; frames follow a timer");
    PaceByTimer();
    surface_->update();
    return;
  }
  // Card time follows the refreshes that passed: one for every swap in step with the screen,
  // more after a swap that missed one.
  Advance(static_cast<int>(refreshes));
  surface_->update();
}

void TPresenterDisplay::Advance(int refreshes) {
  const int lines = std::max(1, height());
  if (!motion_ || motion_->geometry().screen_lines != lines ||
      motion_->geometry().field_rows != card_.VisibleRows()) {
    motion_ = std::make_unique<devices::FrameMotion>(
        devices::FrameGeometry{refresh_millihertz_, lines, card_.VisibleRows()});
  }
  for (int i = 0; i < std::min(refreshes, kMostRefreshesCaughtUp); ++i) {
    if (card_.counters().pages != pages_seen_) {
      pages_seen_ = card_.counters().pages;
      motion_->Reset();
    }
    const std::int64_t step = motion_->Step(card_.speed(), card_.moving(), card_.picture().smooth);
    card_.ScrollFrame(motion_->MicroRows(step));
  }
  if (link_ != nullptr) {
    link_->FlushEvents();
    link_->ReleaseClosed();
  }
  if (!isVisible()) return;
  framer_.Compose(card_, lines, frame_);
  ++frames_;
  presentation_due_ = true;
}

void TPresenterDisplay::Presented() {
  presentation_due_ = false;
  if (options_.frame_log == nullptr) return;
  *options_.frame_log << frames_ << ' ' << frame_.position - logged_position_ << ' '
                      << frame_.position << ' ' << card_.speed() << ' ' << WallMicroseconds()
                      << '\n'
                      << std::flush;
  logged_position_ = frame_.position;
}

void TPresenterDisplay::paintEvent(QPaintEvent*) {
  if (surface_ != nullptr) return;
  QPainter painter(this);
  if (raster_.size() == size()) {
    painter.drawImage(0, 0, raster_);
  } else {
    Paint(painter, size());
  }
}

void TPresenterDisplay::PrepareRaster() {
  const int width = this->width();
  const int height = std::min(this->height(), frame_.height);
  if (width <= 0 || height <= 0 || frame_.pixels.empty()) return;
  if (raster_.size() != size()) {
    raster_ = QImage(size(), QImage::Format_RGB32);
    raster_.fill(Qt::black);
  }
  // Each screen column shows the field column under it; only the width is scaled.
  columns_.resize(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    const int shown = options_.mirror_horizontal ? width - 1 - x : x;
    columns_[static_cast<std::size_t>(x)] = shown * frame_.width / width;
  }
  std::array<QRgb, 8> colours{};
  for (std::size_t c = 0; c < colours.size(); ++c) {
    colours[c] = qRgb(frame_.palette[c][0], frame_.palette[c][1], frame_.palette[c][2]);
  }
  for (int y = 0; y < height; ++y) {
    const int line = options_.mirror_vertical ? this->height() - 1 - y : y;
    if (line < 0 || line >= frame_.height) continue;
    const std::uint8_t* from =
        frame_.pixels.data() + static_cast<std::ptrdiff_t>(line) * frame_.width;
    auto* to = reinterpret_cast<QRgb*>(raster_.scanLine(y));
    for (int x = 0; x < width; ++x) {
      to[x] = colours[from[columns_[static_cast<std::size_t>(x)]] & 7];
    }
  }
}

void TPresenterDisplay::Paint(QPainter& painter, QSize size) {
  if (frame_.pixels.empty()) {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    return;
  }
  image_ = QImage(frame_.pixels.data(), frame_.width, frame_.height, frame_.width,
                  QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (const prompt::Rgb& c : frame_.palette) colours.push_back(qRgb(c[0], c[1], c[2]));
  image_.setColorTable(colours);
  QTransform transform;
  if (options_.mirror_horizontal) transform.translate(size.width(), 0).scale(-1, 1);
  if (options_.mirror_vertical) transform.translate(0, size.height()).scale(1, -1);
  painter.setTransform(transform);
  // Lines map one to one; only the width is scaled, and it never moves.
  painter.drawImage(QRect(0, 0, size.width(), frame_.height), image_);
}

void TPresenterDisplay::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_PageDown:
      card_.HandPress(HandKey::kNextStory);
      break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
      card_.HandPress(HandKey::kPreviousStory);
      break;
    case Qt::Key_Home:
      card_.HandPress(HandKey::kTop);
      break;
    case Qt::Key_F:
      card_.HandPress(HandKey::kFunction);
      break;
    case Qt::Key_B:
      card_.HandPress(HandKey::kBlank);
      break;
    case Qt::Key_Right:
    case Qt::Key_Plus:
      card_.HandSpeed(devices::StepHandSpeed(card_.speed(), true));
      break;
    case Qt::Key_Left:
    case Qt::Key_Minus:
      card_.HandSpeed(devices::StepHandSpeed(card_.speed(), false));
      break;
    case Qt::Key_P:
      emit ScreenshotRequested();
      return;
    case Qt::Key_Escape:
      emit QuitRequested();
      return;
    case Qt::Key_Q:
      if (event->modifiers() & Qt::ControlModifier) {
        emit QuitRequested();
        return;
      }
      QWidget::keyPressEvent(event);
      return;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  if (link_ != nullptr) link_->FlushEvents();
}

bool TPresenterDisplay::WriteScreenshot(const std::string& path) const {
  devices::PresenterFramer framer;
  devices::PresenterFrame field;
  framer.Compose(card_, card_.VisibleRows(), field);
  const std::string png =
      prompt::EncodePalettePng(field.width, field.height, field.pixels, field.palette);
  return !png.empty() && platform::WriteFileAtomically(path, png).ok();
}

}  // namespace telvane::ui
