// The operator's program: single instance, data file check, splash, the permanent windows,
// then the event loop.

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <iostream>
#include <optional>

#include "app/application.h"
#include "app/editor_link.h"
#include "app/program_files.h"
#include "app/single_instance.h"
#include "app/status_messages.h"
#include "app/ui/main_form.h"
#include "app/ui/prompt_windows.h"
#include "app/ui/run_order_shell.h"
#include "app/ui/splash_window.h"
#include "app/ui/window_places.h"
#include "app/window_layout.h"
#include "devices/ui/ibm.h"
#include "editor/slug_dialog.h"
#include "editor/ui/edit_screen.h"
#include "formats/ui/file_io.h"
#include "platform/qt/icons.h"
#include "platform/qt/qt_host.h"
#include "programs/program_dir.h"
#include "prompt/prompt_page.h"
#include "prompt/scroll_engine.h"
#include "prompt/ui/prompt_output.h"
#include "prompt/ui/vga_control_screen.h"
#include "prompt/ui/vga_cue_screen.h"
#include "runorder/ui/display_rt_screen.h"
#include "runorder/ui/run_screen.h"
#include "store/code_pages.h"

namespace {

// A window's place from its section of the configuration, or the window's own default.
QRect PlaceOf(const telvane::config::Settings& s, const telvane::ui::PlaceKeys& keys,
              telvane::app::PanelRect own) {
  return telvane::ui::StoredPlace(s, keys, QRect(own.x, own.y, own.width, own.height));
}

void Place(telvane::ui::TMainForm& form, QWidget* child, QRect place) {
  form.AddChild(child, place.size(), place.topLeft());
}

}  // namespace

int main(int argc, char** argv) {
  // 1. and 2. A second copy ends at once, silently.
  telvane::app::SingleInstanceLock instance(telvane::app::kInstanceLockName);
  if (instance.held_elsewhere()) return 0;
  // 3.
  const std::string program_dir = telvane::ExecutableDirectory(argv[0]);

  QApplication qt(argc, argv);
  telvane::platform::qt::UseIconTheme();
  QApplication::setWindowIcon(telvane::platform::qt::OwnIcon("telvane"));
  telvane::platform::qt::QtHost host;
  telvane::app::OperatorLog log(&std::cerr);

  // 4.
  if (auto missing = telvane::app::FirstMissingRequiredFile(program_dir)) {
    const std::string text = "File Not Found : " + *missing;
    log.Write(host.host().clock.LocalNow(), "box", text);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Telvane 32"), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.exec();
    return 1;
  }

  // 5.
  auto* splash = new telvane::ui::TSplashWindow();
  splash->show();
  splash->repaint();
  QApplication::processEvents();

  // 6.
  QApplication::setApplicationName(QStringLiteral("Telvane 32"));

  std::vector<std::string> arguments;
  const QStringList qt_arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < qt_arguments.size(); ++i) {
    arguments.push_back(qt_arguments[i].toStdString());
  }
  telvane::app::Application app(host.host(), program_dir, std::move(arguments), &std::cerr);

  // The editor's story changes, edits while prompting and what follows every edit; it
  // outlives the editor.
  telvane::app::EditorLink editor_link(app);
  // 7. The permanent windows, in order; the main window's creation runs first.
  telvane::ui::TMainForm main_form(app);
  host.dialogs().SetParent(&main_form);
  main_form.SetSplash(splash);
  telvane::ui::TIbm prompt_card_form;
  telvane::ui::TFileIo file_io_form;
  telvane::ui::TVgaControlScreen vga_control_screen;
  telvane::ui::TVgaCueScreen vga_cue_screen;

  const auto& s = app.settings();
  const int ppi = app.host_facts().pixels_per_inch;
  auto* preview = new telvane::ui::TPromptOutput(app.renderer());
  Place(main_form, preview,
        PlaceOf(s, telvane::ui::kPreviewPlace, telvane::app::DefaultPreviewPlace(ppi)));
  main_form.SetPreview(preview);
  auto* run_screen = new telvane::ui::TRunScreen(app.run_order(), app.store(), app.settings());
  run_screen->set_message_text(
      [&app](int n) { return telvane::platform::qt::FromCatalogue(app.MessageText(n)); });
  run_screen->SetPixelsPerInch(app.host_facts().pixels_per_inch);
  run_screen->set_drop_handlers(
      [&app](const std::string& path) {
        const bool read = app.files().ReadScriptFile(path);
        app.run_order().RecountAll();
        return read;
      },
      nullptr);
  QObject::connect(run_screen, &telvane::ui::TRunScreen::SaveStoryRemote,
                   [&app](telvane::store::r_object* entry) {
                     if (entry != nullptr && entry->line != nullptr) {
                       app.SaveStory(entry->line, true);
                     }
                   });
  QObject::connect(run_screen, &telvane::ui::TRunScreen::SaveAllStoriesRemote,
                   [&app](telvane::store::r_object* first, telvane::store::r_object* last) {
                     app.SaveAllStories(first != nullptr ? first->line : nullptr,
                                        last != nullptr ? last->line : nullptr, true);
                   });
  QObject::connect(run_screen, &telvane::ui::TRunScreen::StartPrompt,
                   [&app](telvane::store::r_object* entry) {
                     if (entry != nullptr) app.engine().JumpToLine(entry->line);
                   });
  QObject::connect(
      run_screen, &telvane::ui::TRunScreen::StatusMessage, [&app](const QString& text) {
        app.ShowStatusMessage(
            telvane::store::Utf8ToCodePage(text.toStdString(), telvane::store::kDefaultCodePage));
      });
  QObject::connect(run_screen, &telvane::ui::TRunScreen::Information, [&app](const QString& text) {
    app.Ask(telvane::store::Utf8ToCodePage(text.toStdString(), telvane::store::kDefaultCodePage),
            telvane::platform::BoxKind::kInformation, telvane::platform::BoxButtons::kOk);
  });
  Place(main_form, run_screen,
        PlaceOf(s, telvane::ui::kRunOrderPlace, telvane::app::DefaultRunOrderPlace(ppi)));
  main_form.SetRunScreen(run_screen);
  auto* run_order_shell = new telvane::ui::RunOrderShell(app, main_form, *run_screen, preview);
  // The editor can be closed and made again (Help > Restore Edit Form): everything that
  // reaches it holds a guarded pointer.
  QPointer<telvane::ui::TEditScreen> edit_screen;
  const auto make_editor = [&] {
    edit_screen = new telvane::ui::TEditScreen(app.store(), app.settings(), editor_link.links());
    Place(main_form, edit_screen,
          PlaceOf(s, telvane::ui::kEditPlace, telvane::app::DefaultEditorPlace(ppi)));
    main_form.SetEditScreen(edit_screen);
    QObject::connect(edit_screen, &telvane::ui::TEditScreen::ShowStoryInRunOrder, run_screen,
                     [&app, run_screen](telvane::store::r_object* entry) {
                       run_screen->ScrollRowToTop(app.run_order().RowOf(entry));
                     });
  };
  make_editor();
  main_form.SetEditorFactory(make_editor);
  telvane::editor::SlugDialog slug_dialog(app.store(), editor_link.links().run_order);
  editor_link.windows().run_order_changed = [run_screen] { run_screen->Refresh(); };
  editor_link.windows().preview_changed = [preview] { preview->update(); };
  main_form.SetSlugDialog(&slug_dialog);
  if (telvane::ui::TDisplayRtScreen* timing = run_screen->timing_screen()) {
    QObject::connect(timing, &telvane::ui::TDisplayRtScreen::StartPromptAt,
                     [&app](telvane::store::e_object* line) { app.engine().JumpToLine(line); });
  }
  preview->SetTopSource([&app, run_order_shell]() -> telvane::prompt::PromptPosition {
    const telvane::prompt::ScrollEngine& engine = app.engine();
    if (engine.prompting()) return engine.preview_top();
    return telvane::prompt::StartPosition(app.renderer(), run_order_shell->preview_line(), 0);
  });
  preview->SetIdleSource([&app]() -> std::optional<telvane::prompt::IdlePageLook> {
    if (app.engine().prompting()) return std::nullopt;
    return app.engine().options().idle;
  });
  // While prompting the preview shows the editor's caret and a click there moves it.
  preview->SetPromptingSource([&app] { return app.engine().prompting(); });
  preview->SetCaretSource([&app] {
    return telvane::prompt::CaretPlace{app.store().current_line().get(), app.store().caret_column};
  });
  preview->SetCaretPlacer([&edit_screen](telvane::store::e_object* line, int column) {
    if (edit_screen) edit_screen->PlaceCaretAt(line, column);
  });
  QObject::connect(preview, &telvane::ui::TPromptOutput::EditorFocusWanted, [&edit_screen] {
    if (!edit_screen) return;
    edit_screen->activateWindow();
    edit_screen->setFocus(Qt::MouseFocusReason);
  });
  QObject::connect(preview, &telvane::ui::TPromptOutput::KeyForEditor,
                   [&edit_screen](QKeyEvent* event) {
                     if (edit_screen) QCoreApplication::sendEvent(edit_screen, event);
                   });
  telvane::ui::TPromptWindows prompt_windows(app, main_form, preview, run_screen, run_order_shell,
                                             [&edit_screen] { return edit_screen.data(); });
  main_form.ShowAtStart();
  // The editor's last acts of creation reopen the auxiliary windows left open and start the
  // start-up states.
  app.StartStartupTimer();

  // 8.
  return QApplication::exec();
}
