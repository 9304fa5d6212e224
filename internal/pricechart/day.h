// Calendar days as the market writes them, "YYYY-MM-DD", and the UTC zone
// the Market's days are counted in.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/zone.h"

namespace bd::pricechart {

// ParseDay reads a "YYYY-MM-DD" text of a real date; none for anything else.
std::optional<std::chrono::sys_days> ParseDay(std::string_view text);

// DayText writes a day as "YYYY-MM-DD".
std::string DayText(std::chrono::sys_days day);

// Utc is the zone of the Market's days: UTC, without the time-zone
// database (a missing database must not move the server's days).
const Zone& Utc();

}  // namespace bd::pricechart
