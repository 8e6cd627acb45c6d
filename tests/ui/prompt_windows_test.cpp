// The windows that follow the prompt, in the running program under the offscreen platform:
// the preview's cue marker dragged by the operator moves the card's cue.

#include "app/ui/prompt_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "app/application.h"
#include "app/ui/main_form.h"
#include "devices/set_up_block.h"
#include "editor/ui/edit_screen.h"
#include "prompt/ui/prompt_output.h"
#include "runorder/ui/run_screen.h"
#include "program_under_test.h"

namespace telvane::ui {
namespace {

void Mouse(QWidget* widget, QEvent::Type type, QPoint at) {
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

TEST(PromptWindows, DraggingThePreviewsCueMarkerSetsTheCardsCue) {
  telvane::testing::TempDir dir;
  testing::CopyProgramData(dir);
  telvane::testing::VirtualHost vh;
  testing::ProgramUnderTest program(vh, dir.path());
  app::Application& app = program.app;
  TPromptOutput* preview = program.preview();
  TPromptWindows& windows = program.windows.prompt_windows();
  ASSERT_NE(app.prompt_output()->soft_card(), nullptr);
  ASSERT_NE(windows.presenter_view(), nullptr);

  // "Cue" 3 on 625 lines: the marker at 3 * 175 / 560 = 0 pixels.
  ASSERT_EQ(preview->CueShown(), 0);
  Mouse(preview, QEvent::MouseButtonPress, {4, 3});
  Mouse(preview, QEvent::MouseMove, {4, 53});
  EXPECT_EQ(preview->CueShown(), 50);
  Mouse(preview, QEvent::MouseButtonRelease, {4, 53});
  const int cue = devices::CueFromPreviewDrag(50, devices::GeometryOf(app.settings()));
  EXPECT_EQ(cue, 160);
  EXPECT_EQ(app.settings().Int(config::Key::kPcCardCue), cue);
  EXPECT_EQ(preview->CueShown(), devices::PreviewCueTop(devices::GeometryOf(app.settings()), cue));
  // The card took the set-up block: its marker is on the new line.
  EXPECT_EQ(app.prompt_output()->soft_card()->CueRow(), cue);

  // Dragged past the last place, the marker stops there.
  Mouse(preview, QEvent::MouseButtonPress, {4, *preview->CueShown() + 2});
  Mouse(preview, QEvent::MouseMove, {4, 400});
  EXPECT_EQ(preview->CueShown(), 159);
  Mouse(preview, QEvent::MouseButtonRelease, {4, 400});
  EXPECT_EQ(app.settings().Int(config::Key::kPcCardCue), 159 * 560 / 175);
}

}  // namespace
}  // namespace telvane::ui
