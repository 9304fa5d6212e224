// The world map's hint list: which controls explain themselves, in which
// order, and what the star says of the favourites' limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "worldmap/tips.h"

namespace bd::worldmap {

using mapview::LayoutMapView;
using mapview::MapViewLayout;
using mapview::ViewShareAt;
using mapview::ViewStarAt;

namespace tips_test {

bool Has(const std::vector<ui::Hint>& hints, Rect r) {
  return std::ranges::any_of(hints, [&](const ui::Hint& h) { return h.rect == r; });
}

TEST(WorldTips, OnlyRectanglesWithASizeInTheirOrder) {
  WorldLayout l;
  l.close = {900, 10, 26, 22};
  l.search = {10, 50, 0, 24};  // no width
  l.favs = {100, 50, 80, 0};   // no height
  l.lists = {200, 50, 80, 24};
  l.tabs = {{10, 10, 60, 24}, {74, 10, 60, 24}};
  l.stage = {10, 80, 900, 600};
  const std::vector<ui::Hint> island = WorldTips(nullptr, l, 0);
  ASSERT_EQ(island.size(), 5u) << "close, lists, two tabs and the stage";
  EXPECT_EQ(island[0].rect, l.close);
  EXPECT_EQ(island[1].rect, l.lists);
  EXPECT_EQ(island[2].text, kTabTip);
  EXPECT_EQ(island[3].text, kTabTip) << "every tab says the same";
  EXPECT_EQ(island.back().rect, l.stage);
  EXPECT_FALSE(Has(island, l.search));
  EXPECT_FALSE(Has(island, l.favs));

  // With a map shown: its controls in place of the stage; a control the
  // layout leaves out (no share, no bar) explains nothing.
  const MapViewLayout v = LayoutMapView(l.stage.x, l.stage.y, l.stage.w, l.stage.h, 400, 240);
  MapViewLayout withStar = v;
  withStar.star = ViewStarAt(v);
  const std::vector<ui::Hint> view = WorldTips(&withStar, l, 0);
  EXPECT_FALSE(Has(view, l.stage));
  EXPECT_TRUE(Has(view, withStar.star));
  EXPECT_FALSE(Has(view, ViewShareAt(v)));
  EXPECT_EQ(view.size(), island.size() - 1 + 10) << "star, island, back, three checks, two slider parts, crumbs, body";
  EXPECT_EQ(view.back().rect, v.body);
  // Without a picture the star is not there, so neither is its text.
  EXPECT_EQ(WorldTips(&v, l, 0).size(), view.size() - 1);
}

TEST(WorldTips, TheStarNamesTheServersLimit) {
  const struct {
    int64_t max;
    std::string_view ends;
  } cases[] = {{0, "(grey). 20 at most."}, {30, "(grey). 30 at most."}, {5, "(grey). 5 at most."}};
  for (const auto& c : cases) {
    const std::string text = StarTip(c.max);
    EXPECT_TRUE(text.ends_with(c.ends)) << c.max << ": " << text;
  }
}

TEST(WorldTips, TheTravelTabsBit) {
  EXPECT_TRUE(TravelTipsOn(0));
  EXPECT_TRUE(TravelTipsOn(0xffdf));
  EXPECT_FALSE(TravelTipsOn(1u << 5));
}

}  // namespace tips_test
}  // namespace bd::worldmap
