// The windows as an operator first meets them, on the offscreen screens given to the test
// program: the three work windows side by side inside the main window, a tool bar of pictures,
// tool windows that leave the run order's rows free and stay on a screen, Window > Default,
// and stored places and states.

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "app/application.h"
#include "app/command_icons.h"
#include "app/ui/main_form.h"
#include "app/window_layout.h"
#include "app/window_placement.h"
#include "editor/ui/edit_screen.h"
#include "prompt/ui/prompt_control.h"
#include "prompt/ui/prompt_output.h"
#include "runorder/ui/display_rt_screen.h"
#include "runorder/ui/run_grid.h"
#include "runorder/ui/run_screen.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

using config::Key;

QRect GlobalRect(const QWidget* w) {
  return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

bool OnSomeScreen(const QRect& r) {
  for (const QScreen* s : QGuiApplication::screens()) {
    if (s->availableGeometry().contains(r)) return true;
  }
  return false;
}

class PlacementTest : public testing::ProgramTest {
 protected:
  // The program's windows, made as the program makes them, then shown.
  void Start() { StartProgram(); }

  void Add(QWidget* child, const app::PanelRect& r) {
    form->AddChild(child, {r.width, r.height}, {r.x, r.y});
  }

  QMdiSubWindow* Frame(QWidget* child) const {
    return qobject_cast<QMdiSubWindow*>(child->parentWidget());
  }

  QRect GridRows() const { return GlobalRect(run->grid()->viewport()); }

  // Every work window inside the client area, side by side from the left: run order, editor,
  // preview, each as high as the area and none over another.
  void ExpectSideBySide() const {
    const QRect area(QPoint(0, 0), form->mdi_area()->viewport()->size());
    const QRect r = Frame(run)->geometry();
    const QRect e = Frame(edit)->geometry();
    const QRect p = Frame(preview)->geometry();
    for (const QRect& child : {r, e, p}) {
      EXPECT_TRUE(area.contains(child)) << child.x() << "," << child.y() << " " << child.width();
      EXPECT_EQ(child.height(), area.height());
    }
    EXPECT_LT(r.right(), e.left());
    EXPECT_LT(e.right(), p.left());
    EXPECT_EQ(p.right(), area.right());
    // The preview's picture (a third of a prompt row) fits whole.
    EXPECT_GE(preview->width(), 668 / 3);
    EXPECT_GT(e.width(), 300);
    EXPECT_GT(r.width(), 300);
  }

  // The standard layout of Window > Default on the primary screen.
  void ExpectStandardLayout() const {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form->frameGeometry()));
    const app::MainPlace expected =
        app::DefaultMainPlace({screen.x(), screen.y(), screen.width(), screen.height()});
    EXPECT_EQ(form->isMaximized(), expected.maximised);
    // A roomy screen keeps a column free beside the main window; a small one is all work area.
    if (!expected.maximised) EXPECT_LE(form->frameGeometry().width(), screen.width() * 3 / 4);
    EXPECT_GE(form->frameGeometry().width(), screen.width() * 3 / 4 - 8);
    ExpectSideBySide();
  }
};

TEST_F(PlacementTest, FirstStartShowsTheWorkWindowsSideBySideAndAToolBarOfPictures) {
  Start();
  ExpectStandardLayout();
  // A window manager may give the window its size only after it has shown: the layout follows.
  form->showNormal();
  form->resize(form->width() - 120, form->height() - 60);
  ExpectSideBySide();
  // Each caption has room beside the frame's icon and buttons.
  for (QMdiSubWindow* sub : form->mdi_area()->subWindowList()) {
    EXPECT_GE(sub->width(), sub->fontMetrics().horizontalAdvance(sub->windowTitle()) + 80)
        << sub->windowTitle().toStdString();
  }

  // No letters stand in for pictures: every button shown has one, and only the prompt button
  // has a caption beside it.
  int buttons = 0;
  for (const char* panel : {"MainToolPanel", "RunOrderToolPanel"}) {
    auto* tools = form->findChild<QWidget*>(QString::fromLatin1(panel));
    ASSERT_NE(tools, nullptr) << panel;
    for (QToolButton* b : tools->findChildren<QToolButton*>()) {
      if (b->isHidden()) continue;
      ++buttons;
      EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
      if (b->objectName() != QStringLiteral("PromptBtn")) {
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
      }
    }
  }
  EXPECT_GE(buttons, 30);
  for (const app::CommandIcon& icon : app::CommandIcons()) {
    if (QAction* item = form->Item(
            QString::fromLatin1(icon.command.data(), static_cast<int>(icon.command.size())))) {
      EXPECT_FALSE(item->icon().isNull()) << icon.command;
    }
  }
}

TEST_F(PlacementTest, ThePromptButtonShowsItsState) {
  Start();
  auto* prompt = form->findChild<QToolButton*>(QStringLiteral("PromptBtn"));
  ASSERT_NE(prompt, nullptr);
  EXPECT_FALSE(prompt->text().isEmpty());
  EXPECT_GE(prompt->width(), prompt->sizeHint().width());
  const QImage idle = prompt->icon().pixmap(20).toImage();
  form->SetPrompting(true);
  EXPECT_TRUE(prompt->isChecked());
  const QImage on = prompt->icon().pixmap(20).toImage();
  EXPECT_NE(idle, on);
  // The caption's red comes from the checked state of the button's style sheet.
  EXPECT_TRUE(prompt->styleSheet().contains(QStringLiteral(":checked { color: red")));
  form->SetPrompting(false);
  EXPECT_FALSE(prompt->isChecked());
  EXPECT_EQ(prompt->icon().pixmap(20).toImage(), idle);
}

TEST_F(PlacementTest, ToolWindowsLeaveTheRunOrderRowsFreeAndStayOnScreen) {
  Start();
  form->TogglePromptControl(true);
  auto* control = form->findChild<TPromptControl*>();
  ASSERT_NE(control, nullptr);
  run->timing_screen()->show();
  form->Item(QStringLiteral("HelpContentsItem"))->trigger();
  auto* help = form->findChild<QWidget*>(QStringLiteral("THelpForm"));
  ASSERT_NE(help, nullptr);
  auto view = std::make_unique<QWidget>();
  view->setWindowTitle(QStringLiteral("Presenter View"));
  view->resize(384, 288);
  form->PlacePresenterView(view.get());
  view->show();

  const QRect rows = GridRows();
  for (QWidget* tool : {static_cast<QWidget*>(control), static_cast<QWidget*>(run->timing_screen()),
                        help, view.get()}) {
    const std::string name =
        tool->objectName().toStdString() + " " + tool->windowTitle().toStdString();
    EXPECT_TRUE(OnSomeScreen(tool->frameGeometry())) << name;
    EXPECT_FALSE(tool->frameGeometry().intersects(rows)) << name;
  }
  // The control panel's caption is not cut.
  EXPECT_GE(control->width(),
            control->fontMetrics().horizontalAdvance(control->windowTitle()) + 100);
  // With a second screen the presenter view fills it; otherwise it stays above.
  if (QGuiApplication::screens().size() > 1) {
    EXPECT_EQ(view->frameGeometry().topLeft(),
              QGuiApplication::screens().at(1)->availableGeometry().topLeft());
    EXPECT_FALSE(view->frameGeometry().intersects(form->frameGeometry()));
  } else {
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  }
  form->TogglePromptControl(false);
}

TEST_F(PlacementTest, WindowDefaultLaysTheWindowsOutAgain) {
  Start();
  Frame(run)->setGeometry(500, 300, 120, 90);
  Frame(preview)->setGeometry(5, 5, 100, 100);
  Frame(edit)->showMinimized();
  form->showNormal();
  form->setGeometry(3000, 2000, 500, 400);
  form->Item(QStringLiteral("WindowDefaultItem"))->trigger();
  EXPECT_TRUE(form->isMaximized() || OnSomeScreen(form->frameGeometry()));
  ExpectSideBySide();
}

TEST_F(PlacementTest, AConfigurationWithoutWindowPlacesStartsInTheStandardLayout) {
  // As the README's MOS set-up is written: a section of its own and no window places.
  dir.Write("telvn32.ini", "[MOS]\r\nmosID=PROMPTER\r\n");
  Start();
  ExpectStandardLayout();
}

TEST_F(PlacementTest, StoredPlacesComeBackOnScreenAndTheMaximisedStateIsKept) {
  dir.Write("telvn32.ini",
            "[Main]\r\nTop=3000\r\nLeft=-5000\r\nWidth=900\r\nHeight=600\r\nWindow State=1\r\n");
  Start();
  EXPECT_TRUE(form->isMaximized());
  // The normal place was set before the frame was known: its content is on the screen.
  form->showNormal();
  EXPECT_TRUE(OnSomeScreen(form->geometry()))
      << form->geometry().x() << "," << form->geometry().y() << " " << form->geometry().width()
      << "x" << form->geometry().height();
  EXPECT_EQ(app->settings().Int(Key::kMainWindowState), 0);
  form->showMaximized();
  EXPECT_EQ(app->settings().Int(Key::kMainWindowState), 1);
  form->showFullScreen();
  EXPECT_EQ(app->settings().Int(Key::kMainWindowState), 2);
}

}  // namespace
}  // namespace telvane::ui
