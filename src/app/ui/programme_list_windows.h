#pragma once

// The programmes of a script with "Multi Run" joined to the program: the programmes window
// and its dialogues, opened from View > Program List, the Program menu and Window > Programs;
// Options > Multiple Run Order; and what the programmes ask of the prompt engine and the
// timing. The program makes one beside its other windows.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "runorder/programmes.h"
#include "runorder/ui/program_screen.h"

namespace telvane::app {
class Application;
}

namespace telvane::ui {

class TMainForm;
class TRunScreen;

class ProgrammeListWindows : public QObject, public runorder::ProgrammeView {
  Q_OBJECT

 public:
  ProgrammeListWindows(app::Application& app, TMainForm& form, TRunScreen* run_screen);
  ~ProgrammeListWindows() override;

  // The window left open at the last save opens again ("Program" of section "Menu") once the
  // start-up states are through, so that it finds its place beside the windows they open.
  void ReopenIfLeftOpen();
  // Opens (true) or closes the programmes window; it opens only with "Multi Run" on.
  void SetOpen(bool open);
  // An operator's command that needs the window: without "Multi Run" the status line says
  // why nothing opens. True when the window is open.
  bool OpenByOperator();
  TProgramScreen* screen() const { return screen_.data(); }
  // What refreshes the bookmarks and snapshot lists when a programme changes the marks.
  void SetMarkedLinesRefresh(std::function<void()> refresh) { refresh_marks_ = std::move(refresh); }

  // runorder::ProgrammeView
  void ProgrammesChanged() override;
  const store::e_object* PromptLine() const override;
  void TimingFrom(store::e_object* line) override;
  void MarkedLinesChanged() override;

 private:
  void SetMultiRun(bool on);
  void CheckViewItem(bool on);

  app::Application& app_;
  TMainForm& form_;
  QPointer<TRunScreen> run_screen_;
  QPointer<TProgramScreen> screen_;
  QTimer reopen_;
  std::function<void()> refresh_marks_;
};

}  // namespace telvane::ui
