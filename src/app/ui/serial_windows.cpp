/*
 * Wires the main window's caption and serial-line menu items and carries the serial link's caption
 * notices back to the windows. Each item this object handles gets a "wired" property. The set-up
 * and hand-control dialogues are made afresh on each command, parented to the main window, and
 * call SettingsChanged when they apply; the line set-ups also reopen the serial lines. The object
 * registers with the serial link only after the wiring and clears that registration on
 * destruction. An event filter turns a press on the caption status panel into a caption toggle.
 */
#include "app/ui/serial_windows.h"

#include <QAction>
#include <QEvent>
#include <QLabel>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "devices/ui/hand_control_form.h"
#include "devices/ui/serial_setup_form.h"
#include "editor/ui/edit_screen.h"
#include "platform/qt/qt_host.h"

namespace telvane::ui {

using config::Key;
using platform::qt::FromCatalogue;

TSerialWindows::TSerialWindows(app::Application& app, TMainForm& main_form,
                               std::function<TEditScreen*()> editor)
    : app_(app), main_form_(main_form), editor_(std::move(editor)) {
  // Connects a named menu item to a command and marks it with the "wired" property.
  const auto wire = [this](const char* name, std::function<void()> command) {
    QAction* item = main_form_.Item(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, std::move(command));
    item->setProperty("wired", true);
  };
  // Turns a catalogue message number into display text; the hand-control form gets it to label
  // itself.
  const auto text = [this](int n) { return FromCatalogue(app_.MessageText(n)); };
  wire("ClosedCaptionAccessItem", [this] {
    app_.serial_link().ToggleCaptions();
    // The item shows the state, whether or not the toggle was taken.
    main_form_.Item(QStringLiteral("ClosedCaptionAccessItem"))
        ->setChecked(app_.serial_link().captions_on());
  });
  QAction* cc_data = main_form_.Item(QStringLiteral("ViewCaptionPanelItem"));
  // The check mark starts from the stored setting; toggling stores it, tells the application and
  // shows or hides the editor's panel when the editor is open.
  cc_data->setChecked(app_.settings().Bool(Key::kMenuCaptionPanel));
  connect(cc_data, &QAction::toggled, this, [this](bool on) {
    app_.settings().SetBool(Key::kMenuCaptionPanel, on);
    app_.SettingsChanged();
    if (TEditScreen* editor = editor_()) editor->SetCaptionPanelVisible(on);
  });
  cc_data->setProperty("wired", true);
  wire("PromptHandControlButtonItem", [this, text] {
    auto* form = new THandControlForm(
        app_.settings(), text, [this] { app_.SettingsChanged(); }, &main_form_);
    form->open();
  });
  // Makes one command per line kind; both set-up dialogues share the same apply step.
  const auto set_up = [this](TSerialSetupForm::Line line) {
    return [this, line] {
      auto* form = new TSerialSetupForm(
          line, app_.settings(),
          [this] {
            app_.SettingsChanged();
            ResetSerialPorts();
          },
          &main_form_);
      form->open();
    };
  };
  wire("OptionsHostLineItem", set_up(TSerialSetupForm::Line::kHost));
  wire("OptionsCaptionLineItem", set_up(TSerialSetupForm::Line::kCaption));
  wire("HelpResetSerialPortsItem", [this] { ResetSerialPorts(); });
  // Without the panel there is nothing to click and no filter is installed.
  if (auto* panel = main_form_.findChild<QLabel*>(QStringLiteral("ClosedCaptionStatusPanel"))) {
    panel->installEventFilter(this);
  }
  // Registered last, so caption notices arrive only once the items above exist.
  app_.serial_link().SetWindows(this);
}

TSerialWindows::~TSerialWindows() {
  app_.serial_link().SetWindows(nullptr);
}

void TSerialWindows::ResetSerialPorts() {
  // The host feed's receive state is cleared by the host line protocol once it exists.
  app_.serial_link().OpenLines();
  app_.ClearStatusLine();
}

void TSerialWindows::CaptionPanel(bool shown, bool on) {
  main_form_.ShowCaptionPanel(shown);
  main_form_.Item(QStringLiteral("ClosedCaptionAccessItem"))->setChecked(on);
  auto* panel = main_form_.findChild<QLabel*>(QStringLiteral("ClosedCaptionStatusPanel"));
  if (panel == nullptr) return;
  // The text joins two catalogue messages with a space, the second chosen by on; on shows red on
  // white, off returns to the button colour.
  panel->setText(FromCatalogue(app_.MessageText(794) + " " + app_.MessageText(on ? 795 : 796)));
  panel->setStyleSheet(on ? QStringLiteral("color: red; background-color: white;")
                          : QStringLiteral("color: black; background-color: palette(button);"));
}

void TSerialWindows::CaptionData(const std::vector<std::string>& lines) {
  TEditScreen* editor = editor_();
  // Caption lines arriving while the editor is closed are dropped.
  if (editor == nullptr) return;
  QStringList shown;
  for (const std::string& line : lines) shown << FromCatalogue(line);
  editor->SetCaptionData(shown);
}

bool TSerialWindows::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      watched->objectName() == QLatin1String("ClosedCaptionStatusPanel")) {
    app_.serial_link().ToggleCaptions();
    // The press is consumed, so the label itself never sees it.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace telvane::ui
