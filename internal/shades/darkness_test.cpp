/*
 * Pins the clamping, alpha and slider rounding with values at, between and beyond the limits.
 */
#include "shades/darkness.h"

#include <gtest/gtest.h>

namespace bd::shades {
namespace {

TEST(Darkness, AlphaFollowsTheClampedSetting) {
  struct Case {
    int64_t setting;
    int darkness;
    int alpha;
  };
  for (const Case& c : std::vector<Case>{
           {0, 55, 140}, {30, 30, 76}, {80, 80, 204}, {90, 80, 204}, {10, 30, 76}, {-5, 30, 76}, {55, 55, 140},
           {33, 33, 84}}) {
    EXPECT_EQ(Darkness(c.setting), c.darkness) << c.setting;
    EXPECT_EQ(VeilAlpha(c.setting), c.alpha) << c.setting;
  }
}

TEST(Darkness, SliderStepsOfFiveHalvesUp) {
  struct Case {
    double f;
    int want;
  };
  // 0.949 gives 49.95, cut to 49 and so 75, while 0.95 reaches 50 and so 80.
  for (const Case& c : std::vector<Case>{
           {0, 30}, {1, 80}, {0.25, 45}, {0.24, 40}, {0.5, 55}, {-3, 30}, {7, 80}, {0.95, 80}, {0.949, 75}}) {
    EXPECT_EQ(DarknessAt(c.f), c.want) << c.f;
  }
  // Unset counts as 55, and (55 - 30) / 50 is 0.5.
  EXPECT_DOUBLE_EQ(Fraction(0), 0.5);
  EXPECT_DOUBLE_EQ(Fraction(80), 1);
}

}  // namespace
}  // namespace bd::shades
