/*
 * Builds the run order window from a fixed-height tool panel of buttons above a RunGrid and a
 * hidden programme timing window, and routes their signals to this widget's slots and outward
 * signals. Each button action runs only when the run order has stories, and Refresh follows it in
 * every case. Refresh redraws the grid and timing window and, when the selected story has changed,
 * updates the insert dialog and asks for the prompt to be positioned. Dialogs are made on first
 * use and reused after that. The window height is snapped to whole grid rows 100 ms after resizing
 * pauses, and closing hides the parent instead.
 */
#include "runorder/ui/run_screen.h"

#include <QCloseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <type_traits>

#include "platform/qt/icons.h"
#include "runorder/ui/block_move_dlg.h"
#include "runorder/ui/change_id_dlg.h"
#include "runorder/ui/change_story_font_dlg.h"
#include "runorder/ui/display_rt_screen.h"
#include "runorder/ui/insert_dlg.h"
#include "runorder/ui/run_grid.h"
#include "runorder/ui/run_order_configuration.h"

namespace telvane::ui {

using config::Key;

namespace {

constexpr int kToolPanelHeight = 25;
constexpr int kConfigurationCaption = 823;
constexpr Key kPnewButton = Key::kRunOrderPnewBtn;

}  // namespace

// The first call makes the dialog, parented to this window, with the run order and message lookup.
// A hidden insert dialog catches up with the current selection before it is shown again. Every
// call then brings the dialog to the front.
template <typename Dialog>
void TRunScreen::Open(Dialog*& dialog) {
  if (dialog == nullptr) {
    dialog = new Dialog(
        run_, [this](int n) { return Message(n); }, this);
  } else if (!dialog->isVisible()) {
    if constexpr (std::is_same_v<Dialog, TInsertDlg>) dialog->FollowSelection();
  }
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

TRunScreen::TRunScreen(runorder::RunOrder& run_order, store::ScriptStore& store,
                       const config::Settings& settings, QWidget* parent)
    : QWidget(parent),
      run_(run_order),
      settings_(settings),
      model_(run_order, runorder::GridOptionsFrom(settings)) {
  setObjectName(QStringLiteral("TRunScreen"));
  setWindowTitle(QStringLiteral("Run Order"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tool_panel_ = new QWidget(this);
  tool_panel_->setObjectName(QStringLiteral("RunOrderToolPanel"));
  tool_panel_->setFixedHeight(kToolPanelHeight);
  layout->addWidget(tool_panel_);
  // The grid shares model_, so grid input and this window's calls act on one model state.
  grid_ = new RunGrid(run_order, model_, settings, this);
  layout->addWidget(grid_, 1);

  // Wraps an action so that it is skipped on an empty run order, while Refresh runs either way.
  const auto if_stories = [this](std::function<void()> action) {
    return [this, action = std::move(action)] {
      if (!run_.empty()) action();
      Refresh();
    };
  };
  // The third argument is the message number that set_message_text turns into the button's
  // tooltip.
  AddButton("RunTopBtn", Key::kRunOrderTopBtn, 118, if_stories([this] { run_.ShowTopStory(); }));
  AddButton("RunBottomBtn", Key::kRunOrderBottomBtn, 119,
            if_stories([this] { run_.ShowLastStory(); }));
  AddButton("RunAirBtn", Key::kRunOrderAirBtn, 120, if_stories([this] { run_.ShowAirStory(); }));
  AddButton("RunEndBtn", Key::kRunOrderEndBtn, 121, if_stories([this] {
              // The identifier typed into the grid, then the end panel and the typed text
              // are cleared together.
              const std::string typed = model_.typed_id();
              run_.InsertAfterAir(typed);
              model_.ClearTypedId();
              emit TypedIdChanged({});
            }));
  AddButton("RunInsertBtn", Key::kRunOrderInsertBtn, 131,
            if_stories([this] { Open(insert_dlg_); }));
  AddButton("RunBlockMoveBtn", Key::kRunOrderBlockMoveBtn, 166, if_stories([this] {
              // When the first and last selected stories are the same entry, the selection is one
              // row, and a block move only shows a message.
              if (run_.SelectedStory() == run_.selected_last()) {
                emit Information(Message(runorder::message::kBlockOfOneRow));
              } else {
                Open(block_move_dlg_);
              }
            }));
  AddButton("RunPnewBtn", Key::kRunOrderPnewBtn, 205, if_stories([this] {
              run_.ExchangePnew({true, true, false, false});
            }));
  AddButton("RunDropBtn", Key::kRunOrderDropBtn, 130, if_stories([this] { run_.DropStories(); }));
  AddButton("RunTimeBtn", Key::kRunOrderTimeBtn, 368, if_stories([this] {
              emit Information(Message(runorder::grid_message::kRunTime) + QStringLiteral(" ") +
                               QString::fromStdString(model_.SelectionRunTime()));
            }));
  AddButton("SaveRunOrderRemoteBtn", Key::kRunOrderSaveRoRemoteBtn, 681,
            if_stories([this] { emit SaveRunOrderRemote(); }));
  AddButton("SaveStoryRemoteBtn", Key::kRunOrderSaveStoryRemoteBtn, 682, if_stories([this] {
              // The run end entry is not a story, so nothing is sent for it.
              if (run_.SelectedStory() != run_.run_end())
                emit SaveStoryRemote(run_.SelectedStory());
            }));
  AddButton("SaveAllRemoteBtn", Key::kRunOrderSaveAllStoriesRemoteBtn, 370, if_stories([this] {
              emit SaveAllStoriesRemote(run_.SelectedStory(), run_.selected_last());
            }));
  LayOutButtons();

  timing_screen_ = new TDisplayRtScreen(store, settings, this);
  timing_screen_->hide();
  // Edits made in the timing window update the model and both views through StoryEdited.
  connect(timing_screen_, &TDisplayRtScreen::StoryTextChanged, this, &TRunScreen::StoryEdited);
  // The timing window repaints each time the grid draws its header, so it follows the grid's
  // scrolling.
  connect(grid_, &RunGrid::HeaderPainted, timing_screen_, &TDisplayRtScreen::Repaint);
  connect(grid_, &RunGrid::FontCellReleased, this, [this] {
    if (font_dlg_ != nullptr && font_dlg_->isVisible()) font_dlg_->ApplyPending();
  });
  connect(grid_, &RunGrid::FileStoryPlaced, this, [this] {
    // A dropped file's story moves the prompt unless prompting is under way.
    if (!run_.store().prompting()) emit PositionPrompt(run_.SelectedStory());
  });
  // The font dialog is reloaded every 200 ms while visible; the first tick after it closes stops
  // the timer.
  update_font_time_.setInterval(200);
  connect(&update_font_time_, &QTimer::timeout, this, [this] {
    if (font_dlg_ == nullptr || !font_dlg_->isVisible()) {
      update_font_time_.stop();
      return;
    }
    font_dlg_->Reload();
  });

  connect(grid_, &RunGrid::Request, this, &TRunScreen::HandleRequest);
  connect(grid_, &RunGrid::TypedIdChanged, this, &TRunScreen::TypedIdChanged);
  connect(grid_, &RunGrid::StatusMessage, this, &TRunScreen::StatusMessage);
  // With no selection, the run end entry is selected so that SelectedStory is not null for the
  // handlers below.
  if (run_.SelectedStory() == nullptr) run_.Select(run_.run_end());
  // Resizes restart this single-shot timer, so SnapHeight runs once, 100 ms after the last one.
  resize_timer_.setSingleShot(true);
  resize_timer_.setInterval(100);
  connect(&resize_timer_, &QTimer::timeout, this, &TRunScreen::SnapHeight);
}

TRunScreen::~TRunScreen() {
  // The grid loses its focus while the base class deletes it; this window is gone by then.
  grid_->disconnect(this);
}

void TRunScreen::AddButton(const char* name, Key visible, int hint, std::function<void()> action) {
  auto* button = new QToolButton(tool_panel_);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setIcon(platform::qt::CommandIcon(name, {}));
  connect(button, &QToolButton::clicked, this, std::move(action));
  // Each record holds the widget, its settings key, its tooltip message number and its visibility
  // from settings. The order of AddButton calls sets the order of buttons_ and so the layout
  // order.
  buttons_.push_back({button, visible, hint, settings_.Bool(visible)});
}

void TRunScreen::LayOutButtons() {
  std::vector<bool> shown;
  for (const Button& b : buttons_)
    shown.push_back(b.visible && !(hide_pnew_ && b.key == kPnewButton));
  const std::vector<int> lefts = runorder::RunButtonLefts(shown, pixels_per_inch_);
  const int width = runorder::RunButtonWidth(pixels_per_inch_);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    QWidget* w = buttons_[i].widget;
    w->setVisible(shown[i]);
    if (shown[i]) w->setGeometry(lefts[i], 0, width, kToolPanelHeight);
    // The icon is 6 pixels narrower than the button, and is set even for hidden buttons.
    static_cast<QToolButton*>(w)->setIconSize({width - 6, width - 6});
  }
}

void TRunScreen::SetPixelsPerInch(int pixels_per_inch) {
  pixels_per_inch_ = pixels_per_inch;
  LayOutButtons();
}

void TRunScreen::SetRestrictedMode(bool hide_pnew) {
  hide_pnew_ = hide_pnew;
  LayOutButtons();
}

void TRunScreen::set_message_text(std::function<QString(int)> text) {
  message_text_ = std::move(text);
  // The same lookup goes to the grid and the timing window. Tooltips are set here because messages
  // exist only once this source is given.
  grid_->set_message_text(message_text_);
  timing_screen_->set_message_text(message_text_);
  for (const Button& b : buttons_) {
    b.widget->setToolTip(Message(b.hint));
  }
  grid_->viewport()->update();
}

QString TRunScreen::Message(int n) const {
  return message_text_ ? message_text_(n) : QString();
}

void TRunScreen::Refresh() {
  grid_->Refresh();
  timing_screen_->RequestRedraw();
  emit RunOrderRefreshed();
  // The prompt moves only when the selection really changes, and not during a grid drag, while
  // prompting, or when the run order is empty.
  if (run_.SelectedStory() != last_selected_) {
    last_selected_ = run_.SelectedStory();
    if (insert_dlg_ != nullptr && insert_dlg_->isVisible()) insert_dlg_->FollowSelection();
    if (!model_.dragging() && !run_.store().prompting() && !run_.empty()) {
      emit PositionPrompt(run_.SelectedStory());
    }
  }
}

void TRunScreen::StoryEdited(const store::e_object* line) {
  // A null line is ignored.
  if (line == nullptr) return;
  model_.StoryEdited(*line);
  grid_->viewport()->update();
  timing_screen_->RequestRedraw();
  timing_screen_->RecalculateRunTime();
}

void TRunScreen::TimingChanged() {
  // Only the model is re-read and the viewport repainted; the grid's columns and scroll range are
  // not recomputed here.
  model_.Refresh();
  grid_->viewport()->update();
  timing_screen_->RequestRedraw();
  timing_screen_->RecalculateRunTime();
}

void TRunScreen::PromptReached(store::e_object* line, bool scrolled) {
  timing_screen_->PromptReached(line, scrolled);
}

void TRunScreen::EntryRemoved(const store::r_object& entry) {
  model_.EntryRemoved(entry);
  // Forgets the removed entry so that Refresh never compares against it.
  if (last_selected_ == &entry) last_selected_ = nullptr;
}

void TRunScreen::ReferencesMoved(const store::r_object& from, store::r_object& to) {
  model_.ReferencesMoved(from, to);
}

void TRunScreen::OpenStoryFontDialog() {
  // Made once, with its Information signal forwarded. Each open reloads it before showing it, and
  // the timer keeps it current.
  if (font_dlg_ == nullptr) {
    font_dlg_ = new TChangeStoryFontDlg(
        run_, settings_, [this](int n) { return Message(n); }, this);
    connect(font_dlg_, &TChangeStoryFontDlg::Information, this, &TRunScreen::Information);
  }
  font_dlg_->Reload();
  font_dlg_->show();
  font_dlg_->raise();
  font_dlg_->activateWindow();
  update_font_time_.start();
}

void TRunScreen::set_remote_control(std::function<std::vector<std::string>()> story_list,
                                    std::function<void(const std::string&)> send) {
  remote_story_list_ = std::move(story_list);
  send_remote_ = std::move(send);
}

void TRunScreen::OpenConfiguration() {
  std::vector<TRunOrderConfiguration::Choice> choices;
  for (const Button& b : buttons_) {
    // Each choice has the button's label, its current visibility and whether it may be changed;
    // Pnew is locked in restricted mode.
    choices.push_back({Message(b.hint), b.visible, !(hide_pnew_ && b.key == kPnewButton)});
  }
  TRunOrderConfiguration dialog(Message(kConfigurationCaption), choices, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::vector<bool> visible = dialog.Visibility();
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    // Only buttons whose visibility changed emit ButtonVisibilityChanged, with their settings key;
    // the dialog's results are indexed in button order.
    if (buttons_[i].visible != visible[i]) {
      buttons_[i].visible = visible[i];
      emit ButtonVisibilityChanged(buttons_[i].key, visible[i]);
    }
  }
  LayOutButtons();
}

void TRunScreen::SettingsChanged() {
  // Options are read again before Refresh, so the columns are laid out with the new display
  // settings.
  model_.set_options(runorder::GridOptionsFrom(settings_));
  timing_screen_->SettingsChanged();
  Refresh();
}

void TRunScreen::ScrollRowToTop(int row) {
  // Refreshing first makes sure the scroll range covers the row before it becomes the top row.
  grid_->Refresh();
  grid_->SetTopRow(row);
  if (timing_screen_->isVisible()) timing_screen_->ShowStory(model_.EntryAt(row));
}

void TRunScreen::AirStoryChanged(store::r_object* entry) {
  const runorder::RunOrderOptions& o = run_.options();
  // Refresh runs before RowOf, so the on-air row is looked up among current rows.
  Refresh();
  const int row = model_.RowOf(entry);
  // With tracking on, the on-air row sits offset rows below the top, never past row 1: row 12 with
  // offset 3 gives top 9. A row of 0 or less does not scroll.
  if (o.run_order_prompt_track && row > 0) {
    grid_->SetTopRow(std::max(1, row - o.run_order_track_offset));
  }
  if (entry != nullptr) timing_screen_->SetOnAirStory(entry);
}

void TRunScreen::HandleRequest(const runorder::GridRequest& request) {
  using Kind = runorder::GridRequest::Kind;
  switch (request.kind) {
    case Kind::kShowInEditor:
      emit ShowInEditor(request.entry);
      break;
    case Kind::kStartPrompt:
      // A remote cue goes out before StartPrompt only when both callbacks are set and
      // RemoteCueMessage yields a message.
      if (remote_story_list_ && send_remote_) {
        if (const auto cue = runorder::RemoteCueMessage(remote_story_list_(), *request.entry)) {
          send_remote_(*cue);
        }
      }
      emit StartPrompt(request.entry);
      break;
    case Kind::kProgramIdDialog:
      Open(change_id_dlg_);
      break;
    case Kind::kFontDialog:
      OpenStoryFontDialog();
      break;
    case Kind::kNotFound: {
      const QString text = Message(runorder::message::kStory) + QStringLiteral(" ") +
                           Message(runorder::message::kNotFoundEnd);
      // With the nepras option, the not-found text goes to the status line instead of an
      // Information signal.
      if (model_.options().nepras) {
        emit StatusMessage(text);
      } else {
        emit Information(text);
      }
      break;
    }
    case Kind::kNone:
      break;
  }
}

void TRunScreen::set_drop_handlers(
    std::function<bool(const std::string&)> read_file,
    std::function<void(store::e_object*, const std::string&)> receive_text) {
  grid_->set_drop_handlers(std::move(read_file), std::move(receive_text));
}

void TRunScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The resize caused by SnapHeight itself is let through once without restarting the timer.
  if (snapping_) {
    snapping_ = false;
    return;
  }
  resize_timer_.start();
}

void TRunScreen::SnapHeight() {
  // The rows' share of the height is what remains after the visible tool panel and the grid's
  // frame on both sides.
  const int panel =
      (tool_panel_->isVisible() ? tool_panel_->height() : 0) + 2 * grid_->frameWidth();
  const int snapped = runorder::SnapHeight(height(), grid_->row_height(), panel);
  if (snapped == height()) return;
  // Set before the resize so that the resulting resizeEvent does not start another snap.
  snapping_ = true;
  // Inside the main window the frame around the run order takes the new height.
  QWidget* frame = parentWidget() != nullptr ? parentWidget() : this;
  // The frame grows or shrinks by the difference, for example by -7 when the snapped height is 7
  // below the current one.
  frame->resize(frame->width(), frame->height() + snapped - height());
}

void TRunScreen::closeEvent(QCloseEvent* event) {
  // Closing only hides the run order; the program keeps it for its whole run.
  event->ignore();
  if (parentWidget() != nullptr) parentWidget()->hide();
}

}  // namespace telvane::ui
