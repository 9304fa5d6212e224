// The store watcher: it follows the player's own store in the game from its
// setup to its closing. On each capture tick it is asked whether a look is
// due, is handed what the tick sees of the frame, folds the store window's
// read into the live store, scans the tooltips of rows, reads the money
// panels, reports the store to the market with heartbeats, keeps the open
// store on disk across restarts and tells the widget and the web page its
// state. The watcher decides when; the live store decides what.
//
// Threads: the capture thread owns the watcher and calls every operation of
// the first block below. Other threads (widget callbacks, the web relay, the
// place editor) only set its flags and queue commands, without waiting. The
// one heartbeat task writes its outcome under mu_, which the next Due takes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/format.h"
#include "base/error.h"
#include "i18n/text.h"
#include "img/image.h"
#include "protocol/live.h"
#include "protocol/store.h"
#include "shop/keptstore.h"
#include "shop/live.h"
#include "shop/sight.h"
#include "shop/storetab.h"

namespace bd::shop {

// StoreEnv is the watcher's view of the application. The capture thread
// calls everything but SendStore, which the heartbeat task calls.
class StoreEnv {
 public:
  virtual ~StoreEnv() = default;
  // Channel is the store's channel (set by the widget's channel controls); 0
  // when unknown.
  virtual int Channel() const = 0;
  // Character is the character's name as read from the game; empty when it
  // is unknown or the reading is unsure.
  virtual std::string Character() const = 0;
  // Account names the server and the account signed in; a change of it
  // starts a new store generation.
  virtual std::string Account() const { return {}; }
  // MapID is the current map's id as the server's status reports it; empty
  // when unknown.
  virtual std::string MapID() const = 0;
  // Tracking is what the server says about tracking this character; "taken"
  // blocks heartbeats.
  virtual std::string Tracking() const = 0;
  // SendStore posts one heartbeat to the market and waits for the answer.
  virtual Result<protocol::StoreReply> SendStore(const protocol::StoreHeartbeat& heartbeat) = 0;
  // Run starts task on another thread and returns at once; the application
  // makes sure the watcher outlives its tasks.
  virtual void Run(std::function<void()> task) = 0;
  // Logf writes an error line, Infof an information line (the application
  // prefixes "client: ").
  virtual void Logf(std::string_view line) = 0;
  virtual void Infof(std::string_view line) { Logf(line); }
};

// StoreLook is what the tick hands over for one frame.
struct StoreLook {
  StoreSight* sight = nullptr;    // never null in a look
  std::vector<img::Rect> covers;  // every rectangle hidden by a window: other programs' first, then ours
  std::vector<img::Rect> own;     // the tail of covers that is our own windows
  bool black = false;             // the game shows nothing
  bool blind = false;             // the frame cannot show the store (no status bar)
  img::Point cursor;              // the mouse in frame coordinates
  bool cursorOK = false;          // the mouse is in the game's client area
};

// PlaceChoice is a place picked in the place editor.
struct PlaceChoice {
  std::string mapID;
  double x = 0, y = 0;
};

// StoreEarned is what the money panels told of the store's earnings.
struct StoreEarned {
  bool known = false;   // a meso reading was accepted
  int64_t last = 0;     // the last accepted reading
  int64_t total = 0;    // the sum of accepted rises
  bool pending = false; // a new reading waits to be confirmed
  int64_t cand = 0;
  WallTime since{};
  bool hasTotals = false;
  int64_t sales = 0;     // the game's total of sales
  int64_t received = 0;  // the game's amount received

  // Feed takes one clear meso reading: it counts once it has been read for
  // 3 s; only rises add to the total.
  void Feed(int64_t reading, WallTime now);
  // Earned is the larger of the total and the received amount, when either is known.
  std::optional<int64_t> Earned() const;
};

// StoreSnapshot is the watcher's state for the widget and the web page.
struct StoreSnapshot {
  bool on = false, anonymous = false;
  bool found = false;  // the store is open and its window was seen (or taken up)
  bool gone = false;   // the window is missed while the store was open
  bool open = false;   // own-open and not gone
  bool mode = false;
  tooltips::State state = tooltips::State::kUnknown;
  std::string character;
  std::string mapID;
  std::optional<MapPlace> place;
  std::string placeMap;
  bool fresh = false;
  int items = 0, sold = 0, scanned = 0, plain = 0;
  bool unseen = false;
  bool phantomOK = false;
  int unpushed = 0;
  bool full = false;
  bool sending = false;
  int held = 0;
  bool manual = false;
  std::string error;
  std::optional<int64_t> earned;
  i18n::Text note;  // English key and values (an item's name), translated where drawn
  Hover hover;
  bool hovered = false;
  std::vector<ScanRow> list;
  int channel = 0;  // the environment's channel, else the last reported one
  bool push = false;  // the push control works: open, items to push, no heartbeat in flight

  // Data is the store windows' share of it.
  StoreData Data() const;
};

// ShortErr is the short text of a request error for a note: the server's
// message, else the text after the last ": ", else the text cut at 60 bytes.
std::string ShortErr(std::string_view text);

// TipBox is what an item tooltip at dot may hide of the frame at scale s.
img::Rect TipBox(img::Point dot, double s);

// BoundedQueue drops what does not fit; it never waits.
template <class T>
class BoundedQueue {
 public:
  explicit BoundedQueue(std::size_t cap) : cap_(cap) {}
  bool TrySend(T v) {
    std::lock_guard l(mu_);
    if (q_.size() >= cap_) return false;
    q_.push_back(std::move(v));
    return true;
  }
  std::optional<T> TryTake() {
    std::lock_guard l(mu_);
    if (q_.empty()) return std::nullopt;
    T v = std::move(q_.front());
    q_.pop_front();
    return v;
  }

 private:
  std::mutex mu_;
  std::deque<T> q_;
  std::size_t cap_;
};

class StoreWatch {
 public:
  // keep may be null (no configuration folder: nothing is kept).
  StoreWatch(StoreEnv& env, StoreKeeper* keep);
  StoreWatch(const StoreWatch&) = delete;
  StoreWatch& operator=(const StoreWatch&) = delete;

  // --- capture thread ---
  // Due applies heartbeat outcomes, drains the command queues and takes up
  // the kept store once; true when a look is due (once a second while on).
  bool Due(WallTime now);
  // Look is one look at the store window; null when there was no usable frame.
  void Look(const StoreLook* look, WallTime now);
  // HoverDue tells whether the row under the mouse is to be scanned now
  // (at most every 150 ms); cursor may capture the tick's frame.
  bool HoverDue(WallTime now, const std::function<std::optional<img::Point>()>& cursor);
  void Hover(const StoreLook* look, WallTime now);
  // KeepAlive: the tick has no look this time; the open store counts as hidden.
  void KeepAlive(WallTime now);
  // GameClosed reports an open store closed at once.
  void GameClosed(WallTime now);
  // Mode tells whether the capture should stay in store mode.
  bool Mode(WallTime now, bool gameMissing) const;
  bool WantsFight() const;
  // Fight: combat was noticed while the window was not seen.
  void Fight(WallTime now);
  StoreSnapshot Snapshot(WallTime now, bool gameMissing);
  protocol::LiveStore View(WallTime now, bool gameMissing, std::string_view capturer, int64_t acked);

  // --- any thread ---
  void SetOn(bool v) { on_ = v; }
  void SetAnonymous(bool v) { anon_ = v; }
  void RequestPush() { push_ = true; }
  bool On() const { return on_; }
  bool Anonymous() const { return anon_; }
  bool Sending() const { return sending_; }
  void Forget(int64_t slot) { forget_.TrySend(slot); }
  void Remove(int64_t slot) { remove_.TrySend(slot); }
  void Restore(int64_t slot) { restore_.TrySend(slot); }
  void SetPlace(PlaceChoice c) { placeSet_.TrySend(std::move(c)); }
  // PlaceSeen is the place the last snapshot published.
  std::optional<MapPlace> PlaceSeen() const;

  // Live is the live store, for tests and the tick's own reads.
  Live& LiveStore() { return live_; }
  const StoreEarned& Earnings() const { return earned_; }

 private:
  // watcher.cpp
  void check(const StoreLook& look, const std::optional<tooltips::Window>& w, WallTime now);
  bool nameGate(WallTime now);
  void keepUnder(WallTime now);
  bool closeFought(WallTime now);
  void gone(WallTime now);
  void startOver();
  void removeItem(int64_t slot, WallTime now);
  std::string storeMap() const;
  bool unseen(WallTime now) const;
  void setNote(WallTime now, i18n::Text text, std::string kind, std::string name, std::string extra);
  template <class... A>
  void logf(fmt::format_string<A...> f, A&&... args) {
    env_.Logf(fmt::format(f, std::forward<A>(args)...));
  }
  template <class... A>
  void infof(fmt::format_string<A...> f, A&&... args) {
    env_.Infof(fmt::format(f, std::forward<A>(args)...));
  }

  // rowscan.cpp
  const tooltips::Tooltip* readTooltip(const StoreLook& look, const tooltips::Window& w,
                                       const std::vector<img::Point>& dots, WallTime now);
  const tooltips::Tooltip* readTipAt(StoreSight& sight, img::Point dot, WallTime now);
  void logScan(WallTime now);
  void noteHover(WallTime now);

  // earnings.cpp
  void readEarned(const StoreLook& look, const tooltips::Window& w, const std::vector<img::Point>& dots, WallTime now);
  void checkSales(std::optional<int64_t> total);
  void recoverSold();

  // heartbeat.cpp
  void beat(WallTime now);
  void beatClosed(WallTime now);
  int saleMode() const;
  void place(protocol::StoreHeartbeat& hb) const;
  void send(bool pushing, std::vector<int64_t> slots, protocol::StoreHeartbeat hb);
  void results(WallTime now);

  // keptstore.cpp
  void keep(const std::vector<Sale>& sales, WallTime now, bool force);
  std::string where() const;
  void takeUp(WallTime now);
  bool keptSeen();
  void forgetKept();

  StoreEnv& env_;
  StoreKeeper* keep_;

  std::atomic<bool> on_{false}, anon_{false}, push_{false}, sending_{false};
  std::atomic<bool> phantomOK_{false}, viewCards_{false}, replied_{false}, saleIDs_{false};
  std::atomic<bool> outcome_{false};  // the task left an outcome the tick has not taken
  mutable std::mutex placeMu_;
  std::optional<MapPlace> placeSeen_;

  BoundedQueue<int64_t> forget_{8}, remove_{8}, restore_{8};
  BoundedQueue<PlaceChoice> placeSet_{1};

  // Capture thread only.
  Live live_;
  WallTime at_{};
  uint64_t areaHash_ = 0;
  bool areaRead_ = false;
  std::optional<img::Rect> area_;  // the window's whole rectangle where it was last seen
  tooltips::RowCache rows_;
  tooltips::HeadCache head_;
  WallTime readAt_{};
  tooltips::Store st_;
  bool found_ = false, inSight_ = false;
  WallTime fightAt_{};
  WallTime hoverAt_{}, tipFirst_{};
  uint64_t tipHash_ = 0, tipTried_ = 0;
  std::optional<tooltips::Tooltip> tip_;
  int tipTries_ = 0;
  WallTime beatAt_{};
  int64_t beatVer_ = 0;
  bool beatUnseen_ = false, started_ = false;
  std::string beatMap_;
  int channel_ = 0;
  WallTime goneAt_{}, unseenAt_{};
  std::optional<std::pair<int64_t, int64_t>> salesSeen_;
  bool salesHeld_ = false;
  StoreEarned earned_;
  uint64_t mesoHash_ = 0, soldHash_ = 0;
  bool mesoHashed_ = false, soldHashed_ = false;
  int64_t mesoRead_ = 0;
  bool mesoOK_ = false;
  std::optional<MapPlace> place_;
  std::string placeMap_;
  bool tookUp_ = false;
  int64_t keptVer_ = 0;
  WallTime keptAt_{};
  std::string keptWhere_, keptMap_;
  bool unverified_ = false, keptLive_ = false;
  int keptLooks_ = 0, keptDiffer_ = 0;
  int resent_ = 0;  // sales taken up from before a restart, not yet sent again
  int gen_ = 0;
  std::string account_;
  bool accountSeen_ = false;
  bool fresh_ = false;
  WallTime setupAt_{};
  int64_t noteSlot_ = 0;
  i18n::Text note_;
  std::string noteKind_, noteName_, noteExtra_;
  WallTime noteUntil_{};
  std::string character_;
  std::string newName_;  // a differing name being confirmed
  int newNameLooks_ = 0;
  WallTime newNameSince_{};
  int seen_ = 0;
  bool seenStore_ = false;

  // Under mu_: the heartbeat task's outcome.
  mutable std::mutex mu_;
  struct Outcome {
    std::optional<protocol::StoreHeartbeat> failed;
    std::vector<int64_t> failedPush;
    bool pushed = false;
    std::optional<std::vector<protocol::StoreItem>> resume;
    int resumeGen = 0;
    bool noScanNew = false;
    bool acked = false, ackedSales = false;
    std::vector<int64_t> taken;
    int gen = 0;
    bool any = false;
  } out_;
  int held_ = 0;
  bool manual_ = false;
  std::string lastErr_;
  std::vector<int64_t> noScan_;
};

}  // namespace bd::shop
