// The event window's commands on a whole running order.

#include <algorithm>

#include "newsroom/mos_device.h"
#include "runorder/story_status.h"

namespace telvane::newsroom {

MosDevice::TimingToggle MosDevice::ToggleRunningOrderTiming(const std::string& ro_id) {
  if (FindRunningOrder(ro_id) == nullptr) return TimingToggle::kUnknown;
  // Every version of its stories, a pending one beside the story on air included.
  std::vector<store::r_object*> stories = run_.Stories();
  std::erase_if(stories, [&](const store::r_object* e) { return e->remote_key != ro_id; });
  if (stories.empty()) return TimingToggle::kUnknown;
  if (run_.store().prompting() &&
      std::find(stories.begin(), stories.end(), run_.air_story()) != stories.end()) {
    return TimingToggle::kOnAir;
  }
  const bool leave_out = std::any_of(stories.begin(), stories.end(), [](const store::r_object* e) {
    return !runorder::IsInactive(*e);
  });
  run_.BeginNewsroomChange();
  for (store::r_object* e : stories) runorder::SetInactive(run_.store(), *e, leave_out);
  run_.EndNewsroomChange();
  return leave_out ? TimingToggle::kLeftOut : TimingToggle::kCounted;
}

store::r_object* MosDevice::FirstStoryOf(const std::string& ro_id) const {
  // The run order follows the running order, so its first entry is the first story; a pending
  // version stands after the story it replaces.
  for (store::r_object* e : run_.Stories()) {
    if (e->remote_key == ro_id) return e;
  }
  return nullptr;
}

}  // namespace telvane::newsroom
