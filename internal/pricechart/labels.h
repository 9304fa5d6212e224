// The Market's time labels: the short label of a day and the age of a sale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace bd::pricechart {

// MarketDayShort is the short label of a "YYYY-MM-DD" day: the month's
// translated abbreviation, a blank and the day of the month ("Mar 5"), of
// that UTC date. Any other text comes back as it is.
std::string MarketDayShort(std::string_view day);

// MarketSaleAgo is how long ago a sale was, in words: "just now" under 90 s,
// then minutes, hours from 90 minutes and days from 48 hours, each count
// rounded with halves away from zero. soldAt is in Unix milliseconds.
std::string MarketSaleAgo(int64_t soldAt, WallTime now);

}  // namespace bd::pricechart
