/*
 * Ties the members of the account records to their JSON keys, so the header can hold plain structs
 * and the wire library does the reading and writing. The options after a key say how an empty
 * value is treated. Limits on content, such as Lines(256), stand only on the share result and the
 * favourites.
 */
#include "protocol/account.h"

#include "protocol/caps.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

BD_WIRE_FIELDS(LanguageBody, BD_FIELD(language, "language"));
BD_WIRE_FIELDS(PriceSourceBody, BD_FIELD(source, "source"));
BD_WIRE_FIELDS(JoinPhasesBody, BD_FIELD(joinPhases, "joinPhases"));
// False is a real choice here, so the key has no OmitEmpty that could drop it.
BD_WIRE_FIELDS(MapPhaseGroupsBody, BD_FIELD(closed, "closed"));

BD_WIRE_FIELDS(DeviceTokenRequest,
               BD_FIELD(code, "code"),
               BD_FIELD(name, "name"),
               BD_FIELD(verifier, "verifier"));

BD_WIRE_FIELDS(DeviceTokenAnswer,
               BD_FIELD(token, "Token"),
               BD_FIELD(email, "Email"));

// A quest share still carries mapId, as an empty text, while a map share has no questId key.
BD_WIRE_FIELDS(ShareRequest,
               BD_FIELD(mapId, "mapId"),
               BD_FIELD(to, "to"),
               BD_FIELD(questId, "questId", OmitEmpty));

// A missing failed key means that no player's share failed.
BD_WIRE_FIELDS(ShareResult,
               BD_FIELD(shared, "shared", NullEmpty, Lines(256)),
               BD_FIELD(notFound, "notFound", NullEmpty, Lines(256)),
               BD_FIELD(failed, "failed", OmitEmpty, Lines(256)),
               BD_FIELD(note, "note", kText));

BD_WIRE_FIELDS(Favourite,
               BD_FIELD(mapId, "mapId", kRef),
               BD_FIELD(alias, "alias", OmitEmpty, kLine),
               BD_FIELD(addedAt, "addedAt", kUnixMs),
               BD_FIELD(name, "name", OmitEmpty, kLine));

BD_WIRE_FIELDS(Favourites,
               BD_FIELD(maps, "maps", NullEmpty, List(1'000)),
               BD_FIELD(max, "max"));

BD_WIRE_FIELDS(FavouriteStar, BD_FIELD(alias, "alias"));

BD_WIRE_FIELDS(FavouritesOrder, BD_FIELD(order, "order", NullEmpty));

// With OmitEmpty a level bound of 0 is not written, so 0 and no bound are the same thing to the
// reader.
BD_WIRE_FIELDS(QuestPin,
               BD_FIELD(id, "id"),
               BD_FIELD(pinnedAt, "pinnedAt"),
               BD_FIELD(name, "name", OmitEmpty),
               BD_FIELD(lvMin, "lvMin", OmitEmpty),
               BD_FIELD(lvMax, "lvMax", OmitEmpty));

BD_WIRE_FIELDS(QuestPins,
               BD_FIELD(character, "character"),
               BD_FIELD(pins, "pins", NullEmpty),
               BD_FIELD(max, "max"));

BD_WIRE_FIELDS(QuestPinsOrder,
               BD_FIELD(character, "character"),
               BD_FIELD(order, "order", NullEmpty));

}  // namespace bd::protocol
