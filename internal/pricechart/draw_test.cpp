/*
 * Checks the price chart's labels, layout, hit testing and tip placing with tables of cases, and
 * its drawing by pixels: a mark is drawn on a small canvas at scale 1, then pixels are compared
 * with theme colours or counted. The tests of single marks share Scene, where one unit of value is
 * one pixel at the default height, so an expected row can be worked out by hand. The pixel
 * positions rest on the margins in the layout cases, so changing those margins moves them too.
 */
#include "pricechart/draw.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"

namespace bd::pricechart {
namespace {

using gfx::Rect;

// The unit is picked before the rounding, so 999,999 stays in thousands and reads 1,000K, not 1M.
// Thousands round to whole ones (10,500 to 11K), while millions keep one decimal (1,250,000 to
// 1.3M).
TEST(PriceCompact, ShortensLargeAmounts) {
  struct Case {
    int64_t v;
    const char* want;
  } cases[] = {
      {0, "0"},           {9'999, "9,999"},  {10'000, "10K"},         {10'499, "10K"},
      {10'500, "11K"},    {999'999, "1,000K"}, {1'000'000, "1M"},     {1'250'000, "1.3M"},
      {1'960'000, "2M"},  {2'040'000, "2M"}, {1'234'500'000, "1,234.5M"},
  };
  for (const Case& c : cases) EXPECT_EQ(PriceCompact(c.v), c.want) << c.v;
}

// 1.25 is exact in binary, so it is a true half and tells the two roundings apart. −0.04 rounds to
// zero and must lose its sign as well.
TEST(TrimZero, RoundsHalvesAwayFromZeroAndDropsAZeroDecimal) {
  struct Case {
    double x;
    const char* want;
  } cases[] = {
      {1.25, "1.3"},  // printf would write 1.2
      {1.96, "2"},   {2.04, "2"},         {0.05, "0.1"}, {-1.25, "-1.3"},
      {0, "0"},      {1234.5, "1,234.5"}, {-0.04, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimZero(c.x), c.want) << c.x;
}

// The plot starts 48 in and is 52 narrower than the rectangle, with a day at the middle of its
// slot: 340 wide leaves 288, 30 days take 9.6 each, so day 0 is at 48 + 4.8, cut to 52, and day 29
// at 48 + 283.2, cut to 331. With a band pb moves up by hb + 14, as in 200 − 18 − 35 − 14 = 133.
TEST(ChartGeometry, LaysTheChartOut) {
  const std::vector<double> ticks = {0, 100};
  struct Case {
    Rect r;
    int n;
    bool band;
    int hb, pb, bw, tl, x0, xLast;
  } cases[] = {
      {{0, 0, 340, 200}, 30, true, 35, 133, 5, 3, 52, 331},
      {{0, 0, 340, 100}, 30, true, 18, 50, 5, 3, 52, 331},
      {{0, 0, 340, 225}, 30, false, 0, 207, 5, 3, 52, 331},
      {{10, 20, 340, 225}, 90, true, 40, 173, 1, 2, 59, 344},  // slots too narrow: the smallest marks
      {{0, 0, 340, 225}, 10, false, 0, 207, 12, 6, 62, 321},   // wide slots: the largest marks
      {{0, 0, 53, 100}, 1, false, 0, 82, 1, 2, 48, 48},        // a plot one pixel wide
  };
  for (const Case& c : cases) {
    const Geometry g = ChartGeometry(c.r, c.n, c.band, ticks);
    EXPECT_EQ(g.hb, c.hb) << c.r.h << " high";
    EXPECT_EQ(g.pb, c.pb);
    EXPECT_EQ(g.bw, c.bw) << c.n << " days";
    EXPECT_EQ(g.tl, c.tl) << c.n << " days";
    EXPECT_EQ(g.X(0), c.x0);
    EXPECT_EQ(g.X(c.n - 1), c.xLast);
    EXPECT_EQ(g.Y(0), g.pb);
    EXPECT_EQ(g.Y(100), c.r.y + 4);
  }
}

// Ten days over 100 pixels give 10 columns a day, so x 67 ends day 0 and x 68 starts day 1. The
// far edges are exclusive: x 158 and y 122 are already outside.
TEST(PriceDayAt, MapsThePlotToDays) {
  const Rect r{10, 20, 152, 120};  // plot 100 wide from x 58, rows 24..121
  struct Case {
    int x, y, want;
  } cases[] = {
      {58, 24, 0}, {67, 60, 0}, {68, 60, 1}, {157, 121, 9}, {57, 60, -1}, {158, 60, -1}, {80, 23, -1}, {80, 122, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(PriceDayAt(r, 10, c.x, c.y), c.want) << c.x << "," << c.y;
  EXPECT_EQ(PriceDayAt(r, 0, 80, 60), -1);
}

// Room is measured from the last labelled tick, not from the neighbour: at 5 pixels apart the
// ticks 5 and 10 above the first are skipped, the one 15 above is labelled, and the fifth is too
// close to that one.
TEST(TickLabelled, LabelsOnlyTicksWithRoom) {
  auto spaced = [](int d) {
    std::vector<int> ys;
    for (int i = 0; i < 5; ++i) ys.push_back(200 - i * d);
    return ys;
  };
  struct Case {
    int spacing;
    std::vector<bool> want;
  } cases[] = {
      {14, {true, true, true, true, true}},
      {13, {true, false, true, false, true}},
      {10, {true, false, true, false, true}},
      {5, {true, false, false, true, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(TickLabelled(spaced(c.spacing)), c.want) << c.spacing << " px apart";
}

// The tip keeps 14 pixels from the mouse: x 50 gives 64, and y 100 less half the height of 60
// gives 70. From x 350 it would end at 464, past 400, so it opens left at 350 − 14 − 100 = 236.
// Where both edges cannot fit, the top or left one wins.
TEST(TipPlace, OpensBesideTheMouseInsideTheBounds) {
  const Rect b{0, 0, 400, 300};
  struct Case {
    const char* name;
    int w, h, mx, my;
    Rect want;
  } cases[] = {
      {"right of the mouse, centred", 100, 60, 50, 100, {64, 70, 100, 60}},
      {"near the right edge it opens left", 100, 60, 350, 100, {236, 70, 100, 60}},
      {"opening left never passes the left edge", 300, 60, 200, 100, {0, 70, 300, 60}},
      {"pulled up to the bottom", 100, 60, 50, 290, {64, 240, 100, 60}},
      {"pulled down to the top", 100, 60, 50, 10, {64, 0, 100, 60}},
      {"taller than the bounds starts at the top", 100, 400, 50, 150, {64, 0, 100, 400}},
      {"as wide as the bounds", 400, 60, 200, 100, {0, 70, 400, 60}},
  };
  for (const Case& c : cases) EXPECT_EQ(TipPlace(c.w, c.h, c.mx, c.my, b), c.want) << c.name;
}

// A scene to draw one mark in at scale 1: a plot 40 wide from x 48, with
// value v at y 104 − v (ticks 0 and 100).
struct Scene {
  // Members are initialised in the order of their declarations, not of this list, so theme and
  // ticks must stay above dc and g, which are built from them. A height of 122 leaves y 4 to 104
  // for the values 0 to 100.
  explicit Scene(int n = 1, int w = 92, int h = 122)
      : painter(gfx::Painter::New(1)), canvas(w, h), dc(canvas, *painter, theme), g(ChartGeometry({0, 0, w, h}, n, false, ticks)) {
    dc.Fill({0, 0, w, h}, bg, 0, bg);
  }
  gfx::Colour At(int x, int y) const {
    canvas.Flush();
    const gfx::Pixel p = canvas.At(x, y);
    return {p.r, p.g, p.b};
  }
  // Inked counts the pixels that are not the background in columns x0..x1.
  int Inked(int x0, int x1) const {
    int n = 0;
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = x0; x <= x1; ++x) n += At(x, y) != bg;
    return n;
  }
  const gfx::Theme& theme = gfx::ThemeOf(false);
  const gfx::Colour bg = theme[gfx::kBg];
  std::vector<double> ticks = {0, 100};
  std::unique_ptr<gfx::Painter> painter;
  gfx::Canvas canvas;
  gfx::Dc dc;
  Geometry g;
};

// The point (68, 49) is in the wick's column inside the body, so background there shows both that
// a rising body is hollow and that the wick does not run through it.
TEST(DrawCandle, RisingIsHollowFallingAndFlatAreFilled) {
  struct Case {
    const char* name;
    Candle c;
    gfx::Slot edge;
    bool hollow;
  } cases[] = {
      {"up", {40, 90, 20, 70, 55, 1, 1, "up"}, gfx::kPriceUp, true},
      {"down", {70, 90, 20, 40, 55, 1, 1, "down"}, gfx::kPriceDown, false},
  };
  for (const Case& c : cases) {
    Scene s;
    const int x = s.g.X(0);
    ASSERT_EQ(x, 68);
    DrawCandle(s.dc, s.g, x, 12, c.c, s.bg);
    // Body from y 34 (70) to 64 (40), x 62..73; wicks up to 14 and down to 84.
    EXPECT_EQ(s.At(62, 49), s.theme[c.edge]) << c.name;
    EXPECT_EQ(s.At(68, 49), c.hollow ? s.bg : s.theme[c.edge]) << c.name;
    EXPECT_EQ(s.At(68, 20), s.theme[c.edge]) << c.name << ": the upper wick";
    EXPECT_EQ(s.At(68, 80), s.theme[c.edge]) << c.name << ": the lower wick";
    EXPECT_EQ(s.At(68, 10), s.bg) << c.name << ": above the high";
  }

  Scene flat;
  DrawCandle(flat.dc, flat.g, 68, 12, {50, 60, 40, 50, 50, 1, 1, "flat"}, flat.bg);
  EXPECT_EQ(flat.At(62, 54), flat.theme[gfx::kDim]);
  EXPECT_EQ(flat.At(68, 54), flat.theme[gfx::kDim]) << "a flat day is a dim bar, filled";

  // Open and close are 0 and dir is empty, as for a day whose first and last sale are not known.
  // The point (63, 50) lies beside the range line and above the median's tick.
  Scene ranged;
  DrawCandle(ranged.dc, ranged.g, 68, 12, {0, 90, 20, 0, 50, 1, 1, ""}, ranged.bg);
  EXPECT_EQ(ranged.At(68, 30), ranged.theme[gfx::kDim]) << "the day's range as a dim line";
  EXPECT_EQ(ranged.At(63, 54), ranged.theme[gfx::kDim]) << "the median as a dim tick";
  EXPECT_EQ(ranged.At(63, 50), ranged.bg) << "no body";
}

// The 0 between 60 and 80 leaves both without a neighbour to join. A disc of radius 2 has rows of
// 3, 5, 5, 5 and 3 pixels, 21 together; at width 1 the same values leave no ink.
TEST(DrawPriceLine, DrawsLoneValuesAsDotsOnlyWhenWide) {
  const std::vector<double> values = ToFloats(std::vector<int64_t>{60, 0, 80});
  Scene wide(3, 172);  // plot 120 wide: days at x 68, 108, 148
  DrawPriceLine(wide.dc, wide.g, values, wide.theme[gfx::kSeries1], 2);
  EXPECT_EQ(wide.At(68, 44), wide.theme[gfx::kSeries1]);
  EXPECT_EQ(wide.At(148, 24), wide.theme[gfx::kSeries1]);
  EXPECT_EQ(wide.Inked(66, 70), 21) << "a disc of radius 2, 5 pixels across";
  EXPECT_EQ(wide.Inked(80, 136), 0) << "the gap breaks the line";

  Scene thin(3, 172);
  DrawPriceLine(thin.dc, thin.g, values, thin.theme[gfx::kSeries1], 1);
  EXPECT_EQ(thin.Inked(0, 171), 0);

  Scene joined(3, 172);
  DrawPriceLine(joined.dc, joined.g, ToFloats(std::vector<int64_t>{60, 70, 80}), joined.theme[gfx::kSeries1], 1);
  EXPECT_GT(joined.Inked(80, 136), 0);
}

TEST(DrawPriceBand, LoneDaysAreRectanglesAndRunsOnePolygon) {
  auto series = [](std::vector<int> days) {
    Series s{"Shops", std::vector<int64_t>(7, 0), std::vector<int64_t>(7, 0), std::vector<int64_t>(7, 0), {}};
    for (int d : days) s.values[d] = 50, s.low[d] = 40, s.high[d] = 60;
    return s;
  };
  // A plot 140 wide: day i at x 58 + 20i; the band from y 44 to 64.
  Scene apart(7, 192);
  DrawPriceBand(apart.dc, apart.g, series({3, 5}), apart.theme[gfx::kSeries2]);
  EXPECT_EQ(apart.At(118, 54), apart.theme[gfx::kSeries2]);
  EXPECT_EQ(apart.At(158, 54), apart.theme[gfx::kSeries2]);
  EXPECT_EQ(apart.At(138, 54), apart.bg) << "days 3 and 5 are not joined over day 4";
  // High 60 and low 40 lie at y 44 and 64, so 20 rows are inked. The counted columns reach past
  // the rectangle on both sides, so one drawn too wide fails as well.
  EXPECT_EQ(apart.Inked(110, 126), 12 * 20) << "a lone day is bw wide (here 12) and the range high";

  Scene run(7, 192);
  DrawPriceBand(run.dc, run.g, series({3, 4, 5}), run.theme[gfx::kSeries2]);
  EXPECT_EQ(run.At(128, 54), run.theme[gfx::kSeries2]);
  EXPECT_EQ(run.At(148, 54), run.theme[gfx::kSeries2]);

  Scene noValue(7, 192);
  // The range stays at 40 to 60 and just the value is cleared, so an empty canvas shows that the
  // value decides.
  Series s = series({3});
  s.values[3] = 0;
  DrawPriceBand(noValue.dc, noValue.g, s, noValue.theme[gfx::kSeries2]);
  EXPECT_EQ(noValue.Inked(0, 191), 0) << "a range without the day's value is not drawn";
}

// Dashes of 4 and gaps of 3 repeat after 7 pixels: they start at x 2, 9 and 16, and the next would
// start at 23, past the end at 22. A line without length leaves no ink.
TEST(DashLine, LeavesGapsAlongTheLine) {
  Scene s(1, 40, 10);
  DashLine(s.dc, {2, 5}, {22, 5}, 1, 4, 3, s.theme[gfx::kDim]);
  std::string row;
  for (int x = 0; x < 26; ++x) row += s.At(x, 5) == s.bg ? '.' : '#';
  EXPECT_EQ(row, "..####...####...####......") << "the last dash ends with the line";
  Scene none(1, 40, 10);
  DashLine(none.dc, {5, 5}, {5, 5}, 1, 4, 3, none.theme[gfx::kDim]);
  EXPECT_EQ(none.Inked(0, 39), 0);
}

Plot TwoDays() {
  const std::vector<protocol::MarketItemDay> records = {{"2026-03-01", 1, 1, 0, 100, 90, 110, 0, 0, 0, 95, 105},
                                                        {"2026-03-02", 1, 1, 0, 120, 110, 130, 0, 0, 0, 115, 125}};
  const std::vector<std::string> days = {"2026-03-01", "2026-03-02"};
  return PricePlotOf("candles", records, days, {});
}

// The margins take 52 of the width and 22 of the height, so 53 and 23 are the smallest sizes with
// a pixel of plot left. The canvas is new for each case and not filled first, so a pixel with any
// alpha counts as drawing.
TEST(DrawPriceChart, NeedsRoomForAPlot) {
  const Plot p = TwoDays();
  ASSERT_TRUE(p.drawable);
  struct Case {
    int w, h;
    bool drawn;
  } cases[] = {{52, 100, false}, {53, 100, true}, {200, 22, false}, {200, 23, true}};
  for (const Case& c : cases) {
    auto painter = gfx::Painter::New(1);
    gfx::Canvas canvas(240, 120);
    gfx::Dc dc(canvas, *painter, gfx::ThemeOf(true));
    DrawPriceChart(dc, {0, 0, c.w, c.h}, false, gfx::ThemeOf(true)[gfx::kBg], p, -1);
    canvas.Flush();
    bool any = false;
    for (int y = 0; y < canvas.Height() && !any; ++y)
      for (int x = 0; x < canvas.Width() && !any; ++x) any = canvas.At(x, y).a != 0;
    EXPECT_EQ(any, c.drawn) << c.w << " x " << c.h;
  }
}


TEST(DrawPriceChart, UnitsBarsStandOnTheAxisScaledToTheMost) {
  const std::vector<protocol::MarketItemDay> records = {{"2026-03-01", 1, 70, 0, 100, 90, 110, 0, 0, 0, 95, 105},
                                                        {"2026-03-02", 1, 1, 0, 120, 110, 130, 0, 0, 0, 115, 125},
                                                        {"2026-03-03", 2, 14, 0, 120, 110, 130, 0, 0, 0, 115, 125}};
  const std::vector<std::string> days = {"2026-03-01", "2026-03-02", "2026-03-03"};
  const Plot p = PricePlotOf("candles", records, days, {});
  ASSERT_TRUE(p.VolShown(200));
  auto painter = gfx::Painter::New(1);
  gfx::Canvas canvas(340, 200);
  const gfx::Theme& t = gfx::ThemeOf(false);
  gfx::Dc dc(canvas, *painter, t);
  dc.Fill({0, 0, 340, 200}, t[gfx::kBg], 0, t[gfx::kBg]);
  DrawPriceChart(dc, {0, 0, 340, 200}, true, t[gfx::kBg], p, -1);
  canvas.Flush();
  const Geometry g = ChartGeometry({0, 0, 340, 200}, 3, true, p.ticks);
  ASSERT_EQ(g.hb, 35);
  const gfx::Colour vol = PriceVolInk(t, t[gfx::kBg]);
  // Counts the unbroken run of bar colour upwards from the row above the axis, so a bar that does
  // not stand on the axis measures 0.
  auto barHeight = [&](int day) {
    int h = 0;
    for (int y = g.axis - 1; y >= 0; --y) {
      const gfx::Pixel px = canvas.At(g.X(day), y);
      if (gfx::Colour{px.r, px.g, px.b} != vol) break;
      ++h;
    }
    return h;
  };
  EXPECT_EQ(barHeight(0), 35) << "the day with the most units fills the band";
  EXPECT_EQ(barHeight(1), 1) << "35 × 1 / 70 is 0: a day with a sale still shows";
  EXPECT_EQ(barHeight(2), 7);
  const gfx::Pixel axis = canvas.At(g.X(0), g.axis);
  EXPECT_EQ((gfx::Colour{axis.r, axis.g, axis.b}), t[gfx::kAxis]);
}

// At 400 wide the second key starts 200 to the right, hence the probes at 203 and 206. At 200 wide
// half a row leaves a name 100 − 22 = 78 pixels by the rule of LegendSpots, and the next row lies
// 16 lower.
TEST(DrawPriceLegend, HollowAndFilledBodies) {
  const std::vector<Key> keys = {{"Rising day (hollow)", "body-up", 0}, {"Falling day (filled)", "body-down", 0}};
  Scene s(1, 400, 40);
  DrawPriceLegend(s.dc, {0, 0, 400, 16}, s.bg, keys);
  EXPECT_EQ(s.At(3, 8), s.theme[gfx::kPriceUp]);
  EXPECT_EQ(s.At(6, 8), s.bg);
  EXPECT_EQ(s.At(203, 8), s.theme[gfx::kPriceDown]);
  EXPECT_EQ(s.At(206, 8), s.theme[gfx::kPriceDown]);
  // Too narrow for two names to a row: the falling key takes the next row
  // whole, rather than a cut name.
  Scene n(1, 200, 40);
  DrawPriceLegend(n.dc, {0, 0, 200, 32}, n.bg, keys);
  EXPECT_EQ(n.At(3, 8), n.theme[gfx::kPriceUp]);
  EXPECT_EQ(n.At(3, 24), n.theme[gfx::kPriceDown]);
  EXPECT_EQ(n.At(6, 24), n.theme[gfx::kPriceDown]);
}

}  // namespace
}  // namespace bd::pricechart
