/*
 * Builds a dialogue with one check box per hand-controller key, each preset from the boolean
 * setting paired with it in kButtons, plus OK and Cancel buttons. OK writes every box back to its
 * setting through Store, runs the applied callback and closes. Cancel closes without writing
 * anything. The dialogue deletes itself once closed.
 */
#include "devices/ui/hand_control_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvane::ui {

using config::Key;

namespace {

// One row of the table that the constructor and Store both walk by index. It holds the box's
// object name, the catalogue number passed to text for its label, and the setting the box edits.
struct Button {
  const char* name;
  int message;
  Key key;
};
constexpr std::array<Button, 5> kButtons{{{"NextStoryBox", 1576, Key::kPromptNext},
                                          {"PreviousStoryBox", 1577, Key::kPromptPrev},
                                          {"TopBox", 1578, Key::kPromptFirst},
                                          {"FunctionBox", 1579, Key::kPromptFunction},
                                          {"BlankScreenBox", 1580, Key::kPromptBlank}}};

}  // namespace

THandControlForm::THandControlForm(config::Settings& settings, std::function<QString(int)> text,
                                   std::function<void()> applied, QWidget* parent)
    : QDialog(parent), settings_(settings), applied_(std::move(applied)) {
  setObjectName(QStringLiteral("THandControlForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(text(1575));
  auto* layout = new QVBoxLayout(this);
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    boxes_[i] = new QCheckBox(text(kButtons[i].message), this);
    boxes_[i]->setObjectName(QString::fromLatin1(kButtons[i].name));
    boxes_[i]->setChecked(settings_.Bool(kButtons[i].key));
    layout->addWidget(boxes_[i]);
  }
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(text(1357), this);
  ok->setObjectName(QStringLiteral("OkBtn"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(text(851), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  // Store runs before accept, so the settings and the applied callback already hold the new
  // choices when the dialogue closes and deletes itself.
  connect(ok, &QPushButton::clicked, this, [this] {
    Store();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void THandControlForm::Store() {
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    settings_.SetBool(kButtons[i].key, boxes_[i]->isChecked());
  }
  if (applied_) applied_();
}

}  // namespace telvane::ui
