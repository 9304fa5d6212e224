#include "settingsfile/settings.h"

#include <gtest/gtest.h>

namespace bd::settingsfile {
namespace {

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
      {"shadesOpacity 0 stays", [](Settings& s) { s.shadesOpacity = 0; }, [](const Settings& s) { return s.shadesOpacity == 0; }},
      {"shadesOpacity 10 is 30", [](Settings& s) { s.shadesOpacity = 10; }, [](const Settings& s) { return s.shadesOpacity == 30; }},
      {"shadesOpacity 95 is 80", [](Settings& s) { s.shadesOpacity = 95; }, [](const Settings& s) { return s.shadesOpacity == 80; }},
      {"uiScalePct 20 is 0", [](Settings& s) { s.uiScalePct = 20; }, [](const Settings& s) { return s.uiScalePct == 0; }},
      {"uiScalePct 25 is 50", [](Settings& s) { s.uiScalePct = 25; }, [](const Settings& s) { return s.uiScalePct == 50; }},
      {"uiScalePct 30 is 50", [](Settings& s) { s.uiScalePct = 30; }, [](const Settings& s) { return s.uiScalePct == 50; }},
      {"uiScalePct 250 is 200", [](Settings& s) { s.uiScalePct = 250; }, [](const Settings& s) { return s.uiScalePct == 200; }},
      {"uiScalePct 401 is 0", [](Settings& s) { s.uiScalePct = 401; }, [](const Settings& s) { return s.uiScalePct == 0; }},
      {"uiScalePct 133 stays", [](Settings& s) { s.uiScalePct = 133; }, [](const Settings& s) { return s.uiScalePct == 133; }},
      {"vistrelSize 110 is 0", [](Settings& s) { s.vistrelSize = 110; }, [](const Settings& s) { return s.vistrelSize == 0; }},
      {"vistrelSize 100 is 0", [](Settings& s) { s.vistrelSize = 100; }, [](const Settings& s) { return s.vistrelSize == 0; }},
      {"vistrelSize 125 stays", [](Settings& s) { s.vistrelSize = 125; }, [](const Settings& s) { return s.vistrelSize == 125; }},
      {"insightsSize 60 is 0", [](Settings& s) { s.insightsSize = 60; }, [](const Settings& s) { return s.insightsSize == 0; }},
      {"travelSize 200 stays", [](Settings& s) { s.travelSize = 200; }, [](const Settings& s) { return s.travelSize == 200; }},
      {"shadesSize 110 is kept", [](Settings& s) { s.shadesSize = 110; }, [](const Settings& s) { return s.shadesSize == 110; }},
      {"marketChartSize 75 is 0", [](Settings& s) { s.marketChartSize = 75; }, [](const Settings& s) { return s.marketChartSize == 0; }},
      {"marketChartSize 60 is 0", [](Settings& s) { s.marketChartSize = 60; }, [](const Settings& s) { return s.marketChartSize == 0; }},
      {"marketChartSize 100 stays", [](Settings& s) { s.marketChartSize = 100; }, [](const Settings& s) { return s.marketChartSize == 100; }},
      {"marketWatchW 100 is 240", [](Settings& s) { s.marketWatchW = 100; }, [](const Settings& s) { return s.marketWatchW == 240; }},
      {"marketWatchW 239 is 240", [](Settings& s) { s.marketWatchW = 239; }, [](const Settings& s) { return s.marketWatchW == 240; }},
      {"marketWatchW 300 is 0", [](Settings& s) { s.marketWatchW = 300; }, [](const Settings& s) { return s.marketWatchW == 0; }},
      {"marketItemW 600 is 520", [](Settings& s) { s.marketItemW = 600; }, [](const Settings& s) { return s.marketItemW == 520; }},
      {"marketItemW 340 is 0", [](Settings& s) { s.marketItemW = 340; }, [](const Settings& s) { return s.marketItemW == 0; }},
      {"marketTab listing is empty", [](Settings& s) { s.marketTab = "listing"; }, [](const Settings& s) { return s.marketTab.empty(); }},
      {"marketTab trends stays", [](Settings& s) { s.marketTab = "trends"; }, [](const Settings& s) { return s.marketTab == "trends"; }},
      {"marketWatch OPEN is empty", [](Settings& s) { s.marketWatch = "OPEN"; }, [](const Settings& s) { return s.marketWatch.empty(); }},
      {"marketWatch closed stays", [](Settings& s) { s.marketWatch = "closed"; }, [](const Settings& s) { return s.marketWatch == "closed"; }},
      {"marketChartDays 14 is 0", [](Settings& s) { s.marketChartDays = 14; }, [](const Settings& s) { return s.marketChartDays == 0; }},
      {"marketChartDays 90 stays", [](Settings& s) { s.marketChartDays = 90; }, [](const Settings& s) { return s.marketChartDays == 90; }},
      {"marketChartStyle bars is empty", [](Settings& s) { s.marketChartStyle = "bars"; }, [](const Settings& s) { return s.marketChartStyle.empty(); }},
      {"marketChartStyle ohlc stays", [](Settings& s) { s.marketChartStyle = "ohlc"; }, [](const Settings& s) { return s.marketChartStyle == "ohlc"; }},
      {"mapFindItemOrder exp is empty", [](Settings& s) { s.mapFindItemOrder = "exp"; }, [](const Settings& s) { return s.mapFindItemOrder.empty(); }},
      {"mapFindMonOrder exp stays", [](Settings& s) { s.mapFindMonOrder = "exp"; }, [](const Settings& s) { return s.mapFindMonOrder == "exp"; }},
      {"statsRange 7 is 0", [](Settings& s) { s.statsRange = 7; }, [](const Settings& s) { return s.statsRange == 0; }},
      {"statsRange 365 stays", [](Settings& s) { s.statsRange = 365; }, [](const Settings& s) { return s.statsRange == 365; }},
      {"statsTab 3 is 0", [](Settings& s) { s.statsTab = 3; }, [](const Settings& s) { return s.statsTab == 0; }},
      {"statsSort pctGain stays", [](Settings& s) { s.statsSort = "pctGain"; }, [](const Settings& s) { return s.statsSort == "pctGain"; }},
      {"statsSort other is empty", [](Settings& s) { s.statsSort = "gain"; }, [](const Settings& s) { return s.statsSort.empty(); }},
      {"priceSrc 7 is 0", [](Settings& s) { s.priceSource = 7; }, [](const Settings& s) { return s.priceSource == 0; }},
      {"priceSrc 3 stays", [](Settings& s) { s.priceSource = 3; }, [](const Settings& s) { return s.priceSource == 3; }},
      {"iconSlide left is empty", [](Settings& s) { s.iconSlide = "left"; }, [](const Settings& s) { return s.iconSlide.empty(); }},
      {"shadesSlide down stays", [](Settings& s) { s.shadesSlide = "down"; }, [](const Settings& s) { return s.shadesSlide == "down"; }},
      {"vistrelKey with Win is reset", [](Settings& s) { s.vistrelKey = {kModWin | kModCtrl, 'V'}; },
       [](const Settings& s) { return s.vistrelKey == Hotkey{1, 192}; }},
      {"mapKey none stays", [](Settings& s) { s.mapKey = {}; }, [](const Settings& s) { return s.mapKey == Hotkey{}; }},
      {"mapKey Alt+Tab is cleared", [](Settings& s) { s.mapKey = {kModAlt, 9}; }, [](const Settings& s) { return s.mapKey == Hotkey{}; }},
      {"skillKey without modifier is cleared", [](Settings& s) { s.skillKey = {0, 'K'}; }, [](const Settings& s) { return s.skillKey == Hotkey{}; }},
      {"marketKey is not checked", [](Settings& s) { s.marketKey = {0, 'K'}; }, [](const Settings& s) { return s.marketKey == Hotkey{0, 'K'}; }},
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
    s.vistrelSize = stored;
    EXPECT_EQ(s.WindowSize(kWindowVistrel), 100) << stored;
  }
  s.vistrelSize = 150;
  EXPECT_EQ(s.WindowSize(kWindowVistrel), 150);
  EXPECT_EQ(s.WindowSize(12), 100);
  EXPECT_EQ(s.WindowSize(0), 100);

  s.clockSize = 175;
  s.StepWindowSize(kWindowClock, +1);
  EXPECT_EQ(s.clockSize, 200);
  s.StepWindowSize(kWindowClock, +1);
  EXPECT_EQ(s.clockSize, 200);
  s.clockSize = 125;
  s.StepWindowSize(kWindowClock, -1);
  EXPECT_EQ(s.clockSize, 0);
  s.StepWindowSize(kWindowClock, +1);
  EXPECT_EQ(s.clockSize, 125);
  s.insightsSize = 50;
  s.StepWindowSize(kWindowInsights, -1);
  EXPECT_EQ(s.insightsSize, 50);
  const Settings before = s;
  s.StepWindowSize(12, +1);
  EXPECT_EQ(s, before);
}

TEST(SettingsRemap, MovesPlacesButTheStatisticsPanels) {
  Settings s = Defaults();
  s.placesOn = {0, 0, 1920, 1080};
  s.x = 100, s.y = 50, s.questsWinX = 1919, s.statsX = 500, s.allStatsY = 300;
  s.vistrelAtW = 1, s.vistrelAtH = 400;
  ASSERT_TRUE(s.RemapPlaces({0, 0, 3840, 2160}));
  EXPECT_EQ(s.x, 200);
  EXPECT_EQ(s.y, 100);
  EXPECT_EQ(s.questsWinX, 3838);
  EXPECT_EQ(s.statsX, 500);
  EXPECT_EQ(s.allStatsY, 300);
  EXPECT_EQ(s.vistrelAtW, 2);
  EXPECT_EQ(s.vistrelAtH, 800);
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

TEST(SettingsLooks, OwnOpacityMakesAWindowTranslucent) {
  Settings s = Defaults();
  s.translucent = false, s.opacity = 85;
  EXPECT_FALSE(s.QuestsLook().translucent);
  s.questsOpacity = 10, s.newsOpacity = 150, s.mapOpacity = 60;
  EXPECT_TRUE(s.QuestsLook().translucent);
  EXPECT_EQ(s.QuestsLook().opacity, 20);
  EXPECT_EQ(s.NewsLook().opacity, 100);
  EXPECT_EQ(s.MapLook().opacity, 60);
  EXPECT_EQ(s.StatsLook().opacity, 60);  // falls back to the map's
  s.statsOpacity = 40;
  EXPECT_EQ(s.StatsLook().opacity, 40);
  s.translucent = true;
  EXPECT_FALSE(s.SolidLook().translucent);
  EXPECT_EQ(s.SolidLook().opacity, 85);
}

}  // namespace
}  // namespace bd::settingsfile
