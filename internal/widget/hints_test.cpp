#include "widget/hints.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace bd::widget {
namespace {

View TabView(int tab) {
  View v;
  v.tab = tab;
  v.storeTab = true;
  return v;
}

const ui::Hint* HintAt(const std::vector<ui::Hint>& hints, Rect r) {
  auto it = std::find_if(hints.begin(), hints.end(), [&](const ui::Hint& h) { return h.rect == r; });
  return it == hints.end() ? nullptr : &*it;
}

TEST(HintTable, EveryKeyHasAText) {
  std::set<Control> want;
  for (int c = 1; c <= 261; ++c) want.insert(c);
  for (int c = 300; c <= 321; ++c) want.insert(c);
  std::set<Control> got;
  for (const auto& [c, text] : HintTable()) {
    EXPECT_FALSE(text.empty()) << c;
    got.insert(c);
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(HintTable().size(), 283u);
}

TEST(HintTable, EveryPlacedControlHasAHint) {
  // Every control the layout places in the built-in sections is explained.
  for (int tab = 0; tab <= 13; ++tab) {
    for (bool nav : {false, true}) {
      View v = TabView(tab);
      v.serverTab = v.local = v.signIn = v.connOpen = true;
      v.travelNav = nav;
      v.scanRows = 4;
      v.scanMask = 0x0F;
      for (const auto& [c, r] : Layout(v)) EXPECT_TRUE(HintTable().contains(c)) << "tab " << tab << " control " << c;
    }
  }
}

TEST(Hints, TabTooltipsOffKeepOnlyTheFrame) {
  View v = TabView(kTabPrices);
  v.tipsOff = 1u << kTabPrices;
  const std::vector<ui::Hint> all = AllHints(v);
  const std::vector<ui::Hint> kept = Hints(v);
  ASSERT_LT(kept.size(), all.size());
  for (const ui::Hint& h : kept) EXPECT_TRUE(h.rect.y < 160 || h.rect.y >= 484) << h.text;
  EXPECT_NE(HintAt(kept, {336, 6, 26, 24}), nullptr) << "the title row keeps its hints";
  EXPECT_NE(HintAt(kept, {14, 492, 372, 24}), nullptr) << "the footer keeps its hints";
  EXPECT_EQ(HintAt(kept, {14, 160, 372, 24}), nullptr) << "the tab's own switch loses its hint";
  // Another tab's bit changes nothing.
  v.tipsOff = 1u << kTabVistrel;
  EXPECT_EQ(Hints(v).size(), all.size());
}

TEST(Hints, FilterEdgesInFullAndMinimal) {
  // The edges of the filter, tried on the rows of the EXP meter window,
  // whose band can sit anywhere; a fake section puts hints at chosen rows.
  SetSectionLayout(kTabNews, [](const View&, Controls& m) {
    m[230] = {14, 159, 20, 1};
    m[231] = {40, 160, 20, 1};
    m[232] = {70, 483, 20, 1};
    m[233] = {100, 484, 20, 1};
  });
  View v = TabView(kTabNews);
  v.tipsOff = 1u << kTabNews;
  const std::vector<ui::Hint> kept = Hints(v);
  EXPECT_NE(HintAt(kept, {14, 159, 20, 1}), nullptr);
  EXPECT_EQ(HintAt(kept, {40, 160, 20, 1}), nullptr);
  EXPECT_EQ(HintAt(kept, {70, 483, 20, 1}), nullptr);
  EXPECT_NE(HintAt(kept, {100, 484, 20, 1}), nullptr);
  SetSectionLayout(kTabNews, nullptr);

  View minimal;
  minimal.minimal = true;
  minimal.tipsOff = 1u;
  for (const ui::Hint& h : Hints(minimal)) EXPECT_LT(h.rect.y, 44) << h.text;
  EXPECT_FALSE(Hints(minimal).empty());
}

TEST(Hints, ClickThroughKeepsOnlyControls) {
  View v = TabView(kTabServer);
  v.serverTab = true;
  v.clickThrough = true;
  const std::vector<ui::Hint> hints = AllHints(v);
  EXPECT_EQ(hints.size(), Layout(v).size());
  EXPECT_EQ(HintAt(hints, {14, 160, 192, 18}), nullptr);
}

TEST(Hints, MinimalViews) {
  View store;
  store.minimal = true;
  store.storeMode = true;
  std::vector<ui::Hint> hints = AllHints(store);
  EXPECT_NE(HintAt(hints, {14, 44, 372, 18}), nullptr);
  EXPECT_NE(HintAt(hints, {14, 64, 372, 18}), nullptr);
  EXPECT_NE(HintAt(hints, {14, 86, 64, 24}), nullptr);
  EXPECT_EQ(HintAt(hints, {14, 44, 338, 34}), nullptr) << "no meter in the store view";

  View meter;
  meter.minimal = true;
  hints = AllHints(meter);
  EXPECT_NE(HintAt(hints, {14, 44, 338, 34}), nullptr);
  for (int y : {88, 112, 136}) EXPECT_NE(HintAt(hints, {14, y, 338, 24}), nullptr) << y;
  EXPECT_EQ(HintAt(hints, {14, 160, 338, 24}), nullptr);
  meter.party = true;
  hints = AllHints(meter);
  const ui::Hint* party = HintAt(hints, {14, 160, 338, 24});
  ASSERT_NE(party, nullptr);
  EXPECT_NE(party->text.find("Party members"), std::string::npos);
}

TEST(Hints, MeterBand) {
  struct Case {
    std::string name;
    View v;
    int top;
    std::vector<MeterRow> rows;
  };
  View window = TabView(kTabExp);
  window.expWin = true;
  View widget = TabView(kTabExp);
  View landing = window;
  landing.landing = true;
  View minimalParty;
  minimalParty.minimal = minimalParty.party = true;
  for (const Case& c : std::vector<Case>{
           {"EXP meter window", window, 186, {kRowGained, kRowTime, kRowRate, kRowLevelUp}},
           {"control widget EXP tab", widget, -1, {kRowGained, kRowTime, kRowRate, kRowLevelUp}},
           {"landing", landing, -1, {kRowGained, kRowTime, kRowRate, kRowLevelUp}},
           {"minimal party", minimalParty, 44, {kRowGained, kRowTime, kRowRate, kRowParty}}}) {
    EXPECT_EQ(MeterTop(c.v), c.top) << c.name;
    EXPECT_EQ(MeterRows(c.v), c.rows) << c.name;
  }
}

TEST(Hints, StateTexts) {
  View v = TabView(kTabStore);
  v.signIn = true;
  v.scanRows = 3;
  v.scanGone = 0b010;
  std::vector<ui::Hint> hints = AllHints(v);
  EXPECT_EQ(HintAt(hints, {224, 6, 26, 24})->text, HintTable().at(53));
  EXPECT_NE(HintAt(hints, {354, 385, 22, 21})->text.find("Put this item back"), std::string::npos);
  EXPECT_EQ(HintAt(hints, {354, 364, 22, 21})->text, HintTable().at(258));
  v.user = "Ada";
  v.clientPaused = true;
  v.minimizeToTray = true;
  hints = AllHints(v);
  EXPECT_EQ(HintAt(hints, {224, 6, 26, 24})->text,
            "Signed in as Ada. Click to sign out this PC, the browser included (asks first).");
  EXPECT_EQ(HintAt(hints, {163, 3, 30, 30})->text.rfind("Brannockdale is paused", 0), 0u);
  EXPECT_EQ(HintAt(hints, {336, 6, 26, 24})->text, "Minimize to the tray. The tray icon brings the widget back.");
}

TEST(Hints, LabelHintsPerTab) {
  struct Case {
    std::string name;
    View v;
    size_t count;
  };
  View conn = TabView(kTabPrices);
  conn.connOpen = true;
  View server = TabView(kTabServer);
  server.serverTab = true;
  View landing;
  landing.landing = true;
  View exp = TabView(kTabExp);
  View expWin = exp;
  expWin.expWin = true;
  View minimal;
  minimal.minimal = true;
  minimal.connOpen = true;
  for (const Case& c : std::vector<Case>{{"prices", TabView(kTabPrices), 1},
                                         {"prices with the editor", conn, 3},
                                         {"store", TabView(kTabStore), 5},
                                         {"server", server, 4},
                                         {"landing", landing, 2},
                                         {"EXP tab", exp, 0},
                                         {"EXP meter window", expWin, 3},
                                         {"minimal", minimal, 0},
                                         {"general", TabView(kTabGeneral), 0}}) {
    EXPECT_EQ(LabelHints(c.v).size(), c.count) << c.name;
  }
}

}  // namespace
}  // namespace bd::widget
