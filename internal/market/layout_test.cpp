/*
 * Checks the layout's pure functions against fixed pixel values, mostly in tables of named cases
 * that a loop runs through. Each test lays out the listings tab afresh, usually at 860 x 600 with
 * the filters closed, and feeds that layout to the function under test, so no state passes between
 * tests. Much of the expected geometry hangs together: the list starts at (10, 136), its head row
 * is 24 px high and its columns begin at x = 18. A change to one of those numbers therefore shows
 * up in several tests at once.
 */
#include "market/layout.h"

#include <gtest/gtest.h>

namespace bd::market {
namespace {

// Adds back the 6 px gap that each column's rectangle leaves out, so the results compare directly
// with kColBase: a rectangle 204 px wide counts as 210.
std::vector<int> Widths(const std::vector<Rect>& cols) {
  std::vector<int> w;
  for (const Rect& r : cols) w.push_back(r.w + 6);
  return w;
}

TEST(MarketLayout, Sizes) {
  struct Case {
    const char* name;
    bool filters;
    int w, h;
    Rect list;
    int rows;
    bool fit;
  };
  // Rows are what is left under the 24 px head row, cut to whole rows: (430 - 24) / 24 gives 16
  // and (310 - 24) / 24 gives 11. Open filters push the list down by 120 px, from 136 to 256, and
  // its height shrinks by the same amount.
  const Case cases[] = {
      {"own size", false, 860, 600, {10, 136, 840, 430}, 16, false},
      {"0 x 0 is the own size", false, 0, 0, {10, 136, 840, 430}, 16, false},
      {"filters open", true, 860, 600, {10, 256, 840, 310}, 11, false},
      {"larger than the bounds", false, 5000, 5000, {10, 136, 1780, 1130}, 46, true},
      {"taller", false, 860, 700, {10, 136, 840, 530}, 21, true},
  };
  for (const Case& c : cases) {
    // The size is clamped before it is compared, so 0 x 0 counts as the window's own size and gets
    // no "Fit size" button, while 5000 x 5000 becomes 1800 x 1300 and gets one.
    const Layout l = LayoutMarket(c.filters, c.w, c.h, ClampSize(c.w, c.h) != std::pair{860, 600});
    EXPECT_EQ(l.listRect, c.list) << c.name;
    EXPECT_EQ(l.listRows, c.rows) << c.name;
    EXPECT_EQ(l.Has(kFitSize), c.fit) << c.name;
    EXPECT_EQ(l.footTop, l.h - 30) << c.name;
    EXPECT_EQ(l.Has(kCategory), c.filters) << c.name;
    EXPECT_EQ(l.ctl.at(kTableView).y, c.filters ? 223 : 103) << c.name;
    EXPECT_EQ(l.ctl.at(kCardsView).y, c.filters ? 223 : 103) << c.name;
  }
}

TEST(MarketLayout, ControlsNeverOverlap) {
  for (bool filters : {false, true}) {
    for (auto [w, h] : {std::pair{860, 600}, std::pair{1800, 1300}, std::pair{1234, 777}}) {
      // Passing true puts the "Fit size" button in the layout, so it takes part in the overlap
      // check too.
      const Layout l = LayoutMarket(filters, w, h, true);
      for (const auto& [a, ra] : l.ctl) {
        EXPECT_LE(ra.x + ra.w, l.w) << a;
        for (const auto& [b, rb] : l.ctl) {
          // Takes each pair once and skips a control paired with itself. The title bar is left out
          // because the close button, the tabs and the region buttons lie on it.
          if (a >= b || a == kTitle || b == kTitle) continue;
          // The comparisons are strict, so two controls that merely share an edge do not count as
          // overlapping.
          const bool overlap = ra.x < rb.x + rb.w && rb.x < ra.x + ra.w && ra.y < rb.y + rb.h && rb.y < ra.y + ra.h;
          EXPECT_FALSE(overlap) << a << " and " << b << " at " << w << "x" << h;
        }
      }
    }
  }
}

TEST(MarketLayout, ColumnWidths) {
  struct Case {
    int width;
    std::vector<int> widths;
  };
  // The columns share the list's width less 20 px. At 1000 the 160 px to spare go 48, 32, 32 and
  // 48 to Item, Bonus, Seller and Where. At 700 Qty keeps its 36 and the others scale by 644 /
  // 784, rounded down: 210 becomes 172, and the sum is 678 rather than 680.
  const Case cases[] = {
      {840, {210, 140, 90, 36, 140, 150, 54}},
      {1000, {258, 172, 90, 36, 172, 198, 54}},
      {700, {172, 115, 73, 36, 115, 123, 44}},
  };
  for (const Case& c : cases) {
    const auto cols = TableCols({10, 136, c.width, 430});
    EXPECT_EQ(Widths(cols), c.widths) << c.width;
    EXPECT_EQ(cols[0].x, 18) << c.width;
    EXPECT_EQ(cols[0].h, 430);
  }
  // Saved widths move width between the flexible columns; the total stays.
  const auto fitted = TableColsFor({10, 136, 840, 430}, {{"item", 300}, {"price", 120}});
  int total = 0;
  for (int w : Widths(fitted)) total += w;
  EXPECT_EQ(total, 820);
  EXPECT_EQ(Widths(fitted)[2], 120);
  // The columns share the width by what they hold: while no listing holds a
  // bonus its column keeps its head's width (and the gap after it), and
  // Seller and Where, which were cut beside it, take what it gives up.
  struct Empty {
    int width, bonusW;
    std::vector<int> widths;
  };
  // At 840 the Bonus column shrinks from 140 to 40 + 6, and the 94 px it frees split into 47 each
  // for Seller and Where. At 700 it frees 69, an odd number: Seller gets 34 and Where 35.
  const Empty empty[] = {
      {840, 40, {210, 46, 90, 36, 187, 197, 54}},
      {700, 40, {172, 46, 73, 36, 149, 158, 44}},
      {840, 0, {210, 140, 90, 36, 140, 150, 54}},    // a bonus shown: the usual share
      {840, 200, {210, 140, 90, 36, 140, 150, 54}},  // a head wider than the share gives nothing
  };
  for (const Empty& c : empty) {
    const auto cols = TableColsFor({10, 136, c.width, 430}, {}, c.bonusW);
    EXPECT_EQ(Widths(cols), c.widths) << c.width << " " << c.bonusW;
  }
  // The player's own widths stand.
  EXPECT_EQ(Widths(TableColsFor({10, 136, 840, 430}, {{"item", 300}, {"price", 120}}, 40)), Widths(fitted));
}

TEST(MarketLayout, Cards) {
  struct Case {
    int step, w, h, cols, rows;
  };
  // The gap lies only between cards, so n cards need n - 1 gaps. At step 100 six rows take 6 * 64
  // + 5 * 8 = 424 of the 430 px; counting a gap after the last row would need 432 and lose one.
  const Case cases[] = {{100, 200, 64, 4, 6}, {150, 300, 96, 2, 4}, {75, 150, 48, 5, 7}, {125, 250, 80, 3, 4}};
  for (const Case& c : cases) {
    const Layout l = WithCards(LayoutMarket(false, 860, 600, false), c.step);
    EXPECT_EQ(l.cardW, c.w) << c.step;
    EXPECT_EQ(l.cardH, c.h) << c.step;
    EXPECT_EQ(l.cardCols, c.cols) << c.step;
    EXPECT_EQ(l.cardRows, c.rows) << c.step;
  }
}

TEST(MarketLayout, ColumnEdgeHits) {
  const Layout l = LayoutMarket(false, 860, 600, false);
  // The first gap's middle: 10 + 5 + 210.
  const int edge0 = 225, headY = 140;
  struct Case {
    const char* name;
    bool noTable;
    int x, y, want;
  };
  // The reach of 4 px is inclusive on both sides. The head row covers y from 136 to 159, so headY
  // + 24 = 164 already lies in the first listing.
  const Case cases[] = {
      {"on the middle", false, edge0, headY, 0},          {"4 px right", false, edge0 + 4, headY, 0},
      {"4 px left", false, edge0 - 4, headY, 0},          {"5 px away", false, edge0 + 5, headY, -1},
      {"the next edge", false, edge0 + 140, headY, 1},    {"below the head row", false, edge0, headY + kRowH, -1},
      {"cards or an empty page", true, edge0, headY, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ColEdgeAt(c.noTable, c.x, c.y, l), c.want) << c.name;
}

TEST(MarketLayout, Hits) {
  const Layout l = LayoutMarket(false, 860, 600, false);
  struct Case {
    const char* name;
    bool cards;
    int first, count, x, y;
    std::pair<int, int> want;
  };
  // Listings start at y = 160, under the head row. With first 5, y = 208 is the third row shown,
  // so the index is 5 + 2 = 7; with first 8 it would be 10, which a count of 10 rules out. Row 17
  // at y = 544 is still inside the list area, but only 16 whole rows are shown.
  const Case cases[] = {
      {"close button", false, 0, 10, 835, 15, {kClose, -1}},
      {"title bar", false, 0, 10, 100, 10, {kTitle, -1}},
      {"the head row is no listing", false, 0, 10, 100, 140, {0, -1}},
      {"first row", false, 0, 10, 100, 136 + 24, {kListing, 0}},
      {"row 3 from first 5", false, 5, 10, 100, 136 + 24 * 3, {kListing, 7}},
      {"past count", false, 8, 10, 100, 136 + 24 * 3, {0, -1}},
      {"below the last row", false, 0, 100, 100, 136 + 24 * 17, {0, -1}},
      {"a column edge", false, 0, 10, 225, 140, {kColumnEdge, 0}},
      {"no edge with no listings", false, 0, 0, 225, 140, {0, -1}},
      {"second card", true, 0, 10, 10 + 208 + 5, 140, {kListing, 1}},
      {"the gap between cards", true, 0, 10, 10 + 203, 140, {0, -1}},
      {"nothing", false, 0, 10, 5, 580, {0, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Hit(c.cards, c.first, c.count, c.x, c.y, l), c.want) << c.name;
}

TEST(MarketLayout, NarrowedControls) {
  const Layout l = LayoutMarket(false, 860, 600, false);
  const Rect pull = l.ctl.at(kItemToggle);
  // Zero, the same width and a greater one must leave the whole control map as it was, not just
  // the pull button.
  for (int w : {0, pull.w, pull.w + 10}) EXPECT_EQ(WithPullW(l, w).ctl, l.ctl) << w;
  const Layout narrow = WithPullW(l, 60);
  // The right edge stays put: the button goes from 92 px to 60, so its left edge moves 32 px to
  // the right.
  EXPECT_EQ(narrow.ctl.at(kItemToggle), (Rect{pull.x + 32, pull.y, 60, pull.h}));
  const Layout realm = WithRealmW(l, 100);
  // The server box is 140 px wide before and 100 after with the same right edge, and both region
  // buttons follow by the 40 px it gave up.
  EXPECT_EQ(realm.ctl.at(kServer).x + realm.ctl.at(kServer).w, l.ctl.at(kServer).x + 140);
  EXPECT_EQ(realm.ctl.at(kRegionNA).x, l.ctl.at(kRegionNA).x + 40);
  EXPECT_EQ(realm.ctl.at(kRegionEU).x, l.ctl.at(kRegionEU).x + 40);
}

TEST(MarketLayout, HeadFreeAndHotSpots) {
  const Layout l = LayoutMarket(false, 860, 600, false);
  // Left of the tabs, between the Insights tab and EU, and nothing right of
  // the close button (10 px is kept, 8 is enough).
  const std::vector<Rect> free = HeadFree(l);
  ASSERT_EQ(free.size(), 3u);
  EXPECT_EQ(free[0], (Rect{0, 0, 170, 36}));
  EXPECT_EQ(free[1], (Rect{342, 0, 616 - 342, 36}));
  EXPECT_EQ(free[2], (Rect{850, 0, 10, 36}));
  EXPECT_FALSE(HotSpot(kTitle, l));
  EXPECT_FALSE(HotSpot(kGrip, l));
  // The filters are closed here, so the layout has no category control and there is nothing to
  // light up.
  EXPECT_FALSE(HotSpot(kCategory, l));
  // A check box glows only on its 16 px square, not along its label; the search field glows over
  // its full rectangle.
  EXPECT_EQ(*HotSpot(kClean, l), (Rect{l.ctl.at(kClean).x, 106, 16, 16}));
  EXPECT_EQ(*HotSpot(kSearch, l), l.ctl.at(kSearch));
}

TEST(MarketLayout, BonusAreasAndMiniFit) {
  const Layout l = LayoutMarket(false, 860, 600, false);
  // Index 2 sits below the head row and two listings, hence 24 * 3. The width is the column's 140
  // less the 6 px gap.
  EXPECT_EQ(BonusArea(false, 2, l), (Rect{18 + 210, 136 + 24 * 3, 134, 24}));
  EXPECT_EQ(BonusAt(false, 0, 10, 18 + 215, 136 + 24 * 3 + 5, l), 2);
  EXPECT_EQ(BonusAt(false, 0, 10, 30, 136 + 24 * 3 + 5, l), -1);
  // Card 1 starts one card and one gap to the right, at 10 + 208; its bonuses are inset 44 px
  // across and 40 px down.
  EXPECT_EQ(BonusArea(true, 1, l), (Rect{10 + 208 + 44, 136 + 40, 150, 20}));
  struct Case {
    gfx::Point min, max;
    int bw, bh;
    std::pair<int, int> want;
  };
  // The tighter side sets the scale: 560 x 240 halves to fit the width, 100 x 400 shrinks to 0.6
  // to fit the height. Bounds without width have no proportions to keep and give 280 x 120 in this
  // box, and an empty box still yields 1 x 1.
  const Case cases[] = {
      {{0, 0}, {560, 240}, 280, 240, {280, 120}},
      {{0, 0}, {100, 400}, 280, 240, {60, 240}},
      {{5, 5}, {5, 50}, 280, 240, {280, 120}},
      {{0, 0}, {10, 10}, 0, 0, {1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(MiniFit(c.min, c.max, c.bw, c.bh), c.want);
}

}  // namespace
}  // namespace bd::market
