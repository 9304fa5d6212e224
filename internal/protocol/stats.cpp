/*
 * Binds the EXP statistics and the EXP goal to their wire keys. Per-map totals, the map list and
 * the history each have their own answer, with lists written as null when empty. The goal has
 * separate records for reading and saving, because they differ in which keys may be absent.
 */
#include "protocol/stats.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

// Every total is written even at 0, so a map without deaths says so explicitly.
BD_WIRE_FIELDS(MapStats,
               BD_FIELD(mapId, "mapId"),
               BD_FIELD(mapName, "mapName"),
               BD_FIELD(measurements, "measurements"),
               BD_FIELD(durationSec, "durationSec"),
               BD_FIELD(samples, "samples"),
               BD_FIELD(totalGain, "totalGain"),
               BD_FIELD(avgPerSec, "avgPerSec"),
               BD_FIELD(avgPerMin, "avgPerMin"),
               BD_FIELD(perHour, "perHour"),
               BD_FIELD(maxPerMin, "maxPerMin"),
               BD_FIELD(minPerMin, "minPerMin"),
               BD_FIELD(levelUps, "levelUps"),
               BD_FIELD(deaths, "deaths"),
               BD_FIELD(lastAt, "lastAt"));

BD_WIRE_FIELDS(MapStatsBundle,
               BD_FIELD(mapId, "mapId"),
               BD_FIELD(mapName, "mapName"),
               BD_FIELD(live, "live"),
               BD_FIELD(characters, "characters", NullEmpty),
               BD_FIELD(stats, "stats", NullEmpty),
               BD_FIELD(records, "records", NullEmpty),
               BD_FIELD(since, "since"),
               BD_FIELD(rows, "rows", NullEmpty));

// The entries of "chars" are positions in the "characters" list of the same answer: with
// characters A and B, a value of 1 means B. Reordering or filtering that list without rewriting
// these indexes would credit data to the wrong character.
BD_WIRE_FIELDS(StatsMapItem,
               BD_FIELD(id, "id"),
               BD_FIELD(chars, "chars", NullEmpty));

BD_WIRE_FIELDS(StatsMaps,
               BD_FIELD(live, "live"),
               BD_FIELD(characters, "characters", NullEmpty),
               BD_FIELD(maps, "maps", NullEmpty));

BD_WIRE_FIELDS(HistoryMap,
               BD_FIELD(id, "id"),
               BD_FIELD(name, "name"));

BD_WIRE_FIELDS(StatsHistory,
               BD_FIELD(character, "character"),
               BD_FIELD(since, "since"),
               BD_FIELD(maps, "maps", NullEmpty),
               BD_FIELD(rows, "rows", NullEmpty));

BD_WIRE_FIELDS(ExpGoal,
               BD_FIELD(level, "level"),
               BD_FIELD(date, "date"),
               BD_FIELD(pct, "pct"),
               BD_FIELD(updatedAt, "updatedAt", OmitEmpty));

// There is no OmitEmpty on "goal", so a character without one gets an explicit null.
BD_WIRE_FIELDS(ExpGoalAnswer,
               BD_FIELD(character, "character"),
               BD_FIELD(goal, "goal"));

// Unlike in ExpGoal, "pct" is optional here, so an unset percentage is left out instead of being
// sent as 0.
BD_WIRE_FIELDS(ExpGoalPut,
               BD_FIELD(character, "character", OmitEmpty),
               BD_FIELD(level, "level"),
               BD_FIELD(date, "date"),
               BD_FIELD(pct, "pct", OmitEmpty));

}  // namespace bd::protocol
