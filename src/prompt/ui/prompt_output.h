#pragma once

// The prompt preview: the presenter's prompt at one third of its size, drawn by the prompt
// renderer into an image of colour numbers and shown through the eight-colour table.

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "prompt/idle_page.h"
#include "prompt/preview.h"
#include "prompt/preview_caret.h"
#include "prompt/prompt_render.h"

class QKeyEvent;

namespace telvane::ui {

// Colour numbers shown through the eight-colour table.
QImage PreviewToImage(const prompt::PreviewImage& image);

class TPromptOutput : public QWidget {
  Q_OBJECT

 public:
  explicit TPromptOutput(const prompt::PromptRenderer& renderer, QWidget* parent = nullptr);

  // Where the preview starts: while prompting the engine's preview top, otherwise the top of
  // the script.
  void SetTopSource(std::function<prompt::PromptPosition()> top) { top_ = std::move(top); }
  // While nothing is prompted the preview shows the card's idle page: the look, or nothing
  // while prompting.
  void SetIdleSource(std::function<std::optional<prompt::IdlePageLook>()> idle) {
    idle_ = std::move(idle);
  }
  // Whether the idle page is what the preview shows while nothing is prompted: so after a
  // stop, until the operator positions the preview on the script (a story chosen, an edit).
  void SetIdleShown(bool shown) {
    idle_shown_ = shown;
    update();
  }
  // A blanked prompt shows black until the next draw.
  void SetBlack(bool black);
  // What the card shows over or instead of the script: page draws a whole page (a prompt
  // message) and yields true when it did; band draws the background band over the rest.
  void SetOverlaySources(std::function<bool(prompt::PreviewImage&)> page,
                         std::function<void(prompt::PreviewImage&)> band) {
    page_ = std::move(page);
    band_ = std::move(band);
  }

  // While prompting the preview shows the editor's caret and a click places it.
  void SetPromptingSource(std::function<bool()> prompting) { prompting_ = std::move(prompting); }
  // The editor's caret: its line and column.
  void SetCaretSource(std::function<prompt::CaretPlace()> caret) { caret_ = std::move(caret); }
  // Places the editor's caret at a line and column.
  void SetCaretPlacer(std::function<void(store::e_object*, int)> placer) {
    placer_ = std::move(placer);
  }

  // The cue marker's top in pixels from the preview's top; nothing while the cue is off.
  void SetCueSource(std::function<std::optional<int>()> cue_top) { cue_top_ = std::move(cue_top); }
  // The marker as drawn now (while dragged, where the pointer holds it).
  std::optional<int> CueShown() const;

  // The caret as drawn now, in window coordinates; nothing while it is hidden.
  std::optional<prompt::PreviewCaret> CaretShown() const;

 signals:
  // A click while prompting: the editor should take the focus.
  void EditorFocusWanted();
  // Typing in the preview belongs to the editor.
  void KeyForEditor(QKeyEvent* event);
  // The cue marker was dragged to marker_top pixels from the top.
  void CueDragged(int marker_top);
  // Drawing the preview failed; it keeps what it showed. text is for the status line.
  void DrawingFailed(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  prompt::PreviewFrame Frame() const;
  // The preview's picture now; throws what drawing it throws.
  QImage DrawFrame();
  bool Prompting() const { return prompting_ && prompting_(); }
  void RestartBlink();

  const prompt::PromptRenderer& renderer_;
  std::function<prompt::PromptPosition()> top_;
  std::function<std::optional<prompt::IdlePageLook>()> idle_;
  bool idle_shown_ = true;
  std::function<bool(prompt::PreviewImage&)> page_;
  std::function<void(prompt::PreviewImage&)> band_;
  prompt::FontFaces idle_faces_;
  std::function<bool()> prompting_;
  std::function<prompt::CaretPlace()> caret_;
  std::function<void(store::e_object*, int)> placer_;
  QTimer blink_;
  bool caret_on_ = false;
  bool black_ = false;
  std::function<std::optional<int>()> cue_top_;
  std::optional<int> dragged_cue_;
  QImage shown_;  // the marker's top while it is dragged
  int grab_offset_ = 0;
};

}  // namespace telvane::ui
