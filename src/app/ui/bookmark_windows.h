#pragma once

// The bookmarks window (View > Bookmarks, Window > Bookmarks) and the snapshot window
// (View > Snapshot): the marked lines of the script in script order with their styles, naming
// and finding bookmarks, cloaking the paragraph at one, prompting from one, and clearing
// every marker of a kind. Both follow every
// redraw of the script windows while they are open. The program makes one beside its other
// windows.

#include <QObject>
#include <QPointer>
#include <QTableWidget>
#include <QWidget>

class QKeyEvent;
#include <functional>
#include <memory>
#include <vector>

#include "platform/host.h"
#include "prompt/bookmarks.h"
#include "store/line_record.h"
#include "store/line_refs.h"

namespace telvane::app {
class Application;
}

namespace telvane::ui {

class TMainForm;
class TRunScreen;
class TEditScreen;

class BookmarkWindows : public QObject {
  Q_OBJECT

 public:
  BookmarkWindows(app::Application& app, TMainForm& form, TRunScreen* run_screen,
                  std::function<TEditScreen*()> editor);
  ~BookmarkWindows() override;

  void SetBookmarksOpen(bool open);
  void SetSnapshotOpen(bool open);
  QWidget* bookmarks() const { return bookmarks_.data(); }
  QWidget* snapshots() const { return snapshots_.data(); }
  // The line a prompt from the bookmark starts at: the selected bookmark, or the snapshot
  // chosen last.
  store::e_object* bookmark_line() const { return bookmark_line_.get(); }
  // Rebuilds the open lists from the script.
  void Refresh();

 protected:
  // "+" or "=" in the go-to field cloaks at the bookmark, "-" or "_" uncloaks.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MakeBookmarks();
  void MakeSnapshots();
  void RefreshBookmarks();
  void RefreshSnapshots();
  void SelectBookmarkRow(int row);
  // A key typed into the selected name cell; false when it is not for the name.
  bool TypeName(const QKeyEvent& key);
  // Finds the bookmark named in the go-to field; false (and said so) when none has the name.
  bool GoTo();
  void CloakFromBookmark(prompt::CloakMode mode);
  void SnapSnapshots();
  void PromptFromBookmark();
  void ClearBookmarks();
  void ClearSnapshots();
  void ShowInEditor(store::e_object* line);
  void CheckItem(const char* name, bool on);

  app::Application& app_;
  TMainForm& form_;
  QPointer<TRunScreen> run_screen_;
  std::function<TEditScreen*()> editor_;
  store::LineRef bookmark_line_;
  QPointer<QWidget> bookmarks_;
  QPointer<QTableWidget> bookmark_grid_;
  std::vector<store::e_object*> bookmark_rows_;
  QPointer<QWidget> snapshots_;
  QPointer<QTableWidget> snapshot_grid_;
  std::vector<store::e_object*> snapshot_rows_;
  bool filling_ = false;
  // The row whose name is being typed; the first key there replaces the name.
  int typing_row_ = -1;
  bool goto_failed_before_ = false;
  // A resize by the operator snaps the snapshot window to whole rows once it pauses.
  std::unique_ptr<platform::Timer> snap_timer_;
};

}  // namespace telvane::ui
