// The EXP Stats panels' keys of "widget.json". The per-map panel's place is
// the offset of its top-left from the world map window's, in logical
// pixels, with whether the player put it there: offsets, not a screen
// place, so they are plain keys that no desktop change remaps. The tab and
// the day range are the player's last choice; the opacity is shared by
// both panels. The Records table's sort is kept apart from the other
// tables' ("tableSort"), as its own column key and direction.
//
// "mapOpacity" and "mapBare" are the world map's keys (worldmap/window_keys.h):
// the panels read them there and never declare them again.
#pragma once

#include <cstdint>
#include <string>

#include "settingsfile/key.h"

namespace bd::statswin {

namespace keyrules {
// A tab above Party & level is Records again.
inline int64_t Tab(int64_t v) { return v >= 0 && v <= 2 ? v : 0; }
// A range other than 30, 90 or 365 days is 30 (held as 0).
inline int64_t Range(int64_t v) { return v == 30 || v == 90 || v == 365 ? v : 0; }
// An opacity is 20..100 per cent, or 0 (follow the world map).
inline int64_t Opacity(int64_t v) { return v <= 0 ? 0 : v < 20 ? 20 : v > 100 ? 100 : v; }
// The Records sort is one of its column keys; "level" is held as empty.
inline std::string RecordSort(std::string v) {
  static constexpr std::string_view kKeys[] = {"character", "createdAt", "durationSec", "totalGain", "pctGain",
                                               "avgPerMin", "perHour",   "maxPerMin",   "partyOnMap", "deaths"};
  for (std::string_view k : kKeys)
    if (v == k) return v;
  return {};
}
}  // namespace keyrules

inline const settingsfile::Key<int64_t> kStatsX{"statsX", 0};
inline const settingsfile::Key<int64_t> kStatsY{"statsY", 0};
inline const settingsfile::Key<bool> kStatsPlaced{"statsPlaced", false};
inline const settingsfile::Key<int64_t> kStatsTab{"statsTab", 0, {.check = keyrules::Tab}};
inline const settingsfile::Key<int64_t> kStatsRange{"statsRange", 0, {.check = keyrules::Range}};
inline const settingsfile::Key<int64_t> kStatsOpacity{"statsOpacity", 0, {.check = keyrules::Opacity}};
inline const settingsfile::Key<std::string> kStatsSort{"statsSort", "", {.check = keyrules::RecordSort}};
inline const settingsfile::Key<bool> kStatsSortAsc{"statsSortAsc", false};

}  // namespace bd::statswin

namespace bd::statswin {

// The all-maps window: its tab, the player's offset from the world map's
// top-left (logical pixels) and whether it was set, and the size the
// player kept (logical pixels; 0: the automatic size).
inline const settingsfile::Key<int64_t> kAllStatsTab{"allStatsTab", 0, {.check = [](int64_t v) -> int64_t {
                                                       return v >= 0 && v <= 5 ? v : 0;
                                                     }}};
inline const settingsfile::Key<int64_t> kAllStatsX{"allStatsX", 0};
inline const settingsfile::Key<int64_t> kAllStatsY{"allStatsY", 0};
inline const settingsfile::Key<bool> kAllStatsPlaced{"allStatsPlaced", false};
inline const settingsfile::Key<int64_t> kAllStatsW{"allStatsW", 0};
inline const settingsfile::Key<int64_t> kAllStatsH{"allStatsH", 0};

}  // namespace bd::statswin

namespace bd::statswin {

// The EXP goal, one per client: the target level (0: the default), the
// deadline in Unix ms at 23:59:59 local time (0: the default, rolling 30
// days ahead), whether it was reconciled with the account's goal once, and
// whether a change made since then still waits for the account to take it.
inline const settingsfile::Key<int64_t> kGoalLevel{"goalLevel", 0};
inline const settingsfile::Key<int64_t> kGoalDate{"goalDate", 0};
inline const settingsfile::Key<bool> kGoalSynced{"goalSynced", false};
inline const settingsfile::Key<bool> kGoalPending{"goalPending", false};

}  // namespace bd::statswin
