// The serial lines and the captions in the running program: the set-up dialogues and the
// hand-controller buttons dialogue from the menus, a caption line that is not there, the
// caption status panel and "Caption Access", and the demo script prompted on the soft card
// with its captions going to the encoder.

#include "app/ui/serial_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "program_under_test.h"
#include "prompt/speed_link.h"

namespace telvane::ui {
namespace {

using config::Key;

// Finds a widget by object name inside a visible top-level window whose object name is form, so a
// dialogue opened from a menu can be reached without a pointer to it. It returns null when no such
// window is shown or it has no child of that type and name, and it skips hidden windows with the
// same name.
template <typename T>
T* Child(const char* form, const char* name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() != QLatin1String(form) || !top->isVisible()) continue;
    if (auto* child = top->findChild<T*>(QString::fromLatin1(name))) return child;
  }
  return nullptr;
}

// Sends only a left-button press at (2, 2) in the widget's own coordinates, with no release; the
// caption panel test below relies on the press alone switching captions.
void Click(QWidget* widget) {
  const QPoint at(2, 2);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
}

class SerialWindowsTest : public testing::ProgramTest {
 protected:
  // Returns everything the program has written so far to the virtual serial device /dev/captions.
  std::string Written() { return vh.serial.Written("/dev/captions"); }
  QLabel* CaptionPanel() {
    return form->findChild<QLabel*>(QStringLiteral("ClosedCaptionStatusPanel"));
  }
};

TEST_F(SerialWindowsTest, HandControlButtonsDialogueStoresWhatOkTakes) {
  StartProgram();
  program->Item("PromptHandControlButtonItem")->trigger();
  QCheckBox* next = Child<QCheckBox>("THandControlForm", "NextStoryBox");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->text(), QStringLiteral("Next story"));
  EXPECT_TRUE(next->isChecked());
  next->setChecked(false);
  Child<QCheckBox>("THandControlForm", "BlankScreenBox")->setChecked(false);
  // OK stores each box in the settings and in the engine's options; the Previous story box is left
  // alone and stays on.
  Child<QPushButton>("THandControlForm", "OkBtn")->click();
  EXPECT_FALSE(app->settings().Bool(Key::kPromptNext));
  EXPECT_FALSE(app->settings().Bool(Key::kPromptBlank));
  EXPECT_TRUE(app->settings().Bool(Key::kPromptPrev));
  EXPECT_FALSE(app->engine().options().next_enabled);
  EXPECT_FALSE(app->engine().options().blank_key);

  program->Item("PromptHandControlButtonItem")->trigger();
  Child<QCheckBox>("THandControlForm", "NextStoryBox")->setChecked(true);
  // Cancel drops the change: the box was checked again, but the stored setting stays off.
  Child<QPushButton>("THandControlForm", "CancelBtn")->click();
  EXPECT_FALSE(app->settings().Bool(Key::kPromptNext));
}

TEST_F(SerialWindowsTest, ACaptionLineThatIsNotThereIsSwitchedOffAtStart) {
  // The configuration turns captions on for a device the virtual host never added, so the line
  // cannot open at start.
  dir.Write("telvn32.ini", "[Acia2]\r\nCaption Enabled=1\r\nDevice=/dev/no-such-port\r\n");
  StartProgram();
  // There is exactly one dialogue at start: a warning joining two message texts. After it the
  // caption setting is cleared and the panel stays hidden.
  ASSERT_EQ(vh.dialogs.asked.size(), 1u);
  EXPECT_EQ(vh.dialogs.asked[0].text, app->MessageText(603) + " " + app->MessageText(604));
  EXPECT_EQ(vh.dialogs.asked[0].kind, platform::BoxKind::kWarning);
  EXPECT_FALSE(app->settings().Bool(Key::kAcia2CaptionEnabled));
  EXPECT_TRUE(CaptionPanel()->isHidden());
  // Switching captions on does nothing without the line.
  program->Item("ClosedCaptionAccessItem")->trigger();
  // With no open line, Caption Access neither turns captions on nor stays checked.
  EXPECT_FALSE(app->serial_link().captions_on());
  EXPECT_FALSE(program->Item("ClosedCaptionAccessItem")->isChecked());
}

TEST_F(SerialWindowsTest, CaptionLineSetUpOpensTheLineAndThePanelSwitchesCaptions) {
  // The device is added before start, so the set-up dialogue's OK can open it.
  vh.serial.Add("/dev/captions");
  StartProgram();
  EXPECT_TRUE(CaptionPanel()->isHidden());
  program->Item("OptionsCaptionLineItem")->trigger();
  ASSERT_NE(Child<QCheckBox>("TCaptionLineForm", "EnabledBox"), nullptr);
  Child<QCheckBox>("TCaptionLineForm", "EnabledBox")->setChecked(true);
  Child<QLineEdit>("TCaptionLineForm", "DeviceEdit")->setText(QStringLiteral("/dev/captions"));
  QComboBox* baud = Child<QComboBox>("TCaptionLineForm", "BaudCombo");
  // The baud entries carry an index as their data. Index 12 reaches the device as 115200, while
  // the settings keep the index 12 itself.
  baud->setCurrentIndex(baud->findData(12));
  Child<QComboBox>("TCaptionLineForm", "ParityCombo")->setCurrentIndex(3);  // mark
  // The ^M in the access-on text reaches the device as a carriage return, as the written "ON\r"
  // shows.
  Child<QLineEdit>("TCaptionLineForm", "AccessOnEdit")->setText(QStringLiteral("ON^M"));
  Child<QPushButton>("TCaptionLineForm", "OkBtn")->click();

  const auto* device = vh.serial.Find("/dev/captions");
  ASSERT_TRUE(device->open);
  EXPECT_EQ(device->settings.baud, 115200);
  EXPECT_EQ(device->settings.parity, platform::Parity::kMark);
  EXPECT_EQ(app->settings().Int(Key::kAcia2Baud), 12);
  EXPECT_FALSE(CaptionPanel()->isHidden());
  EXPECT_EQ(CaptionPanel()->text().toStdString(),
            app->MessageText(794) + " " + app->MessageText(796));

  // A press on the panel switches captions on, checks the menu item and changes the panel's second
  // message from 796 to 795.
  Click(CaptionPanel());
  EXPECT_TRUE(app->serial_link().captions_on());
  EXPECT_TRUE(program->Item("ClosedCaptionAccessItem")->isChecked());
  EXPECT_EQ(CaptionPanel()->text().toStdString(),
            app->MessageText(794) + " " + app->MessageText(795));
  program->Item("ClosedCaptionAccessItem")->trigger();
  EXPECT_FALSE(app->serial_link().captions_on());
  EXPECT_EQ(Written(), "ON\rO -CF1");

  // A hang-up closes the line and says so; Reset Serial Ports opens it again.
  vh.serial.HangUp("/dev/captions", "the line closed");
  // The hang-up closes the device. The status line shows message 810, the device and the reason.
  EXPECT_FALSE(device->open);
  EXPECT_EQ(form->status_line()->text().toStdString(),
            app->MessageText(810) + " /dev/captions: the line closed");
  program->Item("HelpResetSerialPortsItem")->trigger();
  EXPECT_TRUE(device->open);
  // The count includes both openings: the one from the set-up OK and the one from Reset Serial
  // Ports.
  EXPECT_EQ(device->opens, 2);
}

// Prompts the demo at the fastest speed with captions on, to the end of the script.
void PromptTheDemo(app::Application& app, telvane::testing::VirtualHost& vh) {
  app.engine().set_remote_speed_control(true);
  // The prompt starts at the top of the script. Captions are expected to be on already, because
  // the caller's configuration sets Start Prompt With Caption On.
  app.engine().RequestStart(prompt::StartKind::kTop);
  EXPECT_TRUE(vh.loop.WaitUntil([&] { return app.engine().prompting(); }, 5000));
  EXPECT_TRUE(app.serial_link().captions_on());
  app.engine().SetSpeed(prompt::kSpeedMax, false);
  // Waits up to 600000 ms of loop time for the feed to reach the tail margin past the script's
  // last line.
  EXPECT_TRUE(vh.loop.WaitUntil(
      [&] {
        const store::e_object* line = app.engine().feed().line;
        return line != nullptr && store::IsTailMargin(*line);
      },
      600000));
  // Ten more seconds of loop time pass after the end is reached, before the prompt is toggled off.
  vh.loop.Advance(10000);
  app.TogglePrompt();
  EXPECT_TRUE(vh.loop.WaitUntil([&] { return !app.engine().prompting(); }, 5000));
}

TEST_F(SerialWindowsTest, TheDemoPromptedSendsItsCaptionsToTheEncoder) {
  vh.serial.Add("/dev/captions");
  dir.Write(
      "telvn32.ini",
      "[Acia2]\r\nCaption Enabled=1\r\nDevice=/dev/captions\r\nOffset=2\r\nMaximize Output=1\r\n"
      "[Main]\r\nStart Prompt With Caption On=1\r\n");
  StartProgram({dir.File("demo.tvl")});
  // Checking this item shows the editor's CaptionData widget, which the end of the test expects to
  // be visible.
  program->Item("ViewCaptionPanelItem")->setChecked(true);
  PromptTheDemo(*app, vh);
  const std::string sent = Written();
  // The expected stream is a fixture file compared byte for byte, so it is read in binary mode.
  std::ifstream file(TELVANE_FIXTURES_DIR "/captions/demo.cap", std::ios::binary);
  std::stringstream expected;
  expected << file.rdbuf();
  EXPECT_EQ(sent, expected.str());
  // On a mismatch the sent stream is saved in the temporary directory and its path is put in the
  // failure message, for comparison with the fixture.
  if (sent != expected.str()) {
    const auto kept = std::filesystem::temp_directory_path() / "telvane-demo-captions.cap";
    std::ofstream(kept, std::ios::binary) << sent;
    ADD_FAILURE() << "the stream sent is in " << kept;
  }
  // The editor's caption panel showed the last lines sent.
  auto* data = edit->findChild<QWidget*>(QStringLiteral("CaptionData"));
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->isVisible());
}

}  // namespace
}  // namespace telvane::ui
