#include "widget/layout.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace bd::widget {
namespace {

View Full(int tab) {
  View v;
  v.tab = tab;
  v.storeTab = true;
  return v;
}

// Every state the widget can be laid out in, by name.
struct Mode {
  std::string name;
  View view;
};

std::vector<Mode> Modes() {
  std::vector<Mode> modes;
  for (int tab = 0; tab <= 13; ++tab) {
    View v = Full(tab);
    v.serverTab = true;
    v.local = true;
    v.scanRows = 4;
    v.scanMask = 0x0F;
    modes.push_back({"tab " + std::to_string(tab), v});
  }
  View nav = Full(kTabTravel);
  nav.travelNav = true;
  modes.push_back({"travel navigation", nav});
  View conn = Full(kTabGeneral);
  conn.connOpen = true;
  conn.signIn = true;
  modes.push_back({"connection editor", conn});
  View fixed = Full(kTabVistrel);
  fixed.fixedServer = true;
  fixed.signIn = true;
  modes.push_back({"fixed server", fixed});
  View landing;
  landing.landing = true;
  landing.signIn = true;
  modes.push_back({"landing", landing});
  View exp = Full(kTabExp);
  exp.expWin = true;
  modes.push_back({"EXP meter window", exp});
  View minimal;
  minimal.minimal = true;
  modes.push_back({"minimal", minimal});
  minimal.party = true;
  modes.push_back({"minimal in a party", minimal});
  View store;
  store.minimal = true;
  store.storeMode = true;
  store.storePush = true;
  modes.push_back({"minimal store", store});
  return modes;
}

TEST(Layout, NoTwoControlsOverlapInAnyMode) {
  for (const Mode& mode : Modes()) {
    const Controls m = Layout(mode.view);
    EXPECT_GT(m.size(), 8u) << mode.name;
    for (auto a = m.begin(); a != m.end(); ++a) {
      const Rect& r = a->second;
      EXPECT_GE(r.x, 0) << mode.name << " control " << a->first;
      EXPECT_LE(r.x + r.w, 400) << mode.name << " control " << a->first;
      for (auto b = std::next(a); b != m.end(); ++b) {
        const Rect& s = b->second;
        const bool overlap = r.x < s.x + s.w && s.x < r.x + r.w && r.y < s.y + s.h && s.y < r.y + r.h;
        EXPECT_FALSE(overlap) << mode.name << ": " << a->first << " and " << b->first;
      }
    }
  }
}

// What each mode must hold and must not hold.
TEST(Layout, ControlsPresentPerMode) {
  struct Case {
    std::string mode;
    std::vector<Control> present;
    std::vector<Control> absent;
  };
  const std::vector<Case> cases = {
      {"tab 0", {1, 2, 3, 4, 26, 31, 32, 49, 50, 52, 63, 189, 229}, {53, 55, 56, 5}},
      {"tab 1", {4, 8, 9, 10, 14, 17, 18, 49}, {189, 63, 229}},
      {"tab 2", {60, 62, 74, 254, 257, 258, 261, 303}, {97}},
      {"tab 3", {64, 67, 68, 69, 70, 80, 83, 86, 121, 122, 304, 307}, {60}},
      {"tab 4", {34, 40, 43, 90, 91, 119, 120, 204, 206}, {64}},
      {"tab 5", {110, 111, 117, 101, 106}, {118, 109}},
      {"travel navigation", {110, 111, 118, 109, 114, 115}, {117, 101}},
      {"tab 6", {97, 98, 99, 100, 123, 124}, {34}},
      {"tab 9", {19, 21, 51, 173, 195, 176, 178, 308, 309, 310}, {97}},
      {"connection editor", {23, 24, 25, 54, 22}, {}},
      {"fixed server", {54, 53}, {22}},
      {"landing", {3, 30, 31, 32, 53, 55, 56, 65, 300}, {49, 189, 63, 4}},
      {"EXP meter window", {5, 6, 7, 27, 28, 29, 66}, {}},
      {"minimal", {1, 2, 26, 31, 32, 50, 52, 5, 6, 7, 27, 28, 29}, {3, 22, 30, 49, 189}},
      {"minimal store", {76, 77, 78, 79, 62, 32}, {5, 6, 3}},
  };
  const std::vector<Mode> modes = Modes();
  for (const Case& c : cases) {
    auto mode = std::find_if(modes.begin(), modes.end(), [&](const Mode& m) { return m.name == c.mode; });
    ASSERT_NE(mode, modes.end()) << c.mode;
    const Controls m = Layout(mode->view);
    for (Control id : c.present) EXPECT_TRUE(m.contains(id)) << c.mode << " lacks " << id;
    for (Control id : c.absent) EXPECT_FALSE(m.contains(id)) << c.mode << " has " << id;
  }
}

TEST(Layout, FrameRectangles) {
  View v = Full(kTabGeneral);
  v.signIn = true;
  Controls m = Layout(v);
  // The title row from the right edge leftwards, the account badge last.
  EXPECT_EQ(m[2], (Rect{364, 6, 26, 24}));
  EXPECT_EQ(m[1], (Rect{336, 6, 26, 24}));
  EXPECT_EQ(m[53], (Rect{224, 6, 26, 24}));
  // Without the server switch the client heading stops before the tips switch.
  EXPECT_EQ(m[3], (Rect{14, 40, 252, 26}));
  EXPECT_EQ(m[189], (Rect{26, 72, 69, 24}));
  EXPECT_EQ(m[155], (Rect{302, 72, 69, 24}));
  EXPECT_EQ(m[75], (Rect{26, 100, 69, 24}));
  EXPECT_EQ(m[229], (Rect{164, 128, 69, 24}));
  v.connOpen = true;
  m = Layout(v);
  EXPECT_EQ(m[30], (Rect{236, 608, 150, 24}));
  EXPECT_EQ(m[54], (Rect{14, 576, 170, 24}));
  v.clickThrough = true;
  EXPECT_FALSE(Layout(v).contains(31));
}

TEST(Layout, ServerTabOnlyWhenTheServerTabExists) {
  View v = Full(kTabServer);
  EXPECT_EQ(v.Shown(), kTabExp);
  Controls m = Layout(v);
  EXPECT_TRUE(m.contains(189)) << "the tab strip stays unless the server tab is shown";
  v.serverTab = true;
  EXPECT_EQ(v.Shown(), kTabServer);
  EXPECT_FALSE(Layout(v).contains(189));
  // Out-of-range and blocked tabs fall back to EXP.
  struct Case {
    int tab;
    bool storeTab;
    int shown;
  };
  for (Case c : std::vector<Case>{{13, true, 13}, {14, true, 0}, {-1, true, 0}, {5, false, 0}, {2, true, 2}}) {
    View w;
    w.tab = c.tab;
    w.storeTab = c.storeTab;
    EXPECT_EQ(w.Shown(), c.shown) << c.tab;
  }
}

TEST(Layout, LandingIgnoresTheChosenTab) {
  View a;
  a.landing = true;
  a.signIn = true;
  const Controls first = Layout(a);
  for (int tab = 0; tab <= 13; ++tab) {
    a.tab = tab;
    EXPECT_EQ(Layout(a), first) << tab;
  }
  EXPECT_EQ(first.at(3), (Rect{14, 40, 372, 26}));
  EXPECT_EQ(first.at(55), (Rect{54, 238, 292, 40}));
  a.fixedServer = true;
  a.signIn = false;
  const Controls fixed = Layout(a);
  for (const auto& [id, r] : fixed) EXPECT_NE(r.y, 492) << "nothing in the footer row: " << id;
}

TEST(Layout, MinimalMeterMovesDownInAParty) {
  View v;
  v.minimal = true;
  EXPECT_EQ(Layout(v)[5], (Rect{14, 168, 182, 30}));
  v.party = true;
  EXPECT_EQ(Layout(v)[5], (Rect{14, 192, 182, 30}));
  EXPECT_EQ(Layout(v)[29], (Rect{362, 228, 24, 24}));
}

TEST(Layout, StoreRows) {
  View v = Full(kTabStore);
  v.scanRows = 6;
  v.scanMask = 0b0101;
  const Controls m = Layout(v);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(m.contains(258 + i)) << i;
  EXPECT_FALSE(m.contains(262));
  EXPECT_TRUE(m.contains(254));
  EXPECT_FALSE(m.contains(255));
  EXPECT_TRUE(m.contains(256));
  EXPECT_EQ(m.at(259), (Rect{354, 385, 22, 21}));
}

TEST(Layout, FeatureSectionsPlugIn) {
  View v = Full(kTabClock);
  EXPECT_FALSE(Layout(v).contains(126));
  SetSectionLayout(kTabClock, [](const View&, Controls& m) { m[126] = {14, 160, 100, 24}; });
  EXPECT_TRUE(Layout(v).contains(126));
  v.tab = kTabNews;
  EXPECT_FALSE(Layout(v).contains(126));
  SetSectionLayout(kTabClock, nullptr);
  v.tab = kTabClock;
  EXPECT_FALSE(Layout(v).contains(126));
}

TEST(HitTest, EdgesAndEditBoxes) {
  View v = Full(kTabGeneral);
  v.connOpen = true;
  struct Case {
    int x, y;
    Control want;
  };
  for (Case c : std::vector<Case>{{364, 6, 2},
                                  {389, 29, 2},
                                  {390, 6, 0},  // the right edge is outside
                                  {364, 30, 0},  // and so is the bottom
                                  {100, 530, 0},  // inside the address box
                                  {100, 556, 0},  // inside the token box
                                  {200, 400, 195},
                                  {5, 300, 0}}) {
    EXPECT_EQ(HitTest(c.x, c.y, v), c.want) << c.x << "," << c.y;
  }
}

TEST(HitTest, NearGrowsRectanglesOnlyWhenNothingIsHit) {
  View v = Full(kTabGeneral);
  EXPECT_EQ(HitTestNear(390, 10, 0, v), 0);
  EXPECT_EQ(HitTestNear(390, 10, -3, v), 0);
  EXPECT_EQ(HitTestNear(391, 10, 2, v), 2);
  EXPECT_EQ(HitTestNear(392, 10, 2, v), 0);
  EXPECT_EQ(HitTestNear(370, 10, 5, v), 2) << "a direct hit wins";
  v.connOpen = true;
  EXPECT_EQ(HitTestNear(100, 546, 3, v), 0) << "the edit boxes are never reported";
}

TEST(TipsOff, TabConsideredPerMode) {
  struct Case {
    std::string name;
    View v;
    bool off;
  };
  View vistrel = Full(kTabVistrel);
  vistrel.tipsOff = 1u << 4;
  View minimalStore;
  minimalStore.minimal = true;
  minimalStore.storeMode = true;
  minimalStore.tab = kTabVistrel;
  minimalStore.storeTab = true;
  minimalStore.tipsOff = 1u << 2;
  View minimal = minimalStore;
  minimal.storeMode = false;
  View minimalExp = minimal;
  minimalExp.tipsOff = 1u;
  View other = Full(kTabPrices);
  other.tipsOff = 1u << 4;
  for (const Case& c : std::vector<Case>{{"vistrel bit 4", vistrel, true},
                                         {"minimal store: store bit", minimalStore, true},
                                         {"minimal: EXP bit only", minimal, false},
                                         {"minimal: EXP bit", minimalExp, true},
                                         {"other tab's bit", other, false}}) {
    EXPECT_EQ(c.v.TipsOffHere(), c.off) << c.name;
  }
}

TEST(TravelSizeAt, Steps) {
  struct Case {
    Rect r;
    int px, want;
  };
  for (Case c : std::vector<Case>{{{0, 0, 120, 24}, 60, 125},
                                  {{0, 0, 120, 24}, 10, 75},
                                  {{0, 0, 120, 24}, 9, 50},
                                  {{0, 0, 120, 24}, -50, 50},
                                  {{0, 0, 120, 24}, 500, 200},
                                  {{100, 0, 0, 24}, 100, 50},
                                  {{110, 354, 224, 24}, 334, 200}}) {
    EXPECT_EQ(TravelSizeAt(c.r, c.px), c.want) << c.r.x << "+" << c.r.w << " at " << c.px;
  }
}

TEST(TypeChannelDigit, Table) {
  struct Case {
    std::string cur;
    char32_t ch;
    std::string want;
  };
  for (const Case& c : std::vector<Case>{{"", U'7', "7"},
                                         {"3", U'9', "39"},
                                         {"4", U'1', "4"},
                                         {"40", U'1', "40"},
                                         {"4", U'0', "40"},
                                         {"", U'0', ""},
                                         {"1", U'a', "1"},
                                         {"1", U'٣', "1"}}) {
    EXPECT_EQ(TypeChannelDigit(c.cur, c.ch), c.want) << c.cur << " + " << static_cast<uint32_t>(c.ch);
  }
}

}  // namespace
}  // namespace bd::widget
