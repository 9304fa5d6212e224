// The world map's hover texts: an island tab too narrow for its name is
// named by its hover text, one that shows its name whole has none.
#include <gtest/gtest.h>

#include "base/clock.h"
#include "platform/sim/sim_platform.h"
#include "ui/tooltip.h"
#include "worldmap/fixture.h"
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
    // Only the long name is cut: its tab is the one tool.
    EXPECT_EQ(t->Text(win.Handle(), 1), longName);
    EXPECT_EQ(t->Text(win.Handle(), 2), "");
    EXPECT_EQ(t->Kept(), 1u);
  }
  EXPECT_EQ(t->Kept(), 0u);  // forgotten with the window
}

}  // namespace window_tips_test
}  // namespace bd::worldmap
