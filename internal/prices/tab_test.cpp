/*
 * Tests the Prices tab's logic without a window: what a click changes, which controls wait while
 * prices are off, which ids the tab claims, and whether layout and section list the same controls.
 * Clicks go to ClickTab with fresh Settings, and the checks look at those settings and at the
 * returned TabEffect, so no case depends on an earlier one.
 */
#include "prices/tab.h"

#include <gtest/gtest.h>

#include <functional>

#include "prices/keys.h"

namespace bd::prices {
namespace {

using settingsfile::Flags;
using settingsfile::Settings;

// Prices are on throughout, so no control is disabled. The on/off switch has its own test, because
// it reports switched and the loop here expects that to stay false.
TEST(PricesTab, ClicksChangeTheSettingsTheyName) {
  struct Case {
    const char* name;
    widget::Control c;
    std::function<void(Settings&)> before;
    std::function<bool(const Settings&)> after;
  };
  // Compares the whole mask, so a click that also touched another window's bit fails; this relies
  // on fresh settings having no bit set. The inner lambda copies bit because the parameter is gone
  // once off returns.
  auto off = [](int bit) { return [bit](const Settings& s) { return s.Get(kPricesOff).bits == (1u << bit); }; };
  // The first case starts from source 3, so the 0 it expects can only come from the click. "Over
  // chat again" starts with the chat bit and bit 0 set and must end at 1u: its own bit cleared,
  // the other kept. "Drops at the window place again" clicks the side already chosen, which must
  // not toggle back.
  const Case cases[] = {
      {"Velmadex", tab::kSourceVelmadex, [](Settings& s) { s.Set(kPriceSrc, 3); },
       [](const Settings& s) { return s.Get(kPriceSrc) == 0; }},
      {"All", tab::kSourceAll, {}, [](const Settings& s) { return s.Get(kPriceSrc) == 1; }},
      {"Brannockdale", tab::kSourceBrannockdale, {}, [](const Settings& s) { return s.Get(kPriceSrc) == 2; }},
      {"Best", tab::kSourceBest, {}, [](const Settings& s) { return s.Get(kPriceSrc) == 3; }},
      {"horizontal", tab::kWide, {}, [](const Settings& s) { return s.Get(kPricesWide); }},
      {"graph off", tab::kGraph, [](Settings& s) { s.Set(kPriceGraph, true); },
       [](const Settings& s) { return !s.Get(kPriceGraph); }},
      {"title bar off", tab::kFrame, {}, [](const Settings& s) { return s.Get(kPricesBare); }},
      {"over my store", tab::kOverOwnStore, {}, off(kOffOwnStore)},
      {"over others' stores", tab::kOverOtherStore, {}, off(kOffOtherStore)},
      {"over inventory", tab::kOverInventory, {}, off(kOffInventory)},
      {"over chat", tab::kOverChat, {}, off(kOffChat)},
      {"over equipment", tab::kOverEquip, {}, off(kOffEquip)},
      {"over NPC shops", tab::kOverVendors, {}, off(kOffVendors)},
      {"over cash shop", tab::kOverCashShop, {}, off(kOffCashShop)},
      {"over chat again", tab::kOverChat, [](Settings& s) { s.Set(kPricesOff, Flags{1u << kOffChat | 1u}); },
       [](const Settings& s) { return s.Get(kPricesOff).bits == 1u; }},
      {"world map items at the window place", tab::kMapPlace, {},
       [](const Settings& s) { return s.Get(kPricesMapPlace) && !s.Get(kPricesDropsPlace); }},
      {"world map items near the cursor", tab::kMapNear, [](Settings& s) { s.Set(kPricesMapPlace, true); },
       [](const Settings& s) { return !s.Get(kPricesMapPlace); }},
      {"drops at the window place", tab::kDropsPlace, {},
       [](const Settings& s) { return s.Get(kPricesDropsPlace) && !s.Get(kPricesMapPlace); }},
      {"drops at the window place again", tab::kDropsPlace, [](Settings& s) { s.Set(kPricesDropsPlace, true); },
       [](const Settings& s) { return s.Get(kPricesDropsPlace); }},
      {"drops near the cursor", tab::kDropsNear, [](Settings& s) { s.Set(kPricesDropsPlace, true); },
       [](const Settings& s) { return !s.Get(kPricesDropsPlace); }},
      {"bigger", tab::kBigger, {}, [](const Settings& s) { return s.WindowSize(kWindowKind) == 125; }},
      {"smaller", tab::kSmaller, {}, [](const Settings& s) { return s.WindowSize(kWindowKind) == 75; }},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Settings s;
    // Cases that start from the defaults leave before empty, and calling an empty std::function
    // throws std::bad_function_call.
    if (tc.before) tc.before(s);
    const TabEffect e = ClickTab(s, true, tc.c);
    EXPECT_TRUE(e.taken);
    EXPECT_FALSE(e.switched);
    EXPECT_TRUE(tc.after(s));
  }
}

// Holds TabEnabled and ClickTab to the same answer: what the first calls disabled, the second must
// leave without effect.
TEST(PricesTab, WithPricesOffOnlyTheWindowListAndSizeWait) {
  struct Case {
    widget::Control c;
    bool enabledWhileOff;
  };
  const Case cases[] = {
      {tab::kShow, true},          {tab::kSourceVelmadex, true}, {tab::kSourceBest, true},
      {tab::kWide, true},          {tab::kGraph, true},          {tab::kFrame, true},
      {tab::kOverOwnStore, false}, {tab::kOverChat, false},      {tab::kOverCashShop, false},
      {tab::kSmaller, false},      {tab::kBigger, false},        {tab::kMapNear, true},
      {tab::kDropsPlace, true},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.c);
    EXPECT_TRUE(TabEnabled(true, tc.c));
    EXPECT_EQ(TabEnabled(false, tc.c), tc.enabledWhileOff);
    // A disabled control is taken and changes nothing.
    Settings s;
    const Settings before = s;
    const TabEffect e = ClickTab(s, false, tc.c);
    EXPECT_TRUE(e.taken);
    // An enabled control may rightly change the settings here, so only the disabled ones are
    // compared with the copy.
    if (!tc.enabledWhileOff) {
      EXPECT_TRUE(s == before);
    }
  }
}

TEST(PricesTab, TheSwitchLeavesTheWidgetSettingsAlone) {
  // Both states matter: the switch has to answer while prices are off too, or this tab could not
  // turn them on again.
  for (bool on : {false, true}) {
    Settings s;
    const Settings before = s;
    const TabEffect e = ClickTab(s, on, tab::kShow);
    EXPECT_TRUE(e.taken && e.switched);
    EXPECT_TRUE(s == before);
  }
}

TEST(PricesTab, OtherControlsAreNotTaken) {
  // Ids next to the tab's own ranges: 65 and 66 lie between the switch and the sources, 79 and 87
  // on either side of the window list, 120 and 123 around the size buttons. 75 is the tab's
  // button, which ClickTab does not claim either.
  for (widget::Control c : {65, 66, 74, 75, 79, 87, 120, 123}) {
    Settings s;
    EXPECT_FALSE(ClickTab(s, true, c).taken) << c;
  }
}

TEST(PricesTab, EveryControlHasAPlaceAndAName) {
  widget::Controls m;
  TabLayout(widget::View{}, m);
  const widget::Section sec = TabSection();
  for (const auto& d : sec.controls) {
    if (d.id == tab::kButton) continue;  // the strip places the tab's button
    EXPECT_TRUE(m.contains(d.id)) << d.name;
    EXPECT_FALSE(d.hint.empty()) << d.name;
  }
  // The loop finds a listed control without a place; this count finds the reverse, a placed
  // control that the section does not list. The one taken off is the tab's button.
  EXPECT_EQ(m.size(), sec.controls.size() - 1);
  // The window list in two columns, chat last.
  EXPECT_EQ(m.at(tab::kOverOwnStore), (widget::Rect{14, 240, 178, 24}));
  // Index 1 of the list is odd and in row 0, so it goes right at y 240. Index 5 gives 240 + 26 * 2
  // = 292 on the right, and index 6 gives 240 + 26 * 3 = 318 on the left.
  EXPECT_EQ(m.at(tab::kOverOtherStore), (widget::Rect{208, 240, 178, 24}));
  EXPECT_EQ(m.at(tab::kOverCashShop), (widget::Rect{208, 292, 178, 24}));
  EXPECT_EQ(m.at(tab::kOverChat), (widget::Rect{14, 318, 178, 24}));
}

}  // namespace
}  // namespace bd::prices
