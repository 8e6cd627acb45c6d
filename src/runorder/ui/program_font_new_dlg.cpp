/*
 * A dialogue that appends programmes one after another. accept hands Programmes::AddRow the ID,
 * converted to the default code page, and the font number. A refusal shows the returned message
 * and keeps the text for correction, while success clears both fields and emits Added. Like the
 * font change dialogue, it restores its place from settings and stores it on each visible move.
 */
#include "runorder/ui/program_font_new_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMoveEvent>

#include "store/code_pages.h"

namespace telvane::ui {

using config::Key;
namespace m = runorder::programme_message;

TProgramFontNewDlg::TProgramFontNewDlg(runorder::Programmes& programmes, config::Settings& settings,
                                       const std::function<QString(int)>& message,
                                       std::function<void(int)> inform, QWidget* parent)
    : QDialog(parent), programmes_(programmes), settings_(settings), inform_(std::move(inform)) {
  setObjectName(QStringLiteral("TProgramFontNewDlg"));
  setWindowTitle(message(m::kNewCaption));
  auto* form = new QFormLayout(this);
  id_ = new QLineEdit(this);
  id_->setObjectName(QStringLiteral("ProgramIdEdit"));
  // Six letters or digits, in upper case.
  id_->setInputMask(QStringLiteral(">nnnnnn;"));
  form->addRow(message(m::kNewIdLabel) + QStringLiteral(" :"), id_);
  font_ = new QLineEdit(this);
  font_->setObjectName(QStringLiteral("FontNumberEdit"));
  // One digit for the font number.
  font_->setInputMask(QStringLiteral("0;"));
  form->addRow(message(m::kNewFontLabel) + QStringLiteral(" :"), font_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  move(settings_.Int(Key::kProgramFontNewDlgLeft), settings_.Int(Key::kProgramFontNewDlgTop));
}

void TProgramFontNewDlg::accept() {
  // Only the ID is converted to the code page; the font goes on as the digits typed.
  const int refused =
      programmes_.AddRow(store::Utf8ToCodePage(id_->text().toStdString(), store::kDefaultCodePage),
                         font_->text().toStdString());
  if (refused != 0) {
    inform_(refused);
    return;
  }
  // The dialogue is not closed: clearing both fields and refocusing the ID readies it for the next
  // programme.
  id_->clear();
  font_->clear();
  id_->setFocus();
  emit Added();
}

void TProgramFontNewDlg::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // Moves made while hidden are not saved.
  if (!isVisible()) return;
  settings_.SetInt(Key::kProgramFontNewDlgLeft, pos().x());
  settings_.SetInt(Key::kProgramFontNewDlgTop, pos().y());
}

}  // namespace telvane::ui
