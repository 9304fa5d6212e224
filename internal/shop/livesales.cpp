// The sales queue and the store heartbeat: what the live store tells the
// market, and what the market's answers change.
#include <algorithm>

#include "shop/live.h"

namespace bd::shop {
namespace {

// A heartbeat carries at most this many whole sales.
constexpr std::size_t kSalesPerBeat = 20;
// Sales older than this are no longer worth telling.
constexpr auto kStale = std::chrono::hours(12);

// Carries the id, by which Taken later finds the sale. The braces fill StoreSale by position, so
// the order must follow its fields.
protocol::StoreSale WireOf(const Sale& s) {
  return protocol::StoreSale{s.slot, s.qty, s.id, s.seenAt, s.recovered, s.item};
}

}  // namespace

// An item that is not pushed goes out with its listing alone. Once pushed is set, type, stats and
// extra follow, from the tooltip if there is one and otherwise from the kept description. A
// quantity below 2 becomes 1, so a caller that needs the raw number, such as SavedOf, has to set
// it again.
protocol::StoreItem StoreItemOf(const LiveItem& item) {
  protocol::StoreItem s;
  s.slot = item.slot;
  s.name = item.name;
  s.price = item.price;
  s.bundle = item.bundle;
  s.qty = item.qty < 2 ? 1 : item.qty;
  if (!item.pushed) return s;
  if (item.tip) {
    s.type = (item.tip->stats.empty() && item.tip->props.empty()) ? "" : "equip";
    if (std::string stats = StatsJSON(*item.tip); !stats.empty()) s.stats = wire::Raw::parse(stats);
    s.extra = BonusPairs(*item.tip);
  } else if (item.kept) {
    s.type = item.kept->type;
    if (!item.kept->stats.empty()) {
      // Parses without exceptions: damaged text yields a discarded value, which is swapped for
      // null so that the item goes out without stats.
      s.stats = wire::Raw::parse(item.kept->stats, nullptr, false);
      if (s.stats.is_discarded()) s.stats = wire::Raw();
    }
    s.extra = item.kept->extra;
  }
  return s;
}

// Multiplying first keeps part bundles: 1000 * 250 / 100 is 2500, while dividing 250 by 100 first
// would give 2000. The product is worked out in 128 bits and then clamped, and a per below 1
// counts as 1.
int64_t ShareOf(int64_t price, int64_t units, int64_t per) {
  const __int128 v = static_cast<__int128>(price) * units / std::max<int64_t>(per, 1);
  return static_cast<int64_t>(std::clamp<__int128>(v, INT64_MIN, INT64_MAX));
}

// The id is worked out from the item, not drawn, so the same sold item gets the same id after a
// restart. Changing the parts, their order or the separator would change the ids.
int64_t RecoveredID(std::string_view character, const LiveItem& item) {
  uint64_t h = 0xcbf29ce484222325ULL;
  auto part = [&](std::string_view s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 0x100000001b3ULL;
    }
    // Hashes a zero byte as a separator; the xor changes nothing, but the multiplication does.
    // Without it slot 1 with row name "2x" would hash like slot 12 with "x".
    h ^= 0;
    h *= 0x100000001b3ULL;
  };
  part(character);
  part(std::to_string(item.slot));
  // The row name is used because name can be replaced by the tooltip's, as in ResumeKept.
  part(item.rowName);
  part(std::to_string(item.price));
  part(std::to_string(item.bundle));
  // Clears the sign bit to keep the id positive. A result of 0 becomes 1, since id 0 means a sale
  // without an id.
  h &= ~(uint64_t{1} << 63);
  return h == 0 ? 1 : static_cast<int64_t>(h);
}

protocol::StoreHeartbeat Live::Heartbeat(std::string_view character, std::string_view mapId, bool anonymous,
                                         bool restarted) const {
  protocol::StoreHeartbeat hb;
  hb.character = character;
  hb.mapId = mapId;
  hb.title = title_;
  hb.anonymous = anonymous;
  hb.restarted = restarted;
  hb.state = state_ == tooltips::State::kOwnOpen ? "open" : "closed";
  hb.items.emplace();  // always a list, [] for an empty store
  for (const ItemRef& it : items_)
    if (!it->sold) hb.items->push_back(StoreItemOf(*it));
  return hb;
}

// Mode 1 empties the queue into inFlight_. Mode 2 copies from the front and leaves the sales
// queued until Taken removes them. Other modes send no sales.
protocol::StoreHeartbeat Live::HeartbeatFor(std::string_view character, std::string_view mapId, bool anonymous,
                                            bool restarted, int mode) {
  protocol::StoreHeartbeat hb = Heartbeat(character, mapId, anonymous, restarted);
  if (mode == 1) {
    // The market takes no ids here, so the sales go out as slot and quantity
    // and leave the queue; they are kept aside with their ids until the
    // market has answered, so a heartbeat that is lost sends the same sales
    // (with the same ids) again rather than new ones.
    for (const Sale& s : sold_) hb.sold.push_back({s.slot, s.qty, 0, 0, false, std::nullopt});
    // Overwrites inFlight_, so the previous mode 1 heartbeat has to be settled with Delivered or
    // Unsend first.
    inFlight_ = std::move(sold_);
    sold_.clear();
  } else if (mode == 2) {
    for (std::size_t i = 0; i < sold_.size() && i < kSalesPerBeat; ++i) hb.sold.push_back(WireOf(sold_[i]));
  }
  return hb;
}

// A wire sale without an item takes a copy of the one in its slot, with the quantity sold in place
// of the quantity listed, so items_ must be filled before this runs.
Sale Live::SaleOf(const protocol::StoreSale& w) {
  Sale s;
  s.slot = w.slot;
  s.qty = w.qty < 2 ? 1 : w.qty;
  s.id = w.id != 0 ? w.id : FreshId();
  s.drawnId = w.id == 0;
  s.seenAt = w.seenAt;
  s.recovered = w.recovered;
  s.whole = SoldWhole(w.slot);
  if (w.item) {
    s.item = w.item;
  } else if (const ItemRef it = ItemAt(w.slot)) {
    s.item = StoreItemOf(*it);
    s.item->qty = s.qty;
  }
  return s;
}

void Live::Unsend(const protocol::StoreHeartbeat& heartbeat) {
  std::vector<Sale> back;
  for (const protocol::StoreSale& w : heartbeat.sold) {
    if (w.id != 0) continue;  // sales with ids never left the queue
    // Mode 1 sales have no id on the wire, so slot and quantity find the original. Erasing the
    // match below lets two equal sales pair with two entries.
    auto kept = std::find_if(inFlight_.begin(), inFlight_.end(),
                             [&](const Sale& s) { return s.slot == w.slot && s.qty == std::max<int64_t>(w.qty, 1); });
    if (kept != inFlight_.end()) {
      back.push_back(std::move(*kept));
      inFlight_.erase(kept);
    } else {
      back.push_back(SaleOf(w));
    }
  }
  // The returned sales are older than any queued since.
  sold_.insert(sold_.begin(), std::make_move_iterator(back.begin()), std::make_move_iterator(back.end()));
}

void Live::Delivered() { inFlight_.clear(); }

// Returns the slots newly marked, which is the list Unpush needs if sending them fails.
std::vector<int64_t> Live::Push() {
  std::vector<int64_t> slots;
  for (const ItemRef& it : items_) {
    if (!it->tip || it->pushed) continue;
    it->pushed = true;
    slots.push_back(it->slot);
  }
  if (!slots.empty()) ++version_;
  return slots;
}

void Live::Unpush(const std::vector<int64_t>& slots) {
  for (const ItemRef& it : items_)
    if (std::find(slots.begin(), slots.end(), it->slot) != slots.end()) it->pushed = false;
}

int Live::Taken(const std::vector<int64_t>& ids) {
  return static_cast<int>(std::erase_if(
      sold_, [&](const Sale& s) { return s.id != 0 && std::find(ids.begin(), ids.end(), s.id) != ids.end(); }));
}

// The limit is strict: a sale exactly 12 hours old stays, one a millisecond older goes. A seenAt
// of 0 means no known time, and such a sale stays.
int Live::DropStale(WallTime now) {
  const int64_t limit = UnixMillis(now) - std::chrono::duration_cast<std::chrono::milliseconds>(kStale).count();
  return static_cast<int>(std::erase_if(sold_, [&](const Sale& s) { return s.seenAt != 0 && s.seenAt < limit; }));
}

// The flag is set before the loop, so a second call adds nothing even if the first found nothing
// to recover.
int Live::RecoverSold(std::string_view character) {
  if (recoveredSold_) return 0;
  recoveredSold_ = true;
  int added = 0;
  for (const ItemRef& it : items_) {
    if (!it->sold) continue;
    // A sale already queued for the slot stands for the item; another would report it twice.
    if (std::any_of(sold_.begin(), sold_.end(), [&](const Sale& s) { return s.slot == it->slot; })) continue;
    Sale s;
    s.slot = it->slot;
    s.qty = it->qty < 2 ? 1 : it->qty;
    s.whole = s.recovered = true;
    s.id = RecoveredID(character, *it);
    s.seenAt = it->soldAt;
    s.item = StoreItemOf(*it);
    s.item->qty = s.qty;
    sold_.push_back(std::move(s));
    ++added;
  }
  return added;
}

// Sums in 128 bits because shares that fit 64 bits one by one can pass that range together.
int64_t Live::KnownSales() const {
  __int128 total = partMesos_;
  for (const ItemRef& it : items_) {
    if (it->sold) total += ShareOf(it->price, std::max<int64_t>(it->qty, 1), it->bundle);
  }
  return static_cast<int64_t>(std::clamp<__int128>(total, INT64_MIN, INT64_MAX));
}

}  // namespace bd::shop
