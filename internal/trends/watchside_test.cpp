/*
 * Checks that the panel's list gathers the items of several watch widgets in board order, leaving
 * out empty ids, repeats and the items of other widget kinds.
 */
#include "trends/watchside.h"

#include <gtest/gtest.h>

namespace bd::trends {
namespace {

TEST(WatchSide, EachWatchedItemOnceWithoutEmptyIDs) {
  Board b;
  Widget one{.id = "w000001", .kind = "watch", .w = 1, .h = 1, .opts = {}};
  one.opts.items = {{.id = "1", .name = "Elixir", .at = 5}, {.id = "", .name = "No id", .at = 6}};
  Widget chart{.id = "w000002", .kind = "chart", .w = 1, .h = 1, .opts = {}};
  chart.opts.items = {{.id = "3", .name = "Charted", .at = 0}};
  Widget two{.id = "w000003", .kind = "watch", .w = 1, .h = 1, .opts = {}};
  // Elixir comes up again with a later time but keeps its first place and is listed once.
  two.opts.items = {{.id = "2", .name = "Red Whip", .at = 7}, {.id = "1", .name = "Elixir", .at = 8}};
  b.widgets = {one, chart, two};
  const std::vector<market::WatchedItem> got = WatchedOf(b);
  EXPECT_EQ(got, (std::vector<market::WatchedItem>{{"1", "Elixir"}, {"2", "Red Whip"}}));
}

}  // namespace
}  // namespace bd::trends
