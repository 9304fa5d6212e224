// The EXP goal as the all-maps window keeps it: the defaults (five levels up
// by the day 30 days ahead), the deadline and its days, the time left as
// text, the player's steps of the level and the day, and the reconciling
// with the account's goal. Pure functions over a copy of the settings; the
// window applies them under the widget's lock and saves and sends after.
//
// A change the player made after the first reconciliation is marked
// pending ("goalPending") until the account took it; while it is, the
// account's answer never replaces it: the local goal is sent again instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/zone.h"
#include "protocol/stats.h"
#include "settingsfile/settings.h"

namespace bd::statswin {

inline constexpr int64_t kGoalTopLevel = 250;

// GoalLeft is the time left: "12.0 h" below a day, else "2 days".
std::string GoalLeft(double days);
// GoalDefaultTarget is the level + 5, at most 250; 0 for an unknown level.
int64_t GoalDefaultTarget(int64_t level);
// GoalTarget is the kept target, or the default one.
int64_t GoalTarget(const settingsfile::Settings& s, int64_t level);
// GoalDayEndOf is 23:59:59 of the local day number day (days since
// 1970-01-01) in zone, Unix ms.
int64_t GoalDayEndOf(int64_t day, const Zone& zone);
// GoalDeadline is the kept deadline, or 23:59:59 of the day 30 days after
// now's day, Unix ms.
int64_t GoalDeadline(int64_t now, const settingsfile::Settings& s, const Zone& zone);
// GoalDayEnd is 23:59:59 of a "YYYY-MM-DD" date in zone; 0 for a text that
// is no such date.
int64_t GoalDayEnd(std::string_view date, const Zone& zone);
// GoalDay is the local date of ms as "YYYY-MM-DD".
std::string GoalDay(int64_t ms, const Zone& zone);

// GoalStep applies a "goal" press ("lv-", "lv+", "day-", "day+", "reset")
// to the settings; false for any other key or a step that changes nothing.
bool GoalStep(std::string_view key, settingsfile::Settings& s, int64_t level, int64_t now, const Zone& zone);

// GoalSend is what goes up to the account after a change: the level (0 for
// a reset) and the day ("" for a reset); none when nothing may be sent.
struct GoalSend {
  int64_t level = 0;
  std::string day;
  friend bool operator==(const GoalSend&, const GoalSend&) = default;
};
// GoalChange finishes a player's change in the settings: the target kept
// (written back) and, after the first reconciliation, marked pending; and
// what to send (none below level 2 unless a reset).
std::optional<GoalSend> GoalChange(settingsfile::Settings& s, bool reset, int64_t level, int64_t now,
                                   const Zone& zone);
// GoalAdopt reconciles the account's goal (none: it has none) with the
// settings; what to send when the local goal must go up.
std::optional<GoalSend> GoalAdopt(const std::optional<protocol::ExpGoal>& account, settingsfile::Settings& s,
                                  int64_t level, int64_t now, const Zone& zone);

}  // namespace bd::statswin
