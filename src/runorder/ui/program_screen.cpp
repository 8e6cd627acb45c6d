/*
 * A floating tool window that stacks a button panel over a ProgramGrid, both working on one
 * Programmes object and one Settings object. Button clicks and grid double clicks call into
 * Programmes and then redraw the grid. The new-programme and font-change dialogues are made on
 * first use and redraw the grid on their own signals. The window's place and first two column
 * widths are written to settings on every visible move or resize, on a column resize, on close and
 * on destruction. After resizing stops, a short timer snaps the height through
 * runorder::SnapHeight.
 */
#include "runorder/ui/program_screen.h"

#include <QCloseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/qt/icons.h"
#include "platform/qt/qt_host.h"
#include "runorder/run_grid_model.h"
#include "runorder/ui/program_font_change_dlg.h"
#include "runorder/ui/program_font_new_dlg.h"
#include "runorder/ui/program_grid.h"

namespace telvane::ui {

using config::Key;
namespace m = runorder::programme_message;

namespace {

constexpr int kButtonSize = 26;
constexpr int kButtonGap = 2;

}  // namespace

TProgramScreen::TProgramScreen(runorder::Programmes& programmes, config::Settings& settings,
                               std::function<QString(int)> message_text,
                               std::function<void(int)> inform, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      programmes_(programmes),
      settings_(settings),
      message_text_(std::move(message_text)),
      inform_(std::move(inform)) {
  setObjectName(QStringLiteral("TProgramScreen"));
  setWindowTitle(message_text_(m::kCaption));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  button_panel_ = new QWidget(this);
  button_panel_->setObjectName(QStringLiteral("ProgramButtonPanel"));
  button_panel_->setFixedHeight(kButtonSize);
  layout->addWidget(button_panel_);

  // Stored widths and the row height are floored at 4 and 8 pixels, so zero or missing settings
  // still give a usable grid.
  grid_ = new ProgramGrid(
      programmes_,
      {std::max(4, settings.Int(Key::kMultiProgC0)), std::max(4, settings.Int(Key::kMultiProgC1))},
      std::max(8, settings.Int(Key::kMainGridRowHeight)), this);
  QFont font(QString::fromStdString(settings.Text(Key::kMainGridFontName)));
  font.setPointSize(std::max(4, settings.Int(Key::kMainGridFontSize)));
  grid_->setFont(font);
  grid_->set_message_text(message_text_);
  const runorder::GridOptions colours = runorder::GridOptionsFrom(settings);
  // The selected cell's active colours come from the grid options' high_b and high_f.
  grid_->set_highlight({colours.high_b, colours.high_f});
  layout->addWidget(grid_, 1);

  // AddButton follows each action with a grid refresh.
  AddButton("ProgramRefreshBtn", m::kRefreshHint, [this] { programmes_.Refresh(); });
  AddButton("ProgramViewAllBtn", m::kViewAllHint, [this] { programmes_.ViewAll(); });
  AddButton("ProgramViewNoneBtn", m::kViewNoneHint, [this] { programmes_.ViewNone(); });
  AddButton("ProgramResequenceBtn", m::kResequenceHint,
            [this] { programmes_.ResequenceSelected(); });
  AddButton("ProgramDeleteBtn", m::kDeleteHint, [this] { programmes_.DeleteSelected(); });

  connect(grid_, &ProgramGrid::DoubleClicked, this, [this](int index, int column) {
    // Index -1 is a double click on or below the empty row, which opens the new-programme
    // dialogue.
    if (index < 0) {
      OpenNewDialog();
    } else if (column == 0) {
      programmes_.GoToFirstStory(index);
    } else if (column == 1) {
      programmes_.Switch(index);
    } else if (programmes_.FirstStoryOf(programmes_.Rows()[static_cast<std::size_t>(index)].id) !=
               nullptr) {
      // The font column opens its dialogue only for a programme that has a story. That programme
      // is selected first, so the dialogue acts on it.
      programmes_.Select(index);
      OpenFontChangeDialog();
    }
    grid_->Refresh();
  });
  // A completed drag regroups the run order by the new programme order.
  connect(grid_, &ProgramGrid::RowsMoved, this, [this] { programmes_.GroupByProgramme(); });
  connect(grid_, &ProgramGrid::ColumnsResized, this, [this] { SaveInto(settings_); });

  resize_timer_.setSingleShot(true);
  // Each resize restarts this single-shot timer, so the height snaps 100 ms after the last resize.
  resize_timer_.setInterval(100);
  connect(&resize_timer_, &QTimer::timeout, this, &TProgramScreen::SnapHeight);
  // Width and height are floored at 120 and 80 pixels.
  setGeometry(settings.Int(Key::kMultiProgLeft), settings.Int(Key::kMultiProgTop),
              std::max(120, settings.Int(Key::kMultiProgWidth)),
              std::max(80, settings.Int(Key::kMultiProgHeight)));
}

TProgramScreen::~TProgramScreen() {
  SaveInto(settings_);
}

void TProgramScreen::AddButton(const char* name, int hint, const std::function<void()>& action) {
  auto* button = new QToolButton(button_panel_);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setIcon(platform::qt::CommandIcon(name, {}));
  button->setIconSize({kButtonSize - 6, kButtonSize - 6});
  const QString hint_text = message_text_(hint);
  // The '&' mnemonic markers are removed for the tooltip.
  button->setToolTip(QString(hint_text).remove(QLatin1Char('&')));
  // Five buttons from the left, 2 pixels apart.
  const int index = static_cast<int>(button_panel_->findChildren<QToolButton*>().size()) - 1;
  // The new button is already a child, so it counts itself. For example, the third button gets
  // index 2 and x = 2 × 28 = 56.
  button->setGeometry(index * (kButtonSize + kButtonGap), 0, kButtonSize, kButtonSize);
  connect(button, &QToolButton::clicked, this, [this, action] {
    action();
    Refresh();
  });
}

void TProgramScreen::Refresh() {
  grid_->Refresh();
}

void TProgramScreen::OpenNewDialog() {
  // Each dialogue is created once, parented to this window, and reused afterwards; its success
  // signal redraws the grid.
  if (new_dlg_ == nullptr) {
    new_dlg_ = new TProgramFontNewDlg(programmes_, settings_, message_text_, inform_, this);
    connect(new_dlg_, &TProgramFontNewDlg::Added, this, &TProgramScreen::Refresh);
  }
  new_dlg_->show();
  new_dlg_->raise();
  new_dlg_->activateWindow();
}

void TProgramScreen::OpenFontChangeDialog() {
  if (change_dlg_ == nullptr) {
    change_dlg_ = new TProgramFontChangeDlg(programmes_, settings_, message_text_, inform_, this);
    connect(change_dlg_, &TProgramFontChangeDlg::Changed, this, &TProgramScreen::Refresh);
  }
  change_dlg_->show();
  change_dlg_->raise();
  change_dlg_->activateWindow();
}

void TProgramScreen::SaveInto(config::Settings& settings) const {
  const QRect place = geometry();
  settings.SetInt(Key::kMultiProgTop, place.top());
  settings.SetInt(Key::kMultiProgLeft, place.left());
  settings.SetInt(Key::kMultiProgWidth, place.width());
  settings.SetInt(Key::kMultiProgHeight, place.height());
  settings.SetInt(Key::kMultiProgC0, grid_->widths()[0]);
  settings.SetInt(Key::kMultiProgC1, grid_->widths()[1]);
}

void TProgramScreen::closeEvent(QCloseEvent* event) {
  SaveInto(settings_);
  // Closed lets the owner react to the window going away.
  event->accept();
  emit Closed();
}

void TProgramScreen::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (isVisible()) SaveInto(settings_);
}

void TProgramScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isVisible()) SaveInto(settings_);
  // A resize made by SnapHeight sets snapping_. It is consumed here without restarting the timer,
  // which would otherwise snap again.
  if (snapping_) {
    snapping_ = false;
    return;
  }
  resize_timer_.start();
}

void TProgramScreen::changeEvent(QEvent* event) {
  // The selected cell takes the highlight colours only while the window is active.
  if (event->type() == QEvent::ActivationChange) grid_->Refresh();
  QWidget::changeEvent(event);
}

void TProgramScreen::SnapHeight() {
  // The height outside the grid's rows: the button panel, 3 pixels, and the grid frame on both
  // sides.
  const int panel = button_panel_->height() + 3 + 2 * grid_->frameWidth();
  const int snapped = runorder::SnapHeight(height(), grid_->row_height(), panel);
  // snapping_ is set only when a resize is actually made, so the flag is not left set by a resize
  // that does not happen.
  if (snapped == height()) return;
  snapping_ = true;
  resize(width(), snapped);
}

}  // namespace telvane::ui
