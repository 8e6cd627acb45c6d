/*
 * A dialogue that sets the font of the selected programme. accept passes the typed number to
 * Programmes::ChangeFont and either shows the refusal message or emits Changed. The window's place
 * is read from settings at construction and written back on each move while visible.
 */
#include "runorder/ui/program_font_change_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMoveEvent>

namespace telvane::ui {

using config::Key;
namespace m = runorder::programme_message;

TProgramFontChangeDlg::TProgramFontChangeDlg(runorder::Programmes& programmes,
                                             config::Settings& settings,
                                             const std::function<QString(int)>& message,
                                             std::function<void(int)> inform, QWidget* parent)
    : QDialog(parent), programmes_(programmes), settings_(settings), inform_(std::move(inform)) {
  setObjectName(QStringLiteral("TProgramFontChangeDlg"));
  setWindowTitle(message(m::kChangeCaption));
  auto* form = new QFormLayout(this);
  font_ = new QLineEdit(this);
  font_->setObjectName(QStringLiteral("FontNumberEdit"));
  // The mask admits a single digit.
  font_->setInputMask(QStringLiteral("0;"));
  form->addRow(message(m::kChangeLabel) + QStringLiteral(" :"), font_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  move(settings_.Int(Key::kProgramFontChangeDlgLeft), settings_.Int(Key::kProgramFontChangeDlgTop));
}

void TProgramFontChangeDlg::accept() {
  // A non-zero result is a message number giving the refusal. The dialogue stays open either way,
  // because QDialog::accept is never called.
  const int refused = programmes_.ChangeFont(font_->text().toStdString());
  if (refused != 0) {
    inform_(refused);
    return;
  }
  emit Changed();
}

void TProgramFontChangeDlg::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // Moves while hidden are skipped, so placing the dialogue before it is shown does not overwrite
  // the stored place.
  if (!isVisible()) return;
  settings_.SetInt(Key::kProgramFontChangeDlgLeft, pos().x());
  settings_.SetInt(Key::kProgramFontChangeDlgTop, pos().y());
}

}  // namespace telvane::ui
