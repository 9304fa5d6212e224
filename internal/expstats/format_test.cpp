/*
 * Checks the text of each number format and the values of the axis ticks against tables of input
 * and wanted output, each walked by one loop that prints the input when a case fails. Many cases
 * sit right at a half or a unit threshold, where the double actually stored decides the result and
 * not the decimal written in the source. The last test swaps the translation source and the
 * language, which the formats read as shared state, and puts English back afterwards.
 */
#include "expstats/format.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace bd::expstats {
namespace {

// Both zeros leave through the x == 0 branch, so -0.0 shows no sign. The sum 0.1 + 0.2 needs all
// 17 digits to read back as the same double.
TEST(Shortest, WritesTheShortestPositionalText) {
  struct Case {
    double x;
    const char* want;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {0.1, "0.1"},
      {12.5, "12.5"},
      {-3.25, "-3.25"},
      {1e21, "1000000000000000000000"},
      {1e-7, "0.0000001"},
      {0.1 + 0.2, "0.30000000000000004"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shortest(c.x), c.want) << c.x;
}

// The sign comes from x < 0 before any rounding, so -0.001 keeps its "-" as "-0.00", while -0.0 is
// not below zero and gives "0.0".
TEST(Fixed, RoundsTheExactStoredValueWithHalvesUp) {
  struct Case {
    double x;
    // Zero or less asks for no decimals: Fixed clamps -3 to 0, so 7 stays "7" without a point.
    int d;
    const char* want;
  } cases[] = {
      {1.005, 2, "1.00"},  // the double lies just below the half
      {1.255, 2, "1.25"},
      {9.95, 1, "9.9"},
      {0.05, 1, "0.1"},  // just above
      {0.25, 1, "0.3"},  // exact halves go up
      {2.5, 0, "3"},
      {0.5, 0, "1"},
      {-2.5, 0, "-3"},  // the magnitude rounds, then the sign goes in front
      {-0.001, 2, "-0.00"},
      {-0.04, 1, "-0.0"},
      {-0.0, 1, "0.0"},
      {0.0005, 3, "0.001"},
      {1234.5678, 2, "1234.57"},
      {123456789.125, 2, "123456789.13"},
      {1e21, 2, "1000000000000000000000"},
      {-1e21, 0, "-1000000000000000000000"},
      {7, -3, "7"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fixed(c.x, c.d), c.want) << c.x << " with " << c.d;
}

// Rounding runs on the signed value, unlike Fixed: -2.5 has floor -3 and a remainder of 0.5, so it
// goes up to -2. The "-" is chosen after rounding, which is why -0.5 reads "0".
TEST(Num, RoundsHalfUpAndGroupsThousands) {
  struct Case {
    double x;
    const char* want;
  } cases[] = {
      {0.5, "1"},
      {2.5, "3"},
      {-2.5, "-2"},
      {-0.5, "0"},
      {-0.6, "-1"},
      {999.5, "1,000"},
      {1234, "1,234"},
      {1234567.5, "1,234,568"},
      {-1234567.5, "-1,234,567"},
      {1e21, "1,000,000,000,000,000,000,000"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(Num(c.x), c.want) << c.x;
}

// The count n is an upper bound on intervals. For 123 with 4, the raw step 30.75 goes up to 50 and
// three intervals reach 150. For 2,500 with 3, the raw step of about 833 is above 500, so the step
// becomes 1,000.
TEST(NiceTicks, PicksEvenStepsFromZeroToTheTop) {
  struct Case {
    int n;
    double largest;
    // Compared as exact doubles, without tolerance, so the rounding to six decimals in NiceTicks
    // is part of what is checked.
    std::vector<double> want;
  } cases[] = {
      {4, 0, {0, 1}},
      {4, -5, {0, 1}},
      {4, std::nan(""), {0, 1}},
      {4, 1, {0, 0.25, 0.5, 0.75, 1}},
      {4, 7, {0, 2, 4, 6, 8}},
      {4, 10, {0, 2.5, 5, 7.5, 10}},
      {4, 18.5, {0, 5, 10, 15, 20}},
      {4, 100, {0, 25, 50, 75, 100}},
      {4, 123, {0, 50, 100, 150}},
      {4, 0.3, {0, 0.1, 0.2, 0.3}},  // three tenths added up are stored as 0.3
      {4, 950'000, {0, 250'000, 500'000, 750'000, 1'000'000}},
      {4, 1'234'567, {0, 500'000, 1'000'000, 1'500'000}},
      {4, 9'000, {0, 2'500, 5'000, 7'500, 10'000}},
      {3, 2'500, {0, 1'000, 2'000, 3'000}},
      {2, 99, {0, 50, 100}},
      {1, 5, {0, 5}},
      {0, 5, {0, 5}},  // a count below one asks for one interval
  };
  for (const Case& c : cases) EXPECT_EQ(NiceTicks(c.n, c.largest), c.want) << c.n << " up to " << c.largest;
}

// The unit is picked before rounding: 999.5 is below 1,000 and becomes "1000" with neither "K" nor
// a comma. A remainder brings in one decimal, so 1,250,000 is 1.25 and goes up to "1.3M".
TEST(Tick, WritesPlainOrShortLabels) {
  struct Case {
    bool short_;
    double x;
    const char* want;
  } cases[] = {
      {false, 12'345, "12,345"},
      {true, 250, "250"},
      {true, 999.5, "1000"},
      {true, 1'000, "1K"},
      {true, 1'500, "1.5K"},
      {true, 12'500, "12.5K"},
      {true, 1'000'000, "1M"},
      {true, 1'250'000, "1.3M"},
      {true, 2'500'000, "2.5M"},
      {true, 3'000'000, "3M"},
      {true, 0.25, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tick(c.short_, c.x), c.want) << c.x;
}

// The branch depends on the unrounded value, so 9,999.5 still goes through Num and gets its comma.
TEST(Short, ShortensFromTenThousandWithCapitalUnits) {
  struct Case {
    double x;
    const char* want;
  } cases[] = {
      {999, "999"},
      {9'999, "9,999"},
      {9'999.5, "10,000"},
      {10'000, "10K"},  // the thresholds are inclusive
      {12'345, "12K"},
      {15'500, "16K"},
      {999'499, "999K"},
      {999'500, "1000K"},  // the carry keeps the unit
      {1'000'000, "1.0M"},
      {1'234'567, "1.2M"},
      {9'950'000, "9.9M"},  // the double lies below the half
      {9'999'999, "10.0M"},
      {10'000'000, "10M"},
      {12'500'000, "13M"},
      {123'456'789, "123M"},
      {-5'000'000, "-5,000,000"},  // negative values are never shortened
  };
  for (const Case& c : cases) EXPECT_EQ(Short(c.x), c.want) << c.x;
}

// Negative values pass both thresholds and end as plain whole numbers, without the comma Num would
// add.
TEST(Compact, ShortensFromAThousandWithASmallK) {
  struct Case {
    double x;
    const char* want;
  } cases[] = {
      {0.4, "0"},
      {999.4, "999"},
      {999.5, "1000"},
      {1'000, "1.0k"},
      {1'250, "1.3k"},  // halves go up here; the EXP meter's own form rounds them to even
      {1'999.9, "2.0k"},
      {999'949, "999.9k"},
      {999'950, "1000.0k"},
      {1'000'000, "1.00M"},
      {1'234'567, "1.23M"},
      {1'235'000, "1.24M"},
      {-1'234, "-1234"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compact(c.x), c.want) << c.x;
}

// Seconds are cut, not rounded, so 59.9 stays "0m 59s". From an hour on they are dropped: 86,399
// is 23h 59m 59s and shows "23h 59m".
TEST(Duration, SwitchesToHoursAtExactlyAnHour) {
  struct Case {
    double seconds;
    const char* want;
  } cases[] = {
      {0, "0m 00s"},    {59.9, "0m 59s"},    {60, "1m 00s"},       {125, "2m 05s"},  {3'599, "59m 59s"},
      {3'600, "1h 00m"}, {3'725, "1h 02m"}, {86'399, "23h 59m"}, {90'061, "25h 01m"},
  };
  for (const Case& c : cases) EXPECT_EQ(Duration(c.seconds), c.want) << c.seconds;
}

// The units are the table's: a run's length in English letters was left
// in the Arabic and Russian windows.
TEST(Duration, WritesTheUnitsOfThePlayersLanguage) {
  // The keys are the very patterns Duration passes to i18n::F; change them there and here
  // together.
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/ru.json") return std::nullopt;
    return R"({"{hours}h {minutes}m": "{hours}ч {minutes}м", "{minutes}m {seconds}s": "{minutes}м {seconds}с"})";
  });
  i18n::Set("ru");
  // Both texts are made while Russian is set: 55,020 is 15 × 3,600 + 17 × 60, and 2,321 is 38 × 60
  // + 41.
  const std::string hours = Duration(55'020), minutes = Duration(2'321);
  i18n::Set("en");
  i18n::SetSource(nullptr);
  EXPECT_EQ(hours, "15ч 17м");
  EXPECT_EQ(minutes, "38м 41с");
}

}  // namespace
}  // namespace bd::expstats
