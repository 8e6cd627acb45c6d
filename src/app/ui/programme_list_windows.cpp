/*
 * Handles the programme list window and its menu items. It registers itself as the programmes'
 * view and builds the list screen on first opening, only while multiple run orders are enabled. It
 * keeps the kMenuProgram setting and the View item's check in step with whether the list is open.
 * A window left open in the last session reopens once start-up has finished. It also answers the
 * programmes about the prompt's current line, run timing and marked-line changes.
 */
#include "app/ui/programme_list_windows.h"

#include <QAction>
#include <QSignalBlocker>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "platform/qt/qt_host.h"
#include "runorder/ui/display_rt_screen.h"
#include "runorder/ui/program_screen.h"
#include "runorder/ui/run_screen.h"

namespace telvane::ui {

using config::Key;

// Registers as the programmes' view. The destructor removes it again.
ProgrammeListWindows::ProgrammeListWindows(app::Application& app, TMainForm& form,
                                           TRunScreen* run_screen)
    : QObject(&form), app_(app), form_(form), run_screen_(run_screen) {
  app_.programmes().SetView(this);
  // Programmes that a script brings are listed as they come, and the state column names the
  // programme on air: the window follows every change of the run order.
  if (run_screen_) {
    // Ignored while the list is closed. Otherwise every programme is added again and the screen
    // refreshes.
    connect(run_screen_, &TRunScreen::RunOrderRefreshed, this, [this] {
      if (!screen_) return;
      app_.programmes().AddEveryProgramme();
      ProgrammesChanged();
    });
  }
  const auto wire = [this](const char* name, auto action) {
    QAction* item = form_.Item(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, action);
    item->setProperty("wired", true);
    return item;
  };
  // Checking the item opens the list through the operator path, and unchecking closes it.
  wire("ViewProgramItem", [this](bool on) {
    if (on) {
      OpenByOperator();
    } else {
      SetOpen(false);
    }
  });
  wire("WindowProgramItem", [this] {
    if (!screen_) return;
    screen_->show();
    screen_->raise();
    screen_->activateWindow();
  });
  // The item's check state starts from the stored setting.
  QAction* multi_run = wire("OptionsMultipleRunOrderItem", [this](bool on) { SetMultiRun(on); });
  multi_run->setChecked(app_.settings().Bool(Key::kMenuMultiRun));
  // The Create, Font Change and Activity items open the list first, and act only if it actually
  // opened.
  wire("ProgramCreateItem", [this] {
    if (OpenByOperator()) screen_->OpenNewDialog();
  });
  wire("ProgramFontChangeItem", [this] {
    if (OpenByOperator()) screen_->OpenFontChangeDialog();
  });
  wire("ProgramActivityItem", [this] {
    if (OpenByOperator()) app_.programmes().Switch(app_.programmes().selected());
  });
}

// The screen is a child of the form, not of this object, so it is deleted here. The programmes are
// told the window is closed.
ProgrammeListWindows::~ProgrammeListWindows() {
  app_.programmes().SetView(nullptr);
  app_.programmes().set_window_open(false);
  delete screen_.data();
}

// Does nothing unless the list was left open. Otherwise it polls every 100 ms and opens the list
// once start-up is complete, then stops.
void ProgrammeListWindows::ReopenIfLeftOpen() {
  if (!app_.settings().Bool(Key::kMenuProgram)) return;
  reopen_.setInterval(100);
  connect(&reopen_, &QTimer::timeout, this, [this] {
    if (!app_.startup_complete()) return;
    reopen_.stop();
    SetOpen(true);
  });
  reopen_.start();
}

// Returns whether the list screen exists after the attempt.
bool ProgrammeListWindows::OpenByOperator() {
  // The list exists only with several run orders; say so rather than do nothing.
  if (!app_.settings().Bool(Key::kMenuMultiRun)) {
    app_.ShowStatusMessage("Programmes need Options > Multiple Run Order");
    CheckViewItem(false);
    return false;
  }
  SetOpen(true);
  return screen_ != nullptr;
}

void ProgrammeListWindows::SetOpen(bool open) {
  // With multiple run orders off, a request to open becomes a close, so the setting and item
  // record it as closed.
  if (open && !app_.settings().Bool(Key::kMenuMultiRun)) open = false;
  if (open && !screen_) {
    screen_ = new TProgramScreen(
        app_.programmes(), app_.settings(),
        [this](int n) { return platform::qt::FromCatalogue(app_.MessageText(n)); },
        [this](int n) {
          app_.Ask(app_.MessageText(n), platform::BoxKind::kInformation, platform::BoxButtons::kOk);
        },
        &form_);
    // Closing destroys the screen. The Closed handler clears the open state, the setting and the
    // menu check.
    screen_->setAttribute(Qt::WA_DeleteOnClose);
    connect(screen_, &TProgramScreen::Closed, this, [this] {
      app_.programmes().set_window_open(false);
      app_.settings().SetBool(Key::kMenuProgram, false);
      CheckViewItem(false);
    });
  }
  if (open) {
    // Placement happens only when the window goes from hidden to shown. Raising an already visible
    // list leaves it where it is.
    const bool first_showing = !screen_->isVisible();
    app_.programmes().set_window_open(true);
    app_.programmes().AddEveryProgramme();
    if (first_showing) {
      // A place at the defaults is none of the operator's: the window goes beside the work
      // area, clear of the run order's rows, as the other tool windows do.
      const config::Settings& s = app_.settings();
      const config::Settings defaults =
          config::Settings::Defaults(app_.host_facts().pixels_per_inch);
      // The flag is true when either stored coordinate differs from its default. For example, a
      // stored top that matches the default but a moved left edge still counts as the operator's
      // place.
      form_.PlaceToolWindow(screen_,
                            s.Int(Key::kMultiProgTop) != defaults.Int(Key::kMultiProgTop) ||
                                s.Int(Key::kMultiProgLeft) != defaults.Int(Key::kMultiProgLeft));
    }
    screen_->show();
    screen_->raise();
  } else if (screen_) {
    screen_->close();
  }
  // Records the final state, after any forced close.
  app_.settings().SetBool(Key::kMenuProgram, open);
  CheckViewItem(open);
}

void ProgrammeListWindows::CheckViewItem(bool on) {
  QAction* item = form_.Item(QStringLiteral("ViewProgramItem"));
  const QSignalBlocker block(item);
  item->setChecked(on);
}

void ProgrammeListWindows::SetMultiRun(bool on) {
  // The setting is stored before the application and run screen are told, so both read the new
  // value. Turning it off also closes the list.
  app_.settings().SetBool(Key::kMenuMultiRun, on);
  app_.SettingsChanged();
  if (run_screen_) run_screen_->SettingsChanged();
  if (!on) SetOpen(false);
  app_.RefreshScriptWindows();
}

void ProgrammeListWindows::ProgrammesChanged() {
  if (screen_) screen_->Refresh();
}

const store::e_object* ProgrammeListWindows::PromptLine() const {
  const prompt::ScrollEngine& engine = app_.engine();
  // Returns null when not prompting. Otherwise it returns the on-air line, or the preview top's
  // line when nothing is on air.
  if (!engine.prompting()) return nullptr;
  const store::e_object* line = engine.on_air_line();
  return line != nullptr ? line : engine.preview_top().line;
}

void ProgrammeListWindows::TimingFrom(store::e_object* line) {
  // Does nothing without a run screen or a line.
  if (!run_screen_ || line == nullptr) return;
  TDisplayRtScreen* timing = run_screen_->timing_screen();
  // While prompting the run time is the prompt's own, from where the presenter reads.
  if (app_.engine().prompting()) {
    timing->RecalculateRunTime();
  } else {
    timing->ShowRemainingTime(line);
  }
}

void ProgrammeListWindows::MarkedLinesChanged() {
  // The editor and the run order have been redrawn already; the marked-line lists follow.
  if (refresh_marks_) refresh_marks_();
}

}  // namespace telvane::ui
