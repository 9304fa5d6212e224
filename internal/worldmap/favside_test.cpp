#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"
#include "worldmap/favpanel.h"

namespace bd::worldmap {
namespace {

// The left window's content with the favourites hung in front of a search
// that records what reaches it.
TEST(FavouritesSide, TheLeftWindowServesTheFavouritesOnlyWhileTheyAreOn) {
  platform::sim::SimPlatform sim;
  std::vector<std::string> search;
  SideContent left;
  left.click = [&](int, int) { search.push_back("click"); };
  left.wheel = [&](int, int, int) { search.push_back("wheel"); };
  left.types = [] { return true; };
  left.key = [&](uint32_t) { search.push_back("key"); };
  std::vector<FavOp> sent;
  FavPanel favs({.send = [&](FavOp op) { sent.push_back(std::move(op)); }});
  WorldFavourites list;
  list.loaded = true;
  list.maps = {{.mapId = "a", .alias = "", .addedAt = 0, .name = "A"}, {.mapId = "b", .alias = "", .addedAt = 0, .name = "B"}};
  favs.SetFavourites(list);
  // No side windows yet: the panel takes the left window's usual width.
  favs.Hang(left, {.platform = &sim,
                   .size = [] { return std::optional<std::pair<int, int>>(); },
                   .usualWidth = 290,
                   .game = [] { return platform::Handle::kNone; }});

  left.click(1, 1);
  left.wheel(1, 1, 120);
  EXPECT_TRUE(left.types());
  left.key('x');
  EXPECT_EQ(search, (std::vector<std::string>{"click", "wheel", "key"}));

  favs.UI().on = true;
  search.clear();
  EXPECT_FALSE(left.types()) << "nothing typed into the favourites yet";
  // The second row's delete button, in the panel's usual width.
  const FavLayout l = favs.LayoutNow();
  ASSERT_EQ(l.rows.size(), 1u) << "a window not made yet has room for one row";
  left.click(l.rows[0].del.x + 2, l.rows[0].del.y + 2);
  EXPECT_TRUE(search.empty());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].op, "unstar");
  EXPECT_EQ(sent[0].mapId, "a");
  left.click(l.rows[0].edit.x + 2, l.rows[0].edit.y + 2);
  EXPECT_TRUE(left.types());
  left.key('Q');
  EXPECT_EQ(favs.UI().text, "Q");
  EXPECT_TRUE(search.empty());
}

}  // namespace
}  // namespace bd::worldmap
