#include "protocol/store.h"

namespace bd::protocol {

using wire::OmitEmpty;

BD_WIRE_FIELDS(StoreItem,
               BD_FIELD(slot, "slot"),
               BD_FIELD(itemId, "itemId"),
               BD_FIELD(name, "name"),
               BD_FIELD(type, "type"),
               BD_FIELD(stats, "stats", OmitEmpty),
               BD_FIELD(price, "price"),
               BD_FIELD(qty, "qty"),
               BD_FIELD(bundle, "bundle", OmitEmpty),
               BD_FIELD(extra, "extra", OmitEmpty));

BD_WIRE_FIELDS(StoreSale,
               BD_FIELD(slot, "slot"),
               BD_FIELD(qty, "qty"),
               BD_FIELD(id, "id", OmitEmpty),
               BD_FIELD(seenAt, "seenAt", OmitEmpty),
               BD_FIELD(recovered, "recovered", OmitEmpty),
               BD_FIELD(item, "item", OmitEmpty));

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

BD_WIRE_FIELDS(StoreReply,
               BD_FIELD(storeId, "storeId"),
               BD_FIELD(held, "held", OmitEmpty),
               BD_FIELD(manual, "manual", OmitEmpty),
               BD_FIELD(removed, "removed", OmitEmpty),
               BD_FIELD(resume, "resume", OmitEmpty),
               BD_FIELD(noScan, "noScan", OmitEmpty),
               BD_FIELD(phantomOk, "phantomOk", OmitEmpty),
               BD_FIELD(viewCards, "viewCards", OmitEmpty),
               BD_FIELD(saleIds, "saleIds", OmitEmpty),
               BD_FIELD(taken, "taken", OmitEmpty));

}  // namespace bd::protocol
