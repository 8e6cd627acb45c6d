#pragma once

// The master/slave panel's two lights and the M/S Mode check mark of the main window.

#include <QPointer>

#include "app/station_link.h"

class QAction;
class QLabel;
class QWidget;

namespace telvane::ui {

class TStationLights : public app::StationLinkView {
 public:
  // form: the main window, whose status bar holds the panel and whose menu holds the item.
  explicit TStationLights(QWidget& form);

  void ClientLight(bool connected) override;
  void ServerLight(bool connected) override;

 private:
  static void Light(QLabel* panel, bool on);

  QPointer<QLabel> client_;
  QPointer<QLabel> server_;
  QPointer<QAction> item_;
};

}  // namespace telvane::ui
