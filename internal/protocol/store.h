// The player's store as the store watcher reads it from the game, and the
// market's answer to each heartbeat.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/wire.h"

namespace bd::protocol {

// StoreItem is one item on sale in the player's store.
struct StoreItem {
  int64_t slot = 0;
  std::string itemId{};
  std::string name{};
  std::string type{};
  wire::Raw stats{};
  int64_t price = 0;  // mesos
  int64_t qty = 0;
  int64_t bundle = 0;
  std::vector<std::vector<wire::Raw>> extra{};  // pairs of two JSON values each

  bool operator==(const StoreItem&) const = default;
};
BD_WIRE_RECORD(StoreItem);

// StoreSale is a sale seen since the last heartbeat.
struct StoreSale {
  int64_t slot = 0;
  int64_t qty = 0;
  int64_t id = 0;
  int64_t seenAt = 0;  // Unix ms
  bool recovered = false;
  std::optional<StoreItem> item{};

  bool operator==(const StoreSale&) const = default;
};
BD_WIRE_RECORD(StoreSale);

// StoreHeartbeat is the player's store as read from the game.
struct StoreHeartbeat {
  std::optional<double> posX{};  // where the store stands
  std::optional<double> posY{};
  std::string region{};  // market region
  std::string server{};  // market server
  std::string character{};
  std::string mapId{};
  int64_t channel = 0;
  std::string title{};
  bool anonymous = false;  // the seller stays anonymous
  std::string state{};       // "open" while the store is open
  bool restarted = false;  // the first heartbeat since the store watcher started
  bool phantom = false;    // out of sight, and the last reply allowed that
  bool fresh = false;      // the store watcher's one-shot fresh mark
  std::optional<int64_t> earned{};  // mesos
  std::optional<int64_t> sales{};
  // Absent writes null; the live store always sets a list, so an empty store
  // sends [].
  std::optional<std::vector<StoreItem>> items{};
  std::vector<StoreSale> sold{};

  bool operator==(const StoreHeartbeat&) const = default;
};
BD_WIRE_RECORD(StoreHeartbeat);

// StoreReply is the market's answer to a heartbeat; every key but "storeId"
// is left out when empty.
struct StoreReply {
  int64_t storeId = 0;
  std::vector<std::string> held{};
  bool manual = false;
  std::vector<int64_t> removed{};  // slots
  std::vector<StoreItem> resume{};
  std::vector<int64_t> noScan{};  // slots
  bool phantomOk = false;
  bool viewCards = false;
  bool saleIds = false;
  std::vector<int64_t> taken{};

  bool operator==(const StoreReply&) const = default;
};
BD_WIRE_RECORD(StoreReply);

}  // namespace bd::protocol
