// The window's rectangles at the widths where its rows change, and the size
// it takes in a work area.
#include "news/layout.h"

#include <gtest/gtest.h>

namespace bd::news {
namespace {

TEST(NewsLayout, RowsChangeAtTheirWidths) {
  struct Case {
    int w, tab;
    Rect markAll;
    int contentY;
    int boxesY;
  };
  const Case cases[] = {
      // The smallest: "Mark all as read" on its own row, the boxes on a
      // second row of tab 0's controls.
      {420, 0, {262, 158, 150, 30}, 194, 122},
      {420, 1, {262, 86, 150, 30}, 122, 0},
      {441, 0, {283, 158, 150, 30}, 194, 122},
      {442, 0, {284, 50, 150, 30}, 158, 122},
      {453, 0, {284, 50, 161, 30}, 158, 122},
      {454, 0, {454 - 162 - 8, 50, 162, 30}, 122, 86},
      {522, 0, {284, 50, 230, 30}, 122, 86},
      {700, 0, {462, 50, 230, 30}, 122, 86},
      {700, 1, {462, 50, 230, 30}, 86, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.w << " tab " << c.tab);
    const NewsWinLayout l = LayoutNewsWin(c.w, 680, c.tab);
    EXPECT_EQ(l.markAll, c.markAll);
    EXPECT_EQ(l.content.y, c.contentY);
    EXPECT_EQ(l.content.h, 680 - c.contentY - 32);
    EXPECT_EQ(l.boxes[0].y, c.boxesY);
    if (c.tab == 1) {
      EXPECT_EQ(l.older.w, 0);
      EXPECT_EQ(l.version.w, 0);
    }
  }
  // One row of tab 0's controls from 454 on.
  EXPECT_EQ(LayoutNewsWin(454, 680, 0).newer, (Rect{216, 86, 30, 30}));
  EXPECT_EQ(LayoutNewsWin(453, 680, 0).newer, (Rect{415, 86, 30, 30}));
  EXPECT_EQ(LayoutNewsWin(453, 680, 0).version, (Rect{42, 86, 369, 30}));
}

TEST(NewsLayout, SidesKeepToTheWorkAreaButNeverBelowTheLeast) {
  // 0 is the default; the work area cuts it, never below the least.
  EXPECT_EQ(NewsWinSide(0, kNewsDefaultW, kNewsLeastW, 1920, 1.0), 700);
  EXPECT_EQ(NewsWinSide(0, kNewsDefaultH, kNewsLeastH, 1040, 1.0), 680);
  EXPECT_EQ(NewsWinSide(0, kNewsDefaultH, kNewsLeastH, 600, 1.0), 600);
  EXPECT_EQ(NewsWinSide(0, kNewsDefaultH, kNewsLeastH, 300, 1.0), 320);
  EXPECT_EQ(NewsWinSide(-5, kNewsDefaultW, kNewsLeastW, 1920, 1.0), 700);
  EXPECT_EQ(NewsWinSide(100, kNewsDefaultW, kNewsLeastW, 1920, 1.0), 420);
  // The work area counts in logical pixels at the scale.
  EXPECT_EQ(NewsWinSide(0, kNewsDefaultH, kNewsLeastH, 900, 1.5), 600);
}

TEST(NewsLayout, HitsFollowTheirOrder) {
  const NewsWinLayout l = LayoutNewsWin(700, 680, 0);
  EXPECT_EQ(NewsHitAt(680, 20, l).region, NewsRegion::kClose);
  EXPECT_EQ(NewsHitAt(100, 20, l).region, NewsRegion::kDrag);
  EXPECT_EQ(NewsHitAt(690, 670, l), (NewsHit{NewsRegion::kGrip, 0}));
  EXPECT_EQ(NewsHitAt(150, 60, l), (NewsHit{NewsRegion::kTab, 1}));
  EXPECT_EQ(NewsHitAt(610, 100, l), (NewsHit{NewsRegion::kBox, 1}));
  EXPECT_EQ(NewsHitAt(20, 100, l).region, NewsRegion::kOlder);
  EXPECT_EQ(NewsHitAt(470, 100, l).region, NewsRegion::kNewer);
  EXPECT_EQ(NewsHitAt(500, 60, l).region, NewsRegion::kMarkAll);
  EXPECT_EQ(NewsHitAt(300, 300, l).region, NewsRegion::kContent);
  // The opacity band runs from the icon to the label's end.
  EXPECT_EQ(NewsHitAt(170, 660, l).region, NewsRegion::kAlpha);
  EXPECT_EQ(NewsHitAt(400, 660, l).region, NewsRegion::kNone);
  EXPECT_EQ(NewsHotSpot({NewsRegion::kContent}, l), Rect{});
  EXPECT_EQ(NewsHotSpot({NewsRegion::kAlpha}, l), (Rect{8, 650, 168, 30}));
}

TEST(NewsLayout, TipsCoverOnlyTheRectanglesThere) {
  EXPECT_EQ(NewsTips(LayoutNewsWin(700, 680, 0)).size(), 11u);
  // Tab 1 has no release buttons and no boxes.
  EXPECT_EQ(NewsTips(LayoutNewsWin(700, 680, 1)).size(), 7u);
}

}  // namespace
}  // namespace bd::news
