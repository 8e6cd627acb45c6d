// Where windows go: the default main window and work windows, stored places brought back
// onto a screen, and tool windows kept off the run order's rows and on the screen.

#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace telvane::app {
namespace {

int Right(const PanelRect& r) {
  return r.x + r.width;
}
int Bottom(const PanelRect& r) {
  return r.y + r.height;
}
bool Inside(const PanelRect& r, const PanelRect& area) {
  return r.x >= area.x && r.y >= area.y && Right(r) <= Right(area) && Bottom(r) <= Bottom(area);
}
bool Overlaps(const PanelRect& a, const PanelRect& b) {
  return a.x < Right(b) && b.x < Right(a) && a.y < Bottom(b) && b.y < Bottom(a);
}

TEST(DefaultMainPlace, RoomyScreensLeaveAToolColumnSmallOnesMaximise) {
  struct Case {
    PanelRect screen;
    PanelRect frame;
    bool maximised;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1050}, {0, 0, 1440, 1050}, false},
      {{0, 0, 2560, 1440}, {0, 0, 1920, 1440}, false},
      // Two monitors side by side as one screen: the left one only.
      {{0, 0, 3840, 1080}, {0, 0, 1440, 1080}, false},
      // A second monitor to the right keeps the window on it.
      {{1920, 0, 1920, 1080}, {1920, 0, 1440, 1080}, false},
      {{0, 0, 1366, 740}, {54, 29, 1258, 682}, true},
      {{0, 0, 1600, 870}, {64, 34, 1472, 802}, true},
  };
  for (const Case& c : cases) {
    const MainPlace place = DefaultMainPlace(c.screen);
    EXPECT_EQ(place.frame, c.frame) << c.screen.width << "x" << c.screen.height;
    EXPECT_EQ(place.maximised, c.maximised) << c.screen.width << "x" << c.screen.height;
    EXPECT_TRUE(Inside(place.frame, c.screen));
  }
}

TEST(SideBySideWorkWindows, TileTheClientAreaLeftToRight) {
  struct Case {
    int width;
    int height;
    int run_order;
    int editor;
  };
  const Case cases[] = {
      {1430, 960, 479, 719},  // two fifths of the rest for the run order
      {1358, 650, 450, 676},
      {900, 500, 380, 288},  // the run order's minimum; the editor keeps its own
      {700, 400, 234, 234},  // too narrow for both: they share
  };
  for (const Case& c : cases) {
    const WorkWindowPlaces p = SideBySideWorkWindows(c.width, c.height, 232, 380, 280);
    const PanelRect area{0, 0, c.width, c.height};
    EXPECT_EQ(p.run_order, (PanelRect{0, 0, c.run_order, c.height})) << c.width;
    EXPECT_EQ(p.editor, (PanelRect{c.run_order, 0, c.editor, c.height})) << c.width;
    EXPECT_EQ(p.preview, (PanelRect{c.run_order + c.editor, 0, 232, c.height})) << c.width;
    for (const PanelRect& r : {p.run_order, p.editor, p.preview}) EXPECT_TRUE(Inside(r, area));
    EXPECT_EQ(Right(p.preview), c.width);
  }
  // A preview wider than the area is cut to it; nothing has a negative size.
  const WorkWindowPlaces tiny = SideBySideWorkWindows(100, 50, 232, 380, 280);
  EXPECT_EQ(tiny.preview, (PanelRect{0, 0, 100, 50}));
  EXPECT_EQ(tiny.run_order.width, 0);
  EXPECT_EQ(tiny.editor.width, 0);
}

TEST(BringOntoScreen, KeepsGrabbablePlacesAndRescuesTheRest) {
  const std::vector<PanelRect> screens{{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    PanelRect stored;
    PanelRect expected;
  };
  const Case cases[] = {
      {"on the first screen", {100, 100, 800, 600}, {100, 100, 800, 600}},
      {"on the second screen", {2000, 50, 800, 600}, {2000, 50, 800, 600}},
      {"partly off the bottom, title bar shown", {100, 900, 800, 600}, {100, 900, 800, 600}},
      {"across both screens", {1500, 100, 800, 600}, {1500, 100, 800, 600}},
      {"a monitor that is gone", {3500, 200, 800, 600}, {2400, 200, 800, 600}},
      {"far above", {100, -5000, 800, 600}, {100, 0, 800, 600}},
      {"title bar above the top", {300, -10, 800, 600}, {300, 0, 800, 600}},
      {"left of everything", {-2000, 300, 640, 480}, {0, 300, 640, 480}},
      {"larger than its screen", {2000, 0, 1600, 1200}, {1920, 0, 1280, 1024}},
      {"only a sliver shown", {1900, 1040, 800, 600}, {1120, 450, 800, 600}},
  };
  for (const Case& c : cases) {
    const PanelRect r = BringOntoScreen(c.stored, screens);
    EXPECT_EQ(r, c.expected) << c.what;
  }
  EXPECT_EQ(BringOntoScreen({5000, 5000, 10, 10}, {}), (PanelRect{5000, 5000, 10, 10}));
}

TEST(KeepInside, MovesAndShrinksIntoTheArea) {
  const PanelRect area{0, 0, 1000, 600};
  EXPECT_EQ(KeepInside({100, 100, 300, 200}, area), (PanelRect{100, 100, 300, 200}));
  EXPECT_EQ(KeepInside({900, 550, 300, 200}, area), (PanelRect{700, 400, 300, 200}));
  EXPECT_EQ(KeepInside({-50, -20, 1200, 700}, area), (PanelRect{0, 0, 1000, 600}));
}

struct Desk {
  PanelRect screen;
  PanelRect main;
  PanelRect work;
  PanelRect grid;
};

// 1920 by 1050: the main window leaves a column at the right.
const Desk kRoomy{{0, 0, 1920, 1050}, {0, 0, 1440, 1050}, {0, 60, 1440, 965}, {4, 110, 460, 910}};
// 1366 by 740, maximised: every tool window must go over the work area.
const Desk kTight{{0, 0, 1366, 740}, {0, 0, 1366, 740}, {0, 60, 1366, 655}, {4, 110, 430, 600}};

ToolWindowRequest Request(const Desk& d, int width, int height, std::vector<PanelRect> taken = {}) {
  ToolWindowRequest q;
  q.width = width;
  q.height = height;
  q.screen = d.screen;
  q.main_frame = d.main;
  q.work_area = d.work;
  q.keep_clear = {d.grid};
  q.taken = std::move(taken);
  return q;
}

TEST(PlaceToolWindow, BesideTheMainWindowWhenThereIsRoom) {
  const PanelRect control = PlaceToolWindow(Request(kRoomy, 200, 330));
  EXPECT_EQ(control, (PanelRect{1448, 60, 200, 330}));
  // The next one goes below it, not over it.
  const PanelRect view = PlaceToolWindow(Request(kRoomy, 384, 288, {control}));
  EXPECT_FALSE(Overlaps(view, control));
  EXPECT_FALSE(Overlaps(view, kRoomy.main));
  EXPECT_TRUE(Inside(view, kRoomy.screen));
  // Too wide for the column: as little over the main window as the screen allows.
  const PanelRect timing = PlaceToolWindow(Request(kRoomy, 550, 250, {control, view}));
  EXPECT_TRUE(Inside(timing, kRoomy.screen));
  EXPECT_EQ(Right(timing), 1920);
  EXPECT_FALSE(Overlaps(timing, kRoomy.grid));
}

TEST(PlaceToolWindow, OverTheWorkAreaButNeverTheGridWhenTheScreenIsFull) {
  std::vector<PanelRect> open;
  for (const auto& [w, h] : {std::pair{200, 330}, {384, 288}, {550, 250}, {640, 480}}) {
    const PanelRect r = PlaceToolWindow(Request(kTight, w, h, open));
    EXPECT_TRUE(Inside(r, kTight.screen)) << w;
    EXPECT_FALSE(Overlaps(r, kTight.grid)) << w;
    open.push_back(r);
  }
  // The first goes to the bottom right of the work area, away from the rows at the left.
  EXPECT_EQ(open[0], (PanelRect{1166, 385, 200, 330}));
  for (const PanelRect& r : open) {
    // Inside the work area's rows: the tool and status bars stay clear.
    EXPECT_GE(r.y, kTight.work.y);
    EXPECT_LE(Bottom(r), Bottom(kTight.work));
  }
  // A window larger than the screen is cut to it.
  const PanelRect huge = PlaceToolWindow(Request(kTight, 3000, 2000));
  EXPECT_EQ(huge, kTight.screen);
}

TEST(PlaceToolWindow, RatherOverTheWorkAreaThanOverTheStatusBar) {
  // A main window short of the screen's bottom: hanging below it would cover its status bar.
  const Desk short_main{
      {0, 0, 1366, 768}, {54, 29, 1258, 682}, {54, 90, 1258, 595}, {58, 140, 430, 500}};
  const PanelRect r = PlaceToolWindow(Request(short_main, 384, 288));
  EXPECT_TRUE(Inside(r, short_main.screen));
  EXPECT_LE(Bottom(r), Bottom(short_main.work));
  EXPECT_FALSE(Overlaps(r, short_main.grid));
  EXPECT_EQ(Right(r), 1366);  // as far out to the right as the screen lets it
}

TEST(PlacePresenterView, ASecondScreenElseBesideTheMainWindow) {
  const std::vector<PanelRect> two{{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};
  const PresenterViewPlace second = PlacePresenterView(two, 0, Request(kRoomy, 384, 288));
  EXPECT_TRUE(second.own_screen);
  EXPECT_EQ(second.frame, two[1]);
  // The main window on the second screen: the view takes the first.
  EXPECT_EQ(PlacePresenterView(two, 1, Request(kRoomy, 384, 288)).frame, two[0]);
  const std::vector<PanelRect> one{two[0]};
  const PresenterViewPlace alone = PlacePresenterView(one, 0, Request(kRoomy, 384, 288));
  EXPECT_FALSE(alone.own_screen);
  EXPECT_EQ(alone.frame, (PanelRect{1448, 60, 384, 288}));
}

TEST(WidthForTitle, WidensANarrowWindowForItsCaption) {
  EXPECT_EQ(WidthForTitle(150, 100), 220);
  EXPECT_EQ(WidthForTitle(400, 100), 400);
}

}  // namespace
}  // namespace telvane::app
