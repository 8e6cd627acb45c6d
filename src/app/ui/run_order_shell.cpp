/*
 * Joins the run order window and its Program Timing window to the application. The constructor
 * registers the run screen with the run order link and hooks page_watch_ into the engine, so
 * PreviewMoved can tell a page jump from a scroll. It connects the signals of the run screen,
 * grid, timing screen and MDI area to settings writes, preview positioning, editor jumps and the
 * Run Order menu state. Event filters on the run frame and the timing screen store their places as
 * they move or resize. The destructor removes the hooks and the link registration.
 */
#include "app/ui/run_order_shell.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <algorithm>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "prompt/ui/prompt_output.h"
#include "runorder/ui/display_rt_screen.h"
#include "runorder/ui/run_grid.h"
#include "runorder/ui/run_screen.h"

namespace telvane::ui {

using config::Key;

RunOrderShell::RunOrderShell(app::Application& app, TMainForm& form, TRunScreen& run_screen,
                             TPromptOutput* preview)
    : QObject(&form),
      app_(app),
      form_(form),
      run_screen_(&run_screen),
      preview_(preview),
      run_frame_(run_screen.parentWidget() != nullptr ? run_screen.parentWidget() : &run_screen),
      preview_line_(app.store().refs(), store::OnDelete::kFollow, store::OnNewScript::kClear) {
  app_.run_order_link().SetWindows(&run_screen);
  app_.engine().AddLineHooks(&page_watch_);
  connect(&run_screen, &QObject::destroyed, this,
          [this] { app_.run_order_link().SetWindows(nullptr); });

  // Selecting a story while not prompting shows it in the preview.
  connect(&run_screen, &TRunScreen::PositionPrompt, this, [this](store::r_object* entry) {
    // While prompting the engine's position owns the preview, so a selection does not move it.
    if (entry == nullptr || entry->line == nullptr || app_.engine().prompting()) return;
    preview_line_ = entry->line;
    // Hiding the idle page makes the preview draw from preview_line_ again.
    if (preview_) preview_->SetIdleShown(false);
  });
  connect(&run_screen, &TRunScreen::ShowInEditor, this, &RunOrderShell::ShowStoryInEditor);
  connect(&run_screen, &TRunScreen::ButtonVisibilityChanged, this,
          [this](Key key, bool visible) { app_.settings().SetBool(key, visible); });
  connect(&run_screen, &TRunScreen::SaveRunOrderRemote, this, [this] {
    QAction* item = form_.Item(QStringLiteral("FileSaveRunOrderRemoteItem"));
    // The item is triggered only when the menu offers it, so a disabled command is not run through
    // the button.
    if (item != nullptr && item->isEnabled()) {
      item->trigger();
    } else {
      // The run-order writer comes with the newsroom system's links.
      app_.ShowStatusMessage("Save Run Order (Remote) not available");
    }
  });
  connect(run_screen.grid(), &RunGrid::ColumnsResized, this, [this] {
    const Key keys[6] = {Key::kRunOrderC0, Key::kRunOrderC1, Key::kRunOrderC2,
                         Key::kRunOrderC3, Key::kRunOrderC4, Key::kRunOrderC5};
    const auto widths = run_screen_->grid()->configured_widths();
    // Width i goes to key i, so the grid gives at most six widths.
    for (std::size_t i = 0; i < widths.size(); ++i) app_.settings().SetInt(keys[i], widths[i]);
  });
  connect(&run_screen, &TRunScreen::RunOrderRefreshed, this, [this] { UpdateRunOrderMenu(); });

  TDisplayRtScreen* timing = run_screen.timing_screen();
  // The timing window's stored place is fitted against the main window and its MDI area as they
  // are now.
  timing->RestorePlace(form.size(), form.mdi_area()->size());
  connect(timing, &TDisplayRtScreen::ShowLineInEditor, this, [this](store::e_object* line) {
    if (line == nullptr) return;
    app_.store().top_line() = line;
    app_.store().current_line() = line;
    app_.store().caret_column = 0;
    // The preview follows the line only while not prompting; the editor windows move in either
    // case.
    if (!app_.engine().prompting()) {
      preview_line_ = line;
      if (preview_) preview_->SetIdleShown(false);
    }
    app_.RefreshScriptWindows();
  });
  connect(timing, &TDisplayRtScreen::TimerModeChanged, this, [this](bool on) {
    if (QAction* item = form_.Item(QStringLiteral("OptionsTimerModeItem"))) item->setChecked(on);
    // The programme timer's start runs the timer page from the same start value.
    prompt::Overlays& overlays = app_.overlays();
    overlays.SetTimerMode(on);
    // The clock mode is unchecked because timer mode has just taken over.
    if (on) {
      if (QAction* clock = form_.Item(QStringLiteral("OptionsClockModeItem"))) {
        clock->setChecked(false);
      }
      const config::Settings& s = app_.settings();
      // The start value is summed in long long: 1 h 2 min 3 s gives 3600 + 120 + 3 = 3723 seconds.
      overlays.StartTimer(3600LL * s.Int(Key::kClockTimerstHrs) +
                          60LL * s.Int(Key::kClockTimerstMins) + s.Int(Key::kClockTimerstSecs));
    }
  });
  connect(timing, &TDisplayRtScreen::TimerStartLoaded, this, [this](int h, int m, int s) {
    // The timing window's loaded start value becomes the one the timer window and timer mode use.
    app_.settings().SetInt(Key::kClockTimerstHrs, h);
    app_.settings().SetInt(Key::kClockTimerstMins, m);
    app_.settings().SetInt(Key::kClockTimerstSecs, s);
  });
  connect(timing, &TDisplayRtScreen::TimerPanelClicked, this, [this] {
    QAction* timer = form_.Item(QStringLiteral("ViewTimerItem"));
    if (timer != nullptr && timer->isEnabled()) {
      timer->trigger();
    } else {
      // The programme timer's own window comes with the prompt pages and overlays.
      app_.ShowStatusMessage("Timer not available");
    }
  });
  connect(timing, &TDisplayRtScreen::ColumnsResized, this, &RunOrderShell::SaveTimingPlace);
  // Both filters only watch Move and Resize to store places; see eventFilter.
  timing->installEventFilter(this);
  run_frame_->installEventFilter(this);
  connect(form.mdi_area(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    // None active: the main window is going away or lost the focus; nothing changes hands.
    if (sub == nullptr || !run_screen_) return;
    const bool active = sub->widget() == run_screen_.data();
    // Activations that do not change ownership of the run order are ignored, so reactivating
    // another window does not redo the work.
    if (active == run_order_active_) return;
    run_order_active_ = active;
    if (active) {
      // The grid's selection is the run order's; the preview shows it while not prompting.
      if (!app_.run_order().empty() && !app_.engine().prompting()) {
        // Emitting PositionPrompt reuses the handler above, so the preview shows the grid's
        // selected story.
        emit run_screen_->PositionPrompt(app_.run_order().SelectedStory());
      }
    } else {
      // Leaving the window drops a half-typed story id and tells the screen it is empty.
      run_screen_->model().ClearTypedId();
      emit run_screen_->TypedIdChanged({});
    }
    UpdateRunOrderMenu();
  });
  // run_order_active_ starts false, so the Run Order menu stays disabled until the run order
  // window is first activated.
  UpdateRunOrderMenu();
}

RunOrderShell::~RunOrderShell() {
  // The hooks come off before the members are destroyed, so the engine never calls a dead
  // page_watch_.
  app_.engine().RemoveLineHooks(&page_watch_);
  app_.run_order_link().SetWindows(nullptr);
}

store::e_object* RunOrderShell::preview_line() const {
  store::e_object* line = preview_line_.get();
  // Null reference: the preview starts at the script's first line.
  return line != nullptr ? line : app_.store().first_line();
}

void RunOrderShell::PreviewMoved() {
  if (!run_screen_ || !app_.engine().prompting()) return;
  // Counts as scrolled only when no page started since the last call and the engine moves forward.
  // After PromptStarted the first call reports false and clears the flag, and the next forward
  // move reports true.
  const bool scrolled = !page_watch_.jumped && app_.engine().going_forward();
  page_watch_.jumped = false;
  run_screen_->PromptReached(app_.engine().preview_top().line, scrolled);
}

void RunOrderShell::ShowStoryInEditor(store::r_object* entry) {
  // The run-end entry has no story to show and is skipped with null entries.
  if (entry == nullptr || entry->line == nullptr || entry == app_.store().run_end()) return;
  // The slug line goes to the top; the caret goes to the line after it (the story's first
  // text line) in the column it had, and the editor takes the keys.
  store::ScriptStore& store = app_.store();
  store::e_object* line = entry->line;
  store.top_line() = line;
  store.caret_row = 0;
  // The caret moves down only onto a real text line: not the tail, not the next story's slug and
  // not a margin line; otherwise it stays on the slug at row 0.
  if (line->next != store.edit_tail() && !store::IsSlugLine(*line->next) &&
      !store::IsMargin(*line->next)) {
    line = line->next;
    store.caret_row = 1;
  }
  store.current_line() = line;
  // The old column is kept where it fits: column 12 on a five-character line becomes 5.
  store.caret_column =
      std::clamp(store.caret_column, 0, static_cast<int>(store::TextLength(*line)));
  app_.RefreshScriptWindows();
  // Each editor sub-window is activated and focused; with one editor that one takes the keys.
  for (QMdiSubWindow* sub : form_.mdi_area()->subWindowList()) {
    if (sub->widget() != nullptr && sub->widget()->objectName() == QStringLiteral("TEditScreen")) {
      form_.mdi_area()->setActiveSubWindow(sub);
      sub->widget()->setFocus(Qt::OtherFocusReason);
    }
  }
}

void RunOrderShell::UpdateRunOrderMenu() {
  // The Run Order menu belongs to the run order window: while another window is active its
  // items (and their keys, End among them) stay with that window.
  QAction* menu = form_.Item(QStringLiteral("MainRunOrderItem"));
  if (menu == nullptr || menu->menu() == nullptr) return;
  menu->setEnabled(run_order_active_);
  for (QAction* item : menu->menu()->actions()) {
    // Separators and items marked "missing" keep their own state.
    if (item->isSeparator() || item->property("missing").isValid()) continue;
    bool on = run_order_active_;
    if (item->objectName() == QStringLiteral("RunOrderUndoLastMoveItem")) {
      // Undo Last Move is enabled only when the window is active and the run order has a move to
      // undo.
      on = on && app_.run_order().can_undo();
    }
    item->setEnabled(on);
  }
}

void RunOrderShell::SaveRunOrderPlace() {
  // The frame's geometry is stored, so the place includes the MDI sub-window border.
  const QRect place = run_frame_->geometry();
  config::Settings& s = app_.settings();
  s.SetInt(Key::kRunOrderLeft, place.left());
  s.SetInt(Key::kRunOrderTop, place.top());
  s.SetInt(Key::kRunOrderWidth, place.width());
  s.SetInt(Key::kRunOrderHeight, place.height());
}

void RunOrderShell::SaveTimingPlace() {
  // The timing screen writes its own place and columns.
  if (run_screen_) run_screen_->timing_screen()->SaveInto(app_.settings());
}

bool RunOrderShell::eventFilter(QObject* watched, QEvent* event) {
  const bool placed = event->type() == QEvent::Move || event->type() == QEvent::Resize;
  if (placed && watched == run_frame_.data()) {
    SaveRunOrderPlace();
  } else if (placed && run_screen_ && watched == run_screen_->timing_screen() &&
             run_screen_->timing_screen()->isVisible()) {
    // Only where the operator has it: the places it is given before it shows are not its own.
    SaveTimingPlace();
  }
  // The base filter is returned, so the watched widgets still receive every event.
  return QObject::eventFilter(watched, event);
}

}  // namespace telvane::ui
