// Number and axis formats of the statistics windows and the price charts.
// Pure functions: no state, no locale, no translation. The decimal point is
// always "." and the thousands separator always ",", in every interface
// language; the unit letters "K" and "M" are not translated either.
#pragma once

#include <string>
#include <vector>

namespace bd::expstats {

// Shortest is the shortest text of x that reads back as the same double,
// written positionally, never with an exponent (1e21 is a 1 and 21 zeros,
// 1e-7 is 0.0000001); any zero gives "0", not-a-number "NaN", the infinities
// "Infinity" and "-Infinity".
std::string Shortest(double x);

// Fixed is x with exactly d decimals (none for d of 0 or less), rounded on
// the exact value the double holds with halves going up: 1.005 with 2
// decimals is 1.00 (the double lies below the half), 0.25 with 1 is 0.3. A
// negative x keeps its "-" even when it rounds to zero (-0.00); negative
// zero has none. Magnitudes of 1e21 or more are written by Shortest.
std::string Fixed(double x, int d);

// Num is x rounded half up (2.5 to 3, -2.5 to -2) as a whole number with ","
// between groups of three digits.
std::string Num(double x);

// Short is an EXP amount or rate in tables, bars and tiles: "M" with one
// decimal below 10,000,000 and none above, "K" from 10,000 (the thousands
// rounded half up, no separators), else Num. Negative values are never
// shortened. Rounding may carry without changing the unit: 999,500 is
// "1000K", 9,999,999 is "10.0M".
std::string Short(double x);

// Compact is the EXP per hour of the run records: "M" with two decimals, "k"
// (lower case) with one from 1,000, else the whole number without
// separators. 1,250 is "1.3k" (halves up through Fixed); 999,950 is
// "1000.0k".
std::string Compact(double x);

// Duration is a run's length: "12m 03s" below an hour, "1h 00m" from 3,600
// seconds on; the seconds are cut to whole ones and hours never fold into
// days. The widget's uptime and its meter's times read the same way.
std::string Duration(double seconds);

// NiceTicks is the values of a chart's vertical axis: even steps from 0 up
// to at least largest, at most n intervals, each step 1, 2, 2.5 or 5 times
// a power of ten, each value rounded to six decimals. A largest value that
// is not above zero (or not finite) gives 0 and 1.
std::vector<double> NiceTicks(int n, double largest);

// Tick is the label of one axis value: Num(x) unless short is set, else a
// compact form with "M" or "K" (one decimal only when needed: 1.5K, 1M).
std::string Tick(bool short_, double x);

}  // namespace bd::expstats
