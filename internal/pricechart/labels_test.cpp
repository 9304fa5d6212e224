/*
 * Checks the day labels and sale ages in English, with a fixed now in place of the system clock.
 * Set comes first in both tests because the expected texts are English.
 */
#include "pricechart/labels.h"

#include <chrono>

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace bd::pricechart {
namespace {

using namespace std::chrono;

TEST(MarketDayShort, LabelsDatesAndKeepsOtherTexts) {
  i18n::Set("en");
  struct Case {
    const char* day;
    const char* want;
  } cases[] = {
      {"2025-03-05", "Mar 5"},
      {"2026-12-31", "Dec 31"},
      {"2024-02-29", "Feb 29"},
      {"2025-02-29", "2025-02-29"},  // no such day
      {"2025-3-05", "2025-3-05"},
      {"today", "today"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MarketDayShort(c.day), c.want) << c.day;
}

TEST(MarketSaleAgo, SaysTheAgeInRoundedUnits) {
  i18n::Set("en");
  const WallTime now = sys_days{2026y / March / 5} + hours{13};
  const int64_t nowMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
  // The cases sit on both sides of the limits. 47.9 hours rounds to 48 but stays in hours, as the
  // unit is picked before the rounding; 10.4 days rounds down to 10.
  struct Case {
    double seconds;
    const char* want;
  } cases[] = {
      {-30, "just now"},  // a sale stamped ahead of this clock
      {89, "just now"},
      {90, "2 min ago"},  // 1.5 minutes: halves away from zero
      {89 * 60, "89 min ago"},
      {90 * 60, "2 h ago"},
      {36 * 3600, "36 h ago"},
      {47.9 * 3600, "48 h ago"},
      {48 * 3600, "2 days ago"},
      {10.4 * 86400, "10 days ago"},
  };
  for (const Case& c : cases) {
    const auto soldAt = nowMs - static_cast<int64_t>(c.seconds * 1000);
    EXPECT_EQ(MarketSaleAgo(soldAt, now), c.want) << c.seconds << " s";
  }
}

}  // namespace
}  // namespace bd::pricechart
