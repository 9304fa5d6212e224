#include "protocol/trends.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

BD_WIRE_FIELDS(MarketTrendsDay,
               BD_FIELD(day, "day"),
               BD_FIELD(sales, "sales"),
               BD_FIELD(mesos, "mesos"),
               BD_FIELD(newListings, "new"));

BD_WIRE_FIELDS(MarketTrendsToday,
               BD_FIELD(sales, "sales"),
               BD_FIELD(units, "units"),
               BD_FIELD(mesos, "mesos"),
               BD_FIELD(items, "items"),
               BD_FIELD(listed, "listed"),
               BD_FIELD(newListings, "new"),
               BD_FIELD(stores, "stores"),
               BD_FIELD(days, "days", NullEmpty),
               BD_FIELD(cats, "cats", OmitEmpty));

BD_WIRE_FIELDS(MarketTrendsItem,
               BD_FIELD(id, "id"),
               BD_FIELD(name, "n"),
               BD_FIELD(icon, "i", OmitEmpty),
               BD_FIELD(cat, "g", OmitEmpty),
               BD_FIELD(typical, "p", OmitEmpty),
               BD_FIELD(sales, "s", OmitEmpty),
               BD_FIELD(units, "u", OmitEmpty),
               BD_FIELD(mesos, "m", OmitEmpty),
               BD_FIELD(now, "d", OmitEmpty),
               BD_FIELD(base, "b", OmitEmpty),
               BD_FIELD(change, "c", OmitEmpty),
               BD_FIELD(sales7, "w", OmitEmpty),
               BD_FIELD(units7, "wu", OmitEmpty),
               BD_FIELD(mesos7, "wm", OmitEmpty),
               BD_FIELD(spark, "k", OmitEmpty),
               BD_FIELD(lowAsk, "l", OmitEmpty),
               BD_FIELD(asks, "a", OmitEmpty),
               BD_FIELD(out, "o", OmitEmpty));

BD_WIRE_FIELDS(MarketTrendsIndex,
               BD_FIELD(name, "name"),
               BD_FIELD(items, "items"),
               BD_FIELD(sales, "sales"),
               BD_FIELD(index, "index", NullEmpty));

BD_WIRE_FIELDS(MarketTrendsDeal,
               BD_FIELD(listingId, "id"),
               BD_FIELD(itemId, "itemId"),
               BD_FIELD(name, "name"),
               BD_FIELD(icon, "icon", OmitEmpty),
               BD_FIELD(type, "type", OmitEmpty),
               BD_FIELD(unit, "unit"),
               BD_FIELD(price, "price"),
               BD_FIELD(bundle, "bundle"),
               BD_FIELD(qty, "qty"),
               BD_FIELD(listedAt, "listedAt"),
               BD_FIELD(typical, "typical", OmitEmpty),
               BD_FIELD(npc, "npc", OmitEmpty),
               BD_FIELD(below, "below"),
               BD_FIELD(kind, "kind"));

BD_WIRE_FIELDS(MarketTrendsNew,
               BD_FIELD(id, "id"),
               BD_FIELD(itemId, "itemId"),
               BD_FIELD(name, "name"),
               BD_FIELD(icon, "icon", OmitEmpty),
               BD_FIELD(type, "type", OmitEmpty),
               BD_FIELD(cat, "cat", OmitEmpty),
               BD_FIELD(rarity, "rarity", OmitEmpty),
               BD_FIELD(extra, "extra", OmitEmpty),
               BD_FIELD(price, "price"),
               BD_FIELD(bundle, "bundle"),
               BD_FIELD(qty, "qty"),
               BD_FIELD(listedAt, "listedAt"),
               BD_FIELD(mapName, "mapName", OmitEmpty),
               BD_FIELD(mapId, "mapId", OmitEmpty),
               BD_FIELD(channel, "channel", OmitEmpty),
               BD_FIELD(typical, "typical", OmitEmpty));

BD_WIRE_FIELDS(MarketTrendsSale,
               BD_FIELD(itemId, "itemId"),
               BD_FIELD(name, "name"),
               BD_FIELD(icon, "icon", OmitEmpty),
               BD_FIELD(cat, "cat", OmitEmpty),
               BD_FIELD(soldAt, "soldAt"),
               BD_FIELD(price, "price"),
               BD_FIELD(bundle, "bundle"),
               BD_FIELD(units, "units"),
               BD_FIELD(total, "total"),
               BD_FIELD(extra, "extra", OmitEmpty),
               BD_FIELD(typical, "typical", OmitEmpty));

BD_WIRE_FIELDS(MarketTrendsOut,
               BD_FIELD(itemId, "itemId"),
               BD_FIELD(name, "name"),
               BD_FIELD(icon, "icon", OmitEmpty),
               BD_FIELD(price, "price"),
               BD_FIELD(before, "before"),
               BD_FIELD(change, "change"),
               BD_FIELD(samples, "samples"),
               BD_FIELD(source, "source"),
               BD_FIELD(link, "link", OmitEmpty));

BD_WIRE_FIELDS(MarketOutsideCredit,
               BD_FIELD(source, "source"),
               BD_FIELD(title, "title"),
               BD_FIELD(link, "link"));

BD_WIRE_FIELDS(MarketTrends,
               BD_FIELD(region, "region"),
               BD_FIELD(server, "server"),
               BD_FIELD(builtAt, "builtAt"),
               BD_FIELD(feedAt, "feedAt"),
               BD_FIELD(today, "today"),
               BD_FIELD(items, "items", NullEmpty),
               BD_FIELD(index, "index", NullEmpty),
               BD_FIELD(deals, "deals", NullEmpty),
               BD_FIELD(feed, "feed", NullEmpty),
               BD_FIELD(sold, "sold", NullEmpty),
               BD_FIELD(outMoves, "outMoves", OmitEmpty),
               BD_FIELD(outside, "outside", OmitEmpty));

BD_WIRE_FIELDS(MarketBoardBody, BD_FIELD(board, "board"));

int64_t MarketBoardStored(std::string_view board) {
  int64_t size = static_cast<int64_t>(board.size());
  bool inString = false;
  bool escaped = false;
  for (const char c : board) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == ':' || c == ',') {
      ++size;
    }
  }
  return size;
}

}  // namespace bd::protocol
