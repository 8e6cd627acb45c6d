/*
 * Places windows by pure rectangle arithmetic on PanelRect: it works out the main window's default
 * place, the work windows side by side, stored places brought back onto a screen, and tool windows
 * chosen by scoring candidate positions. Intersection, Overlap, ClampInto and CentreDistance are
 * the shared helpers, and BringOntoScreen ends in KeepInside. PlaceToolWindow builds a grid of
 * candidate corners from the edges of the main window, the work area, the screen and the other
 * tool windows, and keeps the candidate with the lowest cost tuple. Every input comes in as an
 * argument and no state is kept.
 */
#include "app/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <tuple>

namespace telvane::app {

namespace {

// Below this the main window is maximised: there is no room beside it anyway.
constexpr int kRoomyWidth = 1600;
constexpr int kRoomyHeight = 900;
constexpr int kToolGap = 8;
// The strip at the top of a window that must show for the operator to grab it.
constexpr int kGrabStripHeight = 24;
constexpr int kGrabStripWidth = 100;
// What a title bar takes besides the caption: the window icon, its buttons and margins.
constexpr int kTitleBarExtra = 120;

// Right and bottom are exclusive: a rectangle at x 0 with width 10 ends at 10.
int Right(const PanelRect& r) {
  return r.x + r.width;
}
int Bottom(const PanelRect& r) {
  return r.y + r.height;
}

// Rectangles that only touch, or do not meet at all, give an empty rectangle, so Overlap counts
// them as 0.
PanelRect Intersection(const PanelRect& a, const PanelRect& b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(Right(a), Right(b));
  const int bottom = std::min(Bottom(a), Bottom(b));
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

// The area is multiplied in 64 bits, because the product of two int sides can overflow an int.
std::int64_t Overlap(const PanelRect& a, const PanelRect& b) {
  const PanelRect i = Intersection(a, b);
  return static_cast<std::int64_t>(i.width) * i.height;
}

// Moved (not resized) so that as much of it as possible lies inside the area.
PanelRect ClampInto(PanelRect r, const PanelRect& area) {
  // If r is wider than the area, the outer max wins and r's left edge goes to the area's left
  // edge. Example: an area at x 0 with width 100 and r at x 30 with width 150 gives min(30, -50) =
  // -50, then max(0, -50) = 0. The same holds for height and the top edge.
  r.x = std::max(area.x, std::min(r.x, Right(area) - r.width));
  r.y = std::max(area.y, std::min(r.y, Bottom(area) - r.height));
  return r;
}

// The result is the squared distance between the centres. It is only compared, so no square root
// is needed. The half sizes are truncated.
std::int64_t CentreDistance(const PanelRect& a, const PanelRect& b) {
  const std::int64_t dx = (a.x + a.width / 2) - (b.x + b.width / 2);
  const std::int64_t dy = (a.y + a.height / 2) - (b.y + b.height / 2);
  return dx * dx + dy * dy;
}

}  // namespace

// Any number other than 1 or 2, including a damaged value, gives kNormal.
MainWindowState MainWindowStateFrom(int stored) {
  switch (stored) {
    case 1:
      return MainWindowState::kMaximised;
    case 2:
      return MainWindowState::kFullScreen;
    default:
      return MainWindowState::kNormal;
  }
}

MainPlace DefaultMainPlace(const PanelRect& screen) {
  PanelRect base = screen;
  // Only base.width changes, so base.x stays put and the left half is used.
  if (screen.width >= 2 * screen.height) base.width = screen.width / 2;
  if (base.width < kRoomyWidth || base.height < kRoomyHeight) {
    // Example with 1366x768: the screen is not twice as wide as it is high, and 1366 < 1600. The
    // margins are 54 and 30, which gives {54, 30, 1258, 708}, maximised.
    const int margin_x = base.width / 25;
    const int margin_y = base.height / 25;
    return {{base.x + margin_x, base.y + margin_y, base.width - 2 * margin_x,
             base.height - 2 * margin_y},
            true};
  }
  // Example with 1920x1080: the column is 1920 / 4 = 480, inside 360..640, so the frame is {0, 0,
  // 1440, 1080}. A 3840x1080 screen is halved first and gives the same frame.
  const int tool_column = std::clamp(base.width / 4, 360, 640);
  return {{base.x, base.y, base.width - tool_column, base.height}, false};
}

WorkWindowPlaces SideBySideWorkWindows(int client_width, int client_height, int preview_width,
                                       int run_order_min, int editor_min) {
  // Negative sizes are taken as 0, and the preview never gets more than the whole width.
  const int width = std::max(0, client_width);
  const int height = std::max(0, client_height);
  const int preview = std::clamp(preview_width, 0, width);
  const int rest = width - preview;
  int run_order = std::max(rest * 2 / 5, run_order_min);
  // Too narrow for both minimums: the two share what there is.
  if (rest - run_order < editor_min) run_order = std::max(rest - editor_min, rest / 2);
  // The clamp keeps the run order within 0..rest when a minimum is larger than the room there is.
  run_order = std::clamp(run_order, 0, rest);
  const int editor = rest - run_order;
  // From left to right: the run order at 0, the editor after it, and the preview at the right
  // edge.
  return {{0, 0, run_order, height}, {run_order, 0, editor, height}, {rest, 0, preview, height}};
}

PanelRect BringOntoScreen(const PanelRect& place, std::span<const PanelRect> screens) {
  if (screens.empty()) return place;
  const PanelRect strip{place.x, place.y, place.width, std::min(place.height, kGrabStripHeight)};
  for (const PanelRect& screen : screens) {
    const PanelRect shown = Intersection(strip, screen);
    // The place is kept only if one screen shows the whole height of the strip and at least
    // min(width, 100) of its width, and that same screen is at least as large as the place.
    if (shown.width >= std::min(place.width, kGrabStripWidth) && shown.height == strip.height &&
        place.width <= screen.width && place.height <= screen.height) {
      return place;
    }
  }
  // The first screen is the target if nothing beats it.
  const PanelRect* target = &screens.front();
  std::int64_t best_overlap = 0;
  std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
  for (const PanelRect& screen : screens) {
    const std::int64_t overlap = Overlap(place, screen);
    const std::int64_t distance = CentreDistance(place, screen);
    // The largest overlap wins. Distance between centres decides only while no screen overlaps the
    // place at all.
    if (overlap > best_overlap || (best_overlap == 0 && overlap == 0 && distance < best_distance)) {
      target = &screen;
      best_overlap = overlap;
      best_distance = distance;
    }
  }
  return KeepInside(place, *target);
}

PanelRect KeepInside(const PanelRect& place, const PanelRect& area) {
  PanelRect r = place;
  // Negative sizes become 0 and are then capped at the area's size, so that ClampInto can fit the
  // rectangle whole.
  r.width = std::min(std::max(r.width, 0), area.width);
  r.height = std::min(std::max(r.height, 0), area.height);
  return ClampInto(r, area);
}

PanelRect PlaceToolWindow(const ToolWindowRequest& q) {
  // The window is shrunk to the screen first, so every candidate fits on it once clamped.
  const int w = std::min(q.width, q.screen.width);
  const int h = std::min(q.height, q.screen.height);
  const PanelRect& main = q.main_frame;
  const PanelRect& work = q.work_area;

  // The candidate left edges are: just right of the main window, just left of it, flush with the
  // screen's right edge, flush with the work area's right edge, and the screen's left edge.
  std::vector<int> xs{Right(main) + kToolGap, main.x - kToolGap - w, Right(q.screen) - w,
                      Right(work) - w, q.screen.x};
  std::vector<int> ys{work.y, main.y, q.screen.y, Bottom(work) - h, Bottom(q.screen) - h};
  // Each other tool window adds positions aligned with it, beside it and above or below it, each
  // with the 8-pixel gap.
  for (const PanelRect& t : q.taken) {
    xs.push_back(t.x);
    xs.push_back(Right(t) + kToolGap);
    xs.push_back(t.x - kToolGap - w);
    ys.push_back(Bottom(t) + kToolGap);
    ys.push_back(t.y - kToolGap - h);
    ys.push_back(t.y);
  }

  // In order of weight: the grid's rows, the main window's menus, tool panel and status bar,
  // the other tool windows, the rest of the main window, and then nearness: beside the main
  // window at the top of its work area, or inside it at the bottom right, away from the rows.
  using Cost = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>;
  Cost best{std::numeric_limits<std::int64_t>::max(), 0, 0, 0, 0};
  // This is the result only if no candidate beats the initial cost.
  PanelRect chosen = ClampInto({Right(work) - w, Bottom(work) - h, w, h}, q.screen);
  for (int x : xs) {
    for (int y : ys) {
      // Every pair of x and y is tried. The clamping can move candidates, so several may end at
      // the same rectangle.
      const PanelRect r = ClampInto({x, y, w, h}, q.screen);
      std::int64_t clear = 0;
      for (const PanelRect& k : q.keep_clear) clear += Overlap(r, k);
      std::int64_t taken = 0;
      for (const PanelRect& t : q.taken) taken += Overlap(r, t);
      const std::int64_t over_main = Overlap(r, main);
      // Outside the main window, the distance is measured from the spot just right of it at the
      // top of the work area. Over it, the distance is measured between the bottom-right corners
      // of the window and the work area. Both are Manhattan distances.
      const std::int64_t distance =
          over_main == 0 ? std::abs(r.x - (Right(main) + kToolGap)) + std::abs(r.y - work.y)
                         : std::abs(Right(r) - Right(work)) + std::abs(Bottom(r) - Bottom(work));
      // This is the part over the main window but outside its client area: its frame, menus, tool
      // panel and status bar.
      const std::int64_t over_bars = over_main - Overlap(r, work);
      const Cost cost{clear, over_bars, taken, over_main, distance};
      // The tuples compare element by element. A strict less-than keeps the earlier candidate on a
      // tie, so the order of xs and ys settles ties.
      if (cost < best) {
        best = cost;
        chosen = r;
      }
    }
  }
  return chosen;
}

PresenterViewPlace PlacePresenterView(std::span<const PanelRect> screens, int main_screen,
                                      const ToolWindowRequest& request) {
  for (std::size_t i = 0; i < screens.size(); ++i) {
    // The first screen whose index differs from main_screen is used and filled whole. With
    // main_screen out of range, screen 0 is used.
    if (static_cast<int>(i) != main_screen) return {screens[i], true};
  }
  return {PlaceToolWindow(request), false};
}

int WidthForTitle(int window_width, int caption_text_width) {
  // Example: a window 400 wide with a caption text 350 wide needs max(400, 350 + 120) = 470.
  return std::max(window_width, caption_text_width + kTitleBarExtra);
}

}  // namespace telvane::app
