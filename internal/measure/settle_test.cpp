#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/log.h"
#include "measure/measure.h"

namespace bd::measure {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int64_t kSettleT0 = 1'772'716'029'000;

// Level 10 needs 1716 EXP, level 11 2360, level 20 20216, level 30 95700 and
// level 35 174216.
class SettleTest : public ::testing::Test {
 protected:
  Measurement run{"104040000", "Hunting Ground", kSettleT0};
  applog::ScopedLogCapture logs;
  int64_t clock = kSettleT0;

  Sample Read(int level, int64_t exp, double pct) { return run.Add(clock += 5000, level, true, exp, pct); }

  // Suspects is how many of the readings were rejected.
  int Suspects(const std::vector<Sample>& got) {
    int n = 0;
    for (const Sample& s : got) n += s.suspect;
    return n;
  }
};

TEST_F(SettleTest, OneMisreadExpDigitIsPutRight) {
  Read(10, 800, 46.62);
  Sample s = Read(10, 868, 50.00);
  EXPECT_FALSE(s.suspect);
  EXPECT_EQ(s.exp, 858);
  EXPECT_EQ(s.pct, 50.00);
  EXPECT_EQ(s.gain, 58);
  EXPECT_THAT(logs.Lines(),
              ElementsAre("measure: Lv 10: EXP read 868 at 50.00% of 1716, which is 858: a misread digit, using 858"));
}

TEST_F(SettleTest, OneMisreadPercentDigitIsPutRight) {
  Read(10, 850, 49.53);
  Sample s = Read(10, 858, 58.00);
  EXPECT_FALSE(s.suspect);
  EXPECT_EQ(s.exp, 858);
  EXPECT_EQ(s.pct, 50.00);
  EXPECT_EQ(s.gain, 8);
  EXPECT_THAT(logs.Lines(), ElementsAre("measure: Lv 10: the bar read 58.00% where 858 EXP of 1716 is 50.00%: a "
                                        "misread digit, using 50.00%"));
}

TEST_F(SettleTest, PercentIsPutRightOnlyNearTheLastReading) {
  struct Case {
    const char* why;
    int64_t exp;
    double pct;
  } cases[] = {
      // More than 200 EXP past the last reading: the percent may be right and
      // the EXP wrong in more than one digit.
      {"EXP jumped", 1100, 58.00},
      // A percent within 0.2 of the last one is no misread digit of it.
      {"percent barely moved", 900, 49.70},
  };
  for (const Case& c : cases) {
    Measurement m("104040000", "Hunting Ground", kSettleT0);
    m.Add(kSettleT0 + 1000, 10, true, 850, 49.53);
    EXPECT_TRUE(m.Add(kSettleT0 + 2000, 10, true, c.exp, c.pct).suspect) << c.why;
  }
}

TEST_F(SettleTest, RepairIsTrustedOnlyAtTheRunsLevel) {
  Read(10, 1600, 93.24);
  // 60 at 2.12 % is 50 EXP of level 11 with one digit misread, but a level-up
  // must not rest on a put-right digit.
  Sample s = Read(11, 60, 2.12);
  EXPECT_TRUE(s.suspect);
  EXPECT_EQ(s.level, 10);
  EXPECT_EQ(run.Summary(clock).levelUps, 0);
  EXPECT_TRUE(Read(11, 50, 2.12).levelUp) << "the clean reading is believed";
}

TEST_F(SettleTest, PutRightDigitCannotVouchForAJumpOfMoreThanHalfALevel) {
  Read(10, 100, 5.83);
  // 1800 read at 58.28 % would be 1000 with one digit put right: 900 EXP at
  // once, more than half the level.
  EXPECT_TRUE(Read(10, 1800, 58.28).suspect);
  EXPECT_EQ(run.Summary(clock).totalGain, 0);
}

TEST_F(SettleTest, LevelTheDigitsDoNotShowIsBelievedAfterThreeReadings) {
  Read(20, 10000, 49.47);
  // The level digits read 3; EXP and percent prove level 35 each time.
  std::vector<Sample> got = {
      Read(3, 8711, 5.00),
      Read(3, 8711, 5.00),  // the same reading again proves nothing new
      Read(3, 8800, 5.05),
  };
  EXPECT_EQ(Suspects(got), 3);
  EXPECT_EQ(got[2].level, 20) << "a suspect carries the run's level";
  EXPECT_THAT(logs.Lines(), Not(Contains(HasSubstr("prove"))));

  Sample s = Read(3, 8900, 5.11);
  EXPECT_FALSE(s.suspect);
  EXPECT_EQ(s.level, 35);
  EXPECT_EQ(s.gain, 0) << "a jump of levels starts a new mark";
  EXPECT_THAT(logs.Lines(),
              Contains("measure: 3 readings in a row prove Lv 35 where the level digits read 3: the meter follows them"));
  EXPECT_EQ(Read(3, 9000, 5.17).gain, 100) << "the digits are now backed by the run's level";
}

TEST_F(SettleTest, LevelProofStreakEndsWithAnyOtherReading) {
  Read(20, 10000, 49.47);
  Read(3, 8711, 5.00);
  Read(20, 10100, 49.96);  // a clean reading of the run's level ends the streak
  std::vector<Sample> got = {Read(3, 8800, 5.05), Read(3, 8900, 5.11)};
  EXPECT_EQ(Suspects(got), 2);
  EXPECT_FALSE(Read(3, 9000, 5.17).suspect);
}

TEST_F(SettleTest, DigitsOfAnUnrelatedLevelAreNeverFollowed) {
  Read(20, 10000, 49.47);
  std::vector<Sample> got;
  for (auto [exp, pct] : std::vector<std::pair<int64_t, double>>{{8711, 5.00}, {8800, 5.05}, {8900, 5.11}, {9000, 5.17}}) {
    got.push_back(Read(53, exp, pct));
  }
  EXPECT_EQ(Suspects(got), 4) << "53 is neither one digit off 35 nor a lost digit of it";
}

TEST_F(SettleTest, PutRightLossIsFollowedAfterThreeAgreeingReadings) {
  Read(10, 1500, 87.41);
  // Each reading is a true EXP with its tens digit misread (580 for 500...).
  std::vector<Sample> got = {Read(10, 580, 29.14), Read(10, 680, 34.97)};
  EXPECT_EQ(Suspects(got), 2);
  EXPECT_EQ(got[1].exp, 600) << "the suspect still shows the put-right EXP";

  Sample third = Read(10, 580, 29.14);
  EXPECT_FALSE(third.suspect);
  EXPECT_EQ(third.exp, 500);
  EXPECT_EQ(Read(10, 600, 34.97).gain, 100) << "the mark followed the readings down";

  std::vector<std::string> lines = logs.Lines();
  EXPECT_THAT(lines, Contains("measure: Lv 10: 500 EXP (mark 1500) read with a put-right digit: 1 of 3 agreeing "
                              "readings to follow it down"));
  EXPECT_THAT(lines, Contains("measure: Lv 10: 600 EXP (mark 1500) read with a put-right digit: 2 of 3 agreeing "
                              "readings to follow it down"));
  EXPECT_THAT(lines,
              Contains("measure: Lv 10: 3 readings agree on 500 EXP below the mark 1500: the meter follows them down"));
}

TEST_F(SettleTest, PutRightLossStreakRestarts) {
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, double>> between;  // readings after the first put-right loss
  } cases[] = {
      // 800 is 300 EXP from 500: more than 200 apart, no agreement.
      {"far apart", {{880, 46.62}, {580, 29.14}}},
      // A clean reading in between ends the streak.
      {"clean reading", {{1500, 87.41}, {580, 29.14}}},
  };
  for (const Case& c : cases) {
    Measurement m("104040000", "Hunting Ground", kSettleT0);
    m.Add(kSettleT0 + 1000, 10, true, 1500, 87.41);
    EXPECT_TRUE(m.Add(kSettleT0 + 2000, 10, true, 580, 29.14).suspect) << c.name;
    int64_t t = kSettleT0 + 3000;
    for (auto [exp, pct] : c.between) m.Add(t += 1000, 10, true, exp, pct);
    EXPECT_TRUE(m.Add(t += 1000, 10, true, 580, 29.14).suspect) << c.name << ": the streak started over";
  }
}

TEST_F(SettleTest, SixAgreeingReadingsOverruleTheTable) {
  // The game needs 97000 EXP at level 30 where the table says 95700.
  struct Reading {
    int64_t exp;
    double pct;
  } readings[] = {{44000, 45.36}, {45000, 46.39}, {45000, 46.39} /* repeated: not counted */,
                  {46000, 47.42}, {47000, 48.45}, {48000, 49.48}};
  for (const Reading& r : readings) EXPECT_TRUE(Read(30, r.exp, r.pct).suspect) << r.exp;
  EXPECT_EQ(run.Requirement(30), 95700) << "five readings are not enough";

  Sample sixth = Read(30, 49000, 50.52);
  EXPECT_FALSE(sixth.suspect);
  EXPECT_EQ(sixth.level, 30);
  ASSERT_TRUE(run.Requirement(30));
  EXPECT_DOUBLE_EQ(*run.Requirement(30), 49000 / 0.5052);
  EXPECT_THAT(logs.Lines(), ElementsAre("ERROR measure: Lv 30: readings say the requirement is 96991 where the table "
                                        "says 95700; using theirs. Has the game changed its EXP table?"));

  EXPECT_EQ(Read(30, 50000, 51.55).gain, 1000) << "later readings fit the proven requirement";
  EXPECT_DOUBLE_EQ(run.PctGain(), 1000 / (49000 / 0.5052) * 100);

  // The override holds for the run that follows a split.
  Measurement next = run.SplitLevelUp(sixth);
  EXPECT_EQ(next.Requirement(30), run.Requirement(30));
}

TEST_F(SettleTest, RequirementFarFromTheTableIsNeverTaken) {
  // 3 percent off the table (98600 for 95700): no streak starts.
  for (auto [exp, pct] : std::vector<std::pair<int64_t, double>>{
           {44000, 44.62}, {45000, 45.64}, {46000, 46.65}, {47000, 47.67}, {48000, 48.68}, {49000, 49.70},
           {50000, 50.71}}) {
    EXPECT_TRUE(Read(30, exp, pct).suspect) << exp;
  }
  EXPECT_EQ(run.Requirement(30), 95700);
  EXPECT_THAT(logs.Lines(), Not(Contains(HasSubstr("ERROR"))));
}

}  // namespace
}  // namespace bd::measure
