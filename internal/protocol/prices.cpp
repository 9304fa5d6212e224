/*
 * Ties the price records to their JSON keys and sets limits on many of the values. The smaller
 * records are parts of PriceLookup, the answer for one item name, except VendorPriceReport, which
 * stands alone. OmitEmpty keeps the texts short: a zero, an empty text or an unset optional loses
 * its key, and a reader that misses the key keeps the field's default.
 */
#include "protocol/prices.h"

#include "protocol/caps.h"

namespace bd::protocol {

using wire::OmitEmpty;

namespace {

// An age shown as "n d": a century of seconds is more than any real one.
constexpr wire::Cap kAgeSec{.lo = 0, .hi = 3.2e9};

}  // namespace

BD_WIRE_FIELDS(VendorPriceReport,
               BD_FIELD(itemId, "itemId", kRef),
               BD_FIELD(price, "price"));

// A 0 in most of these figures is not sent, so a changePct24h of 0 and a missing one look the same
// to the reader; usual, forSale and sold go out even as 0.
BD_WIRE_FIELDS(PriceSummary,
               BD_FIELD(usual, "usual"),
               BD_FIELD(median24h, "median24h", OmitEmpty),
               BD_FIELD(prevMedian24h, "prevMedian24h", OmitEmpty),
               BD_FIELD(low24h, "low24h", OmitEmpty),
               BD_FIELD(high24h, "high24h", OmitEmpty),
               BD_FIELD(changePct24h, "changePct24h", OmitEmpty),
               BD_FIELD(median7d, "median7d", OmitEmpty),
               BD_FIELD(cheapestSell, "cheapestSell", OmitEmpty),
               BD_FIELD(bestBuy, "bestBuy", OmitEmpty),
               BD_FIELD(forSale, "forSale"),
               BD_FIELD(sold, "sold"),
               BD_FIELD(savedAt, "savedAt", OmitEmpty, kUnixMs));

BD_WIRE_FIELDS(MarketQuote,
               BD_FIELD(listings, "listings"),
               BD_FIELD(lowest, "lowest"),
               BD_FIELD(median, "median"));

BD_WIRE_FIELDS(BonusPrice,
               BD_FIELD(stat, "stat", kLine),
               BD_FIELD(bonus, "bonus"),
               BD_FIELD(median, "median", OmitEmpty),
               BD_FIELD(count, "count", OmitEmpty),
               BD_FIELD(added, "added", OmitEmpty),
               BD_FIELD(estimated, "estimated", OmitEmpty));

// The limit on ageSec, 3.2e9 s, is about 37,037 days.
BD_WIRE_FIELDS(PriceCell,
               BD_FIELD(value, "value", OmitEmpty),
               BD_FIELD(source, "source", OmitEmpty, kLine),
               BD_FIELD(title, "title", OmitEmpty, kLine),
               BD_FIELD(metric, "metric", OmitEmpty, kLine),
               BD_FIELD(status, "status", kLine),
               BD_FIELD(ageSec, "ageSec", OmitEmpty, kAgeSec),
               BD_FIELD(samples, "samples", OmitEmpty),
               BD_FIELD(credit, "credit", OmitEmpty, kLine),
               BD_FIELD(trail, "trail", OmitEmpty, Lines(32)));

// Neither cell can be left out, so an empty BestPrice still writes both, each with its "status"
// key.
BD_WIRE_FIELDS(BestPrice,
               BD_FIELD(price, "price"),
               BD_FIELD(lowestAsk, "lowestAsk"));

// The optionals velmadex, market and best tell "no answer" from an answer full of zeros: a set
// MarketQuote of zeros is still written.
BD_WIRE_FIELDS(PriceLookup,
               BD_FIELD(name, "name", kLine),
               BD_FIELD(found, "found"),
               BD_FIELD(sellPrice, "sellPrice", OmitEmpty),
               BD_FIELD(itemId, "itemId", OmitEmpty, kRef),
               BD_FIELD(sellSource, "sellSource", OmitEmpty, kLine),
               BD_FIELD(velmadex, "velmadex", OmitEmpty),
               BD_FIELD(velmadexUrl, "velmadexUrl", OmitEmpty, kRef),
               BD_FIELD(market, "market", OmitEmpty),
               BD_FIELD(realm, "realm", OmitEmpty, kLine),
               BD_FIELD(pending, "pending", OmitEmpty),
               BD_FIELD(bonuses, "bonuses", OmitEmpty, List(64)),
               BD_FIELD(clean, "clean", OmitEmpty),
               BD_FIELD(estimate, "estimate", OmitEmpty),
               BD_FIELD(best, "best", OmitEmpty));

}  // namespace bd::protocol
