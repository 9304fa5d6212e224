/*
 * Checks the time formatters, parsers and local-date helpers against fixed instants built in UTC,
 * so each expected string can be worked out by hand. Tests that depend on local time put a zone in
 * force through a scoped guard, which changes the environment of the whole process, so they must
 * not overlap with other threads that read local time. Format tables run from instant to text,
 * parse tables from text to instant, and the round trips feed one side's output to the other.
 */
#include "base/timefmt.h"

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "base/proc.h"

namespace bd {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// ScopedTZ sets the process's time zone (a POSIX TZ rule, so no zone files are
// needed) and restores the previous one.
class ScopedTZ {
 public:
  explicit ScopedTZ(const char* tz) {
    // The text is copied into a string because the pointer from getenv may no longer be valid once
    // the variable changes.
    if (const char* v = std::getenv("TZ")) old_ = v;
    SetEnv("TZ", tz);
    // The C library holds its own parsed copy of the rule; tzset makes it read TZ again, which
    // localtime_r need not do by itself.
    tzset();
  }
  ~ScopedTZ() {
    // An unset TZ and an empty one can mean different zones, so a variable that was absent is
    // removed again, not set to "".
    if (old_) {
      SetEnv("TZ", old_->c_str());
    } else {
      UnsetEnv("TZ");
    }
    tzset();
  }

 private:
  // Holds no value when TZ was not set at all.
  std::optional<std::string> old_;
};

// POSIX offsets count westward, so "-1" means one hour ahead of UTC. Summer time runs from the
// last Sunday of March to the last Sunday of October, ending at 03:00 local time.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// Builds the instant by plain addition from midnight UTC, so the zone in force has no influence on
// it.
WallTime Utc(int y, unsigned mo, unsigned d, int h, int mi, int s, nanoseconds frac = 0ns) {
  return sys_days{year{y} / mo / d} + hours(h) + minutes(mi) + seconds(s) + frac;
}

TEST(FormatLogTime, WritesLocalTimeWithMillisAndOffset) {
  // One nanosecond short of 43 ms: the expected ".042" shows that the fraction is cut, not
  // rounded.
  const WallTime t = Utc(2026, 3, 5, 13, 7, 9, 42'999'999ns);
  // Offsets in the output have the opposite sign to the TZ rule: "<-0330>3:30" prints "-03:30".
  // The -1 ms row needs rounding toward the past, to 23:59:59.999 of the day before, not toward
  // zero.
  struct Case {
    const char* tz;
    WallTime t;
    std::string_view want;
  } cases[] = {
      {"CET-1", t, "2026-03-05T14:07:09.042+01:00"},
      {kBerlin, t, "2026-03-05T14:07:09.042+01:00"},
      {kBerlin, Utc(2026, 7, 1, 12, 0, 0), "2026-07-01T14:00:00.000+02:00"},  // summer time
      {"UTC0", t, "2026-03-05T13:07:09.042Z"},
      {"<-0330>3:30", t, "2026-03-05T09:37:09.042-03:30"},
      {"<+0545>-5:45", t, "2026-03-05T18:52:09.042+05:45"},
      {"CET-1", Utc(2026, 3, 5, 23, 30, 0), "2026-03-06T00:30:00.000+01:00"},
      {"UTC0", FromUnixMillis(-1), "1969-12-31T23:59:59.999Z"},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so each row starts from the zone that was there before the
    // test.
    ScopedTZ tz(c.tz);
    EXPECT_EQ(FormatLogTime(c.t), c.want) << c.tz;
  }
}

TEST(FormatRFC3339, TrimsTheFractionAndWritesTheOffset) {
  const WallTime t = Utc(2026, 3, 5, 13, 7, 9);
  // Trailing zeros of the fraction go, and the dot with them when nothing is left: 120 ms gives
  // ".12", 1 ns needs all nine digits. The last row is the largest 64-bit nanosecond count.
  struct Case {
    WallTime t;
    std::string_view want;
  } cases[] = {
      {t, "2026-03-05T13:07:09Z"},
      {t + 500ms, "2026-03-05T13:07:09.5Z"},
      {t + 120ms, "2026-03-05T13:07:09.12Z"},
      {t + 1ns, "2026-03-05T13:07:09.000000001Z"},
      {t + 123'456'789ns, "2026-03-05T13:07:09.123456789Z"},
      {FromUnixMillis(-1), "1969-12-31T23:59:59.999Z"},
      {WallTime{}, "1970-01-01T00:00:00Z"},
      {WallTime(nanoseconds::max()), "2262-04-11T23:47:16.854775807Z"},
  };
  ScopedTZ tz("CET-1");  // UTC output must not depend on the zone
  for (const Case& c : cases) {
    EXPECT_EQ(FormatRFC3339(c.t), c.want);
  }
  // With false the local zone is used, so 13:07 UTC turns into 14:07 with "+01:00".
  EXPECT_EQ(FormatRFC3339(t + 500ms, false), "2026-03-05T14:07:09.5+01:00");
  // 999 ms are dropped; rounding would give second 10.
  EXPECT_EQ(FormatRFC3339Seconds(t + 999ms), "2026-03-05T13:07:09Z");
  {
    // Nested inside the CET-1 guard, which is in force again after this block. A zero local offset
    // is written "Z" too.
    ScopedTZ zero("UTC0");
    EXPECT_EQ(FormatRFC3339(t, false), "2026-03-05T13:07:09Z");
  }
}

TEST(FormatKeptTime, LocalWithOffsetAndTheZeroTime) {
  const WallTime t = FromUnixMillis(1772716029000);  // 2026-03-05T13:07:09Z
  ScopedTZ tz("CET-1");
  EXPECT_EQ(FormatKeptTime(t + 250ms), "2026-03-05T14:07:09.25+01:00");
  // The epoch value stands for no time here and is written as year 1, a text that ParseRFC3339
  // refuses.
  EXPECT_EQ(FormatKeptTime(WallTime{}), "0001-01-01T00:00:00Z");
  // What is written reads back as the same time.
  EXPECT_EQ(ParseRFC3339(FormatKeptTime(t)).value(), t);
}

TEST(ParseRFC3339, ReadsEveryAllowedForm) {
  const WallTime t = Utc(2026, 3, 5, 13, 7, 9);
  // The written offset is taken off to reach UTC: 02:07:09+13:00 on the 6th is 13:07:09 on the
  // 5th.
  struct Case {
    std::string_view in;
    WallTime want;
  } cases[] = {
      {"2026-03-05T13:07:09Z", t},
      {"2026-03-05t13:07:09Z", t},
      {"2026-03-05T14:07:09+01:00", t},
      {"2026-03-05T09:37:09-03:30", t},
      {"2026-03-06T02:07:09+13:00", t},
      {"2026-03-05T13:07:09+00:00", t},
      {"2026-03-05T13:07:09.042Z", t + 42ms},
      {"2026-03-05T13:07:09.1Z", t + 100ms},
      {"2026-03-05T13:07:09.000000001Z", t + 1ns},
      {"2026-03-05T13:07:09.999999999-00:00", t + 999'999'999ns},
      {"2024-02-29T00:00:00Z", Utc(2024, 2, 29, 0, 0, 0)},
      {"1970-01-01T00:00:00Z", WallTime{}},
      {"1969-12-31T23:59:59.5Z", WallTime{} - 500ms},
      {"2262-04-11T23:47:16.854775807Z", WallTime(nanoseconds::max())},
      {"1677-09-21T00:12:43.145224192Z", WallTime(nanoseconds::min())},
  };
  // The last two rows are the ends of the 64-bit range. The lowest one is -9223372037 s plus
  // 0.145224192 s; those whole seconds alone, turned into nanoseconds, would already overflow.
  for (const Case& c : cases) {
    auto got = ParseRFC3339(c.in);
    ASSERT_TRUE(got.has_value()) << c.in << ": " << got.error().Message();
    EXPECT_EQ(got->time_since_epoch().count(), c.want.time_since_epoch().count()) << c.in;
  }
}

TEST(ParseRFC3339, RefusesEverythingElse) {
  // Most rows are one step away from a valid form. A lower-case "z" is refused although a
  // lower-case "t" is read, and the row ending in 808 lies 1 ns past the largest instant.
  for (std::string_view in : {
           "",
           "2026-03-05",
           "2026-03-05T13:07:09",
           "2026-03-05 13:07:09Z",
           "2026-03-05T13:07:09z",
           "2026-03-05T13:07:09.Z",
           "2026-03-05T13:07:09.1234567891Z",
           "2026-03-05T13:07:09,5Z",
           "2026-03-05T13:07:09+0100",
           "2026-03-05T13:07:09+01",
           "2026-03-05T13:07:09+01:00:00",
           "2026-03-05T13:07:09Z ",
           " 2026-03-05T13:07:09Z",
           "2026-3-05T13:07:09Z",
           "+2026-03-05T13:07:09Z",
           "2026-03-05T13:07:9Z",
           "2026-03-05T13:07:09.-1Z",
           "2026/03/05T13:07:09Z",
           "2026-03-05T13-07-09Z",
           "2026-13-05T13:07:09Z",
           "2026-00-05T13:07:09Z",
           "2026-02-29T00:00:00Z",
           "2026-04-31T00:00:00Z",
           "2026-03-00T00:00:00Z",
           "2026-03-05T24:00:00Z",
           "2026-03-05T13:60:00Z",
           "2026-03-05T13:07:60Z",
           "2026-03-05T13:07:09+24:00",
           "2026-03-05T13:07:09+01:60",
           "0001-01-01T00:00:00Z",
           "2262-04-11T23:47:16.854775808Z",
           "9999-12-31T23:59:59Z",
       }) {
    auto got = ParseRFC3339(in);
    ASSERT_FALSE(got.has_value()) << in;
    EXPECT_TRUE(got.error().Message().starts_with("time: cannot parse \"")) << got.error().Message();
  }
  EXPECT_EQ(ParseRFC3339("2026-03-05").error().Message(),
            R"(time: cannot parse "2026-03-05" as RFC 3339)");
  // Here the shape is right and only the day is wrong, so a reason follows the quoted input.
  EXPECT_EQ(ParseRFC3339("2026-02-30T00:00:00Z").error().Message(),
            R"(time: cannot parse "2026-02-30T00:00:00Z" as RFC 3339: day out of range)");
  EXPECT_EQ(ParseRFC3339("\x01\xff").error().Message(),
            R"(time: cannot parse "\x01\xff" as RFC 3339)")
      << "the input is quoted, control bytes escaped";
}

TEST(ParseRFC3339, RoundTripsWithFormat) {
  // Only text already in the formatter's own form, with "Z" and no trailing zeros, can come back
  // identical. The 1900 row covers a fraction before the epoch.
  for (std::string_view in : {"2026-03-05T13:07:09Z", "2026-03-05T13:07:09.5Z",
                              "1999-12-31T23:59:59.123456789Z", "1900-01-01T00:00:00.000001Z"}) {
    auto t = ParseRFC3339(in);
    ASSERT_TRUE(t.has_value()) << in;
    EXPECT_EQ(FormatRFC3339(*t), in);
  }
  ScopedTZ tz("<-0330>3:30");
  WallTime t = Utc(2026, 3, 5, 13, 7, 9, 5ms);
  auto back = ParseRFC3339(FormatRFC3339(t, false));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, t);
}

TEST(ParseDate, TakesOnlyRealDaysWrittenYYYYMMDD) {
  using namespace std::chrono;
  EXPECT_EQ(ParseDate("2026-12-17"), sys_days{year{2026} / December / 17});
  EXPECT_EQ(ParseDate("2024-02-29"), sys_days{year{2024} / February / 29});
  // The last row has the right length and dashes, so the digits themselves must be checked too.
  for (const char* bad : {"2026-02-30", "2025-02-29", "2026/12/17", " 2026-12-17", "2026-12-17 ", "2026-1-17",
                          "2026-13-01", "2026-00-10", "", "20261217", "2026-12-1x"}) {
    EXPECT_FALSE(ParseDate(bad)) << bad;
  }
}

TEST(LocalDate, FollowsTheProcessTimeZone) {
  // Half past eleven in the evening UTC is already the 6th at one hour ahead. Weekdays count from
  // Sunday as 0, so Thursday the 5th is 4.
  const WallTime lateEvening = Utc(2026, 3, 5, 23, 30, 0);
  struct Case {
    const char* tz;
    WallTime t;
    int year, month, day, weekday;
  } cases[] = {
      {"UTC0", lateEvening, 2026, 3, 5, 4},
      {"CET-1", lateEvening, 2026, 3, 6, 5},
      {"<-0330>3:30", Utc(2026, 1, 1, 2, 0, 0), 2025, 12, 31, 3},
      {"UTC0", Utc(2024, 2, 29, 12, 0, 0), 2024, 2, 29, 4},
  };
  for (const Case& c : cases) {
    ScopedTZ tz(c.tz);
    LocalDate d = LocalDateOf(c.t);
    EXPECT_EQ(d.year, c.year) << c.tz;
    EXPECT_EQ(d.month, c.month) << c.tz;
    EXPECT_EQ(d.day, c.day) << c.tz;
    EXPECT_EQ(d.weekday, c.weekday) << c.tz;
  }
}

TEST(LocalDate, WeekdayNames) {
  const char* want[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                        "Saturday"};
  for (int i = 0; i < 7; i++) EXPECT_EQ(WeekdayName(i), want[i]);
  // Numbers outside 0 to 6 give a marker text with the number in it.
  EXPECT_EQ(WeekdayName(7), "%!Weekday(7)");
  EXPECT_EQ(WeekdayName(-1), "%!Weekday(-1)");
}

}  // namespace
}  // namespace bd
