#include "settingsfile/settings.h"

#include <gtest/gtest.h>

#include "settingsfile/places.h"

namespace bd::settingsfile {
namespace {

// Keys a feature declares, for the tests: a window's size step, a window's
// place and the desktop size a window was sized on.
constexpr int kTestKind = 20;
const Key<int64_t> kTestSize{"testSize", 0, {.check = SizeStep, .windowKind = kTestKind}};
const Key<int64_t> kTestX{"testX", 0};
const Key<int64_t> kTestY{"testY", 0};
const Key<int64_t> kTestAtW{"testAtW", 0};
const Key<int64_t> kTestAtH{"testAtH", 0};
const PlaceKeys kTestPlace{kTestX, kTestY};
const SizeKeys kTestAt{kTestAtW, kTestAtH};
// Shortcut keys: one cleared when the window system would refuse it, one
// kept as set.
const Key<Hotkey> kTestCleared{"testClearedKey", {}, {.check = AllowedOrNone}};
const Key<Hotkey> kTestUnchecked{"testUncheckedKey", {}};

// One normalisation case: a change to the defaults before Normalize, and
// what the record must hold after it.
struct NormCase {
  const char* name;
  void (*set)(Settings&);
  bool (*holds)(const Settings&);
};

TEST(SettingsNormalize, EdgesOfEveryRule) {
  const NormCase cases[] = {
      {"tab 0 migrates to 9", [](Settings& s) { s.tab = 0; }, [](const Settings& s) { return s.tab == 9; }},
      {"tab 4 with layout 2 is 9", [](Settings& s) { s.tab = 4, s.layoutVer = 2; }, [](const Settings& s) { return s.tab == 9; }},
      {"tab 2 stays", [](Settings& s) { s.tab = 2; }, [](const Settings& s) { return s.tab == 2; }},
      {"tab 0 with layout 2 stays", [](Settings& s) { s.tab = 0, s.layoutVer = 2; }, [](const Settings& s) { return s.tab == 0; }},
      {"negative tab is 9", [](Settings& s) { s.tab = -1, s.layoutVer = 2; }, [](const Settings& s) { return s.tab == 9; }},
      {"opacity 10 is 20", [](Settings& s) { s.opacity = 10; }, [](const Settings& s) { return s.opacity == 20; }},
      {"opacity 120 is 100", [](Settings& s) { s.opacity = 120; }, [](const Settings& s) { return s.opacity == 100; }},
      {"uiScalePct 20 is 0", [](Settings& s) { s.uiScalePct = 20; }, [](const Settings& s) { return s.uiScalePct == 0; }},
      {"uiScalePct 25 is 50", [](Settings& s) { s.uiScalePct = 25; }, [](const Settings& s) { return s.uiScalePct == 50; }},
      {"uiScalePct 30 is 50", [](Settings& s) { s.uiScalePct = 30; }, [](const Settings& s) { return s.uiScalePct == 50; }},
      {"uiScalePct 250 is 200", [](Settings& s) { s.uiScalePct = 250; }, [](const Settings& s) { return s.uiScalePct == 200; }},
      {"uiScalePct 401 is 0", [](Settings& s) { s.uiScalePct = 401; }, [](const Settings& s) { return s.uiScalePct == 0; }},
      {"uiScalePct 133 stays", [](Settings& s) { s.uiScalePct = 133; }, [](const Settings& s) { return s.uiScalePct == 133; }},
      {"a declared size step 110 is 0", [](Settings& s) { s.Set(kTestSize, 110); }, [](const Settings& s) { return s.Get(kTestSize) == 0; }},
      {"a declared size step 100 is 0", [](Settings& s) { s.Set(kTestSize, 100); }, [](const Settings& s) { return s.Get(kTestSize) == 0; }},
      {"a declared size step 125 stays", [](Settings& s) { s.Set(kTestSize, 125); }, [](const Settings& s) { return s.Get(kTestSize) == 125; }},
      {"expButtonSize 60 is 0", [](Settings& s) { s.expButtonSize = 60; }, [](const Settings& s) { return s.expButtonSize == 0; }},
      {"expWinSize 200 stays", [](Settings& s) { s.expWinSize = 200; }, [](const Settings& s) { return s.expWinSize == 200; }},
      {"iconSlide left is empty", [](Settings& s) { s.iconSlide = "left"; }, [](const Settings& s) { return s.iconSlide.empty(); }},
      {"a cleared shortcut: none stays", [](Settings& s) { s.Set(kTestCleared, {}); }, [](const Settings& s) { return s.Get(kTestCleared) == Hotkey{}; }},
      {"a cleared shortcut: Alt+Tab is cleared", [](Settings& s) { s.Set(kTestCleared, {kModAlt, 9}); }, [](const Settings& s) { return s.Get(kTestCleared) == Hotkey{}; }},
      {"a cleared shortcut: no modifier is cleared", [](Settings& s) { s.Set(kTestCleared, {0, 'K'}); }, [](const Settings& s) { return s.Get(kTestCleared) == Hotkey{}; }},
      {"a cleared shortcut: Ctrl+K stays", [](Settings& s) { s.Set(kTestCleared, {kModCtrl, 'K'}); }, [](const Settings& s) { return s.Get(kTestCleared) == Hotkey{kModCtrl, 'K'}; }},
      {"an unchecked shortcut is not checked", [](Settings& s) { s.Set(kTestUnchecked, {0, 'K'}); }, [](const Settings& s) { return s.Get(kTestUnchecked) == Hotkey{0, 'K'}; }},
  };
  for (const NormCase& c : cases) {
    Settings s = Defaults();
    c.set(s);
    s.Normalize();
    EXPECT_TRUE(c.holds(s)) << c.name;
    Settings again = s;
    again.Normalize();
    EXPECT_EQ(again, s) << c.name << ": normalising twice changed the record";
  }
}

TEST(SettingsNormalize, OldLayoutGivesTheMeterWindowTheWidgetsPlace) {
  Settings s = Defaults();
  s.minimal = true, s.placed = true, s.x = 100, s.y = 200;
  s.Normalize();
  EXPECT_FALSE(s.expWinFull);
  EXPECT_EQ(s.expWinX, 100);
  EXPECT_EQ(s.expWinY, 340);
  EXPECT_TRUE(s.expWinPlaced);
  EXPECT_EQ(s.layoutVer, 2);

  Settings placedMeter = Defaults();
  placedMeter.minimal = true, placedMeter.placed = true, placedMeter.expWinPlaced = true, placedMeter.expWinX = 7;
  placedMeter.Normalize();
  EXPECT_EQ(placedMeter.expWinX, 7);

  Settings full = Defaults();
  full.Normalize();
  EXPECT_TRUE(full.expWinFull);
}

TEST(SettingsHotkeys, WindowsRules) {
  struct Case {
    Hotkey key;
    bool allowed;
  } cases[] = {
      {{0, 0}, true},
      {{kModWin, 0}, true},  // no key: no shortcut
      {{kModAlt, 192}, true},
      {{kModCtrl | kModShift, 'Q'}, true},
      {{kModCtrl | kModWin, 'Q'}, false},
      {{0, 'Q'}, false},
      {{kModCtrl | kModAlt | kModShift, 'Q'}, false},
      {{kModCtrl, 123}, false},  // F12
      {{kModCtrl, 27}, false},   // Ctrl+Esc
      {{kModShift, 27}, false},  // Esc with anything
      {{kModAlt, 9}, false},
      {{kModAlt | kModShift, 9}, false},
      {{kModCtrl, 9}, true},
      {{kModAlt, 115}, false},
      {{kModCtrl, 115}, true},
      {{kModCtrl | kModAlt, 46}, false},
      {{kModAlt | 0x4000, 9}, false},  // the no-repeat bit changes nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HotkeyAllowed(c.key), c.allowed) << c.key.mods << "+" << c.key.vk;
  }
}

TEST(SettingsWindowSize, StepsAndKinds) {
  Settings s = Defaults();
  for (int64_t stored : {0, 100, 110}) {
    s.Set(kTestSize, stored);
    EXPECT_EQ(s.WindowSize(kTestKind), 100) << stored;
  }
  s.Set(kTestSize, 150);
  EXPECT_EQ(s.WindowSize(kTestKind), 150);
  s.StepWindowSize(kTestKind, -1);
  EXPECT_EQ(s.Get(kTestSize), 125);
  s.StepWindowSize(kTestKind, -1);
  EXPECT_FALSE(s.more.contains("testSize")) << "100 is held as no value";
  EXPECT_EQ(s.WindowSize(12), 100);
  EXPECT_EQ(s.WindowSize(0), 100);

  s.expWinSize = 175;
  s.StepWindowSize(kWindowExp, +1);
  EXPECT_EQ(s.expWinSize, 200);
  s.StepWindowSize(kWindowExp, +1);
  EXPECT_EQ(s.expWinSize, 200);
  s.expWinSize = 125;
  s.StepWindowSize(kWindowExp, -1);
  EXPECT_EQ(s.expWinSize, 0);
  s.StepWindowSize(kWindowExp, +1);
  EXPECT_EQ(s.expWinSize, 125);
  s.expWinSize = 50;
  s.StepWindowSize(kWindowExp, -1);
  EXPECT_EQ(s.expWinSize, 50);
  const Settings before = s;
  s.StepWindowSize(12, +1);
  EXPECT_EQ(s, before);
  s.StepWindowSize(4, +1);
  EXPECT_EQ(s, before) << "a kind whose key no one declared has no size to step";
  EXPECT_EQ(s.WindowSize(4), 100);
}

TEST(SettingsRemap, MovesEveryPlace) {
  Settings s = Defaults();
  s.placesOn = {0, 0, 1920, 1080};
  s.x = 100, s.y = 50, s.expWinX = 1919, s.expWinY = 300;
  s.Set(kTestAtW, 1), s.Set(kTestAtH, 400), s.Set(kTestY, 1079);
  ASSERT_TRUE(s.RemapPlaces({0, 0, 3840, 2160}));
  EXPECT_EQ(s.x, 200);
  EXPECT_EQ(s.y, 100);
  EXPECT_EQ(s.expWinX, 3838);
  EXPECT_EQ(s.expWinY, 600);
  EXPECT_EQ(s.Get(kTestAtW), 2);
  EXPECT_EQ(s.Get(kTestAtH), 800);
  EXPECT_EQ(s.Get(kTestY), 2158) << "a declared place moves";
  EXPECT_FALSE(s.more.contains("testX")) << "an unset half of a place stays unset";
  EXPECT_EQ(s.placesOn, (ScreenRect{0, 0, 3840, 2160}));
  EXPECT_FALSE(s.RemapPlaces({0, 0, 3840, 2160}));

  // Onto a screen left of the old one, half as wide.
  Settings left = Defaults();
  left.placesOn = {0, 0, 200, 100};
  left.x = 1, left.y = -3;
  ASSERT_TRUE(left.RemapPlaces({-100, 0, 100, 100}));
  EXPECT_EQ(left.x, -99);  // 0.5 + 0.5 = 1 from the new left edge
  EXPECT_EQ(left.y, -2);   // -3 + 0.5 truncates toward zero

  Settings none = Defaults();
  none.x = 100;
  EXPECT_FALSE(none.RemapPlaces({0, 0, 800, 600}));
  EXPECT_EQ(none.x, 100);
  EXPECT_EQ(none.placesOn, (ScreenRect{0, 0, 800, 600}));
}

TEST(SettingsLooks, SolidLookIsNeverTranslucent) {
  Settings s = Defaults();
  s.translucent = true;
  EXPECT_FALSE(s.SolidLook().translucent);
  EXPECT_EQ(s.SolidLook().opacity, 85);
}

}  // namespace
}  // namespace bd::settingsfile
