#include "mappanel/layout.h"

#include <gtest/gtest.h>

namespace bd::mappanel {
namespace {

TEST(PanelLineRect, OnlyTheVisibleRows) {
  const img::Rect window{500, 100, 860, 700};
  // Rows 30 high from 40 down; rows 5..14 visible; the item spans rows 3..7.
  EXPECT_EQ(PanelLineRect(window, 0, 40, 5, 10, 30, 3, 7, 1.0), (img::Rect{500, 140, 860, 230}));
  // Starting below the first visible row, at 150 %, with the picture shifted up 20.
  EXPECT_EQ(PanelLineRect(window, 20, 40, 5, 10, 30, 6, 6, 1.5), (img::Rect{500, 100 + 105 - 20, 860, 100 + 150 - 20}));
  // Ending past the last visible row: cut at it.
  EXPECT_EQ(PanelLineRect(window, 0, 40, 0, 4, 26, 2, 9, 1.0), (img::Rect{500, 192, 860, 244}));
}

TEST(PanelLayout, Heights) {
  struct Case {
    int h;
    int monH, monLines, itemBarY, itemListY, itemListH, itemLines;
  };
  const Case cases[] = {
      {400, 156, 5, 214, 238, 156, 5},
      {401, 156, 5, 214, 238, 157, 5},  // the monster list takes the smaller half
      {89, 0, 0, 58, 82, 1, 0},
      {60, 0, 0, 58, 82, -28, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    const PanelLayout l = LayoutPanel(0, 0, 300, c.h);
    EXPECT_EQ(l.monList.h, c.monH);
    EXPECT_EQ(l.monLines, c.monLines);
    EXPECT_EQ(l.itemBar.y, c.itemBarY);
    EXPECT_EQ(l.itemList.y, c.itemListY);
    EXPECT_EQ(l.itemList.h, c.itemListH);
    EXPECT_EQ(l.itemLines, c.itemLines);
  }
}

// Told the lists' lines, a list shorter than its half keeps only what it
// needs (a line at the least) and the other takes the rest; two long lists
// share equally, as unknown ones do.
TEST(PanelLayout, AShortListLeavesItsRoomToTheOther) {
  struct Case {
    const char* what;
    int monCount, itemCount;
    int monH, itemListH;
  };
  // 400 high: 312 for both lists, 156 each.
  const Case cases[] = {
      {"unknown", -1, -1, 156, 156},
      {"both long", 9, 20, 156, 156},
      {"three monsters, many items", 3, 20, 90, 222},
      {"no monster: one line for the note", 0, 20, 30, 282},
      {"many monsters, two items", 20, 2, 252, 60},
      {"many monsters, two items, the monsters need less", 7, 2, 210, 102},
      {"both short", 3, 2, 90, 222},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PanelLayout l = LayoutPanel(0, 0, 300, 400, c.monCount, c.itemCount);
    EXPECT_EQ(l.monList.h, c.monH);
    EXPECT_EQ(l.itemBar.y, 58 + c.monH);
    EXPECT_EQ(l.itemList.y, 82 + c.monH);
    EXPECT_EQ(l.itemList.h, c.itemListH);
    EXPECT_EQ(l.itemList.y + l.itemList.h, 394) << "the item list reaches the panel's foot";
  }
}

TEST(PanelLayout, Buttons) {
  const PanelLayout l = LayoutPanel(0, 0, 300, 400);
  EXPECT_EQ(l.close, (gfx::Rect{268, 6, 26, 22}));
  EXPECT_EQ(l.pin, (gfx::Rect{242, 6, 22, 22}));
  EXPECT_EQ(l.title, (gfx::Rect{10, 6, 228, 22}));
  EXPECT_EQ(l.monSort, (gfx::Rect{188, 37, 84, 18}));
  EXPECT_EQ(l.monDir, (gfx::Rect{276, 37, 18, 18}));
  EXPECT_EQ(l.itemShow, (gfx::Rect{106, 217, 92, 18}));
  EXPECT_EQ(l.itemSort, (gfx::Rect{202, 217, 70, 18}));
  EXPECT_EQ(l.itemDir, (gfx::Rect{276, 217, 18, 18}));
}

TEST(PanelLayout, HitTest) {
  struct Case {
    const char* what;
    int h, x, y, monScroll, itemScroll;
    PanelHitResult want;
  };
  const Case cases[] = {
      {"close", 400, 270, 10, 0, 0, {kHitClose, -1}},
      {"pin", 400, 242, 6, 0, 0, {kHitPin, -1}},
      {"monster sort", 400, 200, 40, 0, 0, {kHitMonSort, -1}},
      {"monster direction", 400, 280, 50, 0, 0, {kHitMonDir, -1}},
      {"item show", 400, 110, 220, 0, 0, {kHitItemShow, -1}},
      {"item sort", 400, 271, 234, 0, 0, {kHitItemSort, -1}},
      {"item direction", 400, 293, 217, 0, 0, {kHitItemDir, -1}},
      {"the title", 400, 40, 15, 0, 0, {kHitNone, -1}},
      {"a head bar beside its buttons", 400, 40, 40, 0, 0, {kHitNone, -1}},
      {"monster list scrolled by 3, 65 down", 400, 40, 58 + 65, 3, 0, {kHitMonList, 5}},
      {"item list, past its lines", 400, 40, 238 + 155, 0, 2, {kHitItemList, 7}},
      {"the right edge is outside", 400, 300, 100, 0, 0, {kHitNone, -1}},
      {"a panel lower than 88 has no lists", 60, 40, 70, 0, 0, {kHitNone, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PanelHitAt(c.x, c.y, c.monScroll, c.itemScroll, LayoutPanel(0, 0, 300, c.h)), c.want);
  }
}

TEST(PanelLayout, Width) {
  const std::pair<int, int> cases[] = {{0, 300}, {250, 270}, {700, 600}, {270, 270}, {420, 420}, {600, 600}};
  for (const auto& [stored, want] : cases) EXPECT_EQ(PanelWidth(stored), want) << stored;
}

}  // namespace
}  // namespace bd::mappanel
