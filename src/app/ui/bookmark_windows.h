#pragma once

// The bookmarks window (View > Bookmarks, Window > Bookmarks) and the snapshot window
// (View > Snapshot): the marked lines of the script in script order, naming and finding
// bookmarks, prompting from one, and clearing every marker of a kind. Both follow every
// redraw of the script windows while they are open. The program makes one beside its other
// windows.

#include <QObject>
#include <QPointer>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <vector>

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

 private:
  void MakeBookmarks();
  void MakeSnapshots();
  void RefreshBookmarks();
  void RefreshSnapshots();
  void SelectBookmarkRow(int row);
  void GoTo();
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
  bool goto_failed_before_ = false;
};

}  // namespace telvane::ui
