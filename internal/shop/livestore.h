// The store's lines for the widget and the store's log: what the store
// watcher's snapshot becomes in the Store tab and the store window (the
// status line, the items line, the hovered row), the hold while nothing is
// looked at, the log of state changes, and the EXP gain that tells a fight
// while the store's window is out of sight. Capture thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "hpbar/hpbar.h"
#include "protocol/vistrel.h"
#include "shop/placeedit.h"
#include "shop/storetab.h"
#include "shop/watcher.h"

namespace bd::shop {

// StoreStatus is the status line of the snapshot, translated.
std::string StoreStatus(const StoreSnapshot& snap);

// StoreItemsLine is the items line: the items, the sales, the scans (of the
// equipment only, when some items are plain), then the mesos earned and the
// sales not verified, translated.
std::string StoreItemsLine(int n, int sold, int scanned, int plain, int held, std::optional<int64_t> earned);

// LiveData is what the store's windows show of a snapshot.
StoreData LiveData(const StoreSnapshot& snap);

// A hold shorter than this ends without a log line.
inline constexpr std::chrono::seconds kHoldLogged{5};

// StoreTrack logs the store's state, its listing error and its holds (the
// ticks that keep the store listed without looking at it).
class StoreTrack {
 public:
  using Log = std::function<void(std::string_view)>;
  explicit StoreTrack(Log info) : info_(std::move(info)) {}

  // Track logs a change of the state or of the listing error.
  void Track(const StoreSnapshot& snap);
  // HoldNote counts a tick without a look; a new reason is logged when the
  // store counts as open.
  void HoldNote(std::string_view reason, WallTime now, bool storeOpen);
  // HoldEnd ends the hold on a look, logged when it lasted kHoldLogged.
  void HoldEnd(WallTime now);
  // TakeHeld is the number of hold notes since the last call.
  int TakeHeld();
  const std::string& State() const { return state_; }

 private:
  Log info_;
  std::string state_, err_, hold_;
  WallTime holdSince_{};
  int held_ = 0;
};

// ExpGain tells an EXP gain once the new reading was read on two ticks in a
// row, so that one misread is no fight; a level-up always counts.
class ExpGain {
 public:
  bool Step(int level, int64_t exp, bool ok);
  void Reset() { *this = ExpGain{}; }

 private:
  int level_ = 0, candLevel_ = 0;
  int64_t exp_ = 0, candExp_ = 0;
  bool set_ = false, cand_ = false;
};

// CombatSense tells a fight while the store's window is out of sight: EXP
// gained (ExpGain), or HP or MP falling between two readings of its bar.
class CombatSense {
 public:
  // Bar is one tick's reading of a bar; covered: a window lies over it.
  struct Bar {
    bool covered = false;
    hpbar::Watch reading;
  };
  // Step takes one tick's readings (a bar is none without a frame); true
  // on a fight.
  bool Step(int level, int64_t exp, bool expOK, const std::optional<Bar>& hp, const std::optional<Bar>& mp);
  // Reset forgets every reading: the window is in sight, or the store is
  // not open.
  void Reset();

 private:
  ExpGain exp_;
  hpbar::Watch hp_, mp_;
};

// The place editor's defaults: the rooms offered when the store's map is
// not among the known titles.
inline constexpr std::string_view kMarketStreet = "Hidden Street";
inline constexpr std::string_view kMarketRooms = "Free Market";

// RoomsOf lists the rooms of the current map's street and base name
// ("Free Market <3>" is room 3 of "Free Market"), by number, and the index
// of the current map among them (-1 when it is not one).
std::pair<std::vector<PlaceRoom>, int> RoomsOf(const std::vector<protocol::MapTitle>& titles,
                                               std::string_view current);

// PlaceAnswer is the place the watcher is handed for the editor's answer:
// the answered room's map, else the store's current map; none when the
// editor was cancelled. "unknown" is no map: the place then goes alone.
std::optional<PlaceChoice> PlaceAnswer(const PlaceQuestions::Answer& answer, std::string_view current);

// PlaceMapOf is the map the place editor works on: the store's map id, but
// "unknown" is no map.
std::string PlaceMapOf(std::string_view mapID);

}  // namespace bd::shop
