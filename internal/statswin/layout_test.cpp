/*
 * Pins the panel's pure geometry to exact numbers: its size, the rectangles at a size, the hit
 * test, the hover rectangles and tips, and its place on the screen. Most cases build a layout with
 * LayoutStatsWin and pass it to the other functions, so a changed rectangle shows up in several
 * tests at once. No window is made; the only outside state is a Settings object filled by hand.
 * Tables of cases carry the edges, where one pixel decides the result.
 */
#include "statswin/layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "statswin/keys.h"

namespace bd::statswin {
namespace {
namespace layout_test {

// Width is mapW / scale and height is mapH / scale - 16, both cut to whole pixels and then held
// within 480 to 660 and 360 to 600. At 1.5 a map of 901 x 751 gives 600.67 and 500.67, so 600 x
// 484, the same as 900 x 750. A scale of 0 must give the lower bounds instead of dividing by zero.
TEST(StatsLayoutTest, SizeFollowsTheMapWithinBounds) {
  struct Case {
    int mapW, mapH;
    double scale;
    std::pair<int, int> want;
  } cases[] = {
      {400, 300, 1, {480, 360}},   {1000, 700, 1, {660, 600}},  {600, 500, 1, {600, 484}},
      {900, 750, 1.5, {600, 484}}, {901, 751, 1.5, {600, 484}}, {0, 0, 0, {480, 360}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StatsWinSize(c.mapW, c.mapH, c.scale), c.want) << c.mapW << "x" << c.mapH << " at " << c.scale;
}

// The content takes what the rows above leave: 500 - 150 - 8 = 342 high, and 600 - 2 * 8 = 584
// wide.
TEST(StatsLayoutTest, NormalAndBare) {
  const StatsWinLayout n = LayoutStatsWin(600, 500, false, true);
  EXPECT_EQ(n.head, (Rect{0, 0, 600, 44}));
  EXPECT_EQ(n.title, (Rect{10, 0, 300, 44}));
  EXPECT_EQ(n.close, (Rect{564, 10, 28, 24}));
  EXPECT_EQ(n.drag, (Rect{0, 0, 560, 44}));
  EXPECT_EQ(n.tabs, (std::array<Rect, 3>{Rect{8, 50, 120, 30}, Rect{132, 50, 100, 30}, Rect{236, 50, 150, 30}}));
  EXPECT_EQ(n.who, (std::array<Rect, 2>{Rect{8, 86, 170, 26}, Rect{178, 86, 230, 26}}));
  EXPECT_EQ(n.ranges,
            (std::array<Rect, 3>{Rect{220, 118, 124, 26}, Rect{344, 118, 124, 26}, Rect{468, 118, 124, 26}}));
  EXPECT_EQ(n.subject, (Rect{8, 118, 204, 26}));
  EXPECT_EQ(n.alphaIcon, (Rect{424, 86, 22, 26}));
  EXPECT_EQ(n.alphaTrack, (Rect{450, 89, 92, 20}));
  EXPECT_EQ(n.alphaLabel, (Rect{550, 86, 42, 26}));
  EXPECT_EQ(n.content, (Rect{8, 150, 584, 342}));

  // Without the frame the 44 pixel header goes and every row moves up by 44, the tabs from 50 to 6
  // and the content from 150 to 106. The drag strip shrinks to the space between the last tab,
  // which ends at 386, and the close button at 444, with 4 pixels free on both sides.
  const StatsWinLayout b = LayoutStatsWin(480, 400, true, false);
  EXPECT_EQ(b.head, Rect{});
  EXPECT_EQ(b.title, Rect{});
  EXPECT_EQ(b.drag, (Rect{390, 6, 50, 30}));
  EXPECT_EQ(b.close, (Rect{444, 8, 28, 24}));
  EXPECT_EQ(b.tabs[0], (Rect{8, 6, 120, 30}));
  EXPECT_EQ(b.content, (Rect{8, 106, 464, 286}));
  // A panel so low that nothing is left for the content.
  EXPECT_EQ(LayoutStatsWin(480, 100, false, false).content.h, 0);
}

// The three ranges take 3 * 124 pixels from the subject's row, and the margins and gap another 24,
// so 583 leaves 187. Tips follow the controls present: 7 at the least, 3 more with ranges and 1
// more with the slider.
TEST(StatsLayoutTest, SliderFrom584AndRangesOnlyWhenAsked) {
  struct Case {
    int w;
    bool ranges;
    bool slider;
    int subjectW;
    size_t tips;
  } cases[] = {
      {583, false, false, 567, 7}, {584, false, true, 568, 8},
      {583, true, false, 187, 10}, {584, true, true, 188, 11},
  };
  for (const Case& c : cases) {
    const StatsWinLayout l = LayoutStatsWin(c.w, 500, false, c.ranges);
    EXPECT_EQ(l.alphaTrack.w > 0, c.slider) << c.w;
    EXPECT_EQ(l.subject.w, c.subjectW) << c.w << (c.ranges ? " with ranges" : "");
    EXPECT_EQ(std::count_if(l.ranges.begin(), l.ranges.end(), [](Rect r) { return r.w > 0; }), c.ranges ? 3 : 0);
    const std::vector<ui::Hint> tips = StatsTips(l);
    // Close, three tabs, two who, the ranges, the drag strip, the slider.
    EXPECT_EQ(tips.size(), c.tips) << c.w;
    // Five pixels into the row of the who buttons lies inside the track, which starts 3 pixels
    // below the row's top.
    const int trackY = l.who[0].y + 5;
    EXPECT_EQ(StatsHitAt(c.w - 100, trackY, l).first, c.slider ? StatsHit::kOpacity : StatsHit::kNone) << c.w;
  }
  const std::vector<ui::Hint> tips = StatsTips(LayoutStatsWin(600, 500, false, true));
  EXPECT_EQ(tips.front().text, "Close the EXP Stats.");
  EXPECT_EQ(tips[6].text, "The range of Trend and Party & level: Last 30 days.");
  EXPECT_EQ(tips.back().text, "The EXP Stats' opacity: drag to see the game through it.");
}

// Rectangles include their left and top edge but not the right and bottom one: the last tab spans
// 236 to 385, and x = 344 belongs to the second range although the first ends there. The slider
// answers over its whole row from icon to label, so (549, 110) hits it while lying outside both
// track and label.
TEST(StatsLayoutTest, HitsInOrder) {
  const StatsWinLayout n = LayoutStatsWin(600, 500, false, true);
  const StatsWinLayout b = LayoutStatsWin(480, 400, true, false);
  struct Case {
    const char* name;
    const StatsWinLayout* l;
    int x, y;
    std::pair<StatsHit, int> want;
  } cases[] = {
      {"close over the header's drag strip", &n, 570, 20, {StatsHit::kClose, -1}},
      {"header", &n, 100, 20, {StatsHit::kDrag, -1}},
      {"first tab", &n, 8, 50, {StatsHit::kTab, 0}},
      {"last tab's last pixel", &n, 385, 79, {StatsHit::kTab, 2}},
      {"the gap between tabs", &n, 129, 60, {StatsHit::kNone, -1}},
      {"the gap's last pixel", &n, 131, 60, {StatsHit::kNone, -1}},
      {"all characters", &n, 300, 90, {StatsHit::kWho, 1}},
      {"the slider's icon", &n, 424, 90, {StatsHit::kOpacity, -1}},
      {"between the track and its label", &n, 549, 110, {StatsHit::kOpacity, -1}},
      {"second range", &n, 344, 118, {StatsHit::kRange, 1}},
      {"subject", &n, 20, 120, {StatsHit::kNone, -1}},
      {"content", &n, 20, 200, {StatsHit::kContent, -1}},
      {"right margin", &n, 595, 200, {StatsHit::kNone, -1}},
      {"bare drag strip", &b, 390, 10, {StatsHit::kDrag, -1}},
      {"bare: past the drag strip", &b, 441, 10, {StatsHit::kNone, -1}},
      {"bare close", &b, 471, 10, {StatsHit::kClose, -1}},
      {"bare: no range without ranges", &b, 400, 80, {StatsHit::kNone, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(StatsHitAt(c.x, c.y, *c.l), c.want) << c.name;
}

// The slider's hover rectangle joins icon, track and label: 550 + 42 - 424 = 168 wide. An index
// past the last button, or a control that is absent, gives an empty rectangle.
TEST(StatsLayoutTest, HotSpotsAndHands) {
  const StatsWinLayout n = LayoutStatsWin(600, 500, false, true);
  EXPECT_EQ(StatsHotSpot(StatsHit::kOpacity, -1, n), (Rect{424, 86, 168, 26}));
  EXPECT_EQ(StatsHotSpot(StatsHit::kTab, 1, n), n.tabs[1]);
  EXPECT_EQ(StatsHotSpot(StatsHit::kRange, 3, n), Rect{});
  EXPECT_EQ(StatsHotSpot(StatsHit::kDrag, -1, n), Rect{});
  EXPECT_EQ(StatsHotSpot(StatsHit::kOpacity, -1, LayoutStatsWin(583, 500, false, true)), Rect{});
  for (StatsHit k : {StatsHit::kClose, StatsHit::kTab, StatsHit::kWho, StatsHit::kRange, StatsHit::kOpacity})
    EXPECT_TRUE(StatsHand(k));
  for (StatsHit k : {StatsHit::kNone, StatsHit::kDrag, StatsHit::kContent}) EXPECT_FALSE(StatsHand(k));
}

// The default is the map's right edge less 16 and the panel's width: 1400 - 16 - 600 = 784. A
// saved place is an offset from the map's corner times the scale, so 50 and 20 at 1.5 give 600 +
// 75 and 100 + 30.
TEST(StatsLayoutTest, PlaceBesideTheMapInsideTheWorkArea) {
  const img::Rect work = img::Rect::XYWH(0, 0, 1920, 1040);
  settingsfile::Settings none;
  settingsfile::Settings placed;
  placed.Set(kStatsPlaced, true);
  placed.Set(kStatsX, int64_t{50});
  placed.Set(kStatsY, int64_t{20});
  settingsfile::Settings far = placed;
  far.Set(kStatsX, int64_t{5000});
  far.Set(kStatsY, int64_t{-5000});
  struct Case {
    const char* name;
    img::Rect map, work;
    int w, h;
    double scale;
    const settingsfile::Settings* s;
    std::pair<int, int> want;
  } cases[] = {
      {"a short map: the panel's top is the map's", img::Rect::XYWH(600, 100, 800, 300), work, 480, 360, 1, &none,
       {904, 100}},
      {"a tall map: 82 below its top", img::Rect::XYWH(600, 100, 800, 700), work, 600, 600, 1, &none, {784, 182}},
      {"682 high: just fits", img::Rect::XYWH(600, 100, 800, 682), work, 600, 600, 1, &none, {784, 182}},
      {"680 high: lifted", img::Rect::XYWH(600, 100, 800, 680), work, 600, 600, 1, &none, {784, 180}},
      {"at the work area's left", img::Rect::XYWH(0, 100, 400, 700), work, 480, 600, 1, &none, {0, 182}},
      {"a reversed map rectangle", {1400, 800, 600, 100}, work, 600, 600, 1, &none, {784, 182}},
      {"scaled default", img::Rect::XYWH(600, 100, 1000, 1000), work, 900, 900, 1.5, &none, {676, 200}},
      {"placed, scaled", img::Rect::XYWH(600, 100, 1000, 1000), work, 600, 600, 1.5, &placed, {675, 130}},
      {"placed far off: snapped back", img::Rect::XYWH(600, 100, 800, 700), work, 600, 600, 1, &far, {1320, 100}},
      {"above the work area", img::Rect::XYWH(600, -300, 800, 700), img::Rect::XYWH(0, 0, 1920, 1040), 600, 600, 1,
       &none, {784, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StatsWinPlace(c.map, c.work, c.w, c.h, c.scale, *c.s), c.want) << c.name;
}

}  // namespace layout_test
}  // namespace
}  // namespace bd::statswin
