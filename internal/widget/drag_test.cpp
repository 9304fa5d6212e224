/*
 * Pins down the rounding and limits of the slider, the drag threshold and the change report of
 * SetOpacityAt.
 */
#include "widget/drag.h"

#include <gtest/gtest.h>

namespace bd::widget {
namespace {

TEST(Drag, SliderValueSpansTwentyToAHundredAcrossTheTrack) {
  const Rect track{100, 0, 160, 10};
  struct Case {
    int x;
    // Division drops fractions: x = 101 gives 80 / 160 = 0 and stays at 20, while 102 gives 1 and
    // so 21.
    int want;
  } cases[] = {{100, 20}, {99, 20}, {20, 20}, {180, 60}, {259, 99}, {260, 100}, {400, 100}, {101, 20}, {102, 21}};
  for (Case c : cases) EXPECT_EQ(SliderValue(track, c.x), c.want) << c.x;
  EXPECT_EQ(SliderValue({100, 0, 0, 10}, 50), 100);
  EXPECT_EQ(SliderValue({100, 0, -5, 10}, 50), 100);
}

TEST(Drag, APressMovesTheWidgetOnlyBeyondThreePixels) {
  // Three pixels on both axes at once is still a click; the axes are not added up.
  EXPECT_FALSE(TitleDragged(10, 10, 13, 7));
  EXPECT_TRUE(TitleDragged(10, 10, 14, 10));
  EXPECT_TRUE(TitleDragged(10, 10, 10, 6));
}

TEST(Drag, TheOpacityChangesOnlyWhenTheValueDoes) {
  settingsfile::Settings s;
  s.opacity = 60;
  // x = 180 maps to 60, the opacity already set.
  EXPECT_FALSE(SetOpacityAt(s, {100, 0, 160, 10}, 180));
  EXPECT_TRUE(SetOpacityAt(s, {100, 0, 160, 10}, 260));
  EXPECT_EQ(s.opacity, 100);
}

}  // namespace
}  // namespace bd::widget
