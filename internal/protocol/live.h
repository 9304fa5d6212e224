// The live views that the server's web pages watch: the EXP meter and the
// player's store, relayed by the client while a page asks for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/wire.h"

namespace bd::protocol {

// LiveMeter is the EXP meter as the control widget shows it. Every key but
// ts, capture and sendLeftSec is left out when empty.
struct LiveMeter {
  int64_t ts = 0;  // Unix ms
  std::string capture{};  // the capture state
  bool active = false;
  bool paused = false;
  bool autoPaused = false;
  int64_t level = 0;
  int64_t exp = 0;
  double pct = 0;
  bool expOk = false;
  std::string expNote{};
  std::string map{};
  bool measuring = false;
  double durationSec = 0;
  int64_t gain = 0;
  double pctGain = 0;
  double avgPerMin = 0;
  double perHour = 0;
  double pctPerMin = 0;
  int64_t etaSec = 0;  // time to the next level
  bool etaOk = false;
  std::string etaClock{};
  int64_t partyOnMap = 0;
  int64_t partyTotal = 0;
  std::string note{};
  std::string sendMode{};
  int64_t sendMinutes = 0;
  int64_t sendLeftSec = 0;
  bool frozen = false;
  int64_t readAccuracy = 0;
  bool expInTowns = false;
  bool safeMap = false;
  int64_t acked = 0;  // the highest meter command id carried out

  bool operator==(const LiveMeter&) const = default;
};
BD_WIRE_RECORD(LiveMeter);

// StatRead is one item stat as read from a tooltip.
struct StatRead {
  std::string name{};
  int64_t total = 0;
  int64_t base = 0;
  int64_t bonus = 0;

  bool operator==(const StatRead&) const = default;
};
BD_WIRE_RECORD(StatRead);

// LiveStoreItem is one row of the live store. Every key but slot, name and
// price is left out when empty.
struct LiveStoreItem {
  int64_t slot = 0;
  std::string name{};
  int64_t price = 0;  // mesos
  int64_t bundle = 0;
  int64_t qty = 0;
  bool sold = false;
  bool scanned = false;
  bool pushed = false;
  bool noScan = false;
  std::vector<std::vector<wire::Raw>> extra{};  // pairs of two JSON values each
  std::vector<StatRead> stats{};
  bool removed = false;
  bool rescanning = false;
  int64_t tier = 0;
  int64_t total = 0;
  std::optional<int64_t> plus{};

  bool operator==(const LiveStoreItem&) const = default;
};
BD_WIRE_RECORD(LiveStoreItem);

// LiveStore is the player's store as the store watcher sees it.
struct LiveStore {
  int64_t ts = 0;  // Unix ms
  std::string capturer{};
  bool on = false;
  bool anonymous = false;
  std::string status{};
  std::string error{};
  bool mode = false;
  std::string character{};
  std::string mapId{};
  int64_t channel = 0;
  int64_t items = 0;
  int64_t sold = 0;
  int64_t scanned = 0;
  int64_t plain = 0;
  int64_t unpushed = 0;
  int64_t held = 0;
  std::optional<int64_t> earned{};  // mesos
  bool full = false;
  bool pushEnabled = false;
  bool manual = false;
  std::string note{};
  std::string noteKind{};
  std::string noteName{};
  std::string noteExtra{};
  std::optional<LiveStoreItem> hover{};
  std::vector<LiveStoreItem> list{};
  int64_t seen = 0;
  int64_t acked = 0;  // the highest store command id carried out

  bool operator==(const LiveStore&) const = default;
};
BD_WIRE_RECORD(LiveStore);

}  // namespace bd::protocol
