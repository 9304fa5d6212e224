/*
 * Binds the status poll's answer, and the settings, commands and counts nested in it, to their
 * wire keys. ClientStatus comes last and draws the other records together.
 */
#include "protocol/status.h"

namespace bd::protocol {

using wire::OmitEmpty;

// Both intervals are written even at 0. The optional members keep "not given" apart from a real
// false or 0, which a plain member could not do.
BD_WIRE_FIELDS(Settings,
               BD_FIELD(captureMs, "captureMs"),
               BD_FIELD(uiRefreshMs, "uiRefreshMs"),
               BD_FIELD(language, "language", OmitEmpty),
               BD_FIELD(priceSource, "priceSource", OmitEmpty),
               BD_FIELD(joinPhases, "joinPhases", OmitEmpty),
               BD_FIELD(mapPhaseGroupsClosed, "mapPhaseGroupsClosed", OmitEmpty));

BD_WIRE_FIELDS(UpdatePush, BD_FIELD(version, "version"));

BD_WIRE_FIELDS(BellCount,
               BD_FIELD(unread, "unread"),
               BD_FIELD(rev, "rev"));

// A value of 0 has no "value" key and comes back as the member's default 0.
BD_WIRE_FIELDS(MeterCommand,
               BD_FIELD(id, "id"),
               BD_FIELD(action, "action"),
               BD_FIELD(value, "value", OmitEmpty),
               BD_FIELD(mode, "mode", OmitEmpty));

// Zero is meaningful here yet still dropped: "anon" switched off travels without "value", and slot
// 0 without "slot". Readers get the right number only because both members default to 0, so those
// defaults must stay.
BD_WIRE_FIELDS(LiveStoreCommand,
               BD_FIELD(id, "id"),
               BD_FIELD(action, "action"),
               BD_FIELD(slot, "slot", OmitEmpty),
               BD_FIELD(value, "value", OmitEmpty));

// The flags for a known map, paused and closed are always written, while the other flags appear
// only when true, so their absence means false. An unset "mapStats", "update" or "bell" is left
// out as well.
BD_WIRE_FIELDS(ClientStatus,
               BD_FIELD(mapId, "mapId"),
               BD_FIELD(mapName, "mapName"),
               BD_FIELD(mapGroup, "mapGroup", OmitEmpty),
               BD_FIELD(known, "known"),
               BD_FIELD(paused, "paused"),
               BD_FIELD(closed, "closed"),
               BD_FIELD(uptimeSec, "uptimeSec"),
               BD_FIELD(mapStats, "mapStats", OmitEmpty),
               BD_FIELD(settings, "settings"),
               BD_FIELD(signIn, "signIn", OmitEmpty),
               BD_FIELD(user, "user", OmitEmpty),
               BD_FIELD(pcSignedIn, "pcSignedIn", OmitEmpty),
               BD_FIELD(update, "update", OmitEmpty),
               BD_FIELD(safeMap, "safeMap", OmitEmpty),
               BD_FIELD(tracking, "tracking", OmitEmpty),
               BD_FIELD(master, "master", OmitEmpty),
               BD_FIELD(picture, "picture", OmitEmpty),
               BD_FIELD(gameDataAsk, "gameDataAsk", OmitEmpty),
               BD_FIELD(dataRev, "dataRev", OmitEmpty),
               BD_FIELD(meterWanted, "meterWanted", OmitEmpty),
               BD_FIELD(meterCommands, "meterCommands", OmitEmpty),
               BD_FIELD(storeWanted, "storeWanted", OmitEmpty),
               BD_FIELD(storeCommands, "storeCommands", OmitEmpty),
               BD_FIELD(bell, "bell", OmitEmpty),
               BD_FIELD(nexonPatch, "nexonPatch", OmitEmpty));

}  // namespace bd::protocol
