// The stand-in's invented EXP history: a year of runs over its maps, so the
// statistics panels have something to show when the client is tried by
// hand. The same maps and time give the same rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/stats.h"

namespace bd::standin {

// InventedHistory is days of runs ending at nowMs over maps maps (column 1
// is the map's index): most days hold one to three runs, the level climbs
// through the year, parties come and go.
// Some rows carry no party size (0): the client could not read it then.
std::vector<protocol::HistoryRow> InventedHistory(int maps, int64_t nowMs, int days = 365);

// InventedCharacters is the account's characters: the live one first, then
// two more.
std::vector<std::string> InventedCharacters(const std::string& live);

// InventedCharacterOf is which of the characters played a history row (its
// index), the same for the same row.
int InventedCharacterOf(const protocol::HistoryRow& row, int characters);

// InventedRuns is the runs the characters left stored on a map over the
// last weeks before nowMs, across a few levels, solo and in parties; the
// last character has none, so the panel has someone without runs.
std::vector<protocol::StoredMeasurement> InventedRuns(const std::string& mapId, const std::string& mapName,
                                                      const std::vector<std::string>& characters, int64_t nowMs);

// InventedBundle is one map's statistics as the stand-in answers them: the
// map (index mapIndex of the history's maps; -1 for none) with the rows of
// the history that are the map's, each given to one of the characters of
// live's account; with runs, the invented runs and sent (the runs the
// client sent) are its stored runs; and each character's totals of them.
protocol::MapStatsBundle InventedBundle(const std::string& mapId, const std::string& mapName, int mapIndex,
                                        const std::string& live, const std::vector<protocol::HistoryRow>& history,
                                        int64_t nowMs, bool withRuns, std::vector<protocol::StoredMeasurement> sent);

}  // namespace bd::standin
