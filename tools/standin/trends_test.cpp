/*
 * Asks for the same fixture at its own time and at a later one, and checks that ages hold, listing
 * times move by the exact milliseconds and days move by whole days.
 */
#include "trends.h"

#include <gtest/gtest.h>

namespace bd::standin {
namespace {

constexpr int64_t kFixtureNow = 1'797'000'000'000;  // the fixture's own time
constexpr int64_t kDay = 86'400'000;

TEST(StandinTrends, TheFixtureMovesToTheRequestsTime) {
  const protocol::MarketTrends at = MarketTrendsAnswer(TrendsFile(), "NA", "Scania", kFixtureNow);
  ASSERT_FALSE(at.items.empty()) << "the fixture was not read";
  ASSERT_FALSE(at.today.days.empty());
  // Three days and one hour, from 14:40 to 15:40 UTC, so the extra hour crosses no midnight:
  // stamps move by 262,800,000 ms, days by exactly 3.
  const int64_t later = kFixtureNow + 3 * kDay + 3'600'000;
  const protocol::MarketTrends t = MarketTrendsAnswer(TrendsFile(), "EU", "Kradia", later);
  EXPECT_EQ(t.region, "EU");
  EXPECT_EQ(t.server, "Kradia");
  EXPECT_EQ(later - t.builtAt, kFixtureNow - at.builtAt) << "the age stays";
  EXPECT_EQ(t.feed.front().listedAt - at.feed.front().listedAt, later - kFixtureNow);
  EXPECT_EQ(at.today.days.back().day, "2026-12-11");
  EXPECT_EQ(t.today.days.back().day, "2026-12-14");
  const auto days = TrendsItemDays(TrendsFile(), "2000000", later);
  ASSERT_TRUE(days.has_value());
  // back() on an empty list is undefined, so the test has to stop here if there are no days.
  ASSERT_FALSE(days->empty());
  EXPECT_EQ(days->back().day, "2026-12-14");
  EXPECT_FALSE(TrendsItemDays(TrendsFile(), "no-such-item", later).has_value());
}

}  // namespace
}  // namespace bd::standin
