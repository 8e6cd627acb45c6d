#pragma once

// The run order window and its Program Timing window joined to the shell: the shell's run
// order observer reaches them, the prompt engine's position feeds the run time and the insert
// countdown, a selected story positions the prompt preview, the Run Order menu follows the
// window's activation, and the windows' places, columns and buttons are kept in the
// configuration. The program makes one; window tests make one the same way.

#include <QObject>
#include <QPointer>

#include "prompt/scroll_engine.h"
#include "store/line_refs.h"

namespace telvane::app {
class Application;
}

namespace telvane::ui {

class TMainForm;
class TRunScreen;
class TPromptOutput;

class RunOrderShell : public QObject {
  Q_OBJECT

 public:
  // preview: the prompt preview, redrawn when the selection positions it (may be null).
  RunOrderShell(app::Application& app, TMainForm& form, TRunScreen& run_screen,
                TPromptOutput* preview);
  ~RunOrderShell() override;

  // The line the preview shows from while not prompting: the selected story's slug line,
  // the first line of the script until a story is selected.
  store::e_object* preview_line() const;
  // The engine's preview moved while prompting: the remaining time and the inserts follow.
  void PreviewMoved();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Double-click and Enter in the grid, Insert, Drop and Delete.
  void ShowStoryInEditor(store::r_object* entry);
  void UpdateRunOrderMenu();
  void SaveRunOrderPlace();
  void SaveTimingPlace();

  // A new page (a start or a story jump): the next place the preview reaches was not
  // scrolled to, so it passes no insert.
  class PageWatch : public prompt::LineHooks {
   public:
    void PageStarted() override { jumped = true; }
    void SegmentFed(const prompt::PromptPosition&, bool) override {}
    void PromptStarted() override { jumped = true; }
    void PromptStopped() override {}
    bool jumped = true;
  };

  app::Application& app_;
  TMainForm& form_;
  PageWatch page_watch_;
  QPointer<TRunScreen> run_screen_;
  QPointer<TPromptOutput> preview_;
  QPointer<QWidget> run_frame_;
  store::LineRef preview_line_;
  bool run_order_active_ = false;
};

}  // namespace telvane::ui
