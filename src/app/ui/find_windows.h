#pragma once

// The find and replace dialogues of the Edit menu: the texts they share for the whole run of
// the program, their place (section "Find") and the box that says nothing was found.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string_view>

#include "editor/find_replace.h"
#include "editor/ui/find_dialog.h"
#include "editor/ui/replace_dialog.h"

namespace telvane::app {
class Application;
}

namespace telvane::ui {

class TEditScreen;

class FindWindows : private editor::FindNotices {
 public:
  // The dialogues are children of parent; editor gives the editor now (null while closed).
  FindWindows(app::Application& app, QWidget* parent, std::function<TEditScreen*()> editor);
  ~FindWindows() override;
  FindWindows(const FindWindows&) = delete;
  FindWindows& operator=(const FindWindows&) = delete;

  // Edit > Find and Edit > Find and Replace: open the dialogue unless it is open.
  void OpenFind();
  void OpenReplace();

 private:
  void NotFound(std::string_view search_text) override;
  FindContext Context();
  // Its place from section "Find", stored back when it closes.
  void Place(QDialog* dialogue);

  app::Application& app_;
  QWidget* parent_;
  std::function<TEditScreen*()> editor_;
  editor::FindReplace find_;
  QPointer<TMyFindDlg> find_dlg_;
  QPointer<TMyReplaceDlg> replace_dlg_;
};

}  // namespace telvane::ui
