// The world map's hover texts: every control explains itself while the
// Travel tab's tooltips are on and the map is open; an island tab too
// narrow for its name names it first.
#include <gtest/gtest.h>

#include "base/clock.h"
#include "platform/sim/sim_platform.h"
#include "ui/tooltip.h"
#include "worldmap/fixture.h"
#include "worldmap/tips.h"
#include "worldmap/window.h"

namespace bd::worldmap {
namespace window_tips_test {

TEST(CutTabHints, OnlyTabsThatCutTheirName) {
  WorldMapInfo info;
  for (const char* label : {"Ash", "Brookhaven Meadows", "Cove", ""}) info.regions.push_back({.label = label});
  WorldLayout l;
  // Room for labels 12 less than the tab: 7 pixels a character here.
  l.tabs = {{10, 2, 40, 24}, {54, 2, 60, 24}, {118, 2, 39, 24}, {160, 2, 20, 24}};
  const auto hints = CutTabHints(l, info, [](std::string_view t) { return static_cast<int>(t.size()) * 7; });
  // "Ash" (21 ≤ 28) fits; "Brookhaven Meadows" (126 > 48) is cut; "Cove"
  // (28 > 27) is cut by a pixel; an empty name needs no text.
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(hints[0], (ui::Hint{{54, 2, 60, 24}, "Brookhaven Meadows"}));
  EXPECT_EQ(hints[1], (ui::Hint{{118, 2, 39, 24}, "Cove"}));
  // A layout with more tabs than islands (or none) names nothing it lacks.
  l.tabs.push_back({200, 2, 10, 24});
  EXPECT_EQ(CutTabHints(l, info, [](std::string_view t) { return static_cast<int>(t.size()) * 7; }).size(), 2u);
}

TEST(WorldMapTips, ACutTabIsNamedOnTheDesktop) {
  FakeClock clock;
  ScopedClock clockScope(clock);
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true}});
  auto tips = ui::Tips::Make(sim);
  ASSERT_TRUE(tips.has_value());
  ui::Tips* t = tips->get();
  auto info = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  ASSERT_TRUE(info.has_value());
  ASSERT_GE(info->regions.size(), 2u);
  const std::string longName = "The Island Whose Name Runs On Well Past Any Tab It Could Be Given";
  info->regions[1].label = longName;
  settingsfile::Settings settings;
  WorldMapWindow::Options o;
  o.settings = [&] { return settings; };
  o.tips = [t] { return t; };
  {
    WorldMapWindow win(sim, o);
    win.SetWorldMap(*info);
    win.Open();
    while (auto m = sim.Windows().Peek()) sim.Windows().Dispatch(*m);
    ASSERT_GE(win.Layout().tabs.size(), 2u);
    // Every tab explains itself; only the long name's tab names its island
    // first, the others say no more than that.
    std::vector<std::string> tabTexts;
    for (uint32_t id = 1; id <= t->Kept(); ++id) {
      const std::string text = t->Text(win.Handle(), id);
      if (text.find(kTabTip) != std::string::npos) tabTexts.push_back(text);
    }
    ASSERT_EQ(tabTexts.size(), win.Layout().tabs.size());
    EXPECT_EQ(tabTexts[0], kTabTip);
    EXPECT_EQ(tabTexts[1], longName + "\n" + std::string(kTabTip));
    EXPECT_EQ(t->Text(win.Handle(), 1), "Closes the map. Esc, a click on the game, an HP drop, the map button and its shortcut close it too.");
    // The Travel tab's tooltips switched off: none at the next layout; on
    // again, back; the map closed: none.
    settings.tipsOff = 1u << kTravelTipsBit;
    win.Sync();
    EXPECT_EQ(t->Kept(), 0u);
    settings.tipsOff = 0;
    win.Sync();
    EXPECT_GT(t->Kept(), win.Layout().tabs.size());
    win.Close();
    EXPECT_EQ(t->Kept(), 0u);
    win.Open();
    EXPECT_GT(t->Kept(), 0u);
  }
  EXPECT_EQ(t->Kept(), 0u);  // forgotten with the window
}

}  // namespace window_tips_test
}  // namespace bd::worldmap
