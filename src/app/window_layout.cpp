/*
 * Works out the main window's pixel layout: the tool buttons' rectangles along the top, the status
 * bar's panels, and the children's places when none is stored. Each size has two values, and the
 * larger one is used once pixels per inch reach 120. LayOutToolButtons walks the fixed button
 * table in order, asks the caller for each button's width and packs the visible ones from left to
 * right. LayOutStatusBar packs the right-hand panels from the right edge leftwards and gives the
 * status line what is left. Nothing is kept between calls; the only shared data are the constant
 * tables.
 */
#include "app/window_layout.h"

#include <algorithm>
#include <array>

namespace telvane::app {

namespace {

constexpr int kGapInGroup = 2;
constexpr int kFirstButtonLeft = 2;
constexpr int kButtonTop = 2;
constexpr int kButtonHeight = 26;

// The table's order is the buttons' order from the left, and the array's size must equal the
// number of entries. A true last field puts a group gap, rather than the in-group gap, before that
// button.
constexpr std::array<ToolButtonDef, 21> kButtons{{
    {"OpenBtn", 6, ButtonKind::kPush, false},
    {"SaveBtn", 33, ButtonKind::kPush, false},
    {"LocalCutBtn", 34, ButtonKind::kPush, false},
    {"LocalCopyBtn", 35, ButtonKind::kPush, false},
    {"LocalPasteBtn", 36, ButtonKind::kPush, false},
    {"WindowsPasteBtn", 37, ButtonKind::kPush, false},
    {"ZapBtn", 459, ButtonKind::kPush, false},
    {"ControlBtn", 31, ButtonKind::kToggle, false},
    {"PromptBlackBtn", 955, ButtonKind::kToggle, true},
    {"RestartBtn", 30, ButtonKind::kPush, false},
    {"PromptTrackBtn", 9, ButtonKind::kToggle, false},
    {"PromptBtn", 13, ButtonKind::kToggle, false},
    {"SlugBtn", 148, ButtonKind::kPush, true},
    {"BookmarkBtn", 149, ButtonKind::kPush, false},
    {"ColorBtn", 492, ButtonKind::kToggle, false},
    {"BoldBtn", 38, ButtonKind::kToggle, true},
    {"ItalicsBtn", 39, ButtonKind::kToggle, false},
    {"UnderlineBtn", 40, ButtonKind::kToggle, false},
    {"InverseBtn", 41, ButtonKind::kToggle, false},
    {"ForceUppercaseBtn", 42, ButtonKind::kToggle, true},
    {"HardReturnsBtn", 43, ButtonKind::kToggle, false},
}};

// The threshold is inclusive: 120 itself already counts as high resolution.
bool HighResolution(int pixels_per_inch) {
  return pixels_per_inch >= 120;
}

}  // namespace

std::span<const ToolButtonDef> MainToolButtons() {
  return kButtons;
}

int ToolButtonWidth(int pixels_per_inch) {
  return HighResolution(pixels_per_inch) ? 30 : 24;
}

std::vector<ToolButtonPlace> LayOutToolButtons(
    int pixels_per_inch, const std::function<int(std::string_view)>& width_of) {
  // At high resolution the group gap shrinks to 2 and equals the in-group gap, so groups are no
  // longer set apart.
  const int group_gap = HighResolution(pixels_per_inch) ? 2 : 5;
  std::vector<ToolButtonPlace> places;
  int x = kFirstButtonLeft;
  bool first = true;
  // The first visible button gets no gap, whatever its group flag. A hidden button (width 0 or
  // less) returns before x moves, so it takes no room and no gap. Example with 24-pixel buttons:
  // OpenBtn goes at x 2 and SaveBtn at 2 + 24 + 2 = 28.
  const auto place = [&](std::string_view name, bool group_start) {
    const int width = width_of(name);
    if (width <= 0) return;
    if (!first) x += group_start ? group_gap : kGapInGroup;
    places.push_back({name, {x, kButtonTop, width, kButtonHeight}});
    x += width;
    first = false;
  };
  for (const ToolButtonDef& b : kButtons) place(b.name, b.group_start);
  // The network button and the ENPS button take the same place; one of them is shown.
  place("NetworkBtn", false);
  // Neither button starts a group. When width_of gives 0 for the hidden one, the shown one lands 2
  // pixels after HardReturnsBtn.
  place("EnpsBtn", false);
  return places;
}

StatusLayout LayOutStatusBar(int bar_width, int pixels_per_inch, const StatusPanels& shown) {
  const bool high = HighResolution(pixels_per_inch);
  StatusLayout l;
  const auto full = [](int x, int width) { return PanelRect{x, 0, width, kStatusBarHeight}; };
  l.run_order_end = full(0, high ? 64 : 56);

  int left = bar_width;
  // Each call takes the panel's width plus a 1-pixel separator off the running left edge. With a
  // bar 1000 wide at low resolution, read_only gets x 979 and width 20.
  const auto next = [&](int width) {
    left -= 1 + width;
    return full(left, width);
  };
  l.read_only = next(high ? 24 : 20);
  // A panel that is not shown keeps its zero PanelRect and takes no room.
  if (shown.usb_battery) l.usb_battery = next(high ? 50 : 40);
  l.edit_changed = next(high ? 120 : 80);
  const int label = high ? 86 : 74;
  const int data = high ? 110 : 82;
  l.run_time = next(label + data + 1);
  // The label and data rectangles are measured from run_time's own left edge, not from the bar's.
  l.run_time_label = {0, 0, label, kStatusBarHeight};
  l.run_time_data = {label + 1, 0, data, kStatusBarHeight};
  const int insert = shown.german ? (high ? 150 : 100) : (high ? 120 : 86);
  l.insert = next(insert);
  if (shown.master_slave) l.master_slave = next(26);
  l.nexus = next(26);
  if (shown.closed_caption) l.closed_caption = next(high ? 90 : 80);

  const int status_left = l.run_order_end.x + l.run_order_end.width + 1;
  // The status line starts 1 pixel after the run-order end panel. At low resolution with a
  // 1000-pixel bar and no optional panels, the running left edge ends at 626, so the line gets x
  // 57 and width 626 - 1 - 57 = 568. A bar too narrow for the panels gives width 0, never a
  // negative width.
  l.status_line = full(status_left, std::max(0, left - 1 - status_left));
  return l;
}

PanelRect DefaultRunOrderPlace(int pixels_per_inch) {
  // The high-resolution places are about 1.25 times the low ones. The editor starts just right of
  // the run order, and the preview sits below the editor.
  return HighResolution(pixels_per_inch) ? PanelRect{0, 1, 372, 450} : PanelRect{0, 1, 298, 360};
}

PanelRect DefaultEditorPlace(int pixels_per_inch) {
  return HighResolution(pixels_per_inch) ? PanelRect{375, 0, 650, 375}
                                         : PanelRect{300, 0, 520, 300};
}

PanelRect DefaultPreviewPlace(int pixels_per_inch) {
  return HighResolution(pixels_per_inch) ? PanelRect{375, 375, 288, 188}
                                         : PanelRect{300, 300, 230, 150};
}

}  // namespace telvane::app
