#include "img/scan.h"

#include <gtest/gtest.h>

#include <vector>

namespace bd::img {
namespace {

TEST(SkipRedBelow, FindsTheFirstRedAtOrAboveTheFloorFromAnyStart) {
  // Every row length around the four-pixel steps, the red pixel at every
  // place, just below and at the floor; the other channels are bright so
  // only red may count.
  for (int n = 0; n <= 11; ++n) {
    for (int at = -1; at < n; ++at) {
      for (uint8_t red : {uint8_t(139), uint8_t(140), uint8_t(255)}) {
        std::vector<uint8_t> row(static_cast<size_t>(4 * n), 255);
        for (int x = 0; x < n; ++x) row[static_cast<size_t>(4 * x)] = 139;
        if (at >= 0) row[static_cast<size_t>(4 * at)] = red;
        for (int from = 0; from <= n; ++from) {
          const int want = at >= from && red >= 140 ? at : n;
          EXPECT_EQ(SkipRedBelow(row.data(), from, n, 140), want)
              << "n " << n << " at " << at << " red " << int(red) << " from " << from;
        }
      }
    }
  }
}

}  // namespace
}  // namespace bd::img
