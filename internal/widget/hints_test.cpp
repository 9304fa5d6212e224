/*
 * Checks which hints a view yields, where they lie and what they say, by building a View, running
 * the hint functions and looking hints up by their exact rectangle. Rig plugs in a made-up feature
 * so that section texts, stage labels and page lifting can be tried without a real one. Section
 * layouts are registered globally by tab number, so whoever sets one here must clear it again
 * before the next test.
 */
#include "widget/hints.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "widget/controls.h"

namespace bd::widget {
namespace {

// A feature's tab as a test plugs it in: two controls with their texts, one
// of them taking a text that follows the state, and labels for the minimal
// widget while the feature is on the stage.
constexpr int kFeatureTab = 7;
constexpr Control kFeatureSwitch = 900;
constexpr Control kFeatureRow = 901;

// These places are as a section lays them out, before lifting; the tests look for them at y minus
// PageLift when the tab strip shows.
void FeatureLayout(const View&, Controls& m) {
  m[kFeatureSwitch] = {14, 160, 372, 24};
  m[kFeatureRow] = {354, 364, 22, 21};
}

// The hintNow lambda holds this, so a Rig must stay where it was built: a copy's plugs would still
// read the first object's rowGone.
struct Rig {
  Plugs plugs;
  bool rowGone = false;
  Rig() {
    plugs.Claim("widget", FrameControls());
    Section s;
    s.tab = kFeatureTab;
    s.name = "feature";
    s.controls = {{kFeatureSwitch, "switch", "Switch: the feature on or off."}, {kFeatureRow, "row", "Take it off."}};
    // The empty string means no text for the moment, which sends ControlText on to the declared
    // one.
    s.hintNow = [this](Control c, const View&) { return c == kFeatureRow && rowGone ? "Put it back." : ""; };
    s.stageHints = [](const View&) { return std::vector<ui::Hint>{{{14, 44, 372, 18}, "The feature's state."}}; };
    EXPECT_TRUE(plugs.AddSection(std::move(s)));
    // Layout takes only the view, not the plugs, so the feature's places have to reach it through
    // this registration.
    SetSectionLayout(kFeatureTab, FeatureLayout);
  }
  ~Rig() { SetSectionLayout(kFeatureTab, nullptr); }
};

View TabView(int tab) {
  View v;
  v.tab = tab;
  v.tabStrip = true;
  return v;
}

// The result points into hints, so the vector must outlive it; a temporary passed here would leave
// the pointer dangling after the full expression. Rectangles must match in all four values.
const ui::Hint* HintAt(const std::vector<ui::Hint>& hints, Rect r) {
  auto it = std::find_if(hints.begin(), hints.end(), [&](const ui::Hint& h) { return h.rect == r; });
  return it == hints.end() ? nullptr : &*it;
}

TEST(FrameControls, EachHasOneNumberANameAndAText) {
  std::set<Control> ids;
  for (const ControlDesc& d : FrameControls()) {
    EXPECT_TRUE(ids.insert(d.id).second) << "twice: " << d.id;
    EXPECT_FALSE(d.name.empty()) << d.id;
    EXPECT_FALSE(d.hint.empty()) << d.id;
  }
}

// Goes from the layout to the hints, so a newly placed control without a text fails here by its
// number. The optional parts are switched on together to cover as many controls as possible in
// each tab.
TEST(Hints, EveryControlTheWidgetPlacesHasAHint) {
  Rig rig;
  for (const int tab : {static_cast<int>(kTabExp), static_cast<int>(kTabServer), kFeatureTab}) {
    View v = TabView(tab);
    v.serverTab = v.local = v.signIn = v.connOpen = true;
    const std::vector<ui::Hint> hints = AllHints(v, rig.plugs);
    for (const auto& [c, r] : Layout(v)) {
      if (c == kAddressBox || c == kTokenBox) continue;  // the edit boxes' labels say it
      EXPECT_NE(HintAt(hints, r), nullptr) << "tab " << tab << " control " << c;
    }
  }
}

TEST(Hints, TabTooltipsOffKeepOnlyTheFrame) {
  Rig rig;
  View v = TabView(kFeatureTab);
  // One bit per tab: for tab 7 this is 128.
  v.tipsOff = 1u << kFeatureTab;
  const std::vector<ui::Hint> all = AllHints(v, rig.plugs);
  const std::vector<ui::Hint> kept = Hints(v, rig.plugs);
  // Without this check the loop below would also pass if nothing had been filtered.
  ASSERT_LT(kept.size(), all.size());
  // The page shows lifted under the tab strip, the footer under the page.
  const int up = PageLift(v), down = FooterShift(v);
  for (const ui::Hint& h : kept) EXPECT_TRUE(h.rect.y < 160 - up || h.rect.y >= 484 + down) << h.text;
  EXPECT_NE(HintAt(kept, {336, 6, 26, 24}), nullptr) << "the title row keeps its hints";
  EXPECT_NE(HintAt(kept, {14, 492 + down, 372, 24}), nullptr) << "the footer keeps its hints";
  EXPECT_EQ(HintAt(kept, {14, 160 - up, 372, 24}), nullptr) << "the tab's own switch loses its hint";
  ASSERT_NE(HintAt(all, {14, 160 - up, 372, 24}), nullptr);
  EXPECT_EQ(HintAt(all, {14, 160 - up, 372, 24})->text, "Switch: the feature on or off.");
  // Another tab's bit changes nothing.
  v.tipsOff = 1u << 4;
  // Bit 4 does not belong to the shown tab 7, so Hints hands back the full list.
  EXPECT_EQ(Hints(v, rig.plugs).size(), all.size());
}

TEST(Hints, FilterEdgesInFullAndMinimal) {
  // The edges of the filter, tried with a fake section's hints at chosen
  // rows.
  constexpr int kTab = 12;
  Plugs plugs;
  const ControlDesc rows[] = {{230, "a", "a"}, {231, "b", "b"}, {232, "c", "c"}, {233, "d", "d"}};
  plugs.Claim("rows", rows);
  SetSectionLayout(kTab, [](const View&, Controls& m) {
    // Before lifting, 159 is the last row above the page, 160 the first row in it and 483 the last
    // before the footer at 484. The x values differ so that each rectangle can be found on its
    // own.
    m[230] = {14, 159, 20, 1};
    m[231] = {40, 160, 20, 1};
    m[232] = {70, 483, 20, 1};
  });
  View v = TabView(kTab);
  v.tipsOff = 1u << kTab;
  v.connOpen = true;
  // The page shows lifted under the tab strip; the footer sits under it.
  const int up = PageLift(v);
  const std::vector<ui::Hint> kept = Hints(v, plugs);
  EXPECT_NE(HintAt(kept, {14, 159 - up, 20, 1}), nullptr);
  EXPECT_EQ(HintAt(kept, {40, 160 - up, 20, 1}), nullptr);
  EXPECT_EQ(HintAt(kept, {70, 483 - up, 20, 1}), nullptr);
  // Laid out at 522, this label stays past the footer's edge of 484 because both move by the same
  // FooterShift.
  EXPECT_NE(HintAt(kept, {14, 522 + FooterShift(v), 56, 22}), nullptr) << "the address label, in the footer";
  // The checks above are all EXPECTs, which do not leave the test, so this line is reached even
  // when one fails.
  SetSectionLayout(kTab, nullptr);

  Rig rig;
  View minimal;
  minimal.minimal = true;
  minimal.tipsOff = 1u;
  for (const ui::Hint& h : Hints(minimal, rig.plugs)) EXPECT_LT(h.rect.y, 44) << h.text;
  // An empty list would pass the loop above without checking anything.
  EXPECT_FALSE(Hints(minimal, rig.plugs).empty());
}

TEST(Hints, ClickThroughKeepsOnlyControls) {
  Rig rig;
  View v = TabView(kTabServer);
  v.serverTab = true;
  v.clickThrough = true;
  const std::vector<ui::Hint> hints = AllHints(v, rig.plugs);
  // One hint per placed control and nothing more: the count would differ if a label slipped in or
  // a control had no text.
  EXPECT_EQ(hints.size(), Layout(v).size());
  EXPECT_EQ(HintAt(hints, {14, 160, 192, 18}), nullptr);
}

TEST(Hints, MinimalViews) {
  Rig rig;
  View stage;
  stage.minimal = true;
  stage.stage = kFeatureTab;
  std::vector<ui::Hint> hints = AllHints(stage, rig.plugs);
  EXPECT_NE(HintAt(hints, {14, 44, 372, 18}), nullptr) << "the stage's own labels";
  EXPECT_EQ(HintAt(hints, {14, 44, 338, 34}), nullptr) << "no meter while a feature is on the stage";

  View meter;
  meter.minimal = true;
  hints = AllHints(meter, rig.plugs);
  EXPECT_NE(HintAt(hints, {14, 44, 338, 34}), nullptr);
  // The meter's top is 44, so its rows lie at 88, 112 and 136; a fourth at 160 appears only with
  // the party on.
  for (int y : {88, 112, 136}) EXPECT_NE(HintAt(hints, {14, y, 338, 24}), nullptr) << y;
  EXPECT_EQ(HintAt(hints, {14, 160, 338, 24}), nullptr);
  meter.party = true;
  hints = AllHints(meter, rig.plugs);
  const ui::Hint* party = HintAt(hints, {14, 160, 338, 24});
  ASSERT_NE(party, nullptr);
  EXPECT_NE(party->text.find("Party members"), std::string::npos);
}

// MeterRows does not depend on MeterTop: the full widget lists its rows even where the top is -1.
// In the minimal widget with a party, the party row stands where the full one has the level-up
// row.
TEST(Hints, MeterBand) {
  struct Case {
    std::string name;
    View v;
    int top;
    std::vector<MeterRow> rows;
  };
  View widget = TabView(kTabExp);
  View landing = widget;
  landing.landing = true;
  View minimalParty;
  minimalParty.minimal = minimalParty.party = true;
  for (const Case& c : std::vector<Case>{
           {"control widget EXP tab", widget, -1, {kRowGained, kRowTime, kRowRate, kRowLevelUp}},
           {"landing", landing, -1, {kRowGained, kRowTime, kRowRate, kRowLevelUp}},
           {"minimal party", minimalParty, 44, {kRowGained, kRowTime, kRowRate, kRowParty}}}) {
    EXPECT_EQ(MeterTop(c.v), c.top) << c.name;
    EXPECT_EQ(MeterRows(c.v), c.rows) << c.name;
  }
}

TEST(Hints, StateTexts) {
  Rig rig;
  View v = TabView(kFeatureTab);
  v.signIn = true;
  std::vector<ui::Hint> hints = AllHints(v, rig.plugs);
  // Sign-in is offered but user is still empty, so the account button falls through to its
  // declared text.
  EXPECT_EQ(HintAt(hints, {224, 6, 26, 24})->text, rig.plugs.HintOf(kAccount));
  // The section's row, where the page shows it (lifted under the tab strip).
  const Rect row{354, 364 - PageLift(v), 22, 21};
  ASSERT_NE(HintAt(hints, row), nullptr);
  EXPECT_EQ(HintAt(hints, row)->text, "Take it off.");
  // The lambda reads the flag at each call, so the text changes without plugging the section in
  // again.
  rig.rowGone = true;
  hints = AllHints(v, rig.plugs);
  EXPECT_EQ(HintAt(hints, row)->text, "Put it back.") << "the section's text that follows the state";
  v.user = "Ada";
  v.clientPaused = true;
  v.minimizeToTray = true;
  hints = AllHints(v, rig.plugs);
  EXPECT_EQ(HintAt(hints, {224, 6, 26, 24})->text,
            "Signed in as Ada. Click to sign out this PC, the browser included (asks first).");
  // rfind with position 0 can match only at the start, so this tests the beginning of the text.
  EXPECT_EQ(HintAt(hints, {163, 3, 30, 30})->text.rfind("Brannockdale is paused", 0), 0u);
  EXPECT_EQ(HintAt(hints, {336, 6, 26, 24})->text, "Minimize to the tray. The tray icon brings the widget back.");
}

// The address and token labels come with the open editor on any full tab, while the minimal case
// gives 0 even with connOpen set, since LabelHints returns before looking at it. The EXP tab gives
// 0 because neither landing nor expWin is set.
TEST(Hints, LabelHintsPerTab) {
  struct Case {
    std::string name;
    View v;
    size_t count;
  };
  View conn = TabView(kFeatureTab);
  conn.connOpen = true;
  View server = TabView(kTabServer);
  server.serverTab = true;
  View landing;
  landing.landing = true;
  View minimal;
  minimal.minimal = true;
  minimal.connOpen = true;
  for (const Case& c : std::vector<Case>{{"a feature's tab", TabView(kFeatureTab), 0},
                                         {"a feature's tab with the editor", conn, 2},
                                         {"server", server, 4},
                                         {"landing", landing, 2},
                                         {"EXP tab", TabView(kTabExp), 0},
                                         {"minimal", minimal, 0}}) {
    EXPECT_EQ(LabelHints(c.v).size(), c.count) << c.name;
  }
}

}  // namespace
}  // namespace bd::widget
