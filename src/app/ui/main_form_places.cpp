// Where the main window, its work windows and the tool windows go on the screens. The rules
// are in app/window_placement; this file measures the windows and applies them.

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "app/ui/main_form.h"
#include "app/ui/window_places.h"
#include "app/ui/message_list_window.h"
#include "app/window_placement.h"
#include "prompt/ui/prompt_control.h"
#include "runorder/ui/display_rt_screen.h"
#include "runorder/ui/run_grid.h"
#include "runorder/ui/run_screen.h"
#include "store/store_options.h"

namespace telvane::ui {

using config::Key;

namespace {

// The preview's picture is a third of a prompt row.
constexpr int kPreviewPictureWidth = store::kPromptWidth / 3;
// Narrower than this the run order's slug column or the editor's lines are no use.
constexpr int kRunOrderMinAt96 = 380;
constexpr int kEditorMinAt96 = 320;
// How long after the standard layout the work windows follow the main window's size while
// the window manager settles it (a maximised window gets its size after it shows).
constexpr int kLayoutSettleMs = 2000;

app::PanelRect RectOf(const QRect& r) {
  return {r.x(), r.y(), r.width(), r.height()};
}

QRect QRectOf(const app::PanelRect& r) {
  return {r.x, r.y, r.width, r.height};
}

// Primary first: a place that fits no screen better goes there.
std::vector<QScreen*> ScreensInOrder() {
  std::vector<QScreen*> screens;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr) screens.push_back(primary);
  for (QScreen* s : QGuiApplication::screens()) {
    if (s != primary) screens.push_back(s);
  }
  return screens;
}

std::vector<app::PanelRect> AvailableAreas(const std::vector<QScreen*>& screens) {
  std::vector<app::PanelRect> areas;
  for (QScreen* s : screens) areas.push_back(RectOf(s->availableGeometry()));
  return areas;
}

void SetFrame(QWidget* w, const app::PanelRect& frame, const QMargins& margins) {
  w->resize(std::max(1, frame.width - margins.left() - margins.right()),
            std::max(1, frame.height - margins.top() - margins.bottom()));
  // A window's position is its frame's.
  w->move(frame.x, frame.y);
}

QRect GlobalRect(const QWidget* w) {
  return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

QMdiSubWindow* FrameOf(QWidget* child) {
  return child != nullptr ? qobject_cast<QMdiSubWindow*>(child->parentWidget()) : nullptr;
}

}  // namespace

void TMainForm::ShowAtStart() {
  const std::vector<QScreen*> screens = ScreensInOrder();
  const std::vector<app::PanelRect> areas = AvailableAreas(screens);
  // The viewport, not the area: the area's own resize comes before the viewport has its size.
  mdi_area_->viewport()->installEventFilter(this);
  app::PanelRect frame;
  Qt::WindowState state = Qt::WindowNoState;
  if (!app_.ConfigHolds(Key::kMainWidth)) {
    // No place stored yet: the standard layout on the primary screen.
    const app::MainPlace place =
        app::DefaultMainPlace(areas.empty() ? RectOf(geometry()) : areas.front());
    frame = place.frame;
    if (place.maximised) state = Qt::WindowMaximized;
    work_layout_pending_ = true;
  } else {
    frame = app::BringOntoScreen(RectOf(geometry()), areas);
    switch (app::MainWindowStateFrom(app_.settings().Int(Key::kMainWindowState))) {
      case app::MainWindowState::kMaximised:
        state = Qt::WindowMaximized;
        break;
      case app::MainWindowState::kFullScreen:
        state = Qt::WindowFullScreen;
        break;
      case app::MainWindowState::kNormal:
        break;
    }
  }
  SetFrame(this, frame, {});
  show();
  // Only a shown window knows its frame: fit it again, frame and all, so that the normal
  // place is right when the operator leaves the maximised state.
  SetFrame(this, frame, FrameMargins(*this));
  if (state != Qt::WindowNoState) setWindowState(state);
  if (work_layout_pending_) {
    LayOutWorkWindows();
    SettleWorkLayout(QRectOf(frame));
  } else {
    // Stored places of the work windows stay inside the client area.
    const app::PanelRect area{0, 0, mdi_area_->viewport()->width(),
                              mdi_area_->viewport()->height()};
    for (QMdiSubWindow* sub : mdi_area_->subWindowList()) {
      sub->setGeometry(QRectOf(app::KeepInside(RectOf(sub->geometry()), area)));
    }
  }
}

void TMainForm::SettleWorkLayout(const QRect& frame) {
  // A window manager tells the frame it adds only after the window has shown: the window is
  // fitted again, frame and all, once it has had the time.
  const auto refit = [this, place = RectOf(frame)] {
    if (windowState() == Qt::WindowNoState) SetFrame(this, place, FrameMargins(*this));
  };
  // Counted from when the event loop runs: the program may be busy starting until then, and
  // the window manager's answers wait in the queue.
  QTimer::singleShot(0, this, [this, refit] {
    refit();
    QTimer::singleShot(kLayoutSettleMs, this, [this, refit] {
      refit();
      work_layout_pending_ = false;
    });
  });
}

void TMainForm::LayOutWorkWindows() {
  QMdiSubWindow* preview = FrameOf(preview_);
  int frame_extra = 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, preview);
  if (preview != nullptr && preview->isVisible() && preview_->width() > 0) {
    frame_extra = preview->width() - preview_->width();
  }
  const int ppi = std::max(96, app_.host_facts().pixels_per_inch);
  const QSize area = mdi_area_->viewport()->size();
  const app::WorkWindowPlaces places = app::SideBySideWorkWindows(
      area.width(), area.height(), preview != nullptr ? kPreviewPictureWidth + frame_extra : 0,
      kRunOrderMinAt96 * ppi / 96, kEditorMinAt96 * ppi / 96);
  const auto place = [](QWidget* child, const app::PanelRect& r) {
    QMdiSubWindow* frame = FrameOf(child);
    if (frame == nullptr) return;
    if (frame->isMinimized() || frame->isMaximized()) frame->showNormal();
    frame->setGeometry(QRectOf(r));
  };
  place(run_screen_, places.run_order);
  place(edit_screen_, places.editor);
  place(preview_, places.preview);
}

void TMainForm::PlaceToolWindow(QWidget* window, bool stored) {
  if (window == nullptr) return;
  const std::vector<QScreen*> screens = ScreensInOrder();
  // A window that has not shown yet is assumed to get the main window's frame.
  const QMargins margins = window->isVisible() ? FrameMargins(*window) : FrameMargins(*this);
  app::PanelRect frame{window->x(), window->y(), window->width() + margins.left() + margins.right(),
                       window->height() + margins.top() + margins.bottom()};
  if (stored) {
    frame = app::BringOntoScreen(frame, AvailableAreas(screens));
  } else {
    app::ToolWindowRequest request;
    request.width = app::WidthForTitle(
        frame.width, window->fontMetrics().horizontalAdvance(window->windowTitle()));
    request.height = frame.height;
    QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
    if (screen == nullptr) screen = this->screen();
    request.screen = RectOf(screen->availableGeometry());
    request.main_frame = RectOf(frameGeometry());
    request.work_area = RectOf(GlobalRect(mdi_area_));
    if (run_screen_ && run_screen_->isVisible()) {
      request.keep_clear.push_back(RectOf(GlobalRect(run_screen_->grid()->viewport())));
    }
    QWidget* timing = run_screen_ ? run_screen_->timing_screen() : nullptr;
    for (QWidget* other : {static_cast<QWidget*>(prompt_control_.data()), timing, help_form_.data(),
                           static_cast<QWidget*>(message_list_.data()), presenter_view_.data()}) {
      if (other != nullptr && other != window && other->isVisible()) {
        request.taken.push_back(RectOf(other->frameGeometry()));
      }
    }
    frame = app::PlaceToolWindow(request);
  }
  SetFrame(window, frame, margins);
}

void TMainForm::PlacePresenterView(QWidget* view) {
  presenter_view_ = view;
  const std::vector<QScreen*> screens = ScreensInOrder();
  QScreen* main_screen = QGuiApplication::screenAt(frameGeometry().center());
  if (main_screen == nullptr) main_screen = screen();
  const auto found = std::find(screens.begin(), screens.end(), main_screen);
  const int main_index = found == screens.end() ? 0 : static_cast<int>(found - screens.begin());
  if (screens.size() > 1) {
    const std::vector<app::PanelRect> areas = AvailableAreas(screens);
    const app::PresenterViewPlace place =
        app::PlacePresenterView(areas, main_index, app::ToolWindowRequest{});
    SetFrame(view, place.frame, FrameMargins(*this));
    return;
  }
  // One screen: a window kept above the main window, beside its work area.
  view->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  PlaceToolWindow(view, false);
}

void TMainForm::DefaultLayout() {
  if (!edit_screen_ && make_editor_) make_editor_();
  if (run_screen_) {
    if (QWidget* frame = run_screen_->parentWidget()) frame->show();
    run_screen_->show();
  }
  QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
  if (screen == nullptr) screen = this->screen();
  const app::MainPlace place = app::DefaultMainPlace(RectOf(screen->availableGeometry()));
  const QMargins margins = FrameMargins(*this);
  setWindowState(Qt::WindowNoState);
  SetFrame(this, place.frame, margins);
  if (place.maximised) setWindowState(Qt::WindowMaximized);
  work_layout_pending_ = true;
  LayOutWorkWindows();
  SettleWorkLayout(QRectOf(place.frame));
  if (run_screen_ && run_screen_->timing_screen()->isVisible()) {
    PlaceToolWindow(run_screen_->timing_screen(), false);
  }
  if (message_list_) PlaceToolWindow(message_list_, false);
  if (prompt_control_) PlaceToolWindow(prompt_control_, false);
  for (QWidget* window : {preview_.data(), static_cast<QWidget*>(run_screen_.data()),
                          static_cast<QWidget*>(edit_screen_.data())}) {
    BringToFront(window);
  }
  if (message_list_) message_list_->raise();
  if (prompt_control_) prompt_control_->raise();
  UpdateEnabling();
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || app_.closing()) return;
  const Qt::WindowStates state = windowState();
  // A minimised window comes back as it was.
  if (state.testFlag(Qt::WindowMinimized)) return;
  const app::MainWindowState kept =
      state.testFlag(Qt::WindowFullScreen)  ? app::MainWindowState::kFullScreen
      : state.testFlag(Qt::WindowMaximized) ? app::MainWindowState::kMaximised
                                            : app::MainWindowState::kNormal;
  app_.settings().SetInt(Key::kMainWindowState, static_cast<int>(kept));
}

}  // namespace telvane::ui
