/*
 * Tests the record checks with tables of cases, most of them placed on a limit or one step past
 * it. For EXP runs each case starts from a fresh sane run, changes it and compares the exact text
 * that Problem returns. The checks of maps, settings and commands compare a plain yes or no, and
 * each table loop prints its inputs when a case fails.
 */
#include "protocol/check.h"

#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace bd::protocol {
namespace {

// Problem must report these by figure name, as "NaN", "+Inf" or "-Inf", before any range rule sees
// them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A sane one-minute run on Henesys hunting grounds.
Measurement Sane() {
  Measurement m;
  m.character = "Hero";
  m.mapId = "100000000";
  m.mapName = "Henesys";
  // The times are 60,000 ms apart, which agrees with the 60 seconds of durationSec.
  m.startedAt = 1'000;
  m.endedAt = 61'000;
  m.durationSec = 60;
  m.samples = 120;
  // The rates follow from this gain over one minute: 5000 / 60 is about 83.3 per second, and 5000
  // * 60 is 300000 per hour.
  m.totalGain = 5000;
  m.avgPerSec = 83.3;
  m.avgPerMin = 5000;
  m.perHour = 300000;
  // Best and worst minute are equal because there is only one full minute; lowering the best or
  // raising the worst by one breaks the extremes rule.
  m.maxPerMin = 5000;
  m.minPerMin = 5000;
  m.fullMinutes = 1;
  m.levelStart = 50;
  m.levelEnd = 50;
  m.pctGain = 1.5;
  m.partyOnMap = 1;
  return m;
}

TEST(Problem, FirstFailingRuleNamesTheRun) {
  struct Case {
    std::string name;
    // Edits a sane run in place, so a row shows only what differs from it.
    std::function<void(Measurement&)> change;
    std::string want;
  };
  // An empty want means the run may be sent. The rows follow the order of the rules in Problem,
  // and a row that breaks one rule must leave the earlier ones satisfied, or another text comes
  // back. "first figure wins" breaks two figures on purpose: durationSec is reported although
  // pctGain was set first.
  const Case cases[] = {
      {"sane", [](Measurement&) {}, ""},
      {"exactly two days", [](Measurement& m) { m.durationSec = 172800; }, ""},
      {"party of 6, level 200, 1000 %",
       [](Measurement& m) {
         // Three upper limits at once, all of them still allowed; the rows for 7 members, level
         // 201 and 1000.5 % step past them.
         m.partyOnMap = 6;
         m.levelEnd = 200;
         m.pctGain = 1000;
       },
       ""},
      {"NaN", [](Measurement& m) { m.avgPerMin = kNaN; }, "avgPerMin is NaN"},
      {"+Inf", [](Measurement& m) { m.perHour = kInf; }, "perHour is +Inf"},
      {"-Inf", [](Measurement& m) { m.durationSec = -kInf; }, "durationSec is -Inf"},
      {"negative figure", [](Measurement& m) { m.avgPerSec = -1.5; }, "avgPerSec is -1.5"},
      {"large negative figure", [](Measurement& m) { m.pctGain = -1234567; }, "pctGain is -1.234567e+06"},
      {"first figure wins", [](Measurement& m) { m.pctGain = -1, m.durationSec = -2; }, "durationSec is -2"},
      {"no map id", [](Measurement& m) { m.mapId = ""; }, R"(map "" / "Henesys")"},
      {"long map id", [](Measurement& m) { m.mapId = std::string(201, '1'); },
       "map \"" + std::string(201, '1') + "\" / \"Henesys\""},
      {"long map name", [](Measurement& m) { m.mapName = std::string(201, 'n'); },
       "map \"100000000\" / \"" + std::string(201, 'n') + "\""},
      {"long name", [](Measurement& m) { m.character = std::string(33, 'c'); }, "character name of 33 bytes"},
      {"no duration", [](Measurement& m) { m.durationSec = 0; }, "duration 0.0 s"},
      {"over two days", [](Measurement& m) { m.durationSec = 172800.1; }, "duration 172800.1 s"},
      {"ends first", [](Measurement& m) { m.endedAt = 999; }, "ended 999 before it started 1000"},
      {"lost EXP", [](Measurement& m) { m.totalGain = -7; }, "gain -7"},
      {"worst above best", [](Measurement& m) { m.minPerMin = 5001; }, "per-minute extremes 5001..5000"},
      {"negative worst", [](Measurement& m) { m.minPerMin = -1; }, "per-minute extremes -1..5000"},
      {"negative count", [](Measurement& m) { m.deaths = -1; },
       "negative count (samples 120, minutes 1, level-ups 0, deaths -1, suspects 0)"},
      {"start level 201", [](Measurement& m) { m.levelStart = 201; }, "levels 201 -> 50"},
      {"negative end level", [](Measurement& m) { m.levelEnd = -1; }, "levels 50 -> -1"},
      {"percent", [](Measurement& m) { m.pctGain = 1000.5; }, "pctGain 1000.50"},
      {"party of 7", [](Measurement& m) { m.partyOnMap = 7; }, "party of 7"},
      {"negative party", [](Measurement& m) { m.partyOnMap = -1; }, "party of -1"},
  };
  for (const Case& tc : cases) {
    // A new copy for each case keeps one change from leaking into the next.
    Measurement m = Sane();
    tc.change(m);
    EXPECT_EQ(Problem(m), tc.want) << tc.name;
  }
}

TEST(Problem, StoredRunIsCheckedAsItsRun) {
  StoredMeasurement s;
  // Assigns only the Measurement part of the stored run and leaves its own fields at their
  // defaults.
  static_cast<Measurement&>(s) = Sane();
  // Nine is over the limit of six, so the text shows that Problem reads the base part of the
  // record it is given.
  s.partyOnMap = 9;
  EXPECT_EQ(Problem(s), "party of 9");
}

TEST(Measurable, KnownMapsThatAreNoFreeMarket) {
  struct Case {
    std::string id;
    std::string name;
    bool want;
  };
  // The first false rows fail on the id although their name is fine; the Free Market rows have a
  // good id and fail on the name. "Freemarket" without the space is an ordinary map.
  const Case cases[] = {
      {"100000000", "Henesys Hunting Ground I", true},
      {"", "Henesys", false},
      {"unknown", "Henesys", false},
      {"?100", "Henesys", false},
      {"910000001", "FREE MARKET Entrance", false},
      {"910000002", "Free Market <2>", false},
      {"910000003", "fReE mArKeT", false},
      {"910000004", "Freemarket", true},
  };
  for (const Case& tc : cases) EXPECT_EQ(Measurable(tc.id, tc.name), tc.want) << tc.id << " " << tc.name;
}

TEST(Valid, SettingsWithinRange) {
  struct Case {
    int64_t capture;
    int64_t refresh;
    std::string lang;
    bool want;
  };
  // The first two rows sit on the lower and upper ends of both intervals. The next four each move
  // one interval just outside while the other stays good, and the language rows keep both
  // intervals good so that only the language can fail.
  const Case cases[] = {
      {200, 250, "", true},    {5000, 10000, "ru", true}, {199, 1000, "", false}, {5001, 1000, "", false},
      {500, 249, "", false},   {500, 10001, "", false},   {500, 1000, "EN", false}, {500, 1000, "pt", false},
      {0, 0, "", false},  // a status without settings
  };
  for (const Case& tc : cases) {
    Settings s;
    s.captureMs = tc.capture;
    s.uiRefreshMs = tc.refresh;
    s.language = tc.lang;
    EXPECT_EQ(Valid(s), tc.want) << tc.capture << " " << tc.refresh << " " << tc.lang;
  }
  // Lists the languages again by hand, so dropping one from the table in the code fails here.
  for (std::string_view language : {"en", "ar", "he", "de", "fr", "es", "it", "ru"})
    EXPECT_TRUE(ValidLanguage(language)) << language;
  // A region suffix is not stripped: the code must match exactly.
  EXPECT_FALSE(ValidLanguage("en-US"));
}

TEST(ValidMeterCommand, ByAction) {
  struct Case {
    std::string action;
    int64_t value;
    std::string mode;
    bool want;
  };
  // "send" with 99 shows that an unused value is ignored. "towns", "minutes" and "accuracy" are
  // tried around their limits, for example 120 accepted and 121 refused, and an unknown or empty
  // action is refused whatever its value.
  const Case cases[] = {
      {"mode", 0, "auto", true},    {"mode", 0, "timer", true},  {"mode", 0, "Auto", false},
      {"mode", 0, "", false},       {"send", 99, "", true},      {"pause", 0, "", true},
      {"reset", 0, "", true},       {"resume", 0, "", true},     {"towns", 0, "", true},
      {"towns", 1, "", true},       {"towns", 2, "", false},     {"minutes", 0, "", false},
      {"minutes", 1, "", true},     {"minutes", 120, "", true},  {"minutes", 121, "", false},
      {"accuracy", 0, "", false},   {"accuracy", 5, "", true},   {"accuracy", 6, "", false},
      {"explode", 1, "", false},    {"", 0, "", false},
  };
  for (const Case& tc : cases) {
    MeterCommand c;
    c.action = tc.action;
    c.value = tc.value;
    c.mode = tc.mode;
    EXPECT_EQ(ValidMeterCommand(c), tc.want) << tc.action << " " << tc.value << " " << tc.mode;
  }
}

TEST(ValidStoreCommand, ByAction) {
  struct Case {
    std::string action;
    int64_t slot;
    int64_t value;
    bool want;
  };
  // "off" with slot 5000 and value 9 passes because that action uses neither. For the slot
  // actions, 0 and 999 are allowed, while -1 and 1000 are not.
  const Case cases[] = {
      {"on", 0, 0, true},        {"off", 5000, 9, true},    {"push", 0, 0, true},     {"anon", 0, 0, true},
      {"anon", 0, 1, true},      {"anon", 0, 2, false},     {"remove", 0, 0, true},   {"remove", 999, 0, true},
      {"remove", 1000, 0, false}, {"rescan", -1, 0, false}, {"restore", 12, 0, true}, {"sell", 0, 0, false},
  };
  for (const Case& tc : cases) {
    LiveStoreCommand c;
    c.action = tc.action;
    c.slot = tc.slot;
    c.value = tc.value;
    EXPECT_EQ(ValidStoreCommand(c), tc.want) << tc.action << " " << tc.slot << " " << tc.value;
  }
}

}  // namespace
}  // namespace bd::protocol
