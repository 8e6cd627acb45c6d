#include "app/run_order_link.h"

#include "app/application.h"

namespace telvane::app {

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxKind;

std::string RunOrderLink::Join(const runorder::MessagePieces& pieces) const {
  std::string text;
  for (const runorder::MessagePiece& piece : pieces) {
    if (!text.empty()) text += ' ';
    if (const int* n = std::get_if<int>(&piece)) {
      text += app_.MessageText(*n);
    } else {
      text += std::get<std::string>(piece);
    }
  }
  return text;
}

// The preview holds still from the first freeze; the engine remembers where the card is and,
// once the last release comes, sends the page again from there, so the presenter never reads
// a stale next story and is not thrown back to the top of the current one.
void RunOrderLink::FreezePrompt() {
  if (frozen_++ == 0 && app_.engine().prompting()) app_.engine().RememberFeed();
}

void RunOrderLink::ReleasePrompt() {
  if (frozen_ > 0 && --frozen_ == 0) app_.engine().EditDone();
}

void RunOrderLink::RunOrderChanged() {
  if (windows_ != nullptr) windows_->RunOrderChanged();
  app_.RefreshScriptWindows();
}

void RunOrderLink::SelectionChanged(store::r_object* /*first*/, store::r_object* /*last*/) {
  if (windows_ != nullptr) windows_->SelectionChanged();
}

void RunOrderLink::ScrollRowToTop(int row) {
  if (windows_ != nullptr) windows_->ScrollRowToTop(row);
}

void RunOrderLink::ShowInEditor(store::r_object* entry) {
  app_.ShowStoryInEditor(entry);
}

void RunOrderLink::RefreshEditor() {
  app_.RefreshScriptWindows();
}

void RunOrderLink::TimingChanged() {
  if (windows_ != nullptr) windows_->TimingChanged();
}

void RunOrderLink::ProgrammeListChanged() {
  if (windows_ != nullptr) windows_->RunOrderChanged();
  app_.programmes().RunOrderChangedProgrammes();
}

void RunOrderLink::EntryRemoved(const store::r_object& entry) {
  if (windows_ != nullptr) windows_->EntryRemoved(entry);
}

void RunOrderLink::ReferencesMoved(const store::r_object& from, store::r_object& to) {
  if (windows_ != nullptr) windows_->ReferencesMoved(from, to);
}

void RunOrderLink::AirStoryChanged(store::r_object* entry, bool /*story_changed*/) {
  // The remote control client ("&&B") and the remote-status notification are sent by those
  // links; neither is part of this program yet.
  if (windows_ != nullptr) windows_->AirStoryChanged(entry);
}

void RunOrderLink::BackgroundMessage(const std::string& slug_text) {
  // The story on air names itself in the band as well as in the editor's message entry.
  app_.overlays().SetBackgroundMessage(slug_text);
  if (app_.view() != nullptr) app_.view()->SetBackgroundMessage(slug_text);
}

void RunOrderLink::PromptJumpTo(store::r_object* entry) {
  if (entry != nullptr) app_.engine().JumpToLine(entry->line);
}

void RunOrderLink::PromptResumeOn(store::e_object* line) { app_.engine().JumpToLine(line); }

void RunOrderLink::PromptRestartOn(store::r_object* entry) {
  if (entry != nullptr) app_.engine().JumpToLine(entry->line);
}

void RunOrderLink::PromptRebuild() {
  // The order changed under the card: the page goes again from where it is.
  app_.engine().RememberFeed();
  app_.engine().EditDone();
}

void RunOrderLink::PromptStopRequested() { app_.engine().RequestStop(); }

void RunOrderLink::PromptReposition() {
  // The AIR story stays where the presenter reads it: a re-send from the remembered place
  // rather than a jump to the top of the story.
  PromptRebuild();
}

bool RunOrderLink::DeleteThroughMos(store::r_object& /*entry*/) {
  // No MOS story list is held here: the story is deleted locally.
  return false;
}

void RunOrderLink::Information(const runorder::MessagePieces& text) {
  app_.Ask(Join(text), BoxKind::kInformation, BoxButtons::kOk);
}

bool RunOrderLink::Confirm(const runorder::MessagePieces& text, runorder::Buttons buttons) {
  const bool yes = buttons == runorder::Buttons::kYesCancel;
  const BoxAnswer answer = app_.Ask(Join(text), BoxKind::kConfirmation,
                                    yes ? BoxButtons::kYesNoCancel : BoxButtons::kOkCancel);
  return answer == (yes ? BoxAnswer::kYes : BoxAnswer::kOk);
}

void RunOrderLink::StatusMessage(const runorder::MessagePieces& text) {
  app_.ShowStatusMessage(Join(text));
}

}  // namespace telvane::app
