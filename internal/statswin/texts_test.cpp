/*
 * Pins the exact wording and pixel results of the statistics texts, mostly through tables of cases
 * run in a loop. The expected texts are the English ones, so the tests count on English being the
 * current language. One test installs its own translation source and puts both the source and the
 * language back before it compares. The layout tests also check that the widths keep their sum.
 */
#include "statswin/texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "i18n/i18n.h"

namespace bd::statswin {
namespace {
namespace texts_test {

// Builds totals from runs, seconds and gain, in that order; the other fields keep their defaults.
expstats::Totals Tot(double runs, double sec, double gain) { return {.Runs = runs, .Sec = sec, .Gain = gain}; }

TEST(StatsTexts, ChangesRunsAndHours) {
  struct Change {
    bool known, solo;
    double pct;
    std::string text;
    bool good;
  };
  // Covers rounding on both sides of zero (-12.4 to 12, 25.5 to 26), zero counted as good, and an
  // unknown change, whose 40 must not show up in the text.
  const Change changes[] = {
      {true, false, -12.4, "\u221212% vs the 7 days before", false},
      {true, true, 0.3, "+0% vs solo", true},
      {true, true, 0, "+0% vs solo", true},
      {true, true, -100, "\u2212100% vs solo", false},
      {true, false, 25.5, "+26% vs the 7 days before", true},
      {false, true, 40, "", false},
  };
  for (const Change& c : changes) {
    EXPECT_EQ(StatsChange(c.known, c.solo, c.pct), std::pair(c.text, c.good)) << c.pct;
  }
  EXPECT_EQ(StatsRuns(Tot(1, 5400, 0)), "1 run \u00B7 1.5 h");
  EXPECT_EQ(StatsRuns(Tot(3, 36000, 0)), "3 runs \u00B7 10 h");
  // One second apart, on either side of the switch from one decimal to none.
  EXPECT_EQ(Hours(35999), "10.0");
  EXPECT_EQ(Hours(36000), "10");
  // Gain without playing time must give the dash and not a division by zero.
  EXPECT_EQ(PerHourText(Tot(1, 0, 500)), "\u2014");
  EXPECT_EQ(PerHourText(Tot(1, 1800, 1'000'000)), "2.0M / h");
}

TEST(StatsTexts, PartyNamesAndTipLines) {
  EXPECT_EQ(StatsPartyName(0), "Party unknown");
  EXPECT_EQ(StatsPartyName(1), "Solo");
  EXPECT_EQ(StatsPartyName(2), "Party of 2");
  // Groups without time give no line.
  const std::vector<expstats::Group> groups{{0, Tot(1, 0, 0)}, {1, Tot(2, 3600, 360'000)}, {3, Tot(1, 7200, 0)}};
  // The party of 3 has time but no gain, so it keeps its line with a rate of 0; the unknown group
  // has no time and vanishes.
  EXPECT_EQ(AllPartyLines(groups),
            (std::vector<std::string>{"Solo\t360K / h \u00B7 1.0 h", "Party of 3\t0 / h \u00B7 2.0 h"}));
  EXPECT_TRUE(AllPartyLines(std::vector<expstats::Group>{{1, Tot(1, 0, 5)}}).empty());

  // Five maps listed three at a time; the main party of each: a known size
  // beats the unknown one, then more seconds; a tie keeps the earlier.
  std::vector<expstats::MapPart> parts;
  // Each map has one hour, so its rate equals its gain: 100K for map 0, 200K for map 1 and so on,
  // which makes the lines easy to tell apart.
  for (int i = 0; i < 5; ++i) parts.push_back({.Map = i, .T = Tot(1, 3600, 100'000.0 * (i + 1)), .Parties = {}});
  parts[0].Parties = {{0, Tot(1, 9000, 0)}, {2, Tot(1, 100, 0)}};
  parts[1].Parties = {{1, Tot(1, 500, 0)}, {3, Tot(1, 500, 0)}};
  // The only group has no time, so map 2 has no main party and its line ends after the hours.
  parts[2].Parties = {{0, Tot(1, 0, 0)}};
  auto name = [](int64_t m) { return "Map " + std::to_string(m); };
  const std::vector<std::string> lines = PartLines(parts, name, 3);
  EXPECT_EQ(lines, (std::vector<std::string>{"Map 0\t100K / h \u00B7 1.0 h \u00B7 Party of 2",
                                             "Map 1\t200K / h \u00B7 1.0 h \u00B7 Solo", "Map 2\t300K / h \u00B7 1.0 h",
                                             "+2 more"}));
  // A negative limit and a limit equal to the count both list every part, without a "more" line.
  EXPECT_EQ(PartLines(parts, name, -1).size(), 5u);
  EXPECT_EQ(PartLines(parts, name, 5).size(), 5u);
}

// The per-hour unit is the player's language's: the party tip showed
// "/ h" in every language.
TEST(StatsTexts, PerHourUnitIsTranslated) {
  // Answers for the Russian file alone and has nothing for other paths. The keys are the English
  // texts as the code passes them, so a changed wording there must be changed here too.
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/ru.json") return std::nullopt;
    return R"({"{v} / h": "{v} / ч", "{rate} · {h} h": "{rate} · {h} ч", "Solo": "Соло"})";
  });
  i18n::Set("ru");
  // Both texts are built while Russian is set. They are plain strings, so they can be compared
  // after the switch back.
  const std::string rate = PerHourText(Tot(1, 1800, 1'000'000));
  const std::vector<std::string> tip = AllPartyLines(std::vector<expstats::Group>{{1, Tot(2, 3600, 360'000)}});
  // The language and the source are shared by the whole test program; left in place, they would
  // change the texts other tests expect.
  i18n::Set("en");
  i18n::SetSource(nullptr);
  EXPECT_EQ(rate, "2.0M / ч");
  EXPECT_EQ(tip, (std::vector<std::string>{"Соло\t360K / ч · 1.0 ч"}));
}

TEST(StatsTexts, RecordColumnsFillTheWidth) {
  auto widths = [](const std::vector<StatsCol>& cols) {
    std::vector<int> w;
    for (const StatsCol& c : cols) w.push_back(c.w);
    return w;
  };
  const std::vector<StatsCol> one = StatsRecordCols(600, false);
  // The shares add up to 618, so the first is 96 * 600 / 618 = 93. The last holds its own 29 and
  // the 4 pixels lost to rounding.
  EXPECT_EQ(widths(one), (std::vector<int>{93, 60, 71, 50, 54, 60, 89, 44, 46, 33}));
  EXPECT_EQ(one.front().key, "createdAt");
  EXPECT_FALSE(one.front().right);
  const std::vector<StatsCol> all = StatsRecordCols(600, true);
  ASSERT_EQ(all.size(), 11u);
  EXPECT_EQ(all.front().key, "character");
  int sum = 0;
  for (int w : widths(all)) sum += w;
  // The character column changes every share, yet the total must still be the full width.
  EXPECT_EQ(sum, 600);
}

TEST(StatsTexts, ColumnsFitTheirTexts) {
  struct Case {
    std::vector<int> widths, need, want;
  };
  // In the second case the first column lacks 28 and the others have 40 and 20 to spare. They give
  // 18 and 9, and the pixel still missing comes from the last: 74 - 18 = 56 and 52 - 9 - 1 = 42.
  const Case cases[] = {
      // Everything fits: the widths stay.
      {{60, 60, 60}, {20, 30, 40}, {60, 60, 60}},
      // A run time wider than its column takes the room from the others in
      // proportion to what they have beyond their texts.
      {{62, 74, 52}, {90, 34, 32}, {90, 56, 42}},
      // Too little room: the short column gets all there is, the others keep
      // exactly their need.
      {{50, 40}, {80, 38}, {52, 38}},
      // Rounding: the sum stays and no giver drops below its need.
      {{10, 10, 10, 10}, {13, 9, 9, 9}, {13, 9, 9, 9}},
      {{33, 33, 34}, {40, 0, 31}, {40, 27, 33}},
      // Mismatched sizes change nothing.
      {{10, 20}, {50}, {10, 20}},
  };
  for (const Case& c : cases) {
    const std::vector<int> got = StatsFitCols(c.widths, c.need);
    EXPECT_EQ(got, c.want) << ::testing::PrintToString(c.need);
    // Whatever the case, fitting may only move pixels between columns, never add or lose them.
    int before = 0, after = 0;
    for (int w : c.widths) before += w;
    for (int w : got) after += w;
    EXPECT_EQ(before, after);
  }
}

TEST(StatsTexts, RecordCells) {
  // A fixed zone keeps the expected date and time the same on every machine.
  const std::unique_ptr<Zone> zone = LoadZone("UTC");
  protocol::StoredMeasurement run;
  run.levelStart = 41;
  run.levelEnd = 42;
  run.fullMinutes = 0;
  run.pctGain = 0;
  run.partyOnMap = 0;
  // Set although there are no full minutes, so the dash below proves that fullMinutes decides and
  // not these values.
  run.maxPerMin = 9000;
  run.minPerMin = 1200;
  run.perHour = 1'250;
  run.createdAt = 1'709'647'620'000;  // 2024-03-05 14:07 UTC
  run.durationSec = 754;
  run.totalGain = 1234567;
  struct Case {
    std::string key, cell;
  };
  // The first pass takes the run with its gaps: an empty character, zeros shown as dashes, and a
  // key no column has, which gives an empty cell.
  const Case cases[] = {
      {"level", "41\u219242"}, {"maxPerMin", "\u2014"}, {"pctGain", "\u2014"},        {"partyOnMap", "\u2014"},
      {"character", "Unknown character"},                {"createdAt", "Mar 5, 14:07"}, {"durationSec", "12m 34s"},
      {"totalGain", "1,234,567"},                        {"perHour", "1.3k"},           {"nothing", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StatsRecordCell(run, c.key, *zone), c.cell) << c.key;
  // The same run with the gaps filled: the cells that were dashes now show figures, and equal
  // levels shrink to one number.
  run.levelStart = 42;
  run.fullMinutes = 3;
  run.pctGain = 1.5;
  run.partyOnMap = 3;
  EXPECT_EQ(StatsRecordCell(run, "level", *zone), "42");
  EXPECT_EQ(StatsRecordCell(run, "maxPerMin", *zone), "9.0k / 1.2k");
  EXPECT_EQ(StatsRecordCell(run, "pctGain", *zone), "1.50%");
  EXPECT_EQ(StatsRecordCell(run, "partyOnMap", *zone), "3");
}

TEST(StatsTexts, ColumnBars) {
  struct Case {
    int n, i;
    BarRect bar;
  };
  // With 53 bars the slot is 10.34, so a bar is 8 wide. With 5 bars or 1 the cap of 24 holds and
  // the bar is centred: (548 - 24) / 2 = 262.
  const Case cases[] = {
      {30, 0, {1, 0, 16, 150}},  {30, 29, {531, 0, 16, 150}}, {5, 0, {43, 0, 24, 150}},
      {53, 0, {1, 0, 8, 150}},   {1, 0, {262, 0, 24, 150}},
  };
  for (const Case& c : cases) EXPECT_EQ(StatsColumnBar(0, 0, 548, 150, c.n, c.i), c.bar) << c.n << " " << c.i;
  // No bar at all still has a slot.
  EXPECT_EQ(StatsColumnBar(10, 5, 548, 150, 0, 0).w, 24);
}

TEST(StatsTexts, NoHistorySentence) {
  EXPECT_EQ(StatsNoHistory("", 30),
            "No history for this map in the last 30 days: measure EXP on it and it shows here.");
  EXPECT_EQ(StatsNoHistory("Ant Tunnel", 365),
            "No history for Ant Tunnel in the last 365 days: measure EXP on it and it shows here.");
}

}  // namespace texts_test
}  // namespace
}  // namespace bd::statswin
