/*
 * Carries the prompt engine's notices to the windows that show them: the main window's prompt and
 * blank state, the preview, the run order shell, the run screen and the editor. The constructor
 * registers the object with the application and gives the preview a cue source and two signal
 * handlers. The destructor clears that registration, so the application reaches these windows only
 * while the object lives. The editor is fetched through a function on each call because it may be
 * closed. OutputOpened builds a separate Presenter View window for a soft card.
 */
#include "app/ui/prompt_windows.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "app/ui/run_order_shell.h"
#include "devices/set_up_block.h"
#include "devices/ui/presenter_display.h"
#include "editor/ui/edit_screen.h"
#include "prompt/ui/prompt_output.h"
#include "runorder/ui/run_screen.h"

namespace telvane::ui {

TPromptWindows::TPromptWindows(app::Application& app, TMainForm& main_form, TPromptOutput* preview,
                               TRunScreen* run_screen, RunOrderShell* run_order_shell,
                               std::function<TEditScreen*()> editor)
    : app_(app),
      main_form_(main_form),
      preview_(preview),
      run_screen_(run_screen),
      run_order_shell_(run_order_shell),
      editor_(std::move(editor)) {
  app_.SetPromptWindows(this);
  if (preview_) {
    // The cue is worked out from the settings each time the preview asks, so a changed cue setting
    // needs no new source; with the card cue switched off the preview gets no cue at all.
    preview_->SetCueSource([this]() -> std::optional<int> {
      const config::Settings& settings = app_.settings();
      if (!settings.Bool(config::Key::kPcCardCueEnabled)) return std::nullopt;
      return devices::PreviewCueTop(devices::GeometryOf(settings),
                                    settings.Int(config::Key::kPcCardCue));
    });
    // The preview is the context object of both connections, so they end when the preview is
    // destroyed.
    QObject::connect(preview_, &TPromptOutput::CueDragged, preview_,
                     [this](int marker_top) { app_.DragCue(marker_top); });
    QObject::connect(preview_, &TPromptOutput::DrawingFailed, preview_,
                     [this](const QString& text) { app_.ShowStatusMessage(text.toStdString()); });
  }
}

TPromptWindows::~TPromptWindows() {
  // Cleared before the members go, so the application stops calling into a half-destroyed object.
  app_.SetPromptWindows(nullptr);
}

void TPromptWindows::PromptingChanged(bool prompting) {
  main_form_.SetPrompting(prompting);
  if (preview_) {
    // Any change of prompting state lifts a black preview.
    preview_->SetBlack(false);
    // After a stop the preview shows the idle page the card shows.
    if (!prompting) preview_->SetIdleShown(true);
  }
}

void TPromptWindows::PreviewChanged() {
  if (preview_) preview_->SetBlack(false);
  // The remaining time and the inserts follow the prompt.
  if (run_order_shell_) run_order_shell_->PreviewMoved();
}

void TPromptWindows::PreviewBlack() {
  if (preview_) preview_->SetBlack(true);
}

void TPromptWindows::PromptLine(const store::e_object* line, bool prompting) {
  // With the editor closed the prompt line is not kept anywhere here.
  if (TEditScreen* editor = editor_()) editor->SetPromptLine(line, prompting);
}

void TPromptWindows::ShowLine(store::e_object* line) {
  // The store's top line is set first so the editor's redraw starts from it; with the editor
  // closed the store still holds the new top line.
  app_.store().top_line() = line;
  if (TEditScreen* editor = editor_()) editor->Redraw();
}

void TPromptWindows::BlankChanged(bool blanked) {
  main_form_.SetBlanked(blanked);
}

void TPromptWindows::CurrentStoryChanged() {
  if (run_screen_) run_screen_->Refresh();
}

void TPromptWindows::InverseVideoChanged(bool on) {
  QAction* item = main_form_.Item(QStringLiteral("PromptInverseItem"));
  // The blocker keeps setChecked from emitting the item's toggled signal, so showing the state
  // does not switch inverse video again.
  const QSignalBlocker block(item);
  item->setChecked(on);
  if (preview_) preview_->update();
}

void TPromptWindows::OutputOpened(devices::SoftCard* card) {
  // The soft card in this program gets a window of its own: what the presenter would see.
  presenter_view_.reset();
  if (card == nullptr) return;
  TPresenterDisplay::Options options;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Without a primary screen the options keep their default refresh rate.
    options.refresh_hz = screen->refreshRate();
  }
  presenter_view_ = std::make_unique<TPresenterDisplay>(*card, nullptr, options);
  presenter_view_->setWindowTitle(QStringLiteral("Presenter View"));
  presenter_view_->setCursor(Qt::ArrowCursor);
  // With this attribute off, closing the Presenter View never counts towards quitting the
  // application.
  presenter_view_->setAttribute(Qt::WA_QuitOnClose, false);
  presenter_view_->resize(384, 288);
  // The size set above is only a start; the main window chooses where the window goes before it
  // shows.
  main_form_.PlacePresenterView(presenter_view_.get());
  presenter_view_->show();
}

}  // namespace telvane::ui
