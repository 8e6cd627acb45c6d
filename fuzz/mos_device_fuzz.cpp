// Any bytes from a newsroom system, in either encoding and cut at a point the input chooses:
// never a crash, every reply whole, and the script's links hold.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "newsroom/mos_device.h"
#include "runorder/headless_run_order.h"
#include "support/fixed_measure.h"
#include "support/quiet_notices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telvane;
  if (size < 2) return 0;
  testing::FixedMeasure measure;
  testing::QuietNotices notices;
  store::ScriptStore store(measure, notices);
  store.NewScript();
  runorder::HeadlessRunOrderObserver observer;
  runorder::HeadlessRunOrderDialogs dialogs;
  runorder::RunOrder run(store, observer, dialogs);
  newsroom::MosDeviceSettings settings;
  settings.mos_id = "PROMPTER";
  settings.unicode = (data[0] & 1) != 0;
  settings.buffer_limit = 1u << 16;
  // The story body's choices come from the same byte.
  settings.body.enps_brackets = (data[0] & 2) != 0;
  settings.body.prompt_items = (data[0] & 4) != 0;
  settings.body.accept_cr = (data[0] & 8) != 0;
  settings.body.max_crets = 1 + (data[0] >> 6);
  settings.delete_after_hours = (data[0] & 16) != 0 ? 1 : -1;
  const bool cloaking = (data[0] & 32) != 0;
  settings.cloak_unnumbered = cloaking;
  settings.cloak_empty = cloaking;
  settings.body.caption_presenter = cloaking;
  if (cloaking) settings.body.presenters = {"ANNA", "BOB"};
  const std::size_t chunk = 1 + data[1] % 64;
  newsroom::MosDevice device(run, settings);
  const int slot = *device.Connect();
  const std::span<const std::uint8_t> bytes(data + 2, size - 2);
  const platform::LocalTime now{2026, 12, 13, 5, 0, 0};
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    const newsroom::MosOutput out =
        device.Receive(slot, bytes.subspan(at, std::min(chunk, bytes.size() - at)), now);
    for (const auto& reply : out.replies) {
      if (settings.unicode && reply.size() % 2 != 0) std::abort();
    }
    if (out.drop) break;
  }
  if (store.CheckScriptLinks().code != 0) std::abort();
  // The event window's commands on whatever running orders arrived.
  for (const newsroom::MosRunningOrder& ro : std::vector(device.running_orders())) {
    device.ToggleRunningOrderTiming(ro.ro_id);
    const store::r_object* first = device.FirstStoryOf(ro.ro_id);
    if (first != nullptr && first->remote_key != ro.ro_id) std::abort();
  }
  if (store.CheckScriptLinks().code != 0) std::abort();
  return 0;
}
