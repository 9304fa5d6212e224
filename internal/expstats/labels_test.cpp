#include "expstats/labels.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace bd::expstats {
namespace {

using namespace std::chrono;

int64_t Ms(sys_days d, hours h, minutes m = minutes{0}) {
  return duration_cast<milliseconds>((d + h + m).time_since_epoch()).count();
}

TEST(StatsMonth, AbbreviatesEveryMonth) {
  i18n::Set("en");
  const char* want[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(StatsMonth(m), want[m - 1]);
  EXPECT_EQ(StatsMonth(0), "");
  EXPECT_EQ(StatsMonth(13), "");
}

// The buckets are dated in the zone the caller passes; New York moves to
// summer time at 07:00 UTC on 8 March 2026 and back at 06:00 UTC on
// 1 November, so an hour after local midnight in one season is an hour
// before it in the other.
TEST(StatsBucketLabel, DatesTheBucketInTheZoneAcrossSummerTime) {
  i18n::Set("en");
  const Zone& ny = NewYork();
  ASSERT_EQ(ny.Name(), "America/New_York") << "the system's time-zone database is missing (tzdata)";
  struct Case {
    int64_t ms;
    bool weekly;
    BucketLabel want;
  } cases[] = {
      {Ms(sys_days{2026y / March / 5}, hours{12}), false, {"Mar 5", "5"}},
      {Ms(sys_days{2026y / March / 3}, hours{12}), true, {"Week of Mar 3", "Mar 3"}},
      // 04:30 UTC: still the evening before in winter (UTC-5)...
      {Ms(sys_days{2026y / March / 8}, hours{4}, minutes{30}), false, {"Mar 7", "7"}},
      // ...and already the day itself once summer time runs (UTC-4).
      {Ms(sys_days{2026y / March / 9}, hours{4}, minutes{30}), false, {"Mar 9", "9"}},
      {Ms(sys_days{2026y / November / 1}, hours{4}, minutes{30}), false, {"Nov 1", "1"}},
      {Ms(sys_days{2026y / November / 2}, hours{4}, minutes{30}), false, {"Nov 1", "1"}},
      {Ms(sys_days{2026y / January / 1}, hours{2}), true, {"Week of Dec 31", "Dec 31"}},
  };
  for (const Case& c : cases) EXPECT_EQ(StatsBucketLabel(c.ms, c.weekly, ny), c.want) << c.ms;
}

// The month and the week's words come from the interface language; the
// day stays a number.
TEST(StatsBucketLabel, TranslatesTheMonthAndTheWeek) {
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/de.json") return std::nullopt;
    return R"({"May": "Mai", "Week of {date}": "Woche vom {date}"})";
  });
  i18n::Set("de");
  const int64_t ms = Ms(sys_days{2026y / May / 20}, hours{12});
  const BucketLabel day = StatsBucketLabel(ms, false, NewYork());
  const BucketLabel week = StatsBucketLabel(ms, true, NewYork());
  i18n::Set("en");
  i18n::SetSource(nullptr);
  EXPECT_EQ(day, (BucketLabel{"Mai 20", "20"}));
  EXPECT_EQ(week, (BucketLabel{"Woche vom Mai 20", "Mai 20"}));
}

}  // namespace
}  // namespace bd::expstats
