/*
 * Pins the pixel geometry of the drops strip and the sort captions, and the lookup from a point to
 * a sort key. The strip cases go through LayoutStrip alone; the caption cases build a Shape, lay
 * out its boxes with CaptionRows and probe them with SortAt, which lays out the same boxes again
 * for its hit test. Expected values are written as plain numbers, so a changed width or gap in the
 * layout shows up here.
 */
#include "cards/strip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bd::cards {
namespace {

TEST(Strip, SlotsArrowsAndClampedFirst) {
  struct Case {
    int width, drops, first;
    int wantFirst, wantPer, wantShown;
    bool arrows;
    int firstIconX;
  } cases[] = {
      {300, 8, 0, 0, 8, 8, false, 0},    // (300 + 4) / 36 = 8 fit without arrows
      {300, 9, 0, 0, 7, 7, true, 22},    // one too many: (300 − 40) / 36 = 7, 22 in
      {300, 9, 10, 2, 7, 7, true, 22},   // past the end shows the last page: drops 2 to 8
      {300, 9, -3, 0, 7, 7, true, 22},   // below zero starts at the first
      {60, 3, 0, 0, 1, 1, true, 22},     // narrower than 68 still shows one icon
      {300, 0, 4, 0, 8, 0, false, 0},    // no drops, nothing to show
  };
  for (const Case& c : cases) {
    const Strip s = LayoutStrip({0, 100, c.width, 38}, c.drops, c.first);
    SCOPED_TRACE(testing::Message() << c.width << " wide, " << c.drops << " drops from " << c.first);
    EXPECT_EQ(s.first, c.wantFirst);
    EXPECT_EQ(s.per, c.wantPer);
    ASSERT_EQ(static_cast<int>(s.icons.size()), c.wantShown);
    // The arrow boxes stay zero when all drops fit, so a width above 0 tells that paging is on.
    EXPECT_EQ(s.left.w > 0, c.arrows);
    if (c.arrows) {
      EXPECT_EQ(s.left, (Rect{0, 100, 18, 38}));
      EXPECT_EQ(s.right, (Rect{c.width - 18, 100, 18, 38}));
    }
    if (!s.icons.empty()) {
      EXPECT_EQ(s.icons[0], (Rect{c.firstIconX, 103, 32, 32})) << "icons sit 3 below the strip's top";
      if (s.icons.size() > 1) {
        EXPECT_EQ(s.icons[1].x - s.icons[0].x, 36);
      }
    }
  }
}

TEST(Captions, TallColumnsRepeatAndBareMovesThemUp) {
  Shape tall;
  tall.maxH = 1000;
  const auto rows = CaptionRows(2, 12, tall);
  // Two columns of five captions: Name, Lv, EXP, Meso and Spawns.
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].key, "name");
  // x is 8 + 56 = 64, and the width is 478 − 336 = 142.
  EXPECT_EQ(rows[0].r, (Rect{64, 36, 142, 20})) << "the Name caption of a 478 column is 142 wide";
  EXPECT_EQ(rows[5].r.x, 490 + 56) << "the second column starts at 490";
  EXPECT_EQ(rows[2].align, 2);
  EXPECT_EQ(rows[1].align, 1);

  Shape bare = tall;
  bare.bare = true;
  EXPECT_EQ(CaptionRows(1, 3, bare)[0].r.y, 8);
  EXPECT_EQ(CaptionRows(1, 3, bare)[0].r.h, 20);

  Shape wide = tall;
  wide.wide = true;
  wide.maxW = 2000;
  EXPECT_TRUE(CaptionRows(1, 3, wide).empty()) << "full wide cards have no captions";
  EXPECT_EQ(SortAt(1, 3, {100, 20}, wide), "");
}

// A bare window has its close button at the right end of the captions' row:
// no caption reaches under it, in any look and column count, and the last
// one still has room for its word.
TEST(Captions, BareCaptionsClearTheClose) {
  struct Case {
    bool minimal;
    bool small;
    int cols;
  };
  for (const Case c : {Case{false, false, 1}, Case{false, false, 2}, Case{false, false, 3}, Case{true, false, 1},
                       Case{true, false, 2}, Case{true, true, 1}}) {
    Shape bare;
    bare.bare = true;
    bare.maxH = 1000;
    bare.minimal = c.minimal;
    bare.minSmall = c.small;
    const int cw = bare.CardWidth();
    // This has to be the window width that CaptionRows works out for itself (columns times card
    // width plus gap, plus 12). With another sum the close button tested here would not be the one
    // the captions were cut for.
    const int windowW = c.cols * (cw + 4) + 12;
    const Rect close = Tips(windowW, bare)[0].rect;
    const auto rows = CaptionRows(c.cols, 12, bare);
    ASSERT_FALSE(rows.empty());
    for (const Caption& cap : rows) {
      const bool overlaps = cap.r.x < close.x + close.w && close.x < cap.r.x + cap.r.w &&
                            cap.r.y < close.y + close.h && close.y < cap.r.y + cap.r.h;
      EXPECT_FALSE(overlaps) << cap.key << " under the close: minimal " << c.minimal << ", " << c.cols << " columns";
    }
    // Captions are shortened down to a width of 0 if need be, and an empty one could pass the
    // overlap check above, so the remaining width is tested too.
    EXPECT_GE(rows.back().r.w, 40) << "the last caption keeps room for its word: " << rows.back().key;
  }
}

TEST(Captions, MinimalCardsCaptionTheirFourColumns) {
  Shape minimal;
  minimal.minimal = true;
  minimal.maxH = 1000;
  const auto rows = CaptionRows(1, 3, minimal);
  ASSERT_EQ(rows.size(), 4u);
  // Large cards: 364 wide, picture 52, columns of max(72, (364 − 52 − 24) / 4) = 72 from 8 + 70.
  EXPECT_EQ(rows[0].r, (Rect{78, 36, 72, 20}));
  EXPECT_EQ(rows[3].key, "take");
  EXPECT_EQ(rows[3].r.x, 78 + 3 * 72);
  // The "hit" box covers x 78 to 149 and y 36 to 55.
  EXPECT_EQ(SortAt(1, 3, {80, 40}, minimal), "hit");
  EXPECT_EQ(SortAt(1, 3, {80, 56}, minimal), "") << "the bottom edge is outside";
}

// Most points sit at the edges of a box. Name starts at x 64, so 63 misses. EXP covers x 262 to
// 309 and y 36 to 55, so {309, 55} is its last pixel; 477 is the last x of Spawns. y 35 is one
// above the row, and x 550 falls in the second column's Name, which starts at 546.
TEST(Captions, PointsFindTheirKey) {
  Shape tall;
  tall.maxH = 1000;
  struct Case {
    img::Point p;
    std::string_view key;
  } cases[] = {
      {{64, 36}, "name"},   {{63, 36}, ""},          {{8 + 478 - 276, 40}, "level"},
      {{8 + 478 - 224 + 47, 55}, "exp"}, {{8 + 478 - 9, 40}, "spawns"}, {{300, 35}, ""},
      {{490 + 60, 40}, "name"},
  };
  for (const Case& c : cases) EXPECT_EQ(SortAt(2, 4, c.p, tall), c.key) << c.p.x << "," << c.p.y;
}

// Both an empty and an unknown key take the fallback; a known one comes back as it is.
TEST(Captions, CurrentSortFallsBackToLevel) {
  EXPECT_EQ(CurrentSort(""), "level");
  EXPECT_EQ(CurrentSort("colour"), "level");
  EXPECT_EQ(CurrentSort("exp"), "exp");
}

}  // namespace
}  // namespace bd::cards
