/*
 * Turns the store watcher's snapshots into display text and log lines, and holds small helpers for
 * sensing a fight and for the place editor. LiveData builds the display data and calls StoreStatus
 * and StoreItemsLine for its lines. StoreTrack compares each snapshot with the last one it saw and
 * logs only differences, so it has to be given them in order. CombatSense feeds the level and EXP
 * to ExpGain and each bar to its own watch; all of these carry readings from tick to tick. RoomsOf
 * lists the rooms to choose from, and PlaceAnswer turns the choice into a map id.
 */
#include "shop/livestore.h"

#include <algorithm>

#include <fmt/format.h>
#include <re2/re2.h>

#include "base/format.h"
#include "i18n/i18n.h"
#include "ui/window_helpers.h"

namespace bd::shop {
namespace {

std::string Num(int64_t n) { return std::to_string(n); }

// StateName is the store's state as the log writes it.
std::string StateName(const StoreSnapshot& s) {
  if (!s.on) return "off";
  if (s.gone) return "gone (reported closed)";
  if (s.open) return "open";
  if (s.found && s.state == tooltips::State::kOwnSetup) return "being set up";
  // Reached only when the store is neither open nor being set up: without items there is no store,
  // while a store with, say, 3 items is one whose window is out of sight.
  if (s.items < 1) return "none";
  return "out of sight";
}

}  // namespace

std::string StoreStatus(const StoreSnapshot& s) {
  if (!s.on) return i18n::T("Live Store is off");
  if (s.gone) return i18n::T("Store window gone · reported closed");
  // The listing error comes before the out-of-sight lines, so a store that is both unseen and in
  // error shows the error.
  if (s.open && !s.error.empty()) return i18n::F("Store open · {error}", {"error", s.error});
  // Has to stand before the plain unseen line, which would match this case too.
  if (s.open && s.unseen && s.phantomOK) return i18n::T("Store out of sight · shown as phantom on the market");
  if (s.open && s.unseen) return i18n::T("Store out of sight · kept on the market");
  if (s.open) return i18n::T("Store open · listed on the market");
  if (s.found && s.state == tooltips::State::kOwnSetup) return i18n::T("Setting up the store · listed once it opens");
  return i18n::T("No store window · open your store in the game");
}

// The form depends on plain. With n 12 and plain 0 the scans count over 12, with plain 4 over the
// 8 pieces of equipment, and with plain 12 the scan part is left out.
std::string StoreItemsLine(int n, int sold, int scanned, int plain, int held, std::optional<int64_t> earned) {
  std::string line;
  if (plain == 0) {
    line = i18n::N("{n} item · {sold} sold · {scanned} of {n} scanned", "{n} items · {sold} sold · {scanned} of {n} scanned",
                   n, Num(n), {"sold", Num(sold), "scanned", Num(scanned)});
  } else if (n - plain > 0) {
    line = i18n::N("{n} item · {sold} sold · {scanned} of {m} equipment scanned",
                   "{n} items · {sold} sold · {scanned} of {m} equipment scanned", n, Num(n),
                   {"sold", Num(sold), "scanned", Num(scanned), "m", Num(n - plain)});
  } else {
    line = i18n::N("{n} item · {sold} sold", "{n} items · {sold} sold", n, Num(n), {"sold", Num(sold)});
  }
  // Earnings that are unknown or 0 add nothing to the line.
  if (earned && *earned > 0) line += " · +" + ui::Thousands(*earned);
  if (held > 0) line += " · " + i18n::N("{n} not verified", "{n} not verified", held, Num(held));
  return line;
}

StoreData LiveData(const StoreSnapshot& s) {
  StoreData d = s.Data();
  d.status = StoreStatus(s);
  if (s.items > 0) d.items = StoreItemsLine(s.items, s.sold, s.scanned, s.plain, s.held, s.earned);
  if (s.hovered) {
    // The item's own name and stats stay as read; the notes are English
    // keys the store's lines translate where they draw them.
    d.hover = i18n::F("{item} · {price} mesos", {"item", s.hover.name, "price", ui::Thousands(s.hover.price)});
    // True as soon as nothing is left to read from the row: it was scanned, or it is no equipment.
    d.hoverOK = s.hover.scanned || s.hover.noScan;
    if (s.hover.noScan) {
      d.hoverNote = "No equipment · nothing to scan";
    } else if (s.hover.scanned) {
      d.hoverNote = "Scanned · " + (s.hover.extra.empty() ? std::string("no bonus stats") : s.hover.extra);
    } else {
      d.hoverNote = "Reading the description…";
    }
  }
  return d;
}

void StoreTrack::Track(const StoreSnapshot& s) {
  const std::string name = StateName(s);
  if (name != state_) {
    // A first snapshot with the store off is not logged, but the state is still remembered below,
    // so the next change reads "store off → open" and not "store start → open".
    if (!(state_.empty() && name == "off")) {
      info_(fmt::format("store {} → {} ({} items, {} sold, {} scanned, {} waiting for Push)",
                        state_.empty() ? "start" : state_, name, s.items, s.sold, s.scanned, s.unpushed));
    }
    state_ = name;
  }
  // Compared apart from the state, so an error that comes or goes while the store stays open gets
  // its own line.
  if (s.error != err_) {
    if (!s.error.empty()) {
      info_(fmt::format("store not listed: {}", s.error));
    } else {
      info_("store listed again");
    }
    err_ = s.error;
  }
}

void StoreTrack::HoldNote(std::string_view reason, WallTime now, bool storeOpen) {
  // Counted before the early return, so that ticks repeating the same reason are in the total as
  // well.
  ++held_;
  if (reason == hold_) return;
  if (storeOpen) info_(fmt::format("store kept listed without a look: {}", reason));
  // Remembered even when nothing was logged. A new reason also restarts the clock, so HoldEnd
  // reports how long the last reason lasted, not the whole time without a look.
  hold_ = reason;
  holdSince_ = now;
}

void StoreTrack::HoldEnd(WallTime now) {
  if (hold_.empty()) return;
  const auto lasted = now - holdSince_;
  if (lasted >= kHoldLogged) {
    info_(fmt::format("store looked at again after {} ({})",
                      FormatDuration(std::chrono::round<std::chrono::seconds>(lasted)), hold_));
  }
  hold_.clear();
}

int StoreTrack::TakeHeld() { return std::exchange(held_, 0); }

// Compares with the last accepted reading and takes a different one only when it is repeated:
// 1000, 1200, 1200 gives a gain on the third call. An unreadable tick changes nothing, so it does
// not break such a pair.
bool ExpGain::Step(int level, int64_t exp, bool ok) {
  if (!ok) return false;
  if (!set_) {
    level_ = level, exp_ = exp, set_ = true, cand_ = false;
    return false;
  }
  if (level == level_ && exp == exp_) {
    cand_ = false;
    return false;
  }
  if (cand_ && level == candLevel_ && exp == candExp_) {
    const bool gain = level > level_ || (level == level_ && exp > exp_);
    // A confirmed fall is taken as the new base too, without a gain, so later gains are measured
    // from the lower amount.
    level_ = level, exp_ = exp, cand_ = false;
    return gain;
  }
  candLevel_ = level, candExp_ = exp, cand_ = true;
  return false;
}

bool CombatSense::Step(int level, int64_t exp, bool expOK, const std::optional<Bar>& hp,
                       const std::optional<Bar>& mp) {
  bool fight = exp_.Step(level, exp, expOK);
  const auto bar = [&](hpbar::Watch& watch, const std::optional<Bar>& b) {
    // No reading leaves the watch as it is, so the next one is compared with the last reading
    // before the gap.
    if (!b) return;
    if (b->covered) {
      // A window over the bar hides its numbers: no drop from this tick.
      watch.Reset();
      return;
    }
    // The watch stands on the left of the || so that it takes the reading even when a fight is
    // already known; the other way round it would be skipped and would compare the next tick with
    // an old value.
    fight = watch.Step(b->reading) || fight;
  };
  bar(hp_, hp);
  bar(mp_, mp);
  return fight;
}

void CombatSense::Reset() {
  exp_.Reset();
  hp_.Reset();
  mp_.Reset();
}

std::pair<std::vector<PlaceRoom>, int> RoomsOf(const std::vector<protocol::MapTitle>& titles,
                                               std::string_view current) {
  // Splits "Free Market <10>" into "Free Market" and "10". A name without a number in angle
  // brackets at its end does not match.
  static const RE2 kRoom(R"(^(.*?)\s*<(\d+)>$)");
  std::string street(kMarketStreet), base(kMarketRooms);
  const auto cur = std::ranges::find_if(titles, [&](const protocol::MapTitle& t) { return t.id == current; });
  if (cur != titles.end()) {
    std::string b, n;
    // The current map is known but has no room number, so it is offered alone and is its own index
    // 0.
    if (!RE2::FullMatch(cur->name, kRoom, &b, &n)) return {{PlaceRoom{cur->id, cur->name}}, 0};
    street = cur->street;
    base = b;
  }
  struct Room {
    int64_t n;
    PlaceRoom r;
  };
  std::vector<Room> rooms;
  for (const protocol::MapTitle& t : titles) {
    std::string b, n;
    if (t.street != street || !RE2::FullMatch(t.name, kRoom, &b, &n) || b != base) continue;
    // A number too long to be a room is no room.
    if (n.size() > 9) continue;
    rooms.push_back({std::stoll(n), PlaceRoom{t.id, t.name}});
  }
  // Sorted by value, so room 2 comes before room 10; rooms with equal numbers keep the order of
  // the titles.
  std::ranges::stable_sort(rooms, {}, &Room::n);
  std::vector<PlaceRoom> out;
  int index = -1;
  for (const Room& r : rooms) {
    if (r.r.id == current && index < 0) index = static_cast<int>(out.size());
    out.push_back(r.r);
  }
  return {out, index};
}

std::optional<PlaceChoice> PlaceAnswer(const PlaceQuestions::Answer& answer, std::string_view current) {
  if (!answer.ok) return std::nullopt;
  const PlaceEdit& e = answer.edit;
  // A room of -1 or one past the end of the list falls back to the store's current map instead of
  // indexing the list.
  const bool indexed = e.room >= 0 && e.room < static_cast<int>(e.rooms.size());
  return PlaceChoice{PlaceMapOf(indexed ? e.rooms[static_cast<size_t>(e.room)].id : std::string(current)), e.x, e.y};
}

std::string PlaceMapOf(std::string_view mapID) { return mapID == "unknown" ? std::string() : std::string(mapID); }

}  // namespace bd::shop
