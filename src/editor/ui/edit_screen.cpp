/*
 * The script editing window. It lays out optional panel strips at the top, a left margin, a
 * studio-instruction column with a draggable split, and two scroll bars; it paints the rows an
 * EditorModel lays out and forwards keys, mouse, wheel, drops and clipboard actions to that model.
 * After each input AfterInput takes the model's damage and status, keeps the caret in view, syncs
 * the scroll bars and prompt marker and repaints the changed rows. MakeModel must run before
 * ApplySettings, which rebuilds the metrics, colours and row layouter that painting needs and
 * hands options to the model.
 */
#include "editor/ui/edit_screen.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>

#include "editor/colour_selection.h"
#include "editor/scroll_math.h"
#include "formats/text_import.h"
#include "platform/qt/qt_host.h"
#include "runorder/quillbox.h"
#include "store/code_pages.h"
#include "store/line_markers.h"

namespace telvane::ui {

namespace {

constexpr int kLeftPanelWidth = 21;
constexpr int kPromptLinePanelWidth = 8;
constexpr int kStudioColumnWidth = 160;
constexpr int kSplitPanelWidth = 4;
// The vertical bar's range; scroll_math maps it to and from line indexes, not one step per line.
constexpr int kScrollMaximum = 10000;
// The horizontal scroll range, in pixels.
constexpr int kHorizontalRange = 4000;
constexpr int kCaretWidth = 2;
constexpr int kBlinkMs = 500;
constexpr int kFontPanelHeight = 28;
constexpr int kCaptionPanelHeight = 40;
constexpr int kToolPanelHeight = 28;
constexpr int kDragScrollMs = 100;
const QColor kMaroon(0x80, 0, 0);

// A fixed-width entry whose text must match pattern while it is typed; the field owns its
// validator.
QLineEdit* Field(QWidget* parent, const char* name, const char* pattern, int width) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), field));
  field->setFixedWidth(width);
  return field;
}

// Tool buttons take no focus, so clicking one leaves the keyboard with the script.
QToolButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// The builders fetch this layout back through layout() to add their widgets.
QWidget* Strip(QWidget* parent, const char* name) {
  auto* strip = new QWidget(parent);
  strip->setObjectName(QString::fromLatin1(name));
  strip->setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(strip);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(2);
  return strip;
}

QWidget* Panel(QWidget* parent, const char* name, const QColor& colour) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setAutoFillBackground(true);
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, colour);
  panel->setPalette(p);
  // Presses in the margin are the editor's own (line selection).
  panel->setAttribute(Qt::WA_TransparentForMouseEvents);
  return panel;
}

// Only these keys go to the model as editing keys. Others yield nothing, and keyPressEvent treats
// them as text or passes them on.
std::optional<editor::Key> EditorKey(int key) {
  using editor::Key;
  switch (key) {
    case Qt::Key_Backspace:
      return Key::kBackspace;
    case Qt::Key_Delete:
      return Key::kDelete;
    case Qt::Key_Left:
      return Key::kLeft;
    case Qt::Key_Right:
      return Key::kRight;
    case Qt::Key_Up:
      return Key::kUp;
    case Qt::Key_Down:
      return Key::kDown;
    case Qt::Key_Home:
      return Key::kHome;
    case Qt::Key_End:
      return Key::kEnd;
    case Qt::Key_PageUp:
      return Key::kPageUp;
    case Qt::Key_PageDown:
      return Key::kPageDown;
    case Qt::Key_Insert:
      return Key::kInsert;
    default:
      return std::nullopt;
  }
}

}  // namespace

TEditScreen::TEditScreen(store::ScriptStore& store, config::Settings& settings,
                         editor::EditorLinks links, QWidget* parent)
    : QWidget(parent),
      store_(store),
      settings_(settings),
      links_(links),
      font_panel_(store, settings),
      split_left_(kStudioColumnWidth),
      split_wanted_(kStudioColumnWidth),
      prompt_line_(store.refs(), store::OnDelete::kFollow, store::OnNewScript::kClear) {
  setObjectName(QStringLiteral("TEditScreen"));
  setWindowTitle(QStringLiteral("Script"));
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills every row and the space below the last row itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);

  BuildFontPanel();
  BuildOptionalPanels();
  left_panel_ = Panel(this, "LeftPanel", palette().color(QPalette::Mid));
  prompt_line_panel_ = Panel(left_panel_, "PromptLinePanel", Qt::yellow);
  // Shown only while the prompt line is among the visible rows; PlacePromptLine decides this.
  prompt_line_panel_->setVisible(false);
  split_panel_ = Panel(this, "SplitPanel", kMaroon);
  si_position_panel_ = new QLabel(this);
  si_position_panel_->setObjectName(QStringLiteral("SIPositionPanel"));
  si_position_panel_->setAutoFillBackground(true);
  si_position_panel_->setBackgroundRole(QPalette::ToolTipBase);
  si_position_panel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  si_position_panel_->setVisible(false);
  corner_panel_ = Panel(this, "CornerPanel", palette().color(QPalette::Window));
  vert_scroll_bar_ = new QScrollBar(Qt::Vertical, this);
  vert_scroll_bar_->setObjectName(QStringLiteral("VertScrollBar"));
  vert_scroll_bar_->setRange(0, kScrollMaximum);
  vert_scroll_bar_->setFocusPolicy(Qt::NoFocus);
  horiz_scroll_bar_ = new QScrollBar(Qt::Horizontal, this);
  horiz_scroll_bar_->setObjectName(QStringLiteral("HorizScrollBar"));
  horiz_scroll_bar_->setRange(0, kHorizontalRange);
  horiz_scroll_bar_->setFocusPolicy(Qt::NoFocus);
  time_cursor_ = new QTimer(this);
  time_cursor_->setObjectName(QStringLiteral("TimeCursor"));
  time_cursor_->setInterval(kBlinkMs);
  scroll_down_time_ = new QTimer(this);
  scroll_down_time_->setObjectName(QStringLiteral("ScrollDownTime"));
  scroll_down_time_->setInterval(kDragScrollMs);
  scroll_up_time_ = new QTimer(this);
  scroll_up_time_->setObjectName(QStringLiteral("ScrollUpTime"));
  scroll_up_time_->setInterval(kDragScrollMs);

  // The bar's actions, not its value, drive scrolling: OnVerticalAction turns each action into a
  // model move.
  connect(vert_scroll_bar_, &QScrollBar::actionTriggered, this,
          [this](int action) { OnVerticalAction(action); });
  // The horizontal scroll is a plain pixel offset, followed only by a repaint.
  connect(horiz_scroll_bar_, &QScrollBar::valueChanged, this, [this](int value) {
    scroll_x_ = value;
    update();
  });
  // Toggles the caret every 500 ms; PaintCaret draws it only while it is on.
  connect(time_cursor_, &QTimer::timeout, this, [this] {
    caret_on_ = !caret_on_;
    update();
  });

  // Beyond the window the drag scrolls a row a tick towards the pointer.
  connect(scroll_down_time_, &QTimer::timeout, this, [this] {
    // visible_rows() is one past the last row index, so the target lies just below the window; -1
    // lies just above it.
    model_->DragLinesTo(model_->visible_rows());
    AfterInput();
  });
  connect(scroll_up_time_, &QTimer::timeout, this, [this] {
    model_->DragLinesTo(-1);
    AfterInput();
  });

  // Panel visibility is set from the settings before the first layout, so rows_top counts only the
  // strips shown.
  edit_font_panel_->setVisible(settings_.Bool(config::Key::kMenuFontPanel));
  caption_panel_->setVisible(settings_.Bool(config::Key::kMenuCaptionPanel));
  macro_panel_->setVisible(settings_.Bool(config::Key::kMenuMacroPanel));
  // The model must exist before ApplySettings, which gives it options and the studio print column.
  MakeModel();
  ApplySettings();
  QInputMethod* input = QGuiApplication::inputMethod();
  // The typing charset follows the system input language: it is applied once now and again on each
  // change.
  connect(input, &QInputMethod::localeChanged, this,
          [this, input] { InputLanguageChanged(input->locale().name()); });
  InputLanguageChanged(input->locale().name());
}

TEditScreen::~TEditScreen() = default;

// Builds the font strip: a font number from 1 to 8, a face list, prompt and edit sizes, a return
// button and a hidden ENPS button. Each entry goes through font_panel_, which reports to
// FontChanged what changed.
void TEditScreen::BuildFontPanel() {
  edit_font_panel_ = Strip(this, "EditFontPanel");
  auto* layout = static_cast<QHBoxLayout*>(edit_font_panel_->layout());
  edit_font_number_ = Field(edit_font_panel_, "EditFontNumber", "[1-8]", 24);
  edit_font_number_->setMaxLength(1);
  edit_font_box_ = new QComboBox(edit_font_panel_);
  edit_font_box_->setObjectName(QStringLiteral("EditFontBox"));
  // Every installed family is offered; RefreshFontStrip puts the current face at the top when it
  // is absent.
  edit_font_box_->addItems(QFontDatabase::families());
  edit_prompt_size_ = Field(edit_font_panel_, "EditPromptSize", "[0-9]{0,3}", 40);
  edit_prompt_size_->setMaxLength(3);
  edit_script_size_ = Field(edit_font_panel_, "EditScriptSize", "[0-9]{0,2}", 32);
  edit_script_size_->setMaxLength(2);
  edit_return_btn_ = Button(edit_font_panel_, "EditReturnBtn", QStringLiteral("\u21b5"));
  edit_enps_refresh_btn_ = Button(edit_font_panel_, "EditEnpsRefreshBtn", QStringLiteral("ENPS"));
  edit_enps_refresh_btn_->setVisible(false);
  for (QWidget* w : std::initializer_list<QWidget*>{edit_font_number_, edit_font_box_,
                                                    edit_prompt_size_, edit_script_size_,
                                                    edit_return_btn_, edit_enps_refresh_btn_}) {
    layout->addWidget(w);
  }
  layout->addStretch();

  connect(edit_font_number_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Empty text is ignored, so clearing the field before typing a new digit does nothing.
    if (!text.isEmpty()) FontChanged(font_panel_.ChooseFontNumber(text.toStdString()));
  });
  connect(edit_font_box_, &QComboBox::activated, this, [this](int index) {
    FontChanged(font_panel_.SetFace(edit_font_box_->itemText(index).toStdString()));
  });
  // Sizes are taken when editing finishes, not at each keystroke.
  connect(edit_prompt_size_, &QLineEdit::editingFinished, this, [this] {
    FontChanged(font_panel_.SetPromptSize(edit_prompt_size_->text().toStdString()));
  });
  connect(edit_script_size_, &QLineEdit::editingFinished, this, [this] {
    FontChanged(font_panel_.SetEditSize(edit_script_size_->text().toStdString()));
  });
  connect(edit_return_btn_, &QToolButton::clicked, this, [this] { links_.panels.ReturnPressed(); });
  connect(edit_enps_refresh_btn_, &QToolButton::clicked, this,
          [this] { links_.panels.EnpsRefresh(); });
}

// Builds the strips below the font strip: captions, macro buttons, a background message and a
// background timer. The message and timer strips start hidden.
void TEditScreen::BuildOptionalPanels() {
  caption_panel_ = Strip(this, "CaptionPanel");
  caption_data_ = new QListWidget(caption_panel_);
  caption_data_->setObjectName(QStringLiteral("CaptionData"));
  caption_data_->setFocusPolicy(Qt::NoFocus);
  caption_panel_->layout()->addWidget(caption_data_);

  macro_panel_ = Strip(this, "MacroPanel");
  for (int n = 0; n < editor::kMacroButtons; ++n) {
    const QByteArray name = "MacroBtn" + QByteArray::number(n);
    QToolButton* button = Button(macro_panel_, name.constData(), QString::number(n + 1));
    macro_panel_->layout()->addWidget(button);
    // Buttons show numbers from 1 but pass their 0-based index.
    connect(button, &QToolButton::clicked, this, [this, n] { links_.panels.PlayMacro(n); });
  }
  static_cast<QHBoxLayout*>(macro_panel_->layout())->addStretch();

  background_message_panel_ = Strip(this, "BackgroundMessagePanel");
  background_message_ = new QLineEdit(background_message_panel_);
  background_message_->setObjectName(QStringLiteral("BackgroundMessageData"));
  background_message_panel_->layout()->addWidget(background_message_);
  // Enter sets the band's message; an empty entry clears it.
  connect(background_message_, &QLineEdit::returnPressed, this, [this] {
    links_.panels.SetBackgroundMessage(
        store::Utf8ToCodePage(background_message_->text().toStdString(), store::kDefaultCodePage));
  });
  background_message_panel_->setVisible(false);

  background_timer_panel_ = Strip(this, "BackgroundTimerPanel");
  background_timer_data_ = Field(background_timer_panel_, "BackgroundTimerData", "[0-9:]{0,8}", 80);
  background_timer_btn_ = Button(background_timer_panel_, "BackgroundTimerBtn",
                                 QString::fromStdString(editor::TimerText(0)));
  background_timer_panel_->layout()->addWidget(background_timer_data_);
  background_timer_panel_->layout()->addWidget(background_timer_btn_);
  static_cast<QHBoxLayout*>(background_timer_panel_->layout())->addStretch();
  // An entry ParseTimerEntry cannot read gives a status message, and no timer is started.
  connect(background_timer_btn_, &QToolButton::clicked, this, [this] {
    const std::optional<int> seconds =
        editor::ParseTimerEntry(background_timer_data_->text().toStdString());
    if (!seconds) {
      emit StatusMessage(QStringLiteral("Timer entry must be hh:mm:ss"));
      return;
    }
    links_.panels.StartBackgroundTimer(*seconds);
  });
  background_timer_panel_->setVisible(false);
}

void TEditScreen::FontChanged(editor::FontChange change) {
  using editor::FontChange;
  // kEditFont changes the editing font, so every metric is rebuilt through ApplySettings.
  // kTypingFont needs only a repaint, and kPromptFont concerns only the listeners.
  switch (change) {
    case FontChange::kRefused:
    case FontChange::kNone:
      break;
    case FontChange::kTypingFont:
      Redraw();
      break;
    case FontChange::kEditFont:
      ApplySettings();
      emit FontsChanged();
      break;
    case FontChange::kPromptFont:
      emit FontsChanged();
      break;
  }
  // A refused entry shows the font's values again.
  RefreshFontStrip();
}

void TEditScreen::RefreshFontStrip() {
  const config::PromptFontSetting& font = font_panel_.shown();
  // The fields' signals are blocked while they are filled, so the filling does not come back to
  // font_panel_ as edits.
  const QSignalBlocker b1(edit_font_number_), b2(edit_font_box_), b3(edit_prompt_size_),
      b4(edit_script_size_);
  edit_font_number_->setText(QString::fromStdString(font_panel_.FontNumberText()));
  const QString face = QString::fromStdString(font.name);
  // A face that is not installed is still shown, by putting it first in the list.
  if (edit_font_box_->findText(face) < 0) edit_font_box_->insertItem(0, face);
  edit_font_box_->setCurrentIndex(edit_font_box_->findText(face));
  edit_prompt_size_->setText(QString::number(font.prompt_size));
  edit_script_size_->setText(QString::number(font.edit_size));
}

void TEditScreen::SetBackgroundMessage(const QString& text) {
  background_message_->setText(text);
  // The strip stays shown while it holds a message, even when its option is off.
  background_message_panel_->setVisible(message_panel_on_ || !text.isEmpty());
  LayOutPanels();
  Redraw();
}

void TEditScreen::SetFontPanelVisible(bool on) {
  edit_font_panel_->setVisible(on);
  LayOutPanels();
  Redraw();
}

void TEditScreen::SetCaptionPanelVisible(bool on) {
  caption_panel_->setVisible(on);
  LayOutPanels();
  Redraw();
}

void TEditScreen::SetMacroPanelVisible(bool on) {
  macro_panel_->setVisible(on);
  LayOutPanels();
  Redraw();
}

void TEditScreen::SetBackgroundMessagePanelVisible(bool on) {
  message_panel_on_ = on;
  // As in SetBackgroundMessage, text keeps the strip shown.
  background_message_panel_->setVisible(on || !background_message_->text().isEmpty());
  LayOutPanels();
  Redraw();
}

void TEditScreen::SetBackgroundTimerPanelVisible(bool on) {
  background_timer_panel_->setVisible(on);
  LayOutPanels();
  Redraw();
}

void TEditScreen::SetEnpsRefreshVisible(bool on) {
  edit_enps_refresh_btn_->setVisible(on);
}

void TEditScreen::SetCaptionData(const QStringList& lines) {
  caption_data_->clear();
  caption_data_->addItems(lines);
}

void TEditScreen::ShowBackgroundTimer(long long remaining_seconds) {
  // A negative remaining time shows zero and picture 0.
  if (remaining_seconds < 0) {
    background_timer_btn_->setText(QString::fromStdString(editor::TimerText(0)));
    background_timer_btn_->setProperty("picture", 0);
    return;
  }
  background_timer_btn_->setText(QString::fromStdString(editor::TimerText(remaining_seconds)));
  background_timer_btn_->setProperty("picture", editor::TimerPicture(remaining_seconds));
}

void TEditScreen::PlaceCaretAt(store::e_object* line, int column) {
  // A null line is ignored.
  if (line == nullptr) return;
  model_->MoveCaretTo(line, column);
  AfterInput();
}

void TEditScreen::SetPromptLine(const store::e_object* line, bool prompting) {
  // The reference only names the line; the marker never changes it.
  prompt_line_ = const_cast<store::e_object*>(line);
  prompting_ = prompting;
  PlacePromptLine();
}

void TEditScreen::PlacePromptLine() {
  // Walks at most VisibleRows lines from the top line. The marker is shown only when the prompt
  // line is among them: red while prompting, yellow otherwise, in the right 8 pixels of the left
  // margin.
  const store::e_object* target = prompt_line_.get();
  int row = 0;
  const int rows = VisibleRows();
  const store::e_object* line = model_->top_line();
  for (; target != nullptr && line != nullptr && line != store_.edit_tail() && row < rows;
       line = line->next, ++row) {
    if (line == target) break;
  }
  if (target == nullptr || line != target || row >= rows) {
    prompt_line_panel_->setVisible(false);
    return;
  }
  QPalette p = prompt_line_panel_->palette();
  p.setColor(QPalette::Window, prompting_ ? QColor(Qt::red) : QColor(Qt::yellow));
  prompt_line_panel_->setPalette(p);
  prompt_line_panel_->setGeometry(kLeftPanelWidth - kPromptLinePanelWidth,
                                  row * row_metrics_.row_height, kPromptLinePanelWidth,
                                  row_metrics_.row_height);
  prompt_line_panel_->setVisible(true);
}

editor::EditorOptions TEditScreen::OptionsNow() const {
  editor::EditorOptions options = editor::EditorOptionsFrom(settings_);
  // Editing is disabled only while the newsroom link runs and the setting to disable editing while
  // polling is on.
  options.editing_disabled =
      link_running_ && settings_.Bool(config::Key::kMainDisableEditingWhilePolling);
  return options;
}

void TEditScreen::MakeModel() {
  model_ = std::make_unique<editor::EditorModel>(store_, links_.run_order, links_.prompt,
                                                 links_.observer);
  model_->SetOptions(OptionsNow());
  model_->SetVisibleRows(VisibleRows());
}

void TEditScreen::ApplySettings() {
  RefreshFontStrip();
  // metrics_ comes first, because the row metrics and the layouter are built from it and from
  // colours_.
  metrics_ = std::make_unique<QtEditFontMetrics>(settings_);
  colours_ = editor::EditorColoursFrom(settings_);
  row_metrics_ = editor::ComputeRowMetrics(*metrics_, 0);
  layouter_ = std::make_unique<editor::RowLayouter>(*metrics_, colours_);
  editor::TakeColourSelection(store_.typing(), settings_);
  studio_font_ = QFont(QString::fromStdString(settings_.Text(config::Key::kMainStudioFontName)));
  // A point size below 1 is raised to 1.
  studio_font_.setPointSize(std::max(settings_.Int(config::Key::kMainStudioFontSize), 1));
  const config::FontStyle studio_style = settings_.Style(config::Key::kMainStudioFontStyle);
  studio_font_.setBold(studio_style.bold);
  studio_font_.setItalic(studio_style.italic);
  model_->SetOptions(OptionsNow());
  // With a printer, the printed studio column: the page width less the column margin less 20.
  print_column_width_.reset();
  const QPrinterInfo printer_info = QPrinterInfo::defaultPrinter();
  if (!printer_info.isNull()) {
    QPrinter printer(printer_info);
    const double page_points = printer.pageLayout().paintRect(QPageLayout::Point).width();
    // The paint rect's width in points is converted to pixels at the widget's DPI: 540 points at
    // 96 dpi give 720 pixels, and with a margin of 50 the column is 650.
    print_column_width_ = static_cast<int>(page_points * logicalDpiX() / 72.0) -
                          settings_.Int(config::Key::kPrintOptionsStudioInstructionsMargin) - 20;
  }
  if (print_column_width_) {
    const QFont font = studio_font_;
    // The model gets a function that measures studio text in the studio font, with the column
    // width; without a default printer it gets neither.
    model_->SetStudioPrintColumn(editor::StudioPrintColumn{
        [font](std::string_view text) {
          return QFontMetrics(font).horizontalAdvance(BytesToQString(text, store::kDefaultCharset));
        },
        *print_column_width_});
  } else {
    model_->SetStudioPrintColumn(std::nullopt);
  }
  LayOutPanels();
  Redraw();
}

void TEditScreen::SetShowHardReturns(bool on) {
  show_hard_returns_ = on;
  update();
}

void TEditScreen::SetNewsroomLinkRunning(bool running) {
  link_running_ = running;
  // The options are recomputed because editing_disabled depends on the link.
  model_->SetOptions(OptionsNow());
}

void TEditScreen::TypeCharacter(std::uint8_t byte) {
  model_->TypeCharacter(byte);
  AfterInput();
}

void TEditScreen::RunCommand(const std::function<void()>& command, bool stories_changed) {
  model_->Command(command, stories_changed);
  AfterInput();
}

void TEditScreen::SelectAllSluglines() {
  model_->SelectAllSluglines();
  AfterInput();
}

void TEditScreen::BlockCommand(const std::function<void(editor::EditorModel&)>& command,
                               bool to_system_clipboard) {
  // Read before the command, since a cut removes the selection.
  const bool had_block = model_->block_selected() && store_.SelectedRange().has_value();
  command(*model_);
  // The system clipboard is filled only when export was asked for, a block was selected and the
  // command left lines in the local clipboard.
  if (to_system_clipboard && had_block && !model_->local_clipboard().empty()) {
    std::array<std::string, 8> fonts;
    // The eight prompt-font names go into the RTF's font table.
    for (int i = 0; i < 8; ++i) fonts[static_cast<std::size_t>(i)] = settings_.PromptFont(i).name;
    const editor::ExportedBlock block =
        editor::ExportLines(store_, model_->local_clipboard(), fonts);
    // QClipboard takes ownership of the QMimeData it is given.
    auto* data = new QMimeData;
    const QByteArray rtf(block.rtf.data(), static_cast<qsizetype>(block.rtf.size()));
    data->setData(QStringLiteral("text/rtf"), rtf);
    data->setData(QStringLiteral("application/rtf"), rtf);
    // The plain text comes in code page 1252 and is converted to UTF-8 for Qt.
    data->setText(QString::fromStdString(store::CodePageToUtf8(block.text, 1252)));
    QGuiApplication::clipboard()->setMimeData(data);
  }
  AfterInput();
}

void TEditScreen::PasteFromSystem() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return;
  // RTF is preferred, under either name; only the first one present is pasted. The paste yields
  // the next automatic story number, which is saved to the settings.
  for (const QString& format : {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")}) {
    if (!data->hasFormat(format)) continue;
    const QByteArray rtf = data->data(format);
    const int next_number = model_->WindowsPaste(
        std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size())), {},
        formats::TextImportOptionsFrom(settings_));
    settings_.SetInt(config::Key::kConstantsAutoStoryNumber, next_number);
    AfterInput();
    return;
  }
  // Without RTF, plain text is pasted.
  if (data->hasText()) PasteText(data->text());
}

void TEditScreen::PasteText(const QString& text) {
  // The text is turned into bytes in the code page of the caret line's character set.
  const int code_page = store::CodePageOfCharset(store::CharsetOf(*model_->current_line()));
  const std::string bytes = store::Utf8ToCodePage(text.toStdString(), code_page);
  model_->WindowsPaste({}, bytes, formats::TextImportOptionsFrom(settings_));
  AfterInput();
}

void TEditScreen::Follow(const std::function<void(editor::EditorModel&)>& command) {
  command(*model_);
  // Lets PaintCaret draw the caret without focus; the next focus-in clears it.
  found_caret_ = true;
  AfterInput();
}

void TEditScreen::InputLanguageChanged(const QString& locale_name) {
  const store::InputLanguage language = store::InputLanguageOfLocale(locale_name.toStdString());
  store::InputLanguageChanged(store_, language.charset, language.language);
  emit TypingChanged();
}

void TEditScreen::Redraw() {
  // Resetting index_line_ makes SyncScrollBars count the caret's index again.
  index_line_ = nullptr;
  model_->SetVisibleRows(VisibleRows());
  SyncScrollBars();
  PlacePromptLine();
  update();
}

namespace {

// A panel counts while it is not hidden, also before the window is first shown.
int HeightOf(const QWidget* panel, int height) {
  // isHidden is tested rather than isVisible, which stays false for every child until the window
  // is shown.
  return panel->isHidden() ? 0 : height;
}

}  // namespace

int TEditScreen::rows_top() const {
  // The heights of the shown strips, stacked in the same order as in LayOutPanels.
  return HeightOf(edit_font_panel_, kFontPanelHeight) +
         HeightOf(caption_panel_, kCaptionPanelHeight) + HeightOf(macro_panel_, kToolPanelHeight) +
         HeightOf(background_message_panel_, kToolPanelHeight) +
         HeightOf(background_timer_panel_, kToolPanelHeight);
}

int TEditScreen::text_left() const {
  return left_panel_->x() + left_panel_->width();
}

int TEditScreen::TextAreaRight() const {
  // The text area ends where the vertical bar begins.
  return width() - vert_scroll_bar_->width();
}

int TEditScreen::RowsBottom() const {
  return height() - horiz_scroll_bar_->sizeHint().height();
}

int TEditScreen::VisibleRows() const {
  // At least one row, and a row height of 0 counts as 1. For a 600-pixel window with 80 pixels of
  // strips, a 17-pixel bar hint and 20-pixel rows, this gives 25.
  return std::max(1, (RowsBottom() - rows_top()) / std::max(row_metrics_.row_height, 1));
}

bool TEditScreen::StudioColumnShown() const {
  return store_.options().studio_instructions && store_.options().view_si;
}

// Stacks the strips from the top, each as wide as the window and hidden ones at height 0. Below
// them come the studio column from x 0 to split_left_ when shown, the maroon split bar, the
// 21-pixel left margin and then the text, with the scroll bars along the right and bottom edges.
void TEditScreen::LayOutPanels() {
  const int bar = vert_scroll_bar_->sizeHint().width();
  const int hbar = horiz_scroll_bar_->sizeHint().height();
  int y = 0;
  const std::pair<QWidget*, int> panels[] = {{edit_font_panel_, kFontPanelHeight},
                                             {caption_panel_, kCaptionPanelHeight},
                                             {macro_panel_, kToolPanelHeight},
                                             {background_message_panel_, kToolPanelHeight},
                                             {background_timer_panel_, kToolPanelHeight}};
  for (const auto& [panel, h] : panels) {
    const int height_now = HeightOf(panel, h);
    panel->setGeometry(0, y, width(), height_now);
    y += height_now;
  }
  const int top = y;
  const bool studio = StudioColumnShown();
  // The operator's split is kept, so a window that was narrow for a while gives it back.
  split_left_ = editor::ClampSplit(split_wanted_, width(), kLeftPanelWidth, bar);
  const int margin_left = studio ? split_left_ + kSplitPanelWidth : 0;
  left_panel_->setGeometry(margin_left, top, kLeftPanelWidth, height() - top - hbar);
  split_panel_->setGeometry(split_left_, top, kSplitPanelWidth, height() - top - hbar);
  split_panel_->setVisible(studio);
  vert_scroll_bar_->setGeometry(width() - bar, top, bar, height() - top - hbar);
  horiz_scroll_bar_->setGeometry(0, height() - hbar, width() - bar, hbar);
  corner_panel_->setGeometry(width() - bar, height() - hbar, bar, hbar);
  // A page of the horizontal bar is the text area's width.
  horiz_scroll_bar_->setPageStep(std::max(1, TextAreaRight() - text_left()));
  PlacePromptLine();
}

editor::RowOptions TEditScreen::RowOptionsNow() const {
  editor::RowOptions o;
  o.show_hard_returns = show_hard_returns_;
  o.colour_selection = settings_.Bool(config::Key::kMenuColorSel);
  o.studio_column = StudioColumnShown();
  o.studio_scroll_x = studio_scroll_x_;
  o.all_sluglines_selected = model_->all_sluglines();
  o.current_font = store_.typing().font;
  o.text_left = text_left();
  o.scroll_x = scroll_x_;
  // With the studio column hidden, rows start at x 0.
  o.split_left = o.studio_column ? split_left_ : 0;
  return o;
}

store::e_object* TEditScreen::LineAtRow(int row) const {
  // Walks row lines down from the top line; null once the walk reaches the tail.
  store::e_object* line = model_->top_line();
  for (int r = 0; r < row && line != nullptr; ++r) {
    line = line->next;
    if (line == store_.edit_tail()) return nullptr;
  }
  return line;
}

void TEditScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutPanels();
  Redraw();
}

// Rows are laid out afresh from the top line, and only those that meet the dirty rectangle are
// painted. The area below the last line is filled with the edit background, and the clip keeps
// painting off the strips and the vertical bar.
void TEditScreen::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect dirty = event->rect();
  const int top = rows_top();
  const int bottom = height() - horiz_scroll_bar_->height();
  const int rh = std::max(row_metrics_.row_height, 1);
  painter.setClipRect(QRect(0, top, TextAreaRight(), bottom - top));
  int y = top;
  for (store::e_object* line = model_->top_line();
       line != nullptr && line != store_.edit_tail() && y < bottom; line = line->next, y += rh) {
    if (y + rh >= dirty.top() && y <= dirty.bottom()) PaintRow(painter, *line, y);
  }
  if (y < bottom) {
    painter.fillRect(QRect(0, y, TextAreaRight(), bottom - y),
                     platform::qt::ColourOf(colours_.edit_b));
  }
  PaintCaret(painter);
}

void TEditScreen::PaintRow(QPainter& painter, const store::e_object& line, int y) {
  // Painted in this order: the row background, the studio cell, the block highlight, the text runs
  // clipped to the text area, then the hook over them all.
  const editor::RowOptions options = RowOptionsNow();
  const int rh = row_metrics_.row_height;
  const editor::RowLayout row =
      layouter_->Layout(store_, line, options, y, rh, metrics_->EditSize(0));
  const int charset = store::CharsetOf(line);
  painter.fillRect(QRect(0, y, TextAreaRight(), rh), platform::qt::ColourOf(row.fill));
  if (row.studio) {
    const int split = options.split_left;
    painter.fillRect(QRect(0, y, split, rh), platform::qt::ColourOf(row.studio->background));
    painter.save();
    painter.setClipRect(QRect(0, y, split, rh), Qt::IntersectClip);
    painter.setFont(studio_font_);
    painter.setPen(platform::qt::ColourOf(row.studio->text));
    const QFontMetrics studio_metrics(studio_font_);
    // (rh + ascent - descent) / 2 centres the studio text: a row of 20 with ascent 12 and descent
    // 4 puts the baseline 14 below the row top.
    painter.drawText(QPoint(row.studio->x + 2,
                            y + (rh + studio_metrics.ascent() - studio_metrics.descent()) / 2),
                     BytesToQString(row.studio->bytes, charset));
    painter.restore();
  }
  if (row.highlight) {
    painter.fillRect(QRect(row.highlight->x, y, row.highlight->width, rh),
                     platform::qt::ColourOf(colours_.high_b));
  }
  painter.save();
  painter.setClipRect(QRect(text_left(), y, TextAreaRight() - text_left(), rh), Qt::IntersectClip);
  for (const editor::Run& run : row.runs) {
    if (run.opaque)
      painter.fillRect(QRect(run.x, y, run.width, rh), platform::qt::ColourOf(run.background));
    // The low three bits of style choose the font variant.
    painter.setFont(metrics_->StyledFont(run.font, run.style & 0x7));
    painter.setPen(platform::qt::ColourOf(run.text));
    // Each run's baseline is the row top plus its font's offset and ascent, so runs in different
    // fonts line up on the row's metrics.
    const int baseline = y + row_metrics_.baseline_offset[static_cast<std::size_t>(run.font)] +
                         metrics_->Font(run.font).ascent;
    painter.drawText(QPoint(run.x, baseline), BytesToQString(run.bytes, charset));
  }
  painter.restore();
  if (row.hook) {
    painter.setPen(QPen(Qt::black, row.hook->pen_width));
    const QPoint points[3] = {
        {row.hook->x0, row.hook->y0}, {row.hook->x1, row.hook->y1}, {row.hook->x2, row.hook->y2}};
    painter.drawPolyline(points, 3);
  }
}

int TEditScreen::StudioTextWidth(const store::e_object& line, std::size_t columns) const {
  // Measures the first columns bytes of the studio text in the studio font, decoded in the line's
  // charset; more columns than bytes measure the whole text.
  const std::string_view text = std::string_view(line.studio_text).substr(0, columns);
  return QFontMetrics(studio_font_).horizontalAdvance(BytesToQString(text, store::CharsetOf(line)));
}

void TEditScreen::PaintCaret(QPainter& painter) {
  // No caret while a block is selected: the block is where the next command acts.
  if (!caret_on_ || !(hasFocus() || found_caret_) || model_->block_selected()) return;
  const int row = model_->caret_row();
  store::e_object* line = LineAtRow(row);
  // Nothing is drawn when the caret row falls off the visible lines or shows another line.
  if (line == nullptr || line != model_->current_line()) return;
  const auto column = static_cast<std::size_t>(model_->caret_column());
  // In the studio column x counts from the window's left edge less its scroll; in the text it
  // counts from the left margin's right edge less scroll_x_. The 2 matches the offset the mouse
  // handlers subtract.
  const int x = model_->studio_typing() ? 2 - studio_scroll_x_ + StudioTextWidth(*line, column)
                                        : text_left() + 2 - scroll_x_ +
                                              layouter_->ColumnX(*line, column, RowOptionsNow());
  const int y = rows_top() + row * row_metrics_.row_height;
  // Inverted, so a second draw would give the row back.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.fillRect(QRect(x, y, kCaretWidth, row_metrics_.row_height), Qt::white);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TEditScreen::AfterInput() {
  // The model's pending damage and status are taken once here after every handled input.
  const editor::Damage damage = model_->TakeDamage();
  const std::string status = model_->TakeStatusText();
  if (!status.empty()) emit StatusMessage(QString::fromStdString(status));

  store::e_object* line = model_->current_line();
  if (line != nullptr && !store::IsMargin(*line) && model_->studio_typing()) {
    // The studio column scrolls by half its width until the caret shows.
    const int caret_x = StudioTextWidth(*line, static_cast<std::size_t>(model_->caret_column()));
    // The room given is the studio column's width less 4.
    const int offset = editor::HorizontalOffsetFor(caret_x, studio_scroll_x_, split_left_ - 4);
    if (offset != studio_scroll_x_) {
      studio_scroll_x_ = offset;
      update();
    }
  }
  emit TypingChanged();
  if (line != nullptr && !store::IsMargin(*line) && !model_->studio_typing()) {
    const int caret_x = layouter_->ColumnX(*line, static_cast<std::size_t>(model_->caret_column()),
                                           RowOptionsNow());
    const int offset =
        editor::HorizontalOffsetFor(caret_x, scroll_x_, TextAreaRight() - text_left() - 4);
    if (offset != scroll_x_) {
      // Held within the bar's range.
      scroll_x_ = std::min(offset, kHorizontalRange);
      horiz_scroll_bar_->setValue(scroll_x_);
      update();
    }
  }
  SyncScrollBars();
  PlacePromptLine();
  // The strip is refreshed only when its number field has no focus and the font number changed, so
  // a number being typed there is kept.
  if (!edit_font_number_->hasFocus()) {
    const QString number = QString::fromStdString(font_panel_.FontNumberText());
    if (edit_font_number_->text() != number) RefreshFontStrip();
  }
  // Any input shows the caret at once and restarts the blink.
  caret_on_ = true;
  time_cursor_->start();
  // With no damage only the caret's row is repainted.
  if (damage.empty()) {
    const int y = rows_top() + model_->caret_row() * row_metrics_.row_height;
    update(QRect(0, y, TextAreaRight(), row_metrics_.row_height));
    return;
  }
  // Only the rows that changed are drawn again.
  const int first = rows_top() + damage.first_row * row_metrics_.row_height;
  // kToBottom repaints down to the window's bottom. The caret row is repainted as well, since the
  // caret may lie outside the damaged rows.
  const int last = damage.last_row == editor::Damage::kToBottom
                       ? height()
                       : rows_top() + (damage.last_row + 1) * row_metrics_.row_height;
  update(QRect(0, first, TextAreaRight(), last - first));
  const int y = rows_top() + model_->caret_row() * row_metrics_.row_height;
  update(QRect(0, y, TextAreaRight(), row_metrics_.row_height));
}

void TEditScreen::SyncScrollBars() {
  // Counting from the top is a walk over the script: only done when the caret line or the
  // number of lines changed.
  const store::e_object* current = model_->current_line();
  if (current != index_line_ || store_.line_count() != index_line_count_) {
    long long index = 0;
    for (const store::e_object* l = store_.first_line();
         l != nullptr && l != store_.edit_tail() && l != current; l = l->next) {
      ++index;
    }
    index_line_ = current;
    index_line_count_ = store_.line_count();
    current_index_ = index;
  }
  // Blocked so that setting the value emits nothing.
  const QSignalBlocker block(vert_scroll_bar_);
  vert_scroll_bar_->setValue(
      editor::ScrollPositionOf(current_index_, store_.line_count(), kScrollMaximum));
}

void TEditScreen::OnVerticalAction(int action) {
  using editor::Key;
  // Bar clicks become the model's own moves: the arrows one wheel step, the page areas Page Up and
  // Down, the ends Ctrl+Home and Ctrl+End. Dragging the thumb scrolls to the line at its position
  // and skips AfterInput.
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      model_->Wheel(1);
      break;
    case QAbstractSlider::SliderSingleStepSub:
      model_->Wheel(-1);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      model_->KeyDown({Key::kPageDown});
      break;
    case QAbstractSlider::SliderPageStepSub:
      model_->KeyDown({Key::kPageUp});
      break;
    case QAbstractSlider::SliderToMinimum:
      model_->KeyDown({Key::kHome, true});
      break;
    case QAbstractSlider::SliderToMaximum:
      model_->KeyDown({Key::kEnd, true});
      break;
    case QAbstractSlider::SliderMove:
      model_->ScrollToIndex(editor::IndexAtScrollPosition(vert_scroll_bar_->sliderPosition(),
                                                          kScrollMaximum, store_.line_count()));
      PlacePromptLine();
      update();
      return;
    default:
      return;
  }
  AfterInput();
  // The bar has already moved the slider by its own step; it is put back to the value
  // SyncScrollBars set from the caret's index.
  vert_scroll_bar_->setSliderPosition(vert_scroll_bar_->value());
}

void TEditScreen::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  const int key = event->key();
  // Alt with a letter belongs to the menu bar's access keys.
  const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
  if (alt && !ctrl) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter goes to the model as character 13; Ctrl+Enter sends nothing but still runs AfterInput.
    if (!ctrl) model_->KeyPress(13);
  } else if (key == Qt::Key_Minus && ctrl) {
    model_->KeyDown({editor::Key::kMinus, ctrl, shift});
  } else if (key == Qt::Key_Y && ctrl) {
    // Ctrl+Y deletes the caret line.
    model_->DeleteWholeLine();
  } else if (key == Qt::Key_Delete && shift && !ctrl) {
    // The cut key puts the block where a word processor can take it, as Edit > Cut does.
    BlockCommand([](editor::EditorModel& m) { m.LocalCut(); }, true);
    return;
  } else if (const std::optional<editor::Key> k = EditorKey(key)) {
    model_->KeyDown({*k, ctrl, shift});
  } else if (!ctrl && !event->text().isEmpty()) {
    // Characters go one at a time as Unicode; control characters and DEL are dropped.
    for (const char32_t c : event->text().toUcs4()) {
      if (c >= 32 && c != 127) model_->TypeUnicode(c);
    }
  } else {
    // Keys not handled here, Ctrl shortcuts among them, go to the base class, which leaves them to
    // the parent.
    QWidget::keyPressEvent(event);
    return;
  }
  AfterInput();
}

void TEditScreen::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // A left press on the split bar starts a split drag; split_grab_ keeps the pointer's offset into
  // the bar so the bar does not jump.
  if (StudioColumnShown() && event->button() == Qt::LeftButton && pos.y() >= rows_top() &&
      pos.x() >= split_left_ && pos.x() < split_left_ + kSplitPanelWidth) {
    split_dragging_ = true;
    split_grab_ = pos.x() - split_left_;
    return;
  }
  const int row = (pos.y() - rows_top()) / std::max(row_metrics_.row_height, 1);
  // Presses on the strips or below the last line do nothing and take no focus.
  if (pos.y() < rows_top() || LineAtRow(row) == nullptr) return;
  setFocus();
  // In the left margin a left press selects the line, and a right press shows that row's story in
  // the run order.
  if (pos.x() >= left_panel_->x() && pos.x() < text_left()) {
    if (event->button() == Qt::LeftButton) {
      model_->SetStudioTyping(false);
      model_->SelectLineAt(row);
    } else if (event->button() == Qt::RightButton) {
      if (store::r_object* entry = model_->StoryAtRow(row)) emit ShowStoryInRunOrder(entry);
      return;
    }
  } else if (pos.x() < left_panel_->x() && event->button() == Qt::LeftButton) {
    // A press in the studio-instruction column types into it.
    model_->SetStudioTyping(true);
    const store::e_object& clicked = *LineAtRow(row);
    std::size_t column = 0;
    // Looks for the first column whose prefix width passes the pointer: with prefix widths 7, 14
    // and 21, no scroll and a press at x 16, the column is 2.
    while (column < clicked.studio_text.size() &&
           2 - studio_scroll_x_ + StudioTextWidth(clicked, column + 1) <= pos.x()) {
      ++column;
    }
    model_->PlaceCaret(row, static_cast<int>(column));
  } else if (pos.x() >= text_left() && event->button() == Qt::LeftButton) {
    model_->SetStudioTyping(false);
    // The press is turned into a text position by undoing the margin, the 2-pixel offset and the
    // horizontal scroll.
    const int column = layouter_->ColumnAt(*LineAtRow(row), pos.x() - text_left() - 2 + scroll_x_,
                                           RowOptionsNow());
    model_->PlaceCaret(row, column);
  }
  AfterInput();
}

void TEditScreen::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (split_dragging_) {
    // The wanted split is clamped here, and LayOutPanels clamps it again to the window width.
    split_wanted_ = editor::ClampSplit(pos.x() - split_grab_, width(), kLeftPanelWidth,
                                       vert_scroll_bar_->sizeHint().width());
    LayOutPanels();
    // While dragging, the split's position in pixels shows beside the bar.
    si_position_panel_->setText(QString::number(split_left_));
    si_position_panel_->adjustSize();
    si_position_panel_->move(split_left_ + kSplitPanelWidth + 2, rows_top());
    si_position_panel_->setVisible(true);
    si_position_panel_->raise();
    Redraw();
    return;
  }
  // Otherwise only a line drag in the model is followed.
  if (!model_->dragging_lines()) return;
  // Above the rows the up timer runs and below them the down timer, never both at once; inside the
  // rows both stop and the drag follows the row.
  if (pos.y() < rows_top()) {
    scroll_down_time_->stop();
    if (!scroll_up_time_->isActive()) scroll_up_time_->start();
    return;
  }
  const int rh = std::max(row_metrics_.row_height, 1);
  if (pos.y() >= rows_top() + VisibleRows() * rh) {
    scroll_up_time_->stop();
    if (!scroll_down_time_->isActive()) scroll_down_time_->start();
    return;
  }
  scroll_up_time_->stop();
  scroll_down_time_->stop();
  model_->DragLinesTo((pos.y() - rows_top()) / rh);
  AfterInput();
}

void TEditScreen::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // Ends every kind of drag, whichever one was started.
  split_dragging_ = false;
  si_position_panel_->setVisible(false);
  scroll_up_time_->stop();
  scroll_down_time_->stop();
  model_->EndLineDrag();
}

void TEditScreen::wheelEvent(QWheelEvent* event) {
  // A notch of 120 is one step, and the sign is flipped so a turn towards the user scrolls down;
  // deltas under one notch give 0 and are not added up.
  const int steps = -event->angleDelta().y() / 120;
  if (steps != 0) {
    model_->Wheel(steps);
    AfterInput();
  }
  event->accept();
}

void TEditScreen::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // With focus the caret shows anyway, so found_caret_ is cleared.
  found_caret_ = false;
  caret_on_ = true;
  time_cursor_->start();
  update();
}

void TEditScreen::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  time_cursor_->stop();
  caret_on_ = false;
  update();
}

namespace {

// The Quillbox drag format, under its plain name and under Qt's Windows clipboard name.
const QString kQuillboxFormats[] = {
    QStringLiteral("Quillbox"), QStringLiteral("application/x-qt-windows-mime;value=\"Quillbox\"")};

// A drop is accepted when it carries text or a Quillbox record.
bool TakesDrop(const QMimeData* data) {
  if (data->hasText()) return true;
  return std::any_of(std::begin(kQuillboxFormats), std::end(kQuillboxFormats),
                     [data](const QString& f) { return data->hasFormat(f); });
}

}  // namespace

void TEditScreen::PlaceCaretUnder(QPoint pos) {
  // During a drag the caret follows the pointer through the text. Positions over the strips or
  // margins, or below the last line, leave the caret where it is.
  const int row = (pos.y() - rows_top()) / std::max(row_metrics_.row_height, 1);
  if (pos.y() < rows_top() || pos.x() < text_left() || LineAtRow(row) == nullptr) return;
  model_->SetStudioTyping(false);
  model_->PlaceCaret(
      row,
      layouter_->ColumnAt(*LineAtRow(row), pos.x() - text_left() - 2 + scroll_x_, RowOptionsNow()));
  AfterInput();
}

void TEditScreen::dragEnterEvent(QDragEnterEvent* event) {
  if (TakesDrop(event->mimeData())) event->acceptProposedAction();
}

void TEditScreen::dragMoveEvent(QDragMoveEvent* event) {
  if (!TakesDrop(event->mimeData())) return;
  PlaceCaretUnder(event->position().toPoint());
  event->acceptProposedAction();
}

void TEditScreen::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!TakesDrop(data)) return;
  PlaceCaretUnder(event->position().toPoint());
  // A Quillbox record is preferred and read in the caret line's code page. A record QuillboxText
  // cannot read pastes nothing, but the drop is still accepted.
  for (const QString& format : kQuillboxFormats) {
    if (!data->hasFormat(format)) continue;
    const QByteArray record = data->data(format);
    const std::optional<std::string> text = runorder::QuillboxText(
        std::string_view(record.constData(), static_cast<std::size_t>(record.size())),
        store::CodePageOfCharset(store::CharsetOf(*model_->current_line())));
    if (text) {
      model_->WindowsPaste({}, *text, formats::TextImportOptionsFrom(settings_));
      AfterInput();
    }
    event->acceptProposedAction();
    return;
  }
  // Otherwise the plain text is pasted as from the system clipboard.
  PasteText(data->text());
  event->acceptProposedAction();
}

bool TEditScreen::focusNextPrevChild(bool /*next*/) {
  // Tab is text here, not a focus move.
  return false;
}

}  // namespace telvane::ui
