/*
 * Shows a window, kept on top, that finds a text and replaces one occurrence or all of them,
 * giving the replacement a style and colours of its own. Both texts live in the shared FindReplace
 * of the context. StoreFields writes the fields there before each action, and the replacement
 * reads them back from it. The three action buttons are enabled together while the find field
 * holds text, and every action goes through the editor's Follow.
 */
#include "editor/ui/replace_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "config/colours.h"
#include "editor/ui/edit_screen.h"
#include "platform/qt/qt_host.h"

namespace telvane::ui {

namespace {

constexpr const char* kColourNames[] = {"Black", "Red",     "Green", "Yellow",
                                        "Blue",  "Magenta", "Cyan",  "White"};
// Each picker index n is drawn as config::ColourNumber(n) and is also the three-bit value packed
// into the replacement colour, so the names must stay in this order.
constexpr int kColours = 8;
// This is the background picker's starting index; the foreground picker starts at 0.
constexpr int kNoBackground = 7;

// A picker of the eight colours, each shown as a swatch with its name.
QComboBox* ColourPicker(const QString& name, int chosen, QWidget* parent) {
  auto* picker = new QComboBox(parent);
  picker->setObjectName(name);
  for (int n = 0; n < kColours; ++n) {
    QPixmap swatch(16, 16);
    swatch.fill(platform::qt::ColourOf(config::ColourNumber(n)));
    picker->addItem(QIcon(swatch), QString::fromLatin1(kColourNames[n]));
  }
  picker->setCurrentIndex(chosen);
  return picker;
}

}  // namespace

TMyReplaceDlg::TMyReplaceDlg(FindContext context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), context_(std::move(context)) {
  setObjectName(QStringLiteral("TMyReplaceDlg"));
  setWindowTitle(context_.message(842));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QGridLayout;
  find_data_ = new QLineEdit(this);
  find_data_->setObjectName(QStringLiteral("FindData"));
  replace_data_ = new QLineEdit(this);
  replace_data_->setObjectName(QStringLiteral("ReplaceData"));
  auto* find_label = new QLabel(context_.message(840), this);
  find_label->setBuddy(find_data_);
  auto* replace_label = new QLabel(context_.message(847), this);
  replace_label->setBuddy(replace_data_);
  fields->addWidget(find_label, 0, 0);
  fields->addWidget(find_data_, 0, 1);
  fields->addWidget(replace_label, 1, 0);
  fields->addWidget(replace_data_, 1, 1);
  layout->addLayout(fields);

  // Makes a check box labelled by a catalogue message, with the same object names the find
  // dialogue uses for its two match options.
  const auto check = [this](int message, const char* name) {
    auto* box = new QCheckBox(context_.message(message), this);
    box->setObjectName(QString::fromLatin1(name));
    return box;
  };
  auto* options = new QGridLayout;
  whole_word_ = check(843, "WholeWordCheckBox");
  match_case_ = check(844, "MatchCaseCheckBox");
  bold_ = check(38, "BoldCheckBox");
  italics_ = check(39, "ItalicsCheckBox");
  underline_ = check(40, "UnderlineCheckBox");
  inverse_ = check(41, "InverseCheckBox");
  options->addWidget(whole_word_, 0, 0, 1, 2);
  options->addWidget(match_case_, 1, 0, 1, 2);
  options->addWidget(bold_, 2, 0);
  options->addWidget(italics_, 2, 1);
  options->addWidget(underline_, 3, 0);
  options->addWidget(inverse_, 3, 1);
  foreground_ = ColourPicker(QStringLiteral("ReplaceFgPanel"), 0, this);
  background_ = ColourPicker(QStringLiteral("ReplaceBgPanel"), kNoBackground, this);
  options->addWidget(new QLabel(context_.message(211), this), 4, 0);
  options->addWidget(foreground_, 4, 1);
  options->addWidget(new QLabel(context_.message(210), this), 5, 0);
  options->addWidget(background_, 5, 1);
  layout->addLayout(options);

  auto* buttons = new QHBoxLayout;
  // Each button is added to the bottom row as it is made, so the order of the calls below is the
  // row's order from left to right.
  const auto button = [this, buttons](int message, const char* name) {
    auto* b = new QPushButton(context_.message(message), this);
    b->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(b);
    return b;
  };
  find_next_ = button(848, "FindNextButton");
  find_next_->setDefault(true);
  replace_ = button(849, "ReplaceButton");
  replace_all_ = button(850, "ReplaceAllButton");
  QPushButton* cancel = button(851, "CancelButton");
  layout->addLayout(buttons);

  // One rule, a non-empty find field, enables and disables all three action buttons together.
  field_check_ = std::make_unique<editor::FieldCheck>(
      context_.timers, [this] { return !find_data_->text().isEmpty(); },
      [this](bool on) {
        find_next_->setEnabled(on);
        replace_->setEnabled(on);
        replace_all_->setEnabled(on);
      });
  connect(find_data_, &QLineEdit::textEdited, this, [this] { field_check_->KeyTyped(); });
  connect(find_next_, &QPushButton::clicked, this, &TMyReplaceDlg::FindNext);
  connect(replace_, &QPushButton::clicked, this, [this] { Replace(false); });
  connect(replace_all_, &QPushButton::clicked, this, [this] { Replace(true); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TMyReplaceDlg::Open() {
  find_data_->setText(FieldText(context_.store, context_.find.search_text()));
  replace_data_->setText(FieldText(context_.store, context_.find.replacement_text()));
  find_data_->selectAll();
  field_check_->CheckNow();
  context_.find.Opened();
  show();
  raise();
  activateWindow();
  find_data_->setFocus();
}

void TMyReplaceDlg::StoreFields() {
  context_.find.SetSearchText(FieldBytes(context_.store, find_data_->text()));
  context_.find.SetReplacementText(FieldBytes(context_.store, replace_data_->text()));
}

// Only the match options and the all flag are set. The dialogue has no direction buttons, so
// direction stays as SearchFlags starts it.
editor::SearchFlags TMyReplaceDlg::Flags(bool all) const {
  editor::SearchFlags flags;
  flags.whole_word = whole_word_->isChecked();
  flags.match_case = match_case_->isChecked();
  flags.all = all;
  return flags;
}

void TMyReplaceDlg::FindNext() {
  TEditScreen* editor = context_.editor();
  // The field is tested as well as the button state, since Enter can press the default button
  // before the field check has run.
  if (find_data_->text().isEmpty() || editor == nullptr) return;
  StoreFields();
  const editor::SearchFlags flags = Flags(false);
  editor->Follow(
      [this, &flags](editor::EditorModel& model) { context_.find.FindNext(model, flags); });
}

void TMyReplaceDlg::Replace(bool all) {
  TEditScreen* editor = context_.editor();
  if (find_data_->text().isEmpty() || editor == nullptr) return;
  StoreFields();
  const editor::SearchFlags flags = Flags(all);
  // Each checked box adds its bit: bold and underline give kBold | kUnderline.
  std::uint8_t style = 0;
  if (bold_->isChecked()) style |= store::style_bit::kBold;
  if (italics_->isChecked()) style |= store::style_bit::kItalic;
  if (underline_->isChecked()) style |= store::style_bit::kUnderline;
  if (inverse_->isChecked()) style |= store::style_bit::kInverse;
  // The byte is the background index times eight plus the foreground index. For example, red (1)
  // on the starting background (7) gives 7 * 8 + 1 = 57.
  const auto colour = static_cast<std::uint8_t>((background_->currentIndex() & 7) * 8 +
                                                (foreground_->currentIndex() & 7));
  // The wait cursor shows only for Replace All and is restored once Follow returns.
  if (all) QApplication::setOverrideCursor(Qt::WaitCursor);
  editor->Follow([&](editor::EditorModel& model) {
    editor::FindReplace& find = context_.find;
    // The texts are read back from the shared state, which StoreFields has just filled in the
    // current code page.
    find.ReplaceText(model, find.search_text(), find.replacement_text(), colour, style, flags);
  });
  if (all) QApplication::restoreOverrideCursor();
}

}  // namespace telvane::ui
