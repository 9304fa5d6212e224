/*
 * Checks paging, level headings, sort order and merging on a handful of invented runs. At builds a
 * run whose creation number doubles as its identity, and Created reduces a sorted list to those
 * numbers, so an expected order is a short list of integers. The merge test builds its map entries
 * directly.
 */
#include "expstats/records.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace bd::expstats {
namespace {

RunRecord At(int64_t created, int64_t level, int64_t deaths = 0, std::string who = "Ayla") {
  RunRecord r;
  r.createdAt = created;
  r.levelStart = level;
  r.deaths = deaths;
  r.character = std::move(who);
  // Fixed EXP and seconds make a heading's totals simple multiples of its run count: three runs
  // are 3,000 EXP in 180 s.
  r.totalGain = 1000;
  r.durationSec = 60;
  return r;
}

std::vector<int64_t> Created(const std::vector<RunRecord>& runs) {
  std::vector<int64_t> out;
  for (const RunRecord& r : runs) out.push_back(r.createdAt);
  return out;
}

TEST(RecordPage, PagesOfTenWithTheWantedPageHeld) {
  struct Case {
    int runs;
    int want;
    int page;
    int pages;
    size_t lines;
  } cases[] = {
      {0, 0, 0, 1, 0}, {10, 0, 0, 1, 10}, {11, 1, 1, 2, 1}, {25, 7, 2, 3, 5}, {25, -1, 0, 3, 10},
  };
  // Sorting by deaths adds no headings, so the line count equals the runs on the page. For 25
  // runs, page 7 is held to page 2 with the last 5 runs, and -1 to page 0.
  for (const Case& c : cases) {
    std::vector<RunRecord> runs;
    for (int i = 0; i < c.runs; ++i) runs.push_back(At(i, 30));
    const RecordPageView v = RecordPage(runs, "deaths", "desc", c.want);
    EXPECT_EQ(v.page, c.page) << c.runs << " runs, page " << c.want;
    EXPECT_EQ(v.pages, c.pages) << c.runs;
    EXPECT_EQ(v.runs, c.runs);
    EXPECT_EQ(v.lines.size(), c.lines) << c.runs;
  }
}

TEST(RecordPage, LevelHeadsCarryTheWholeLevelOnEveryPage) {
  std::vector<RunRecord> runs;
  // Nine runs at level 40 and three at 41 make the cut after ten runs fall inside level 41.
  for (int i = 0; i < 12; ++i) runs.push_back(At(i, i < 9 ? 40 : 41));
  const RecordPageView first = RecordPage(runs, "level", "asc", 0);
  ASSERT_EQ(first.lines.size(), 12u);  // two heads and ten runs
  ASSERT_TRUE(first.lines[0].Head);
  EXPECT_EQ(first.lines[0].Head->Level, 40);
  EXPECT_EQ(first.lines[0].Head->Runs, 9);
  EXPECT_TRUE(first.lines[10].Head);
  const RecordPageView second = RecordPage(runs, "level", "asc", 1);
  // Level 41's heading is repeated above its two remaining runs.
  ASSERT_EQ(second.lines.size(), 3u);
  ASSERT_TRUE(second.lines[0].Head);
  EXPECT_EQ(second.lines[0].Head->Runs, 3);  // level 41's three runs, one on the first page
  EXPECT_EQ(second.lines[0].Head->Gain, 3000);
  EXPECT_DOUBLE_EQ(second.lines[0].Head->PerHour(), 3000.0 / 180 * 3600);
  EXPECT_FALSE(RecordPage(runs, "deaths", "asc", 0).lines[0].Head);
}

TEST(SortRecords, TiesAndDirections) {
  // Runs 1, 2 and 4 share a level and 1, 3 and 4 share a death count, so either key leaves ties
  // for the time to settle.
  const std::vector<RunRecord> runs = {At(1, 40, 2), At(2, 40, 1), At(3, 41, 2), At(4, 40, 2)};
  struct Case {
    const char* key;
    const char* dir;
    std::vector<int64_t> want;
  } cases[] = {
      {"level", "desc", {3, 4, 2, 1}},   // a level's runs newest first
      {"level", "asc", {1, 2, 4, 3}},    // oldest first
      {"deaths", "asc", {2, 4, 3, 1}},   // equal deaths newest first both ways
      {"deaths", "desc", {4, 3, 1, 2}},
      {"nonsense", "asc", {4, 3, 2, 1}},  // an unknown key: newest first
  };
  for (const Case& c : cases) EXPECT_EQ(Created(SortRecords(runs, c.key, c.dir)), c.want) << c.key << " " << c.dir;
  EXPECT_EQ(Created(runs), (std::vector<int64_t>{1, 2, 3, 4}));  // the input is not reordered
}

TEST(SortRecords, NamesWithoutCaseThenLowerCaseFirst) {
  const std::vector<RunRecord> runs = {At(1, 1, 0, "Élan"), At(2, 1, 0, "ayla"), At(3, 1, 0, "Ayla"), At(4, 1, 0, "bo")};
  // Names compare by bytes once lower-cased, so "Élan" follows "bo": its first letter is encoded
  // with bytes above the ASCII range. No two names are identical, which makes the descending order
  // the exact mirror.
  EXPECT_EQ(Created(SortRecords(runs, "character", "asc")), (std::vector<int64_t>{2, 3, 4, 1}));
  EXPECT_EQ(Created(SortRecords(runs, "character", "desc")), (std::vector<int64_t>{1, 4, 3, 2}));
}

TEST(Merge, JoinsTheCharactersOfAMap) {
  protocol::MapStats a{.mapId = "", .mapName = "Old", .measurements = 2, .durationSec = 100, .totalGain = 1000,
                       .maxPerMin = 50, .minPerMin = 10, .lastAt = 5};
  protocol::MapStats b{.mapId = "m1", .mapName = "Meadow", .measurements = 1, .durationSec = 50, .totalGain = 500,
                       .maxPerMin = 0, .minPerMin = 0, .lastAt = 9};
  protocol::MapStats empty{.mapId = "m2", .mapName = "Never", .measurements = 0, .lastAt = 99};
  // The entry without runs goes first and has the latest time, so it would win both the id and the
  // name if it were not skipped. The next has runs but no id, which leaves the id to b.
  const auto m = Merge(std::vector{empty, a, b});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->mapId, "m1");
  EXPECT_EQ(m->mapName, "Meadow");  // the latest measured
  EXPECT_EQ(m->measurements, 3);
  EXPECT_EQ(m->lastAt, 9);
  EXPECT_EQ(m->maxPerMin, 50);  // b has no full minute: it counts for neither
  EXPECT_EQ(m->minPerMin, 10);
  // Total over total: 1,500 EXP in 150 s is 36,000 an hour.
  EXPECT_DOUBLE_EQ(m->perHour, 1500.0 / 150 * 3600);

  protocol::MapStats one = b;
  one.perHour = 1;  // recomputed from the totals
  // Even a single entry gets its rate worked out afresh, so the stored 1 must not survive.
  EXPECT_DOUBLE_EQ(Merge(std::vector{one})->perHour, 500.0 / 50 * 3600);
  EXPECT_FALSE(Merge(std::vector{empty}));
  EXPECT_FALSE(Merge(std::vector<protocol::MapStats>{}));
}

}  // namespace
}  // namespace bd::expstats
