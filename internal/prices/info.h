// The record the price road hands to the Prices window: one item's prices
// from every source, copied by value between threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bd::prices {

// VelmadexPrices is the outside item database's price summary, in mesos.
// The other fields mean something only when known is set.
struct VelmadexPrices {
  bool saved = false;  // the server handed out a stored copy
  bool known = false;
  int64_t day = 0;        // usual price over the last 24 hours
  int64_t fortnight = 0;  // usual price over 14 days
  int64_t week = 0;       // median over 7 days
  int64_t prevDay = 0;    // usual price of the 24 hours before
  int64_t low = 0;        // lowest of the last 24 hours
  int64_t high = 0;       // highest of the last 24 hours
  double changePct = 0;   // change over 24 hours, percent
  int64_t lowestOffer = 0;
  int64_t bestBuy = 0;
  int64_t forSale = 0;
  int64_t sold = 0;

  // Price is the day's usual price when there is one, else the fortnight's.
  int64_t Price() const { return day > 0 ? day : fortnight; }
  bool operator==(const VelmadexPrices&) const = default;
};

// MarketPrices is our own market's quote for the character's realm.
struct MarketPrices {
  std::string realm{};  // empty when the character's realm is not known
  int64_t listings = 0;
  int64_t lowest = 0;
  int64_t median = 0;
  bool operator==(const MarketPrices&) const = default;
};

// BestCell is one of the server's best-price cells; a value of 0 or less
// is an empty cell.
struct BestCell {
  int64_t value = 0;
  std::string source{};  // such as a market's title
  std::string metric{};  // carried, not shown
  int64_t samples = 0;   // carried, not shown
  int64_t ageSec = 0;
  bool degraded = false;
  bool operator==(const BestCell&) const = default;
};

struct BestPrices {
  BestCell price{};
  BestCell lowestAsk{};
  bool operator==(const BestPrices&) const = default;
};

// BonusValue is what one bonus stat does to an item's price.
struct BonusValue {
  std::string stat{};
  int64_t bonus = 0;   // signed size of the bonus
  int64_t median = 0;  // median of listings that carry it
  int64_t added = 0;   // signed mesos it adds
  int64_t count = 0;   // listings behind the numbers
  bool estimated = false;
  bool operator==(const BonusValue&) const = default;
};

// Estimate is the value of an item with bonuses or an upgrade.
struct Estimate {
  bool wanted = false;
  int64_t clean = 0;  // carried, not shown
  int64_t total = 0;
  std::vector<BonusValue> bonuses{};
  bool operator==(const Estimate&) const = default;
};

// PriceInfo is what the Prices window shows; an all-empty record hides it.
struct PriceInfo {
  bool show = false;
  std::string item{};  // empty while nothing has been hovered
  bool pending = false;
  bool found = false;
  std::string err{};  // a failure note shown instead of the rows
  bool notFound = false;
  int64_t vendor = 0;  // what NPC shops pay; 0 or less is unknown
  bool vendorOwn = false;
  bool vendorPending = false;
  VelmadexPrices velmadex{};
  MarketPrices market{};
  BestPrices best{};
  Estimate estimate{};
  bool operator==(const PriceInfo&) const = default;
};

// PriceSource chooses which rows the window shows ("priceSrc", 0 to 3).
enum PriceSource : int {
  kSourceVelmadex = 0,
  kSourceAll = 1,
  kSourceOwn = 2,
  kSourceBest = 3,
};

// SourceName is the settings page's label of a source.
std::string_view SourceName(int source);

}  // namespace bd::prices
