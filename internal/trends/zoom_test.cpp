/*
 * Checks the zoom arithmetic with worked numbers, then how many rows a chart widget shows at each
 * chart size. The zoom tests cover the factor, the conversions both ways, and their use on a
 * layout and a halo. The row tests run ClientRows and BoardRows against each other, since one maps
 * stored rows to shown rows and the other goes back.
 */
#include "trends/zoom.h"

#include <gtest/gtest.h>

#include "trends/chartsize.h"

namespace bd::trends {
namespace {

TEST(Zoom, SizeStepsAndTheBoardZoom) {
  struct Case {
    int64_t insights, market;
    double zoom;
  };
  // Steps 200 and 50 give 4 × 1.25 = 5. The last three cases hold a refused step, which counts as
  // 100: 300 is too large, 110 is no multiple of 25, and -25 is a multiple but below 50.
  for (const Case& c : {Case{100, 100, 1.25}, Case{150, 100, 1.875}, Case{100, 200, 0.625}, Case{200, 50, 5},
                        Case{0, 300, 1.25}, Case{110, 100, 1.25}, Case{-25, 75, 1.25 * 100 / 75}}) {
    EXPECT_DOUBLE_EQ(Zoom(c.insights, c.market), c.zoom) << c.insights << "/" << c.market;
  }
  EXPECT_DOUBLE_EQ(SideZoom(75, 150), 0.5);
  EXPECT_EQ(SizeStep(175), 175);
  EXPECT_EQ(SizeStep(225), 100);
}

TEST(Zoom, ConversionsRoundTrip) {
  const Rect r{10, 10, 20, 20};
  for (double same : {1.0, 0.0, -2.0}) {
    EXPECT_EQ(ToBoard(r, same), r) << same;
    EXPECT_EQ(FromBoard(r, same), r) << same;
    EXPECT_EQ(PointToBoard(9, 9, same), (gfx::Point{9, 9})) << same;
  }
  // The edges 10 and 30 become 8 and 24, so the width is 16.
  EXPECT_EQ(ToBoard(r, 1.25), (Rect{8, 8, 16, 16}));
  EXPECT_EQ(FromBoard(Rect{8, 8, 16, 16}, 1.25), r);
  EXPECT_EQ(PointToBoard(9, 9, 1.25), (gfx::Point{7, 7}));
  EXPECT_EQ(PointToBoard(-1, 10, 1.25), (gfx::Point{-1, 8}));  // down, not toward zero
  // Rectangles that touch stay touching: edges convert, not widths.
  const Rect a = ToBoard(Rect{0, 0, 13, 10}, 1.5);
  // The shared edge 13 / 1.5 = 8.67 rounds to 9 in both, though the widths come out as 9 and 8.
  const Rect b = ToBoard(Rect{13, 0, 13, 10}, 1.5);
  EXPECT_EQ(a.x + a.w, b.x);
  EXPECT_EQ(ToBoard(Rect{5, 0, 5, 0}, 2), (Rect{3, 0, 2, 0}));  // 2.5 rounds away from zero
}

TEST(Zoom, BoardLayoutAndHalo) {
  TabLayout l{.w = 1000, .h = 701, .footerTop = 671};
  l.controls = {{kAddWidget, {830, 42, 26, 24}}};
  l.slider = {Rect{1, 2, 3, 4}, Rect{}, Rect{}};
  l.list = {10, 74, 980, 590};
  const TabLayout b = BoardLayout(1.25, l);
  EXPECT_EQ(b.w, 800);
  EXPECT_EQ(b.h, 561);          // 560.8
  EXPECT_EQ(b.footerTop, 537);  // 536.8
  // The bottom edge is (74 + 590) / 1.25 = 531.2, so the height is 531 - 59 = 472.
  EXPECT_EQ(b.list, (Rect{8, 59, 784, 472}));
  EXPECT_EQ(b.controls.at(kAddWidget), (Rect{664, 34, 21, 19}));
  EXPECT_EQ(b.slider, l.slider);
  EXPECT_EQ(BoardLayout(1, l), l);

  EXPECT_EQ(HaloToWindow(1.25, Halo{{8, 8, 16, 16}, {}}), (Halo{{10, 10, 20, 20}, {}}));
  EXPECT_EQ(HaloToWindow(1.25, Halo{{8, 8, 16, 16}, {0, 0, 8, 8}}), (Halo{{10, 10, 20, 20}, {0, 0, 10, 10}}));
  // With width 0 the second rectangle comes back unscaled; scaling would have made its height 10.
  EXPECT_EQ(HaloToWindow(1.25, Halo{{8, 8, 16, 16}, {4, 4, 0, 8}}).r2, (Rect{4, 4, 0, 8}));
}

TEST(ChartRows, ShownRowsFollowTheChartSize) {
  struct Case {
    int size;
    int shown[3];  // for 1, 2 and 3 stored rows
  };
  for (const Case& c : {Case{50, {1, 1, 1}}, Case{75, {1, 1, 2}}, Case{100, {1, 1, 2}}, Case{125, {1, 2, 3}},
                        Case{150, {1, 2, 3}}, Case{175, {1, 2, 3}}, Case{200, {1, 3, 3}}}) {
    for (int rows = 1; rows <= 3; ++rows) {
      EXPECT_EQ(ClientRows("chart", rows, c.size), c.shown[rows - 1]) << c.size << " " << rows;
      EXPECT_EQ(ClientRows("today", rows, c.size), c.shown[rows - 1]) << c.size << " " << rows;
      EXPECT_EQ(ClientRows("moves", rows, c.size), rows) << c.size;  // no chart: as stored
    }
    EXPECT_EQ(ClientMaxRows("index", c.size), c.shown[2]);
    // The stored rows for each shown height are the fewest that show it.
    for (int shown = 1; shown <= 3; ++shown) {
      // BoardRows must undo ClientRows: enough stored rows to show the height, and one row fewer
      // must fall short.
      const int stored = BoardRows("chart", shown, c.size);
      if (shown <= c.shown[2]) {
        EXPECT_GE(ClientRows("chart", stored, c.size), shown) << c.size << " " << shown;
        if (stored > 1) {
          EXPECT_LT(ClientRows("chart", stored - 1, c.size), shown) << c.size << " " << shown;
        }
      } else {
        // A height this size cannot reach gets the largest stored count, 3.
        EXPECT_EQ(stored, 3) << c.size << " " << shown;
      }
      EXPECT_EQ(BoardRows("table", shown, c.size), shown);
    }
  }
  EXPECT_EQ(BoardRows("chart", 3, 75), 3);
  // At size 75 two stored rows show only one, so showing two takes three.
  EXPECT_EQ(BoardRows("chart", 2, 75), 3);
  EXPECT_EQ(BoardRows("chart", 2, 200), 2);
}

TEST(ChartRows, SizeSettingAndTheClientBoard) {
  // A refused chart size falls back to 75, not to the 100 that SizeStep uses.
  for (int64_t bad : {0, 60, 300, -75, 225}) EXPECT_EQ(ChartSize(bad), 75) << bad;
  for (int64_t good : {50, 100, 125, 200}) EXPECT_EQ(ChartSize(good), good);
  std::vector<Widget> widgets = {Widget{.id = "w000001", .kind = "chart", .w = 2, .h = 3},
                                 Widget{.id = "w000002", .kind = "table", .w = 3, .h = 3}};
  const std::vector<Widget> shown = ClientBoard(widgets, 75);
  EXPECT_EQ(shown[0].h, 2);
  EXPECT_EQ(shown[1].h, 3);
  EXPECT_EQ(widgets[0].h, 3);  // the board keeps its stored rows
  EXPECT_FALSE(ChartKind("moves"));
  EXPECT_FALSE(ChartKind("nothing"));
}

}  // namespace
}  // namespace bd::trends
