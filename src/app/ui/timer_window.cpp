/*
 * Builds the timer start window: three wrapping spin boxes for the start value, a large label for
 * the time left, and Start, Pause and Stop buttons that drive the application's overlay timer.
 * Start stores the fields in the settings, switches timer mode on, starts the count from their
 * total seconds and calls the started callback. ShowTimer redraws the label and Pause from the
 * timer's state, so each button handler ends with it. The window's position is read from the
 * settings when it is built and written back each time it hides.
 */
#include "app/ui/timer_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/application.h"
#include "config/settings_keys.h"
#include "platform/qt/qt_host.h"
#include "prompt/prompt_pages.h"

namespace telvane::ui {

using config::Key;

namespace {

QSpinBox* Field(QWidget* parent, const char* name, int most, int value) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(0, most);
  // An out-of-range stored value is clamped to show: 75 minutes shows as 59. Wrapping takes 59 up
  // to 0.
  box->setValue(std::clamp(value, 0, most));
  box->setWrapping(true);
  return box;
}

QToolButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  return button;
}

}  // namespace

TTimerStartDlg::TTimerStartDlg(app::Application& app, QWidget* parent,
                               std::function<void()> started)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      app_(app),
      started_(std::move(started)) {
  setObjectName(QStringLiteral("TTimerStartDlg"));
  // The ampersand is removed because a window title shows no accelerator.
  setWindowTitle(platform::qt::FromCatalogue(app_.MessageText(490)).remove(QLatin1Char('&')));
  const config::Settings& s = app_.settings();
  move(s.Int(Key::kTimerStartDlgLeft), s.Int(Key::kTimerStartDlgTop));

  auto* layout = new QVBoxLayout(this);
  auto* fields = new QGridLayout();
  hours_ = Field(this, "TimerHours", 99, s.Int(Key::kClockTimerstHrs));
  minutes_ = Field(this, "TimerMinutes", 59, s.Int(Key::kClockTimerstMins));
  seconds_ = Field(this, "TimerSeconds", 59, s.Int(Key::kClockTimerstSecs));
  fields->addWidget(new QLabel(QStringLiteral("hh"), this), 0, 0);
  fields->addWidget(new QLabel(QStringLiteral("mm"), this), 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("ss"), this), 0, 2);
  fields->addWidget(hours_, 1, 0);
  fields->addWidget(minutes_, 1, 1);
  fields->addWidget(seconds_, 1, 2);
  layout->addLayout(fields);

  remaining_ = new QLabel(this);
  remaining_->setObjectName(QStringLiteral("TimerValue"));
  remaining_->setAlignment(Qt::AlignCenter);
  QFont big = remaining_->font();
  // Twice the default point size, bold, so the time left reads from a distance.
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  remaining_->setFont(big);
  layout->addWidget(remaining_);

  auto* bar = new QHBoxLayout();
  QToolButton* start = Button(this, "TimerStartBtn", QStringLiteral("Start"));
  pause_ = Button(this, "TimerPauseBtn", QStringLiteral("Pause"));
  pause_->setCheckable(true);
  QToolButton* stop = Button(this, "TimerStopBtn", QStringLiteral("Stop"));
  bar->addWidget(start);
  bar->addWidget(pause_);
  bar->addWidget(stop);
  layout->addLayout(bar);

  connect(start, &QToolButton::clicked, this, [this] { Start(); });
  // Pause follows toggled, so it acts on clicks; the blocker in ShowTimer keeps its own check
  // changes from reaching here.
  connect(pause_, &QToolButton::toggled, this, [this](bool on) {
    app_.overlays().PauseTimer(on);
    ShowTimer();
  });
  connect(stop, &QToolButton::clicked, this, [this] {
    app_.overlays().StopTimer();
    ShowTimer();
  });
  ShowTimer();
}

void TTimerStartDlg::Start() {
  config::Settings& s = app_.settings();
  // The fields are stored before the timer starts, so the next window and timer mode start from
  // the same value.
  s.SetInt(Key::kClockTimerstHrs, hours_->value());
  s.SetInt(Key::kClockTimerstMins, minutes_->value());
  s.SetInt(Key::kClockTimerstSecs, seconds_->value());
  prompt::Overlays& overlays = app_.overlays();
  overlays.SetTimerMode(true);
  // Example: 0 h 1 min 30 s starts the count at 90 seconds.
  overlays.StartTimer(3600LL * hours_->value() + 60LL * minutes_->value() + seconds_->value());
  if (started_) started_();
  ShowTimer();
}

void TTimerStartDlg::ShowTimer() {
  const prompt::Overlays& overlays = app_.overlays();
  // Before the timer starts, the label previews the fields' total: 1 h 0 min 0 s shows the text
  // for 3600 seconds.
  const long long left =
      overlays.timer_started()
          ? overlays.timer_remaining()
          : 3600LL * hours_->value() + 60LL * minutes_->value() + seconds_->value();
  remaining_->setText(QString::fromStdString(prompt::TimeText(left)));
  // Without the blocker, setting the check would call PauseTimer again.
  const QSignalBlocker block(pause_);
  pause_->setEnabled(overlays.timer_started());
  pause_->setChecked(overlays.timer_paused());
}

void TTimerStartDlg::hideEvent(QHideEvent* event) {
  // The position is stored on every hide, so closing and moving to another screen keep the last
  // place.
  app_.settings().SetInt(Key::kTimerStartDlgLeft, x());
  app_.settings().SetInt(Key::kTimerStartDlgTop, y());
  QWidget::hideEvent(event);
}

}  // namespace telvane::ui
