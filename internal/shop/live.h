// The live store: the client's running picture of the player's own store in
// the game, built from reads of the store window and of item tooltips. It
// knows which items are listed at what price and quantity, which sold, which
// tooltip belongs to which item, and which sales the market has not yet
// taken. One read is never trusted alone: every change of the list needs the
// same evidence in consecutive reads.
//
// A Live has no lock: the capture loop's thread owns it, and every request
// of the user or reply of the market reaches it through that thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/wire.h"
#include "protocol/live.h"
#include "protocol/store.h"
#include "tooltips/reader.h"
#include "shop/saved.h"
#include "tooltips/tooltip.h"

namespace bd::shop {

// Bounds of the lists.
inline constexpr std::size_t kMaxItems = 18;
inline constexpr std::size_t kMaxRemoved = 36;
inline constexpr std::size_t kMaxDecisions = 64;

// Pair is a bonus pair as the market keeps it: a name and a number, each a
// JSON value.
using Pair = std::vector<wire::Raw>;

// KeptDesc are an item's details restored from the market or the kept store,
// used until a tooltip replaces them.
struct KeptDesc {
  std::string type;
  std::string stats;  // compact JSON text, as StatsJSON writes it
  std::vector<Pair> extra;
};

// LiveItem is one tracked item.
struct LiveItem {
  int64_t slot = 0;  // the item's own number, stable while it is listed
  std::string name;  // the tooltip's name once one is stored, else the row's
  std::string rowName;
  int64_t bundle = 0;
  int64_t price = 0;
  bool sold = false;
  std::optional<tooltips::Tooltip> tip;
  bool pushed = false;  // its details went to the market
  int64_t qty = 0;      // the icon's quantity; 0 when never read
  int64_t qtySeen = 0;  // a differing quantity being confirmed
  int qtyRuns = 0;
  bool orange = false;  // taken from a highlighted row, whose reading is less reliable
  std::optional<KeptDesc> kept;
  WallTime rescanUntil{};  // while in the future a new tooltip replaces the stored one
  bool noScan = false;     // the market asked that its tooltip not be read
  int unsells = 0;
  bool relisted = false;
  int64_t soldAt = 0;  // Unix ms; 0 unknown

  // Key is the item key of its row name, bundle and price.
  std::string Key() const;
  // Scanned: details known (a tooltip or kept details) and reading allowed.
  bool Scanned() const { return !noScan && (tip.has_value() || kept.has_value()); }
};
using ItemRef = std::shared_ptr<LiveItem>;

// Sale is one sale waiting for the market.
struct Sale {
  int64_t slot = 0;
  int64_t qty = 1;
  bool whole = false;  // the whole item sold, not part of its stack
  int64_t id = 0;      // never 0
  bool drawnId = false;  // the id was drawn here for a sale that came without one
  int64_t seenAt = 0;  // Unix ms; 0 unknown
  bool recovered = false;
  std::optional<protocol::StoreItem> item;
};

// Decision is one line of the sale log.
struct Decision {
  int64_t slot = 0;
  std::string name;
  int64_t price = 0;
  int64_t units = 0;
  bool sold = false;
  std::string why;

  // String is the log line: "Red Potion (1,200 mesos, slot 3) 5 sold: its
  // stack went from 10 to 5".
  std::string String() const;
};

// Hover is what the mouse last rested on in the store list.
struct Hover {
  int64_t slot = 0;
  std::string name;
  int64_t price = 0;
  bool scanned = false;
  bool noScan = false;
  std::string extra;
  WallTime at{};
};

// ScanRow is one store item as the user interface shows it.
struct ScanRow {
  int64_t slot = 0;
  std::string name;
  std::string extra;
  std::vector<Pair> pairs;
  bool scanned = false, pushed = false, sold = false, removed = false, rescanning = false, noScan = false;
  std::vector<tooltips::Stat> stats;
  int tier = 0;
  int64_t total = 0;
  int plus = -1;
  int64_t price = 0;
  int64_t qty = 0;
  int64_t bundle = 0;
  friend bool operator==(const ScanRow&, const ScanRow&) = default;
};

// Counts of the listed items.
struct Counts {
  int items = 0, sold = 0, scanned = 0, noScan = 0;
};

// KeptMatchResult tells whether a reading shows the kept store.
struct KeptMatchResult {
  bool matches = false;
  bool differs = false;
};

// A Live is moved, never copied: copies would share their items.
class Live {
 public:
  Live();
  Live(const Live&) = delete;
  Live& operator=(const Live&) = delete;
  Live(Live&&) = default;
  Live& operator=(Live&&) = default;

  // Lifecycle and the user's list edits.
  void Reset();
  void Resume(std::vector<protocol::StoreItem> items);
  bool Remove(int64_t slot);
  bool Restore(int64_t slot);

  // Observe applies one read of the own store window with the hovered item's
  // tooltip (or none); true when the version changed.
  bool Observe(const tooltips::Store& read, const tooltips::Tooltip* tip, WallTime now);

  // Tooltips read without a row (loosely), for the row under the mouse, and
  // what the market wants read.
  void ObserveNamed(WallTime now, const tooltips::Tooltip& tip);
  bool ObserveRow(int row, WallTime now, const tooltips::Store& read, const tooltips::Tooltip& tip);
  bool HoveredNoScan(const tooltips::Store& read) const;
  bool RowNoScan(int row, const tooltips::Store& read) const;
  bool Rescan(int64_t slot, WallTime now);
  void SetNoScan(const std::vector<int64_t>& slots);

  // Views.
  std::vector<ScanRow> List() const;
  std::vector<protocol::LiveStoreItem> DetailCards(bool full) const;

  // Sales and heartbeats. mode: 0 no sales, 1 slot and quantity only, 2 whole
  // sales with their ids.
  protocol::StoreHeartbeat HeartbeatFor(std::string_view character, std::string_view mapId, bool anonymous,
                                        bool restarted, int mode);
  // Unsend puts back the id-less sales of a heartbeat that was not delivered:
  // those a mode-1 heartbeat took out come back whole, with their own ids.
  void Unsend(const protocol::StoreHeartbeat& heartbeat);
  // Delivered forgets the sales a mode-1 heartbeat took out: the market has them.
  void Delivered();
  // Push marks every item with a tooltip as pushed and names their slots;
  // Unpush undoes it for a heartbeat that failed.
  std::vector<int64_t> Push();
  void Unpush(const std::vector<int64_t>& slots);
  // Taken removes the sales whose ids the market took; DropStale those seen
  // more than 12 hours ago. Both answer how many went.
  int Taken(const std::vector<int64_t>& ids);
  int DropStale(WallTime now);
  // RecoverSold queues, once, a sale for every sold item without one, with an
  // id that is the same at every restart; it answers how many.
  int RecoverSold(std::string_view character);
  // KnownSales are the mesos the tracked sales made.
  int64_t KnownSales() const;
  // InFlight are the sales a mode-1 heartbeat took out of the queue and the
  // market has not yet acknowledged; the kept store saves them too.
  const std::vector<Sale>& InFlight() const { return inFlight_; }

  // The saved store: Saved writes it; SoldBy dates the sold items and sales
  // of unknown time; ResumeSaved takes it up after a restart; ResumeKept
  // merges the market's record into it; KeptMatch tells whether a reading
  // shows the kept store.
  SavedStore Saved() const;
  void SoldBy(WallTime t);
  void ResumeSaved(std::string title, const std::vector<SavedItem>& items, const std::vector<SavedItem>& removed,
                   const std::map<std::string, int64_t>& blocked, int64_t slotTop,
                   const std::vector<protocol::StoreSale>& sales, int64_t partMesos);
  void ResumeKept(std::vector<protocol::StoreItem> items);
  KeptMatchResult KeptMatch(const tooltips::Store& read) const;

  // Accessors.
  tooltips::State GetState() const { return state_; }
  int64_t Version() const { return version_; }
  const std::string& Title() const { return title_; }
  bool Full() const { return items_.size() >= kMaxItems; }
  Counts GetCounts() const;
  std::vector<ItemRef> Unpushed() const;
  int Pending() const { return static_cast<int>(sold_.size()); }
  const std::vector<Sale>& Sales() const { return sold_; }
  std::string TakeScanned();
  std::vector<Decision> Decisions();
  std::optional<Hover> Hovered(WallTime now) const;
  const std::vector<ItemRef>& Items() const { return items_; }
  const std::vector<ItemRef>& Removed() const { return removed_; }
  const std::map<std::string, int64_t>& Blocked() const { return blocked_; }
  int64_t SlotTop() const { return slotTop_; }
  int64_t PartMesos() const { return partMesos_; }
  bool Resumed() const { return resumed_; }

  // SetSaleIds replaces the source of fresh sale ids (tests make them
  // predictable); by default they are drawn at random from 1 to 2^63 − 2.
  void SetSaleIds(std::function<int64_t()> next) { saleIds_ = std::move(next); }

 private:
  struct Streaks {
    std::map<std::string, int64_t> join, grey, gone, plain;
  };
  using Have = std::map<std::string, std::vector<ItemRef>>;
  using RowItem = std::function<LiveItem*(std::size_t)>;

  // live.cpp
  int64_t NextSlot() const;
  ItemRef ItemAt(int64_t slot) const;
  bool SoldWhole(int64_t slot) const;
  LiveItem* ItemNamed(std::string_view name) const;
  void Decide(Decision d);
  Sale NewSale(const LiveItem& item, int64_t qty, bool whole);
  int64_t FreshId();
  void Drop(const ItemRef& item);
  void SortBySlot(std::vector<ItemRef>& list) const;

  // observe.cpp
  bool ObserveByPlace(const tooltips::Store& read, const tooltips::Tooltip* tip, WallTime now);
  void ObserveByName(const tooltips::Store& read, const tooltips::Tooltip* tip, WallTime now);
  std::string KindOf(const tooltips::Item& row) const;
  bool CorrectOrange(const Have& have, const tooltips::Item& row);
  void ObserveQty(const tooltips::Store& read, const RowItem& rowItem);
  void MarkSold(const std::vector<ItemRef>& items, int64_t n, const std::string& why);
  void Unsell(const std::vector<ItemRef>& items, int64_t n, const std::string& why);
  void ReadInFull();
  Have BuildHave() const;

  // livehover.cpp
  void ObserveHover(const tooltips::Tooltip* tip, WallTime now, const RowItem& rowItem, bool place,
                    const tooltips::Store& read);
  std::optional<std::size_t> HoveredRow(const tooltips::Tooltip* tip, const RowItem& rowItem,
                                        const tooltips::Store& read) const;
  void TakeTip(LiveItem& item, const tooltips::Tooltip* tip, bool trusted, bool rescanning, WallTime now);
  void Rescanned(LiveItem& item, const tooltips::Tooltip& tip);
  void SetHover(const LiveItem& item, WallTime now);
  LiveItem* ItemOfKind(const tooltips::Item& row) const;

  // livesales.cpp
  protocol::StoreHeartbeat Heartbeat(std::string_view character, std::string_view mapId, bool anonymous,
                                     bool restarted) const;
  Sale SaleOf(const protocol::StoreSale& s);

  std::vector<ItemRef> items_;
  tooltips::State state_ = tooltips::State::kUnknown;
  std::string title_;
  int64_t version_ = 0;
  std::vector<Sale> sold_;
  Hover hover_;
  std::optional<Streaks> streaks_;
  std::vector<Decision> decisions_;
  std::map<std::string, int64_t> blocked_;
  int64_t slotTop_ = 0;
  std::vector<ItemRef> removed_;
  bool resumed_ = false;
  int resumeReads_ = 0;
  std::string scanned_;
  std::optional<WallTime> at_;
  int64_t partMesos_ = 0;
  bool recoveredSold_ = false;
  std::vector<Sale> inFlight_;
  std::function<int64_t()> saleIds_;
};

// Helpers shared by the store's parts.

// ItemKey is the item key: the normalised name, "|", the bundle, "|", the price.
std::string ItemKey(std::string_view name, int64_t bundle, int64_t price);
// SameItem tells whether a full item name and a name as a store row shows it
// (perhaps cut short with dots) denote the same item.
bool SameItem(std::string_view fullName, std::string_view rowName);
// ShareOf is price × units ÷ per (per at least 1), truncated, and held
// within 64 bits whatever the numbers read.
int64_t ShareOf(int64_t price, int64_t units, int64_t per);
// StoreItemOf is an item in the market's form.
protocol::StoreItem StoreItemOf(const LiveItem& item);
// RecoveredID is the sale id of a sale re-made after a restart: the same for
// the same character and item at every restart.
int64_t RecoveredID(std::string_view character, const LiveItem& item);

// Details of tooltips and kept details.
std::string ExtraText(const tooltips::Tooltip* tip);
std::vector<Pair> BonusPairs(const tooltips::Tooltip& tip);
std::string PairsText(const std::vector<Pair>& pairs);
struct Tier {
  int tier = 0;
  int64_t total = 0;
};
Tier TierOf(const std::vector<Pair>& pairs);
int ScrollsOf(const tooltips::Tooltip* tip);
int StatsPlus(std::string_view stats);
std::vector<tooltips::Stat> KeptStats(const KeptDesc* kept);
// StatsJSON is the canonical compact stats text of a tooltip (keys in byte
// order, nothing padded), or "" when it has nothing to write.
std::string StatsJSON(const tooltips::Tooltip& tip);

}  // namespace bd::shop
