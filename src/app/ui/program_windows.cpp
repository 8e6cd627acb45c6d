/*
 * Builds the operator's windows and connects them to each other and to the application. The
 * constructor's order matters. The preview and run screen come first, because the run order shell
 * takes both, and the editor follows. Helpers that need the editor get a lambda that reads a
 * guarded pointer, so they see null while it is closed and the new editor after it is remade. The
 * EditorWindows callbacks pass edits on to the run screen and the preview. The destructor removes
 * each hook that points back into this object.
 */
#include "app/ui/program_windows.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <optional>

#include "app/application.h"
#include "app/host_link.h"
#include "app/ui/bookmark_windows.h"
#include "app/ui/find_windows.h"
#include "app/ui/host_debug_window.h"
#include "app/ui/overlay_windows.h"
#include "app/ui/programme_list_windows.h"
#include "app/ui/prompt_windows.h"
#include "app/ui/run_order_shell.h"
#include "app/ui/serial_windows.h"
#include "app/ui/window_places.h"
#include "app/window_layout.h"
#include "editor/ui/edit_screen.h"
#include "platform/qt/qt_host.h"
#include "prompt/prompt_page.h"
#include "prompt/scroll_engine.h"
#include "prompt/ui/prompt_output.h"
#include "runorder/ui/display_rt_screen.h"
#include "runorder/ui/run_screen.h"
#include "store/code_pages.h"

namespace telvane::ui {

namespace {

// A child's place from its section of the configuration, or the window's own default.
void Place(TMainForm& form, QWidget* child, const config::Settings& s, const PlaceKeys& keys,
           app::PanelRect own) {
  // Uses the stored place when the configuration has one, and the window's default rectangle
  // otherwise. The form then adds the child at that size and top-left corner.
  const QRect place = StoredPlace(s, keys, QRect(own.x, own.y, own.width, own.height));
  form.AddChild(child, place.size(), place.topLeft());
}

std::string FromOperatorText(const QString& text) {
  // Converts the QString to UTF-8 and then to the store's default code page.
  return store::Utf8ToCodePage(text.toStdString(), store::kDefaultCodePage);
}

}  // namespace

// Members are built in declaration order: the editor link, then the main form, then the hidden
// device windows.
ProgramWindows::ProgramWindows(app::Application& app)
    : app_(app), editor_link_(app), main_form_(app) {
  // The preview and run screen must exist before the shell, which takes both.
  MakePreview();
  MakeRunScreen();
  run_order_shell_ = new RunOrderShell(app_, main_form_, *run_screen_, preview_);
  MakeEditor();
  // Help > Restore Edit Form calls MakeEditor again through this factory.
  main_form_.SetEditorFactory([this] { MakeEditor(); });
  slug_dialog_ = std::make_unique<editor::SlugDialog>(app_.store(), editor_link_.links().run_order);
  // Edits reach StoryEdited and PreviewChanged only from here on, once the run screen and preview
  // exist.
  editor_link_.SetWindows(this);
  main_form_.SetSlugDialog(slug_dialog_.get());
  find_windows_ =
      std::make_unique<FindWindows>(app_, &main_form_, [this] { return edit_screen_.data(); });
  main_form_.SetFindWindows(find_windows_.get());
  // The timing screen may be absent, and then its start-at-line signal is simply not connected.
  if (TDisplayRtScreen* timing = run_screen_->timing_screen()) {
    QObject::connect(timing, &TDisplayRtScreen::StartPromptAt,
                     [this](store::e_object* line) { app_.engine().JumpToLine(line); });
  }
  prompt_windows_ = std::make_unique<TPromptWindows>(app_, main_form_, preview_, run_screen_,
                                                     run_order_shell_,
                                                     [this] { return edit_screen_.data(); });
  programme_list_ = new ProgrammeListWindows(app_, main_form_, run_screen_);
  bookmark_windows_ =
      new BookmarkWindows(app_, main_form_, run_screen_, [this] { return edit_screen_.data(); });
  // Bookmark windows must already exist, because the programme list's marked-line refresh calls
  // them.
  programme_list_->SetMarkedLinesRefresh([this] { bookmark_windows_->Refresh(); });
  overlay_windows_ =
      new OverlayWindows(app_, main_form_, preview_, [this] { return edit_screen_.data(); });
  station_lights_ = std::make_unique<TStationLights>(main_form_);
  app_.SetStationLinkView(station_lights_.get());
  serial_windows_ =
      std::make_unique<TSerialWindows>(app_, main_form_, [this] { return edit_screen_.data(); });
  // No pointer is kept. The main window owns it as a parent.
  new HostDebugWindows(app_, main_form_);  // a child of the main window
  // Only when there is a host link. The busy check reads the run screen's drag state.
  if (app::HostLink* host = app_.host_link()) {
    // A story dragged in the grid is not moved under the operator's hand by the feed.
    host->SetOperatorBusy([this] { return run_screen_->model().dragging(); });
  }
}

// Removes every callback into this object before its members are destroyed.
ProgramWindows::~ProgramWindows() {
  if (app::HostLink* host = app_.host_link()) host->SetOperatorBusy({});
  app_.SetStationLinkView(nullptr);
  editor_link_.SetWindows(nullptr);
}

void ProgramWindows::StoryEdited(const store::e_object& line) {
  // Passes the edited line to the run screen.
  run_screen_->StoryEdited(&line);
}

void ProgramWindows::StoriesChanged() {
  run_screen_->TimingChanged();
}

void ProgramWindows::PreviewChanged() {
  // An edit shows the script where the preview stands.
  preview_->SetIdleShown(false);
}

void ProgramWindows::Start() {
  // Shows the main window first, then reopens the programme list if it was left open. That list
  // waits on startup_complete, which depends on the start-up timer started at the end.
  main_form_.ShowAtStart();
  programme_list_->ReopenIfLeftOpen();
  // A link that listens from the start brings its event window, as the network button does.
  if (app_.mos_link() != nullptr && app_.mos_link()->listening()) main_form_.ShowMosEvents(true);
  app_.StartStartupTimer();
}

void ProgramWindows::MakePreview() {
  // Ownership passes to the main form through Place's AddChild.
  preview_ = new TPromptOutput(app_.renderer());
  Place(main_form_, preview_, app_.settings(), kPreviewPlace,
        app::DefaultPreviewPlace(app_.host_facts().pixels_per_inch));
  main_form_.SetPreview(preview_);
  // While prompting, the engine's preview top is used. Otherwise the preview starts at column 0 of
  // the shell's preview line.
  preview_->SetTopSource([this]() -> prompt::PromptPosition {
    const prompt::ScrollEngine& engine = app_.engine();
    if (engine.prompting()) return engine.preview_top();
    return prompt::StartPosition(app_.renderer(), run_order_shell_->preview_line(), 0);
  });
  // The idle page look applies only while not prompting, and an empty optional means no idle page.
  preview_->SetIdleSource([this]() -> std::optional<prompt::IdlePageLook> {
    if (app_.engine().prompting()) return std::nullopt;
    return app_.engine().options().idle;
  });
  // While prompting the preview shows the editor's caret and a click there moves it.
  preview_->SetPromptingSource([this] { return app_.engine().prompting(); });
  preview_->SetCaretSource([this] {
    return prompt::CaretPlace{app_.store().current_line().get(), app_.store().caret_column};
  });
  preview_->SetCaretPlacer([this](store::e_object* line, int column) {
    // Clicks are ignored while the editor is closed.
    if (edit_screen_) edit_screen_->PlaceCaretAt(line, column);
  });
  QObject::connect(preview_, &TPromptOutput::EditorFocusWanted, [this] {
    if (!edit_screen_) return;
    edit_screen_->activateWindow();
    edit_screen_->setFocus(Qt::MouseFocusReason);
  });
  QObject::connect(preview_, &TPromptOutput::KeyForEditor, [this](QKeyEvent* event) {
    // Keys are delivered to the editor synchronously, and dropped while it is closed.
    if (edit_screen_) QCoreApplication::sendEvent(edit_screen_, event);
  });
}

void ProgramWindows::MakeRunScreen() {
  run_screen_ = new TRunScreen(app_.run_order(), app_.store(), app_.settings());
  run_screen_->set_message_text(
      [this](int n) { return platform::qt::FromCatalogue(app_.MessageText(n)); });
  run_screen_->SetPixelsPerInch(app_.host_facts().pixels_per_inch);
  // Reading a dropped script file always recounts the whole run order, even when the read fails.
  // The read result is returned, and no second handler is set.
  run_screen_->set_drop_handlers(
      [this](const std::string& path) {
        const bool read = app_.files().ReadScriptFile(path);
        app_.run_order().RecountAll();
        return read;
      },
      nullptr);
  QObject::connect(run_screen_, &TRunScreen::SaveStoryRemote, [this](store::r_object* entry) {
    // Entries with no entry or no line are ignored.
    if (entry != nullptr && entry->line != nullptr) app_.SaveStory(entry->line, true);
  });
  QObject::connect(run_screen_, &TRunScreen::SaveAllStoriesRemote,
                   [this](store::r_object* first, store::r_object* last) {
                     // A missing end entry is passed on as a null line.
                     app_.SaveAllStories(first != nullptr ? first->line : nullptr,
                                         last != nullptr ? last->line : nullptr, true);
                   });
  QObject::connect(run_screen_, &TRunScreen::StartPrompt, [this](store::r_object* entry) {
    if (entry != nullptr) app_.engine().JumpToLine(entry->line);
  });
  QObject::connect(run_screen_, &TRunScreen::StatusMessage, [this](const QString& text) {
    // Run screen messages are converted to the store's code page before the application shows
    // them.
    app_.ShowStatusMessage(FromOperatorText(text));
  });
  QObject::connect(run_screen_, &TRunScreen::Information, [this](const QString& text) {
    app_.Ask(FromOperatorText(text), platform::BoxKind::kInformation, platform::BoxButtons::kOk);
  });
  // The run screen is placed only after its signals are connected.
  Place(main_form_, run_screen_, app_.settings(), kRunOrderPlace,
        app::DefaultRunOrderPlace(app_.host_facts().pixels_per_inch));
  main_form_.SetRunScreen(run_screen_);
}

// The editor can be closed and made again (Help > Restore Edit Form): everything that reaches
// it holds a guarded pointer.
void ProgramWindows::MakeEditor() {
  // Each call makes a new editor and points edit_screen_ at it. Users of the getter lambdas pick
  // it up on their next call.
  edit_screen_ = new TEditScreen(app_.store(), app_.settings(), editor_link_.links());
  Place(main_form_, edit_screen_, app_.settings(), kEditPlace,
        app::DefaultEditorPlace(app_.host_facts().pixels_per_inch));
  main_form_.SetEditScreen(edit_screen_);
  // run_screen_ is the connection's context, so the connection ends if the run screen is
  // destroyed.
  QObject::connect(edit_screen_, &TEditScreen::ShowStoryInRunOrder, run_screen_,
                   [this](store::r_object* entry) {
                     run_screen_->ScrollRowToTop(app_.run_order().RowOf(entry));
                   });
}

}  // namespace telvane::ui
