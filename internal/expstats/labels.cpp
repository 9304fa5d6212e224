#include "expstats/labels.h"

#include <array>
#include <chrono>
#include <string_view>

#include "i18n/i18n.h"

namespace bd::expstats {

std::string StatsMonth(int m) {
  static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (m < 1 || m > 12) return "";
  return i18n::T(kMonths[static_cast<size_t>(m - 1)]);
}

BucketLabel StatsBucketLabel(int64_t ms, bool weekly, const Zone& zone) {
  using namespace std::chrono;
  const WallTime t{milliseconds{ms}};
  // The zone's offset at that very moment, so a bucket on either side of a
  // change to or from summer time lands on its own local date.
  const auto local = time_point_cast<seconds>(t) + zone.Offset(t);
  const year_month_day date{floor<days>(local)};
  const std::string day = std::to_string(static_cast<unsigned>(date.day()));
  const std::string text = StatsMonth(static_cast<int>(static_cast<unsigned>(date.month()))) + " " + day;
  if (weekly) return {i18n::F("Week of {date}", {"date", text}), text};
  return {text, day};
}

}  // namespace bd::expstats
