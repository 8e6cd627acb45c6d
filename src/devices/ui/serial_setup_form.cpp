/*
 * Builds one dialogue for either serial line, choosing object name, title and extra widgets by
 * Line. Both lines get enable, port, device, baud, framing and XON/XOFF. The host line adds null
 * stripping; the caption line adds its output and access settings. Widgets are created first, then
 * Load fills them from the settings. OK runs Store, which writes them back through the line-code
 * helpers and the caption keys, then calls applied and closes. Combo boxes carry setting codes as
 * item data, so Load and Store move codes, not labels.
 */
#include "devices/ui/serial_setup_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "devices/serial_lines.h"

namespace telvane::ui {

using config::Key;

namespace {

// Each entry pairs a label with the code it stands for, and the code is kept as item data. The
// stored value therefore never depends on the label text.
QComboBox* Combo(QWidget* parent, const char* name,
                 std::initializer_list<std::pair<const char*, int>> entries) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  for (const auto& [text, code] : entries) combo->addItem(QString::fromLatin1(text), code);
  return combo;
}

// A code the list does not know (one a configuration was written with by hand) is kept as it
// is, so that OK does not change it unasked.
void Select(QComboBox* combo, int code) {
  // Example: a stored port code of 12 has no entry, so findData returns -1. An item labelled "code
  // 12" carrying 12 is appended and selected, and Store reads 12 back.
  int index = combo->findData(code);
  if (index < 0) {
    combo->addItem(QStringLiteral("code %1").arg(code), code);
    index = combo->count() - 1;
  }
  combo->setCurrentIndex(index);
}

QCheckBox* Box(QWidget* parent, const char* name, const char* text) {
  auto* box = new QCheckBox(QString::fromLatin1(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

}  // namespace

TSerialSetupForm::TSerialSetupForm(Line line, config::Settings& settings,
                                   std::function<void()> applied, QWidget* parent)
    : QDialog(parent), line_(line), settings_(settings), applied_(std::move(applied)) {
  // This test decides which of the two widget sets exists; the other set's pointers stay null.
  // Load and Store repeat the same test before touching them.
  const bool host = line_ == Line::kHost;
  setObjectName(host ? QStringLiteral("THostLineForm") : QStringLiteral("TCaptionLineForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(host ? QStringLiteral("Host Line Set-up") : QStringLiteral("Caption Line Set-up"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  enabled_ = Box(this, "EnabledBox", host ? "Host Enabled" : "Caption Enabled");
  form->addRow(enabled_);
  port_ = Combo(this, "PortCombo",
                {{"COM1", 1},
                 {"COM2", 2},
                 {"COM3", 3},
                 {"COM4", 4},
                 {"COM5", 5},
                 {"COM6", 6},
                 {"COM7", 7},
                 {"COM8", 8}});
  form->addRow(QStringLiteral("Port"), port_);
  device_ = Edit(this, "DeviceEdit");
  device_->setPlaceholderText(QStringLiteral("the port's own device, e.g. /dev/ttyUSB0"));
  form->addRow(QStringLiteral("Device"), device_);
  baud_ = new QComboBox(this);
  baud_->setObjectName(QStringLiteral("BaudCombo"));
  // The items are codes 1 to 13, each labelled with the rate BaudOfCode gives for it. The code is
  // what gets stored, not the rate.
  for (int code = 1; code <= 13; ++code) {
    baud_->addItem(QString::number(devices::BaudOfCode(code)), code);
  }
  form->addRow(QStringLiteral("Baud"), baud_);
  data_ = Combo(this, "DataCombo", {{"7", 7}, {"8", 8}});
  form->addRow(QStringLiteral("Data bits"), data_);
  // Stop bits of 1.5 are held as code 15, so every item's data stays an int.
  stop_ = Combo(this, "StopCombo", {{"1", 1}, {"1.5", 15}, {"2", 2}});
  form->addRow(QStringLiteral("Stop bits"), stop_);
  parity_ =
      Combo(this, "ParityCombo", {{"None", 1}, {"Even", 2}, {"Odd", 3}, {"Mark", 4}, {"Space", 5}});
  form->addRow(QStringLiteral("Parity"), parity_);
  xon_xoff_ = Box(this, "XonXoffBox", "XON/XOFF");
  form->addRow(xon_xoff_);
  if (host) {
    strip_nulls_ = Box(this, "StripNullsBox", "Strip Nulls");
    form->addRow(strip_nulls_);
  } else {
    offset_ = new QSpinBox(this);
    offset_->setObjectName(QStringLiteral("OffsetSpin"));
    offset_->setRange(0, 99);
    form->addRow(QStringLiteral("Offset"), offset_);
    sluglines_ = Box(this, "SluglinesBox", "Sluglines");
    form->addRow(sluglines_);
    maximize_ = Box(this, "MaximizeBox", "Maximize Output");
    form->addRow(maximize_);
    uppercase_ = Box(this, "UppercaseBox", "Caption Uppercase");
    form->addRow(uppercase_);
    access_on_ = Edit(this, "AccessOnEdit");
    form->addRow(QStringLiteral("Access On"), access_on_);
    access_off_ = Edit(this, "AccessOffEdit");
    form->addRow(QStringLiteral("Access Off"), access_off_);
    pre_line_ = Edit(this, "PreLineAccessEdit");
    form->addRow(QStringLiteral("Pre Line Access"), pre_line_);
    timeout_ = new QSpinBox(this);
    timeout_->setObjectName(QStringLiteral("TimeoutToBlankSpin"));
    // QSpinBox clamps setValue to this range, so a stored timeout outside 0 to 600000 ms is shown
    // clamped. Store then writes the clamped value.
    timeout_->setRange(0, 600000);
    timeout_->setSingleStep(500);
    timeout_->setSuffix(QStringLiteral(" ms"));
    form->addRow(QStringLiteral("Timeout To Blank"), timeout_);
  }
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OkBtn"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, [this] {
    Store();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Load runs last because it fills every widget of this line, and all of them must exist first.
  Load();
}

void TSerialSetupForm::Load() {
  const bool host = line_ == Line::kHost;
  // Both lines read into the same LineCodes shape, so the shared widgets are filled the same way
  // for either line.
  const devices::LineCodes codes =
      host ? devices::HostLineCodes(settings_) : devices::CaptionLineCodes(settings_);
  enabled_->setChecked(settings_.Bool(host ? Key::kAcia1HostEnabled : Key::kAcia2CaptionEnabled));
  Select(port_, codes.port);
  device_->setText(QString::fromStdString(codes.device));
  Select(baud_, codes.baud);
  Select(data_, codes.data);
  // A stored stop code of 3 selects the same entry as 2, so after OK it is written back as 2.
  Select(stop_, codes.stop == 3 ? 2 : codes.stop);
  Select(parity_, codes.parity);
  xon_xoff_->setChecked(codes.xon_xoff);
  if (host) {
    strip_nulls_->setChecked(codes.strip_nulls);
    // The caption widgets do not exist for the host line, so returning here keeps their null
    // pointers untouched.
    return;
  }
  offset_->setValue(settings_.Int(Key::kAcia2Offset));
  sluglines_->setChecked(settings_.Bool(Key::kAcia2Sluglines));
  maximize_->setChecked(settings_.Bool(Key::kAcia2MaximizeOutput));
  uppercase_->setChecked(settings_.Bool(Key::kAcia2CaptionUppercase));
  // Stored text is read as Latin-1 and Store writes it back with toLatin1. Each stored byte
  // therefore maps to one character and back unchanged.
  access_on_->setText(QString::fromLatin1(settings_.Text(Key::kAcia2AccessOn).c_str()));
  access_off_->setText(QString::fromLatin1(settings_.Text(Key::kAcia2AccessOff).c_str()));
  pre_line_->setText(QString::fromLatin1(settings_.Text(Key::kAcia2PreLineAccess).c_str()));
  timeout_->setValue(settings_.Int(Key::kAcia2TimeoutToBlank));
}

void TSerialSetupForm::Store() {
  const bool host = line_ == Line::kHost;
  devices::LineCodes codes;
  // currentData yields the item's code, including one that Select appended for an unknown code.
  codes.port = port_->currentData().toInt();
  codes.baud = baud_->currentData().toInt();
  codes.data = data_->currentData().toInt();
  codes.stop = stop_->currentData().toInt();
  codes.parity = parity_->currentData().toInt();
  codes.xon_xoff = xon_xoff_->isChecked();
  // The text is trimmed, so spaces around a device path are not stored.
  codes.device = device_->text().trimmed().toStdString();
  if (host) {
    codes.strip_nulls = strip_nulls_->isChecked();
    devices::StoreHostLineCodes(settings_, codes);
    // The enable flag is a key separate from the line codes, so it is written here beside them.
    settings_.SetBool(Key::kAcia1HostEnabled, enabled_->isChecked());
  } else {
    devices::StoreCaptionLineCodes(settings_, codes);
    settings_.SetBool(Key::kAcia2CaptionEnabled, enabled_->isChecked());
    settings_.SetInt(Key::kAcia2Offset, offset_->value());
    settings_.SetBool(Key::kAcia2Sluglines, sluglines_->isChecked());
    settings_.SetBool(Key::kAcia2MaximizeOutput, maximize_->isChecked());
    settings_.SetBool(Key::kAcia2CaptionUppercase, uppercase_->isChecked());
    settings_.SetText(Key::kAcia2AccessOn, access_on_->text().toLatin1().toStdString());
    settings_.SetText(Key::kAcia2AccessOff, access_off_->text().toLatin1().toStdString());
    settings_.SetText(Key::kAcia2PreLineAccess, pre_line_->text().toLatin1().toStdString());
    settings_.SetInt(Key::kAcia2TimeoutToBlank, timeout_->value());
  }
  // The callback runs only after every value of this line is written, and before accept closes the
  // dialogue.
  if (applied_) applied_();
}

}  // namespace telvane::ui
