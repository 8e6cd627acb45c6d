/*
 * Shows the master/slave connection state: each light is a status-bar label filled green when lit
 * and returned to its parent's colours when not, and the client light also sets the M/S Mode check
 * item.
 */
#include "app/ui/station_lights.h"

#include <QAction>
#include <QLabel>
#include <QSignalBlocker>

namespace telvane::ui {

namespace {

// 0x008000 as the configuration writes colours.
const QColor kConnectedGreen(0x00, 0x80, 0x00);

}  // namespace

TStationLights::TStationLights(QWidget& form)
    : client_(form.findChild<QLabel*>(QStringLiteral("ClientConnectedPanel"))),
      server_(form.findChild<QLabel*>(QStringLiteral("ServerConnectedPanel"))),
      item_(form.findChild<QAction*>(QStringLiteral("OptionsMasterSlaveModeItem"))) {}

void TStationLights::Light(QLabel* panel, bool on) {
  if (panel == nullptr) return;
  panel->setAutoFillBackground(on);
  // Starting from the parent's palette means an unlit panel loses any green it had.
  QPalette palette =
      panel->parentWidget() != nullptr ? panel->parentWidget()->palette() : panel->palette();
  if (on) palette.setColor(QPalette::Window, kConnectedGreen);
  panel->setPalette(palette);
  panel->setProperty("lit", on);
}

void TStationLights::ClientLight(bool connected) {
  Light(client_, connected);
  if (item_) {
    // The blocker keeps the check change from emitting toggled, so showing the state does not
    // switch the mode.
    const QSignalBlocker block(item_);
    item_->setChecked(connected);
  }
}

void TStationLights::ServerLight(bool connected) {
  Light(server_, connected);
}

}  // namespace telvane::ui
