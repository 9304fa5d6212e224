/*
 * Gives the run and the stored run one shared list of JSON keys, so the two cannot drift apart.
 * The list is a macro that each record's table expands, and it is undefined again at the end. No
 * entry carries a flag for empty values, so a run with no deaths still writes "deaths":0.
 */
#include "protocol/measurement.h"

#include "protocol/embed.h"

namespace bd::protocol {

// The run's keys, shared by the run and the stored run.
#define BD_MEASUREMENT_FIELDS                                     \
  BD_EMBEDDED_FIELD(Measurement, character, "character"),         \
      BD_EMBEDDED_FIELD(Measurement, mapId, "mapId"),             \
      BD_EMBEDDED_FIELD(Measurement, mapName, "mapName"),         \
      BD_EMBEDDED_FIELD(Measurement, startedAt, "startedAt"),     \
      BD_EMBEDDED_FIELD(Measurement, endedAt, "endedAt"),         \
      BD_EMBEDDED_FIELD(Measurement, durationSec, "durationSec"), \
      BD_EMBEDDED_FIELD(Measurement, samples, "samples"),         \
      BD_EMBEDDED_FIELD(Measurement, totalGain, "totalGain"),     \
      BD_EMBEDDED_FIELD(Measurement, avgPerSec, "avgPerSec"),     \
      BD_EMBEDDED_FIELD(Measurement, avgPerMin, "avgPerMin"),     \
      BD_EMBEDDED_FIELD(Measurement, perHour, "perHour"),         \
      BD_EMBEDDED_FIELD(Measurement, maxPerMin, "maxPerMin"),     \
      BD_EMBEDDED_FIELD(Measurement, minPerMin, "minPerMin"),     \
      BD_EMBEDDED_FIELD(Measurement, fullMinutes, "fullMinutes"), \
      BD_EMBEDDED_FIELD(Measurement, levelUps, "levelUps"),       \
      BD_EMBEDDED_FIELD(Measurement, deaths, "deaths"),           \
      BD_EMBEDDED_FIELD(Measurement, suspects, "suspects"),       \
      BD_EMBEDDED_FIELD(Measurement, levelStart, "levelStart"),   \
      BD_EMBEDDED_FIELD(Measurement, levelEnd, "levelEnd"),       \
      BD_EMBEDDED_FIELD(Measurement, pctGain, "pctGain"),         \
      BD_EMBEDDED_FIELD(Measurement, partyOnMap, "partyOnMap")

BD_WIRE_FIELDS(Measurement, BD_MEASUREMENT_FIELDS);

// id and createdAt are written first because they stand before the macro. Each shared entry names
// Measurement, since that base declares the member and StoredMeasurement just inherits it. A key
// added to the macro reaches both records.
BD_WIRE_FIELDS(StoredMeasurement,
               BD_FIELD(id, "id"),
               BD_FIELD(createdAt, "createdAt"),
               BD_MEASUREMENT_FIELDS);

#undef BD_MEASUREMENT_FIELDS

}  // namespace bd::protocol
