/*
 * Turns the kept goal level and deadline, where 0 stands for a default, into the values shown,
 * stepped and sent. A press goes through GoalStep, which edits the settings, and then GoalChange,
 * which fixes the target, marks it pending and gives what to send. GoalAdopt takes the account's
 * answer and either overwrites the local goal or returns it for sending. Days are handled as local
 * day numbers and turned into a time only by GoalDayEndOf.
 */
#include "statswin/goalui.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "expstats/expstats.h"
#include "i18n/i18n.h"
#include "statswin/keys.h"
#include "widget/goalcal.h"

namespace bd::statswin {

std::string GoalLeft(double days) {
  if (days < 1) {
    // A day has 240 tenths of an hour: 0.04 days is 9.6 tenths, rounded to 10 and shown as 1.0 h.
    const double tenths = std::round(days * 240);  // halves away from zero
    return i18n::F("{h} h", {"h", fmt::format("{:.1f}", tenths / 10)});
  }
  const auto n = static_cast<int64_t>(std::ceil(days));
  return i18n::N("{n} day", "{n} days", n, std::to_string(n));
}

int64_t GoalDefaultTarget(int64_t level) { return level <= 0 ? 0 : std::min<int64_t>(level + 5, kGoalTopLevel); }

int64_t GoalTarget(const settingsfile::Settings& s, int64_t level) {
  const int64_t kept = s.Get(kGoalLevel);
  return kept > 0 ? kept : GoalDefaultTarget(level);
}

int64_t GoalDayEndOf(int64_t day, const Zone& zone) {
  // Noon of the day lies on it whatever the clock does at either end.
  const int64_t noon = expstats::Midnight(day, zone) + 12 * 3'600'000LL;
  return widget::CalDayEnd({noon, &zone}).ms;
}

int64_t GoalDeadline(int64_t now, const settingsfile::Settings& s, const Zone& zone) {
  if (const int64_t kept = s.Get(kGoalDate); kept > 0) return kept;
  // The default is worked out anew and not stored, so it moves on with now until a step keeps a
  // date.
  return GoalDayEndOf(expstats::LocalDay(now, zone) + 30, zone);
}

int64_t GoalDayEnd(std::string_view date, const Zone& zone) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return 0;
  int y = 0;
  unsigned m = 0, d = 0;
  auto num = [&date](size_t at, size_t n, auto& out) {
    const char* b = date.data() + at;
    const auto [end, ec] = std::from_chars(b, b + n, out);
    // The number must fill its whole field: a stray character inside it stops from_chars early and
    // the date is refused.
    return ec == std::errc{} && end == b + n;
  };
  if (!num(0, 4, y) || !num(5, 2, m) || !num(8, 2, d)) return 0;
  using namespace std::chrono;
  const year_month_day ymd{year{y}, month{m}, day{d}};
  // Refuses dates the calendar lacks, such as 2025-02-30, which passes the digit checks.
  if (!ymd.ok()) return 0;
  return GoalDayEndOf(sys_days{ymd}.time_since_epoch().count(), zone);
}

std::string GoalDay(int64_t ms, const Zone& zone) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days{days{expstats::LocalDay(ms, zone)}}};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                     static_cast<unsigned>(ymd.day()));
}

bool GoalStep(std::string_view key, settingsfile::Settings& s, int64_t level, int64_t now, const Zone& zone) {
  if (key == "lv-" || key == "lv+") {
    const int64_t t = GoalTarget(s, level) + (key == "lv+" ? 1 : -1);
    // The cap is applied last so that it wins over the floor: at level 250 the floor is 251, yet
    // the result is 250.
    const int64_t v = std::min<int64_t>(kGoalTopLevel, std::max<int64_t>({t, level + 1, 2}));
    // Compared with the stored value, not the effective one: a default target of 250 at level 248
    // is still written on "lv+", as 0 is what was stored.
    if (v == s.Get(kGoalLevel)) return false;
    s.Set(kGoalLevel, v);
    return true;
  }
  if (key == "day-" || key == "day+") {
    const int64_t day = expstats::LocalDay(GoalDeadline(now, s, zone), zone) + (key == "day+" ? 1 : -1);
    const int64_t d = GoalDayEndOf(day, zone);
    if (d <= now) return false;  // never into the past
    s.Set(kGoalDate, d);
    return true;
  }
  if (key == "reset") {
    s.Set(kGoalLevel, int64_t{0});
    s.Set(kGoalDate, int64_t{0});
    return true;
  }
  return false;
}

std::optional<GoalSend> GoalChange(settingsfile::Settings& s, bool reset, int64_t level, int64_t now,
                                   const Zone& zone) {
  // After the first reconciliation a change waits for the account to take
  // it; until then the account's answer does not replace it.
  if (s.Get(kGoalSynced)) s.Set(kGoalPending, true);
  // Relies on GoalStep having cleared the level and the date already; nothing is cleared here.
  if (reset) return GoalSend{0, ""};
  const int64_t target = GoalTarget(s, level);
  // Keeping the target stops a default from following the level: at level 60 it is fixed at 65 and
  // stays there after a level up.
  s.Set(kGoalLevel, target);
  if (target < 2) return std::nullopt;
  return GoalSend{target, GoalDay(GoalDeadline(now, s, zone), zone)};
}

std::optional<GoalSend> GoalAdopt(const std::optional<protocol::ExpGoal>& account, settingsfile::Settings& s,
                                  int64_t level, int64_t now, const Zone& zone) {
  // The decisions below read this copy, because s is changed along the way.
  const settingsfile::Settings old = s;
  const bool wasSynced = old.Get(kGoalSynced);
  s.Set(kGoalSynced, true);
  // A change the account has not taken yet stays, and is sent again.
  if (wasSynced && old.Get(kGoalPending)) {
    // A pending change with neither level nor date kept can only be read as a reset.
    const bool reset = old.Get(kGoalLevel) <= 0 && old.Get(kGoalDate) <= 0;
    if (reset) {
      // The account has no goal either: the reset arrived.
      if (!account) s.Set(kGoalPending, false);
      return account ? std::optional<GoalSend>(GoalSend{0, ""}) : std::nullopt;
    }
    const int64_t target = GoalTarget(old, level);
    if (target < 2) return std::nullopt;
    return GoalSend{target, GoalDay(GoalDeadline(now, old, zone), zone)};
  }
  s.Set(kGoalPending, false);
  if (account) {
    s.Set(kGoalLevel, account->level);
    // A date that does not parse gives 0, which means the default deadline.
    s.Set(kGoalDate, GoalDayEnd(account->date, zone));
    return std::nullopt;
  }
  // Once reconciled, an account without a goal means the goal is gone, so the local one goes too.
  // Before that, a local goal is kept and sent up below.
  if (wasSynced || (old.Get(kGoalLevel) <= 0 && old.Get(kGoalDate) <= 0)) {
    s.Set(kGoalLevel, int64_t{0});
    s.Set(kGoalDate, int64_t{0});
    return std::nullopt;
  }
  const int64_t target = GoalTarget(old, level);
  if (target < 2) return std::nullopt;
  return GoalSend{target, GoalDay(GoalDeadline(now, old, zone), zone)};
}

}  // namespace bd::statswin
