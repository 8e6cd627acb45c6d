/*
 * RecordingView implements ShellView by keeping the last text or flag, or a call count, for each
 * call, so tests can inspect what the shell asked of its windows. ShellTest owns the temporary
 * program directory, the virtual host, the view, a log and the application. Start creates the
 * Application, and RunStartup ticks the timer until start-up finishes. Tests call Start before
 * using app, and they restart by resetting app and calling Start again. AskedTexts gives the texts
 * of the questions recorded by the host's dialogs.
 */
#pragma once

// An Application on the virtual host, in a temporary program directory made from the
// shipped data, with a view that records what the shell asked of its windows.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/shell_view.h"
#include "support/temp_dir.h"
#include "support/virtual_host.h"

namespace telvane::app {

class RecordingView : public ShellView {
 public:
  void SetStatusText(std::string_view text, std::uint32_t background, std::uint32_t) override {
    status = std::string(text);
    status_background = background;
  }
  void SetMainCaption(std::string_view c) override { caption = std::string(c); }
  void RefreshMessageList(const std::deque<std::string>& entries) override {
    list_refreshes.push_back(entries.size());
  }
  void OpenConfigChooser(ConfigChooser& chooser) override {
    if (on_chooser) on_chooser(chooser);
  }
  void ReleaseSplash() override { ++splash_releases; }
  bool RunOrderWindowExists() const override { return run_order_exists; }
  // Always reports an editor, so shell paths that need one go ahead.
  bool EditorExists() const override { return true; }
  void FocusRunOrderGrid() override {}
  void BringWorkWindowsToFront() override {}
  void RestoreAfterRefusedClose() override { ++refused_closes; }
  void CloseMainWindow() override {
    ++close_requests;
    // Answers the close through the application's CloseQuery only once app has been set, and keeps
    // the result in closed.
    if (app != nullptr) closed = app->CloseQuery(false);
  }
  void SetWindowsPasteEnabled(bool enabled) override { windows_paste = enabled; }
  void SetBusy(bool b) override { busy = b; }
  void SetReadOnlyPanel(std::string_view text) override { read_only = std::string(text); }
  void SetBackgroundMessage(std::string_view text) override { background = std::string(text); }
  void RecentFilesChanged() override { ++recent_changes; }
  void SetEditChanged(bool changed) override { edit_changed = changed; }
  void NewsroomChanged() override { ++newsroom_changes; }
  void ShowNewsroomFeatures() override { ++newsroom_features_shown; }
  void OpenSlugDialog() override { ++slug_dialogs; }
  void ShowTimeOfDay(std::string_view time) override { time_of_day = std::string(time); }
  void ShowInsertMode(bool insert) override { insert_mode = insert; }
  void RefreshScriptWindows() override { ++refreshes; }
  void StoreWindowPlaces() override { ++places_stored; }
  void ApplyConfiguration() override { ++configurations_applied; }
  void ReopenAuxiliaryWindows() override { ++reopens; }

  // Stays null unless a test sets it, in which case CloseMainWindow only counts the request.
  Application* app = nullptr;
  // Lets a test act on the configuration chooser when the shell opens it. If unset, the chooser is
  // left untouched.
  std::function<void(ConfigChooser&)> on_chooser;
  bool run_order_exists = true;
  std::string status;
  std::uint32_t status_background = 0;
  std::string caption;
  std::string background;
  std::vector<std::size_t> list_refreshes;
  int splash_releases = 0;
  int refused_closes = 0;
  int close_requests = 0;
  bool closed = false;
  bool windows_paste = false;
  bool busy = false;
  std::string read_only;
  int recent_changes = 0;
  bool edit_changed = false;
  int newsroom_changes = 0;
  int newsroom_features_shown = 0;
  int slug_dialogs = 0;
  std::string time_of_day;
  // Starts true, matching insert mode until the shell reports otherwise.
  bool insert_mode = true;
  int refreshes = 0;
  int places_stored = 0;
  int configurations_applied = 0;
  int reopens = 0;
};

class ShellTest : public ::testing::Test {
 protected:
  ShellTest();
  // Makes the application over the program directory; creation runs at once.
  void Start(std::vector<std::string> arguments = {});
  // Ticks the 50 ms timer until the start-up states are done.
  void RunStartup();
  std::vector<std::string> AskedTexts() const;

  // Members are destroyed in reverse order, so app goes first, before the log, view, host and
  // directory declared above it.
  testing::TempDir dir;
  testing::VirtualHost vh;
  RecordingView view;
  std::ostringstream log;
  std::unique_ptr<Application> app;
};

}  // namespace telvane::app
