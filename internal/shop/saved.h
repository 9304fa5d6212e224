// The saved form of the live store, the part of the kept-store file
// "store-kept.json" that describes the store, so that a restart while the
// store is open does not start from nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "base/wire.h"
#include "protocol/store.h"

namespace bd::shop {

// The tooltip as the saved store writes it, under its field names.
struct SavedPoint {
  int64_t X = 0;
  int64_t Y = 0;
  bool operator==(const SavedPoint&) const = default;
};
BD_WIRE_RECORD(SavedPoint);

struct SavedStat {
  std::string name;
  int64_t total = 0;
  int64_t base = 0;
  int64_t bonus = 0;  // left out when 0
  bool operator==(const SavedStat&) const = default;
};
BD_WIRE_RECORD(SavedStat);

struct SavedProp {
  std::string Name;
  std::string Value;
  bool operator==(const SavedProp&) const = default;
};
BD_WIRE_RECORD(SavedProp);

struct SavedTip {
  SavedPoint At;
  std::string Name;
  std::vector<SavedStat> Stats;
  std::vector<SavedProp> Props;
  int64_t Lines = 0;
  bool operator==(const SavedTip&) const = default;
};
BD_WIRE_RECORD(SavedTip);

// SavedItem is the market's item record followed by the tracker's own fields.
struct SavedItem : protocol::StoreItem {
  std::string row;  // the name as read in the store row
  bool sold = false;
  std::optional<SavedTip> tip;
  bool pushed = false;
  bool orange = false;
  bool noScan = false;
  bool relisted = false;
  int64_t unsells = 0;
  int64_t soldAt = 0;  // Unix ms
  bool operator==(const SavedItem&) const = default;
};
BD_WIRE_RECORD(SavedItem);

// SavedStore is the whole saved store.
struct SavedStore {
  std::string title;
  std::vector<SavedItem> items;  // always written, [] when none
  std::vector<SavedItem> removed;
  std::map<std::string, int64_t> blocked;
  int64_t slotTop = 0;
  std::vector<protocol::StoreSale> sales;
  int64_t partMesos = 0;
  bool operator==(const SavedStore&) const = default;
};
BD_WIRE_RECORD(SavedStore);

// DecodeSavedStore reads a saved store from its JSON text, as the kept-store
// file holds it; errors name what did not fit. Values it cannot hold (an
// unsells count above 2, slots below 0) are mended, not trusted.
Result<SavedStore> DecodeSavedStore(std::string_view text);

}  // namespace bd::shop
