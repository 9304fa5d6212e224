// The stand-in's market: invented player stores on two servers of each
// region, selling the map's drops and a few equips with bonuses. A new
// listing comes every minute after the start, and the market's stamp moves
// with it, so that the Market window's live refresh has something to show.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/market.h"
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

// MarketGoodsFound are the invented equips (those beyond the map's drops)
// whose names hold q in any letter case, as item hits of a find.
std::vector<protocol::Found> MarketGoodsFound(std::string_view q);

}  // namespace bd::standin
