// Times written and read as text: log line stamps, RFC 3339 for the wire, and
// the local date that names daily files.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/error.h"

namespace bd {

// A calendar date in the process's time zone.
struct LocalDate {
  int year;
  int month;    // 1..12
  int day;      // 1..31
  int weekday;  // 0 = Sunday .. 6 = Saturday
};

// FormatLogTime writes t in the process's time zone with milliseconds and the
// offset: "2026-03-05T14:07:09.042+01:00", or "...Z" where the offset is zero.
std::string FormatLogTime(WallTime t);

// FormatRFC3339 writes t with up to nine fraction digits, trailing zeros
// dropped: "2026-03-05T13:07:09.5Z". utc=false writes the local time and offset.
std::string FormatRFC3339(WallTime t, bool utc = true);

// FormatKeptTime writes a time a kept data file carries ("checked", "used"):
// FormatRFC3339 in local time with its offset, and the zero time as
// "0001-01-01T00:00:00Z", the time that never was.
std::string FormatKeptTime(WallTime t);

// FormatRFC3339Seconds writes t in UTC without a fraction: "2026-03-05T13:07:09Z".
std::string FormatRFC3339Seconds(WallTime t);

// ParseRFC3339 reads "YYYY-MM-DDThh:mm:ss[.fraction](Z|±hh:mm)" with 'T' or 't'
// and a fraction of 1 to 9 digits; anything else is an error. Times that the
// nanosecond clock cannot hold (before 1678 or after 2262) are errors too.
Result<WallTime> ParseRFC3339(std::string_view s);

// ParseDate reads a calendar date written "YYYY-MM-DD" (four, two and two
// digits, a real day of a real month) as that day at 00:00 UTC; nullopt
// for anything else ("2026-02-30", "2026/03/05", " 2026-03-05").
std::optional<std::chrono::sys_days> ParseDate(std::string_view s);

// LocalDateOf returns the date of t in the process's time zone.
LocalDate LocalDateOf(WallTime t);

// LocalZoneAt is the process's time zone (TZ, as tzset reads it) at t: local
// time minus UTC, and the zone's short name there ("CET", "EDT").
struct LocalZoneInfo {
  std::chrono::seconds offset{0};
  std::string abbreviation;
};
LocalZoneInfo LocalZoneAt(WallTime t);

// WeekdayName returns "Sunday" for 0 through "Saturday" for 6.
std::string WeekdayName(int weekday);

}  // namespace bd
