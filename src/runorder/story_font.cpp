/*
 * Builds the "Change Story Font" list from the settings and applies a chosen entry.
 * ApplyStoryFontChoice turns the 1-based choice into a font index, and with presenters on a
 * presenter number, and calls RunOrder::ChangeStoryFont, which marks each selected story's lines
 * with the presenter and uses SetStoryFont to rewrite their font bits and rebreak the text. The
 * prompt is frozen around the change and rebuilt afterwards.
 */
#include "runorder/story_font.h"

#include <algorithm>

#include "runorder/story_status.h"
#include "store/line_fit.h"

namespace telvane::runorder {

StoryFontList StoryFontEntries(const config::Settings& s) {
  StoryFontList list;
  list.presenters = s.Bool(config::Key::kPresenterEnabled);
  if (list.presenters) {
    for (int n = 1; n <= config::Settings::kPresenters; ++n) {
      list.entries.push_back(std::to_string(n) + " " + s.Presenter(n).name);
    }
    return list;
  }
  for (int n = 0; n < config::Settings::kPromptFonts; ++n) {
    const config::PromptFontSetting& f = s.PromptFont(n);
    list.entries.push_back(std::to_string(n + 1) + " " + f.name + " " +
                           std::to_string(f.prompt_size) + " " + std::to_string(f.edit_size));
  }
  return list;
}

int ApplyStoryFontChoice(RunOrder& run, const config::Settings& s, int choice) {
  const StoryFontList list = StoryFontEntries(s);
  if (choice < 1 || choice > static_cast<int>(list.entries.size())) return kNoStoryFontChosen;
  if (list.presenters) {
    // The presenter's font setting is limited to 1..8 and made 0-based; choice 3 with font 12
    // gives font index 7. Font entries pass presenter 0.
    run.ChangeStoryFont(std::clamp(s.Presenter(choice).font, 1, 8) - 1, choice);
  } else {
    run.ChangeStoryFont(choice - 1, 0);
  }
  return 0;
}

void SetStoryFont(store::ScriptStore& store, store::r_object& story, int font) {
  if (story.line == nullptr) return;
  // Only the font bits of each style byte change; font is taken modulo 8 and other style bits are
  // kept.
  const auto bits = static_cast<char>((font & 7) << store::style_bit::kFontShift);
  e_object* last = LastLineOfStory(store, story.line);
  for (e_object* l = story.line;; l = l->next) {
    for (std::string* style : {&l->style_a, &l->style_b}) {
      for (char& c : *style) {
        c = static_cast<char>((c & ~store::style_bit::kFontMask) | bits);
      }
    }
    if (l == last) break;
  }
  // Other fonts have other widths: the slug and the story's paragraphs are broken again.
  e_object* l = store::RefitLine(store, story.line)->next;
  while (l != store.edit_tail() && !store::IsMargin(*l) && !store::IsSlugLine(*l)) {
    l = store::RewrapParagraph(store, l);
  }
}

void RunOrder::ChangeStoryFont(int font, int presenter) {
  std::vector<r_object*> selected = SelectedEntries();
  // The run_end entry can be selected but is no story, so it is dropped before anything changes.
  std::erase(selected, run_end());
  if (selected.empty()) return;
  // Changed runs before PromptRebuild so the rebuilt prompt sees the new fonts.
  observer_.FreezePrompt();
  for (r_object* story : selected) {
    if (story->line == nullptr) continue;
    story->story_presenter = presenter;
    e_object* last = LastLineOfStory(store_, story->line);
    for (e_object* l = story->line;; l = l->next) {
      l->presenter = presenter;
      if (l == last) break;
    }
    SetStoryFont(store_, *story, font);
  }
  Changed();
  observer_.PromptRebuild();
  observer_.ReleasePrompt();
}

}  // namespace telvane::runorder
