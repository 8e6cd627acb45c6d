#pragma once

// The replace dialogue: the operator replaces occurrences of a text one at a time or all at
// once, the replacement in a style and colours of its own. Its logic is editor::FindReplace.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "editor/find_replace.h"
#include "editor/ui/find_dialog.h"

namespace telvane::ui {

class TMyReplaceDlg : public QDialog {
  Q_OBJECT

 public:
  TMyReplaceDlg(FindContext context, QWidget* parent = nullptr);

  // Opened from its menu item: the shared texts show, and the next search starts at the caret
  // itself.
  void Open();

 private:
  void StoreFields();
  editor::SearchFlags Flags(bool all) const;
  void FindNext();
  void Replace(bool all);

  FindContext context_;
  QLineEdit* find_data_ = nullptr;
  QLineEdit* replace_data_ = nullptr;
  QCheckBox* whole_word_ = nullptr;
  QCheckBox* match_case_ = nullptr;
  QCheckBox* bold_ = nullptr;
  QCheckBox* italics_ = nullptr;
  QCheckBox* underline_ = nullptr;
  QCheckBox* inverse_ = nullptr;
  QComboBox* foreground_ = nullptr;
  QComboBox* background_ = nullptr;
  QPushButton* find_next_ = nullptr;
  QPushButton* replace_ = nullptr;
  QPushButton* replace_all_ = nullptr;
  std::unique_ptr<editor::FieldCheck> field_check_;
};

}  // namespace telvane::ui
