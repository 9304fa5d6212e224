/*
 * Checks the rows, formats, messages and graph points as plain values, without a window. Most row
 * tests start from the filled PriceInfo of Known, or from an empty one, change a few members and
 * compare labels, runs or widths. Runs are compared whole, so a changed text, colour or split
 * between runs fails a test. The expected texts are the English ones.
 */
#include "prices/fields.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bd::prices {
namespace {

using gfx::Seg;

// Reduces rows to their labels, so one comparison covers which rows there are and in what order.
std::vector<std::string> Labels(const std::vector<PriceField>& fs) {
  std::vector<std::string> out;
  for (const PriceField& f : fs) out.push_back(f.label);
  return out;
}

// Every price of the database is set here, but best has only its price cell, so the best view
// yields one amount and one "  from" row. The estimate is left at its defaults, which adds no
// rows.
PriceInfo Known() {
  PriceInfo p;
  p.show = true;
  p.item = "Red Potion";
  p.found = true;
  p.vendor = 1000;
  // Designated initializers must follow the order in which the members are declared; moving one
  // here breaks the build.
  p.velmadex = {.known = true, .day = 800, .fortnight = 900, .week = 850, .prevDay = 820, .low = 700, .high = 950,
                .changePct = 2.5, .lowestOffer = 760, .bestBuy = 650, .forSale = 12, .sold = 40};
  p.market = {.realm = "EU · Aster", .listings = 3, .lowest = 780, .median = 810};
  p.best.price = {.value = 790, .source = "Aster market", .ageSec = 4000, .degraded = true};
  return p;
}

// Runs each source once with full data and once with an item that has no prices, which covers both
// sides of the known, realm and empty-cell branches.
TEST(PriceFields, RowsPerSource) {
  PriceInfo known = Known();
  PriceInfo unknown;
  unknown.show = true;
  unknown.item = "Mystery";
  struct Case {
    const char* name;
    int source;
    PriceInfo info;
    std::vector<std::string> labels;
  } cases[] = {
      {"database known", kSourceVelmadex, known,
       {"Vendor (NPC)", "Usual, 24 h", "Low – high, 24 h", "Usual, 14 days", "Median, 7 days", "Lowest offer",
        "Best buy offer", "For sale", "Sold", "Change, 24 h"}},
      {"database unknown", kSourceVelmadex, unknown, {"Vendor (NPC)", "Velmadex"}},
      {"all known", kSourceAll, known,
       {"Vendor (NPC)", "Market (Velmadex)", "Low – high, 24 h", "On Velmadex", "Brannockdale"}},
      {"all unknown", kSourceAll, unknown, {"Vendor (NPC)", "Market (Velmadex)"}},
      {"own with realm", kSourceOwn, known, {"Realm", "Listed", "Lowest", "Median", "Vendor (NPC)"}},
      {"own without realm", kSourceOwn, unknown, {"Realm", "Vendor (NPC)"}},
      {"best with a cell", kSourceBest, known, {"Price", "  from", "Vendor (NPC)"}},
      {"best empty", kSourceBest, unknown, {"Market", "Vendor (NPC)"}},
  };
  // Goes through PriceFields, not SourceFields, so it also shows that an unwanted estimate puts
  // nothing in front.
  for (const Case& c : cases) EXPECT_EQ(Labels(PriceFields(c.source, c.info)), c.labels) << c.name;
}

// One PriceInfo is changed step by step, so each block builds on the flags set before it.
TEST(PriceFields, NotesWidthsAndVendorStates) {
  PriceInfo p;
  p.item = "Mystery";
  std::vector<PriceField> f = SourceFields(kSourceVelmadex, p);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[1].value, (Runs{{"item not found", gfx::kSegDim}}));
  EXPECT_EQ(f[1].w, 130);
  EXPECT_EQ(f[0].value, (Runs{{"unknown", gfx::kSegDim}}));
  // No "mesos" may follow the word "unknown".
  EXPECT_EQ(f[0].unit, "");

  // found alone switches the note from "item not found" to "no prices yet"; the prices are still
  // unknown.
  p.found = true;
  p.vendorPending = true;
  // Changes the label and the width but not the value, which is the pending note because vendor is
  // still 0.
  p.vendorOwn = true;
  f = SourceFields(kSourceVelmadex, p);
  EXPECT_EQ(f[1].value, (Runs{{"no prices yet", gfx::kSegDim}}));
  EXPECT_EQ(f[0].label, "Vendor (Brannockdale)");
  EXPECT_EQ(f[0].w, 136);
  EXPECT_EQ(f[0].value, (Runs{{"looking up…", gfx::kSegDim}}));

  p.market.realm = "";
  f = SourceFields(kSourceOwn, p);
  EXPECT_EQ(f[0].w, 250);
  EXPECT_EQ(f[0].value, (Runs{{"open Change Channel in the game", gfx::kSegDim}}));
}

// In this view row 0 is the vendor's and row 1 the database's. Changing day is enough to move the
// price the second row shows, and equal prices leave both plain.
TEST(PriceFields, AllMarksTheHigherAndLowerPrice) {
  struct Case {
    int64_t vendor, day;
    int vendorKind, dbKind;
  } cases[] = {
      {1000, 800, gfx::kSegUp, gfx::kSegDown},
      {800, 1000, gfx::kSegDown, gfx::kSegUp},
      {900, 900, gfx::kSegPrice, gfx::kSegPrice},
  };
  for (const Case& c : cases) {
    PriceInfo p = Known();
    p.vendor = c.vendor;
    p.velmadex.day = c.day;
    std::vector<PriceField> f = SourceFields(kSourceAll, p);
    EXPECT_EQ(f[0].value[0].kind, c.vendorKind) << c.vendor << " " << c.day;
    EXPECT_EQ(f[1].value[0].kind, c.dbKind) << c.vendor << " " << c.day;
  }
}

// The age of 4000 s is 66 full minutes, and the title loses its " market".
TEST(PriceFields, BestCellShowsShortSourceAgeAndOld) {
  PriceInfo p = Known();
  std::vector<PriceField> f = SourceFields(kSourceBest, p);
  // Stops the test before the index below could run past the end.
  ASSERT_GE(f.size(), 2u);
  EXPECT_EQ(f[1].value, (Runs{{"Aster", gfx::kSegText}, {" · 66 min", gfx::kSegDim}, {" · old", gfx::kSegDown}}));
  // A title without the suffix passes unchanged, and without degraded the third run is gone, not
  // empty.
  p.best.price.source = "Velmadex";
  p.best.price.degraded = false;
  f = SourceFields(kSourceBest, p);
  EXPECT_EQ(f[1].value, (Runs{{"Velmadex", gfx::kSegText}, {" · 66 min", gfx::kSegDim}}));
}

// The four bonuses take the four ways a row can be filled: a counted loss, an estimated gain, a
// median only, and nothing at all. With the total they make rows 0 to 4, so the source's first row
// is number 5.
TEST(PriceFields, EstimateComesFirst) {
  PriceInfo p = Known();
  p.estimate = {.wanted = true, .total = 0,
                .bonuses = {{.stat = "DEX", .bonus = -2, .added = -150000, .count = 4},
                            {.stat = "STR", .bonus = 3, .added = 2000, .estimated = true},
                            {.stat = "LUK", .bonus = 1, .median = 5000, .count = 2},
                            {.stat = "INT", .bonus = 1}}};
  std::vector<PriceField> f = PriceFields(kSourceVelmadex, p);
  ASSERT_GE(f.size(), 5u);
  EXPECT_EQ(f[0].label, "Estimated value");
  // A total of 0 is below 1, so the note replaces the amount, yet the row is still highlighted.
  EXPECT_EQ(f[0].value, (Runs{{"not enough data yet", gfx::kSegDim}}));
  EXPECT_EQ(f[0].unit, "");
  EXPECT_TRUE(f[0].hi);
  EXPECT_EQ(f[1].label, "\u22122 DEX");
  EXPECT_EQ(f[1].value, (Runs{{"\u2212150,000", gfx::kSegMalus}}));
  EXPECT_EQ(f[1].unit, "(4 listed)");
  // The bonus of -2, not the added -150000.
  EXPECT_EQ(f[1].sign, -2);
  EXPECT_EQ(f[2].value, (Runs{{"≈ +2,000", gfx::kSegBonus}}));
  EXPECT_EQ(f[2].unit, "(estimated)");
  EXPECT_EQ(f[3].value, (Runs{{"5,000", gfx::kSegPrice}}));
  EXPECT_EQ(f[3].unit, "median (2 listed)");
  EXPECT_EQ(f[4].value, (Runs{{"no listings yet", gfx::kSegDim}}));
  EXPECT_EQ(f[5].label, "Vendor (NPC)");

  // The bonuses are still there; wanted alone decides whether any estimate row appears.
  p.estimate.wanted = false;
  EXPECT_EQ(PriceFields(kSourceVelmadex, p)[0].label, "Vendor (NPC)");
}

// Each limit is tried on both sides: 89 and 90, 5399 and 5400, 172799 and 172800. The last case
// shows days rounding down, as 900000 s is about 10.4 days.
TEST(Formats, AgeLabel) {
  struct Case {
    int64_t s;
    const char* want;
  } cases[] = {{0, "now"},   {89, "now"},      {90, "1 min"},  {5399, "89 min"},
               {5400, "1 h"}, {172799, "47 h"}, {172800, "2 d"}, {900000, "10 d"}};
  for (const Case& c : cases) EXPECT_EQ(AgeLabel(c.s), c.want) << c.s;
}

// Covers rounding to one decimal, the dropped ".0" and the sign. 0.04 rounds to 0 but keeps its
// plus and its colour, because both follow the unrounded value; NaN reads as zero.
TEST(Formats, Change) {
  struct Case {
    double pct;
    Runs want;
  } cases[] = {
      {12.46, {{"+12.5", gfx::kSegUp}, {"%", gfx::kSegDim}}},
      {-3.04, {{"-3", gfx::kSegDown}, {"%", gfx::kSegDim}}},
      {3.0, {{"+3", gfx::kSegUp}, {"%", gfx::kSegDim}}},
      {0, {{"0%", gfx::kSegDim}}},
      {0.04, {{"+0", gfx::kSegUp}, {"%", gfx::kSegDim}}},
      {std::nan(""), {{"0%", gfx::kSegDim}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Change(c.pct), c.want) << c.pct;
}

TEST(Formats, MoneySpanSourceMarks) {
  // The tone is set on purpose: a missing amount must stay dim even when marked as the higher one.
  EXPECT_EQ(Money(0, 1), (Runs{{"\u2013", gfx::kSegDim}}));
  EXPECT_EQ(Money(1234567, 0), (Runs{{"1,234,567", gfx::kSegPrice}}));
  EXPECT_EQ(Money(5, kToneHigher)[0].kind, gfx::kSegUp);
  EXPECT_EQ(Money(5, kToneLower)[0].kind, gfx::kSegDown);
  // One missing bound is enough to turn the whole range into a single dash.
  EXPECT_EQ(Span(0, 10), (Runs{{"\u2013", gfx::kSegDim}}));
  EXPECT_EQ(Span(1000, 2000),
            (Runs{{"1,000", gfx::kSegPrice}, {" \u2013 ", gfx::kSegDim}, {"2,000", gfx::kSegPrice}}));
  EXPECT_EQ(ShortSource("Aster market"), "Aster");
  // The shortest text that still matches, leaving nothing; without the leading space the next one
  // is kept.
  EXPECT_EQ(ShortSource(" market"), "");
  EXPECT_EQ(ShortSource("market"), "market");
  EXPECT_EQ(ShortSource("Aster Market"), "Aster Market");
  // With one price missing there is nothing to compare, so neither is marked.
  EXPECT_EQ(PriceMarks(0, 10), (std::pair{0, 0}));
  EXPECT_EQ(BonusLabel({.stat = "STR", .bonus = 3}), "+3 STR");
}

// The first case sets pending, notFound and err together, and each later one drops the winner
// before it, so the expected texts trace the order of the checks. An item with no flag gives the
// empty text that lets the rows show.
TEST(PriceMessage, FirstThatApplies) {
  struct Case {
    PriceInfo p;
    const char* want;
  } cases[] = {
      {{.item = "A", .pending = true, .err = "x", .notFound = true}, "Looking up the prices…"},
      {{.item = "A", .err = "x", .notFound = true}, "No prices for the hovered item."},
      {{.item = "A", .err = "Prices are not available right now"}, "Prices are not available right now"},
      {{.item = "A"}, ""},
      {{}, "Hover an item in the game to see its prices."},
  };
  for (const Case& c : cases) EXPECT_EQ(PriceMessage(c.p), c.want) << c.want;
}

TEST(PriceGraph, PointsInOrder) {
  PriceInfo p = Known();
  // Oldest first, though Known lists day before fortnight.
  std::vector<GraphPoint> all{{"14 d", 900}, {"7 d", 850}, {"prev 24 h", 820}, {"24 h", 800}};
  EXPECT_EQ(PriceGraph(kSourceVelmadex, p), all);
  EXPECT_TRUE(PriceGraph(kSourceOwn, p).empty());
  // Replaces all the database prices, leaving one point, which is too few for a graph.
  p.velmadex = {.known = true, .day = 800};
  EXPECT_TRUE(PriceGraph(kSourceVelmadex, p).empty());
  // A second point brings the graph back; the two periods between them have no price and are
  // skipped.
  p.velmadex.fortnight = 900;
  EXPECT_EQ(PriceGraph(kSourceAll, p), (std::vector<GraphPoint>{{"14 d", 900}, {"24 h", 800}}));
  // The prices are unchanged here; the lookup message alone empties the graph.
  p.pending = true;
  EXPECT_TRUE(PriceGraph(kSourceAll, p).empty());
}

}  // namespace
}  // namespace bd::prices
