/*
 * A floating speed-control window that owns a SpeedPanel. It turns button clicks, scroller moves,
 * mouse-pad moves and the eight navigation keys into calls on that panel, and redraws every
 * control from the panel's state whenever the panel reports a change. Child geometry comes from
 * LayOutSpeedPanel for the window's current size. Each move, resize, close and the destructor hand
 * the window's place back to the panel. Any other key goes on to QWidget.
 */
#include "prompt/ui/prompt_control.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <functional>
#include <optional>
#include <utility>

#include "platform/qt/icons.h"
#include "platform/qt/qt_host.h"

namespace telvane::ui {

namespace {

using platform::qt::ColourOf;
using platform::qt::FromCatalogue;

// The mouse speed pad: every move over it, with or without a button, is a speed.
class MousePad : public QWidget {
 public:
  MousePad(QWidget* parent, std::function<void(int y, int height)> moved)
      : QWidget(parent), moved_(std::move(moved)) {
    // Mouse tracking delivers moves with no button held; without it only drags would reach moved_,
    // and hovering over the pad would set no speed.
    setMouseTracking(true);
    setAutoFillBackground(true);
  }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    // The y is cut to whole pixels and sent with the pad's current height, so the panel can turn
    // the position into a speed relative to the pad's size.
    moved_(static_cast<int>(event->position().y()), height());
  }

 private:
  std::function<void(int, int)> moved_;
};

// Any key outside these eight yields nullopt, which both key handlers pass on to QWidget
// unchanged.
std::optional<prompt::PanelKey> PanelKeyOf(int key) {
  switch (key) {
    case Qt::Key_PageUp:
      return prompt::PanelKey::kPageUp;
    case Qt::Key_PageDown:
      return prompt::PanelKey::kPageDown;
    case Qt::Key_Home:
      return prompt::PanelKey::kHome;
    case Qt::Key_End:
      return prompt::PanelKey::kEnd;
    case Qt::Key_Left:
      return prompt::PanelKey::kLeft;
    case Qt::Key_Right:
      return prompt::PanelKey::kRight;
    case Qt::Key_Up:
      return prompt::PanelKey::kUp;
    case Qt::Key_Down:
      return prompt::PanelKey::kDown;
    default:
      return std::nullopt;
  }
}

prompt::KeyModifiers ModifiersOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers m = event.modifiers();
  // Only Shift, Control and Alt are read; Meta and keypad flags never reach the panel.
  return prompt::ReduceModifiers(m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
                                 m.testFlag(Qt::AltModifier));
}

void SetBackground(QWidget* widget, config::ColourValue colour) {
  QPalette palette = widget->palette();
  // The Window role only paints because the panels and the pad have autoFillBackground set.
  palette.setColor(QPalette::Window, ColourOf(colour));
  widget->setPalette(palette);
}

void SetRect(QWidget* widget, const prompt::PanelRect& r) {
  widget->setGeometry(r.x, r.y, r.width, r.height);
}

}  // namespace

PromptControlHints PromptControlHints::From(const std::function<std::string(int)>& message_text) {
  // The ten texts fill the hints' fields in declaration order, so these message numbers must stay
  // in step with that order.
  return {message_text(503), message_text(504), message_text(505), message_text(506),
          message_text(507), message_text(508), message_text(509), message_text(542),
          message_text(543), message_text(1000)};
}

TPromptControl::TPromptControl(std::unique_ptr<prompt::SpeedPanel> panel,
                               const PromptControlHints& hints, int pixels_per_inch,
                               QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      panel_(std::move(panel)),
      pixels_per_inch_(pixels_per_inch) {
  setObjectName(QStringLiteral("TPromptControl"));
  // Closing deletes the window, so closeEvent runs first and the destructor follows it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Prompt Control"));
  // Keys belong to the window, not to whichever control was clicked last.
  setFocusPolicy(Qt::StrongFocus);

  const auto panel_widget = [this](const char* name) {
    auto* w = new QWidget(this);
    w->setObjectName(QString::fromLatin1(name));
    w->setAutoFillBackground(true);
    return w;
  };
  left_panel_ = panel_widget("LeftPanel");
  centre_panel_ = panel_widget("CentrePanel");
  right_panel_ = panel_widget("RightPanel");

  // Index order matters: PlaceControls gives buttons_[i] the layout's buttons[i], and Refresh
  // checks the pause button by its index 4.
  buttons_[0] = AddButton("TopBtn", hints.top, QStyle::SP_MediaSkipBackward, false);
  buttons_[1] = AddButton("PrevBtn", hints.previous, QStyle::SP_MediaSeekBackward, false);
  buttons_[2] = AddButton("NextBtn", hints.next, QStyle::SP_MediaSeekForward, false);
  buttons_[3] = AddButton("StopBtn", hints.stop, QStyle::SP_MediaStop, false);
  buttons_[4] = AddButton("PauseBtn", hints.pause, QStyle::SP_MediaPause, true);
  connect(buttons_[0], &QToolButton::clicked, this,
          [this] { panel_->Jump(prompt::StoryJump::kTop); });
  connect(buttons_[1], &QToolButton::clicked, this,
          [this] { panel_->Jump(prompt::StoryJump::kPrevious); });
  connect(buttons_[2], &QToolButton::clicked, this,
          [this] { panel_->Jump(prompt::StoryJump::kNext); });
  connect(buttons_[3], &QToolButton::clicked, this, [this] { panel_->Stop(); });
  // Only checkable buttons carry a meaningful checked state here, so pause, direction and latch
  // report whether they are now down.
  connect(buttons_[4], &QToolButton::clicked, this,
          [this](bool down) { panel_->PauseToggled(down); });

  speed_bar_ = new QScrollBar(Qt::Vertical, this);
  speed_bar_->setObjectName(QStringLiteral("SpeedBar"));
  speed_bar_->setFocusPolicy(Qt::NoFocus);
  speed_bar_->setRange(prompt::kSpeedMin, prompt::kSpeedMax);
  speed_bar_->setPageStep(10);
  // Refresh sets the value under a signal blocker, so only the operator's own moves reach
  // ScrollerMoved.
  connect(speed_bar_, &QScrollBar::valueChanged, this,
          [this](int position) { panel_->ScrollerMoved(position); });

  mouse_pad_ = new MousePad(this, [this](int y, int h) { panel_->PadMoved(y, h); });
  mouse_pad_->setObjectName(QStringLiteral("MousePad"));

  cue_up_ = AddButton("CueUpBtn", hints.cue_up, QStyle::SP_ArrowUp, false);
  cue_down_ = AddButton("CueDownBtn", hints.cue_down, QStyle::SP_ArrowDown, false);
  connect(cue_up_, &QToolButton::clicked, this, [this] { panel_->MoveCue(true); });
  connect(cue_down_, &QToolButton::clicked, this, [this] { panel_->MoveCue(false); });

  rate_ = new QLabel(this);
  rate_->setObjectName(QStringLiteral("RatePanel"));
  rate_->setToolTip(FromCatalogue(hints.rate));
  rate_->setAlignment(Qt::AlignCenter);
  rate_->setFrameShape(QFrame::Panel);
  rate_->setFrameShadow(QFrame::Sunken);
  QFont bold = rate_->font();
  bold.setBold(true);
  rate_->setFont(bold);

  direction_ = AddButton("DirectionBtn", hints.direction, QStyle::SP_BrowserReload, true);
  latch_ = AddButton("LatchBtn", hints.latch, QStyle::SP_TitleBarShadeButton, true);
  connect(direction_, &QToolButton::clicked, this,
          [this](bool on) { panel_->DirectionToggled(on); });
  connect(latch_, &QToolButton::clicked, this, [this](bool on) { panel_->LatchToggled(on); });

  // Laying out at zero size gives the smallest size that still fits every control.
  const prompt::SpeedPanelLayout natural = prompt::LayOutSpeedPanel(pixels_per_inch_, 0, 0);
  setMinimumSize(natural.min_width, natural.min_height);
  // The window opens at the place the panel hands back, and the children are laid out for that
  // size straight away.
  const prompt::PanelRect place = panel_->Place(pixels_per_inch_);
  move(place.x, place.y);
  resize(place.width, place.height);
  PlaceControls();

  // The handler is set before the first Refresh, so any later change in the panel redraws the
  // window.
  panel_->SetChangedHandler([this] { Refresh(); });
  Refresh();
}

TPromptControl::~TPromptControl() {
  RememberPlace();
  // Clearing the handler before Close keeps a change reported while closing from calling Refresh
  // on a window being destroyed.
  panel_->SetChangedHandler(nullptr);
  panel_->Close();
}

QToolButton* TPromptControl::AddButton(const char* name, const std::string& hint,
                                       QStyle::StandardPixmap picture, bool toggle) {
  auto* b = new QToolButton(this);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(FromCatalogue(hint));
  const QIcon themed = platform::qt::CommandIcon(name, {});
  // A themed icon found under the button's name wins; when there is none, the style's standard
  // picture is used.
  b->setIcon(themed.isNull() ? style()->standardIcon(picture) : themed);
  b->setCheckable(toggle);
  // No button takes focus, so the arrow and page keys always reach the window's key handlers.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

void TPromptControl::Refresh() {
  const prompt::SpeedPanel& p = *panel_;
  for (QWidget* w : {left_panel_, centre_panel_, right_panel_}) SetBackground(w, p.panel_colour());
  SetBackground(mouse_pad_, p.pad_colour());
  {
    // Without the blocker, setting the panel's position would fire valueChanged and feed that
    // position straight back to ScrollerMoved.
    const QSignalBlocker block(speed_bar_);
    speed_bar_->setValue(p.position());
  }
  // Scroller and pad share one rectangle, and latching swaps which one is shown.
  speed_bar_->setVisible(!p.latched());
  mouse_pad_->setVisible(p.latched());
  rate_->setText(FromCatalogue(p.rate_text()));
  // Only the five jump, stop and pause buttons follow buttons_enabled; the cue, direction and
  // latch buttons stay usable.
  for (QToolButton* b : buttons_) b->setEnabled(p.buttons_enabled());
  mouse_pad_->setEnabled(p.buttons_enabled());
  buttons_[4]->setChecked(p.pause_down());
  direction_->setChecked(p.mirrored());
  latch_->setChecked(p.latched());
}

void TPromptControl::PlaceControls() {
  // The layout is recomputed from the live size each time, so no older geometry is kept.
  const prompt::SpeedPanelLayout l = prompt::LayOutSpeedPanel(pixels_per_inch_, width(), height());
  SetRect(left_panel_, l.left_panel);
  SetRect(centre_panel_, l.centre_panel);
  SetRect(right_panel_, l.right_panel);
  for (std::size_t i = 0; i < buttons_.size(); ++i) SetRect(buttons_[i], l.buttons[i]);
  SetRect(speed_bar_, l.scroller);
  SetRect(mouse_pad_, l.scroller);
  SetRect(cue_up_, l.cue_up);
  SetRect(cue_down_, l.cue_down);
  SetRect(rate_, l.rate);
  SetRect(direction_, l.direction);
  SetRect(latch_, l.latch);
}

void TPromptControl::RememberPlace() {
  // The window's current position and size go to the panel, which gives them back later through
  // Place.
  panel_->RememberPlace({x(), y(), width(), height()});
}

void TPromptControl::keyPressEvent(QKeyEvent* event) {
  const auto key = PanelKeyOf(event->key());
  if (!key) {
    QWidget::keyPressEvent(event);
    return;
  }
  panel_->KeyPressed(*key, ModifiersOf(*event));
  // Accepting the event keeps a handled key from travelling on to the parent.
  event->accept();
}

void TPromptControl::keyReleaseEvent(QKeyEvent* event) {
  const auto key = PanelKeyOf(event->key());
  if (!key) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  // A held End repeats its release; stop once, when the key really comes up.
  if (!event->isAutoRepeat()) panel_->KeyReleased(*key, ModifiersOf(*event));
  event->accept();
}

void TPromptControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The children are laid out again for the new size before the place is remembered.
  PlaceControls();
  RememberPlace();
}

void TPromptControl::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  RememberPlace();
}

void TPromptControl::closeEvent(QCloseEvent* event) {
  RememberPlace();
  // The panel is closed and Closed emitted before accept lets the window shut and delete itself.
  panel_->Close();
  emit Closed();
  event->accept();
}

}  // namespace telvane::ui
