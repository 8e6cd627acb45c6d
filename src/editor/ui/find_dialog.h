#pragma once

// The find dialogue: the operator searches the script for a text, down or up from the caret.
// Its logic is editor::FindReplace; this is its window.

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <memory>
#include <string>

#include "editor/find_replace.h"
#include "platform/host.h"
#include "store/script_store.h"

namespace telvane::ui {

class TEditScreen;

// What the find and replace dialogues work with.
struct FindContext {
  editor::FindReplace& find;
  store::ScriptStore& store;
  platform::Timers& timers;
  // The editor now; null while it is closed.
  std::function<TEditScreen*()> editor;
  // A catalogue message by number.
  std::function<QString(int)> message;
};

// The fields hold text of the current character set.
QString FieldText(const store::ScriptStore& store, const std::string& bytes);
std::string FieldBytes(const store::ScriptStore& store, const QString& text);

class TMyFindDlg : public QDialog {
  Q_OBJECT

 public:
  TMyFindDlg(FindContext context, QWidget* parent = nullptr);

  // Opened from its menu item: the shared search text shows, and the next search starts at
  // the caret itself.
  void Open();

 private:
  void FindNext();

  FindContext context_;
  QLineEdit* find_data_ = nullptr;
  QCheckBox* whole_word_ = nullptr;
  QCheckBox* match_case_ = nullptr;
  QRadioButton* up_ = nullptr;
  QRadioButton* down_ = nullptr;
  QPushButton* find_next_ = nullptr;
  std::unique_ptr<editor::FieldCheck> field_check_;
};

}  // namespace telvane::ui
