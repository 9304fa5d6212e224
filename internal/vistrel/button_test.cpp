/*
 * Feeds settings straight into the button's rules and checks what comes out: whether the button
 * shows and when to ask again, its glow and its tooltip. No widget runs.
 */
#include "vistrel/button.h"

#include <gtest/gtest.h>

#include "vistrel/tab.h"
#include "winbuttons/winbuttons.h"

namespace bd::vistrel {
namespace {
using namespace std::chrono_literals;
using settingsfile::Settings;
using winbuttons::Want;

TEST(MonstersButton, VistrelButtonWaitsASecondAfterTheWindowHid) {
  Settings s;
  auto w = Want(ButtonShows(s), true, 0ms);
  EXPECT_FALSE(w.show);
  w = Want(ButtonShows(s), false, 300ms);  // hid 0.3 s ago: not yet, ask again after the rest + 20 ms
  EXPECT_FALSE(w.show);
  EXPECT_EQ(w.again, 720ms);
  // The second is inclusive: exactly 1000 ms is enough, and no further ask is wanted.
  w = Want(ButtonShows(s), false, 1000ms);
  EXPECT_TRUE(w.show);
  EXPECT_FALSE(w.again);
  s.Set(kVistrelOff, true);
  EXPECT_TRUE(Want(ButtonShows(s), true, 0ms).show);  // switched off: always
  s.Set(kVistrelHold, true);
  EXPECT_FALSE(Want(ButtonShows(s), false, 5000ms).show);  // hold-to-show: never, even with the Vistrel off
  s.Set(kVistrelHold, false);
  // kVistrelOff is still set from above, so this also proves that hiding the button beats the
  // Vistrel being off.
  s.Set(kVistrelButtonOff, true);
  EXPECT_FALSE(Want(ButtonShows(s), false, 5000ms).show);
}

TEST(MonstersButton, VistrelGlowTipAndClick) {
  Settings s;
  s.expOff = true;
  EXPECT_EQ(ButtonGlow(s, false), 0.6);
  s.Set(kVistrelOff, true);
  EXPECT_EQ(ButtonGlow(s, false), 0);
  EXPECT_EQ(ButtonTip(s), "Vistrel: click to turn it on. Drag to move the button.");
  EXPECT_EQ(tab::kSwitch, 34) << "a click acts as the widget's switch";
}

}  // namespace
}  // namespace bd::vistrel
