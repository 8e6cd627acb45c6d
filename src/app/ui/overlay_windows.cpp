#include "app/ui/overlay_windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "config/settings_keys.h"
#include "platform/qt/qt_host.h"
#include "prompt/ui/prompt_output.h"
#include "store/code_pages.h"

namespace telvane::ui {

using config::Key;
using platform::qt::FromCatalogue;

namespace {

constexpr int kResendMs = 300;

// Stays on top, saves the messages when it loses the focus or closes.
class MessagesWindow : public QWidget {
 public:
  MessagesWindow(QWidget* parent, std::function<void()> save, std::function<void()> closed)
      : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
        save_(std::move(save)),
        closed_(std::move(closed)) {
    setAttribute(Qt::WA_DeleteOnClose);
  }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) save_();
    QWidget::changeEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    save_();
    closed_();
    QWidget::closeEvent(event);
  }

 private:
  std::function<void()> save_;
  std::function<void()> closed_;
};

}  // namespace

OverlayWindows::OverlayWindows(app::Application& app, TMainForm& form, TPromptOutput* preview)
    : QObject(&form), app_(app), form_(form), preview_(preview) {
  const auto wire = [this](const char* name, auto action) {
    QAction* item = form_.Item(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, action);
    item->setProperty("wired", true);
    return item;
  };
  wire("ViewMemoItem", [this](bool on) { SetMessagesOpen(on); });
  wire("OptionsClockModeItem", [this](bool on) {
    app_.overlays().SetClockMode(on);
    if (preview_) preview_->update();
  });
  wire("OptionsBackgroundClockItem", [this](bool on) {
    SetBand("OptionsBackgroundClockItem", on);
  })->setChecked(app_.settings().Bool(Key::kPromptBackgroundClock));
  wire("OptionsBackgroundMessageItem", [this](bool on) {
    SetBand("OptionsBackgroundMessageItem", on);
  })->setChecked(app_.settings().Bool(Key::kPromptBackgroundMessage));

  resend_.setSingleShot(true);
  resend_.setInterval(kResendMs);
  connect(&resend_, &QTimer::timeout, this, [this] {
    app_.overlays().MessageEdited();
    if (preview_) preview_->update();
  });

  band_clock_.setInterval(500);
  connect(&band_clock_, &QTimer::timeout, this, [this] {
    if (preview_ &&
        (app_.overlays().clock_page_shown() || !app_.overlays().band_content().time.empty())) {
      preview_->update();
    }
  });
  band_clock_.start();

  if (preview_) {
    prompt::Overlays& overlays = app_.overlays();
    preview_->SetOverlaySources(
        [&overlays](prompt::PreviewImage& image) {
          if (overlays.message_page_shown()) {
            prompt::DrawMessagePreview(overlays.faces(), overlays.MessageLook(), image);
            return true;
          }
          if (!overlays.clock_page_shown()) return false;
          prompt::DrawClockPreview(overlays.faces(), overlays.ClockLook(), overlays.TimeOfDay(),
                                   image);
          return true;
        },
        [&overlays](prompt::PreviewImage& image) {
          if (!overlays.band_on()) return;
          prompt::DrawBandPreview(overlays.faces(), overlays.band_look(), overlays.band_content(),
                                  image);
        });
  }
}

OverlayWindows::~OverlayWindows() {
  if (preview_) preview_->SetOverlaySources({}, {});
  delete messages_.data();
}

void OverlayWindows::SetBand(const char* item, bool on) {
  const bool clock = QLatin1String(item) == QLatin1String("OptionsBackgroundClockItem");
  app_.settings().SetBool(clock ? Key::kPromptBackgroundClock : Key::kPromptBackgroundMessage, on);
  if (!app_.overlays().BandSettingsChanged()) {
    // No room for a message beside a centred clock.
    QAction* action = form_.Item(QString::fromLatin1(item));
    const QSignalBlocker block(action);
    action->setChecked(false);
    app_.Ask("A background message is not possible with the clock in the centre",
             platform::BoxKind::kInformation, platform::BoxButtons::kOk);
  }
  if (preview_) preview_->update();
}

void OverlayWindows::SetMessagesOpen(bool open) {
  if (open && !messages_) MakeMessages();
  if (open) {
    messages_->show();
    messages_->raise();
    messages_->activateWindow();
    memo_->setFocus();
  } else if (messages_) {
    messages_->close();
  }
  QAction* item = form_.Item(QStringLiteral("ViewMemoItem"));
  const QSignalBlocker block(item);
  item->setChecked(open);
}

void OverlayWindows::MakeMessages() {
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
  window->setWindowTitle(FromCatalogue(app_.MessageText(581)).remove(QLatin1Char('&')));
  const config::Settings& s = app_.settings();
  window->move(s.Int(Key::kDisplayMemoLeft),
               s.Has(Key::kDisplayMemoTop) ? s.Int(Key::kDisplayMemoTop) : form_.y() + 100);
  auto* layout = new QVBoxLayout(window);
  auto* bar = new QHBoxLayout();
  for (int number = 1; number <= prompt::kPromptMessageCount; ++number) {
    auto* button = new QToolButton(window);
    button->setObjectName(QStringLiteral("MessageBtn%1").arg(number));
    button->setText(QString::number(number));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setChecked(number == app_.overlays().selected());
    connect(button, &QToolButton::clicked, this, [this, number] {
      app_.overlays().Select(number);
      ShowSelected();
      if (preview_) preview_->update();
    });
    bar->addWidget(button);
  }
  display_ = new QToolButton(window);
  display_->setObjectName(QStringLiteral("DisplayBtn"));
  display_->setText(QStringLiteral("Display"));
  display_->setCheckable(true);
  connect(display_, &QToolButton::toggled, this, [this](bool on) { Display(on); });
  bar->addWidget(display_);
  layout->addLayout(bar);
  memo_ = new QPlainTextEdit(window);
  memo_->setObjectName(QStringLiteral("MessageMemo"));
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
    if (filling_) return;
    const QByteArray utf8 = memo_->toPlainText().toUtf8();
    app_.overlays().SetMessage(
        app_.overlays().selected(),
        store::Utf8ToCodePage(std::string_view(utf8.constData(), utf8.size()),
                              store::kDefaultCodePage));
    resend_.start();
  });
  layout->addWidget(memo_, 1);
  messages_ = window;
  ShowSelected();
}

void OverlayWindows::ShowSelected() {
  filling_ = true;
  memo_->setPlainText(FromCatalogue(app_.overlays().message(app_.overlays().selected())));
  filling_ = false;
}

void OverlayWindows::Display(bool on) {
  prompt::Overlays& overlays = app_.overlays();
  if (on && !overlays.ShowMessagePage(true)) {
    app_.ShowStatusMessage("Prompt message page not available while prompting");
    if (display_) {
      const QSignalBlocker block(display_.data());
      display_->setChecked(false);
    }
  } else if (!on) {
    overlays.ShowMessagePage(false);
  }
  if (preview_) preview_->update();
}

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
