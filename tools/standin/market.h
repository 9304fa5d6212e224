// The stand-in's market: invented player stores on two servers of each
// region, selling the items of the catalogue (and any drop of the map it
// lacks) around their usual prices. A new
// listing comes every minute after the start, and the market's stamp moves
// with it, so that the Market window's live refresh has something to show.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/market.h"
#include "protocol/prices.h"
#include "protocol/search.h"
#include "world.h"

namespace bd::standin {

// MarketServersAnswer is the regions and servers with their icons, stats
// and categories.
protocol::MarketServers MarketServersAnswer();

// MarketStampAt is the market's stamp at nowMs: it changes once a minute.
std::string MarketStampAt(const World& w, int64_t nowMs);

// MarketListingsAnswer is one page of the listings a query asks (param
// reads a query key, "" when absent): filtered by realm, words, type, price
// and sold state, ordered, and paged by a cursor of 20 listings.
protocol::MarketPage MarketListingsAnswer(const World& w, const std::function<std::string(const char*)>& param,
                                          int64_t nowMs);

// MarketAsks are an item's listings for sale now on one realm: how many,
// and their lowest and median asking prices (0 while none).
struct MarketAsks {
  int64_t count = 0;
  int64_t lowest = 0;
  int64_t median = 0;
};
MarketAsks MarketAsksNow(const World& w, const std::string& region, const std::string& server,
                         const std::string& itemId, int64_t nowMs);

// MarketItemAnswer is the item panel's view of an item on a realm at nowMs:
// its days (the trends fixture's, when it has them), today's lowest ask and
// number of listings as the realm's listings stand, the typical price (the
// median of the last 14 days' medians, else the catalogue's usual price), a
// page of sales from cursor around that price and an outside source.
protocol::MarketItemView MarketItemAnswer(const World& w, const std::string& itemId, const std::string& cursor,
                                          int64_t nowMs, const std::string& region = "NA",
                                          const std::string& server = "Stand-in");

// PriceLookupAnswer is the prices of an item name (a drop of the map or an
// item of the catalogue) on the realm of region and server, from the same
// market the listings and the item panel show: its usual price is the
// typical one, its day's figures today's, its offers the listings for sale
// now.
protocol::PriceLookup PriceLookupAnswer(const World& w, const std::string& name, int64_t nowMs,
                                        const std::string& region = "NA", const std::string& server = "Stand-in");

// MarketGoodsFound are the catalogue's items beyond the map's drops whose
// names hold q in any letter case, as item hits of a find.
std::vector<protocol::Found> MarketGoodsFound(const World& w, std::string_view q);

}  // namespace bd::standin
