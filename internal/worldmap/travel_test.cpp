/*
 * Checks the Travel tab's rules on plain settings and control rectangles, with no widget or window
 * running. Clicks and slider presses are handed to the tab's functions directly, and the tests
 * compare both the answer and the setting left behind. The slider tests take their rectangles from
 * TravelLayout, so they follow the layout when a slider moves.
 */
#include "worldmap/travel.h"

#include <gtest/gtest.h>

#include "mapnav/nav_keys.h"
#include "worldmap/look.h"
#include "worldmap/travel_keys.h"
#include "worldmap/travelbutton.h"
#include "worldmap/window_keys.h"

namespace bd::worldmap {

using mapnav::kNavHideText;
using mapnav::kNavOpacity;
using mapnav::kNavSolidText;
using mapnav::kNavTextOpacity;
using mapnav::kNavTranslucent;

namespace {

TEST(TravelButton, SizesFollowTheStepAndTheScale) {
  struct Case {
    int64_t stored;
    double scale;
    img::Point want;
  };
  // Each side is the logical size × step / 100 × scale with the fraction cut off: 125 at 1.25 is a
  // factor of 1.5625, so 109 gives 170.3, kept as 170, and 68 gives 106.25, kept as 106. A stored
  // 0 or 60 is no step and counts as 100.
  const std::vector<Case> cases = {
      {0, 1, {109, 68}},    {60, 1, {109, 68}},     {50, 1, {54, 34}},   {200, 1, {218, 136}},
      {200, 1.5, {327, 204}}, {125, 1.25, {170, 106}}, {175, 2, {381, 238}},
  };
  for (const Case& k : cases) {
    settingsfile::Settings s = settingsfile::Defaults();
    // Held as read from a file: the check would turn 60 into 0 already.
    s.Hold(kTravelSize, std::any(k.stored));
    EXPECT_EQ(TravelSize(s, k.scale), k.want) << k.stored << " at " << k.scale;
  }
}

TEST(TravelTab, ClicksChangeTheirSettingAndDisabledOnesNothing) {
  struct Case {
    std::string name;
    widget::Control c;
    bool routed;
    TravelAct want;
  };
  // kNothing and kNone differ: a control of this tab that has no effect at the moment answers
  // kNothing, while one belonging to another tab answers kNone.
  const std::vector<Case> cases = {
      {"the navigation page", travel::kNavPage, false, TravelAct::kSettings},
      {"the frame", travel::kFrame, false, TravelAct::kWorld},
      {"the button", travel::kButton, false, TravelAct::kButton},
      {"the size slider is a press", travel::kSize, false, TravelAct::kNothing},
      {"the clear without a key", travel::kClearKey, false, TravelAct::kNothing},
      {"the shortcut box", travel::kShortcut, false, TravelAct::kShortcut},
      {"open the map", travel::kOpen, false, TravelAct::kToggle},
      {"stop without a route", travel::kStop, false, TravelAct::kNothing},
      {"stop with a route", travel::kStop, true, TravelAct::kStop},
      {"solid text while opaque", travel::kSolidText, false, TravelAct::kNothing},
      {"the arrow's text", travel::kNavText, false, TravelAct::kNav},
      {"a help mark", travel::kMapHelp, false, TravelAct::kNothing},
      {"the preview's row", look::kSolid, false, TravelAct::kNothing},
      {"another tab's control", 143, false, TravelAct::kNone},
  };
  for (const Case& k : cases) {
    settingsfile::Settings s = settingsfile::Defaults();
    const settingsfile::Settings before = s;
    EXPECT_EQ(ClickTravel(s, k.c, k.routed), k.want) << k.name;
    const bool changed = !(s == before);
    // Toggle, stop and shortcut must leave the settings as they were; the click only names the act
    // and its caller has to carry it out.
    const bool changes = k.want == TravelAct::kSettings || k.want == TravelAct::kWorld ||
                         k.want == TravelAct::kButton || k.want == TravelAct::kNav;
    EXPECT_EQ(changed, changes) << k.name;
  }
  // Here one set of settings is carried through the clicks. Solid text, refused in the table above
  // while the arrow is opaque, is accepted once kNavTranslucent is set.
  settingsfile::Settings s = settingsfile::Defaults();
  EXPECT_EQ(ClickTravel(s, travel::kFrame, false), TravelAct::kWorld);
  EXPECT_TRUE(s.Get(kMapBare));
  EXPECT_EQ(ClickTravel(s, travel::kNavText, false), TravelAct::kNav);
  EXPECT_TRUE(s.Get(kNavHideText));
  s.Set(kNavTranslucent, true);
  EXPECT_EQ(ClickTravel(s, travel::kSolidText, false), TravelAct::kNav);
  EXPECT_TRUE(s.Get(kNavSolidText));
}

TEST(TravelTab, SliderPressesPickStepsAndOpacities) {
  widget::Controls m;
  TravelLayout(false, m);
  const widget::Rect size = m.at(travel::kSize);
  struct Case {
    int x;
    int64_t stored;
    bool changed;
  };
  settingsfile::Settings s = settingsfile::Defaults();
  EXPECT_FALSE(SetTravelSizeAt(s, size, size.x + size.w)) << "off while the button is";
  s.Set(kTravelButton, true);
  // The cases share s, so their order counts. Presses past an end are held to it, 200 on the right
  // and 50 on the left. A third of the way is 50 + 150 / 3 = 100, stored as 0; two pixels further
  // is the same step, so nothing changes. A sixth of the way is 75.
  for (const Case& k : std::vector<Case>{{size.x + size.w + 50, 200, true}, {size.x - 30, 50, true},
                                         {size.x + size.w / 3, 0, true}, {size.x + size.w / 3 + 2, 0, false},
                                         {size.x + size.w / 6, 75, true}}) {
    EXPECT_EQ(SetTravelSizeAt(s, size, k.x), k.changed) << k.x;
    EXPECT_EQ(s.Get(kTravelSize), k.stored) << k.x;
  }

  widget::Controls nav;
  TravelLayout(true, nav);
  const widget::Rect arrow = nav.at(travel::kArrowOpacity);
  settingsfile::Settings n = settingsfile::Defaults();
  EXPECT_EQ(NavOpacityShown(n.Get(kNavOpacity)), 70);
  EXPECT_FALSE(SetNavOpacityAt(n, travel::kArrowOpacity, arrow, arrow.x)) << "only while translucent";
  n.Set(kNavTranslucent, true);
  EXPECT_TRUE(SetNavOpacityAt(n, travel::kArrowOpacity, arrow, arrow.x));
  EXPECT_EQ(n.Get(kNavOpacity), 20);
  // The arrow's rectangle serves for the text slider too, since the press is measured against
  // whatever rectangle is passed. Its right end is 100, so the press 9 pixels beyond finds 100
  // already stored and reports no change.
  EXPECT_TRUE(SetNavOpacityAt(n, travel::kTextOpacity, arrow, arrow.x + arrow.w));
  EXPECT_EQ(n.Get(kNavTextOpacity), 100);
  EXPECT_FALSE(SetNavOpacityAt(n, travel::kTextOpacity, arrow, arrow.x + arrow.w + 9));
  // A stored value below the slider's range is shown as its lower end, 20.
  EXPECT_EQ(NavOpacityShown(5), 20);
}

// The flag given to TravelLayout picks the page, true for navigation. A control landing on both
// pages would fail here, as each one listed is looked for on its own page and ruled out on the
// other.
TEST(TravelTab, PagesHoldTheirOwnControls) {
  widget::Controls map, nav;
  TravelLayout(false, map);
  TravelLayout(true, nav);
  for (widget::Control c : {travel::kFrame, travel::kButton, travel::kShortcut, look::kSwatch, look::kOpacity}) {
    EXPECT_TRUE(map.contains(c)) << c;
    EXPECT_FALSE(nav.contains(c)) << c;
  }
  for (widget::Control c : {travel::kNavText, travel::kArrowOpacity, travel::kStop}) {
    EXPECT_TRUE(nav.contains(c)) << c;
    EXPECT_FALSE(map.contains(c)) << c;
  }
  EXPECT_EQ(map.at(look::kSolid).y, 242);
  EXPECT_EQ(map.at(look::kOpacity).y, 270);
}

}  // namespace
}  // namespace bd::worldmap
