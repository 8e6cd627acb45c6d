// The main window under the offscreen platform: frame, status line, MDI children.

#include "app/ui/main_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <filesystem>

#include "app/application.h"
#include "app/editor_link.h"
#include "editor/ui/edit_screen.h"
#include "prompt/ui/prompt_output.h"
#include "runorder/ui/run_screen.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

using MainFormTest = testing::ProgramTest;

TEST_F(MainFormTest, HoldsThePermanentChildrenWithTheirCaptions) {
  testing::ProgramUnderTest program(vh, dir.path());
  app::Application& app = program.app;
  // ProgramUnderTest builds the app and its windows on the test's host and directory.
  TMainForm& form = program.form();

  QStringList captions;
  for (QMdiSubWindow* sub : form.mdi_area()->subWindowList()) captions << sub->windowTitle();
  // Exactly three MDI children, in this order.
  EXPECT_EQ(captions, (QStringList{"Prompt Preview", "Run Order", "Script"}));
  EXPECT_TRUE(form.windowTitle().contains("Telvane 32 - Prompting"));
  // Eleven menus, the first titled with message 46.
  EXPECT_EQ(form.menuBar()->actions().size(), 11);
  EXPECT_EQ(form.menuBar()->actions().first()->text().toStdString(), app.MessageText(46));
  EXPECT_EQ(form.status_line()->text(), QStringLiteral("Telvane Started"));

  // A click on the status line opens the message list with that entry.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // A press at (5, 5) on the status line opens MessageList, holding the single startup message.
  QApplication::sendEvent(form.status_line(), &press);
  auto* list = form.findChild<QListWidget*>(QStringLiteral("MessageList"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 1);
  EXPECT_TRUE(list->item(0)->text().endsWith(QStringLiteral("Telvane Started")));
}

TEST_F(MainFormTest, CloseBoxRunsTheCloseQuery) {
  // The app and the form are built by hand, so closing goes through the form's own close query.
  app::Application app(vh.host(), dir.path(), {}, nullptr);
  TMainForm form(app);
  form.show();
  vh.dialogs.answers = {platform::BoxAnswer::kCancel};
  // Cancel makes the close query refuse, so close() returns false and the form stays shown; Ok
  // lets it close, and both tries ask message 1423.
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  vh.dialogs.answers = {platform::BoxAnswer::kOk};
  EXPECT_TRUE(form.close());
  ASSERT_EQ(vh.dialogs.asked.size(), 2u);
  EXPECT_EQ(vh.dialogs.asked[0].text, app.MessageText(1423));
}

}  // namespace
}  // namespace telvane::ui
