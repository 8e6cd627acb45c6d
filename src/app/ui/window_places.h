#pragma once

// The windows' places in the configuration: each window's "Left", "Top", "Width" and "Height"
// in its own section, read back at start and after Load Config, and written from where the
// windows are whenever the configuration is saved.

#include <QMargins>
#include <QRect>
#include <QWidget>

#include "config/settings.h"

namespace telvane::ui {

struct PlaceKeys {
  config::Key left;
  config::Key top;
  config::Key width;
  config::Key height;
};

inline constexpr PlaceKeys kMainPlace{config::Key::kMainLeft, config::Key::kMainTop,
                                      config::Key::kMainWidth, config::Key::kMainHeight};
inline constexpr PlaceKeys kEditPlace{config::Key::kEditLeft, config::Key::kEditTop,
                                      config::Key::kEditWidth, config::Key::kEditHeight};
inline constexpr PlaceKeys kRunOrderPlace{config::Key::kRunOrderLeft, config::Key::kRunOrderTop,
                                          config::Key::kRunOrderWidth,
                                          config::Key::kRunOrderHeight};
inline constexpr PlaceKeys kPreviewPlace{config::Key::kPromptLeft, config::Key::kPromptTop,
                                         config::Key::kPromptWidth, config::Key::kPromptHeight};
inline constexpr PlaceKeys kMessageListPlace{
    config::Key::kMessageBoxLeft, config::Key::kMessageBoxTop, config::Key::kMessageBoxWidth,
    config::Key::kMessageBoxHeight};

// The stored place; fallback gives what the configuration has not given yet.
QRect StoredPlace(const config::Settings& settings, const PlaceKeys& keys, const QRect& fallback);

// What the window manager adds round a top-level window; nothing known before it has shown.
QMargins FrameMargins(const QWidget& window);

// Where a window is now: an MDI child's frame in the client area, or a top-level window's
// place as it is when not maximised (its frame's corner and its own size, as it is put back).
QRect CurrentPlace(const QWidget& window);
// The main window's place is its outer frame, as it is when not maximised, so that it neither
// grows nor shrinks from one start to the next.
QRect CurrentFrame(const QWidget& window);
void StorePlace(const QRect& place, const PlaceKeys& keys, config::Settings& settings);

// Puts an MDI child's frame, or a top-level window, at place.
void MoveToPlace(QWidget& window, const QRect& place);
// Puts a top-level window's outer frame at place.
void MoveToFrame(QWidget& window, const QRect& place);

}  // namespace telvane::ui
