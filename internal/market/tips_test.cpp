#include "market/tips.h"

#include <gtest/gtest.h>

#include <set>

namespace bd::market {
namespace {

// Count is how many tips carry a text starting with prefix.
int Count(const std::vector<ui::Hint>& tips, std::string_view prefix) {
  int n = 0;
  for (const auto& t : tips) n += t.text.starts_with(prefix) ? 1 : 0;
  return n;
}

// TipOver is the text of the tip over rectangle r, empty for none.
std::string TipOver(const std::vector<ui::Hint>& tips, const Rect& r) {
  for (const auto& t : tips) {
    if (t.rect == r) return t.text;
  }
  return "";
}

TEST(MarketTips, PresentOrAbsent) {
  struct Case {
    const char* name;
    bool filters;
    int w, h;
    bool noTable;
    bool filterTips, tableTips, fitTip;
  };
  const Case cases[] = {
      {"own size, table", false, 860, 600, false, false, true, false},
      {"filters open", true, 860, 600, false, true, true, false},
      {"cards or an empty page", false, 860, 600, true, false, false, false},
      {"another size", false, 1000, 700, false, false, true, true},
  };
  for (const Case& c : cases) {
    const Layout l = LayoutMarket(c.filters, c.w, c.h, ClampSize(c.w, c.h) != std::pair{860, 600});
    const auto tips = Tips(c.noTable, l);
    EXPECT_EQ(Count(tips, "Only items of this category."), c.filterTips ? 1 : 0) << c.name;
    EXPECT_EQ(Count(tips, "A bonus stat to look for."), c.filterTips ? 4 : 0) << c.name;
    EXPECT_EQ(Count(tips, "A bonus, + or \u2212"), c.filterTips ? 4 : 0) << c.name;
    EXPECT_EQ(Count(tips, "Scrolls used: at most."), c.filterTips ? 1 : 0) << c.name;
    EXPECT_EQ(Count(tips, "Column edge:"), c.tableTips ? 6 : 0) << c.name;
    EXPECT_EQ(Count(tips, "Each listing's bonuses"), c.tableTips ? 1 : 0) << c.name;
    EXPECT_EQ(Count(tips, "Click a listing"), c.tableTips ? 1 : 0) << c.name;
    EXPECT_EQ(Count(tips, "Back to the Market window's own size."), c.fitTip ? 1 : 0) << c.name;
    EXPECT_EQ(Count(tips, "Drag to move the Market"), 3) << c.name;
    // The Insights board's own buttons are not in a listings layout.
    EXPECT_EQ(Count(tips, "Add a widget"), 0) << c.name;
  }
}

TEST(MarketTips, PlacesAndOrder) {
  const Layout l = LayoutMarket(true, 860, 600, false);
  const auto tips = Tips(false, l);
  EXPECT_EQ(TipOver(tips, l.ctl.at(kRegionEU)), "Europe's Free Markets.");
  EXPECT_EQ(TipOver(tips, l.ctl.at(kRegionNA)), "North America's Free Markets.");
  EXPECT_EQ(TipOver(tips, l.ctl.at(kGrip)).substr(0, 14), "Drag to resize");
  // The first edge tip starts a pixel before the item column's end, over
  // the head row only.
  EXPECT_EQ(TipOver(tips, Rect{18 + 204 - 1, 256, 9, 24}).substr(0, 12), "Column edge:");
  EXPECT_EQ(TipOver(tips, Rect{18, 256, 204, 24}).substr(0, 15), "Click a listing");
  // The bonus conditions go condition by condition.
  std::vector<int> order;
  for (const auto& t : tips) {
    for (int id = kBonusStat1; id <= kBonusValue1 + 3; ++id) {
      if (t.rect == l.ctl.at(id)) order.push_back(id);
    }
  }
  EXPECT_EQ(order, (std::vector<int>{31, 35, 39, 32, 36, 40, 33, 37, 41, 34, 38, 42}));
}

TEST(MarketTips, NoDragTipWithoutRoom) {
  Layout l;
  l.w = 100;
  l.listRows = 0;
  l.ctl[kTitle] = {0, 0, 100, 36};
  l.ctl[kClose] = {5, 7, 40, 22};
  l.ctl[kServer] = {50, 7, 44, 22};
  EXPECT_EQ(Count(Tips(true, l), "Drag to move"), 0);
}

}  // namespace
}  // namespace bd::market
