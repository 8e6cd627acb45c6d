#pragma once

// Where the windows go on the operator's screens: the main window and its three work windows
// when nothing is stored and for Window > Default, stored places brought back onto a screen,
// and the tool windows (prompt control, programme timing, help, presenter view) beside the
// main window's work area rather than over the run order's rows.
//
// All rectangles are in the desktop's coordinates; a screen is its available area (without
// task bars). Frames are the windows' outer rectangles.

#include <span>
#include <vector>

#include "app/window_layout.h"

namespace telvane::app {

// The main window's stored state: kept in the configuration as this number.
enum class MainWindowState { kNormal = 0, kMaximised = 1, kFullScreen = 2 };
MainWindowState MainWindowStateFrom(int stored);

struct MainPlace {
  PanelRect frame;  // the place when not maximised
  bool maximised = false;
};

// On a screen too small to spare room, the main window starts maximised (and its normal
// place leaves a margin round it); on a larger one it takes the left of the screen and leaves
// a column at the right for the tool windows. A screen at least twice as wide as high is two
// monitors side by side: only the left one is used.
MainPlace DefaultMainPlace(const PanelRect& screen);

struct WorkWindowPlaces {
  PanelRect run_order;
  PanelRect editor;
  PanelRect preview;
};

// The run order, the editor and the preview side by side in a client area, each as high as
// the area. The preview keeps its own width (its picture is a fixed width); the run order
// takes about two fifths of the rest but never less than run_order_min when the editor keeps
// editor_min, and the editor takes what is left.
WorkWindowPlaces SideBySideWorkWindows(int client_width, int client_height, int preview_width,
                                       int run_order_min, int editor_min);

// A stored place is kept when its top strip (where it is grabbed) shows on a screen and it
// fits that screen; otherwise it is moved onto the screen it overlaps most (the nearest when
// none), made no larger than that screen, and kept whole inside it. No screens: unchanged.
PanelRect BringOntoScreen(const PanelRect& place, std::span<const PanelRect> screens);

// A child window's place kept inside its parent's client area: moved in, and made no larger.
PanelRect KeepInside(const PanelRect& place, const PanelRect& area);

struct ToolWindowRequest {
  int width = 0;
  int height = 0;
  PanelRect screen;      // the available area of the main window's screen
  PanelRect main_frame;  // the main window
  PanelRect work_area;   // the main window's client area, where the work windows are
  // Never covered when it can be helped at all: the run order grid's rows.
  std::vector<PanelRect> keep_clear;
  // Other open tool windows: not covered when there is another place.
  std::vector<PanelRect> taken;
};

// The whole window on the screen; beside the main window when there is room, otherwise over
// the work area's right-hand side (never the grid's rows, nor the menus and the tool and
// status bars when it can be helped, then as little over the other tool windows as may be),
// nearest the bottom right of the work area. A window
// larger than the screen is made to fit it.
PanelRect PlaceToolWindow(const ToolWindowRequest& request);

struct PresenterViewPlace {
  PanelRect frame;
  bool own_screen = false;  // fills a screen of its own
};

// On a screen other than the main window's when there is one, filling it; otherwise placed as
// a tool window (the caller keeps it above the main window so that it stays visible).
PresenterViewPlace PlacePresenterView(std::span<const PanelRect> screens, int main_screen,
                                      const ToolWindowRequest& request);

// The width a window needs so that its title is not cut: the caption's text plus the room the
// title bar takes for its icon and buttons.
int WidthForTitle(int window_width, int caption_text_width);

}  // namespace telvane::app
