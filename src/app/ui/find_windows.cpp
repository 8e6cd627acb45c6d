/*
 * Keeps one find dialogue and one replace dialogue for the main window, each made on first use and
 * reused afterwards. Both are built from Context, which hands them the same FindReplace object,
 * the store, the timers, the editor getter and a message lookup. That FindReplace gets this object
 * as its notice receiver, so a search without a match ends in NotFound. Place restores a
 * dialogue's position from the settings and writes it back each time the dialogue finishes.
 */
#include "app/ui/find_windows.h"

#include <string>

#include "app/application.h"
#include "platform/qt/qt_host.h"

namespace telvane::ui {

using config::Key;

FindWindows::FindWindows(app::Application& app, QWidget* parent,
                         std::function<TEditScreen*()> editor)
    : app_(app), parent_(parent), editor_(std::move(editor)), find_(app.store(), *this) {}

FindWindows::~FindWindows() {
  // The dialogues hold the shared texts by reference; they go first.
  delete find_dlg_.data();
  // Deleting through a null QPointer deletes a null pointer, which does nothing, so a dialogue
  // never opened needs no check.
  delete replace_dlg_.data();
}

FindContext FindWindows::Context() {
  // The lookup captures this and reads app_ on each call, so each message is fetched when the
  // dialogue needs it.
  return {find_, app_.store(), app_.timers(), editor_,
          [this](int n) { return platform::qt::FromCatalogue(app_.MessageText(n)); }};
}

void FindWindows::Place(QDialog* dialogue) {
  const config::Settings& s = app_.settings();
  dialogue->move(s.Int(Key::kFindLeft), s.Int(Key::kFindTop));
  // The dialogue is the connection's context, so the handler goes with the dialogue; it runs each
  // time the dialogue finishes, whether or not the search was used.
  QObject::connect(dialogue, &QDialog::finished, dialogue, [this, dialogue] {
    app_.settings().SetInt(Key::kFindLeft, dialogue->x());
    app_.settings().SetInt(Key::kFindTop, dialogue->y());
    // The keys go back to the main window and its editor.
    parent_->activateWindow();
  });
}

void FindWindows::OpenFind() {
  // An open dialogue is only brought forward and Open is not called again, so what the operator
  // typed stays.
  if (find_dlg_ && find_dlg_->isVisible()) {
    find_dlg_->raise();
    find_dlg_->activateWindow();
    return;
  }
  // Place is connected once, at creation; a hidden dialogue is reopened as the same object and
  // keeps that connection.
  if (!find_dlg_) {
    find_dlg_ = new TMyFindDlg(Context(), parent_);
    Place(find_dlg_);
  }
  find_dlg_->Open();
}

void FindWindows::OpenReplace() {
  if (replace_dlg_ && replace_dlg_->isVisible()) {
    replace_dlg_->raise();
    replace_dlg_->activateWindow();
    return;
  }
  if (!replace_dlg_) {
    replace_dlg_ = new TMyReplaceDlg(Context(), parent_);
    Place(replace_dlg_);
  }
  replace_dlg_->Open();
}

void FindWindows::NotFound(std::string_view search_text) {
  // The box shows the search text, a space, then the catalogue message, e.g. "rain" becomes "rain
  // " followed by that message.
  app_.Ask(std::string(search_text) + " " + app_.MessageText(editor::find_message::kNotFound),
           platform::BoxKind::kInformation, platform::BoxButtons::kOk);
}

}  // namespace telvane::ui
