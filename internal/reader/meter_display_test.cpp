/*
 * Pins the texts, time estimates and notes that the meter puts on the display. The text helpers
 * and FillEta are called directly with hand-built values, while the MeterFill tests feed readings
 * to a real meter through MeterRig and then look at what Fill wrote into a MeterDisplay. Fields
 * set before Fill act as the tick's own input, so a test that presets expNote also checks which
 * note wins. Expected clock texts hold only under the fixed zone, so each test that compares one
 * creates a ScopedZone first.
 */
#include "reader/meter_display.h"

#include <limits>

#include <gtest/gtest.h>

#include "reader/meter.h"
#include "reader/meter_test_support.h"

namespace bd::reader {
namespace {

using testing::MeterRig;
using testing::ScopedZone;

// Two hours east of UTC, no summer time: the fake clock's 13:07:09 UTC is
// 15:07:09 here.
constexpr const char* kZone = "XYZ-2";

// Commas are placed by the count of digits still to come, and the sign is not part of that count:
// 1234 has three digits left after the 1 and gives "1,234", while -999 gets no comma.
TEST(MeterTexts, Thousands) {
  const struct {
    int64_t n;
    std::string want;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1234, "1,234"},
      {1234567, "1,234,567"},
      {-1234, "-1,234"},
      {-999, "-999"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(Thousands(c.n), c.want) << c.n;
}

TEST(MeterTexts, TrackingNote) {
  EXPECT_EQ(TrackingNote(""), "");
  EXPECT_EQ(TrackingNote("taken"),
            "Character linked to another Brannockdale account · nothing is sent");
  // Every non-empty state other than "taken" gets the channel hint, so "unverified" stands for
  // them all.
  EXPECT_EQ(TrackingNote("unverified"), "Open Change Channel in the game to save EXP");
}

TEST(MeterTexts, ClockIsLocalHoursAndMinutes) {
  ScopedZone zone(kZone);
  const WallTime t = FakeClock::kDefaultStart;
  EXPECT_EQ(ClockText(t), "15:07");
  // Nine hours on is 00:07:09 of the next day: midnight shows as 00, not 24, and the date is not
  // shown.
  EXPECT_EQ(ClockText(t + std::chrono::hours(9)), "00:07");
  EXPECT_EQ(ClockText(t + std::chrono::minutes(53)), "16:00");
}

TEST(MeterEta, Table) {
  ScopedZone zone(kZone);
  const WallTime now = FakeClock::kDefaultStart;  // 15:07:09 local
  // pctPerMin is compared even where ok is false, because FillEta stores the percent rate before
  // it decides whether an estimate is possible.
  struct Case {
    std::string name;
    MeterDisplay shown;
    EtaBasis basis;
    bool ok;
    int64_t sec;
    double pctPerMin;
    std::string clock;
  };
  // A reading that counts as shown. avgPerMin is the run's own EXP rate, which FillEta uses only
  // once basis.sampledSec reaches 60; left at 0, the last sent run's rate applies.
  const auto at = [](int level, int64_t exp, double pct, double avgPerMin = 0) {
    MeterDisplay d;
    d.level = level;
    d.exp = exp;
    d.percent = pct;
    d.expOK = true;
    d.averagePerMinute = avgPerMin;
    return d;
  };
  // With a requirement, the time is the missing EXP over the rate: 1716 − 716 = 1000 EXP at 100 a
  // minute is 600 s, so 15:07:09 becomes 15:17. One EXP at 7 a minute is 8.57 s and is cut to 8.
  // Without a requirement the percent counts: 10 % in 120 s is 5 a minute, so the missing 60 %
  // takes 720 s. The last case has a requirement but no reading, so it falls through to the
  // percent rate and reports 3 without a time.
  const std::vector<Case> cases = {
      {"the last run's rate against the requirement", at(10, 716, 41.72),
       {.requirement = 1716, .sampledSec = 30, .lastPerMin = 100}, true, 600,
       100.0 / 1716 * 100, "15:17"},
      {"the run's own rate after a minute", at(10, 716, 41.72, 200),
       {.requirement = 1716, .sampledSec = 60, .lastPerMin = 100}, true, 300,
       200.0 / 1716 * 100, "15:12"},
      {"the run's own rate not before a minute", at(10, 716, 41.72, 200),
       {.requirement = 1716, .sampledSec = 59.9, .lastPerMin = 100}, true, 600,
       100.0 / 1716 * 100, "15:17"},
      {"a fraction of a second is cut", at(10, 1715, 99.94),
       {.requirement = 1716, .lastPerMin = 7}, true, 8, 7.0 / 1716 * 100, "15:07"},
      {"EXP at or past the requirement", at(10, 1800, 99.99),
       {.requirement = 1716, .lastPerMin = 100}, true, 0, 100.0 / 1716 * 100, "15:07"},
      {"no requirement: the last run's percent rate", at(120, 5000, 40),
       {.requirement = std::nullopt, .lastPctPerMin = 2}, true, 1800, 2, "15:37"},
      {"no requirement: the run's own percent rate", at(120, 5000, 40),
       {.requirement = std::nullopt, .sampledSec = 120, .pctGain = 10, .lastPctPerMin = 2}, true, 720, 5, "15:19"},
      {"no requirement and the bar full", at(120, 5000, 100),
       {.requirement = std::nullopt, .lastPctPerMin = 2}, false, 0,
       2, ""},
      {"no rate at all", at(10, 716, 41.72), {.requirement = 1716}, false, 0, 0, ""},
      {"no reading shown", MeterDisplay{},
       {.requirement = 1716, .lastPerMin = 100, .lastPctPerMin = 3}, false, 0, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeterDisplay d = c.shown;
    FillEta(d, c.basis, now);
    EXPECT_EQ(d.etaOK, c.ok);
    EXPECT_EQ(d.etaSeconds, c.sec);
    EXPECT_NEAR(d.percentPerMinute, c.pctPerMin, 1e-9);
    EXPECT_EQ(d.etaClock, c.clock);
  }
}

// A rate of almost nothing against the largest level gives a time no clock
// holds; it must neither overflow nor invent a small number.
TEST(MeterEta, AnEndlessCrawlStaysLarge) {
  MeterDisplay d;
  d.level = 99;
  d.expOK = true;
  // The missing EXP divided by 1e-300 exceeds the range of a double and becomes infinity. Capping
  // at 1e15 has to come before the conversion to int64_t, since converting an infinite value is
  // undefined.
  FillEta(d, {.requirement = 9482161548.0, .lastPerMin = 1e-300}, FakeClock::kDefaultStart);
  EXPECT_TRUE(d.etaOK);
  EXPECT_GE(d.etaSeconds, int64_t{1'000'000'000'000'000});
}

TEST(MeterFill, WithoutARunOrReadingTellsWhy) {
  struct Case {
    std::string name;
    bool active;
    bool barMissing;
    std::string before;
    std::string want;
  };
  // A missing status bar changes the text only while capture is active, and a note already present
  // is kept.
  const std::vector<Case> cases = {
      {"reading", true, false, "", "Reading EXP…"},
      {"bar not found yet", true, true, "", "Status bar not seen yet"},
      {"capture not active", false, false, "", ""},
      {"the tick's own note stays", true, false, "EXP misread · not counted",
       "EXP misread · not counted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeterRig r;
    r.env.barMissing = c.barMissing;
    MeterDisplay d;
    d.active = c.active;
    d.expNote = c.before;
    r.meter.Fill(d, r.At(0));
    EXPECT_EQ(d.expNote, c.want);
    EXPECT_FALSE(d.measuring);
    EXPECT_EQ(d.sendMode, "auto");
    EXPECT_EQ(d.sendMinutes, 5);
    EXPECT_EQ(d.sendLeftSeconds, -1);
  }
}

TEST(MeterFill, AfterASendTheLastGoodReadingStaysOfTheSameCharacterOnly) {
  MeterRig r;
  r.Tick(0, "105050000", "Ant Tunnel I", "Ayla", 1000, 30);
  r.Tick(10, "105050000", "Ant Tunnel I", "Ayla", 5000, 30);
  // Sent over a minute after the last reading: the new run is not seeded
  // and has no reading of its own yet.
  r.meter.SendNow(r.Go(75));
  // The last reading is from second 10, so at 75 it is 65 s old, past the 60 s within which
  // SeedRun accepts it.
  ASSERT_EQ(r.env.Delivered().size(), 1u);
  ASSERT_EQ(r.meter.Measurement()->Current(), nullptr);

  MeterDisplay d;
  d.active = true;
  r.meter.Fill(d, r.At(76));
  EXPECT_TRUE(d.measuring);
  EXPECT_TRUE(d.expOK);
  EXPECT_EQ(d.level, 30);
  EXPECT_EQ(d.exp, 5000);
  EXPECT_DOUBLE_EQ(d.percent, testing::Pct(30, 5000));
  EXPECT_EQ(d.gain, 0);

  // The new name starts a run without seeding, and no EXP is given for it. The kept reading still
  // belongs to Ayla, so it must not be shown for Bryn.
  r.Tick(80, "105050000", "Ant Tunnel I", "Bryn", std::nullopt, 30);
  MeterDisplay other;
  other.active = true;
  r.meter.Fill(other, r.At(80));
  EXPECT_FALSE(other.expOK);
  EXPECT_EQ(other.expNote, "Reading EXP…");
}

TEST(MeterFill, AMeasuredRun) {
  ScopedZone zone(kZone);
  MeterRig r;  // auto, 5 minutes
  r.Tick(0, "105050000", "Ant Tunnel I", "Ayla", 1000, 30);
  r.Tick(60, "105050000", "Ant Tunnel I", "Ayla", 1600, 30);
  r.Tick(120, "105050000", "Ant Tunnel I", "Ayla", 1800, 30);
  MeterDisplay d;
  d.active = true;
  r.meter.Fill(d, r.At(200.7));
  EXPECT_TRUE(d.measuring);
  EXPECT_FALSE(d.frozen);
  EXPECT_EQ(d.sendLeftSeconds, 100) << "5 minutes less 3 min 20.7 s, whole seconds";
  EXPECT_DOUBLE_EQ(d.durationSeconds, 200.7);
  EXPECT_EQ(d.gain, 800);
  // The minutes gained 600, 200 and 0 EXP; the third is complete at 180 s although no reading
  // arrived in it, which makes the worst minute 0.
  EXPECT_EQ(d.fullMinutes, 3);
  EXPECT_EQ(d.maxPerMinute, 600);
  EXPECT_EQ(d.minPerMinute, 0);
  EXPECT_DOUBLE_EQ(d.averagePerMinute, 400);  // 800 EXP over the 120 s up to the latest reading
  EXPECT_EQ(d.level, 30);
  EXPECT_EQ(d.exp, 1800);
  EXPECT_TRUE(d.expOK);
  EXPECT_EQ(d.expNote, "");
  // 95700 − 1800 EXP at 400 a minute.
  EXPECT_TRUE(d.etaOK);
  EXPECT_EQ(d.etaSeconds, 14085);
  EXPECT_EQ(d.etaClock, "19:05");  // 15:10:29.7 local plus 3 h 54 min 45 s
}

TEST(MeterFill, TheLastSentRunsRateStandsInWhileTheRunIsShort) {
  MeterRig r;
  r.Tick(0, "105050000", "Ant Tunnel I", "Ayla", 1000, 30);
  r.Tick(60, "105050000", "Ant Tunnel I", "Ayla", 1060, 30);
  r.Tick(120, "105050000", "Ant Tunnel I", "Ayla", 1120, 30);
  r.meter.SendNow(r.Go(120));  // 60 EXP a minute
  // 1134 EXP shows as 1.18 %, almost 5 EXP short: the estimate counts EXP,
  // not the rounded percent (which would give 94570 s).
  r.Tick(130, "105050000", "Ant Tunnel I", "Ayla", 1134, 30);
  MeterDisplay d;
  // Only 10 s into the new run its own rate is not used yet, so the sent run's 120 EXP in two
  // minutes sets the pace.
  r.meter.Fill(d, r.At(130));
  EXPECT_TRUE(d.etaOK);
  EXPECT_EQ(d.etaSeconds, 94566);  // 94566 EXP missing at 60 a minute
  EXPECT_NEAR(d.percentPerMinute, 60.0 / 95700 * 100, 1e-9);
}

TEST(MeterFill, NotesBesideTheEXP) {
  struct Case {
    std::string name;
    std::string mapID, mapName, tracking, before, want;
  };
  // The order of precedence is the tick's own note, then the unknown map, then the tracking state.
  const std::vector<Case> cases = {
      {"map unknown to the server", "unknown", "Unknown map", "", "",
       "Map not recognised · not saved"},
      {"another note first", "unknown", "Unknown map", "", "EXP misread · not counted",
       "EXP misread · not counted"},
      {"character of another account", "105050000", "Ant Tunnel I", "taken", "",
       "Character linked to another Brannockdale account · nothing is sent"},
      {"character not tracked yet", "105050000", "Ant Tunnel I", "new", "",
       "Open Change Channel in the game to save EXP"},
      {"map unknown wins over tracking", "unknown", "Unknown map", "taken", "",
       "Map not recognised · not saved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeterRig r;
    r.env.tracking = c.tracking;
    r.Tick(0, c.mapID, c.mapName, "Ayla", 1000, 30);
    MeterDisplay d;
    d.expNote = c.before;
    r.meter.Fill(d, r.At(5));
    EXPECT_EQ(d.expNote, c.want);
  }
}

}  // namespace
}  // namespace bd::reader
