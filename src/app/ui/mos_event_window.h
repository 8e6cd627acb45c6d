#pragma once

// The MOS event window ("Event Trig"): the cue events waiting for the operator's trigger and
// the running orders received, with the buttons that trigger, delete and switch events.

#include <QCheckBox>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>

#include "app/application.h"

namespace telvane::ui {

// The MOS execute window: the roCtrl commands waiting for their time; the selected one is
// deleted after a question.
class TMosExecuteForm : public QWidget {
  Q_OBJECT

 public:
  TMosExecuteForm(app::Application& app, QWidget* parent);
  void Refresh();

 private:
  void DeleteSelected();

  app::Application& app_;
  QListWidget* commands_ = nullptr;
  QTimer refresh_;
};

class TMosEventForm : public QWidget {
  Q_OBJECT

 public:
  TMosEventForm(app::Application& app, QWidget* parent);
  // Its place and size are kept for the next time.
  ~TMosEventForm() override;
  // Shows the link's events and running orders anew.
  void Refresh();
  // The trigger button and F10: the first waiting event is sent.
  void TriggerFirst();

 private:
  void DeleteSelectedEvent();
  void DeleteAllEvents();
  void DeleteSelectedRunningOrder();
  void ShowPendingCommands();
  void ToggleTiming();
  void PromptSelected();
  // The running order of the selected row, empty when none is selected.
  std::string SelectedRunningOrder() const;

  app::Application& app_;
  QListWidget* events_ = nullptr;
  QListWidget* running_orders_ = nullptr;
  QCheckBox* enabled_ = nullptr;
  QCheckBox* continuous_ = nullptr;
  QPointer<TMosExecuteForm> commands_;
  QTimer refresh_;
};

}  // namespace telvane::ui
