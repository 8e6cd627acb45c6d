// The operator's program: single instance, data file check, splash, the permanent windows,
// then the event loop.

#include <QApplication>
#include <QMessageBox>
#include <iostream>

#include "app/application.h"
#include "app/program_files.h"
#include "app/single_instance.h"
#include "app/status_messages.h"
#include "app/ui/program_windows.h"
#include "app/ui/splash_window.h"
#include "platform/qt/icons.h"
#include "platform/qt/qt_host.h"
#include "programs/program_dir.h"

int main(int argc, char** argv) {
  // 1. and 2. A second copy ends at once, silently.
  telvane::app::SingleInstanceLock instance(telvane::app::kInstanceLockName);
  // Checked before QApplication is built, so a second copy exits with 0 without opening any
  // window.
  if (instance.held_elsewhere()) return 0;
  // 3.
  const std::string program_dir = telvane::ExecutableDirectory(argv[0]);

  QApplication qt(argc, argv);
  telvane::platform::qt::UseIconTheme();
  QApplication::setWindowIcon(telvane::platform::qt::OwnIcon("telvane"));
  telvane::platform::qt::QtHost host;
  telvane::app::OperatorLog log(&std::cerr);

  // 4.
  if (auto missing = telvane::app::FirstMissingRequiredFile(program_dir)) {
    // A missing data file is logged and shown in a box, and the program exits with 1 before the
    // splash appears.
    const std::string text = "File Not Found : " + *missing;
    log.Write(host.host().clock.LocalNow(), "box", text);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Telvane 32"), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.exec();
    return 1;
  }

  // 5.
  auto* splash = new telvane::ui::TSplashWindow();
  // The splash is shown, repainted and given one pass of events, so it is on screen while the
  // Application below is built.
  splash->show();
  splash->repaint();
  QApplication::processEvents();

  // 6.
  QApplication::setApplicationName(QStringLiteral("Telvane 32"));

  std::vector<std::string> arguments;
  const QStringList qt_arguments = QCoreApplication::arguments();
  // Index 1 skips the program name; the rest go to the Application as std::string.
  for (qsizetype i = 1; i < qt_arguments.size(); ++i) {
    arguments.push_back(qt_arguments[i].toStdString());
  }
  telvane::app::Application app(host.host(), program_dir, std::move(arguments), &std::cerr);

  // 7. The permanent windows, in order; the main window's creation runs first.
  telvane::ui::ProgramWindows windows(app);
  // Dialogs are parented to the main form, and the splash is handed to it, before Start opens the
  // permanent windows.
  host.dialogs().SetParent(&windows.main_form());
  windows.main_form().SetSplash(splash);
  windows.Start();

  // 8.
  return QApplication::exec();
}
