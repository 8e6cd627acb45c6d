/*
 * Shows a window, kept on top, that searches the script in the editor for a text, down or up from
 * the caret. It also converts between the field's Unicode text and the bytes of the current
 * character set. The search text lives in the shared FindReplace of the context, not in the
 * dialogue, so the replace dialogue and later searches start from the same text. FindNext writes
 * the field back there and hands the search to the editor's Follow.
 */
#include "editor/ui/find_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "editor/ui/edit_screen.h"
#include "store/code_pages.h"

namespace telvane::ui {

namespace {

// The code page comes from the typing attributes' character set and is read on every call, so each
// conversion uses the character set in force at that moment.
int CurrentCodePage(const store::ScriptStore& store) {
  return store::CodePageOfCharset(store.typing().charset);
}

}  // namespace

// FieldText shows stored bytes in a field and FieldBytes stores a field's text back, both through
// the same code page.
QString FieldText(const store::ScriptStore& store, const std::string& bytes) {
  return QString::fromStdString(store::CodePageToUtf8(bytes, CurrentCodePage(store)));
}

std::string FieldBytes(const store::ScriptStore& store, const QString& text) {
  return store::Utf8ToCodePage(text.toStdString(), CurrentCodePage(store));
}

// The dialogue is built once and shown by Open. Down starts checked, so a search runs forward
// unless Up is chosen.
TMyFindDlg::TMyFindDlg(FindContext context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), context_(std::move(context)) {
  setObjectName(QStringLiteral("TMyFindDlg"));
  setWindowTitle(context_.message(840));
  auto* layout = new QVBoxLayout(this);
  auto* field_row = new QHBoxLayout;
  auto* label = new QLabel(context_.message(840), this);
  find_data_ = new QLineEdit(this);
  find_data_->setObjectName(QStringLiteral("FindData"));
  label->setBuddy(find_data_);
  field_row->addWidget(label);
  field_row->addWidget(find_data_, 1);
  layout->addLayout(field_row);

  auto* options_row = new QHBoxLayout;
  auto* checks = new QVBoxLayout;
  whole_word_ = new QCheckBox(context_.message(843), this);
  whole_word_->setObjectName(QStringLiteral("WholeWordCheckBox"));
  match_case_ = new QCheckBox(context_.message(844), this);
  match_case_->setObjectName(QStringLiteral("MatchCaseCheckBox"));
  checks->addWidget(whole_word_);
  checks->addWidget(match_case_);
  options_row->addLayout(checks);
  auto* direction = new QGroupBox(context_.message(852), this);
  direction->setObjectName(QStringLiteral("DirectionGroup"));
  auto* direction_row = new QHBoxLayout(direction);
  up_ = new QRadioButton(context_.message(845), direction);
  up_->setObjectName(QStringLiteral("UpButton"));
  down_ = new QRadioButton(context_.message(846), direction);
  down_->setObjectName(QStringLiteral("DownButton"));
  down_->setChecked(true);
  direction_row->addWidget(up_);
  direction_row->addWidget(down_);
  options_row->addWidget(direction);
  layout->addLayout(options_row);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  find_next_ = new QPushButton(context_.message(848), this);
  find_next_->setObjectName(QStringLiteral("FindNextButton"));
  find_next_->setDefault(true);
  auto* cancel = new QPushButton(context_.message(851), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(find_next_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // The rule is a non-empty field and the action enables Find Next. Each edit is reported with
  // KeyTyped, and Open calls CheckNow because setText does not raise textEdited.
  field_check_ = std::make_unique<editor::FieldCheck>(
      context_.timers, [this] { return !find_data_->text().isEmpty(); },
      [this](bool on) { find_next_->setEnabled(on); });
  connect(find_data_, &QLineEdit::textEdited, this, [this] { field_check_->KeyTyped(); });
  connect(find_next_, &QPushButton::clicked, this, &TMyFindDlg::FindNext);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TMyFindDlg::Open() {
  find_data_->setText(FieldText(context_.store, context_.find.search_text()));
  // The text is selected so that typing replaces the last search text.
  find_data_->selectAll();
  field_check_->CheckNow();
  context_.find.Opened();
  show();
  raise();
  activateWindow();
  find_data_->setFocus();
}

void TMyFindDlg::FindNext() {
  // The Enter key reaches the default button even while it waits for the field check.
  if (find_data_->text().isEmpty()) return;
  TEditScreen* editor = context_.editor();
  if (editor == nullptr) return;
  // The text is stored before searching, so the next Open of either dialogue shows it.
  context_.find.SetSearchText(FieldBytes(context_.store, find_data_->text()));
  editor::SearchFlags flags;
  flags.forward = down_->isChecked();
  flags.whole_word = whole_word_->isChecked();
  flags.match_case = match_case_->isChecked();
  editor->Follow(
      [this, &flags](editor::EditorModel& model) { context_.find.FindNext(model, flags); });
}

}  // namespace telvane::ui
