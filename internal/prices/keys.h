// The Prices window's keys of "widget.json": the price source, its layout,
// graph and place, its size step, and where the user wants no prices.
#pragma once

#include <cstdint>

#include "settingsfile/key.h"
#include "settingsfile/places.h"
#include "settingsfile/settings.h"

namespace bd::prices {

using settingsfile::Flags;
using settingsfile::Key;

// The Prices window's kind of window, whose size step pricesSize holds.
inline constexpr int kWindowKind = 2;

// A stored source outside 0 to 3 reads as the outside database.
inline int64_t SourceInRange(int64_t v) { return v >= 0 && v <= 3 ? v : 0; }

inline const Key<int64_t> kPriceSrc{"priceSrc", 0, {.check = SourceInRange}};
inline const Key<bool> kPricesWide{"pricesWide", false};
inline const Key<bool> kPricesBare{"pricesBare", false};
inline const Key<bool> kPriceGraph{"priceGraph", false};
inline const Key<int64_t> kPricesX{"pricesX", 0};
inline const Key<int64_t> kPricesY{"pricesY", 0};
inline const Key<bool> kPricesPlaced{"pricesPlaced", false};
// The hover popup of map-panel and search lines, or of the monsters
// window's drops, stands where the Prices window would instead of beside
// the line.
inline const Key<bool> kPricesMapPlace{"pricesMapPlace", false};
inline const Key<bool> kPricesDropsPlace{"pricesDropsPlace", false};
inline const Key<int64_t> kPricesSize{"pricesSize", 0, {.check = settingsfile::SizeStep, .windowKind = kWindowKind}};

// The kinds of game window over which the user may want no prices, as the
// members of "pricesOff" in this order.
enum PricesOffBit : int {
  kOffOwnStore = 0,
  kOffOtherStore,
  kOffInventory,
  kOffChat,
  kOffEquip,
  kOffVendors,
  kOffCashShop,
};
inline const Key<Flags> kPricesOff{
    "pricesOff", {}, {.members = {"ownStore", "otherStore", "inventory", "chat", "equip", "vendors", "cashShop"}}};

inline const settingsfile::PlaceKeys kPricesPlace{kPricesX, kPricesY};

}  // namespace bd::prices
