// The market: pages of listings, one item's sales and price history, and the
// market's regions and servers. Money is mesos; times are Unix ms; days are
// texts as the server writes them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/wire.h"

namespace bd::protocol {

// MarketStatRow is one stat row of a listing, for display.
struct MarketStatRow {
  std::string stat{};
  std::optional<int64_t> clean{};  // the stat's clean value
  std::optional<int64_t> value{};
  int64_t bonus = 0;

  bool operator==(const MarketStatRow&) const = default;
};
BD_WIRE_RECORD(MarketStatRow);

// MarketListing is one item for sale in a player store.
struct MarketListing {
  int64_t id = 0;
  std::string itemId{};  // the game's item id
  std::string name{};
  std::string type{};
  wire::Raw stats{};                // the item's stats as the server keeps them
  std::vector<wire::Raw> extra{};   // further item details
  int64_t rarity = 0;
  int64_t price = 0;  // asking price
  int64_t qty = 0;
  int64_t bundle = 0;
  int64_t listedAt = 0;
  std::string mapId{};  // map of the store
  int64_t channel = 0;
  std::string title{};   // store title
  std::string seller{};  // seller's character
  std::optional<double> posX{};  // where the store stands on the map
  std::optional<double> posY{};
  int64_t storeId = 0;
  bool storeOpen = false;
  std::string storeState{};
  int64_t storeSince = 0;
  int64_t storeUntil = 0;
  int64_t soldAt = 0;
  int64_t reqLevel = 0;
  std::string job{};  // job that can use it
  std::string mapName{};
  std::string minimap{};  // picture path of the map's minimap
  std::string icon{};     // picture path of the item icon
  int64_t bonusTotal = 0;  // sum of stat bonuses
  int64_t upgradesLeft = 0;
  int64_t cleanSlots = 0;
  std::optional<int64_t> plus{};  // upgrade count shown as "+n"
  std::vector<MarketStatRow> rows{};

  bool operator==(const MarketListing&) const = default;
};
BD_WIRE_RECORD(MarketListing);

// MarketPage is one page of listings.
struct MarketPage {
  std::vector<MarketListing> items{};
  std::string next{};   // the cursor of the next page; none on the last page
  std::string stamp{};  // the market data stamp the page was built from

  bool operator==(const MarketPage&) const = default;
};
BD_WIRE_RECORD(MarketPage);

// MarketItemSale is one sale of an item.
struct MarketItemSale {
  int64_t soldAt = 0;
  int64_t price = 0;
  int64_t bundle = 0;
  int64_t units = 0;
  int64_t total = 0;
  int64_t rarity = 0;
  std::vector<wire::Raw> extra{};

  bool operator==(const MarketItemSale&) const = default;
};
BD_WIRE_RECORD(MarketItemSale);

// MarketItemDay is one day of an item's market.
struct MarketItemDay {
  std::string day{};
  int64_t sales = 0;
  int64_t units = 0;
  int64_t mesos = 0;
  int64_t median = 0;
  int64_t min = 0;
  int64_t max = 0;
  int64_t lowAsk = 0;
  int64_t asks = 0;
  int64_t newListings = 0;
  int64_t open = 0;
  int64_t close = 0;

  bool operator==(const MarketItemDay&) const = default;
};
BD_WIRE_RECORD(MarketItemDay);

// MarketSourcePrice is one day of an outside source's prices.
struct MarketSourcePrice {
  std::string day{};
  int64_t price = 0;
  int64_t lowAsk = 0;
  int64_t samples = 0;
  int64_t lastSale = 0;
  int64_t low = 0;
  int64_t high = 0;

  bool operator==(const MarketSourcePrice&) const = default;
};
BD_WIRE_RECORD(MarketSourcePrice);

// MarketOutside is an item's prices from an outside source.
struct MarketOutside {
  std::string source{};
  std::string title{};
  std::string link{};
  std::string kind{};
  std::vector<MarketSourcePrice> days{};
  int64_t latest = 0;

  bool operator==(const MarketOutside&) const = default;
};
BD_WIRE_RECORD(MarketOutside);

// MarketItemView is one item's market history, with its sales paged.
struct MarketItemView {
  std::string itemId{};
  std::string icon{};
  std::vector<MarketItemSale> sales{};
  std::string next{};  // cursor of the next sales page
  std::vector<MarketItemDay> days{};
  int64_t typical = 0;  // typical price
  int64_t sales14 = 0;  // sales in 14 days
  std::vector<MarketOutside> outside{};

  bool operator==(const MarketItemView&) const = default;
};
BD_WIRE_RECORD(MarketItemView);

// MarketCategory is one item category of the market's filters.
struct MarketCategory {
  int64_t code = 0;
  std::string name{};

  bool operator==(const MarketCategory&) const = default;
};
BD_WIRE_RECORD(MarketCategory);

// MarketServers is the market's regions and servers.
struct MarketServers {
  std::vector<std::string> eu{};  // the servers of the EU region
  std::vector<std::string> na{};  // the servers of the NA region
  std::map<std::string, std::string> icons{};  // picture path per server
  std::vector<std::string> stats{};  // the stat names the filters offer
  std::vector<MarketCategory> categories{};
  int64_t refreshSec = 0;  // how often the listings are refreshed

  bool operator==(const MarketServers&) const = default;
};
BD_WIRE_RECORD(MarketServers);

// MarketProfile is the account's market region and server.
struct MarketProfile {
  std::string region{};
  std::string server{};

  bool operator==(const MarketProfile&) const = default;
};
BD_WIRE_RECORD(MarketProfile);

// ProfileAnswer is the answer of the profile call.
struct ProfileAnswer {
  MarketProfile profile{};

  bool operator==(const ProfileAnswer&) const = default;
};
BD_WIRE_RECORD(ProfileAnswer);

// MarketStampAnswer is the answer of the market stamp call.
struct MarketStampAnswer {
  std::string stamp{};

  bool operator==(const MarketStampAnswer&) const = default;
};
BD_WIRE_RECORD(MarketStampAnswer);

}  // namespace bd::protocol
