/*
 * Converts between instants and their text. For writing, an instant is split into whole seconds
 * and nanoseconds, turned into a Civil in UTC or local time, and then formatted from those fields.
 * Parsing goes the other way: it checks the digits and separators, then the ranges, and finally
 * computes one nanosecond count. Local results depend on the process's time zone, and an instant
 * the C library cannot convert is treated as UTC.
 */
#include "base/timefmt.h"

#include <cstdint>
#include <ctime>

#include <fmt/format.h>

#include "base/format.h"
#include "base/systime.h"

namespace bd {
namespace {

using namespace std::chrono;

// Fields of one instant in one zone.
struct Civil {
  int year, month, day, hour, minute, second;
  int64_t nanos;      // 0..999'999'999
  long offset;        // seconds east of UTC
  // Sunday is 0 whether the value comes from c_encoding or from tm_wday.
  int weekday;
};

// Rounding down, not toward zero, keeps nanos from going negative before 1970: one nanosecond
// before the epoch gives secs -1 and nanos 999'999'999.
void SplitSeconds(WallTime t, int64_t& secs, int64_t& nanos) {
  auto s = floor<seconds>(t.time_since_epoch());
  secs = s.count();
  nanos = (t.time_since_epoch() - s).count();
}

Civil UtcCivil(WallTime t) {
  int64_t secs, nanos;
  SplitSeconds(t, secs, nanos);
  // Flooring to days keeps rest within 0..86399. For secs -1, days is -1 and rest is 86399, which
  // reads as 23:59:59 on 1969-12-31.
  auto days = floor<std::chrono::days>(seconds(secs));
  year_month_day ymd{sys_days(days)};
  int64_t rest = secs - duration_cast<seconds>(days).count();
  return Civil{int(ymd.year()),
               int(unsigned(ymd.month())),
               int(unsigned(ymd.day())),
               int(rest / 3600),
               int(rest / 60 % 60),
               int(rest % 60),
               nanos,
               0,
               int(weekday(sys_days(days)).c_encoding())};
}

// LocalCivil reads the process's time zone (TZ, tzset) through the C library.
Civil LocalCivil(WallTime t) {
  int64_t secs, nanos;
  SplitSeconds(t, secs, nanos);
  time_t tt = static_cast<time_t>(secs);
  struct tm tm {};
  // The fallback carries offset 0, so the text ends in Z and still names the right instant.
  if (!LocalTm(tt, tm)) return UtcCivil(t);
  // The C library counts years from 1900 and months from 0, so 2024 arrives as 124 and January as
  // 0.
  return Civil{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
               tm.tm_sec,         nanos,         UtcOffsetSeconds(tt, tm), tm.tm_wday};
}

void AppendOffset(std::string& out, long offset) {
  if (offset == 0) {
    out += 'Z';
    return;
  }
  char sign = offset < 0 ? '-' : '+';
  // The sign is taken off first so that division works on a positive number: -12600 becomes 12600
  // and is written as -03:30. Seconds within an offset are dropped.
  long a = offset < 0 ? -offset : offset;
  fmt::format_to(std::back_inserter(out), "{}{:02}:{:02}", sign, a / 3600, a / 60 % 60);
}

std::string DateTime(const Civil& c) {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", c.year, c.month, c.day, c.hour,
                     c.minute, c.second);
}

std::string Rfc3339(const Civil& c, bool fraction) {
  std::string out = DateTime(c);
  if (fraction && c.nanos != 0) {
    // Padding to nine digits keeps the leading zeros: 5'000'000 becomes 005000000, then 005 once
    // the trailing zeros go. Since nanos is not 0, at least one digit remains.
    std::string digits = fmt::format("{:09}", c.nanos);
    digits.erase(digits.find_last_not_of('0') + 1);
    out += '.';
    out += digits;
  }
  AppendOffset(out, c.offset);
  return out;
}

// Digits reads n decimal digits of s at pos, or -1.
int Digits(std::string_view s, std::size_t pos, std::size_t n) {
  // This bound lets ParseRFC3339 ask for digits before it has checked the length of its input.
  // With n at most 9, the value fits an int.
  if (pos + n > s.size()) return -1;
  int v = 0;
  for (std::size_t i = pos; i < pos + n; i++) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

}  // namespace

std::string FormatLogTime(WallTime t) {
  Civil c = LocalCivil(t);
  std::string out = DateTime(c);
  // The division truncates, so 999'999'999 is written as .999 and never carries into the next
  // second.
  fmt::format_to(std::back_inserter(out), ".{:03}", c.nanos / 1'000'000);
  AppendOffset(out, c.offset);
  return out;
}

std::string FormatRFC3339(WallTime t, bool utc) {
  return Rfc3339(utc ? UtcCivil(t) : LocalCivil(t), true);
}

std::string FormatKeptTime(WallTime t) {
  // A default WallTime stands for no time at all, so the instant 1970-01-01T00:00:00Z itself
  // cannot be kept as such. ParseRFC3339 rejects the year 1 text as out of range.
  return t == WallTime{} ? std::string("0001-01-01T00:00:00Z") : FormatRFC3339(t, false);
}

std::string FormatRFC3339Seconds(WallTime t) { return Rfc3339(UtcCivil(t), false); }

// Shape is checked before ranges: malformed text gets the plain error, and well-formed text with
// an impossible value gets one with a reason. The zone offset's range is tested while the zone is
// read, so it is reported ahead of a bad month or day.
Result<WallTime> ParseRFC3339(std::string_view s) {
  auto bad = [&](std::string_view why = {}) -> Result<WallTime> {
    if (why.empty()) return Failf("time: cannot parse {} as RFC 3339", Q{s});
    return Failf("time: cannot parse {} as RFC 3339: {}", Q{s}, why);
  };

  int year = Digits(s, 0, 4), month = Digits(s, 5, 2), day = Digits(s, 8, 2);
  int hour = Digits(s, 11, 2), minute = Digits(s, 14, 2), second = Digits(s, 17, 2);
  // Passing this test proves that s has at least 19 characters, which the separator indexes below
  // rely on.
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return bad();
  if (s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't') || s[13] != ':' ||
      s[16] != ':') {
    return bad();
  }

  std::size_t pos = 19;
  int64_t nanos = 0;
  if (pos < s.size() && s[pos] == '.') {
    std::size_t start = ++pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') pos++;
    std::size_t n = pos - start;
    if (n == 0 || n > 9) return bad();
    nanos = Digits(s, start, n);
    // Scales the fraction to nanoseconds: .5 has n = 1, so 5 is multiplied by ten eight times and
    // becomes 500'000'000.
    for (std::size_t i = n; i < 9; i++) nanos *= 10;
  }

  int64_t offset = 0;
  std::string_view zone = s.substr(std::min(pos, s.size()));
  if (zone == "Z") {
    offset = 0;
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    int oh = Digits(zone, 1, 2), om = Digits(zone, 4, 2);
    if (oh < 0 || om < 0) return bad();
    if (oh > 23 || om > 59) return bad("time zone offset out of range");
    // East is positive, so +01:30 gives 5400. The offset is subtracted below because local time
    // runs ahead of UTC there: 13:00+01:00 is 12:00 UTC.
    offset = (oh * 3600 + om * 60) * (zone[0] == '-' ? -1 : 1);
  } else {
    return bad();
  }

  if (month < 1 || month > 12) return bad("month out of range");
  year_month_day ymd{std::chrono::year(year), std::chrono::month(unsigned(month)),
                     std::chrono::day(unsigned(day))};
  // Catches day 0 as well as days the month lacks, such as 30 February, with leap years taken into
  // account.
  if (!ymd.ok()) return bad("day out of range");
  if (hour > 23) return bad("hour out of range");
  if (minute > 59) return bad("minute out of range");
  // A leap second written as :60 is refused too.
  if (second > 59) return bad("second out of range");

  int64_t secs = int64_t{sys_days(ymd).time_since_epoch().count()} * 86400 + hour * 3600 +
                 minute * 60 + second - offset;
  // The clock counts nanoseconds in 64 bits: about 292 years either side of 1970.
  __int128 total = static_cast<__int128>(secs) * 1'000'000'000 + nanos;
  // Four-digit years reach far past the clock: year 9999 is about 2.5e20 nanoseconds, while 64
  // bits end near 9.2e18. The sum is therefore made in 128 bits and tested before it is narrowed.
  if (total < INT64_MIN || total > INT64_MAX) return bad("year out of range");
  return WallTime(nanoseconds(static_cast<int64_t>(total)));
}

LocalDate LocalDateOf(WallTime t) {
  Civil c = LocalCivil(t);
  return LocalDate{c.year, c.month, c.day, c.weekday};
}

std::optional<std::chrono::sys_days> ParseDate(std::string_view s) {
  using namespace std::chrono;
  // The exact length must be tested first, because number indexes s without a bounds check.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  auto number = [&](size_t from, size_t n) -> std::optional<int> {
    int v = 0;
    for (size_t i = from; i < from + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return std::nullopt;
      v = v * 10 + (s[i] - '0');
    }
    return v;
  };
  const auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (!y || !m || !d) return std::nullopt;
  const year_month_day date{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
  // Digits alone do not make a date: 2026-02-30 passes the tests above and is turned away here.
  if (!date.ok()) return std::nullopt;
  return sys_days{date};
}

LocalZoneInfo LocalZoneAt(WallTime t) {
  int64_t secs, nanos;
  SplitSeconds(t, secs, nanos);
  const std::time_t tt = static_cast<std::time_t>(secs);
  std::tm tm{};
  // Matches LocalCivil's fallback, so the zone reported agrees with the times written for the same
  // instant.
  if (!LocalTm(tt, tm)) return {std::chrono::seconds(0), "UTC"};
  return {std::chrono::seconds(UtcOffsetSeconds(tt, tm)), ZoneAbbreviation(tt, tm)};
}

std::string WeekdayName(int weekday) {
  static constexpr std::string_view kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                "Thursday", "Friday", "Saturday"};
  // An out-of-range number yields a visible marker instead of reading past the table: 7 gives
  // %!Weekday(7).
  if (weekday < 0 || weekday > 6) return fmt::format("%!Weekday({})", weekday);
  return std::string(kNames[weekday]);
}

}  // namespace bd
