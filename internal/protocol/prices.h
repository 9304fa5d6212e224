// Prices: what an item name is worth by every source the server knows, and
// the NPC shop prices the client reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/wire.h"

namespace bd::protocol {

// VendorPriceReport is an NPC shop price read from the game.
struct VendorPriceReport {
  std::string itemId{};
  int64_t price = 0;

  bool operator==(const VendorPriceReport&) const = default;
};
BD_WIRE_RECORD(VendorPriceReport);

// PriceSummary is the outside item database's price summary.
struct PriceSummary {
  int64_t usual = 0;
  int64_t median24h = 0;
  int64_t prevMedian24h = 0;
  int64_t low24h = 0;
  int64_t high24h = 0;
  double changePct24h = 0;
  int64_t median7d = 0;
  int64_t cheapestSell = 0;
  int64_t bestBuy = 0;
  int64_t forSale = 0;
  int64_t sold = 0;
  int64_t savedAt = 0;  // Unix ms

  bool operator==(const PriceSummary&) const = default;
};
BD_WIRE_RECORD(PriceSummary);

// MarketQuote is the market's quote for an item.
struct MarketQuote {
  int64_t listings = 0;
  int64_t lowest = 0;
  int64_t median = 0;

  bool operator==(const MarketQuote&) const = default;
};
BD_WIRE_RECORD(MarketQuote);

// BonusPrice is the price of an item with one stat bonus.
struct BonusPrice {
  std::string stat{};
  int64_t bonus = 0;
  int64_t median = 0;
  int64_t count = 0;
  int64_t added = 0;
  bool estimated = false;

  bool operator==(const BonusPrice&) const = default;
};
BD_WIRE_RECORD(BonusPrice);

// PriceCell is one price to show, with where it comes from; every key but
// "status" is left out when empty.
struct PriceCell {
  int64_t value = 0;
  std::string source{};
  std::string title{};
  std::string metric{};
  std::string status{};
  int64_t ageSec = 0;
  int64_t samples = 0;
  std::string credit{};
  std::vector<std::string> trail{};

  bool operator==(const PriceCell&) const = default;
};
BD_WIRE_RECORD(PriceCell);

// BestPrice is the best price and the lowest ask to show.
struct BestPrice {
  PriceCell price{};
  PriceCell lowestAsk{};

  bool operator==(const BestPrice&) const = default;
};
BD_WIRE_RECORD(BestPrice);

// PriceLookup is the prices of an item name.
struct PriceLookup {
  std::string name{};  // the name asked for
  bool found = false;
  int64_t sellPrice = 0;  // NPC sell price
  std::string itemId{};
  std::string sellSource{};
  std::optional<PriceSummary> velmadex{};  // the outside item database's summary
  std::string velmadexUrl{};               // the item's page there
  std::optional<MarketQuote> market{};
  std::string realm{};     // region and server the quote is for
  bool pending = false;  // the server is still gathering prices; ask again
  std::vector<BonusPrice> bonuses{};
  int64_t clean = 0;     // price of a clean item
  int64_t estimate = 0;  // estimated price
  std::optional<BestPrice> best{};

  bool operator==(const PriceLookup&) const = default;
};
BD_WIRE_RECORD(PriceLookup);

}  // namespace bd::protocol
