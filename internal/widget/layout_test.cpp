#include "widget/layout.h"
#include "widget/meter_draw.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace bd::widget {
namespace {

// The strip's buttons as the program's features fill it: five to a row.
std::vector<TabButton> Strip() {
  const Control ids[] = {189, 63, 33, 93, 155, 75, 59, 95, 92, 236, 191, 94, 229};
  std::vector<TabButton> tabs;
  for (int slot = 0; slot < 13; ++slot) tabs.push_back({ids[slot], slot, "tab", slot == 1 ? 0 : slot + 100});
  return tabs;
}

View Full(int tab) {
  View v;
  v.tab = tab;
  v.tabStrip = true;
  v.tabs = Strip();
  return v;
}

// A feature's section as a test lays it out: in its tab, and as the
// minimal widget while the feature is on the stage.
constexpr int kLaidTab = 7;
void LaidFeature(const View& v, Controls& m) {
  if (v.minimal) {
    m[900] = {78, 86, 24, 24};
    m[901] = {302, 86, 84, 24};
    return;
  }
  m[900] = {14, 160, 372, 24};
  m[901] = {14, 200, 372, 24};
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
    modes.push_back({"tab " + std::to_string(tab), v});
  }
  View conn = Full(kTabExp);
  conn.connOpen = true;
  conn.signIn = true;
  modes.push_back({"connection editor", conn});
  View fixed = Full(kLaidTab);
  fixed.fixedServer = true;
  fixed.signIn = true;
  modes.push_back({"fixed server", fixed});
  View landing;
  landing.landing = true;
  landing.signIn = true;
  modes.push_back({"landing", landing});
  View minimal;
  minimal.minimal = true;
  modes.push_back({"minimal", minimal});
  minimal.party = true;
  modes.push_back({"minimal in a party", minimal});
  View stage;
  stage.minimal = true;
  stage.stage = kLaidTab;
  modes.push_back({"minimal stage", stage});
  return modes;
}

class Layouts : public ::testing::Test {
 protected:
  Layouts() { SetSectionLayout(kLaidTab, LaidFeature); }
  ~Layouts() override { SetSectionLayout(kLaidTab, nullptr); }
};

TEST_F(Layouts, NoTwoControlsOverlapInAnyMode) {
  for (const Mode& mode : Modes()) {
    const Controls m = Layout(mode.view);
    EXPECT_GT(m.size(), 6u) << mode.name;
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
TEST_F(Layouts, ControlsPresentPerMode) {
  struct Case {
    std::string mode;
    std::vector<Control> present;
    std::vector<Control> absent;
  };
  const std::vector<Case> cases = {
      {"tab 0", {1, 2, 3, 4, 26, 31, 32, 49, 50, 52, 63, 189, 229}, {53, 55, 56, 5, 900}},
      {"tab 1", {4, 8, 9, 10, 14, 17, 18, 49}, {189, 63, 229}},
      {"tab 7", {900, 901, 189, 63}, {8}},
      {"connection editor", {23, 24, 25, 54, 22}, {}},
      {"fixed server", {54, 53, 900}, {22}},
      {"landing", {3, 30, 31, 32, 53, 55, 56, 65, 300}, {49, 189, 63, 4}},
      {"minimal", {1, 2, 26, 31, 32, 50, 52, 5, 6, 7, 27, 28, 29}, {3, 22, 30, 49, 189}},
      {"minimal stage", {900, 901, 32, 2}, {5, 6, 3}},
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
  View v = Full(kLaidTab);
  v.signIn = true;
  Controls m = Layout(v);
  // The title row from the right edge leftwards, the account badge last.
  EXPECT_EQ(m[2], (Rect{364, 6, 26, 24}));
  EXPECT_EQ(m[1], (Rect{336, 6, 26, 24}));
  EXPECT_EQ(m[53], (Rect{224, 6, 26, 24}));
  // Without the server switch the client heading stops before the tips switch.
  EXPECT_EQ(m[3], (Rect{14, 40, 252, 26}));
  // The strip: five buttons to a row, in the order of their slots.
  EXPECT_EQ(m[189], (Rect{26, 72, 69, 24}));
  EXPECT_EQ(m[155], (Rect{302, 72, 69, 24}));
  EXPECT_EQ(m[75], (Rect{26, 100, 69, 24}));
  EXPECT_EQ(m[229], (Rect{164, 128, 69, 24}));
  v.tabs.erase(v.tabs.begin() + 4);  // a feature not offered
  m = Layout(v);
  EXPECT_FALSE(m.contains(155)) << "only the offered tabs' buttons";
  // The next ones close up: no hole where the missing tab would be.
  EXPECT_EQ(m[75], (Rect{302, 72, 69, 24}));
  EXPECT_EQ(m[229], (Rect{95, 128, 69, 24}));
  v.tabs.erase(v.tabs.begin() + 5, v.tabs.end());
  m = Layout(v);
  for (const TabButton& b : v.tabs) EXPECT_EQ(m[b.id].y, 72) << "five tabs fill one row";
  v.connOpen = true;
  m = Layout(v);
  // The footer at its place at the full height, moved under the page.
  const int d = FooterShift(v);
  EXPECT_EQ(m[30], (Rect{236, 626 + d, 150, 24}));
  EXPECT_EQ(m[54], (Rect{14, 594 + d, 170, 24}));
  // The address, its note line, the token: the note has the room between.
  EXPECT_EQ(m[24], (Rect{74, 522 + d, 312, 22}));
  EXPECT_EQ(kAddressNote.y + d, m[24].y + m[24].h + 1);
  EXPECT_LE(kAddressNote.y + d + kAddressNote.h, m[25].y);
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
    bool tabStrip;
    int shown;
  };
  for (Case c : std::vector<Case>{{13, true, 13}, {14, true, 0}, {-1, true, 0}, {5, false, 0}, {2, true, 2}}) {
    View w;
    w.tab = c.tab;
    w.tabStrip = c.tabStrip;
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
  EXPECT_EQ(first.at(55), (Rect{54, 238 - PageLift(a), 292, 40})) << "lifted under the client heading";
  a.fixedServer = true;
  a.signIn = false;
  const Controls fixed = Layout(a);
  for (const auto& [id, r] : fixed) EXPECT_NE(r.y, 492 + FooterShift(a)) << "nothing in the footer row: " << id;
}

TEST(Layout, MinimalMeterMovesDownInAParty) {
  View v;
  v.minimal = true;
  EXPECT_EQ(Layout(v)[5], (Rect{14, 168, 182, 30}));
  v.party = true;
  EXPECT_EQ(Layout(v)[5], (Rect{14, 192, 182, 30}));
  EXPECT_EQ(Layout(v)[29], (Rect{362, 228, 24, 24}));
}

TEST(Layout, TheFullMeterHasAPartyRowOnlyInAParty) {
  // Without a party the meter ends under its last row, and the page with
  // its footer moves up by the row, so no empty band is left where the
  // party would be.
  EXPECT_EQ(MeterHeight(false, false), 140);
  EXPECT_EQ(MeterHeight(false, true), 164);
  EXPECT_EQ(MeterHeight(true, false), 116);
  EXPECT_EQ(MeterHeight(true, true), 140);
  for (bool note : {false, true}) {
    View v = Full(kTabExp);
    v.meterNote = note;
    const int alone = FooterShift(v);
    v.party = true;
    EXPECT_EQ(FooterShift(v) - alone, 24) << "note " << note;
  }
}

TEST(Layout, FeatureSectionsPlugIn) {
  constexpr int kClock = 7, kNews = 12;
  View v = Full(kClock);
  EXPECT_FALSE(Layout(v).contains(126));
  SetSectionLayout(kClock, [](const View&, Controls& m) { m[126] = {14, 160, 100, 24}; });
  EXPECT_TRUE(Layout(v).contains(126));
  v.tab = kNews;
  EXPECT_FALSE(Layout(v).contains(126));
  SetSectionLayout(kClock, nullptr);
  v.tab = kClock;
  EXPECT_FALSE(Layout(v).contains(126));
}

TEST(HitTest, EdgesAndEditBoxes) {
  View v = Full(kTabExp);
  v.connOpen = true;
  const int d = FooterShift(v);  // the editor's rows move with the footer
  struct Case {
    int x, y;
    Control want;
  };
  for (Case c : std::vector<Case>{{364, 6, 2},
                                  {389, 29, 2},
                                  {390, 6, 0},  // the right edge is outside
                                  {364, 30, 0},  // and so is the bottom
                                  {100, 530 + d, 0},  // inside the address box
                                  {100, 575 + d, 0},  // inside the token box
                                  {100, 553 + d, 0},  // the line under the address
                                  {320, 600 + d, 23},
                                  {5, 150, 0}}) {
    EXPECT_EQ(HitTest(c.x, c.y, v), c.want) << c.x << "," << c.y;
  }
}

// The page shows right under the tab strip's rows and the footer right under
// the page: no blank band above or below it, and the page never reaches the
// footer's rule. Drawn unlifted, the page keeps its section's places.
TEST(Layout, ThePageSitsUnderTheTabRowsAndTheFooterUnderIt) {
  SetSectionLayout(kLaidTab, LaidFeature);
  struct Case {
    const char* name;
    size_t tabs;
    bool server;
    int lift;
  };
  for (const Case c : {Case{"one row", 3, false, 56}, Case{"two rows", 7, false, 28}, Case{"three rows", 11, false, 0},
                       Case{"the server tab", 3, true, 84}}) {
    View v = Full(c.server ? kTabServer : kLaidTab);
    v.serverTab = c.server;
    v.local = true;
    while (v.tabs.size() > c.tabs) v.tabs.pop_back();
    EXPECT_EQ(PageLift(v), c.lift) << c.name;
    const Controls m = Layout(v);
    View drawn = v;
    drawn.unlifted = true;
    const Controls laid = Layout(drawn);
    // The page's lowest control: the section's, or the server tab's buttons.
    const Control low = c.server ? kLocalServer : 901;
    EXPECT_EQ(m.at(low).y, laid.at(low).y - c.lift) << c.name;
    const int rule = 484 + FooterShift(v);
    EXPECT_EQ(rule, laid.at(low).y + laid.at(low).h - c.lift + 8) << c.name << ": the rule under the page";
    EXPECT_EQ(m.at(kConnection).y, 492 + FooterShift(v)) << c.name << ": the connection row under the rule";
    EXPECT_EQ(m.at(kClose), laid.at(kClose)) << c.name << ": the title row stays";
    if (!c.server) {
      const int rows = static_cast<int>((c.tabs + 4) / 5);
      EXPECT_GT(m.at(900).y, 72 + 28 * (rows - 1) + 24) << c.name << ": under the last row of tabs";
      EXPECT_LE(m.at(900).y, 72 + 28 * (rows - 1) + 24 + 12) << c.name << ": and close under it";
    }
  }
  View minimal = Full(kLaidTab);
  minimal.minimal = true;
  EXPECT_EQ(PageLift(minimal), 0);
  EXPECT_EQ(FooterShift(minimal), 0);
  SetSectionLayout(kLaidTab, nullptr);
}

TEST(HitTest, NearGrowsRectanglesOnlyWhenNothingIsHit) {
  View v = Full(kTabExp);
  EXPECT_EQ(HitTestNear(390, 10, 0, v), 0);
  EXPECT_EQ(HitTestNear(390, 10, -3, v), 0);
  EXPECT_EQ(HitTestNear(391, 10, 2, v), 2);
  EXPECT_EQ(HitTestNear(392, 10, 2, v), 0);
  EXPECT_EQ(HitTestNear(370, 10, 5, v), 2) << "a direct hit wins";
  v.connOpen = true;
  EXPECT_EQ(HitTestNear(100, 546 + FooterShift(v), 3, v), 0) << "the edit boxes are never reported";
}

TEST(TipsOff, TabConsideredPerMode) {
  struct Case {
    std::string name;
    View v;
    bool off;
  };
  View feature = Full(4);
  feature.tipsOff = 1u << 4;
  View minimalStage;
  minimalStage.minimal = true;
  minimalStage.stage = 2;
  minimalStage.tab = 4;
  minimalStage.tabStrip = true;
  minimalStage.tipsOff = 1u << 2;
  View minimal = minimalStage;
  minimal.stage = -1;
  View minimalExp = minimal;
  minimalExp.tipsOff = 1u;
  View other = Full(3);
  other.tipsOff = 1u << 4;
  for (const Case& c : std::vector<Case>{{"the tab's bit", feature, true},
                                         {"minimal stage: the stage's bit", minimalStage, true},
                                         {"minimal: EXP bit only", minimal, false},
                                         {"minimal: EXP bit", minimalExp, true},
                                         {"other tab's bit", other, false}}) {
    EXPECT_EQ(c.v.TipsOffHere(), c.off) << c.name;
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
