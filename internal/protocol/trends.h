// The market's trends board of one region and server, and the account's
// stored board layout.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/wire.h"

namespace bd::protocol {

// MarketTrendsDay is one day of the board's totals.
struct MarketTrendsDay {
  std::string day{};
  int64_t sales = 0;
  int64_t mesos = 0;
  int64_t newListings = 0;

  bool operator==(const MarketTrendsDay&) const = default;
};
BD_WIRE_RECORD(MarketTrendsDay);

// MarketTrendsToday is today's totals, with the days before and the days per category.
struct MarketTrendsToday {
  int64_t sales = 0;
  int64_t units = 0;
  int64_t mesos = 0;
  int64_t items = 0;
  int64_t listed = 0;
  int64_t newListings = 0;
  int64_t stores = 0;
  std::vector<MarketTrendsDay> days{};
  std::map<std::string, std::vector<MarketTrendsDay>> cats{};  // by category

  bool operator==(const MarketTrendsToday&) const = default;
};
BD_WIRE_RECORD(MarketTrendsToday);

// MarketTrendsItem is one item row of the board. The server keeps its keys to
// one or two letters; every key but "id" and "n" is left out when empty.
struct MarketTrendsItem {
  std::string id{};
  std::string name{};
  std::string icon{};  // icon picture path
  std::string cat{};   // category
  int64_t typical = 0;
  int64_t sales = 0;
  int64_t units = 0;  // units sold
  int64_t mesos = 0;  // mesos traded
  int64_t now = 0;    // current price
  int64_t base = 0;   // base price of the change
  std::optional<double> change{};
  int64_t sales7 = 0;  // in 7 days
  int64_t units7 = 0;
  int64_t mesos7 = 0;
  std::vector<int64_t> spark{};  // the small trend line's values
  int64_t lowAsk = 0;
  int64_t asks = 0;  // number of asks
  int64_t out = 0;   // outside price

  bool operator==(const MarketTrendsItem&) const = default;
};
BD_WIRE_RECORD(MarketTrendsItem);

// MarketTrendsIndex is one price index series; an absent value is a day
// without a value, not a zero.
struct MarketTrendsIndex {
  std::string name{};
  int64_t items = 0;
  int64_t sales = 0;
  std::vector<std::optional<double>> index{};

  bool operator==(const MarketTrendsIndex&) const = default;
};
BD_WIRE_RECORD(MarketTrendsIndex);

// MarketTrendsDeal is a listing below the item's typical price.
struct MarketTrendsDeal {
  int64_t listingId = 0;
  std::string itemId{};
  std::string name{};
  std::string icon{};
  std::string type{};
  int64_t unit = 0;  // unit price
  int64_t price = 0;
  int64_t bundle = 0;
  int64_t qty = 0;
  int64_t listedAt = 0;
  int64_t typical = 0;
  int64_t npc = 0;  // the NPC shop price
  double below = 0;  // how far below typical
  std::string kind{};

  bool operator==(const MarketTrendsDeal&) const = default;
};
BD_WIRE_RECORD(MarketTrendsDeal);

// MarketTrendsNew is a new listing of the feed.
struct MarketTrendsNew {
  int64_t id = 0;
  std::string itemId{};
  std::string name{};
  std::string icon{};
  std::string type{};
  std::string cat{};
  int64_t rarity = 0;
  std::vector<wire::Raw> extra{};
  int64_t price = 0;
  int64_t bundle = 0;
  int64_t qty = 0;
  int64_t listedAt = 0;
  std::string mapName{};
  std::string mapId{};
  int64_t channel = 0;
  int64_t typical = 0;

  bool operator==(const MarketTrendsNew&) const = default;
};
BD_WIRE_RECORD(MarketTrendsNew);

// MarketTrendsSale is a recent sale.
struct MarketTrendsSale {
  std::string itemId{};
  std::string name{};
  std::string icon{};
  std::string cat{};
  int64_t soldAt = 0;
  int64_t price = 0;
  int64_t bundle = 0;
  int64_t units = 0;
  int64_t total = 0;
  std::vector<wire::Raw> extra{};
  int64_t typical = 0;

  bool operator==(const MarketTrendsSale&) const = default;
};
BD_WIRE_RECORD(MarketTrendsSale);

// MarketTrendsOut is a price move at an outside source.
struct MarketTrendsOut {
  std::string itemId{};
  std::string name{};
  std::string icon{};
  int64_t price = 0;
  int64_t before = 0;
  double change = 0;
  int64_t samples = 0;
  std::string source{};
  std::string link{};

  bool operator==(const MarketTrendsOut&) const = default;
};
BD_WIRE_RECORD(MarketTrendsOut);

// MarketOutsideCredit is the credit line of an outside source.
struct MarketOutsideCredit {
  std::string source{};
  std::string title{};
  std::string link{};

  bool operator==(const MarketOutsideCredit&) const = default;
};
BD_WIRE_RECORD(MarketOutsideCredit);

// MarketTrends is the trends board of one region and server.
struct MarketTrends {
  std::string region{};
  std::string server{};
  int64_t builtAt = 0;  // when the board was built
  int64_t feedAt = 0;   // newest listing of the feed
  MarketTrendsToday today{};
  std::vector<MarketTrendsItem> items{};
  std::vector<MarketTrendsIndex> index{};
  std::vector<MarketTrendsDeal> deals{};
  std::vector<MarketTrendsNew> feed{};
  std::vector<MarketTrendsSale> sold{};
  std::vector<MarketTrendsOut> outMoves{};
  std::vector<MarketOutsideCredit> outside{};

  bool operator==(const MarketTrends&) const = default;
};
BD_WIRE_RECORD(MarketTrends);

// MarketBoardBody carries the account's trends board layout, which the server
// stores unchanged. A null board means the account has none.
struct MarketBoardBody {
  wire::Raw board{};

  bool operator==(const MarketBoardBody&) const = default;
};
BD_WIRE_RECORD(MarketBoardBody);

// MarketBoardStored is the size a board layout (JSON bytes) counts for when
// stored: its bytes plus one for every ":" and "," outside a JSON string. The
// trends board keeps a stored layout within its size limit by this count.
int64_t MarketBoardStored(std::string_view board);

}  // namespace bd::protocol
