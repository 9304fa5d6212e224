/*
 * Ties the market records to their JSON form: each record has a table that pairs a member with its
 * key, says what an empty value becomes and may cap what is decoded. Keys are written in table
 * order. A field without a flag is written even when empty, NullEmpty turns an empty list into
 * null, and OmitEmpty drops the key. Caps cut long texts and lists and pull numbers into range
 * instead of refusing the message, so decoded data can be shorter than what was sent.
 */
#include "protocol/market.h"

#include "protocol/caps.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

namespace {

// A listing's card shows its stat rows and details one line each: a real
// item has a dozen or two.
constexpr wire::Cap kStatRows = List(64);
// A page of listings or of sales, an item's days and outside sources.
constexpr wire::Cap kPageItems = List(1'000);
// Caps multiply through nesting: each of these 32 sources holds its own day list under kDays, so
// raising either limit grows the largest item view by their product.
constexpr wire::Cap kSources = List(32);
// The market's realms and filters.
constexpr wire::Cap kServers = Lines(256);
// A map needs both limits: bytes for the length of its texts and entries for the number of pairs.
constexpr wire::Cap kIcons{.bytes = kRefBytes, .entries = 256};
constexpr wire::Cap kCategories = List(256);

}  // namespace

// clean and value are optionals, so a 0 is written and just an unset one is dropped; bonus is a
// plain integer, whose 0 is dropped. A STR row with clean 0 and nothing more gives
// {"stat":"STR","clean":0}.
BD_WIRE_FIELDS(MarketStatRow,
               BD_FIELD(stat, "stat", kLine),
               BD_FIELD(clean, "clean", OmitEmpty),
               BD_FIELD(value, "value", OmitEmpty),
               BD_FIELD(bonus, "bonus", OmitEmpty));

// kShare holds posX and posY within 0 to 1 and kUnixMs holds times within 0 to kLastUnixMs, so a
// sent posY of -3 decodes as 0, not as missing. price, qty and storeOpen carry no flag and are
// written even at 0 or false.
BD_WIRE_FIELDS(MarketListing,
               BD_FIELD(id, "id"),
               BD_FIELD(itemId, "itemId", kRef),
               BD_FIELD(name, "name", kLine),
               BD_FIELD(type, "type", kLine),
               BD_FIELD(stats, "stats", OmitEmpty, kDetails),
               BD_FIELD(extra, "extra", OmitEmpty, kDetails),
               BD_FIELD(rarity, "rarity"),
               BD_FIELD(price, "price"),
               BD_FIELD(qty, "qty"),
               BD_FIELD(bundle, "bundle"),
               BD_FIELD(listedAt, "listedAt", kUnixMs),
               BD_FIELD(mapId, "mapId", kRef),
               BD_FIELD(channel, "channel"),
               BD_FIELD(title, "title", OmitEmpty, kLine),
               BD_FIELD(seller, "seller", OmitEmpty, kLine),
               BD_FIELD(posX, "posX", OmitEmpty, kShare),
               BD_FIELD(posY, "posY", OmitEmpty, kShare),
               BD_FIELD(storeId, "storeId"),
               BD_FIELD(storeOpen, "storeOpen"),
               BD_FIELD(storeState, "storeState", OmitEmpty, kLine),
               BD_FIELD(storeSince, "storeSince", OmitEmpty, kUnixMs),
               BD_FIELD(storeUntil, "storeUntil", OmitEmpty, kUnixMs),
               BD_FIELD(soldAt, "soldAt", OmitEmpty, kUnixMs),
               BD_FIELD(reqLevel, "reqLevel", OmitEmpty),
               BD_FIELD(job, "job", OmitEmpty, kLine),
               BD_FIELD(mapName, "mapName", OmitEmpty, kLine),
               BD_FIELD(minimap, "minimap", OmitEmpty, kRef),
               BD_FIELD(icon, "icon", OmitEmpty, kRef),
               BD_FIELD(bonusTotal, "bonusTotal", OmitEmpty),
               BD_FIELD(upgradesLeft, "upgradesLeft"),
               BD_FIELD(cleanSlots, "cleanSlots", OmitEmpty),
               BD_FIELD(plus, "plus", OmitEmpty),
               BD_FIELD(rows, "rows", OmitEmpty, kStatRows));

BD_WIRE_FIELDS(MarketPage,
               BD_FIELD(items, "items", NullEmpty, kPageItems),
               BD_FIELD(next, "next", OmitEmpty, kRef),
               BD_FIELD(stamp, "stamp", OmitEmpty, kRef));

BD_WIRE_FIELDS(MarketItemSale,
               BD_FIELD(soldAt, "soldAt", kUnixMs),
               BD_FIELD(price, "price"),
               BD_FIELD(bundle, "bundle"),
               BD_FIELD(units, "units"),
               BD_FIELD(total, "total"),
               BD_FIELD(rarity, "rarity", OmitEmpty),
               BD_FIELD(extra, "extra", OmitEmpty, kDetails));

// A day without trades still writes its counts as 0, but prices of 0 are dropped, so a zero price
// and no price look the same to a reader.
BD_WIRE_FIELDS(MarketItemDay,
               BD_FIELD(day, "day", kLine),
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
               BD_FIELD(day, "day", kLine),
               BD_FIELD(price, "price"),
               BD_FIELD(lowAsk, "lowAsk", OmitEmpty),
               BD_FIELD(samples, "samples"),
               BD_FIELD(lastSale, "lastSale", OmitEmpty, kUnixMs),
               BD_FIELD(low, "low", OmitEmpty),
               BD_FIELD(high, "high", OmitEmpty));

BD_WIRE_FIELDS(MarketOutside,
               BD_FIELD(source, "source", kLine),
               BD_FIELD(title, "title", kLine),
               BD_FIELD(link, "link", kRef),
               BD_FIELD(kind, "kind", OmitEmpty, kLine),
               BD_FIELD(days, "days", NullEmpty, kDays),
               BD_FIELD(latest, "latest", OmitEmpty));

// An empty sales list is written as null while empty days and outside vanish, so an empty view
// gives {"itemId":"","sales":null,"sales14":0}.
BD_WIRE_FIELDS(MarketItemView,
               BD_FIELD(itemId, "itemId", kRef),
               BD_FIELD(icon, "icon", OmitEmpty, kRef),
               BD_FIELD(sales, "sales", NullEmpty, kPageItems),
               BD_FIELD(next, "next", OmitEmpty, kRef),
               BD_FIELD(days, "days", OmitEmpty, kDays),
               BD_FIELD(typical, "typical", OmitEmpty),
               BD_FIELD(sales14, "sales14"),
               BD_FIELD(outside, "outside", OmitEmpty, kSources));

BD_WIRE_FIELDS(MarketCategory,
               BD_FIELD(code, "code"),
               BD_FIELD(name, "name", kLine));

// The region keys are written in upper case, though decoding matches keys without case.
BD_WIRE_FIELDS(MarketServers,
               BD_FIELD(eu, "EU", NullEmpty, kServers),
               BD_FIELD(na, "NA", NullEmpty, kServers),
               BD_FIELD(icons, "icons", OmitEmpty, kIcons),
               BD_FIELD(stats, "stats", NullEmpty, kServers),
               BD_FIELD(categories, "categories", NullEmpty, kCategories),
               BD_FIELD(refreshSec, "refreshSec"));

BD_WIRE_FIELDS(MarketProfile,
               BD_FIELD(region, "region", kLine),
               BD_FIELD(server, "server", kLine));

// With no flag, the inner object is written even when its region and server are both empty.
BD_WIRE_FIELDS(ProfileAnswer, BD_FIELD(profile, "profile"));

BD_WIRE_FIELDS(MarketStampAnswer, BD_FIELD(stamp, "stamp", kRef));

}  // namespace bd::protocol
