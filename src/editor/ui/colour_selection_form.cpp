/*
 * Builds a tool window of three rows, for text, background and line, with eight checkable colour
 * buttons in each. Each button emits ColourChosen with its row's mode and its column index.
 * ShowChosen presses the buttons for the given colour numbers by finding them under the object
 * names built here. Closing the window emits Closed.
 */
#include "editor/ui/colour_selection_form.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "config/colours.h"
#include "platform/qt/qt_host.h"

namespace telvane::ui {

namespace {

struct Row {
  store::ColourMode mode;
  const char* name;
  const char* caption;
};

constexpr Row kRows[] = {{store::ColourMode::kText, "Text", "Text"},
                         {store::ColourMode::kBackground, "Background", "Background"},
                         {store::ColourMode::kLine, "Line", "Line"}};

}  // namespace

TColourSelection::TColourSelection(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("TColourSelection"));
  setWindowTitle(QStringLiteral("Colour Selection"));
  auto* grid = new QGridLayout(this);
  grid->setSpacing(2);
  for (int r = 0; r < 3; ++r) {
    grid->addWidget(new QLabel(QString::fromLatin1(kRows[r].caption), this), r, 0);
    // One colour pressed per row.
    auto* group = new QButtonGroup(this);
    for (int n = 0; n < 8; ++n) {
      auto* button = new QToolButton(this);
      // "<Row>Colour<n>" is the name ShowChosen looks up, so the two must build it the same way.
      button->setObjectName(QStringLiteral("%1Colour%2").arg(QLatin1String(kRows[r].name)).arg(n));
      button->setCheckable(true);
      group->addButton(button);
      button->setFixedSize(22, 22);
      button->setStyleSheet(QStringLiteral("background-color: %1")
                                .arg(platform::qt::ColourOf(config::ColourNumber(n)).name()));
      button->setFocusPolicy(Qt::NoFocus);
      grid->addWidget(button, r, n + 1);
      const store::ColourMode mode = kRows[r].mode;
      // The index sent is the button's column, 0 to 7.
      connect(button, &QToolButton::clicked, this, [this, mode, n] { emit ColourChosen(mode, n); });
    }
  }
}

void TColourSelection::ShowChosen(int text, int background, int line) {
  const int chosen[] = {text, background, line};
  for (int r = 0; r < 3; ++r) {
    const QString name =
        QStringLiteral("%1Colour%2").arg(QLatin1String(kRows[r].name)).arg(chosen[r] & 7);
    if (auto* button = findChild<QToolButton*>(name)) button->setChecked(true);
  }
}

void TColourSelection::closeEvent(QCloseEvent* event) {
  emit Closed();
  QWidget::closeEvent(event);
}

}  // namespace telvane::ui
