/*
 * Shows the application's status messages in a tool window kept above the others, with buttons to
 * save them to a text file, print them or clear them. The constructor builds the list and buttons,
 * takes the window's place and size from the settings and fills the list from the status message
 * store. closeEvent writes the place back and emits Closed before the window is deleted. Save and
 * Print stop with an information box when there are no entries, and Clear empties both the store
 * and the shown list so the two stay in step.
 */
#include "app/ui/message_list_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qt_host.h"

namespace telvane::ui {

using platform::qt::FromCatalogue;

TMessageListForm::TMessageListForm(app::Application& app, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), app_(app) {
  setObjectName(QStringLiteral("TMessageListForm"));
  // The window is destroyed after each close, so closeEvent is where its place is kept.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(FromCatalogue(app_.MessageText(242)));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("MessageList"));
  layout->addWidget(list_);
  auto* buttons = new QHBoxLayout();
  // Each button gets a fixed caption, a tooltip looked up by its hint number in the message texts,
  // and a click connection to a member slot.
  const auto add = [&](const char* name, const char* caption, int hint,
                       void (TMessageListForm::*slot)()) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(FromCatalogue(app_.MessageText(hint)));
    connect(button, &QPushButton::clicked, this, slot);
    buttons->addWidget(button);
  };
  add("SaveBtn", "Save", 377, &TMessageListForm::Save);
  add("PrintBtn", "Print", 778, &TMessageListForm::Print);
  add("ClearBtn", "Clear", 378, &TMessageListForm::Clear);
  layout->addLayout(buttons);
  // The configuration remembers the place, for this run and the next.
  const auto& s = app_.settings();
  // The corner is the frame's, as the place is written.
  resize(std::max(200, s.Int(config::Key::kMessageBoxWidth)),
         std::max(200, s.Int(config::Key::kMessageBoxHeight)));
  // A stored width or height below 200 is raised to 200, so the window never opens smaller than
  // that.
  move(s.Int(config::Key::kMessageBoxLeft), s.Int(config::Key::kMessageBoxTop));
  ShowEntries(app_.status_messages().entries());
}

void TMessageListForm::ShowEntries(const std::deque<std::string>& entries) {
  list_->clear();
  for (const std::string& entry : entries) list_->addItem(FromCatalogue(entry));
}

void TMessageListForm::closeEvent(QCloseEvent* event) {
  // pos() is the frame's corner and size() the client size, the same pair the constructor hands to
  // move and resize, so the window reopens where it was closed.
  const QRect place(pos(), size());
  auto& s = app_.settings();
  s.SetInt(config::Key::kMessageBoxLeft, place.x());
  s.SetInt(config::Key::kMessageBoxTop, place.y());
  s.SetInt(config::Key::kMessageBoxWidth, place.width());
  s.SetInt(config::Key::kMessageBoxHeight, place.height());
  emit Closed();
  event->accept();
}

void TMessageListForm::Save() {
  if (app_.status_messages().entries().empty()) {
    app_.Ask(app_.MessageText(779), platform::BoxKind::kInformation, platform::BoxButtons::kOk);
    return;
  }
  auto path = app_.dialogs().ChooseSaveFile(
      app_.MessageText(377), app_.ConfiguredFolder(config::Key::kConstantsDefaultDir),
      "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  // When ChooseSaveFile gives no path, nothing is saved; the result of SaveMessageList is not
  // looked at here.
  if (path) (void)app_.SaveMessageList(*path);
}

void TMessageListForm::Print() {
  const auto& entries = app_.status_messages().entries();
  if (entries.empty()) {
    app_.Ask(app_.MessageText(779), platform::BoxKind::kInformation, platform::BoxButtons::kOk);
    return;
  }
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  QPainter painter(&printer);
  painter.setFont(QFont(QStringLiteral("Arial"), 12));
  // The line step is the height of an 'M' plus a fifth: an 'M' 50 pixels high gives a step of 60.
  const int step = painter.fontMetrics().boundingRect(QLatin1Char('M')).height() * 6 / 5;
  const int page_height = painter.viewport().height();
  int y = 20;
  for (const std::string& entry : entries) {
    // A new page starts when less than two steps of room remain below y. With a 1000-pixel page
    // and a 60-pixel step, a line at y = 890 leaves 110 < 120, so it goes to the top of the next
    // page instead.
    if (page_height - y < 2 * step) {
      printer.newPage();
      y = 20;
    }
    // y is the top of the line, so the ascent is added to reach the baseline drawText expects.
    painter.drawText(50, y + painter.fontMetrics().ascent(), FromCatalogue(entry));
    y += step;
  }
}

void TMessageListForm::Clear() {
  app_.status_messages().Clear();
  list_->clear();
}

}  // namespace telvane::ui
