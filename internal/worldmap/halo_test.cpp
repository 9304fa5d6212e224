/*
 * Checks the glows from the geometry of one halo up to the lookups that choose what glows. The
 * first tests pin down the toolkit's halo: its margin and rounding, when the cache drops its
 * pictures, the order of the overlays and the two colours. The later ones run tables of cases
 * against whole Hot values, so a wrong rectangle, colour or hot flag fails alike. No test shares a
 * cache with another, and none needs a window.
 */
#include "worldmap/halo.h"

#include <gtest/gtest.h>

namespace bd::worldmap {
namespace halo_test {

// The last number is the margin, 10 logical pixels scaled and rounded, which is added on every
// side. At 1.5 it is 15, so x is 12 - 15 = -3 and the width 168 + 30 = 198.
TEST(HaloPlace, SizesAndPlaces) {
  struct Case {
    Rect r;
    double s;
    HaloPlace want;
  } cases[] = {
      {{8, 46, 112, 24}, 1.5, {-3, 54, 198, 66, 15}},
      {{8, 46, 112, 24}, 1, {-2, 36, 132, 44, 10}},
      {{0, 0, 1, 1}, 1.25, {-13, -13, 27, 27, 13}},  // 12.5 rounds away from zero
      {{10, 10, 20, 20}, 2, {0, 0, 80, 80, 20}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceHalo(c.r, c.s), c.want) << c.s << " " << c.r.w;
}

TEST(HaloCache, EmptiedPastItsBoundAndKeepsHits) {
  HaloCache cache;
  const gfx::Pixels* first = &cache.Picture(30, 30, false, 10, 6);
  EXPECT_EQ(first, &cache.Picture(30, 30, false, 10, 6)) << "a hit returns the kept picture";
  EXPECT_EQ(cache.Size(), 1u);
  cache.Picture(30, 30, true, 10, 6);  // the gold style is a picture of its own
  EXPECT_EQ(cache.Size(), 2u);
  // Widths 42 to 72 add 31 pictures to the two already kept, which fills the cache to the most it
  // holds before a new size empties it.
  for (int i = 2; i < 33; ++i) cache.Picture(40 + i, 30, false, 10, 6);
  EXPECT_EQ(cache.Size(), 33u);
  // From here on the pointer taken at the start must not be followed, as its picture went with the
  // others.
  const gfx::Pixels& fresh = cache.Picture(200, 30, false, 10, 6);
  EXPECT_EQ(cache.Size(), 1u) << "the next new size empties the cache";
  EXPECT_TRUE(cache.Has(200, 30, false));
  EXPECT_EQ(fresh.size(), 200u * 30 * 4);
}

// An overlay starts 10 pixels left of its rectangle, so a gives 0 and b gives 90. A rectangle
// without area is skipped and the other still drawn.
TEST(HaloOverlays, SecondRectangleFirstAndShapesDrawNothing) {
  HaloCache cache;
  const Rect a{10, 10, 40, 20}, b{100, 10, 30, 20};
  struct Case {
    HotSpot spot;
    std::vector<int> xs;  // the overlays' left edges, in order
  } cases[] = {
      {{.r = a}, {0}},
      {{.r = a, .r2 = b}, {90, 0}},
      {{.r = {10, 10, 0, 20}, .r2 = b}, {90}},
      {{.r = a, .r2 = b, .shape = true}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> xs;
    for (const ui::Overlay& o : HaloOverlays(c.spot, 1, cache)) {
      EXPECT_EQ(o.pix.size(), static_cast<size_t>(o.w) * o.h * 4);
      xs.push_back(o.x);
    }
    EXPECT_EQ(xs, c.xs);
  }
}

TEST(HaloPixels, GoldAndMintDiffer) {
  HaloCache cache;
  // Both pictures are copied, so they stay valid whatever the cache does on the next request.
  const gfx::Pixels mint = cache.Picture(40, 40, false, 10, 6);
  const gfx::Pixels gold = cache.Picture(40, 40, true, 10, 6);
  // The centre pixel carries the fill: mint is greener than red, gold redder
  // than blue (BGRA order).
  const size_t c = (20 * 40 + 20) * 4;
  // Pixel (20, 20) starts at byte 3280, so this compares green at 3281 with red at 3282.
  EXPECT_GT(mint[c + 1], mint[c + 2]);
  EXPECT_GT(gold[c + 2], gold[c + 0]);
}

// No two rectangles are equal, so a lookup that returns the wrong control cannot pass by chance.
// With two tabs, 2 is the first index out of range.
WorldLayout Controls() {
  WorldLayout l;
  l.close = {400, 8, 28, 28};
  l.tabs = {{10, 8, 80, 28}, {92, 8, 80, 28}};
  l.lists = {200, 50, 60, 24};
  l.search = {8, 50, 60, 24};
  l.zoomMinus = {10, 400, 20, 20};
  l.zoomPlus = {80, 400, 20, 20};
  l.zoomReset = {110, 400, 30, 20};
  l.sizeReset = {300, 400, 30, 20};
  l.bottom = {340, 400, 60, 20};
  l.here = {300, 50, 90, 24};
  l.favs = {70, 50, 60, 24};
  l.allStats = {140, 50, 50, 24};
  return l;
}

TEST(WorldHotSpot, EveryControlOfTheIslandView) {
  const WorldLayout l = Controls();
  struct Case {
    WorldHit hit;
    bool chosen;
    Hot want;
  } cases[] = {
      {{kHitClose, 0}, false, {{.r = l.close}, true}},
      {{kHitTab, 1}, false, {{.r = l.tabs[1]}, true}},
      {{kHitTab, 2}, false, {}},
      {{kHitTab, -1}, false, {}},
      {{kHitLists, 0}, false, {}},
      {{kHitLists, 0}, true, {{.r = l.lists}, true}},
      {{kHitSearch, 0}, false, {{.r = l.search}, true}},
      {{kHitZoomStep, -1}, false, {{.r = l.zoomMinus}, true}},
      {{kHitZoomStep, 1}, false, {{.r = l.zoomPlus}, true}},
      {{kHitZoomStep, 0}, false, {{.r = l.zoomReset}, true}},
      {{kHitSizeReset, 0}, false, {{.r = l.sizeReset}, true}},
      {{kHitBottom, 0}, true, {{.r = l.bottom}, true}},
      {{kHitHere, 0}, false, {{.r = l.here}, true}},
      {{kHitFavs, 0}, false, {{.r = l.favs}, true}},
      {{kHitAllStats, 0}, false, {{.r = l.allStats, .gold = true}, true}},
      {{kHitCaption, 0}, false, {}},
      {{kHitSpot, 3}, false, {}},
      {{kHitStage, 0}, false, {}},
      {{kHitZoomTrack, 0}, false, {}},
      {{kHitGrip, 0}, false, {}},
      {{kHitAlphaTrack, 0}, false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(WorldHotSpot(c.hit, c.chosen, l), c.want) << c.hit.kind << "/" << c.hit.index;
  WorldLayout none = l;
  none.allStats = {};
  // Only hot is compared, because Lit keeps the gold flag and the result would not equal an empty
  // Hot.
  EXPECT_FALSE(WorldHotSpot({kHitAllStats, 0}, true, none).hot) << "an absent button never glows";
}

TEST(SearchNameSpot, StartsRoomsAndLinesOutOfView) {
  const Rect list{100, 200, 300, 260};
  struct Case {
    SearchName n;
    Hot want;
  } cases[] = {
      {{list, 5, 3, 10, false, false, 80, 40}, {{.r = {129, 255, 86, 20}}, true}},
      {{list, 3, 3, 10, true, true, 80, 0}, {{.r = {131, 203, 86, 20}}, true}},
      {{list, 3, 3, 10, true, false, 80, 0}, {{.r = {105, 203, 86, 20}}, true}},
      {{list, 3, 3, 10, false, false, 500, 40}, {{.r = {129, 203, 222, 20}}, true}},  // cut to its room
      {{list, 3, 3, 10, true, true, 500, 0}, {{.r = {131, 203, 258, 20}}, true}},
      {{list, 2, 3, 10, false, false, 80, 40}, {}},   // above the scroll
      {{list, 13, 3, 10, false, false, 80, 40}, {}},  // below the visible lines
      {{list, 3, 3, 10, false, false, 80, 256}, {}},  // no room
      {{list, 3, 3, 10, false, false, 0, 40}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchNameSpot(c.n), c.want) << c.n.line << " " << c.n.nameW;
}

}  // namespace halo_test
}  // namespace bd::worldmap
