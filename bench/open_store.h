// The player's own store as the store benchmarks draw it: three rows, one of
// them an expensive item, and the meso box.
#pragma once

#include "testkit/frame.h"

namespace bd::bench {

inline testkit::StoreWindowLook OpenStore() {
  testkit::StoreWindowLook store;
  store.findable = true;
  store.title = "Cheap potions and gloves";
  store.rows = {testkit::StoreRowLook{"Red Potion", 1, 50, 250, testkit::StoreShade::kNormal},
                testkit::StoreRowLook{"Work Gloves", 1, 1500000, 0, testkit::StoreShade::kNormal},
                testkit::StoreRowLook{"Blue Potion", 1, 120, 100, testkit::StoreShade::kNormal}};
  store.mesos = 1500;
  return store;
}

}  // namespace bd::bench
