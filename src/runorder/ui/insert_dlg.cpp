/*
 * Collects a source story and a destination story, each with an optional programme ID, and asks
 * the run order to insert the source at the destination. Field text is converted between UTF-8 and
 * the store's default code page in both directions. The constructor builds the fields and then
 * calls FollowSelection, which prefills the destination from the run order's selected story. After
 * each successful insert, accept moves the destination on to the story just placed, so repeated
 * inserts build a sequence.
 */
#include "runorder/ui/insert_dlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "runorder/run_order.h"
#include "store/code_pages.h"

namespace telvane::ui {

namespace {

// A field's text as bytes in the default code page, the form InsertStory takes.
std::string Bytes(const QLineEdit* field) {
  return store::Utf8ToCodePage(field->text().toStdString(), store::kDefaultCodePage);
}

// The reverse of Bytes: stored identifier bytes shown as a QString.
QString Text(const std::string& bytes) {
  return QString::fromStdString(store::CodePageToUtf8(bytes, store::kDefaultCodePage));
}

}  // namespace

TInsertDlg::TInsertDlg(runorder::RunOrder& run_order, const std::function<QString(int)>& message,
                       QWidget* parent)
    : QDialog(parent), run_(run_order) {
  setObjectName(QStringLiteral("TInsertDlg"));
  setWindowTitle(message(167));
  auto* grid = new QGridLayout(this);
  const auto field = [this](const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    // Eight characters per identifier; the installed filter lets eventFilter clear a field on a
    // mouse press.
    edit->setMaxLength(8);
    edit->installEventFilter(this);
    return edit;
  };
  source_ = field("SourceStoryEdit");
  source_program_ = field("SourceIdEdit");
  destination_ = field("DestinationStoryEdit");
  destination_program_ = field("DestinationIdEdit");
  const QString id_label = message(156) + QStringLiteral(" :");
  grid->addWidget(new QLabel(message(132), this), 0, 0);
  grid->addWidget(source_, 0, 1);
  grid->addWidget(new QLabel(id_label, this), 0, 2);
  grid->addWidget(source_program_, 0, 3);
  grid->addWidget(new QLabel(message(133), this), 1, 0);
  grid->addWidget(destination_, 1, 1);
  grid->addWidget(new QLabel(id_label, this), 1, 2);
  grid->addWidget(destination_program_, 1, 3);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(buttons, 2, 0, 1, 4);
  FollowSelection();
}

void TInsertDlg::FollowSelection() {
  const bool multi_run = run_.options().multi_run;
  // This runs before the early return, so the programme ID fields are enabled only in multi-run
  // mode even when nothing is selected.
  source_program_->setEnabled(multi_run);
  destination_program_->setEnabled(multi_run);
  const store::r_object* selected = run_.SelectedStory();
  // run_end() is the end-of-run entry, not a story, so nothing is prefilled from it.
  if (selected == nullptr || selected == run_.run_end()) return;
  destination_->setText(Text(selected->story_id));
  // Both programme fields take the selected story's second ID, and the source story field keeps
  // whatever it holds.
  source_program_->setText(Text(selected->second_id));
  destination_program_->setText(Text(selected->second_id));
}

bool TInsertDlg::eventFilter(QObject* watched, QEvent* event) {
  // A click in a field empties it, ready for a new identifier.
  if (event->type() == QEvent::MouseButtonPress) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) edit->clear();
  }
  // Passing on to the base filter, rather than returning true, lets the press still reach the
  // field.
  return QDialog::eventFilter(watched, event);
}

void TInsertDlg::accept() {
  // The dialogue stays open for further inserts: OK and Enter insert, Cancel closes.
  const runorder::InsertResult result = run_.InsertStory(
      Bytes(source_), Bytes(source_program_), Bytes(destination_), Bytes(destination_program_));
  // The not-found results leave every field's text in place and only move the focus to the field
  // to correct.
  switch (result) {
    case runorder::InsertResult::kDone: {
      // The next insert goes after this one.
      const store::r_object* moved = run_.SelectedStory();
      if (moved != nullptr && moved != run_.run_end()) {
        destination_->setText(Text(moved->story_id));
        destination_program_->setText(Text(moved->second_id));
      }
      // Only the source is cleared, so the destination just set stays ready for the next story.
      source_->clear();
      source_->setFocus();
      break;
    }
    case runorder::InsertResult::kSourceNotFound:
      source_->setFocus();
      break;
    case runorder::InsertResult::kDestinationNotFound:
      destination_->setFocus();
      break;
  }
}

}  // namespace telvane::ui
