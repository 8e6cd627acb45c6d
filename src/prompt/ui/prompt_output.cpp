#include "prompt/ui/prompt_output.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <exception>

#include "prompt/png_image.h"
#include "prompt/preview.h"
#include "prompt/prompt_page.h"

namespace telvane::ui {

namespace {

constexpr int kBlinkMs = 500;
// The marker in the cue panel at the preview's left; a drag keeps its top within these.
constexpr int kCueMarkerHeight = 12;
constexpr int kCueTopFirst = 1;
constexpr int kCueTopLast = 159;

}  // namespace

TPromptOutput::TPromptOutput(const prompt::PromptRenderer& renderer, QWidget* parent)
    : QWidget(parent), renderer_(renderer) {
  setObjectName(QStringLiteral("TPromptOutput"));
  setWindowTitle(QStringLiteral("Prompt Preview"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  // Focus from a click or from activating the window, so the caret can show.
  setFocusPolicy(Qt::StrongFocus);
  blink_.setInterval(kBlinkMs);
  connect(&blink_, &QTimer::timeout, this, [this] {
    caret_on_ = !caret_on_;
    if (Prompting()) update();
  });
}

prompt::PreviewFrame TPromptOutput::Frame() const {
  const prompt::PromptPosition top =
      top_ ? top_() : prompt::StartPosition(renderer_, renderer_.store().first_line(), 0);
  // The bands fill the window's width, and centred text centres on it.
  return {top, std::max(1, width()), height()};
}

std::optional<prompt::PreviewCaret> TPromptOutput::CaretShown() const {
  if (!caret_on_ || !hasFocus() || black_ || !caret_ || !Prompting() || height() <= 0) {
    return std::nullopt;
  }
  const auto caret = prompt::CaretInPreview(renderer_, Frame(), caret_());
  // Text past the image's right edge is not drawn, so neither is a caret there.
  if (!caret || caret->x < 0 || caret->x >= width()) return std::nullopt;
  return caret;
}

void TPromptOutput::RestartBlink() {
  caret_on_ = true;
  blink_.start();
  update();
}

void TPromptOutput::focusInEvent(QFocusEvent* event) {
  RestartBlink();
  QWidget::focusInEvent(event);
}

void TPromptOutput::focusOutEvent(QFocusEvent* event) {
  blink_.stop();
  caret_on_ = false;
  update();
  QWidget::focusOutEvent(event);
}

std::optional<int> TPromptOutput::CueShown() const {
  if (dragged_cue_) return dragged_cue_;
  return cue_top_ ? cue_top_() : std::nullopt;
}

void TPromptOutput::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (const std::optional<int> cue = CueShown();
      event->button() == Qt::LeftButton && cue && at.x() < prompt::kPreviewCuePanel &&
      at.y() >= *cue - 2 && at.y() < *cue + kCueMarkerHeight + 2) {
    grab_offset_ = at.y() - *cue;
    dragged_cue_ = cue;
    return;
  }
  if (event->button() != Qt::LeftButton || !Prompting()) {
    QWidget::mousePressEvent(event);
    return;
  }
  if (!black_ && placer_) {
    const QPoint at = event->position().toPoint();
    if (const auto place = prompt::PlaceAtPreviewPoint(renderer_, Frame(), at.x(), at.y())) {
      placer_(place->line, place->column);
    }
  }
  emit EditorFocusWanted();
}

void TPromptOutput::mouseMoveEvent(QMouseEvent* event) {
  if (!dragged_cue_) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  dragged_cue_ =
      std::clamp(event->position().toPoint().y() - grab_offset_, kCueTopFirst, kCueTopLast);
  update();
}

void TPromptOutput::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragged_cue_) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  const int top = *dragged_cue_;
  dragged_cue_.reset();
  emit CueDragged(top);
  update();
}

void TPromptOutput::keyPressEvent(QKeyEvent* event) {
  emit KeyForEditor(event);
  // The caret moves with the key; show it there at once.
  if (hasFocus()) RestartBlink();
}

void TPromptOutput::SetBlack(bool black) {
  black_ = black;
  update();
}

QImage PreviewToImage(const prompt::PreviewImage& image) {
  QImage shown(image.width, image.height, QImage::Format_RGB32);
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
    for (int x = 0; x < image.width; ++x) {
      const auto& c = prompt::kEightColours[image.pixels[static_cast<std::size_t>(y) *
                                                             static_cast<std::size_t>(image.width) +
                                                         static_cast<std::size_t>(x)] &
                                            7];
      row[x] = qRgb(c[0], c[1], c[2]);
    }
  }
  return shown;
}

QImage TPromptOutput::DrawFrame() {
  const prompt::PreviewFrame frame = Frame();
  prompt::PreviewImage image(frame.width, frame.height);
  // A message page stands in for the script.
  const bool page_drawn = page_ && page_(image);
  const std::optional<prompt::IdlePageLook> idle =
      !page_drawn && idle_ && idle_shown_ ? idle_() : std::nullopt;
  if (idle) {
    std::fill(image.pixels.begin(), image.pixels.end(),
              static_cast<std::uint8_t>(idle->black ? 0 : idle->background));
    prompt::DrawIdlePreview(idle_faces_, *idle, image);
  } else if (!page_drawn) {
    prompt::DrawPreview(renderer_, frame.top, image);
  }
  if (band_) band_(image);
  return PreviewToImage(image);
}

void TPromptOutput::paintEvent(QPaintEvent*) {
  if (height() <= 0 || black_) return;
  try {
    shown_ = DrawFrame();
  } catch (const std::exception&) {
    // The preview keeps what it showed; the prompt on the card is not touched by this.
    emit DrawingFailed(QStringLiteral("Error in Copy Text To VDU Bitmap"));
  }
  QPainter painter(this);
  painter.drawImage(0, 0, shown_);
  if (const std::optional<int> cue = CueShown()) {
    // A wedge pointing at the text, as the card's marker does.
    const auto& c = prompt::kEightColours[7];
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(c[0], c[1], c[2]));
    const int mid = *cue + kCueMarkerHeight / 2;
    const QPoint wedge[] = {
        {1, *cue}, {prompt::kPreviewCuePanel - 2, mid}, {1, *cue + kCueMarkerHeight}};
    painter.drawPolygon(wedge, 3);
  }
  if (const auto caret = CaretShown()) {
    // Inverting keeps the caret visible on any colour of text or background.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(caret->x, caret->top, 1, caret->bottom - caret->top, Qt::white);
  }
}

}  // namespace telvane::ui
