#include "statswin/goalui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "expstats/expstats.h"
#include "expstats/testrows_test.h"
#include "statswin/fixture_test.h"
#include "statswin/keys.h"

namespace bd::statswin {
namespace {
namespace goalui_test {

using fixture::kNow;

TEST(Goal, LevelStepsAndTheirBounds) {
  const std::unique_ptr<Zone> utc = LoadZone("UTC");
  struct Case {
    int64_t level, kept;
    std::string key;
    int64_t stored;
  };
  const Case cases[] = {
      {248, 0, "lv+", 250}, {248, 0, "lv-", 249},  // the default target of 248 is 250
      {250, 0, "lv-", 250}, {250, 0, "lv+", 250},  // the floor of level + 1 is capped too
      {100, 0, "lv-", 104}, {100, 0, "lv+", 106},  {100, 101, "lv-", 101},  // never below level + 1
      {0, 0, "lv-", 2},     {0, 0, "lv+", 2},      // an unknown level
  };
  for (const Case& c : cases) {
    settingsfile::Settings s;
    s.Set(kGoalLevel, c.kept);
    GoalStep(c.key, s, c.level, kNow, *utc);
    EXPECT_EQ(s.Get(kGoalLevel), c.stored) << c.level << " " << c.key;
  }
  EXPECT_EQ(GoalDefaultTarget(248), 250);
  EXPECT_EQ(GoalDefaultTarget(0), 0);
  EXPECT_EQ(GoalDefaultTarget(40), 45);
}

TEST(Goal, TimeLeft) {
  const std::pair<double, std::string> cases[] = {
      {0.5, "12.0 h"}, {0.04, "1.0 h"}, {0.0, "0.0 h"}, {1.2, "2 days"}, {1.0, "1 day"}, {6.01, "7 days"},
  };
  for (const auto& [days, text] : cases) EXPECT_EQ(GoalLeft(days), text) << days;
}

// The deadline keeps 23:59:59 as a day is stepped across the clock's
// changes (Berlin: 30 March and 26 October 2025).
TEST(Goal, DaysKeepTheirEndAcrossClockChanges) {
  const std::unique_ptr<Zone> berlin = LoadZone("Europe/Berlin");
  using expstats::testrows::LocalMsOfDay;
  const int64_t before = 1'740'000'000'000;  // 2025-02-19
  struct Case {
    std::string from, key, to;
  };
  const Case cases[] = {
      {"2025-03-29", "day+", "2025-03-30"}, {"2025-03-31", "day-", "2025-03-30"},
      {"2025-10-25", "day+", "2025-10-26"}, {"2025-10-27", "day-", "2025-10-26"},
      {"2025-12-31", "day+", "2026-01-01"},
  };
  for (const Case& c : cases) {
    settingsfile::Settings s;
    s.Set(kGoalDate, GoalDayEnd(c.from, *berlin));
    ASSERT_TRUE(GoalStep(c.key, s, 40, before, *berlin));
    EXPECT_EQ(GoalDay(s.Get(kGoalDate), *berlin), c.to) << c.from;
    EXPECT_EQ(LocalMsOfDay(*berlin, s.Get(kGoalDate)), (23 * 3600 + 59 * 60 + 59) * 1000LL) << c.from;
  }
  // Never into the past: a deadline today stays.
  const std::unique_ptr<Zone> utc = LoadZone("UTC");
  settingsfile::Settings s;
  s.Set(kGoalDate, GoalDayEnd(GoalDay(kNow, *utc), *utc));
  EXPECT_FALSE(GoalStep("day-", s, 40, kNow, *utc));
  EXPECT_EQ(GoalDay(s.Get(kGoalDate), *utc), "2025-06-10");
  // The default rolls 30 days ahead.
  EXPECT_EQ(GoalDay(GoalDeadline(kNow, {}, *utc), *utc), "2025-07-10");
  EXPECT_EQ(GoalDayEnd("2025-02-30", *utc), 0);
  EXPECT_EQ(GoalDayEnd("soon", *utc), 0);
}

TEST(Goal, ChangesAndResets) {
  const std::unique_ptr<Zone> utc = LoadZone("UTC");
  settingsfile::Settings s;
  // A first change keeps the default target and sends it with the rolling
  // deadline; nothing pends before the first reconciliation.
  auto sent = GoalChange(s, false, 60, kNow, *utc);
  EXPECT_EQ(sent, (GoalSend{65, "2025-07-10"}));
  EXPECT_EQ(s.Get(kGoalLevel), 65);
  EXPECT_FALSE(s.Get(kGoalPending));
  // A reset sends level 0 with no date; after the reconciliation it pends.
  s.Set(kGoalSynced, true);
  GoalStep("reset", s, 60, kNow, *utc);
  sent = GoalChange(s, true, 60, kNow, *utc);
  EXPECT_EQ(sent, (GoalSend{0, ""}));
  EXPECT_EQ(s.Get(kGoalLevel), 0);
  EXPECT_EQ(s.Get(kGoalDate), 0);
  EXPECT_TRUE(s.Get(kGoalPending));
  // With the level unknown nothing below level 2 goes up.
  settingsfile::Settings none;
  EXPECT_EQ(GoalChange(none, false, 0, kNow, *utc), std::nullopt);
}

TEST(Goal, TheAccountsGoalAgainstTheLocalOne) {
  const std::unique_ptr<Zone> utc = LoadZone("UTC");
  const protocol::ExpGoal account{.level = 70, .date = "2025-09-01", .pct = 0, .updatedAt = 0};
  // Before the first reconciliation the account's goal replaces a local
  // one without sending anything.
  settingsfile::Settings s;
  s.Set(kGoalLevel, int64_t{55});
  EXPECT_EQ(GoalAdopt(account, s, 50, kNow, *utc), std::nullopt);
  EXPECT_EQ(s.Get(kGoalLevel), 70);
  EXPECT_EQ(GoalDay(s.Get(kGoalDate), *utc), "2025-09-01");
  EXPECT_TRUE(s.Get(kGoalSynced));
  // A local goal never reconciled and no goal on the account: sent up once.
  settingsfile::Settings local;
  local.Set(kGoalLevel, int64_t{58});
  EXPECT_EQ(GoalAdopt(std::nullopt, local, 50, kNow, *utc), (GoalSend{58, "2025-07-10"}));
  // After it, a change whose save failed meets the account's old goal at
  // the next history read: it stays and is sent again.
  GoalStep("lv+", s, 50, kNow, *utc);
  ASSERT_TRUE(GoalChange(s, false, 50, kNow, *utc));
  ASSERT_TRUE(s.Get(kGoalPending));
  EXPECT_EQ(GoalAdopt(account, s, 50, kNow, *utc), (GoalSend{71, "2025-09-01"}));
  EXPECT_EQ(s.Get(kGoalLevel), 71);
  EXPECT_TRUE(s.Get(kGoalPending));
  EXPECT_EQ(GoalAdopt(std::nullopt, s, 50, kNow, *utc), (GoalSend{71, "2025-09-01"})) << "also against none";
  // Once the account took it (the saver's acknowledgement clears the mark),
  // "no goal on the account" clears it.
  s.Set(kGoalPending, false);
  EXPECT_EQ(GoalAdopt(std::nullopt, s, 50, kNow, *utc), std::nullopt);
  EXPECT_EQ(s.Get(kGoalLevel), 0);
  EXPECT_EQ(s.Get(kGoalDate), 0);
  // An account date that is no date is the default deadline.
  settingsfile::Settings bad;
  EXPECT_EQ(GoalAdopt(protocol::ExpGoal{.level = 60, .date = "next week", .pct = 0, .updatedAt = 0}, bad, 50, kNow,
                      *utc),
            std::nullopt);
  EXPECT_EQ(bad.Get(kGoalDate), 0);
}

}  // namespace goalui_test
}  // namespace
}  // namespace bd::statswin
