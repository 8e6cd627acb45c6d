#pragma once

// The colour selection window: a row of the eight colours each for the text, the background
// and the line. A choice becomes the typing colour and colours a selected block.

#include <QWidget>

#include "store/style_commands.h"

namespace telvane::ui {

class TColourSelection : public QWidget {
  Q_OBJECT

 public:
  explicit TColourSelection(QWidget* parent = nullptr);
  // The chosen colour numbers are shown pressed.
  void ShowChosen(int text, int background, int line);

 signals:
  void ColourChosen(store::ColourMode mode, int index);
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace telvane::ui
