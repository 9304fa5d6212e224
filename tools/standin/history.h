// The stand-in's invented EXP history: a year of runs over its maps, so the
// statistics panels have something to show when the client is tried by
// hand. The same maps and time give the same rows.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/stats.h"

namespace bd::standin {

// InventedHistory is days of runs ending at nowMs over maps maps (column 1
// is the map's index): most days hold one to three runs, the level climbs
// through the year, parties come and go.
std::vector<protocol::HistoryRow> InventedHistory(int maps, int64_t nowMs, int days = 365);

}  // namespace bd::standin
