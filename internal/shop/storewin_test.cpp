/*
 * Checks the store window's geometry, layout, hit tests, scroll bar, row texts and hints against
 * fixed values, without opening a window. Rows and List build the input, Geometry runs on it, and
 * its result goes to the function under test, which is the order the window itself has to keep.
 * The expected numbers assume the default section height of 158 and rows 24 high, so a change to
 * those constants or to a margin means working them out again.
 */
#include "shop/storewin.h"

#include <gtest/gtest.h>

#include <functional>

#include "shop/storewin_test_support.h"

namespace bd::shop {
namespace {

using testing::kStoreSection;
using testing::Row;

// The names run from Item 0 upward and the flags keep their defaults, so a test sets only the ones
// it needs.
std::vector<ScanRow> Rows(int n) {
  std::vector<ScanRow> rows(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) rows[static_cast<size_t>(i)] = Row("Item " + std::to_string(i));
  return rows;
}

StoreWinList List(std::vector<ScanRow> rows, int first = 0, int width = 0, int height = 0) {
  StoreWinList l;
  l.rows = std::move(rows);
  l.first = first;
  l.width = width;
  l.height = height;
  return l;
}

TEST(StoreWinGeometry, SizesFollowRowsAndSavedSize) {
  // The inputs come first, then the expected width, row count, height and first index. For 12
  // items and a saved height of 400: 400 - 158 - 34 = 208, 208 / 24 = 8 rows, and 158 + 192 + 38 =
  // 388 high.
  struct Case {
    int n, width, height, first;
    int wantW, wantRows, wantH, wantFirst;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 400, 2, 244, 0},       // empty: two rows high
      {3, 0, 0, 0, 400, 3, 268, 0},       //
      {6, 0, 0, 0, 400, 6, 340, 0},       //
      {7, 0, 0, 0, 400, 6, 340, 0},       // fitting stops at six rows
      {12, 0, 200, 0, 400, 2, 244, 0},    // a low saved height still shows two
      {12, 0, 400, 0, 400, 8, 388, 0},    //
      {30, 0, 1100, 0, 400, 18, 628, 0},  //
      {30, 0, 5000, 0, 400, 18, 628, 0},  //
      {30, 0, 1, 0, 400, 2, 244, 0},      // dragged far up
      {3, 300, 0, 0, 400, 3, 268, 0},     // narrower than the least width
      {3, 1000, 0, 0, 900, 3, 268, 0},    //
      {3, 650, 0, 0, 650, 3, 268, 0},     //
      {10, 0, 0, 99, 400, 6, 340, 4},     // scrolled past the end: the last rows
      {10, 0, 0, -3, 400, 6, 340, 0},     //
      {4, 0, 0, 2, 400, 4, 292, 0},       // nothing to scroll
  };
  for (const Case& c : cases) {
    // List takes first before the sizes, unlike the order of the fields in Case.
    const StoreWinGeometry g = Geometry(List(Rows(c.n), c.first, c.width, c.height));
    EXPECT_EQ(g.width, c.wantW) << c.n << " " << c.width << "x" << c.height;
    EXPECT_EQ(g.rows, c.wantRows) << c.n << " " << c.width << "x" << c.height;
    EXPECT_EQ(g.height, c.wantH) << c.n << " " << c.width << "x" << c.height;
    EXPECT_EQ(g.first, c.wantFirst) << c.n << " first " << c.first;
    EXPECT_EQ(g.listY, 162);
    EXPECT_EQ(g.listW, c.wantW - 28);
    EXPECT_EQ(g.listH, c.wantRows * 24 + 8);
  }
}

TEST(StoreWinLayout, SectionMovedCloseAtRightEdgeAndChannelField) {
  const auto list = List(Rows(2), 0, 650, 0);
  const StoreWinGeometry g = Geometry(list);
  const ControlLayout l = StoreWinLayout(list, kStoreSection, 205, g);
  // Section controls move down by the offset of 2, from y 86 to 88, and keep their x although this
  // window is 650 wide.
  EXPECT_EQ(l.at(76), (gfx::Rect{78, 88, 24, 24}));
  EXPECT_EQ(l.at(77), (gfx::Rect{144, 88, 24, 24}));
  // The field fills the gap between the two buttons, from 78 + 24 = 102 up to 144.
  EXPECT_EQ(l.at(78), (gfx::Rect{102, 88, 42, 24}));
  EXPECT_EQ(l.at(79), (gfx::Rect{302, 88, 84, 24}));
  EXPECT_EQ(l.at(62), (gfx::Rect{14, 120, 372, 28}));
  EXPECT_FALSE(l.contains(205));
  EXPECT_EQ(l.at(kStoreWinClose), (gfx::Rect{614, 6, 26, 24})) << "x = W - 36";
  EXPECT_EQ(l.at(kStoreWinFit), (gfx::Rect{14, g.height - 23, 74, 20}));
  EXPECT_EQ(l.at(kStoreWinGrip), (gfx::Rect{632, g.height - 18, 16, 16}));
  // Without both channel buttons there is no field.
  ControlLayout noHigher = kStoreSection;
  noHigher.erase(77);
  EXPECT_FALSE(StoreWinLayout(list, noHigher, 205, g).contains(78));
}

TEST(StoreWinLayout, RowButtonsMakeRoomForTheScrollBar) {
  // Six rows still fit and the seventh makes the list scroll, so the pair tests both sides of the
  // limit: the buttons' right edge moves from 380 to 374.
  for (int n : {6, 7}) {
    const auto list = List(Rows(n));
    const StoreWinGeometry g = Geometry(list);
    // An empty section leaves only the controls that ListControls adds, and the close id of 0 has
    // nothing to match.
    const ControlLayout l = StoreWinLayout(list, {}, 0, g);
    const int b = n > 6 ? 400 - 26 : 400 - 20;
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(l.at(kStoreWinRemove + i), (gfx::Rect{b - 22, 162 + 6 + 24 * i, 22, 20})) << n;
      EXPECT_EQ(l.at(kStoreWinRescan + i), (gfx::Rect{b - 48, 162 + 6 + 24 * i, 22, 20})) << n;
    }
    EXPECT_FALSE(l.contains(kStoreWinRemove + 6));
    EXPECT_FALSE(l.contains(kStoreWinFit)) << "no size saved";
    EXPECT_EQ(ScrollThumb(g, n).h > 0, n > 6);
  }
}

TEST(StoreWinLayout, ReadAgainOnlyForRowsThatCanBeRead) {
  std::vector<ScanRow> rows = Rows(5);
  rows[0].sold = true;
  rows[1].removed = true;
  rows[2].noScan = true;
  rows[3].pushed = true;
  const auto list = List(rows);
  const ControlLayout l = StoreWinLayout(list, {}, 0, Geometry(list));
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(l.contains(kStoreWinRemove + i)) << i;
    // Rows 0 to 2 each carry one flag that blocks reading again; the pushed row and the unmarked
    // one keep the button.
    EXPECT_EQ(l.contains(kStoreWinRescan + i), i >= 3) << i;
  }
  // An empty list is still two rows high, but no row buttons are placed.
  EXPECT_FALSE(StoreWinLayout(StoreWinList{}, {}, 0, Geometry(StoreWinList{})).contains(kStoreWinRemove));
}

TEST(StoreWinHitTests, RowUnderPointAndScrollingList) {
  const auto list = List(Rows(10), 3);
  const StoreWinGeometry g = Geometry(list);  // six rows from index 3
  struct Case {
    int x, y, row;
    bool holds;
  };
  // The list spans x 14 to 385 and y 162 to 313. Its first row starts at 166, below a band of 4
  // pixels where the list can scroll but no row is hit.
  const Case cases[] = {
      {20, 162, -1, true},                                // the 4 px band at the list's top
      {20, 165, -1, true},                                //
      {20, 166, 3, true},                                 // first visible row
      {20, 189, 3, true},                                 //
      {20, 190, 4, true},                                 //
      {20, 166 + 24 * 5, 8, true}, {13, 170, -1, false},  // left of the list
      {386, 170, -1, false},                              // right edge excluded
      {385, 170, 3, true},                                //
      {20, 162 + 152, -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoreWinRowAt(list, g, c.x, c.y), c.row) << c.x << "," << c.y;
    EXPECT_EQ(StoreListHolds(list, g, c.x, c.y), c.holds) << c.x << "," << c.y;
  }
  // An empty row position under a short list, and a list that does not scroll.
  const auto two = List(Rows(1));
  // One item in a list two rows high: y 190 lands on the second position, which has no item behind
  // it.
  const StoreWinGeometry g2 = Geometry(two);
  EXPECT_EQ(StoreWinRowAt(two, g2, 20, 166), 0);
  EXPECT_EQ(StoreWinRowAt(two, g2, 20, 190), -1);
  EXPECT_FALSE(StoreListHolds(two, g2, 20, 166));
}

TEST(StoreWinScrollBar, ThumbTouchesBottomAtTheEnd) {
  const auto list = List(Rows(12), 99);
  const StoreWinGeometry g = Geometry(list);
  const gfx::Rect track = ScrollTrack(g);
  const gfx::Rect thumb = ScrollThumb(g, 12);
  // The track is 152 - 8 = 144 high, so showing half of the items gives a thumb of 72. The
  // position 99 was clamped to 12 - 6 = 6, the last one.
  EXPECT_EQ(thumb.h, 6 * track.h / 12);
  EXPECT_EQ(thumb.y + thumb.h, track.y + track.h);
  EXPECT_EQ(ScrollThumb(Geometry(List(Rows(12))), 12).y, track.y);
  // 6 * 144 / 400 is 2 in whole numbers, which the minimum raises to 8.
  EXPECT_EQ(ScrollThumb(Geometry(List(Rows(400))), 400).h, 8) << "never shorter than 8";
}

TEST(StoreRowText, StatesAndExtra) {
  struct Case {
    ScanRow row;
    std::string text;
    bool dimmed;
  };
  // The case with both sold and removed set fixes which state wins, and the one with sold and
  // extra fixes that the extra text follows the state.
  const Case cases[] = {
      {Row("Work Gloves"), "Work Gloves", false},
      {Row("Work Gloves", [](ScanRow& r) { r.extra = "+2 DEX"; }), "Work Gloves · +2 DEX", false},
      {Row("Work Gloves", [](ScanRow& r) { r.removed = true; }), "Work Gloves · taken off", true},
      {Row("Work Gloves", [](ScanRow& r) { r.sold = r.removed = true; }), "Work Gloves · taken off", true},
      {Row("Work Gloves", [](ScanRow& r) { r.sold = true; }), "Work Gloves · sold", true},
      {Row("Work Gloves",
           [](ScanRow& r) {
             r.extra = "+2 DEX";
             r.sold = true;
           }),
       "Work Gloves · sold · +2 DEX", true},
      {Row("Work Gloves", [](ScanRow& r) { r.rescanning = true; }), "Work Gloves · hover it in the game", false},
  };
  for (const Case& c : cases) {
    const RowText t = StoreRowText(c.row);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.dimmed, c.dimmed) << c.text;
  }
}

TEST(StoreWinTips, PutBackTextForTakenOffRowsAndListLast) {
  std::vector<ScanRow> rows = Rows(2);
  rows[1].removed = true;
  const auto list = List(rows, 0, 500, 0);
  const StoreWinGeometry g = Geometry(list);
  const auto hints = StoreWinTips(StoreWinLayout(list, {}, 0, g), list, g);
  // ASSERT ends the test on a wrong count, so the indexing below stays within the vector.
  ASSERT_EQ(hints.size(), 6u);  // read again, take off, take off (put back), fit, grip, list
  EXPECT_TRUE(hints[0].text.starts_with("Read this item's description again"));
  EXPECT_TRUE(hints[1].text.starts_with("Take this item off"));
  EXPECT_TRUE(hints[2].text.starts_with("Put this item back"));
  // Without a scroll bar the buttons end at 500 - 20 = 480, and the second row stands 24 below the
  // first.
  EXPECT_EQ(hints[2].rect, (gfx::Rect{500 - 20 - 22, 162 + 6 + 24, 22, 20}));
  EXPECT_TRUE(hints[3].text.starts_with("Back to the size"));
  EXPECT_TRUE(hints[4].text.starts_with("Drag to resize"));
  EXPECT_EQ(hints[5].rect, (gfx::Rect{14, 162, 472, 56}));
}

}  // namespace
}  // namespace bd::shop
