/*
 * Builds and runs the main window: a tool panel of buttons above an MDI area that holds the work
 * windows, with a status bar of panels below. It registers itself as the Application's view and
 * answers its calls for status text, child windows, configuration and closing. Menu items and
 * buttons are looked up by object name; UpdateEnabling fills a WindowState, asks app::EnabledItems
 * which names are on and applies each through SetItemEnabled, where a "missing" property keeps a
 * command disabled. The places of tool buttons and status panels come from app layout functions
 * and are applied by name, and eventFilter relays resizes, clicks and the timing window's showing
 * and hiding. The editor and run order windows reach it later through SetEditScreen and
 * SetRunScreen, and every such change reruns the enabling rules.
 */
#include "app/ui/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/host_link.h"
#include "app/menu_enabling.h"
#include "app/network_button.h"
#include "app/newsroom.h"
#include "app/ui/config_chooser_window.h"
#include "app/ui/message_list_window.h"
#include "app/ui/mos_event_window.h"
#include "app/ui/splash_window.h"
#include "app/ui/window_places.h"
#include "app/window_layout.h"
#include "editor/ui/colour_selection_form.h"
#include "editor/ui/edit_screen.h"
#include "editor/ui/slug_form.h"
#include "platform/qt/icons.h"
#include "platform/qt/qt_host.h"
#include "prompt/speed_panel.h"
#include "prompt/ui/prompt_control.h"
#include "runorder/ui/display_rt_screen.h"
#include "runorder/ui/run_screen.h"

namespace telvane::ui {

using config::Key;
using platform::qt::ColourOf;
using platform::qt::FromCatalogue;

namespace {

// Every status panel is a sunken, centred label with an object name and a tooltip; the layout
// later moves it.
QLabel* Panel(QWidget* parent, const char* name, const QString& hint) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setToolTip(hint);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setAlignment(Qt::AlignCenter);
  return panel;
}

void Place(QWidget* widget, const app::PanelRect& r) {
  // A width of zero or less hides the panel; the layout gives zero to panels that are not to be
  // shown.
  widget->setVisible(r.width > 0);
  if (r.width > 0) widget->setGeometry(r.x, r.y, r.width, r.height);
}

// The pictures' side: a little less than the button's width.
int IconSide(int pixels_per_inch) {
  // With a button width of 28, for example, the pictures are 24 by 24.
  return app::ToolButtonWidth(pixels_per_inch) - 4;
}

bool German(const config::Settings& s) {
  const std::string& language = s.Text(Key::kLanguageLanguage);
  // The language counts as German only when its setting starts with 'B'; an empty setting does
  // not.
  return !language.empty() && language[0] == 'B';
}

}  // namespace

TMainForm::TMainForm(app::Application& app) : app_(app) {
  setObjectName(QStringLiteral("TMainForm"));
  app_.SetView(this);
  app_.CreateMainWindow();

  // The client widget stacks the fixed-height tool panel, the MDI area, which takes all the spare
  // height through its stretch of 1, and the fixed-height status bar.
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tool_panel_ = new QWidget(client);
  tool_panel_->setObjectName(QStringLiteral("MainToolPanel"));
  tool_panel_->setFixedHeight(app::kToolPanelHeight);
  layout->addWidget(tool_panel_);
  mdi_area_ = new QMdiArea(client);
  mdi_area_->setObjectName(QStringLiteral("ClientArea"));
  mdi_area_->setBackground(QColor(128, 128, 128));
  layout->addWidget(mdi_area_, 1);
  status_panel_ = new QWidget(client);
  status_panel_->setObjectName(QStringLiteral("StatusBar"));
  status_panel_->setFixedHeight(app::kStatusBarHeight);
  layout->addWidget(status_panel_);
  setCentralWidget(client);

  // The menus come last, so items_ is still empty while the tool panel and status bar are built;
  // NewsroomChanged relies on that to skip the menu parts.
  BuildToolPanel();
  BuildStatusBar();
  BuildMenus();
  // 28.
  tool_panel_->setVisible(app_.settings().Bool(Key::kMenuMainPanel));
  // Needs insert_panel_ from BuildStatusBar; no editor exists yet, so only the panel's text
  // changes.
  ShowInsertMode(app_.insert_mode());
  setWindowTitle(FromCatalogue(app_.MainCaption()));
  const auto& s = app_.settings();
  // The stored size is kept at least 640 by 455.
  resize(std::max(640, s.Int(Key::kMainWidth)), std::max(455, s.Int(Key::kMainHeight)));
  move(s.Int(Key::kMainLeft), s.Int(Key::kMainTop));
  // Activating another MDI child can change which commands apply, so the rules run again.
  connect(mdi_area_, &QMdiArea::subWindowActivated, this, [this] { UpdateEnabling(); });
  // Logging out or shutting down the machine closes as a system shutdown does.
  connect(qApp, &QGuiApplication::commitDataRequest, this,
          [this](QSessionManager&) { CloseForSystemShutdown(); });
  UpdateEnabling();
}

void TMainForm::CloseForSystemShutdown() {
  // The flag holds only while close() runs; closeEvent runs inside that call and passes it to
  // CloseQuery.
  system_shutdown_ = true;
  close();
  system_shutdown_ = false;
}

TMainForm::~TMainForm() {
  // The callback captures this, so it is cleared before the window goes.
  app_.on_link_lights = {};
  // The children go after this window's members: nothing they do may reach back here.
  mdi_area_->disconnect(this);
  if (edit_screen_) edit_screen_->disconnect(this);
  // The timing window's filter is removed as well, so its hiding during teardown does not reach
  // eventFilter.
  if (run_screen_ && run_screen_->timing_screen()) {
    run_screen_->timing_screen()->removeEventFilter(this);
    run_screen_->timing_screen()->disconnect(this);
  }
  if (run_screen_) run_screen_->disconnect(this);
  if (colour_selection_) colour_selection_->disconnect(this);
  app_.SetView(nullptr);
  app_.Destroy();
}

QString TMainForm::Text(int message) const {
  return FromCatalogue(app_.MessageText(message));
}

QAction* TMainForm::Item(const QString& name) const {
  const auto it = items_.find(name);
  // Unknown names give null; callers that use the result directly, such as SetPrompting, need
  // their items to exist in items_.
  return it == items_.end() ? nullptr : it->second;
}

void TMainForm::SetRunScreen(TRunScreen* run_screen) {
  // run_screen must not be null: it is connected to at once.
  run_screen_ = run_screen;
  connect(run_screen, &TRunScreen::TypedIdChanged, this,
          [this](const QString& text) { run_order_end_panel_->setText(text); });
  if (TDisplayRtScreen* timing = run_screen->timing_screen()) {
    connect(timing, &TDisplayRtScreen::RunTimeChanged, this, [this](const QString& text) {
      run_time_text_ = text;
      // The newest run time is kept even while the panel shows the clock, so switching back shows
      // it.
      if (!run_time_shows_clock_) run_time_data_panel_->setText(text);
    });
    // The timing window keeps View > Program Timing in step when the operator closes it.
    timing->installEventFilter(this);
  }
  UpdateEnabling();
}

void TMainForm::SetEditScreen(TEditScreen* edit_screen) {
  edit_screen_ = edit_screen;
  edit_screen->SetFontPanelVisible(app_.settings().Bool(Key::kMenuFontPanel));
  // ToggleInsert only flips the mode, so it is called only when the editor differs from the
  // application.
  if (edit_screen->model().insert_mode() != app_.insert_mode()) edit_screen->model().ToggleInsert();
  // Closing the editor changes which commands apply, so the rules run again.
  connect(edit_screen, &QObject::destroyed, this, [this] { UpdateEnabling(); });
  connect(edit_screen, &TEditScreen::TypingChanged, this, [this] { ShowTypingStyle(); });
  // The editor's pop-up menu: the Edit menu's block commands over the text.
  auto* popup = new QMenu(edit_screen);
  popup->setObjectName(QStringLiteral("EditPopupMenu"));
  for (const char* name :
       {"EditUndoItem", "EditCutItem", "EditCopyItem", "EditPasteItem", "EditDeleteItem",
        "EditWinPasteItem", "EditSelectSentenceItem", "EditSelectParagraphItem",
        "EditSelectStoryItem", "EditSelectProgramItem", "EditSelectAllItem",
        "EditSelectAllSluglinesItem"}) {
    popup->addAction(Item(QString::fromLatin1(name)));
  }
  edit_screen->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(edit_screen, &QWidget::customContextMenuRequested, popup,
          [popup, edit_screen](QPoint at) {
            // Clicks left of the text, in the editor's margin, get no menu.
            if (at.x() >= edit_screen->text_left()) popup->popup(edit_screen->mapToGlobal(at));
          });
  UpdateEnabling();
}

void TMainForm::SetItemEnabled(const char* name, bool enabled) {
  const QString key = QString::fromLatin1(name);
  // A command whose subsystem is missing stays disabled whatever the rules say.
  if (QAction* item = Item(key)) {
    // Any valid "missing" value wins over the rules: ColorBtn asked to enable stays disabled.
    item->setEnabled(enabled && !item->property("missing").isValid());
  }
  // The same name may address both a menu item and a button; each found is set.
  if (const auto it = buttons_.find(key); it != buttons_.end()) {
    it->second->setEnabled(enabled && !it->second->property("missing").isValid());
  }
}

void TMainForm::UpdateEnabling() {
  app::WindowState state;
  state.editor = !edit_screen_.isNull();
  // The run order counts only while its window exists and is visible.
  state.run_order = run_screen_ && run_screen_->isVisible();
  state.preview = !preview_.isNull();
  state.prompting = app_.engine().prompting();
  state.cut_to_black = app_.settings().Bool(Key::kMainCutToBlackEnabled);
  // The clipboard property is the one SetWindowsPasteEnabled stores on the item.
  state.clipboard_text = Item(QStringLiteral("EditWinPasteItem")) != nullptr &&
                         Item(QStringLiteral("EditWinPasteItem"))->property("clipboard").toBool();
  for (const app::ItemState& item : app::EnabledItems(state)) {
    // Each item goes through SetItemEnabled, so the "missing" rule applies to the rules' results
    // too.
    SetItemEnabled(std::string(item.name).c_str(), item.on);
  }
}

// --- Tool panel ---

void TMainForm::BuildToolPanel() {
  const auto& s = app_.settings();
  const bool german = German(s);
  // These pictures set the icon at the pixmap's own size, unlike the command icons, which are
  // scaled to icon_side below.
  const auto picture = [this](QToolButton* b, const char* file) {
    const QPixmap pixmap =
        platform::qt::ShippedPicture(QString::fromStdString(app_.paths().File(file)));
    b->setIcon(QIcon(pixmap));
    b->setIconSize(pixmap.size());
  };
  // One button per table entry; toggle entries are checkable and the entry's message number gives
  // the tooltip.
  for (const app::ToolButtonDef& def : app::MainToolButtons()) {
    auto* b = new QToolButton(tool_panel_);
    const QString name = QString::fromLatin1(def.name.data(), static_cast<int>(def.name.size()));
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setCheckable(def.kind == app::ButtonKind::kToggle);
    b->setToolTip(Text(def.hint));
    buttons_[name] = b;
  }
  // Four buttons not in the table are made here; the two direction buttons are hidden below.
  for (const char* name : {"NetworkBtn", "EnpsBtn", "LtoRBtn", "RtoLBtn"}) {
    auto* b = new QToolButton(tool_panel_);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    buttons_[QString::fromLatin1(name)] = b;
  }
  buttons_[QStringLiteral("NetworkBtn")]->setCheckable(true);
  buttons_[QStringLiteral("EnpsBtn")]->setCheckable(true);
  // 18. The direction buttons are always hidden.
  buttons_[QStringLiteral("LtoRBtn")]->setToolTip(Text(44));
  buttons_[QStringLiteral("RtoLBtn")]->setToolTip(Text(45));
  buttons_[QStringLiteral("LtoRBtn")]->hide();
  buttons_[QStringLiteral("RtoLBtn")]->hide();

  const int icon_side = IconSide(app_.host_facts().pixels_per_inch);
  for (auto& [name, b] : buttons_) {
    const QIcon icon = platform::qt::CommandIcon(name.toStdString(), app_.paths().dir);
    // A button without a command icon keeps none, and may still get a picture later.
    if (icon.isNull()) continue;
    b->setIcon(icon);
    b->setIconSize({icon_side, icon_side});
  }
  // 19. The German interface's bold is "F", its italics and inverse have pictures.
  if (german) {
    QToolButton* bold_btn = buttons_[QStringLiteral("BoldBtn")];
    bold_btn->setIcon({});
    bold_btn->setText(QStringLiteral("F"));
    QFont bold = bold_btn->font();
    bold.setBold(true);
    bold_btn->setFont(bold);
    picture(buttons_[QStringLiteral("ItalicsBtn")], "gerital.bmp");
    picture(buttons_[QStringLiteral("InverseBtn")], "gerinvl.bmp");
  }
  // The prompt button carries the menu's caption beside its picture, so that its red while
  // prompting shows.
  QToolButton* prompt = buttons_[QStringLiteral("PromptBtn")];
  // The caption's '&' is removed so the mnemonic marker does not show on the button.
  prompt->setText(Text(49).remove(QLatin1Char('&')));
  prompt->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  prompt->setStyleSheet(QStringLiteral(
      "QToolButton { padding: 0 3px; font-weight: bold; }"
      "QToolButton:checked { color: red; background: #ffe4e1; border: 1px solid #c00000;"
      " border-radius: 2px; }"));
  // own_width replaces the standard width when LayOutToolPanel places this button, leaving 8
  // pixels beside the text.
  prompt->setProperty("own_width", prompt->sizeHint().width() + 8);

  control_btn_ = buttons_[QStringLiteral("ControlBtn")];
  prompt_btn_ = buttons_[QStringLiteral("PromptBtn")];
  connect(control_btn_, &QToolButton::toggled, this, &TMainForm::TogglePromptControl);
  connect(buttons_[QStringLiteral("PromptBlackBtn")], &QToolButton::clicked, this,
          [this](bool down) {
            // The button and menu then show what the engine reports, which may differ from the
            // button's pressed state.
            app_.engine().SetBlank(down);
            SetBlanked(app_.engine().blanked());
          });
  connect(buttons_[QStringLiteral("RestartBtn")], &QToolButton::clicked, this,
          [this] { RestartPrompt(); });
  connect(prompt_btn_, &QToolButton::clicked, this, [this] {
    app_.TogglePrompt();
    // The button stays down while prompting or while a start has been asked for.
    SetPrompting(app_.engine().prompting() || app_.engine().start_requested());
  });
  connect(buttons_[QStringLiteral("ZapBtn")], &QToolButton::clicked, this, [this] { app_.Zap(); });
  connect(buttons_[QStringLiteral("NetworkBtn")], &QToolButton::clicked, this, [this](bool down) {
    QToolButton* network = buttons_[QStringLiteral("NetworkBtn")];
    // For MOS, the button stays down only if the link really came on, and the MOS event window
    // follows; a cancelled confirmation puts the button down again.
    if (app_.newsroom() == app::NewsroomSystem::kMos) {
      if (down) {
        const bool on = app_.SetMosLinkOn(true);
        network->setChecked(on);
        ShowMosEvents(on);
      } else if (app_.Ask(app_.MessageText(550), platform::BoxKind::kConfirmation,
                          platform::BoxButtons::kOkCancel) == platform::BoxAnswer::kOk) {
        app_.SetMosLinkOn(false);
        ShowMosEvents(false);
      } else {
        network->setChecked(true);
      }
      return;
    }
    // A feed system works the same way, without an event window.
    if (app::FeedSystemSelected(app_.settings())) {
      if (down) {
        network->setChecked(app_.SetHostFeedOn(true));
      } else if (app_.Ask(app_.MessageText(550), platform::BoxKind::kConfirmation,
                          platform::BoxButtons::kOkCancel) == platform::BoxAnswer::kOk) {
        app_.SetHostFeedOn(false);
      } else {
        network->setChecked(true);
      }
      return;
    }
    // Without a newsroom system the button only says so and comes up again.
    network->setChecked(false);
    app_.Ask(app_.MessageText(1084), platform::BoxKind::kInformation, platform::BoxButtons::kOk);
  });
  // The property's text names the subsystem; its presence alone keeps both buttons disabled.
  buttons_[QStringLiteral("ColorBtn")]->setProperty("missing",
                                                    QStringLiteral("colour selection window"));
  buttons_[QStringLiteral("EnpsBtn")]->setProperty("missing", QStringLiteral("ENPS link"));
  for (const char* name : {"ColorBtn", "EnpsBtn"}) {
    buttons_[QString::fromLatin1(name)]->setEnabled(false);
  }
  ApplyNetworkButtons();
}

void TMainForm::ApplyNetworkButtons() {
  // Sets the network and ENPS buttons' pictures, widths, visibility, tooltip and state for the
  // chosen newsroom system, then lays the panel out again.
  const app::NewsroomDef& system = app::DefinitionOf(app_.newsroom());
  const app::NetworkButtons look = app::NetworkButtonsFor(app_.settings());
  QToolButton* network = buttons_[QStringLiteral("NetworkBtn")];
  QToolButton* enps = buttons_[QStringLiteral("EnpsBtn")];
  const QString picture = QString::fromStdString(
      app_.paths().File(look.network_picture.empty() ? "telnet.bmp" : look.network_picture));
  const QPixmap network_picture = platform::qt::ShippedPicture(picture);
  network->setIcon(QIcon(network_picture));
  network->setIconSize(network_picture.size());
  network->setProperty("own_width", look.network_width);
  network->setVisible(look.network_visible);
  network->setChecked(false);
  enps->setIcon(QIcon(platform::qt::ShippedPicture(QString::fromStdString(app_.paths().File(
      look.enps_picture.empty() ? std::string("enps.bmp") : look.enps_picture)))));
  enps->setProperty("own_width", look.enps_width);
  enps->setVisible(look.enps_visible);
  (system.enps_button ? enps : network)->setToolTip(Text(system.hint));
  // The links of the other systems come with their own subsystems: until then their button
  // stays up and disabled, and only Default's answers.
  const bool mos = app_.newsroom() == app::NewsroomSystem::kMos;
  const bool works = app_.newsroom() == app::NewsroomSystem::kDefault || mos;
  // An empty QVariant clears "missing", so SetItemEnabled may enable the button again.
  network->setProperty("missing", works ? QVariant() : QVariant(QStringLiteral("newsroom links")));
  network->setEnabled(works);
  // Only a MOS link that is listening leaves the button down; for any other system it ends up.
  network->setChecked(mos && app_.mos_link() != nullptr && app_.mos_link()->listening());
  LayOutToolPanel();
}

void TMainForm::LayOutToolPanel() {
  const int ppi = app_.host_facts().pixels_per_inch;
  const int standard = app::ToolButtonWidth(ppi);
  const auto width_of = [&](std::string_view name) {
    const auto it = buttons_.find(QString::fromLatin1(name.data(), static_cast<int>(name.size())));
    // Unknown buttons and buttons hidden by hide() take no width; WA_WState_ExplicitShowHide tells
    // those from children that are hidden only because the panel is not yet shown.
    if (it == buttons_.end() ||
        (it->second->isHidden() && it->second->testAttribute(Qt::WA_WState_ExplicitShowHide)))
      return 0;
    const QVariant own = it->second->property("own_width");
    return own.isValid() ? own.toInt() : standard;
  };
  // Every place names a button that layout function was given, and its rectangle is applied as is.
  for (const app::ToolButtonPlace& place : app::LayOutToolButtons(ppi, width_of)) {
    QToolButton* b =
        buttons_[QString::fromLatin1(place.name.data(), static_cast<int>(place.name.size()))];
    b->setGeometry(place.rect.x, place.rect.y, place.rect.width, place.rect.height);
  }
}

// --- Status bar ---

void TMainForm::BuildStatusBar() {
  // The status line, insert panel and run-time panels get this window as event filter, so a press
  // on them runs a command in eventFilter.
  run_order_end_panel_ = Panel(status_panel_, "RunOrderEndPanel", Text(772));
  status_line_ = Panel(status_panel_, "StatusLine", Text(384));
  status_line_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  status_line_->setAutoFillBackground(true);
  status_line_->installEventFilter(this);
  closed_caption_panel_ = Panel(status_panel_, "ClosedCaptionStatusPanel", Text(793));
  nexus_panel_ = new QWidget(status_panel_);
  nexus_panel_->setObjectName(QStringLiteral("NexusPanel"));
  nexus_listening_panel_ = Panel(nexus_panel_, "NexusListeningPanel", QString());
  nexus_connected_panel_ = Panel(nexus_panel_, "NexusConnectedPanel", QString());
  // The two lights sit at fixed spots inside the nexus panel.
  nexus_listening_panel_->setGeometry(1, 6, 11, 13);
  nexus_connected_panel_->setGeometry(14, 6, 11, 13);
  // The callback captures this and is cleared in the destructor.
  app_.on_link_lights = [this](bool listening, bool connected) {
    ShowLinkLights(listening, connected);
  };
  // The lights start from the MOS link when there is one, else from a listening feed; otherwise
  // they stay unlit.
  if (const app::MosLink* mos = app_.mos_link()) {
    ShowLinkLights(mos->listening(), mos->connection_count() > 0);
  } else if (const app::HostLink* feed = app_.host_link(); feed != nullptr && feed->listening()) {
    ShowLinkLights(true, feed->connection_count() > 0);
  }
  master_slave_panel_ = new QWidget(status_panel_);
  master_slave_panel_->setObjectName(QStringLiteral("MasterSlavePanel"));
  // These two panels are not kept as members; the layout moves and shows only their parent.
  Panel(master_slave_panel_, "ClientConnectedPanel", Text(1029))->setGeometry(1, 6, 11, 13);
  Panel(master_slave_panel_, "ServerConnectedPanel", Text(1030))->setGeometry(14, 6, 11, 13);
  insert_panel_ = Panel(status_panel_, "InsertPanel", Text(385));
  insert_panel_->installEventFilter(this);
  run_time_back_panel_ = new QWidget(status_panel_);
  run_time_back_panel_->setObjectName(QStringLiteral("RTBackPanel"));
  run_time_back_panel_->setToolTip(Text(369));
  run_time_panel_ = Panel(run_time_back_panel_, "RunTimePanel", Text(369));
  run_time_panel_->setText(QStringLiteral(" ") + Text(122));
  run_time_data_panel_ = Panel(run_time_back_panel_, "RunTimeDataPanel", Text(369));
  run_time_data_panel_->setText(run_time_text_);
  run_time_back_panel_->installEventFilter(this);
  run_time_panel_->installEventFilter(this);
  run_time_data_panel_->installEventFilter(this);
  edit_changed_panel_ = Panel(status_panel_, "EditChangedPanel", Text(22));
  usb_battery_panel_ = Panel(status_panel_, "UsbBatteryPanel", Text(1236));
  read_only_panel_ = Panel(status_panel_, "ReadOnlyPanel", Text(123));
  read_only_panel_->setStyleSheet(
      QStringLiteral("color: red; font-family: Arial; font-weight: bold;"));
  status_panel_->installEventFilter(this);
  const auto& s = app_.settings();
  // The status line starts empty in the message colours from the settings.
  SetStatusText("", static_cast<std::uint32_t>(s.Int(Key::kColorsMessageB)),
                static_cast<std::uint32_t>(s.Int(Key::kColorsMessageF)));
  // items_ is still empty here, so only the light tooltips are set.
  NewsroomChanged();
}

void TMainForm::LayOutStatusBar() {
  // Nothing is laid out once the application is closing.
  if (app_.closing()) return;
  const auto& s = app_.settings();
  app::StatusPanels shown;
  shown.german = German(s);
  // The USB controller is not there on this station.
  shown.usb_battery = false;
  shown.closed_caption = caption_panel_shown_;
  shown.master_slave = s.Bool(Key::kConstantsMasterSlave);
  // Each panel gets its rectangle for the bar's present width, or is hidden when its width is
  // zero.
  const app::StatusLayout l =
      app::LayOutStatusBar(status_panel_->width(), app_.host_facts().pixels_per_inch, shown);
  Place(run_order_end_panel_, l.run_order_end);
  Place(status_line_, l.status_line);
  Place(closed_caption_panel_, l.closed_caption);
  Place(nexus_panel_, l.nexus);
  Place(master_slave_panel_, l.master_slave);
  Place(insert_panel_, l.insert);
  Place(run_time_back_panel_, l.run_time);
  Place(run_time_panel_, l.run_time_label);
  Place(run_time_data_panel_, l.run_time_data);
  Place(edit_changed_panel_, l.edit_changed);
  Place(usb_battery_panel_, l.usb_battery);
  Place(read_only_panel_, l.read_only);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // A resize of the MDI area's viewport lays out the work windows only while a layout is pending.
  if (watched == status_panel_ && event->type() == QEvent::Resize) {
    LayOutStatusBar();
  } else if (watched == mdi_area_->viewport() && event->type() == QEvent::Resize) {
    if (work_layout_pending_) LayOutWorkWindows();
  } else if (event->type() == QEvent::MouseButtonPress) {
    if (watched == status_line_) {
      // Returning true keeps the press from reaching the panel.
      message_list_item_->toggle();
      return true;
    }
    if (watched == insert_panel_) {
      Item(QStringLiteral("EditInsertItem"))->trigger();
      return true;
    }
    if (watched == run_time_back_panel_ || watched == run_time_panel_ ||
        watched == run_time_data_panel_) {
      run_time_shows_clock_ = !run_time_shows_clock_;
      // After a press in run-time mode the label shows the clock caption and the data panel waits
      // for ShowTimeOfDay; a second press brings back the stored run time.
      run_time_panel_->setText(QStringLiteral(" ") + Text(run_time_shows_clock_ ? 430 : 122));
      if (!run_time_shows_clock_) run_time_data_panel_->setText(run_time_text_);
      return true;
    }
  } else if (run_screen_ && watched == run_screen_->timing_screen() &&
             (event->type() == QEvent::Hide || event->type() == QEvent::Show)) {
    QAction* item = Item(QStringLiteral("ViewDisplayRtItem"));
    // The change came from the window, so the item's own handlers must not run for it.
    const QSignalBlocker block(item);
    item->setChecked(event->type() == QEvent::Show);
    app_.settings().SetBool(Key::kMenuTiming, event->type() == QEvent::Show);
    // The timing window is placed on its first showing only, once for the life of this window.
    if (event->type() == QEvent::Show && !timing_placed_) {
      timing_placed_ = true;
      PlaceToolWindow(run_screen_->timing_screen(), app_.settings().Has(Key::kDisplayRtWidth));
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::ShowTimeOfDay(std::string_view time) {
  // Times that come while the panel shows the run time are dropped.
  if (run_time_shows_clock_) run_time_data_panel_->setText(FromCatalogue(time));
}

void TMainForm::ShowInsertMode(bool insert) {
  insert_panel_->setText(insert ? Text(76).remove(QLatin1Char('&')) : QStringLiteral("Overtype"));
  // The editor's model follows the application's mode.
  if (edit_screen_ && edit_screen_->model().insert_mode() != insert) {
    edit_screen_->model().ToggleInsert();
  }
}

void TMainForm::SetEditChanged(bool changed) {
  edit_changed_panel_->setText(changed ? Text(22) : QString());
}

void TMainForm::ShowLinkLights(bool listening, bool connected) {
  const QString red = QStringLiteral("background: red;");
  nexus_listening_panel_->setStyleSheet(listening ? red : QString());
  nexus_connected_panel_->setStyleSheet(connected ? red : QString());
  // The "lit" property records the state alongside the red look.
  nexus_listening_panel_->setProperty("lit", listening);
  nexus_connected_panel_->setProperty("lit", connected);
  const auto network = buttons_.find(QStringLiteral("NetworkBtn"));
  // For MOS the network button follows whether the link is listening.
  if (network != buttons_.end() && app_.newsroom() == app::NewsroomSystem::kMos) {
    network->second->setChecked(listening);
  }
}

void TMainForm::ShowMosEvents(bool show) {
  if (!show) {
    if (mos_events_) mos_events_->close();
    return;
  }
  // The window is deleted on close and the QPointer becomes null, so each reopening makes and
  // places a new one.
  if (!mos_events_) {
    mos_events_ = new TMosEventForm(app_, this);
    mos_events_->setAttribute(Qt::WA_DeleteOnClose);
    PlaceToolWindow(mos_events_, app_.ConfigHolds(Key::kMosTop));
  }
  mos_events_->show();
  mos_events_->raise();
}

void TMainForm::NewsroomChanged() {
  const app::NewsroomDef& system = app::DefinitionOf(app_.newsroom());
  nexus_listening_panel_->setToolTip(system.listening_hint != 0 ? Text(system.listening_hint)
                                                                : QString());
  nexus_connected_panel_->setToolTip(system.connected_hint != 0 ? Text(system.connected_hint)
                                                                : QString());
  // Before the menus exist only the light tooltips are set.
  if (!items_.empty()) {
    CheckNewsroomItem();
    ApplyNetworkButtons();
  }
}

// --- The prompt ---

void TMainForm::TogglePromptControl(bool show) {
  // Opening makes a speed panel, hands it to the engine and places the window; when the window
  // closes, the engine lets go of the panel and the setting, menu item and button are cleared.
  const auto text = [this](int n) { return app_.MessageText(n); };
  if (show && !prompt_control_) {
    auto panel = std::make_unique<prompt::SpeedPanel>(app_.engine(), app_.settings(),
                                                      prompt::SpeedPanelTexts::From(text));
    prompt_control_ = new TPromptControl(std::move(panel), PromptControlHints::From(text),
                                         app_.host_facts().pixels_per_inch, this);
    // The engine holds a pointer into the window's panel; the Closed handler clears it before the
    // panel goes.
    app_.engine().SetSpeedPanel(&prompt_control_->panel());
    connect(prompt_control_, &TPromptControl::Closed, this, [this] {
      app_.engine().SetSpeedPanel(nullptr);
      app_.settings().SetBool(Key::kSpeedControl, false);
      const QSignalBlocker block_item(prompt_control_item_);
      const QSignalBlocker block_button(control_btn_);
      prompt_control_item_->setChecked(false);
      control_btn_->setChecked(false);
      control_btn_->setToolTip(Text(31));
    });
    app_.settings().SetBool(Key::kSpeedControl, true);
    PlaceToolWindow(prompt_control_, app_.settings().Has(Key::kSpeedLeft));
    prompt_control_->show();
  } else if (!show && prompt_control_) {
    prompt_control_->close();
  }
  // Without the blockers, setChecked would emit toggled and run this function again.
  const QSignalBlocker block_item(prompt_control_item_);
  const QSignalBlocker block_button(control_btn_);
  prompt_control_item_->setChecked(show);
  control_btn_->setChecked(show);
  control_btn_->setToolTip(Text(show ? 138 : 31));
}

void TMainForm::RestartPrompt() {
  // The run order's chosen story, else the top of the script.
  const store::r_object* chosen = app_.run_order().SelectedStory();
  // The chosen story's line is used unless no story is chosen or the choice is run_end.
  store::e_object* line = chosen != nullptr && chosen != app_.run_order().run_end()
                              ? chosen->line
                              : app_.store().first_line();
  app_.engine().JumpToLine(line);
}

void TMainForm::SetPrompting(bool prompting) {
  QAction* on = Item(QStringLiteral("PromptOnItem"));
  QAction* off = Item(QStringLiteral("PromptOffItem"));
  on->setChecked(prompting);
  off->setChecked(!prompting);
  UpdateEnabling();
  prompt_btn_->setChecked(prompting);
  prompt_btn_->setToolTip(Text(prompting ? 14 : 13));
  // The caption turns red with the checked look (its style sheet); the triangle turns green.
  const QPixmap picture = platform::qt::ShippedPicture(
      QString::fromStdString(app_.paths().File(prompting ? "btstart1.bmp" : "btstart0.bmp")));
  if (!picture.isNull()) prompt_btn_->setIcon(QIcon(picture));
  // Stopping also clears the blank marks; the engine is not asked about blanking here.
  if (!prompting) SetBlanked(false);
}

void TMainForm::SetBlanked(bool blanked) {
  Item(QStringLiteral("PromptBlankScreenItem"))->setChecked(blanked);
  buttons_[QStringLiteral("PromptBlackBtn")]->setChecked(blanked);
}

// --- app::ShellView ---

QMdiSubWindow* TMainForm::AddChild(QWidget* child, const QSize& size, const QPoint& position) {
  // The frame is named after the child with "Frame" added and takes its title; it is shown at once
  // and the rules run again.
  QMdiSubWindow* sub = mdi_area_->addSubWindow(child);
  sub->setObjectName(child->objectName() + QStringLiteral("Frame"));
  sub->setWindowTitle(child->windowTitle());
  sub->resize(size);
  sub->move(position);
  sub->show();
  UpdateEnabling();
  return sub;
}

void TMainForm::SetStatusText(std::string_view text, std::uint32_t background,
                              std::uint32_t foreground) {
  // Calls before BuildStatusBar has made the status line are ignored.
  if (status_line_ == nullptr) return;
  QPalette palette = status_line_->palette();
  palette.setColor(QPalette::Window, ColourOf(background));
  palette.setColor(QPalette::WindowText, ColourOf(foreground));
  status_line_->setPalette(palette);
  status_line_->setText(FromCatalogue(text));
}

void TMainForm::SetMainCaption(std::string_view caption) {
  setWindowTitle(FromCatalogue(caption));
}

void TMainForm::RefreshMessageList(const std::deque<std::string>& entries) {
  if (message_list_) message_list_->ShowEntries(entries);
}

void TMainForm::ToggleMessageList(bool show) {
  if (show && !message_list_) {
    message_list_ = new TMessageListForm(app_, this);
    connect(message_list_, &TMessageListForm::Closed, this,
            [this] { message_list_item_->setChecked(false); });
    PlaceToolWindow(message_list_, app_.settings().Has(Key::kMessageBoxLeft));
    message_list_->show();
  } else if (!show && message_list_) {
    message_list_->close();
  }
  // The application is told the state asked for, whether or not a window was made or closed.
  app_.SetMessageListOpen(show);
}

void TMainForm::OpenConfigChooser(app::ConfigChooser& chooser) {
  // While this window is hidden the chooser has no parent and stands alone; it is deleted when
  // closed.
  auto* window = new TConfigChooserWindow(chooser, isVisible() ? this : nullptr);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

void TMainForm::ReleaseSplash() {
  if (splash_) splash_->close();
}

void TMainForm::FocusRunOrderGrid() {
  if (run_screen_) run_screen_->setFocus();
}

void TMainForm::BringWorkWindowsToFront() {
  BringToFront(run_screen_);
  BringToFront(edit_screen_);
}

void TMainForm::RestoreAfterRefusedClose() {
  SetItemEnabled("HelpRestoreEditFormItem", edit_screen_.isNull());
  SetItemEnabled("HelpRestoreRunOrderFormItem", !run_screen_ || !run_screen_->isVisible());
  // The panels that a close may have left disabled take input again.
  if (run_screen_) {
    if (auto* panel = run_screen_->findChild<QWidget*>(QStringLiteral("RunOrderToolPanel"))) {
      panel->setEnabled(true);
    }
  }
  if (edit_screen_) {
    if (auto* panel = edit_screen_->findChild<QWidget*>(QStringLiteral("EditFontPanel"))) {
      panel->setEnabled(true);
    }
  }
  setEnabled(true);
}

void TMainForm::SetReadOnlyPanel(std::string_view text) {
  read_only_panel_->setText(FromCatalogue(text));
}

void TMainForm::SetWindowsPasteEnabled(bool enabled) {
  // Remembered for the enabling rules; the paste itself comes with the clipboard import.
  if (QAction* item = Item(QStringLiteral("EditWinPasteItem"))) {
    item->setProperty("clipboard", enabled);
  }
  UpdateEnabling();
}

void TMainForm::SetBackgroundMessage(std::string_view text) {
  if (edit_screen_) edit_screen_->SetBackgroundMessage(FromCatalogue(text));
}

void TMainForm::OpenSlugDialog() {
  // With no slug dialogue there is nothing to open.
  if (slug_dialog_ == nullptr) return;
  if (!slug_form_) {
    // Its place comes from section "Slug Dlg" and is remembered there when it closes.
    const config::Settings& s = app_.settings();
    slug_form_ = new TSlugForm(*slug_dialog_, Text(496), Text(497),
                               QPoint(s.Int(Key::kSlugDlgLeft), s.Int(Key::kSlugDlgTop)), this);
    slug_form_->setObjectName(QStringLiteral("TSlugForm"));
    connect(slug_form_, &QDialog::finished, this, [this](int result) {
      app_.settings().SetInt(Key::kSlugDlgLeft, slug_form_->x());
      app_.settings().SetInt(Key::kSlugDlgTop, slug_form_->y());
      // A new story: every story's time and the windows follow, as after an edit.
      if (result == QDialog::Accepted && edit_screen_) edit_screen_->RunCommand([] {}, true);
    });
  }
  // Presenter mode and the caption window are set anew on each opening, so setting changes show
  // up.
  slug_dialog_->SetPresenterMode(app_.settings().Bool(Key::kPresenterEnabled));
  if (edit_screen_) {
    // The caption window is the editor's MDI frame when it has one, else the editor itself.
    QWidget* caption_window = edit_screen_->parentWidget() != nullptr ? edit_screen_->parentWidget()
                                                                      : edit_screen_.data();
    slug_form_->SetCaptionWindow(
        caption_window, [this](int n) { return FromCatalogue(app_.settings().Presenter(n).name); });
  }
  slug_form_->OpenForCurrentLine();
}

void TMainForm::RefreshScriptWindows() {
  if (preview_) preview_->update();
  if (edit_screen_) edit_screen_->Redraw();
  if (run_screen_) run_screen_->Refresh();
}

void TMainForm::StoreWindowPlaces() {
  auto& s = app_.settings();
  // The main window's frame is always stored; the other windows only while they exist.
  StorePlace(CurrentFrame(*this), kMainPlace, s);
  if (edit_screen_) StorePlace(CurrentPlace(*edit_screen_), kEditPlace, s);
  if (run_screen_) StorePlace(CurrentPlace(*run_screen_), kRunOrderPlace, s);
  if (preview_) {
    // At maximum height the preview keeps the place it goes back to.
    const bool max = Item(QStringLiteral("ViewMaxPreviewItem"))->isChecked();
    StorePlace(max && preview_place_before_max_.isValid() ? preview_place_before_max_
                                                          : CurrentPlace(*preview_),
               kPreviewPlace, s);
  }
  if (message_list_) StorePlace(CurrentPlace(*message_list_), kMessageListPlace, s);
  if (run_screen_ && run_screen_->timing_screen() && run_screen_->timing_screen()->isVisible()) {
    run_screen_->timing_screen()->SaveInto(s);
  }
  // Whether the message list and the prompt control are open is stored with the places.
  s.SetBool(Key::kMenuMessage, !message_list_.isNull());
  s.SetBool(Key::kSpeedControl, !prompt_control_.isNull());
}

void TMainForm::ApplyConfiguration() {
  const auto& s = app_.settings();
  const int ppi = app_.host_facts().pixels_per_inch;
  const auto own = [](const app::PanelRect& r) { return QRect(r.x, r.y, r.width, r.height); };
  // Without a stored place the main window stays where it is.
  MoveToFrame(*this, StoredPlace(s, kMainPlace, frameGeometry()));
  if (edit_screen_) {
    MoveToPlace(*edit_screen_, StoredPlace(s, kEditPlace, own(app::DefaultEditorPlace(ppi))));
  }
  if (run_screen_) {
    MoveToPlace(*run_screen_, StoredPlace(s, kRunOrderPlace, own(app::DefaultRunOrderPlace(ppi))));
  }
  if (preview_) {
    preview_place_before_max_ = QRect();
    MoveToPlace(*preview_, StoredPlace(s, kPreviewPlace, own(app::DefaultPreviewPlace(ppi))));
  }
  if (message_list_) {
    MoveToPlace(*message_list_, StoredPlace(s, kMessageListPlace, message_list_->geometry()));
  }
  // Check marks and the panels and windows they show.
  for (const auto& [item, key] : bound_settings_) {
    if (item->isChecked() != s.Bool(key)) item->setChecked(s.Bool(key));
  }
  // A null window with the setting on, or a window with it off, means the two differ, so the
  // control is toggled to the setting.
  if (prompt_control_.isNull() == s.Bool(Key::kSpeedControl)) {
    TogglePromptControl(s.Bool(Key::kSpeedControl));
  }
  if (message_list_item_->isChecked() != s.Bool(Key::kMenuMessage)) {
    message_list_item_->setChecked(s.Bool(Key::kMenuMessage));
  }
  {
    // Checking it would write the key again: the loaded value is already the setting.
    QAction* save_setup = Item(QStringLiteral("OptionsSaveSetupExitItem"));
    const QSignalBlocker block(save_setup);
    save_setup->setChecked(app_.save_setup_on_exit());
  }
  const bool tracking = s.Bool(Key::kPromptPromptTrackActive);
  // The on and off items and the button all show the one tracking setting.
  Item(QStringLiteral("PromptTrackOnItem"))->setChecked(tracking);
  Item(QStringLiteral("PromptTrackOffItem"))->setChecked(!tracking);
  buttons_[QStringLiteral("PromptTrackBtn")]->setChecked(tracking);
  buttons_[QStringLiteral("ForceUppercaseBtn")]->setChecked(s.Bool(Key::kMenuForceUppercase));
  ShowInsertMode(app_.insert_mode());
  if (edit_screen_) edit_screen_->ApplySettings();
  if (run_screen_) run_screen_->SettingsChanged();
  LayOutStatusBar();
  UpdateEnabling();
  RefreshScriptWindows();
}

void TMainForm::ReopenAuxiliaryWindows() {
  const auto& s = app_.settings();
  // Items checked before their windows existed take effect now.
  for (const char* name : {"ViewHardReturnsItem", "ViewMaxPreviewItem"}) {
    QAction* item = Item(QString::fromLatin1(name));
    if (!item->isChecked()) continue;
    {
      // Unchecking silently and checking again makes the item's handler run once now that the
      // windows exist.
      const QSignalBlocker block(item);
      item->setChecked(false);
    }
    item->setChecked(true);
  }
  if (s.Bool(Key::kSpeedControl)) TogglePromptControl(true);
  if (s.Bool(Key::kMenuTiming) && run_screen_ && run_screen_->timing_screen()) {
    run_screen_->timing_screen()->show();
  }
  if (s.Bool(Key::kMenuMessage)) message_list_item_->setChecked(true);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // CloseQuery decides; when it allows the close, the message list and the prompt control close
  // before the event is accepted.
  if (app_.CloseQuery(system_shutdown_)) {
    if (message_list_) message_list_->close();
    // The panel talks to the engine and the settings as it closes: it goes first.
    if (prompt_control_) prompt_control_->close();
    event->accept();
  } else {
    // An ignored event keeps the window open.
    event->ignore();
  }
}

}  // namespace telvane::ui
