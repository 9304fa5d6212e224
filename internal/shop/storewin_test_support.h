// Test support of the store window and card: store rows made in one line.
#pragma once

#include <functional>
#include <string>

#include "shop/live.h"

namespace bd::shop::testing {

// Row is a store row named name, changed by edit.
inline ScanRow Row(std::string name, const std::function<void(ScanRow&)>& edit = {}) {
  ScanRow r;
  r.name = std::move(name);
  if (edit) edit(r);
  return r;
}

}  // namespace bd::shop::testing
