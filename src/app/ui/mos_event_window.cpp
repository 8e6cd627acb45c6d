/*
 * Builds the "Event Trig" tool window and its "MOS Execute" child window: lists of the link's cue
 * events, its running orders and its pending commands. Timers refill these lists from the link
 * every 500 ms, and each button action refills them again at once. Both windows read their place
 * and size from the settings when built; TMosEventForm writes its own back in its destructor.
 * Actions on a selection turn the current row into an index into the link's lists at the time of
 * the click, and deletes of a running order or a command ask for confirmation first. The check
 * boxes write to the settings and options, and Refresh sets them back from those values with
 * signals blocked.
 */
#include "app/ui/mos_event_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qt_host.h"

namespace telvane::ui {

using platform::qt::FromCatalogue;

TMosEventForm::TMosEventForm(app::Application& app, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), app_(app) {
  setObjectName(QStringLiteral("TMosEventForm"));
  setWindowTitle(QStringLiteral("Event Trig"));
  auto* layout = new QVBoxLayout(this);
  events_ = new QListWidget(this);
  events_->setObjectName(QStringLiteral("EventList"));
  running_orders_ = new QListWidget(this);
  running_orders_->setObjectName(QStringLiteral("RunningOrderList"));
  layout->addWidget(events_);
  layout->addWidget(running_orders_);
  auto* buttons = new QHBoxLayout();
  const auto add = [&](const char* name, const char* caption, void (TMosEventForm::*slot)()) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, this, slot);
    buttons->addWidget(button);
  };
  add("TriggerBtn", "Trigger", &TMosEventForm::TriggerFirst);
  add("DeleteEventBtn", "Delete", &TMosEventForm::DeleteSelectedEvent);
  add("DeleteAllBtn", "Delete All", &TMosEventForm::DeleteAllEvents);
  add("DeleteRunningOrderBtn", "Delete Running Order", &TMosEventForm::DeleteSelectedRunningOrder);
  add("CommandsBtn", "Commands", &TMosEventForm::ShowPendingCommands);
  enabled_ = new QCheckBox(QStringLiteral("Events"), this);
  enabled_->setObjectName(QStringLiteral("EventsEnabled"));
  buttons->addWidget(enabled_);
  // Setting and live link option are changed together, so the running link agrees with what is
  // stored; with no link only the setting changes.
  connect(enabled_, &QCheckBox::toggled, this, [this](bool on) {
    app_.settings().SetBool(config::Key::kMosEventsEnabled, on);
    if (app::MosLink* link = app_.mos_link()) link->options().events_enabled = on;
  });
  layout->addLayout(buttons);
  // What the operator does with the selected running order.
  auto* running_order = new QHBoxLayout();
  const auto add_ro = [&](const char* name, const char* caption, void (TMosEventForm::*slot)()) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, this, slot);
    running_order->addWidget(button);
  };
  add_ro("PromptRunningOrderBtn", "Prompt", &TMosEventForm::PromptSelected);
  add_ro("TimingBtn", "Timing On/Off", &TMosEventForm::ToggleTiming);
  continuous_ = new QCheckBox(QStringLiteral("Continuous"), this);
  continuous_->setObjectName(QStringLiteral("ContinuousBtn"));
  running_order->addWidget(continuous_);
  connect(continuous_, &QCheckBox::toggled, this,
          [this](bool on) { app_.SetContinuousPrompt(on); });
  layout->addLayout(running_order);
  const auto& s = app_.settings();
  resize(std::max(200, s.Int(config::Key::kMosWidth)),
         std::max(150, s.Int(config::Key::kMosHeight)));
  // The minimum sizes are 200 by 150, so a small or missing stored size still gives a usable
  // window.
  move(s.Int(config::Key::kMosLeft), s.Int(config::Key::kMosTop));
  // Messages change the running orders at any time; the lists follow twice a second.
  connect(&refresh_, &QTimer::timeout, this, &TMosEventForm::Refresh);
  refresh_.start(500);
  // Called once here so the lists are filled before the first timer tick.
  Refresh();
}

// x() and y() are the frame's corner and width() and height() the client size, matching the move
// and resize in the constructor.
TMosEventForm::~TMosEventForm() {
  config::Settings& s = app_.settings();
  s.SetInt(config::Key::kMosLeft, x());
  s.SetInt(config::Key::kMosTop, y());
  s.SetInt(config::Key::kMosWidth, width());
  s.SetInt(config::Key::kMosHeight, height());
}

namespace {

// A list shows the start of a long text: a newsroom system may send a slug of any length.
QString Shown(QString text) {
  // Texts longer than 120 characters are cut to 120 and given an ellipsis: a 130-character slug is
  // shown as 121 characters.
  constexpr int kMaxShown = 120;
  if (text.size() > kMaxShown) {
    text.truncate(kMaxShown);
    text += QChar(0x2026);
  }
  return text;
}

// The rows change only when their texts do, so the operator's choice stays.
void SetRows(QListWidget* list, const QStringList& rows) {
  // Rebuilding every tick would drop the operator's selection, so the rows are replaced only when
  // their count or any text differs.
  bool same = list->count() == rows.size();
  for (int i = 0; same && i < rows.size(); ++i) same = list->item(i)->text() == rows[i];
  if (same) return;
  const int row = list->currentRow();
  list->clear();
  list->addItems(rows);
  // The old row is clamped to the new length: row 5 in a list now 3 long becomes row 2. An empty
  // list gives -1, meaning no selection.
  list->setCurrentRow(std::min(row, list->count() - 1));
}

}  // namespace

void TMosEventForm::Refresh() {
  app::MosLink* link = app_.mos_link();
  // Without the blockers, setChecked would fire toggled and write the displayed state straight
  // back into the settings and the link.
  const QSignalBlocker block(enabled_);
  enabled_->setChecked(link != nullptr && link->options().events_enabled);
  const QSignalBlocker block_continuous(continuous_);
  continuous_->setChecked(app_.store().options().continuous_prompt_mode);
  QStringList events;
  QStringList running_orders;
  if (link != nullptr) {
    for (const app::MosCueEvent& event : link->events()) {
      // Kind 0 takes one label text and any other kind takes another.
      events << Shown(
          FromCatalogue(app_.MessageText(event.kind == 0 ? 1146 : 1147) + ": " + event.text));
    }
    for (const newsroom::MosRunningOrder& ro : link->device().running_orders()) {
      running_orders << Shown(QString::fromStdString(ro.ro_id + ": " + ro.slug));
    }
  }
  SetRows(events_, events);
  SetRows(running_orders_, running_orders);
}

std::string TMosEventForm::SelectedRunningOrder() const {
  const app::MosLink* link = app_.mos_link();
  // The list was filled in the device's order, so the row indexes running_orders directly. The
  // bound check covers a list whose length no longer matches the device's.
  const int row = running_orders_->currentRow();
  if (link == nullptr || row < 0 ||
      row >= static_cast<int>(link->device().running_orders().size())) {
    return {};
  }
  return link->device().running_orders()[static_cast<std::size_t>(row)].ro_id;
}

void TMosEventForm::ToggleTiming() {
  const std::string ro_id = SelectedRunningOrder();
  if (!ro_id.empty()) app_.ToggleMosRunningOrderTiming(ro_id);
}

void TMosEventForm::PromptSelected() {
  const std::string ro_id = SelectedRunningOrder();
  if (!ro_id.empty()) app_.PromptMosRunningOrder(ro_id);
}

void TMosEventForm::TriggerFirst() {
  app::MosLink* link = app_.mos_link();
  if (link == nullptr || link->events().empty()) return;
  // The question is asked only when kMosConfirmManualTrigger is set; any answer but OK leaves the
  // events untouched.
  if (app_.settings().Bool(config::Key::kMosConfirmManualTrigger) &&
      app_.Ask(app_.MessageText(1142), platform::BoxKind::kConfirmation,
               platform::BoxButtons::kOkCancel) != platform::BoxAnswer::kOk) {
    return;
  }
  link->TriggerFirstEvent();
  Refresh();
}

void TMosEventForm::DeleteSelectedEvent() {
  app::MosLink* link = app_.mos_link();
  if (link == nullptr || events_->currentRow() < 0) return;
  // Rows follow the order of link->events(), so the row number is the event's index.
  link->DeleteEvent(static_cast<std::size_t>(events_->currentRow()));
  Refresh();
}

void TMosEventForm::DeleteAllEvents() {
  if (app::MosLink* link = app_.mos_link()) link->DeleteAllEvents();
  Refresh();
}

void TMosEventForm::DeleteSelectedRunningOrder() {
  app::MosLink* link = app_.mos_link();
  const int row = running_orders_->currentRow();
  if (link == nullptr || row < 0 ||
      row >= static_cast<int>(link->device().running_orders().size())) {
    return;
  }
  // Held by value, so its id and slug stay usable through the question and the removal.
  const newsroom::MosRunningOrder ro =
      link->device().running_orders()[static_cast<std::size_t>(row)];
  if (app_.Ask(app_.MessageText(463) + ": " + ro.slug, platform::BoxKind::kConfirmation,
               platform::BoxButtons::kOkCancel) != platform::BoxAnswer::kOk) {
    return;
  }
  link->device().RemoveRunningOrder(ro.ro_id);
  Refresh();
}

void TMosEventForm::ShowPendingCommands() {
  // The QPointer becomes null once the window is deleted on close, so the next click builds a new
  // one. As a child of this form, it also goes when this form does.
  if (!commands_) {
    commands_ = new TMosExecuteForm(app_, this);
    commands_->setAttribute(Qt::WA_DeleteOnClose);
  }
  commands_->show();
  commands_->raise();
}

TMosExecuteForm::TMosExecuteForm(app::Application& app, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), app_(app) {
  setObjectName(QStringLiteral("TMosExecuteForm"));
  setWindowTitle(QStringLiteral("MOS Execute"));
  auto* layout = new QVBoxLayout(this);
  commands_ = new QListWidget(this);
  commands_->setObjectName(QStringLiteral("CommandList"));
  layout->addWidget(commands_);
  auto* remove = new QPushButton(QStringLiteral("Delete"), this);
  remove->setObjectName(QStringLiteral("DeleteCommandBtn"));
  connect(remove, &QPushButton::clicked, this, &TMosExecuteForm::DeleteSelected);
  layout->addWidget(remove);
  const auto& s = app_.settings();
  resize(std::max(200, s.Int(config::Key::kMosExecuteWidth)),
         std::max(150, s.Int(config::Key::kMosExecuteHeight)));
  move(s.Int(config::Key::kMosExecuteLeft), s.Int(config::Key::kMosExecuteTop));
  connect(&refresh_, &QTimer::timeout, this, &TMosExecuteForm::Refresh);
  refresh_.start(500);
  Refresh();
}

void TMosExecuteForm::Refresh() {
  // Unlike SetRows, the list is rebuilt on every tick; the row is kept and clamped afterwards, as
  // in SetRows.
  const int row = commands_->currentRow();
  commands_->clear();
  app::MosLink* link = app_.mos_link();
  // With no link the list is left empty.
  if (link == nullptr) return;
  for (const newsroom::MosCommand& c : link->device().pending_commands()) {
    // Fields are separated by two spaces, in the order time, command, running order, story and
    // item.
    commands_->addItem(QString::fromStdString(c.time + "  " + c.command + "  " + c.ro_id + "  " +
                                              c.story_id + "  " + c.item_id));
  }
  commands_->setCurrentRow(std::min(row, commands_->count() - 1));
}

void TMosExecuteForm::DeleteSelected() {
  app::MosLink* link = app_.mos_link();
  const int row = commands_->currentRow();
  if (link == nullptr || row < 0) return;
  if (app_.Ask(app_.MessageText(1266), platform::BoxKind::kConfirmation,
               platform::BoxButtons::kOkCancel) != platform::BoxAnswer::kOk) {
    return;
  }
  // Rows were added in the order of pending_commands, so the row is the command's index there.
  link->device().RemovePendingCommand(static_cast<std::size_t>(row));
  Refresh();
}

}  // namespace telvane::ui
