#include "img/scan.h"

#include <gtest/gtest.h>

#include <vector>

namespace bd::img {
namespace {

TEST(SkipOutside, FindsTheFirstPixelInsideTheBoundsFromAnyStart) {
  // Every row length around the four-pixel steps, the one pixel that may be
  // inside at every place, with each channel just outside, on the bounds,
  // and alpha anything; rows of exactly n pixels (a read past them fails the
  // sanitizer build).
  const RGBA lo{100, 50, 20, 0}, hi{120, 60, 30, 0};
  struct Pixel {
    RGBA p;
    bool inside;
  };
  const Pixel pixels[] = {
      {{100, 50, 20, 0}, true},    {{120, 60, 30, 255}, true},  {{110, 55, 25, 7}, true},
      {{99, 55, 25, 255}, false},  {{121, 55, 25, 255}, false}, {{110, 49, 25, 255}, false},
      {{110, 61, 25, 255}, false}, {{110, 55, 19, 255}, false}, {{110, 55, 31, 255}, false},
  };
  const RGBA outside{0, 255, 255, 255};
  for (int n = 0; n <= 11; ++n) {
    for (int at = 0; at < n; ++at) {
      for (const Pixel& px : pixels) {
        std::vector<uint8_t> row;
        for (int x = 0; x < n; ++x) {
          const RGBA c = x == at ? px.p : outside;
          row.insert(row.end(), {c.r, c.g, c.b, c.a});
        }
        for (int from = 0; from <= n; ++from) {
          const int want = px.inside && at >= from ? at : n;
          EXPECT_EQ(SkipOutside(row.data(), from, n, lo, hi), want)
              << "n " << n << " at " << at << " pixel " << int(px.p.r) << "," << int(px.p.g) << ","
              << int(px.p.b) << " from " << from;
        }
      }
    }
  }
}

}  // namespace
}  // namespace bd::img
