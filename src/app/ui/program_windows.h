#pragma once

// The operator's program as one piece: the main window, its permanent children (preview, run
// order, editor), the hidden device windows, and every connection between them and the
// shell. The program makes one; window tests make the same one, so what they test is what
// the operator gets.

#include <QPointer>
#include <memory>

#include "app/editor_link.h"
#include "app/ui/main_form.h"
#include "app/ui/station_lights.h"
#include "devices/ui/ibm.h"
#include "editor/slug_dialog.h"
#include "formats/ui/file_io.h"
#include "prompt/ui/vga_control_screen.h"
#include "prompt/ui/vga_cue_screen.h"

namespace telvane::app {
class Application;
}

namespace telvane::ui {

class TEditScreen;
class FindWindows;
class TPromptOutput;
class TPromptWindows;
class TSerialWindows;
class TRunScreen;
class RunOrderShell;
class ProgrammeListWindows;
class BookmarkWindows;
class OverlayWindows;

class ProgramWindows : private app::EditorWindows {
 public:
  // The permanent windows, in order; the main window's creation runs first.
  explicit ProgramWindows(app::Application& app);
  ~ProgramWindows() override;
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  // Shows the main window at its place and starts the start-up states; the editor's last
  // acts of creation reopen the auxiliary windows left open.
  void Start();

  TMainForm& main_form() { return main_form_; }
  TPromptOutput* preview() const { return preview_; }
  TRunScreen* run_screen() const { return run_screen_; }
  // The editor now; null while it is closed (Help > Restore Edit Form makes it again).
  TEditScreen* edit_screen() const { return edit_screen_.data(); }
  RunOrderShell& run_order_shell() { return *run_order_shell_; }
  TPromptWindows& prompt_windows() { return *prompt_windows_; }
  ProgrammeListWindows& programme_list() { return *programme_list_; }
  BookmarkWindows& bookmark_windows() { return *bookmark_windows_; }
  OverlayWindows& overlay_windows() { return *overlay_windows_; }
  app::EditorLink& editor_link() { return editor_link_; }

 private:
  // app::EditorWindows
  void StoryEdited(const store::e_object& line) override;
  void StoriesChanged() override;
  void PreviewChanged() override;

  void MakePreview();
  void MakeRunScreen();
  void MakeEditor();

  app::Application& app_;
  // The editor's story changes, edits while prompting and what follows every edit; it
  // outlives the editor.
  app::EditorLink editor_link_;
  TMainForm main_form_;
  TIbm prompt_card_form_;
  TFileIo file_io_form_;
  TVgaControlScreen vga_control_screen_;
  TVgaCueScreen vga_cue_screen_;
  TPromptOutput* preview_ = nullptr;
  TRunScreen* run_screen_ = nullptr;
  QPointer<TEditScreen> edit_screen_;
  std::unique_ptr<editor::SlugDialog> slug_dialog_;
  std::unique_ptr<FindWindows> find_windows_;
  RunOrderShell* run_order_shell_ = nullptr;  // a child of the main window
  std::unique_ptr<TPromptWindows> prompt_windows_;
  ProgrammeListWindows* programme_list_ = nullptr;  // a child of the main window
  BookmarkWindows* bookmark_windows_ = nullptr;     // a child of the main window
  OverlayWindows* overlay_windows_ = nullptr;       // a child of the main window
  std::unique_ptr<TStationLights> station_lights_;
  std::unique_ptr<TSerialWindows> serial_windows_;
};

}  // namespace telvane::ui
