// Test support of the store window and card: store rows made in one line.
#pragma once

#include <functional>
#include <string>

#include "shop/live.h"
#include "shop/storewin.h"

namespace bd::shop::testing {

// Row is a store row named name, changed by edit.
inline ScanRow Row(std::string name, const std::function<void(ScanRow&)>& edit = {}) {
  ScanRow r;
  r.name = std::move(name);
  if (edit) edit(r);
  return r;
}

// kStoreSection is the store view's section as the widget lays it out for
// a window 400 wide, with its close control 205.
inline const ControlLayout kStoreSection = {{76, {78, 86, 24, 24}},
                                            {77, {144, 86, 24, 24}},
                                            {79, {302, 86, 84, 24}},
                                            {62, {14, 118, 372, 28}},
                                            {205, {364, 4, 26, 24}}};

}  // namespace bd::shop::testing
