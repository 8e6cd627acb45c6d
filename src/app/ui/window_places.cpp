/*
 * Reads, measures, stores and applies window places kept as four integer settings per window. MDI
 * children are measured and moved through their QMdiSubWindow frame; other windows use their own
 * geometry. FrameMargins with CurrentFrame and MoveToFrame convert between a top-level window's
 * client and frame rectangles. StoredPlace falls back field by field, so a place with only some
 * keys stored mixes stored and current values.
 */
#include "app/ui/window_places.h"

#include <QMdiSubWindow>
#include <algorithm>

namespace telvane::ui {

namespace {

// An MDI child is placed by its frame; any other window by itself.
const QWidget& Framed(const QWidget& window) {
  // The cast gives null when the parent is not an MDI frame, so the window is its own frame.
  const auto* frame = qobject_cast<const QMdiSubWindow*>(window.parentWidget());
  return frame != nullptr ? *frame : window;
}

}  // namespace

QRect StoredPlace(const config::Settings& settings, const PlaceKeys& keys, const QRect& fallback) {
  const auto pick = [&](config::Key key, int own) {
    // Example: only the left key stored as 40, fallback (10, 20, 300, 200) gives (40, 20, 300,
    // 200).
    return settings.Has(key) ? settings.Int(key) : own;
  };
  return {pick(keys.left, fallback.x()), pick(keys.top, fallback.y()),
          pick(keys.width, fallback.width()), pick(keys.height, fallback.height())};
}

QMargins FrameMargins(const QWidget& window) {
  // A hidden window has no frame known yet, so its margins count as zero.
  if (!window.isVisible()) return {};
  const QRect f = window.frameGeometry();
  const QRect g = window.geometry();
  return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

QRect CurrentPlace(const QWidget& window) {
  const QWidget& framed = Framed(window);
  if (framed.isWindow() && (framed.isMaximized() || framed.isFullScreen())) {
    // For a maximized or full-screen window the normal place is stored, so a restore returns to
    // it.
    return framed.normalGeometry();
  }
  // pos() of a top-level window is its frame's corner while size() is the client's.
  if (framed.isWindow()) return {framed.pos(), framed.size()};
  // An MDI frame's geometry is relative to the MDI area.
  return framed.geometry();
}

QRect CurrentFrame(const QWidget& window) {
  if (window.isMaximized() || window.isFullScreen()) {
    // The normal place is the client's; the frame round it is the one the window had.
    return window.normalGeometry().marginsAdded(FrameMargins(window));
  }
  return window.frameGeometry();
}

void StorePlace(const QRect& place, const PlaceKeys& keys, config::Settings& settings) {
  settings.SetInt(keys.left, place.x());
  settings.SetInt(keys.top, place.y());
  settings.SetInt(keys.width, place.width());
  settings.SetInt(keys.height, place.height());
}

void MoveToPlace(QWidget& window, const QRect& place) {
  auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget());
  QWidget& framed = frame != nullptr ? *frame : window;
  // The size is set before the move, so the frame lands at the stored corner with its stored size.
  framed.resize(place.size());
  framed.move(place.topLeft());
}

void MoveToFrame(QWidget& window, const QRect& place) {
  const QMargins m = FrameMargins(window);
  // The client size is the place less the frame: 800 by 600 with margins 8, 31, 8, 8 gives 784 by
  // 561; each side stays at least 1.
  window.resize(std::max(1, place.width() - m.left() - m.right()),
                std::max(1, place.height() - m.top() - m.bottom()));
  // A window's position is its frame's.
  window.move(place.topLeft());
}

}  // namespace telvane::ui
