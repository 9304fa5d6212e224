/*
 * Sorts each look at the frame into a store window that was read, one that is hidden, and one that
 * is missing from plain view. Due runs first: it applies heartbeat outcomes and queued commands,
 * then paces the looks. Look passes on to check, keepUnder or KeepAlive; check feeds the live
 * store, and gone carries a missing store through to its closing. These paths share found_,
 * inSight_ and the time marks goneAt_, unseenAt_, fightAt_ and setupAt_, so a change to one path
 * has to leave the marks right for the others.
 */
#include "shop/watcher.h"

#include <algorithm>

#include "base/format.h"

namespace bd::shop {

namespace {

using std::chrono::seconds;

constexpr auto kLookEvery = seconds(1);
// Even with an unchanged area hash, the window is read in full again after this long.
constexpr auto kFullReadEvery = seconds(10);
constexpr auto kSetupConfirm = seconds(5);
// kGrace and kClosing both count from goneAt_, so closed reports have the 120 s between them, not
// 180 s more.
constexpr auto kGrace = seconds(60);
constexpr auto kClosing = seconds(180);
constexpr auto kFightClose = seconds(5);
constexpr auto kUnseen = seconds(60);
constexpr auto kNote = seconds(5);
// A new character name counts after this many looks in a row, over at least
// kNameSpan: one misread name must not drop an open store.
constexpr int kNameLooks = 3;
constexpr auto kNameSpan = seconds(3);

// A default WallTime means that the mark is not running.
bool Set(WallTime t) { return t != WallTime{}; }

bool UsableMap(std::string_view m) { return !m.empty() && m != "unknown"; }

}  // namespace

StoreWatch::StoreWatch(StoreEnv& env, StoreKeeper* keep) : env_(env), keep_(keep) {}

std::optional<MapPlace> StoreWatch::PlaceSeen() const {
  std::lock_guard l(placeMu_);
  return placeSeen_;
}

// Commands are drained even while the watcher is off; only the look itself depends on on_ and at_.
// The first account seen is merely stored, since there is no earlier one to differ from.
bool StoreWatch::Due(WallTime now) {
  const std::string account = env_.Account();
  if (accountSeen_ && account != account_) {
    // Answers meant for the other server or account are no longer ours.
    ++gen_;
    replied_ = false;
    saleIDs_ = false;
  }
  account_ = account;
  accountSeen_ = true;
  results(now);
  while (auto slot = forget_.TryTake()) live_.Rescan(*slot, now);
  while (auto slot = remove_.TryTake()) removeItem(*slot, now);
  while (auto slot = restore_.TryTake())
    if (live_.Restore(*slot)) beatVer_ = -1;
  while (auto c = placeSet_.TryTake()) {
    placeMap_ = c->mapID;
    place_ = MapPlace{c->x, c->y};
    beatVer_ = -1;
  }
  if (!on_ || now < at_) return false;
  takeUp(now);
  at_ = now + kLookEvery;
  return true;
}

// A missing window counts as gone only if nothing could have hidden it: no cover overlaps area_,
// and the frame is neither black nor blind. If the window was never seen, area_ is empty and no
// cover can overlap it.
void StoreWatch::Look(const StoreLook* look, WallTime now) {
  if (!look || !look->sight) {
    KeepAlive(now);
    return;
  }
  if (std::optional<tooltips::Window> w = look->sight->Window()) {
    area_ = w->WholeArea();
    check(*look, w, now);
    return;
  }
  auto over = [&](const img::Rect& r) { return area_ && r.Overlaps(*area_); };
  const bool covered = std::any_of(look->covers.begin(), look->covers.end(), over);
  const bool dark = look->black || look->blind;
  if (!covered && !dark) {
    check(*look, std::nullopt, now);
    return;
  }
  auto ours = [&](const img::Rect& r) { return std::find(look->own.begin(), look->own.end(), r) != look->own.end(); };
  const bool ownOver = std::any_of(look->own.begin(), look->own.end(), over);
  const bool othersOver = std::any_of(look->covers.begin(), look->covers.end(),
                                      [&](const img::Rect& r) { return over(r) && !ours(r); });
  // When only our own windows lie over the store, it is not counted as unseen; another program's
  // window or a dark frame leads to KeepAlive.
  if (!dark && ownOver && !othersOver) {
    keepUnder(now);
  } else {
    KeepAlive(now);
  }
}

void StoreWatch::check(const StoreLook& look, const std::optional<tooltips::Window>& w, WallTime now) {
  StoreSight& sight = *look.sight;
  const double s = sight.Scale();
  std::vector<img::Point> dots;
  if (w) {
    dots = sight.Dots(*w);
    const uint64_t h = sight.AreaHash(*w);
    if (!areaRead_ || h != areaHash_ || now - readAt_ >= kFullReadEvery) {
      tooltips::ReadOpts opts;
      opts.covers = look.covers;
      // The tooltips drawn over the window count as covers too, so the read knows which parts of
      // the rows they may hide.
      for (const img::Point& d : dots) opts.covers.push_back(TipBox(d, s));
      opts.rows = &rows_;
      opts.head = &head_;
      Result<tooltips::Store> read = sight.ReadStore(*w, opts);
      if (!read) {
        // The hash and readAt_ keep their old values here, so the next look that finds the window
        // tries the read again.
        logf("store: {}", read.error());
        return;
      }
      areaHash_ = h;
      areaRead_ = true;
      readAt_ = now;
      st_ = std::move(*read);
    }
    st_.window = *w;
    // Rows count from 1 here and 0 means no row: RowAt giving 0 is stored as 1.
    st_.cursorRow = 0;
    if (look.cursorOK)
      if (std::optional<int> row = w->RowAt(look.cursor)) st_.cursorRow = 1 + *row;
  }
  const bool in = w && (st_.state == tooltips::State::kOwnSetup || st_.state == tooltips::State::kOwnOpen);
  unseenAt_ = {};
  inSight_ = in;
  if (in) fightAt_ = {};
  if (!in) {
    found_ = false;
    gone(now);
    return;
  }
  found_ = true;
  goneAt_ = {};
  if (!seenStore_) {
    ++seen_;
    seenStore_ = true;
  }
  const bool setupOverOpen = st_.state == tooltips::State::kOwnSetup && live_.GetState() == tooltips::State::kOwnOpen;
  // A setup screen over an open store must last kSetupConfirm before the open store is dropped.
  // Until then check returns before Observe, so the live store stays open.
  if (setupOverOpen) {
    if (!Set(setupAt_)) setupAt_ = now;
    if (now - setupAt_ < kSetupConfirm) return;
  }
  setupAt_ = {};
  if (setupOverOpen) startOver();
  if (unverified_ && st_.state == tooltips::State::kOwnOpen && !keptSeen()) return;
  if (st_.state == tooltips::State::kOwnSetup) fresh_ = true;
  if (!place_)
    if (std::optional<MapPlace> p = sight.Place(storeMap())) place_ = *p;
  const tooltips::Tooltip* tip = nullptr;
  if (live_.HoveredNoScan(st_)) {
    tipHash_ = 0;
    tip_.reset();
  } else {
    tip = readTooltip(look, *w, dots, now);
  }
  // This has to come before Observe, or the new character's rows would be folded into the old
  // character's store.
  if (!nameGate(now)) return;
  live_.Observe(st_, tip, now);
  for (const Decision& d : live_.Decisions()) infof("store: {}", d.String());
  logScan(now);
  readEarned(look, *w, dots, now);
  noteHover(now);
  if (st_.state == tooltips::State::kOwnOpen) beat(now);
}

// Returns false only when this look must not reach the live store. Both limits must be met: with
// looks at 0, 1, 2 and 3 s, the third has the count but spans only 2 s, so the fourth makes the
// switch. An empty or matching name clears the count.
bool StoreWatch::nameGate(WallTime now) {
  const std::string name = env_.Character();
  if (name.empty() || name == character_) {
    newName_.clear();
    newNameLooks_ = 0;
    return true;
  }
  if (character_.empty()) {
    character_ = name;
    return true;
  }
  if (name != newName_) {
    newName_ = name;
    newNameLooks_ = 0;
    newNameSince_ = now;
  }
  ++newNameLooks_;
  if (newNameLooks_ < kNameLooks || now - newNameSince_ < kNameSpan) return true;
  if (live_.GetState() == tooltips::State::kOwnOpen) {
    // The old store is reported closed once, so the market does not keep
    // listing it; with a heartbeat in flight the switch waits a look.
    if (sending_ || outcome_) return false;
    // Built before startOver, which resets the live store and the place that this last report is
    // made from.
    protocol::StoreHeartbeat hb = live_.HeartbeatFor(character_, storeMap(), anon_, false, saleMode());
    hb.state = "closed";
    hb.channel = env_.Channel() != 0 ? env_.Channel() : channel_;
    place(hb);
    send(false, {}, std::move(hb));
  }
  infof("store: the character is now {}: the store of {} starts over", name, character_);
  startOver();
  character_ = name;
  newName_.clear();
  newNameLooks_ = 0;
  return true;
}

void StoreWatch::KeepAlive(WallTime now) {
  inSight_ = false;
  if (!on_) return;
  takeUp(now);
  if (found_ && live_.GetState() == tooltips::State::kOwnOpen) {
    if (!Set(unseenAt_)) unseenAt_ = now;
    beat(now);
  }
}

void StoreWatch::keepUnder(WallTime now) {
  if (on_) takeUp(now);
  inSight_ = false;
  if (closeFought(now)) return;
  if (on_ && found_ && live_.GetState() == tooltips::State::kOwnOpen) {
    unseenAt_ = {};
    beat(now);
  }
}

// Once the fight limit has passed, goneAt_ is set back by kGrace, so the store is already past its
// grace. This happens only on the first pass; later calls keep goneAt_, or the closing time would
// never run out.
bool StoreWatch::closeFought(WallTime now) {
  if (!Set(fightAt_) || now - fightAt_ < kFightClose || live_.GetState() != tooltips::State::kOwnOpen) return false;
  if (found_ || !Set(goneAt_)) {
    found_ = false;
    goneAt_ = now - kGrace;
    beatAt_ = {};
  }
  gone(now);
  return true;
}

void StoreWatch::gone(WallTime now) {
  switch (live_.GetState()) {
    case tooltips::State::kOwnOpen: {
      if (!Set(goneAt_)) goneAt_ = now;
      const bool fought = Set(fightAt_) && now - fightAt_ >= kFightClose;
      // Counted from goneAt_: nothing happens before 60 s, beatClosed runs from 60 to 180 s, and
      // after that the store starts over. A fight skips the wait but does not move the 180 s
      // limit.
      if (now - goneAt_ < kGrace && !fought) return;
      if (now - goneAt_ <= kClosing) {
        beatClosed(now);
        return;
      }
      startOver();
      fightAt_ = {};
      return;
    }
    case tooltips::State::kOwnSetup:
      // A store still in setup was never open, so it is dropped at once without a closed report.
      live_.Reset();
      seenStore_ = false;
      place_.reset();
      placeMap_.clear();
      earned_ = {};
      return;
    default:
      return;
  }
}

void StoreWatch::startOver() {
  live_.Reset();
  seenStore_ = false;
  forgetKept();
  place_.reset();
  placeMap_.clear();
  goneAt_ = {};
  earned_ = {};
}

void StoreWatch::GameClosed(WallTime now) {
  if (!on_) return;
  takeUp(now);
  if (live_.GetState() != tooltips::State::kOwnOpen) return;
  if (found_ || !Set(goneAt_)) {
    found_ = false;
    goneAt_ = now - kGrace;
    beatAt_ = {};
  }
  gone(now);
}

// Only the first combat notice sets the mark, so further fighting does not put off the closing.
// Seeing the store window again clears it in check.
void StoreWatch::Fight(WallTime now) {
  if (!on_ || live_.GetState() != tooltips::State::kOwnOpen || inSight_ || Set(fightAt_)) return;
  fightAt_ = now;
  infof("store: combat while the store window is not seen: it closes in {} unless seen again", Dur{kFightClose});
}

bool StoreWatch::WantsFight() const { return on_ && live_.GetState() == tooltips::State::kOwnOpen && !inSight_; }

bool StoreWatch::Mode(WallTime now, bool gameMissing) const {
  if (!on_ || gameMissing || unverified_) return false;
  if (found_) return true;
  return live_.GetState() == tooltips::State::kOwnOpen && Set(goneAt_) && now - goneAt_ < kGrace &&
         (!Set(fightAt_) || now - fightAt_ < kFightClose);
}

void StoreWatch::removeItem(int64_t slot, WallTime now) {
  std::string name;
  for (const ScanRow& r : live_.List())
    if (r.slot == slot) name = r.name;
  if (live_.Remove(slot)) {
    setNote(now, i18n::Text("Removed {item} from the store's list", {{"item", name}}), "removed", name, "");
  }
}

// A map picked in the place editor wins over the server's, and the kept store's map comes last.
std::string StoreWatch::storeMap() const {
  if (UsableMap(placeMap_)) return placeMap_;
  if (std::string m = env_.MapID(); UsableMap(m)) return m;
  if (UsableMap(keptMap_)) return keptMap_;
  return "unknown";
}

bool StoreWatch::unseen(WallTime now) const { return Set(unseenAt_) && now - unseenAt_ >= kUnseen; }

void StoreWatch::setNote(WallTime now, i18n::Text text, std::string kind, std::string name, std::string extra) {
  note_ = std::move(text);
  noteUntil_ = now + kNote;
  noteKind_ = std::move(kind);
  noteName_ = std::move(name);
  noteExtra_ = std::move(extra);
}

// Offsets are cut to whole pixels after scaling: a dot at (100, 100) with s = 1.25 gives 88, 90,
// 375, 475.
img::Rect TipBox(img::Point dot, double s) {
  auto u = [s](double k) { return static_cast<int>(k * s); };
  return {dot.x - u(10), dot.y - u(8), dot.x + u(220), dot.y + u(300)};
}

}  // namespace bd::shop
