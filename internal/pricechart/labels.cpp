/*
 * Turns a day or a sale's time into display text, translated through i18n. MarketDayShort passes
 * unparsable text through; MarketSaleAgo measures the age against the caller's now.
 */
#include "pricechart/labels.h"

#include <chrono>
#include <cmath>

#include "expstats/labels.h"
#include "i18n/i18n.h"
#include "pricechart/day.h"

namespace bd::pricechart {

std::string MarketDayShort(std::string_view day) {
  const auto date = ParseDay(day);
  if (!date) return std::string(day);
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(date->time_since_epoch()).count();
  return expstats::StatsBucketLabel(ms, false, Utc()).longText;
}

std::string MarketSaleAgo(int64_t soldAt, WallTime now) {
  const double nowMs = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
  const double s = (nowMs - static_cast<double>(soldAt)) / 1000;
  // std::round takes halves away from zero, as every shown count here does.
  auto count = [](double v) { return static_cast<int64_t>(std::round(v)); };
  // The unit is chosen from the unrounded age, so counts can reach the next unit's limit: 172,799
  // s is still under 48 hours and reads 48 h ago. A sale later than now gives a negative age and
  // also lands here.
  if (s < 90) return i18n::T("just now");
  if (s < 5400) return i18n::N("{n} min ago", "{n} min ago", count(s / 60), std::to_string(count(s / 60)));
  if (s < 172800) return i18n::N("{n} h ago", "{n} h ago", count(s / 3600), std::to_string(count(s / 3600)));
  const int64_t n = static_cast<int64_t>(std::round(s / 86400));
  return i18n::N("{n} day ago", "{n} days ago", n, std::to_string(n));
}

}  // namespace bd::pricechart
