/*
 * Feeds made-up readings to a run and checks the sample that comes back, then the totals in the
 * summary. Times are offsets from a fixed start, so no result depends on the real clock. The
 * fixture's helper spaces readings 5 s apart; tests that need exact times or a new run per table
 * row call Add themselves. Order matters within a run: the first accepted reading sets the mark
 * unless the run was seeded, and later ones are judged against the mark their predecessors left.
 */
#include "measure/measure.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/log.h"

namespace bd::measure {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int64_t kT0 = 1'772'716'029'000;  // a run's start, Unix ms
constexpr int64_t kSec = 1000;

// Level 10 needs 1716 EXP, level 11 2360, level 12 3216.
class MeasureTest : public ::testing::Test {
 protected:
  Measurement run{"104040000", "Hunting Ground", kT0};
  applog::ScopedLogCapture logs;
  // Moved on before each reading, so the first lands at kT0 + 5 s and clock then holds the latest
  // reading's time, ready to pass to Summary.
  int64_t clock = kT0;

  // Read adds one reading 5 s after the one before, level digits read.
  Sample Read(int level, int64_t exp, double pct) { return run.Add(clock += 5 * kSec, level, true, exp, pct); }
};

TEST_F(MeasureTest, FirstReadingMarksSecondGains) {
  Sample first = Read(10, 858, 50.00);
  EXPECT_FALSE(first.suspect);
  EXPECT_EQ(first.gain, 0);
  EXPECT_EQ(first.level, 10);

  Sample second = Read(10, 958, 55.83);
  EXPECT_EQ(second.gain, 100);
  // The percent gained comes from the EXP and the table, about 5.8275, not from the difference of
  // the two rounded percents, 5.83.
  EXPECT_DOUBLE_EQ(run.PctGain(), 100.0 / 1716 * 100);
  EXPECT_EQ(run.Summary(clock).totalGain, 100);
  EXPECT_EQ(run.Summary(clock).levelStart, 10);
}

TEST_F(MeasureTest, JumpOfMoreThanHalfALevelIsNotCountedAndLoggedOnce) {
  Read(10, 100, 5.83);
  // 900 EXP is more than 858, half of level 10, so it is accepted without gain; the second such
  // jump below must add no second log line.
  Sample jump = Read(10, 1000, 58.28);
  EXPECT_FALSE(jump.suspect);
  EXPECT_EQ(jump.gain, 0);
  Read(10, 100, 5.83);  // far below: becomes the mark again
  Read(10, 1000, 58.28);
  Sample next = Read(10, 1050, 61.19);
  EXPECT_EQ(next.gain, 50) << "the jump's reading became the mark";
  EXPECT_EQ(run.Summary(clock).totalGain, 50);
  EXPECT_THAT(logs.Lines(), ElementsAre("measure: Lv 10: 900 EXP at once (100 to 1000) is not counted"));
}

TEST_F(MeasureTest, LossesAtTheSameLevel) {
  struct Case {
    const char* name;
    int64_t exp;
    double pct;
    bool death, levelUp;
    int level;
    int64_t nextExp;  // a later reading at the resulting level...
    double nextPct;
    int64_t nextGain;  // ...gains this much from the resulting mark
  } cases[] = {
      // 5 % of the level lost: a death, and the mark follows it down.
      {"death", 914, 53.26, true, false, 10, 964, 56.18, 50},
      // 0.3 %: the bar's jitter; the mark stays.
      {"jitter", 995, 57.98, false, false, 10, 1050, 61.19, 50},
      // 58 %, fitting no other level: the reading becomes the mark.
      {"remark", 100, 5.83, false, false, 10, 150, 8.74, 50},
  };
  for (const Case& c : cases) {
    Measurement m("104040000", "Hunting Ground", kT0);
    m.Add(kT0 + 1 * kSec, 10, true, 1000, 58.28);
    Sample s = m.Add(kT0 + 2 * kSec, 10, true, c.exp, c.pct);
    EXPECT_FALSE(s.suspect) << c.name;
    EXPECT_EQ(s.death, c.death) << c.name;
    EXPECT_EQ(s.levelUp, c.levelUp) << c.name;
    EXPECT_EQ(s.level, c.level) << c.name;
    EXPECT_EQ(s.gain, 0) << c.name;
    // The third reading shows where the mark was left: 964 gains 50 from the death's 914, but 1050
    // gains 50 from the old 1000, because jitter must not lower the mark.
    EXPECT_EQ(m.Add(kT0 + 3 * kSec, c.level, true, c.nextExp, c.nextPct).gain, c.nextGain) << c.name;
    EXPECT_EQ(m.Summary(kT0 + 3 * kSec).deaths, c.death ? 1 : 0) << c.name;
  }
}

// The drop of 343 EXP is 19.99 percent of the level, above the 12 taken as a death, and the
// reading also fits level 11, so it counts as a level-up. The 1373 EXP left of level 10 exceed
// half a level, so they are not credited.
TEST_F(MeasureTest, LevelDigitsLaggingBehindALevelUp) {
  Read(10, 343, 19.99);
  // 0 EXP fits both levels: the level digits still show 10, the bar is empty.
  Sample up = Read(10, 0, 0.00);
  EXPECT_TRUE(up.levelUp);
  EXPECT_EQ(up.level, 11);
  EXPECT_EQ(up.gain, 0) << "the rest of level 10 was too much to be one stretch";
  EXPECT_EQ(Read(11, 100, 4.24).gain, 100);
  EXPECT_EQ(run.Summary(clock).levelUps, 1);
}

TEST_F(MeasureTest, LevelUpGainsTheRestOfTheOldLevel) {
  Read(10, 1600, 93.24);
  Sample up = Read(11, 50, 2.12);
  EXPECT_TRUE(up.levelUp);
  // 116 EXP were left of level 10; with the 50 of level 11 that makes 166, under the limit of 858,
  // so both parts count.
  EXPECT_EQ(up.gain, 166);
  EXPECT_DOUBLE_EQ(run.PctGain(), 116.0 / 1716 * 100 + 2.12);
  EXPECT_EQ(run.Summary(clock).levelEnd, 11);
}

// Only a step to the next level with less EXP than before is a level-up. Any other change is
// accepted without gain and sets a new mark, from which the next reading gains 100.
TEST_F(MeasureTest, UnaccountableLevelChangesRebase) {
  struct Case {
    int from, to;
    int64_t fromExp, toExp, nextExp;
    double fromPct, toPct, nextPct;
  } cases[] = {
      {10, 12, 1600, 100, 200, 93.24, 3.11, 6.22},
      {11, 10, 100, 1000, 1100, 4.24, 58.28, 64.10},
      // One level up but more EXP than before: no level-up the run saw.
      {10, 11, 100, 500, 600, 5.83, 21.19, 25.42},
  };
  for (const Case& c : cases) {
    Measurement m("104040000", "Hunting Ground", kT0);
    m.Add(kT0 + 1 * kSec, c.from, true, c.fromExp, c.fromPct);
    Sample s = m.Add(kT0 + 2 * kSec, c.to, true, c.toExp, c.toPct);
    EXPECT_FALSE(s.suspect);
    EXPECT_FALSE(s.levelUp);
    EXPECT_EQ(s.gain, 0);
    EXPECT_EQ(m.Add(kT0 + 3 * kSec, c.to, true, c.nextExp, c.nextPct).gain, 100) << c.from << " to " << c.to;
  }
}

TEST_F(MeasureTest, UnsettledReadingIsSuspectAndChangesNothing) {
  Read(10, 858, 50.00);
  // 1400 of 1716 is 81.59 percent, and no single changed digit reconciles it with 20.00.
  Sample bad = Read(10, 1400, 20.00);
  EXPECT_TRUE(bad.suspect);
  EXPECT_EQ(bad.level, 10);
  EXPECT_EQ(bad.gain, 0);
  ASSERT_NE(run.Current(), nullptr);
  EXPECT_EQ(run.Current()->exp, 858);
  EXPECT_EQ(Read(10, 900, 52.45).gain, 42) << "still counted from the mark at 858";
  protocol::Measurement sum = run.Summary(clock);
  // Suspect readings count as samples too.
  EXPECT_EQ(sum.samples, 3);
  EXPECT_EQ(sum.suspects, 1);
  EXPECT_EQ(sum.totalGain, 42);
}

TEST_F(MeasureTest, ReadingsNoBarCanShowAreSuspect) {
  Read(10, 858, 50.00);
  EXPECT_TRUE(Read(10, -5, 50.00).suspect);
  EXPECT_TRUE(Read(10, 858, std::numeric_limits<double>::quiet_NaN()).suspect);
  EXPECT_TRUE(Read(10, 858, std::numeric_limits<double>::infinity()).suspect);
  EXPECT_EQ(run.Summary(clock).suspects, 3);
}

TEST_F(MeasureTest, SummaryPerMinuteFiguresAndPauses) {
  run.Add(kT0 + 1 * kSec, 10, true, 858, 50.00);
  run.Add(kT0 + 30 * kSec, 10, true, 1158, 67.48);  // minute 0: +300
  run.Add(kT0 + 70 * kSec, 10, true, 1358, 79.14);  // minute 1: +200
  protocol::Measurement sum = run.Summary(kT0 + 90 * kSec);
  EXPECT_EQ(sum.durationSec, 90);
  EXPECT_EQ(sum.fullMinutes, 1);
  EXPECT_EQ(sum.maxPerMin, 300);
  EXPECT_EQ(sum.minPerMin, 300);
  // The average runs over the 70 s up to the latest reading, not the 90 s of the summary. Minute 1
  // is not over at 90 s, so its 200 stay out of the per-minute figures.
  EXPECT_DOUBLE_EQ(sum.avgPerSec, 500.0 / 70);

  // Minutes without an entry gained nothing.
  sum = run.Summary(kT0 + 200 * kSec);
  // Minutes 0 and 1 have entries and minute 2 has none, which pulls the minimum down to 0.
  EXPECT_EQ(sum.fullMinutes, 3);
  EXPECT_EQ(sum.maxPerMin, 300);
  EXPECT_EQ(sum.minPerMin, 0);

  run.Pause(kT0 + 100 * kSec);
  sum = run.Summary(kT0 + 500 * kSec);
  EXPECT_EQ(sum.endedAt, kT0 + 500 * kSec);
  EXPECT_EQ(sum.durationSec, 100) << "a paused run's time stops where the pause began";

  run.Resume(kT0 + 160 * kSec);
  EXPECT_TRUE(run.Rebasing());
  EXPECT_EQ(run.Add(kT0 + 170 * kSec, 10, true, 1500, 87.41).gain, 0) << "the EXP moved while nothing was read";
  EXPECT_EQ(run.Add(kT0 + 180 * kSec, 10, true, 1600, 93.24).gain, 100);
  // 180 s less the 60 s between pause and resume.
  EXPECT_EQ(run.Summary(kT0 + 180 * kSec).durationSec, 120);
  EXPECT_EQ(run.SampledSec(), 120);
}

TEST_F(MeasureTest, PauseStartsNoEarlierThanTheLatestReading) {
  run.Add(kT0 + 50 * kSec, 10, true, 858, 50.00);
  run.Pause(kT0 + 40 * kSec);
  run.Resume(kT0 + 60 * kSec);
  // The pause is moved from 40 s to the reading at 50 s, so 10 s are taken off; starting it at 40
  // s would leave only 40.
  EXPECT_EQ(run.Summary(kT0 + 60 * kSec).durationSec, 50);
}

TEST_F(MeasureTest, SummaryOfAnEmptyRun) {
  protocol::Measurement sum = run.Summary(kT0 + 30 * kSec);
  EXPECT_EQ(sum.mapId, "104040000");
  EXPECT_EQ(sum.durationSec, 30);
  EXPECT_EQ(sum.samples, 0);
  EXPECT_EQ(sum.levelEnd, 0);
  // With no reading the sampled time is 0, and the averages stay 0 instead of dividing by it.
  EXPECT_EQ(sum.avgPerSec, 0);
  EXPECT_EQ(sum.partyOnMap, 0);
}

TEST_F(MeasureTest, PartySizesStayWithinTheGamesLimit) {
  struct Case {
    std::vector<int> seen;
    int want;
  } cases[] = {
      {{}, 0},
      {{0}, 1},
      {{9}, kMaxParty},
      {{7, 7, 6}, 6},
      {{1, 1, 1, 1, 1, 2, 2, 2, 2, 2}, 2},  // a tie goes to the larger party
      {{3, 3, 1}, 3},
  };
  for (const Case& c : cases) {
    Measurement m("104040000", "Hunting Ground", kT0);
    for (int n : c.seen) m.Party(n);
    EXPECT_EQ(m.PartyOnMap(), c.want) << ::testing::PrintToString(c.seen);
    EXPECT_EQ(m.Summary(kT0 + kSec).partyOnMap, c.want);
  }
}

TEST_F(MeasureTest, SeedCountsTheFirstReadingFromTheLastGoodOne) {
  run.Seed(Sample{.ts = kT0, .level = 10, .exp = 858, .pct = 50.00, .gain = 77, .levelUp = true});
  ASSERT_TRUE(run.Last());
  // The gain of 77 and the level-up flag are dropped, so a seed cannot bring counts into the run.
  EXPECT_EQ(*run.Last(), (Sample{.ts = kT0, .level = 10, .exp = 858, .pct = 50.00})) << "only the reading is kept";
  EXPECT_EQ(Read(10, 958, 55.83).gain, 100);
  EXPECT_EQ(run.Summary(clock).levelStart, 10);

  Measurement other("104040000", "Hunting Ground", kT0);
  other.Seed(Sample{.ts = kT0, .level = 10, .exp = 858, .pct = 60.00});
  EXPECT_EQ(other.Current(), nullptr) << "a reading that does not fit its level is no seed";
}

TEST_F(MeasureTest, SplitAtALevelUpCarriesTheNewLevelsPart) {
  run.SetCharacter("Mapleknight");
  Read(10, 1000, 58.28);
  Read(10, 1600, 93.24);  // +600, minute 0
  Sample up = Read(11, 50, 2.12);
  ASSERT_TRUE(up.levelUp);
  ASSERT_EQ(up.gain, 166);

  Measurement next = run.SplitLevelUp(up);
  protocol::Measurement closed = run.Summary(up.ts);
  // The run held 600 + 166 = 766; the 50 EXP earned in level 11 move to the next run, so the two
  // totals add up without counting anything twice.
  EXPECT_EQ(closed.totalGain, 716) << "600 + the 116 left of level 10";
  EXPECT_EQ(closed.levelEnd, 10);
  EXPECT_EQ(closed.levelUps, 1);
  EXPECT_EQ(closed.pctGain, 41.72);  // 716 of 1716
  EXPECT_EQ(closed.maxPerMin, 0) << "no full minute";

  EXPECT_EQ(next.Character(), "Mapleknight");
  EXPECT_EQ(next.MapID(), "104040000");
  EXPECT_EQ(next.PctGain(), 2.12);
  ASSERT_NE(next.Current(), nullptr);
  EXPECT_EQ(next.Current()->level, 11);
  // At 61 s this gain falls in minute 1, which is not yet full, so minute 0 shows the carried EXP
  // alone.
  EXPECT_EQ(next.Add(up.ts + 61 * kSec, 11, true, 100, 4.24).gain, 50);
  protocol::Measurement sum = next.Summary(up.ts + 61 * kSec);
  EXPECT_EQ(sum.startedAt, up.ts);
  EXPECT_EQ(sum.samples, 2);
  EXPECT_EQ(sum.totalGain, 100);
  EXPECT_EQ(sum.levelStart, 11);
  EXPECT_EQ(sum.maxPerMin, 50) << "the carried 50 sits in minute 0";
  EXPECT_EQ(sum.levelUps, 0);
}

// The first reading is no level-up, so nothing is carried over and the closed run keeps its
// figures.
TEST_F(MeasureTest, SplitWithoutALevelUpStartsAFreshRun) {
  Sample s = Read(10, 858, 50.00);
  Measurement next = run.SplitLevelUp(s);
  EXPECT_EQ(next.Current(), nullptr);
  EXPECT_EQ(next.Summary(s.ts).samples, 0);
  EXPECT_EQ(run.Summary(s.ts).totalGain, 0);
}

TEST_F(MeasureTest, LevelsBeyondTheTableFitEveryReading) {
  Sample a = Read(120, 5000, 77.00);
  EXPECT_FALSE(a.suspect);
  EXPECT_EQ(a.level, 120);
  Sample b = Read(120, 5100, 12.34);  // a percent that fits nothing: no table to say so
  EXPECT_FALSE(b.suspect);
  // With no table entry the requirement is implied from the reading itself, 5100 at 12.34 percent
  // or about 41329, and 100 EXP is far below half of that.
  EXPECT_EQ(b.gain, 100);
  EXPECT_EQ(run.Requirement(120), std::nullopt);
  EXPECT_THAT(logs.Lines(), IsEmpty()) << "never repaired";
}

}  // namespace
}  // namespace bd::measure
