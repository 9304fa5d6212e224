#include "protocol/market.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

BD_WIRE_FIELDS(MarketStatRow,
               BD_FIELD(stat, "stat"),
               BD_FIELD(clean, "clean", OmitEmpty),
               BD_FIELD(value, "value", OmitEmpty),
               BD_FIELD(bonus, "bonus", OmitEmpty));

BD_WIRE_FIELDS(MarketListing,
               BD_FIELD(id, "id"),
               BD_FIELD(itemId, "itemId"),
               BD_FIELD(name, "name"),
               BD_FIELD(type, "type"),
               BD_FIELD(stats, "stats", OmitEmpty),
               BD_FIELD(extra, "extra", OmitEmpty),
               BD_FIELD(rarity, "rarity"),
               BD_FIELD(price, "price"),
               BD_FIELD(qty, "qty"),
               BD_FIELD(bundle, "bundle"),
               BD_FIELD(listedAt, "listedAt"),
               BD_FIELD(mapId, "mapId"),
               BD_FIELD(channel, "channel"),
               BD_FIELD(title, "title", OmitEmpty),
               BD_FIELD(seller, "seller", OmitEmpty),
               BD_FIELD(posX, "posX", OmitEmpty),
               BD_FIELD(posY, "posY", OmitEmpty),
               BD_FIELD(storeId, "storeId"),
               BD_FIELD(storeOpen, "storeOpen"),
               BD_FIELD(storeState, "storeState", OmitEmpty),
               BD_FIELD(storeSince, "storeSince", OmitEmpty),
               BD_FIELD(storeUntil, "storeUntil", OmitEmpty),
               BD_FIELD(soldAt, "soldAt", OmitEmpty),
               BD_FIELD(reqLevel, "reqLevel", OmitEmpty),
               BD_FIELD(job, "job", OmitEmpty),
               BD_FIELD(mapName, "mapName", OmitEmpty),
               BD_FIELD(minimap, "minimap", OmitEmpty),
               BD_FIELD(icon, "icon", OmitEmpty),
               BD_FIELD(bonusTotal, "bonusTotal", OmitEmpty),
               BD_FIELD(upgradesLeft, "upgradesLeft"),
               BD_FIELD(cleanSlots, "cleanSlots", OmitEmpty),
               BD_FIELD(plus, "plus", OmitEmpty),
               BD_FIELD(rows, "rows", OmitEmpty));

BD_WIRE_FIELDS(MarketPage,
               BD_FIELD(items, "items", NullEmpty),
               BD_FIELD(next, "next", OmitEmpty),
               BD_FIELD(stamp, "stamp", OmitEmpty));

BD_WIRE_FIELDS(MarketItemSale,
               BD_FIELD(soldAt, "soldAt"),
               BD_FIELD(price, "price"),
               BD_FIELD(bundle, "bundle"),
               BD_FIELD(units, "units"),
               BD_FIELD(total, "total"),
               BD_FIELD(rarity, "rarity", OmitEmpty),
               BD_FIELD(extra, "extra", OmitEmpty));

BD_WIRE_FIELDS(MarketItemDay,
               BD_FIELD(day, "day"),
               BD_FIELD(sales, "sales"),
               BD_FIELD(units, "units"),
               BD_FIELD(mesos, "mesos"),
               BD_FIELD(median, "median", OmitEmpty),
               BD_FIELD(min, "min", OmitEmpty),
               BD_FIELD(max, "max", OmitEmpty),
               BD_FIELD(lowAsk, "lowAsk", OmitEmpty),
               BD_FIELD(asks, "asks"),
               BD_FIELD(newListings, "newListings"),
               BD_FIELD(open, "open", OmitEmpty),
               BD_FIELD(close, "close", OmitEmpty));

BD_WIRE_FIELDS(MarketSourcePrice,
               BD_FIELD(day, "day"),
               BD_FIELD(price, "price"),
               BD_FIELD(lowAsk, "lowAsk", OmitEmpty),
               BD_FIELD(samples, "samples"),
               BD_FIELD(lastSale, "lastSale", OmitEmpty),
               BD_FIELD(low, "low", OmitEmpty),
               BD_FIELD(high, "high", OmitEmpty));

BD_WIRE_FIELDS(MarketOutside,
               BD_FIELD(source, "source"),
               BD_FIELD(title, "title"),
               BD_FIELD(link, "link"),
               BD_FIELD(kind, "kind", OmitEmpty),
               BD_FIELD(days, "days", NullEmpty),
               BD_FIELD(latest, "latest", OmitEmpty));

BD_WIRE_FIELDS(MarketItemView,
               BD_FIELD(itemId, "itemId"),
               BD_FIELD(icon, "icon", OmitEmpty),
               BD_FIELD(sales, "sales", NullEmpty),
               BD_FIELD(next, "next", OmitEmpty),
               BD_FIELD(days, "days", OmitEmpty),
               BD_FIELD(typical, "typical", OmitEmpty),
               BD_FIELD(sales14, "sales14"),
               BD_FIELD(outside, "outside", OmitEmpty));

BD_WIRE_FIELDS(MarketCategory,
               BD_FIELD(code, "code"),
               BD_FIELD(name, "name"));

BD_WIRE_FIELDS(MarketServers,
               BD_FIELD(eu, "EU", NullEmpty),
               BD_FIELD(na, "NA", NullEmpty),
               BD_FIELD(icons, "icons", OmitEmpty),
               BD_FIELD(stats, "stats", NullEmpty),
               BD_FIELD(categories, "categories", NullEmpty),
               BD_FIELD(refreshSec, "refreshSec"));

BD_WIRE_FIELDS(MarketProfile,
               BD_FIELD(region, "region"),
               BD_FIELD(server, "server"));

BD_WIRE_FIELDS(ProfileAnswer, BD_FIELD(profile, "profile"));

BD_WIRE_FIELDS(MarketStampAnswer, BD_FIELD(stamp, "stamp"));

}  // namespace bd::protocol
