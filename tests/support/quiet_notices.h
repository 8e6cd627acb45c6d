#pragma once

// Store notices for tests that read and write scripts without an operator: boxes are counted,
// questions refused, redraws ignored.

#include <string_view>

#include "store/store_options.h"

namespace telvane::testing {

class QuietNotices : public store::StoreNotices {
 public:
  void Information(int) override { ++boxes; }
  void InformationWithValue(int, std::string_view, int) override { ++boxes; }
  void Error(int) override { ++boxes; }
  bool Confirm(int) override {
    ++boxes;
    return false;
  }
  void ChangedPanel(bool) override {}
  void Redraw() override {}
  void MarkersChanged() override {}
  void RunOrderChanged() override {}
  void OpenSlugDialog() override {}
  int boxes = 0;
};

}  // namespace telvane::testing
