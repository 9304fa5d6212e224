/*
 * Checks the grid against literal rectangles, so a change to kGap, kRowHeight or a frame offset
 * shows up here. The tests go from column widths through packing to the parts of a frame and the
 * two drag calculations. Two of them pack the board that Fresh returns and so depend on its
 * widgets and their sizes too.
 */
#include "trends/grid.h"

#include <gtest/gtest.h>

#include "trends/chartsize.h"

namespace bd::trends {
namespace {

// Pack reads only w and h, so all widgets here can share one id.
Widget Sized(std::string_view kind, int w, int h) {
  return Widget{.id = "w000000", .kind = std::string(kind), .w = w, .h = h};
}

TEST(Grid, ColumnsForAWidth) {
  struct Case {
    int width, cols, colW;
  };
  // 479/480 and 759/760 sit on either side of the two thresholds; at 760 a column is (760 - 16) /
  // 3 = 248.
  for (const Case& c : {Case{479, 1, 479}, Case{480, 2, 236}, Case{759, 2, 375}, Case{760, 3, 248}, Case{1000, 3, 328},
                        Case{0, 1, 1}, Case{-40, 1, 1}}) {
    EXPECT_EQ(Cols(c.width), c.cols) << c.width;
    EXPECT_EQ(ColW(c.width), c.colW) << c.width;
  }
}

// Rows of 1 + 2 + 2 + 2 + 3 make ten, so the height is 10 × 158 - 8 = 1572, with no gap below the
// last row.
TEST(Grid, DefaultBoardPacksIntoTenRows) {
  const Packed p = Pack(Fresh().widgets, 3, 1000);
  const std::vector<Rect> want = {
      {0, 0, 1000, 150},                                                 // today across row 0
      {0, 158, 328, 308},   {336, 158, 328, 308}, {672, 158, 328, 308},  // moves, traded, deals
      {0, 474, 328, 308},   {336, 474, 664, 308},                        // live, listings
      {0, 790, 328, 308},   {336, 790, 664, 308},                        // index, chart
      {0, 1106, 1000, 466},                                              // table in rows 7-9
  };
  EXPECT_EQ(p.cells, want);
  EXPECT_EQ(p.height, 1572);
}

TEST(Grid, PackingFillsHolesAndClampsSizes) {
  struct Case {
    std::string name;
    std::vector<Widget> widgets;
    int columns, width;
    std::vector<Rect> cells;
    int height;
  };
  // In the first case the 2 x 2 widget leaves only column 2 free in rows 0 and 1, so the wide one
  // goes to row 2 (y = 316) and the last one climbs back to row 0 at x = 2 × 336 = 672.
  const std::vector<Case> cases = {
      {"a later 1 x 1 fills the hole above a wide widget",
       {Sized("live", 2, 2), Sized("today", 3, 1), Sized("live", 1, 1)},
       3,
       1000,
       {{0, 0, 664, 308}, {0, 316, 1000, 150}, {672, 0, 328, 150}},
       466},
      {"three wide on two columns is two wide", {Sized("table", 3, 1)}, 2, 600, {{0, 0, 600, 150}}, 150},
      {"heights 0 and 5 pack 1 and 3 rows",
       {Sized("live", 1, 0), Sized("live", 1, 5)},
       2,
       600,
       {{0, 0, 296, 150}, {304, 0, 296, 466}},
       466},
      {"no widgets", {}, 3, 1000, {}, 0},
      {"columns too narrow are 1 unit wide",
       {Sized("live", 1, 1), Sized("live", 2, 1)},
       3,
       10,
       {{0, 0, 1, 150}, {9, 0, 10, 150}},
       150},
      {"no columns is one",
       {Sized("live", 2, 1), Sized("live", 1, 1)},
       0,
       300,
       {{0, 0, 300, 150}, {0, 158, 300, 150}},
       308},
  };
  for (const Case& c : cases) {
    const Packed p = Pack(c.widgets, c.columns, c.width);
    EXPECT_EQ(p.cells, c.cells) << c.name;
    EXPECT_EQ(p.height, c.height) << c.name;
  }
}

TEST(Grid, ChartsPackAtTheRowsTheyShow) {
  // At the default chart size the charts shrink: today stays 1 row, index and chart take 1.
  const Packed p = Pack(ClientBoard(Fresh().widgets, ChartSize(0)), 3, 1000);
  // Both still start in row 5 (158 × 5 = 790) but take one row, so the whole is nine rows high,
  // not ten.
  EXPECT_EQ(p.cells[6], (Rect{0, 790, 328, 150}));
  EXPECT_EQ(p.cells[7], (Rect{336, 790, 664, 150}));
  EXPECT_EQ(p.height, 158 * 9 - 8);
}

TEST(Frame, PartsUnderThePointer) {
  const Frame f = FrameOf(Rect{100, 50, 300, 200});
  EXPECT_EQ(f.bar, (Rect{100, 50, 300, 26}));
  EXPECT_EQ(f.title, (Rect{130, 50, 216, 26}));
  EXPECT_EQ(f.gear, (Rect{350, 52, 22, 22}));
  EXPECT_EQ(f.close, (Rect{374, 52, 22, 22}));
  EXPECT_EQ(f.body, (Rect{110, 80, 280, 160}));
  EXPECT_EQ(f.grip, (Rect{384, 234, 14, 14}));
  struct Case {
    int x, y;
    FramePart want;
  };
  // The points sit close to the edges: the grip covers x 384 to 397, so 398 is already body, and a
  // frame 300 wide from 100 ends before 400.
  for (const Case& c : {
           Case{397, 247, kGrip},  // the grip's corner, inside the body too
           Case{384, 234, kGrip},
           Case{104, 52, kHandle},
           Case{125, 73, kHandle},
           Case{348, 60, kBar},  // between the title and the gear
           Case{200, 60, kBar},  // over the title
           Case{360, 60, kGear},
           Case{390, 60, kCloseButton},
           Case{200, 76, kBody},      // just below the bar
           Case{398, 249, kBody},     // right of and below the grip
           Case{400, 100, kOutside},  // at r.X + r.W
           Case{99, 100, kOutside},
           Case{200, 250, kOutside},
       }) {
    EXPECT_EQ(f.Part(c.x, c.y), c.want) << c.x << "," << c.y;
  }
  // In a frame too small for its parts, sizes stop at 0 instead of going negative: 30 - 84 for the
  // title, 20 - 40 for the body's height.
  EXPECT_EQ(FrameOf(Rect{0, 0, 30, 20}).body, (Rect{10, 30, 10, 0}));
  EXPECT_EQ(FrameOf(Rect{0, 0, 30, 20}).title.w, 0);
}

TEST(Drag, SizeForRoundsToTheNearestCells) {
  struct Case {
    int width, height, colW, columns;
    Cells want;
  };
  // Heights turn at 229, where (229 + 79 + 8) / 158 reaches 2. With 7 columns the width still
  // stops at kMaxCols.
  for (const Case& c : {
           Case{153, 150, 100, 3, {1, 1}}, Case{154, 150, 100, 3, {2, 1}}, Case{100, 228, 100, 3, {1, 1}},
           Case{100, 229, 100, 3, {1, 2}}, Case{100, 5000, 100, 3, {1, 3}}, Case{5000, 150, 100, 2, {2, 1}},
           Case{5000, 150, 100, 7, {3, 1}}, Case{-50, -50, 100, 3, {1, 1}},
           Case{20, 150, 0, 3, {3, 1}},  // a column width below 1 counts as 1
       }) {
    EXPECT_EQ(SizeFor(c.width, c.height, c.colW, c.columns), c.want) << c.width << "x" << c.height;
  }
}

TEST(Drag, DropIndexAndItsMark) {
  const Rect f{200, 10, 100, 50};
  struct Case {
    int x, target, dragged;
    Drop want;
  };
  // The frame's middle, x = 250, counts as the right half. Over itself, widget 2 gives 2 + 1 - 1 =
  // 2.
  for (const Case& c : {
           Case{250, 2, 0, {2, {300, 10, 3, 50}}},  // widget 0 over the right half of widget 2
           Case{249, 2, 0, {1, {197, 10, 3, 50}}},  // over its left half
           Case{210, 1, 3, {1, {197, 10, 3, 50}}},  // widget 3 over the left half of widget 1
           Case{290, 1, 3, {2, {300, 10, 3, 50}}}, Case{290, 2, 2, {2, {300, 10, 3, 50}}},  // over itself: stays
       }) {
    EXPECT_EQ(DropIndex(c.x, f, c.target, c.dragged), c.want) << c.x << " " << c.target << " " << c.dragged;
  }
}

}  // namespace
}  // namespace bd::trends
