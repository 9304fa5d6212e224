/*
 * Ties the members of the store records to their JSON keys, with a rule for empty values and a
 * size limit where one applies. StoreHeartbeat and StoreReply are the outer messages; StoreItem
 * appears inside both, so a change to its table affects both directions. The key strings are the
 * contract with the market, while the member names are free to change.
 */
#include "protocol/store.h"

#include "protocol/caps.h"

namespace bd::protocol {

using wire::OmitEmpty;

namespace {

// A store holds at most a few dozen slots; the reply's lists name them.
constexpr wire::Cap kSlots = List(256);

}  // namespace

BD_WIRE_FIELDS(StoreItem,
               BD_FIELD(slot, "slot"),
               BD_FIELD(itemId, "itemId", kRef),
               BD_FIELD(name, "name", kLine),
               BD_FIELD(type, "type", kLine),
               BD_FIELD(stats, "stats", OmitEmpty, kDetails),
               BD_FIELD(price, "price"),
               BD_FIELD(qty, "qty"),
               BD_FIELD(bundle, "bundle", OmitEmpty),
               BD_FIELD(extra, "extra", OmitEmpty, kDetails));

// With OmitEmpty a sale id or seenAt of 0 is not written, so a reader cannot tell 0 from absent.
BD_WIRE_FIELDS(StoreSale,
               BD_FIELD(slot, "slot"),
               BD_FIELD(qty, "qty"),
               BD_FIELD(id, "id", OmitEmpty),
               BD_FIELD(seenAt, "seenAt", OmitEmpty, kUnixMs),
               BD_FIELD(recovered, "recovered", OmitEmpty),
               BD_FIELD(item, "item", OmitEmpty));

// The position is held in optionals, so a store standing at coordinate 0 differs from one whose
// place is not known.
BD_WIRE_FIELDS(StoreHeartbeat,
               BD_FIELD(posX, "posX", OmitEmpty),
               BD_FIELD(posY, "posY", OmitEmpty),
               BD_FIELD(region, "region", OmitEmpty),
               BD_FIELD(server, "server", OmitEmpty),
               BD_FIELD(character, "character"),
               BD_FIELD(mapId, "mapId"),
               BD_FIELD(channel, "channel", OmitEmpty),
               BD_FIELD(title, "title", OmitEmpty),
               BD_FIELD(anonymous, "anonymous", OmitEmpty),
               BD_FIELD(state, "state"),
               BD_FIELD(restarted, "restarted", OmitEmpty),
               BD_FIELD(phantom, "phantom", OmitEmpty),
               BD_FIELD(fresh, "fresh", OmitEmpty),
               BD_FIELD(earned, "earned", OmitEmpty),
               BD_FIELD(sales, "sales", OmitEmpty),
               BD_FIELD(items, "items"),
               BD_FIELD(sold, "sold", OmitEmpty));

// With nothing to report, a reply is as short as {"storeId":5}. The four slot lists share one
// limit; saleIds is a flag despite its plural name and needs none.
BD_WIRE_FIELDS(StoreReply,
               BD_FIELD(storeId, "storeId"),
               BD_FIELD(held, "held", OmitEmpty, Lines(256)),
               BD_FIELD(manual, "manual", OmitEmpty),
               BD_FIELD(removed, "removed", OmitEmpty, kSlots),
               BD_FIELD(resume, "resume", OmitEmpty, kSlots),
               BD_FIELD(noScan, "noScan", OmitEmpty, kSlots),
               BD_FIELD(phantomOk, "phantomOk", OmitEmpty),
               BD_FIELD(viewCards, "viewCards", OmitEmpty),
               BD_FIELD(saleIds, "saleIds", OmitEmpty),
               BD_FIELD(taken, "taken", OmitEmpty, kSlots));

}  // namespace bd::protocol
