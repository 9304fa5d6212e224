/*
 * Copies the store watch's state into plain values for its readers. Snapshot gathers and counts
 * it, Data reshapes the copy into a StoreData, and View takes a fresh Snapshot and builds the live
 * store message from it and the detail cards. Snapshot takes mu_ and placeMu_ one after the other,
 * not nested, and holds each for a few copies.
 */
#include "base/clock.h"
#include "shop/watcher.h"

namespace bd::shop {

StoreData StoreSnapshot::Data() const {
  StoreData d;
  d.storeMode = mode;
  d.storeOpen = open;
  d.rows = list;
  d.unpushed = unpushed;
  d.push = push;
  d.full = full;
  d.liveStore = on;
  d.anonSeller = anonymous;
  d.manual = manual;
  d.storeNote = note.Shown();  // the item's name and stats as they were read
  // The map that the place was found on goes first; the store's map stands in when there is none.
  d.place = placeMap.empty() ? mapID : placeMap;
  d.channel = channel;
  return d;
}

StoreSnapshot StoreWatch::Snapshot(WallTime now, bool gameMissing) {
  StoreSnapshot s;
  s.on = on_;
  s.anonymous = anon_;
  s.found = found_;
  // A default WallTime in goneAt_ means that the store is not gone.
  s.gone = goneAt_ != WallTime{};
  s.state = live_.GetState();
  s.open = s.state == tooltips::State::kOwnOpen && !s.gone;
  s.mode = Mode(now, gameMissing);
  s.character = character_;
  s.mapID = storeMap();
  s.place = place_;
  s.placeMap = placeMap_;
  s.fresh = fresh_;
  for (const ItemRef& it : live_.Items()) {
    ++s.items;
    if (it->sold) ++s.sold;
    if (it->noScan) ++s.plain;
    // A noScan item counts as plain and not as scanned, even with a tip. A kept item without a tip
    // is scanned here but not counted as unpushed below, since that count needs the tip itself.
    if (!it->noScan && (it->tip || it->kept)) ++s.scanned;
  }
  for (const ItemRef& it : live_.Items())
    if (it->tip && !it->pushed) ++s.unpushed;
  s.unseen = unseen(now) && s.state == tooltips::State::kOwnOpen;
  s.phantomOK = phantomOK_;
  // True from 18 items on.
  s.full = live_.Items().size() > 17;
  s.sending = sending_;
  {
    std::lock_guard l(mu_);
    s.held = held_;
    s.manual = manual_;
    s.error = lastErr_;
  }
  s.earned = earned_.Earned();
  // Past noteUntil_ the note stays empty, and View then leaves out its kind, name and extra as
  // well.
  if (now < noteUntil_) s.note = note_;
  if (std::optional<shop::Hover> h = live_.Hovered(now)) {
    s.hover = *h;
    s.hovered = true;
  }
  s.list = live_.List();
  // The environment's channel wins; 0 there means unknown and falls back to the watch's own.
  s.channel = env_.Channel() != 0 ? env_.Channel() : channel_;
  s.push = s.open && s.unpushed > 0 && !s.sending;
  {
    std::lock_guard l(placeMu_);
    // Records the place this snapshot hands out, so Snapshot, and View through it, changes the
    // watch.
    placeSeen_ = place_;
  }
  return s;
}

protocol::LiveStore StoreWatch::View(WallTime now, bool gameMissing, std::string_view capturer, int64_t acked) {
  const StoreSnapshot s = Snapshot(now, gameMissing);
  const std::vector<protocol::LiveStoreItem> cards = live_.DetailCards(viewCards_);
  protocol::LiveStore v;
  v.ts = UnixMillis(now);
  v.capturer = capturer;
  v.on = s.on;
  v.anonymous = s.anonymous;
  v.mode = s.mode;
  v.character = s.character;
  if (s.mapID != "unknown") v.mapId = s.mapID;
  v.channel = s.channel;
  v.items = s.items;
  v.sold = s.sold;
  v.scanned = s.scanned;
  v.plain = s.plain;
  v.unpushed = s.unpushed;
  v.held = s.held;
  v.earned = s.earned;
  v.full = s.full;
  v.manual = s.manual;
  // The order decides: off hides everything else, and gone comes before the open states. An error
  // keeps an unseen store from showing as phantom, so it reaches the "open" branch, the one that
  // sends the error text.
  if (!s.on) {
    v.status = "off";
  } else if (s.gone) {
    v.status = "gone";
  } else if (s.open && s.error.empty() && s.unseen && s.phantomOK) {
    v.status = "phantom";
  } else if (s.open) {
    v.status = "open";
    v.error = s.error;
  } else if (s.found && s.state == tooltips::State::kOwnSetup) {
    v.status = "setup";
  } else {
    v.status = "none";
  }
  v.pushEnabled = s.push;
  v.note = s.note.English();  // the web page is English
  if (!s.note.Empty()) {
    v.noteKind = noteKind_;
    v.noteName = noteName_;
    v.noteExtra = noteExtra_;
  }
  if (s.hovered) {
    protocol::LiveStoreItem h;
    h.slot = s.hover.slot;
    h.name = s.hover.name;
    h.price = s.hover.price;
    h.scanned = s.hover.scanned;
    h.noScan = s.hover.noScan;
    // The hover record lacks these four fields, so they come from the card of the same slot;
    // without such a card they keep their defaults.
    for (const protocol::LiveStoreItem& c : cards) {
      if (c.slot != h.slot) continue;
      h.extra = c.extra;
      h.stats = c.stats;
      h.bundle = c.bundle;
      h.qty = c.qty;
    }
    v.hover = std::move(h);
  }
  v.list = cards;
  v.seen = seen_;
  v.acked = acked;
  return v;
}

}  // namespace bd::shop
