/*
 * Checks the chart model from its building blocks (candles, alignment, steps, averages, scales,
 * percent text, day lists) up to whole plots with their legend and tip. Most tests run a table of
 * inputs and exact expected results. Records come from Day and are usually laid over the seven
 * days of kWeek, so an index into a result stands for a fixed date. The plot tests feed those
 * records through PricePlotOf, while some legend and units band tests fill a bare Plot by hand to
 * isolate one rule. Tests that compare displayed text set the language to English first, because
 * the texts are translated.
 */
#include "pricechart/model.h"

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace bd::pricechart {
namespace {

using namespace std::chrono;
using protocol::MarketItemDay;

// Builds a record from its market values. The order here is sales, units, median, min, max, open,
// close, unlike Candle's open, high, low, close, median, units, sales, so the two are easy to mix
// up in the tables. Leaving out the trailing arguments gives 0, which the model reads as unknown.
MarketItemDay Day(std::string day, int64_t sales, int64_t units, int64_t median, int64_t min = 0, int64_t max = 0,
                  int64_t open = 0, int64_t close = 0) {
  MarketItemDay d;
  d.day = std::move(day);
  d.sales = sales;
  d.units = units;
  d.median = median;
  d.min = min;
  d.max = max;
  d.open = open;
  d.close = close;
  return d;
}

// Index i is March i + 1: index 1 is the 2nd and index 3 the 4th, the two days most plot tests put
// sales on.
const std::vector<std::string> kWeek = {"2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04",
                                        "2026-03-05", "2026-03-06", "2026-03-07"};

// The high and low span whatever is known, not just min and max. In "fell" both are 0, so 170 and
// 130 come from open and close. With an open of -7 and a close of 600, the median of 500 supplies
// the low, the open becomes 0 and the direction stays empty.
TEST(PriceCandleOf, NeedsASaleAndAMedianAndKeepsTheWholeRange) {
  struct Case {
    const char* name;
    MarketItemDay in;
    std::optional<Candle> want;
  } cases[] = {
      {"no median", Day("d", 3, 3, 0, 100, 200, 150, 160), std::nullopt},
      {"no sale", Day("d", 0, 0, 500), std::nullopt},
      {"rose", Day("d", 4, 6, 150, 120, 200, 130, 170), Candle{130, 200, 120, 170, 150, 6, 4, "up"}},
      {"fell", Day("d", 2, 2, 150, 0, 0, 170, 130), Candle{170, 170, 130, 130, 150, 2, 2, "down"}},
      {"flat", Day("d", 1, 1, 150, 0, 0, 150, 150), Candle{150, 150, 150, 150, 150, 1, 1, "flat"}},
      {"no open: ranged", Day("d", 5, 9, 500, 300, 900, 0, 0), Candle{0, 900, 300, 0, 500, 9, 5, ""}},
      {"negative open counts as unknown", Day("d", 1, 1, 500, 0, 0, -7, 600), Candle{0, 600, 500, 600, 500, 1, 1, ""}},
      {"open above the max raises the high", Day("d", 1, 1, 500, 450, 550, 700, 400),
       Candle{700, 700, 400, 400, 500, 1, 1, "down"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PriceCandleOf(c.in), c.want) << c.name;
}

// The record of the 9th falls outside the week and is dropped, and the one of the 4th has no
// median and gives no candle. The two records of the 2nd are not merged: 5 units remain, where a
// sum would give 6.
TEST(PriceAlign, PutsEachRecordOnItsDayAndTheLaterOneWins) {
  const std::vector<MarketItemDay> records = {Day("2026-03-02", 1, 1, 100), Day("2026-03-09", 1, 1, 999),
                                              Day("2026-03-02", 2, 5, 140), Day("2026-03-04", 3, 0, 0)};
  const auto cs = PriceAlign(records, kWeek);
  ASSERT_EQ(cs.size(), kWeek.size());
  for (size_t i = 0; i < cs.size(); ++i) EXPECT_EQ(cs[i].has_value(), i == 1) << kWeek[i];
  EXPECT_EQ(cs[1]->med, 140);
  EXPECT_EQ(cs[1]->units, 5);
}

// The 120 at index 3 is compared with the 100 at index 1, past the gap, giving 20 %. Step's
// equality compares pct exactly, so a rearranged formula that rounds differently can fail here.
TEST(PriceSteps, BridgeGapsFromTheLastDayWithAMedian) {
  const std::vector<int64_t> meds = {0, 100, 0, 120, 120, 60};
  const auto steps = PriceSteps(meds);
  ASSERT_EQ(steps.size(), meds.size());
  EXPECT_FALSE(steps[0].ok);
  EXPECT_FALSE(steps[1].ok) << "the first median has nothing to compare with";
  EXPECT_FALSE(steps[2].ok);
  EXPECT_EQ(steps[3], (Step{true, 1, "up", 20}));
  EXPECT_EQ(steps[4], (Step{true, 3, "flat", 0}));
  EXPECT_EQ(steps[5], (Step{true, 4, "down", -50}));
}

// The sum is divided by the number of values found, not by the window: 100, 0, 200 gives 300 / 2 =
// 150. With a window of 2, the last position of the third case sees just 300 and 0, which is one
// value too few.
TEST(PriceAverage, NeedsTwoValuesInTheWindow) {
  struct Case {
    std::vector<int64_t> values;
    int window;
    std::vector<double> want;  // NaN written as -1
  } cases[] = {
      {{100, 0, 0, 0, 0, 0, 0}, 7, {-1, -1, -1, -1, -1, -1, -1}},
      {{100, 200}, 7, {-1, 150}},
      {{100, 200, 300, 0}, 2, {-1, 150, 250, -1}},  // the window slides past the old values
      {{100, 0, 200, 0, 0}, 7, {-1, -1, 150, 150, 150}},
  };
  for (const Case& c : cases) {
    const auto got = PriceAverage(c.values, c.window);
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      // NaN is unequal even to itself, so it needs its own check. The marker -1 cannot clash with
      // a real result, since a mean of values above 0 is positive.
      if (c.want[i] < 0) {
        EXPECT_TRUE(std::isnan(got[i])) << i << ": " << got[i];
      } else {
        EXPECT_DOUBLE_EQ(got[i], c.want[i]) << i;
      }
    }
  }
}

// The raw step is the range divided by n, rounded up to a round number, and both ends then move
// outward to multiples of it. For 1,200 to 5,300 that is 4,100 / 4 = 1,025, raised to 2,000, hence
// 0 to 6,000. A zero or reversed range falls back to 0 and 1.
TEST(PriceRangeTicks, CoverTheRangeInRoundSteps) {
  struct Case {
    int n;
    double low, high;
    std::vector<double> want;
  } cases[] = {
      {4, 1'200, 5'300, {0, 2'000, 4'000, 6'000}},
      {4, 1'000, 1'000, {950, 975, 1'000, 1'025, 1'050}},  // a flat price is widened by 5 %
      {4, 10, 10, {9, 10, 11}},                             // by at least 1
      {4, 0, 0, {0, 1}},
      {4, 5, -3, {0, 1}},
      {4, 1, 3, {1, 2, 3}},  // a step is never below 1 meso
      {4, 2'400'000, 3'100'000, {2'400'000, 2'600'000, 2'800'000, 3'000'000, 3'200'000}},
  };
  for (const Case& c : cases) EXPECT_EQ(PriceRangeTicks(c.n, c.low, c.high), c.want) << c.low << ".." << c.high;
}

// 0.25 and 12.25 are exact in binary, so they are true halves and test the rounding itself. 1e20
// exceeds int64_t, so the digits cannot be made by casting to a 64-bit integer.
TEST(PricePct, WritesOneDecimalWithTheSign) {
  struct Case {
    double x;
    const char* want;
  } cases[] = {
      {12.34, "+12.3%"},
      {-0.04, "\u22120.0%"},  // the sign shows the direction even when the digits round to zero
      {0, "0.0%"},
      {0.25, "+0.3%"},  // halves away from zero, where printf would give 0.2
      {-12.25, "\u221212.3%"},
      {150, "+150.0%"},
      {123456789012.25, "+123456789012.3%"},  // an open of 1 meso and a close in the billions
      {1e20, "+100000000000000000000.0%"},
  };
  for (const Case& c : cases) EXPECT_EQ(PricePct(c.x), c.want) << c.x;
}

// The match is exact and case-sensitive, so "Line" falls back just as an empty or unknown text
// does.
TEST(PriceStyle, UnknownStylesAreCandles) {
  struct Case {
    const char* stored;
    const char* want;
  } cases[] = {{"candles", "candles"}, {"ohlc", "ohlc"}, {"risefall", "risefall"}, {"line", "line"},
               {"", "candles"},        {"Line", "candles"}, {"bars", "candles"}};
  for (const Case& c : cases) EXPECT_EQ(PriceStyle(c.stored), c.want) << c.stored;
  // The size is asserted first because the next lines index into the list; a shorter one must stop
  // the test.
  ASSERT_EQ(Styles().size(), 4u);
  EXPECT_EQ(Styles()[0].key, "candles");
  EXPECT_EQ(Styles()[1].label, "OHLC bars");
}

// New York moves to summer time at 07:00 UTC on 8 March 2026: counting the
// days back in 24-hour steps from the next night would land twice on
// 7 March.
TEST(PriceDays, CountsCalendarDaysInTheZoneAcrossSummerTime) {
  const Zone& ny = NewYork();
  ASSERT_EQ(ny.Name(), "America/New_York") << "the system's time-zone database is missing (tzdata)";
  const WallTime t = sys_days{2026y / March / 9} + hours{4} + minutes{30};  // 00:30 on the 9th, summer time
  // 04:30 UTC is 00:30 on the 9th at UTC-4, but 24 hours earlier it is 23:30 on the 7th at UTC-5.
  // Stepping by calendar day is what reaches the 8th.
  EXPECT_EQ(PriceDays(t, 3, ny), (std::vector<std::string>{"2026-03-07", "2026-03-08", "2026-03-09"}));
  // In UTC this is already the 8th, so the expected last day, the 7th, shows that the zone decides
  // the day.
  const WallTime before = sys_days{2026y / March / 8} + hours{4} + minutes{30};  // 23:30 on the 7th, winter time
  EXPECT_EQ(PriceDays(before, 2, ny), (std::vector<std::string>{"2026-03-06", "2026-03-07"}));
  EXPECT_EQ(PriceDays(sys_days{2026y / January / 1} + hours{12}, 2, ny),
            (std::vector<std::string>{"2025-12-31", "2026-01-01"}));
  EXPECT_TRUE(PriceDays(t, 0, ny).empty());
}

// Sales without a median make no candle and an outside series of zeros counts as no value, so
// neither alone nor together do they make a plot drawable.
TEST(PricePlotOf, IsNotDrawableWithoutAnyValue) {
  const std::vector<MarketItemDay> noMedian = {Day("2026-03-03", 4, 4, 0)};
  const std::vector<Series> emptyOutside = {{"Shops", std::vector<int64_t>(7, 0), {}, {}, {}}};
  EXPECT_FALSE(PricePlotOf("candles", noMedian, kWeek, emptyOutside).drawable);
  EXPECT_FALSE(PricePlotOf("line", {}, kWeek, {}).drawable);
  EXPECT_TRUE(PricePlotOf("line", {}, {}, {}).ticks.empty());

  std::vector<int64_t> one(7, 0);
  one[4] = 900;
  const std::vector<Series> outside = {{"Shops", one, {}, {}, {}}};
  const Plot p = PricePlotOf("line", noMedian, kWeek, outside);
  EXPECT_TRUE(p.drawable) << "an outside price alone is enough to draw";
  // The single value 900 is widened by 5 % to 855 to 945; 90 / 4 = 22.5 becomes a step of 25, and
  // the ends move out to 850 and 950.
  EXPECT_EQ(p.ticks, (std::vector<double>{850, 875, 900, 925, 950}));
  EXPECT_EQ(p.meds, std::vector<int64_t>(7, 0)) << "a record without a median has no median";
  EXPECT_FALSE(p.steps[2].ok);
}

// One set of records is plotted in two styles to show that the scale follows what the style draws.
// The candles span 300 to 5,300 and the outside range reaches 6,000, which is the top tick.
// Counting the 9,000 of the day without a value would push the scale beyond it.
TEST(PricePlotOf, AlignsCandlesAndScalesByStyle) {
  const std::vector<MarketItemDay> records = {
      Day("2026-03-02", 2, 3, 1'000, 800, 1'600, 900, 1'100),
      Day("2026-03-04", 1, 7, 1'200, 300, 5'300),  // no open or close: a ranged day
  };
  std::vector<int64_t> shopValues(7, 0), shopLow(7, 0), shopHigh(7, 0);
  shopValues[6] = 1'500, shopLow[6] = 1'400, shopHigh[6] = 6'000;
  shopLow[5] = 100, shopHigh[5] = 9'000;  // no value that day: its range counts for nothing
  const std::vector<Series> outside = {{"Nobody", std::vector<int64_t>(7, 0), {}, {}, {}},
                                       {"Shops", shopValues, shopLow, shopHigh, std::vector<int>(7, 2)}};

  // The empty style resolves to the default, and the plot stores the resolved key rather than the
  // text passed in.
  const Plot candles = PricePlotOf("", records, kWeek, outside);
  EXPECT_EQ(candles.style, "candles");
  ASSERT_EQ(candles.cs.size(), 7u);
  EXPECT_TRUE(candles.cs[1] && candles.cs[3] && !candles.cs[0] && !candles.cs[2]);
  EXPECT_EQ(candles.meds, (std::vector<int64_t>{0, 1'000, 0, 1'200, 0, 0, 0}));
  EXPECT_EQ(candles.units, (std::vector<int64_t>{0, 3, 0, 7, 0, 0, 0}));
  EXPECT_EQ(candles.uMax, 7);
  EXPECT_TRUE(candles.ranged);
  ASSERT_EQ(candles.outs.size(), 1u) << "a series without a value is left out";
  EXPECT_EQ(candles.outs[0].name, "Shops");
  // Lows and highs of the candles, and the outside range where it has a value.
  EXPECT_EQ(candles.ticks, (std::vector<double>{0, 2'000, 4'000, 6'000}));

  // The other styles scale by the medians.
  const Plot rise = PricePlotOf("risefall", records, kWeek, {});
  // The medians 1,000 and 1,200 and their average of 1,100 give a step of 200 / 4 = 50. The
  // candle's 300 and 5,300 play no part.
  EXPECT_EQ(rise.ticks, (std::vector<double>{1'000, 1'050, 1'100, 1'150, 1'200}));
  EXPECT_EQ(rise.steps[3], (Step{true, 1, "up", 20}));
}

TEST(PricePlotOf, TheAverageReachesBackBeforeTheFirstDay) {
  // Six days before the chart hold medians that are not drawn.
  const std::vector<MarketItemDay> records = {Day("2026-02-23", 1, 1, 100), Day("2026-02-28", 1, 1, 300),
                                              Day("2026-03-01", 1, 1, 500), Day("2026-02-22", 1, 1, 9'999)};
  const Plot p = PricePlotOf("candles", records, kWeek, {});
  ASSERT_EQ(p.avg.size(), 7u);
  // The window of 1 March runs from 23 February, both ends included: (100 + 300 + 500) / 3 = 300.
  // By 6 March it starts on 28 February and holds 300 and 500; a day later just 500 is left, so
  // the average ends.
  EXPECT_DOUBLE_EQ(p.avg[0], 300) << "the 22nd lies outside the window of the 1st";
  EXPECT_DOUBLE_EQ(p.avg[1], 400) << "the 23rd has left the window";
  EXPECT_DOUBLE_EQ(p.avg[5], 400);
  EXPECT_TRUE(std::isnan(p.avg[6]));
  EXPECT_EQ(p.ticks, (std::vector<double>{300, 350, 400, 450, 500})) << "the average takes part in the scale";

  EXPECT_TRUE(PricePlotOf("line", records, kWeek, {}).avg.empty()) << "a line has no average";
  const std::vector<std::string> notDays = {"yesterday", "2026-03-02"};
  EXPECT_TRUE(PricePlotOf("candles", records, notDays, {}).avg.empty()) << "a first day that is no date";
}

// The band needs a height of at least 120, and the cases sit on both sides of that limit.
TEST(VolShown, NeedsUnitsAHighChartAndNoLine) {
  Plot p;
  p.style = "candles";
  p.uMax = 1;
  struct Case {
    const char* style;
    int64_t uMax;
    int height;
    bool want;
  } cases[] = {{"candles", 1, 120, true}, {"candles", 1, 119, false}, {"ohlc", 0, 300, false},
               {"risefall", 5, 200, true}, {"line", 5, 200, false}};
  for (const Case& c : cases) {
    p.style = c.style;
    p.uMax = c.uMax;
    EXPECT_EQ(p.VolShown(c.height), c.want) << c.style << " " << c.height;
  }
}

// Flattens each key to "name/kind/ink", so one comparison checks order and content and a failure
// prints readable text.
std::vector<std::string> Names(const std::vector<Key>& keys) {
  std::vector<std::string> out;
  for (const Key& k : keys) out.push_back(k.name + "/" + k.kind + "/" + std::to_string(k.ink));
  return out;
}

TEST(Legend, ListsTheKeysOfWhatShows) {
  i18n::Set("en");
  Plot p;
  p.style = "line";
  EXPECT_TRUE(p.Legend(false).empty());
  p.avg = {std::nan(""), 120};
  EXPECT_TRUE(p.Legend(false).empty()) << "one key alone is no legend";
  // The item's own median line gets no key here, since there is no outside series to tell it from.
  // Once there are some, as below, it comes first with ink 0 and they take 1 and 2 in order. A
  // series with low and high becomes a "band".
  EXPECT_EQ(Names(p.Legend(true)), (std::vector<std::string>{"7-day average/line/0", "Units sold a day/vol/0"}));

  p.outs = {{"Shops", {1}, {}, {}, {}}, {"Auction", {1}, {1}, {2}, {}}};
  EXPECT_EQ(Names(p.Legend(false)),
            (std::vector<std::string>{"Brannockdale: median sale/line/0", "7-day average/line/0", "Shops/line/1",
                                      "Auction: median, range/band/2"}));

  p.style = "candles";
  p.avg.clear();
  p.outs.clear();
  p.ranged = true;
  EXPECT_EQ(Names(p.Legend(false)),
            (std::vector<std::string>{"Rising day (hollow)/body-up/0", "Falling day (filled)/body-down/0",
                                      "No first or last sale kept: the day's range/range/0"}));
  p.style = "ohlc";
  EXPECT_EQ(Names(p.Legend(false)).front(), "Rising day/bar-up/0");
  p.style = "risefall";
  EXPECT_EQ(Names(p.Legend(false)), (std::vector<std::string>{"Rose/seg-up/0", "Fell (dashed)/seg-down/0"}))
      << "the range key belongs to the candle styles";
  // Two keys fill one row; the units key makes three, and the row count rounds up to 2.
  EXPECT_EQ(LegendRows(p.Legend(false)), 1);
  EXPECT_EQ(LegendRows(p.Legend(true)), 2);
}

// Lines appear only when they have something to say. The 2nd has one median in its window and so
// no average line, while the 4th averages 1,100 and 1,000 to 1,050. The 6th has no sale but still
// shows its average and outside price, so the "No sale" line is left to a day with nothing at all.
// Counts of 1 take the singular wording.
TEST(Tip, DescribesTheDay) {
  i18n::Set("en");
  const std::vector<MarketItemDay> records = {
      Day("2026-03-02", 3, 12, 1'100, 800, 1'600, 1'000, 1'250),
      Day("2026-03-04", 1, 1, 1'000, 700, 1'900),
  };
  std::vector<int64_t> values(7, 0), low(7, 0), high(7, 0);
  values[3] = 1'300, low[3] = 1'200, high[3] = 1'450;
  values[5] = 1'350;
  std::vector<int> seen(7, 0);
  seen[3] = 1;
  const std::vector<Series> outside = {{"Shops", values, low, high, seen}};
  const Plot p = PricePlotOf("candles", records, kWeek, outside);
  struct Case {
    int day;
    const char* want;
  } cases[] = {
      {1,
       "Mar 2\n"
       "▲ +25.0% · Rose in the day\n"
       "1,000 mesos · Open: the first sale\n"
       "1,600 mesos · High\n"
       "800 mesos · Low\n"
       "1,250 mesos · Close: the last sale\n"
       "1,100 mesos · Median sale\n"
       "12 · Units sold, in 3 sales"},
      {3,
       "Mar 4\n"
       "1,900 mesos · High\n"
       "700 mesos · Low\n"
       "1,000 mesos · Median sale\n"
       "No first or last sale kept for this day\n"
       "1,050 mesos · 7-day average\n"
       "1,300 mesos · Shops: median\n"
       "1,200 – 1,450 mesos · typical range\n"
       "1 · price seen in shops\n"
       "1 · Units sold, in 1 sale"},
      {0, "Mar 1\n— · No sale this day"},
      {5, "Mar 6\n1,050 mesos · 7-day average\n1,350 mesos · Shops: median"},
      {7, ""},
      {-1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(p.Tip(c.day), c.want) << "day " << c.day;

  // In this style the tip gives the step between medians in place of the candle's values: (1,000 -
  // 1,100) / 1,100 is -9.1 %, named with the day it is measured from.
  const Plot rise = PricePlotOf("risefall", records, kWeek, {});
  EXPECT_EQ(rise.Tip(3),
            "Mar 4\n"
            "1,000 mesos · Median sale\n"
            "▼ \u22129.1% · since Mar 2\n"
            "1,050 mesos · 7-day average\n"
            "1 · Units sold, in 1 sale");
}

}  // namespace
}  // namespace bd::pricechart

namespace bd::pricechart {
namespace {

// Keys two to a row; one too long for half a row takes a row of its own,
// so its name is never cut; the rows count them.
TEST(Legend, ALongKeyTakesARowOfItsOwn) {
  const std::vector<Key> keys = {{"Rising", "body-up", 0}, {"Falling", "body-down", 0},
                                 {std::string(60, 'x'), "range", 0}, {"7-day average", "line", 0}};
  // A fixed 5 pixels per byte keeps the layout independent of any font.
  const auto measure = [](std::string_view s) { return static_cast<int>(s.size()) * 5; };
  const std::vector<LegendSpot> spots = LegendSpots(keys, 300, measure);
  // Half a row is 150, which leaves 128 for a name after the 22 of the swatch. The 60 letters
  // measure 300, so that key takes the whole second row, and the next one starts a third at half
  // width.
  EXPECT_EQ(spots, (std::vector<LegendSpot>{{0, 0, 150}, {150, 0, 150}, {0, 1, 300}, {0, 2, 150}}));
  EXPECT_EQ(LegendFitRows(keys, 300, measure), 3);
  // A long key after a lone short one starts a new row.
  const std::vector<Key> odd = {keys[0], keys[2], keys[1]};
  // The long key cannot share the first row, whose right half stays empty, and the last key does
  // not move up to fill it, so the order is kept.
  EXPECT_EQ(LegendSpots(odd, 300, measure), (std::vector<LegendSpot>{{0, 0, 150}, {0, 1, 300}, {0, 2, 150}}));
  // Half of 1,000 less 22 is 478, enough for the 300 of the long name, so four keys make two rows.
  EXPECT_EQ(LegendFitRows(keys, 1000, measure), 2) << "wide enough: two to a row";
  EXPECT_EQ(LegendFitRows({}, 300, measure), 0);
}

}  // namespace
}  // namespace bd::pricechart
