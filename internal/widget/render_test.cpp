#include "widget/render.h"

#include <gtest/gtest.h>

namespace bd::widget {
namespace {

TEST(Render, OnlyBuiltTabsAreOfferedAndShown) {
  constexpr int kClock = 7, kMarket = 8, kGeneral = 9;
  Plugs plugs;
  ASSERT_TRUE(plugs.AddSection({.tab = kClock, .name = "clock"}));
  View v;
  v.tabStrip = true;
  struct Case {
    int tab;
    bool serverTab;
    bool offered;
    int shown;
  };
  const Case cases[] = {
      {kTabExp, false, true, kTabExp},
      {kClock, false, true, kClock},
      {kMarket, false, false, kTabExp},  // not built: the EXP tab shows
      {kGeneral, false, false, kTabExp},
      {kTabServer, true, true, kTabServer},
      {kTabServer, false, false, kTabExp},
  };
  for (const Case& c : cases) {
    v.tab = c.tab;
    v.serverTab = c.serverTab;
    EXPECT_EQ(TabOffered(c.tab, v, &plugs), c.offered) << c.tab;
    EXPECT_EQ(ShownTab(v, &plugs), c.shown) << c.tab;
  }
  v.tab = kClock;
  EXPECT_EQ(ShownTab(v, nullptr), kTabExp);
}

TEST(Render, TabButtons) {
  View v;
  v.tabs = {{63, 1, "EXP", kTabExp}, {189, 0, "General", 9}, {229, 12, "News", 12}};
  EXPECT_EQ(TabOfButton(3, v), kTabExp);
  EXPECT_EQ(TabOfButton(4, v), kTabServer);
  EXPECT_EQ(TabOfButton(63, v), kTabExp);
  EXPECT_EQ(TabOfButton(189, v), 9);
  EXPECT_EQ(TabOfButton(229, v), 12);
  EXPECT_EQ(TabOfButton(236, v), -1) << "a tab that is not offered has no button";
  EXPECT_EQ(TabOfButton(2, v), -1);
}

TEST(Render, ServerStateOrderAndAddress) {
  struct Case {
    feature::ServerInfo s;
    std::string text;
    int tone;
  };
  const Case cases[] = {
      {{.reachable = false, .paused = true, .closed = true}, "Server offline", 2},
      {{.reachable = true, .paused = true, .closed = true}, "Running · clients kept out", 1},
      {{.reachable = true, .paused = true}, "Running · paused", 1},
      {{.reachable = true}, "Running", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerState(c.s), std::pair(c.text, c.tone)) << c.text;

  EXPECT_EQ(StripScheme("http://127.0.0.1:8765"), "127.0.0.1:8765");
  EXPECT_EQ(StripScheme("https://bd.example/x"), "bd.example/x");
  EXPECT_EQ(StripScheme("ftp://h"), "ftp://h");
  EXPECT_EQ(Uptime(11130), "3h 05m");
  EXPECT_EQ(Uptime(729), "12m 09s");
  EXPECT_EQ(Uptime(-5), "0m 00s");
}

}  // namespace
}  // namespace bd::widget
