/*
 * Connects the main form's overlay menu items to the prompt overlays: the messages window, clock
 * and timer mode with the timer window, and the background band's items. The constructor wires the
 * actions and hands the preview two drawing callbacks, one for the message or clock page and one
 * for the band. It also sets up two timers. A single-shot timer pushes message edits once typing
 * pauses, and a 500 ms host timer calls Refresh. The messages window is built on its first opening
 * and deletes itself when closed, so guarded pointers read null afterwards. Its text edit writes
 * the selected message through the overlays, and filling_ stops those writes while text is being
 * loaded.
 */
#include "app/ui/overlay_windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "app/ui/timer_window.h"
#include "config/settings_keys.h"
#include "editor/ui/edit_screen.h"
#include "platform/qt/qt_host.h"
#include "prompt/ui/prompt_output.h"
#include "store/code_pages.h"

namespace telvane::ui {

using config::Key;
using platform::qt::FromCatalogue;

namespace {

// Pause after the last keystroke before an edited message is sent on. Each keystroke restarts the
// single-shot timer, so keystrokes at 0 and 200 ms send once, at 500 ms.
constexpr int kResendMs = 300;

// Stays on top, saves the messages when it loses the focus or closes.
class MessagesWindow : public QWidget {
 public:
  // save runs whenever the window loses activation and again on close. closed runs only on close,
  // after save.
  MessagesWindow(QWidget* parent, std::function<void()> save, std::function<void()> closed)
      : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
        save_(std::move(save)),
        closed_(std::move(closed)) {
    // Closing destroys the window. The owner's guarded pointer then reads null, and the next
    // opening builds a fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
  }

 protected:
  void changeEvent(QEvent* event) override {
    // Messages are stored each time focus leaves this window, not only when it closes.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) save_();
    QWidget::changeEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // Saves first, so the closed callback, which switches the message page off, runs after the
    // text is stored.
    save_();
    closed_();
    QWidget::closeEvent(event);
  }

 private:
  std::function<void()> save_;
  std::function<void()> closed_;
};

// The selected message as the preview shows it on the card, in a window of its own beside
// the messages window.
class MessagePreviewWindow : public QWidget {
 public:
  // Keeps a reference to the overlays, so the window must not outlive them. The starting size is
  // half of prompt::kRowBytes pixels wide and 200 high.
  MessagePreviewWindow(QWidget* parent, prompt::Overlays& overlays)
      : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), overlays_(overlays) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TMessagePreview"));
    resize(prompt::kRowBytes / 2, 200);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Renders at the widget's current size, clamped to at least 1×1 so that a collapsed window
    // still gives a valid image. The message starts at row 0 because no band is drawn here.
    prompt::PreviewImage image(std::max(1, width()), std::max(1, height()));
    prompt::DrawMessagePreview(overlays_.faces(), overlays_.MessageLook(), image, 0);
    QPainter painter(this);
    painter.drawImage(0, 0, PreviewToImage(image));
  }

 private:
  prompt::Overlays& overlays_;
};

}  // namespace

// Parented to the form, so Qt deletes this object with the main window.
OverlayWindows::OverlayWindows(app::Application& app, TMainForm& form, TPromptOutput* preview,
                               std::function<TEditScreen*()> editor)
    : QObject(&form), app_(app), form_(form), preview_(preview), editor_(std::move(editor)) {
  // Looks up a menu action by name, connects its triggered signal and sets its "wired" property.
  // It returns the action so the caller can set the starting check state.
  const auto wire = [this](const char* name, auto action) {
    QAction* item = form_.Item(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, action);
    item->setProperty("wired", true);
    return item;
  };
  wire("ViewMemoItem", [this](bool on) { SetMessagesOpen(on); });
  wire("OptionsClockModeItem", [this](bool on) { SetMode(true, on); });
  wire("OptionsTimerModeItem", [this](bool on) { SetMode(false, on); });
  wire("ViewTimerItem", [this](bool) { OpenTimer(); });
  wire("OptionsBackgroundTimerItem",
       [this](bool on) { SetBand("OptionsBackgroundTimerItem", on); });
  // The background clock and message items start checked from the settings. The timer item starts
  // unchecked and later follows band_timer_on through Refresh.
  wire("OptionsBackgroundClockItem", [this](bool on) {
    SetBand("OptionsBackgroundClockItem", on);
  })->setChecked(app_.settings().Bool(Key::kPromptBackgroundClock));
  wire("OptionsBackgroundMessageItem", [this](bool on) {
    SetBand("OptionsBackgroundMessageItem", on);
  })->setChecked(app_.settings().Bool(Key::kPromptBackgroundMessage));

  // The editor's panel for the band's message as the configuration left it; the band's timer
  // starts each session off.
  if (TEditScreen* editor = editor_ ? editor_() : nullptr) {
    editor->SetBackgroundMessagePanelVisible(app_.settings().Bool(Key::kPromptBackgroundMessage));
  }

  // Single-shot, so each start() restarts the countdown rather than queueing another timeout.
  resend_.setSingleShot(true);
  resend_.setInterval(kResendMs);
  // When typing pauses, the overlays learn that the message changed and the preview redraws.
  connect(&resend_, &QTimer::timeout, this, [this] {
    app_.overlays().MessageEdited();
    if (preview_) preview_->update();
  });

  // Runs on the host's timer service. The destructor resets it first, so Refresh cannot fire
  // during teardown.
  refresh_ = app_.host().timers.CreateTimer([this] { Refresh(); });
  refresh_->Start(500);

  if (preview_) {
    prompt::Overlays& overlays = app_.overlays();
    // The first callback draws a page and returns whether it drew one. The second draws the band
    // on top. Both capture the overlays, not this object.
    preview_->SetOverlaySources(
        [&overlays](prompt::PreviewImage& image) {
          // The message page takes precedence over the clock page when both report shown.
          if (overlays.message_page_shown()) {
            // A band at the top would hide the message's first line.
            const prompt::BandLook band = overlays.band_look();
            // Moves the message down by the band's height in rows only when the band is on and
            // placed at the top. Otherwise it starts at row 0.
            const int top = overlays.band_on() && prompt::AtTop(band.position)
                                ? prompt::BandPreviewRows(overlays.faces(), band, image.height)
                                : 0;
            prompt::DrawMessagePreview(overlays.faces(), overlays.MessageLook(), image, top);
            return true;
          }
          // With neither page shown, false tells the preview that nothing was drawn.
          if (!overlays.clock_page_shown()) return false;
          prompt::DrawClockPreview(overlays.faces(), overlays.ClockLook(), overlays.PageText(),
                                   image);
          return true;
        },
        [&overlays](prompt::PreviewImage& image) {
          // Does nothing while the band is off.
          if (!overlays.band_on()) return;
          prompt::DrawBandPreview(overlays.faces(), overlays.band_look(), overlays.band_content(),
                                  image);
        });
  }
}

// The refresh timer is released first and the preview's sources are cleared, so nothing calls back
// once this object is gone. The messages window is a child of the form, not of this object, so it
// is deleted here. A null guarded pointer makes that delete a no-op.
OverlayWindows::~OverlayWindows() {
  refresh_.reset();
  if (preview_) preview_->SetOverlaySources({}, {});
  delete messages_.data();
}

// The timer item goes straight to the overlays, while the message and clock items are stored in
// settings. Any name other than the timer or message item is treated as the clock item.
void OverlayWindows::SetBand(const char* item, bool on) {
  const QLatin1String name(item);
  const bool timer = name == QLatin1String("OptionsBackgroundTimerItem");
  const bool message = name == QLatin1String("OptionsBackgroundMessageItem");
  if (timer) {
    app_.overlays().SetBandTimer(on);
  } else {
    app_.settings().SetBool(message ? Key::kPromptBackgroundMessage : Key::kPromptBackgroundClock,
                            on);
  }
  // When the overlays reject the new band settings, only the menu item is unchecked, and the
  // operator is told why.
  if (!app_.overlays().BandSettingsChanged()) {
    // No room for a message beside a centred clock.
    CheckItem(item, false);
    app_.Ask("A background message is not possible with the clock in the centre",
             platform::BoxKind::kInformation, platform::BoxButtons::kOk);
  }
  // The editor's panels set the message and start the timer.
  if (TEditScreen* editor = editor_ ? editor_() : nullptr) {
    // Panel visibility is read back from the settings rather than taken from `on`.
    if (message) {
      editor->SetBackgroundMessagePanelVisible(app_.settings().Bool(Key::kPromptBackgroundMessage));
    } else if (timer) {
      editor->SetBackgroundTimerPanelVisible(on);
    }
  }
  if (preview_) preview_->update();
}

// `clock` picks the mode and `on` is its new state, given to the overlays.
void OverlayWindows::SetMode(bool clock, bool on) {
  prompt::Overlays& overlays = app_.overlays();
  if (clock) {
    overlays.SetClockMode(on);
  } else {
    overlays.SetTimerMode(on);
  }
  // The two modes exclude each other.
  CheckItem(clock ? "OptionsTimerModeItem" : "OptionsClockModeItem", false);
  // Switching timer mode on also opens the timer window to set it.
  if (!clock && on) OpenTimer();
  if (timer_) timer_->ShowTimer();
  if (preview_) preview_->update();
}

void OverlayWindows::OpenTimer() {
  // The dialog is made once and then reused. Its callback, run from the dialog, checks timer mode
  // and unchecks clock mode.
  if (!timer_) {
    timer_ = new TTimerStartDlg(app_, &form_, [this] {
      CheckItem("OptionsClockModeItem", false);
      CheckItem("OptionsTimerModeItem", true);
      if (preview_) preview_->update();
    });
  }
  timer_->show();
  timer_->raise();
  timer_->activateWindow();
}

// Signals are blocked while the check state is set from code, so the item's handlers do not run
// again.
void OverlayWindows::CheckItem(const char* name, bool on) {
  QAction* action = form_.Item(QString::fromLatin1(name));
  const QSignalBlocker block(action);
  action->setChecked(on);
}

// Runs every 500 ms from the host timer.
void OverlayWindows::Refresh() {
  prompt::Overlays& overlays = app_.overlays();
  // An automatic background timer switches itself on and off.
  CheckItem("OptionsBackgroundTimerItem", overlays.band_timer_on());
  if (TEditScreen* editor = editor_ ? editor_() : nullptr) {
    editor->ShowBackgroundTimer(overlays.background_timer_remaining());
  }
  // A hidden timer window is not updated.
  if (timer_ && timer_->isVisible()) timer_->ShowTimer();
  // A held prompt shows the message a moment after the button goes down.
  if (preview_ &&
      (overlays.clock_page_shown() || overlays.band_on() || overlays.message_page_down())) {
    preview_->update();
  }
}

// Builds the window on its first opening. Closing goes through close(), which saves and then
// deletes the window.
void OverlayWindows::SetMessagesOpen(bool open) {
  if (open && !messages_) MakeMessages();
  if (open) {
    messages_->show();
    messages_->raise();
    messages_->activateWindow();
    // Focus goes to the text, so the operator can type straight away.
    memo_->setFocus();
  } else if (messages_) {
    messages_->close();
  }
  // The menu item follows the requested state even when there was no window to close.
  QAction* item = form_.Item(QStringLiteral("ViewMemoItem"));
  const QSignalBlocker block(item);
  item->setChecked(open);
}

void OverlayWindows::MakeMessages() {
  // Loads the messages before building, so ShowSelected at the end shows the stored text.
  app_.overlays().LoadMessages();
  auto* window = new MessagesWindow(
      &form_, [this] { Save(); },
      [this] {
        Display(false);
        QAction* item = form_.Item(QStringLiteral("ViewMemoItem"));
        const QSignalBlocker block(item);
        item->setChecked(false);
      });
  window->setObjectName(QStringLiteral("TPromptMessages"));
  // The title comes from catalogue message 581, with '&' removed because Qt treats it as a
  // mnemonic marker.
  window->setWindowTitle(FromCatalogue(app_.MessageText(581)).remove(QLatin1Char('&')));
  const config::Settings& s = app_.settings();
  // The left edge always comes from the settings. The top comes from the settings when stored, and
  // otherwise 100 pixels below the main form's top.
  window->move(s.Int(Key::kDisplayMemoLeft),
               s.Has(Key::kDisplayMemoTop) ? s.Int(Key::kDisplayMemoTop) : form_.y() + 100);
  auto* layout = new QVBoxLayout(window);
  auto* bar = new QHBoxLayout();
  // One button per message, numbered from 1. Auto-exclusive buttons leave only one checked,
  // starting with the overlays' current selection.
  for (int number = 1; number <= prompt::kPromptMessageCount; ++number) {
    auto* button = new QToolButton(window);
    button->setObjectName(QStringLiteral("MessageBtn%1").arg(number));
    button->setText(QString::number(number));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setChecked(number == app_.overlays().selected());
    // Selecting a message reloads the text edit and redraws both previews.
    connect(button, &QToolButton::clicked, this, [this, number] {
      app_.overlays().Select(number);
      ShowSelected();
      if (preview_) preview_->update();
      if (message_preview_) message_preview_->update();
    });
    bar->addWidget(button);
  }
  display_ = new QToolButton(window);
  display_->setObjectName(QStringLiteral("DisplayBtn"));
  display_->setText(QStringLiteral("Display"));
  display_->setCheckable(true);
  // Connected to toggled, so both pressing and releasing the button reach Display.
  connect(display_, &QToolButton::toggled, this, [this](bool on) { Display(on); });
  bar->addWidget(display_);
  auto* preview = new QToolButton(window);
  preview->setObjectName(QStringLiteral("PreviewBtn"));
  preview->setText(QStringLiteral("Preview"));
  connect(preview, &QToolButton::clicked, this, [this] { OpenMessagePreview(); });
  bar->addWidget(preview);
  layout->addLayout(bar);
  memo_ = new QPlainTextEdit(window);
  memo_->setObjectName(QStringLiteral("MessageMemo"));
  // Loading text in ShowSelected also emits textChanged. filling_ stops that from being written
  // back as an edit.
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
    if (filling_) return;
    const QByteArray utf8 = memo_->toPlainText().toUtf8();
    // Converts the UTF-8 text to the default code page and stores it as the selected message.
    // resend_ then sends it on after the pause.
    app_.overlays().SetMessage(
        app_.overlays().selected(),
        store::Utf8ToCodePage(std::string_view(utf8.constData(), utf8.size()),
                              store::kDefaultCodePage));
    resend_.start();
    if (message_preview_) message_preview_->update();
  });
  layout->addWidget(memo_, 1);
  messages_ = window;
  ShowSelected();
}

// Reached from the Preview button inside the messages window. It uses messages_ for its parent,
// title and position.
void OverlayWindows::OpenMessagePreview() {
  if (!message_preview_) {
    // As a child of the messages window, the preview is destroyed along with it, and
    // message_preview_ then reads null.
    message_preview_ = new MessagePreviewWindow(messages_.data(), app_.overlays());
    message_preview_->setWindowTitle(messages_->windowTitle());
    // Placed just below the messages window, using its frame height so the title bar is counted.
    message_preview_->move(messages_->x(), messages_->y() + messages_->frameGeometry().height());
  }
  message_preview_->show();
  message_preview_->raise();
}

void OverlayWindows::ShowSelected() {
  // Set while the text is replaced, so the textChanged handler skips it.
  filling_ = true;
  memo_->setPlainText(FromCatalogue(app_.overlays().message(app_.overlays().selected())));
  filling_ = false;
}

// Shows or hides the message page on the card. The preview redraws to match.
void OverlayWindows::Display(bool on) {
  app_.overlays().ShowMessagePage(on);
  if (preview_) preview_->update();
}

// The window's place is stored only while it exists, but the messages are saved either way. A
// failure appears as a status message, not a dialog box.
void OverlayWindows::Save() {
  if (messages_) {
    app_.settings().SetInt(Key::kDisplayMemoLeft, messages_->x());
    app_.settings().SetInt(Key::kDisplayMemoTop, messages_->y());
  }
  if (const telvane::Status saved = app_.overlays().SaveMessages(); !saved) {
    app_.ShowStatusMessage("Prompt messages not saved: " + saved.error().message);
  }
}

}  // namespace telvane::ui
