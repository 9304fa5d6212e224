/*
 * Ties the trends board's records to their JSON keys, empty rules and limits, and computes the
 * stored size of a board layout. MarketTrends is the root: it holds today's totals and the lists
 * of rows, and the tables above it describe those rows. MarketBoardStored stands apart from the
 * tables, reads nothing but its argument and keeps no state between calls.
 */
#include "protocol/trends.h"

#include "protocol/caps.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

namespace {

// The board's lists: days of a chart, points of a trend line, rows of a
// table. A real board has a few thousand items (the answer's limit holds
// them) and a few hundred of each other row.
constexpr wire::Cap kSpark = List(400);
// Applies to deals, feed, sold and outMoves separately, not to their sum.
constexpr wire::Cap kRows = List(2'000);
// Shared by the index series and the credits of outside sources.
constexpr wire::Cap kIndexes = List(64);
// One cap with two limits: the byte length of a line and 2,000 entries.
constexpr wire::Cap kCats{.bytes = kLineBytes, .entries = 2'000};  // by category name, each of days

}  // namespace

// The key "new" is a C++ keyword, so the member needs another name. This row serves both the plain
// list of days and the days of a category.
BD_WIRE_FIELDS(MarketTrendsDay,
               BD_FIELD(day, "day", kLine),
               BD_FIELD(sales, "sales"),
               BD_FIELD(mesos, "mesos"),
               BD_FIELD(newListings, "new"));

// The two collections differ when empty: days keeps its key with null, while cats disappears.
BD_WIRE_FIELDS(MarketTrendsToday,
               BD_FIELD(sales, "sales"),
               BD_FIELD(units, "units"),
               BD_FIELD(mesos, "mesos"),
               BD_FIELD(items, "items"),
               BD_FIELD(listed, "listed"),
               BD_FIELD(newListings, "new"),
               BD_FIELD(stores, "stores"),
               BD_FIELD(days, "days", NullEmpty, kDays),
               BD_FIELD(cats, "cats", OmitEmpty, kCats));

// The member names carry the meaning of the short keys, and some do not match by letter: now is
// "d" and cat is "g". A row with only its id and name set is written like {"id":"1","n":"Cap"}.
// The change is an optional, so a change of 0 can be told from none, whereas a count of 0 is
// simply left out.
BD_WIRE_FIELDS(MarketTrendsItem,
               BD_FIELD(id, "id", kRef),
               BD_FIELD(name, "n", kLine),
               BD_FIELD(icon, "i", OmitEmpty, kRef),
               BD_FIELD(cat, "g", OmitEmpty, kLine),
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
               BD_FIELD(spark, "k", OmitEmpty, kSpark),
               BD_FIELD(lowAsk, "l", OmitEmpty),
               BD_FIELD(asks, "a", OmitEmpty),
               BD_FIELD(out, "o", OmitEmpty));

// The values are optionals, so a day without one still takes its place in the list and later days
// do not shift.
BD_WIRE_FIELDS(MarketTrendsIndex,
               BD_FIELD(name, "name", kLine),
               BD_FIELD(items, "items"),
               BD_FIELD(sales, "sales"),
               BD_FIELD(index, "index", NullEmpty, List(2'000)));

// The listing's own number goes out as "id", and the item it offers as "itemId"; do not mix them
// up. A typical or npc price of 0 is left out and reads back as 0.
BD_WIRE_FIELDS(MarketTrendsDeal,
               BD_FIELD(listingId, "id"),
               BD_FIELD(itemId, "itemId", kRef),
               BD_FIELD(name, "name", kLine),
               BD_FIELD(icon, "icon", OmitEmpty, kRef),
               BD_FIELD(type, "type", OmitEmpty, kLine),
               BD_FIELD(unit, "unit"),
               BD_FIELD(price, "price"),
               BD_FIELD(bundle, "bundle"),
               BD_FIELD(qty, "qty"),
               BD_FIELD(listedAt, "listedAt", kUnixMs),
               BD_FIELD(typical, "typical", OmitEmpty),
               BD_FIELD(npc, "npc", OmitEmpty),
               BD_FIELD(below, "below"),
               BD_FIELD(kind, "kind", kLine));

// Here the member for the listing's number is called id, not listingId as in MarketTrendsDeal, but
// the key is the same.
BD_WIRE_FIELDS(MarketTrendsNew,
               BD_FIELD(id, "id"),
               BD_FIELD(itemId, "itemId", kRef),
               BD_FIELD(name, "name", kLine),
               BD_FIELD(icon, "icon", OmitEmpty, kRef),
               BD_FIELD(type, "type", OmitEmpty, kLine),
               BD_FIELD(cat, "cat", OmitEmpty, kLine),
               BD_FIELD(rarity, "rarity", OmitEmpty),
               BD_FIELD(extra, "extra", OmitEmpty, kDetails),
               BD_FIELD(price, "price"),
               BD_FIELD(bundle, "bundle"),
               BD_FIELD(qty, "qty"),
               BD_FIELD(listedAt, "listedAt", kUnixMs),
               BD_FIELD(mapName, "mapName", OmitEmpty, kLine),
               BD_FIELD(mapId, "mapId", OmitEmpty, kRef),
               BD_FIELD(channel, "channel", OmitEmpty),
               BD_FIELD(typical, "typical", OmitEmpty));

BD_WIRE_FIELDS(MarketTrendsSale,
               BD_FIELD(itemId, "itemId", kRef),
               BD_FIELD(name, "name", kLine),
               BD_FIELD(icon, "icon", OmitEmpty, kRef),
               BD_FIELD(cat, "cat", OmitEmpty, kLine),
               BD_FIELD(soldAt, "soldAt", kUnixMs),
               BD_FIELD(price, "price"),
               BD_FIELD(bundle, "bundle"),
               BD_FIELD(units, "units"),
               BD_FIELD(total, "total"),
               BD_FIELD(extra, "extra", OmitEmpty, kDetails),
               BD_FIELD(typical, "typical", OmitEmpty));

// The change is a plain double without an omission rule, so 0 is written, unlike the optional
// change of MarketTrendsItem.
BD_WIRE_FIELDS(MarketTrendsOut,
               BD_FIELD(itemId, "itemId", kRef),
               BD_FIELD(name, "name", kLine),
               BD_FIELD(icon, "icon", OmitEmpty, kRef),
               BD_FIELD(price, "price"),
               BD_FIELD(before, "before"),
               BD_FIELD(change, "change"),
               BD_FIELD(samples, "samples"),
               BD_FIELD(source, "source", kLine),
               BD_FIELD(link, "link", OmitEmpty, kRef));

BD_WIRE_FIELDS(MarketOutsideCredit,
               BD_FIELD(source, "source", kLine),
               BD_FIELD(title, "title", kLine),
               BD_FIELD(link, "link", kRef));

// An empty items, index, deals, feed or sold list keeps its key with null; outMoves and outside
// vanish when empty. The items list names no cap here, as it is held by the limit on the whole
// answer.
BD_WIRE_FIELDS(MarketTrends,
               BD_FIELD(region, "region", kLine),
               BD_FIELD(server, "server", kLine),
               BD_FIELD(builtAt, "builtAt", kUnixMs),
               BD_FIELD(feedAt, "feedAt", kUnixMs),
               BD_FIELD(today, "today"),
               BD_FIELD(items, "items", NullEmpty),
               BD_FIELD(index, "index", NullEmpty, kIndexes),
               BD_FIELD(deals, "deals", NullEmpty, kRows),
               BD_FIELD(feed, "feed", NullEmpty, kRows),
               BD_FIELD(sold, "sold", NullEmpty, kRows),
               BD_FIELD(outMoves, "outMoves", OmitEmpty, kRows),
               BD_FIELD(outside, "outside", OmitEmpty, kIndexes));

// There is no omission rule, so an account without a layout still sends the board key, with null.
BD_WIRE_FIELDS(MarketBoardBody, BD_FIELD(board, "board"));

// Starts from the byte count and walks the text once, adding one for a separator found outside a
// string. For {"a":1,"b":2} that is 13 bytes plus two colons and one comma, 16 in all. The text is
// not checked for being valid JSON.
int64_t MarketBoardStored(std::string_view board) {
  int64_t size = static_cast<int64_t>(board.size());
  bool inString = false;
  // True only for the byte right after a backslash that is not itself escaped.
  bool escaped = false;
  // Going byte by byte is enough for UTF-8, as the bytes of a multi-byte character never equal an
  // ASCII quote, backslash, colon or comma.
  for (const char c : board) {
    if (inString) {
      // This must be tested before the quote and the backslash. In "x\\" the second backslash is
      // used up here, so the quote after it ends the string; in "x\"" the escaped quote does not.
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
  // If a string is left open, the rest of the text counts as string, and its separators add
  // nothing.
  return size;
}

}  // namespace bd::protocol
