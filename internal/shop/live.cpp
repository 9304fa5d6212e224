/*
 * Holds the open store as it is known now: its items by slot, those removed from it, and the
 * sales, decisions and hover that callers collect. Remove and Restore move an item between the
 * listed and the removed ones and keep the count of blocked keys in step. Reset, Resume, Remove
 * and Restore raise the version, by which a caller such as the watcher sees that its record is out
 * of date.
 */
#include "shop/live.h"

#include <algorithm>
#include <random>

#include <fmt/format.h>

#include "resolver/resolver.h"

namespace bd::shop {
namespace {

// Likeness at which a full name and a row's name denote one item.
constexpr double kSameItem = 0.7;
// How long a hover is answered after the mouse rested on an item.
constexpr auto kHoverFresh = std::chrono::seconds(5);

std::string Grouped(int64_t v) {
  const bool negative = v < 0;
  // The sign is cut from the text instead of negating v, which would overflow for the smallest
  // int64_t. 1234567 gives "1,234,567".
  std::string digits = negative ? std::to_string(v).substr(1) : std::to_string(v);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

int64_t RandomSaleId() {
  // Sale ids run from 1 to 2^63 − 2.
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  // The range starts at 1 because 0 stands for a sale without an id.
  std::uniform_int_distribution<int64_t> d(1, INT64_MAX - 1);
  return d(gen);
}

}  // namespace

// Equal items in different slots share one key, which is why blocked_ holds counts and not just
// keys.
std::string ItemKey(std::string_view name, int64_t bundle, int64_t price) {
  return fmt::format("{}|{}|{}", resolver::Normalize(name), bundle, price);
}

std::string LiveItem::Key() const { return ItemKey(rowName, bundle, price); }

bool SameItem(std::string_view fullName, std::string_view rowName) {
  const resolver::NameCut cut = resolver::CutName(rowName);
  // A row name that was cut short lacks its end, so only the beginning is compared; likeness to
  // the full name would come out too low.
  if (cut.cut) return resolver::StartsLike(fullName, cut.name);
  return resolver::Similarity(fullName, rowName) >= kSameItem;
}

std::string Decision::String() const {
  std::string what;
  if (!sold) {
    what = "not sold after all, listed again";
  } else if (units <= 1) {
    what = "sold";
  } else {
    what = fmt::format("{} sold", units);
  }
  return fmt::format("{} ({} mesos, slot {}) {}: {}", name, Grouped(price), slot, what, why);
}

Live::Live() : saleIds_(RandomSaleId) {}

void Live::Reset() {
  // Assigning a fresh Live would lose the id source and set the version back, so both are carried
  // over. Version 7 becomes 8, and a holder of 7 sees the change.
  const int64_t version = version_;
  std::function<int64_t()> ids = std::move(saleIds_);
  *this = Live();
  saleIds_ = std::move(ids);
  version_ = version + 1;
}

void Live::Resume(std::vector<protocol::StoreItem> records) {
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.slot < b.slot; });
  items_.clear();
  sold_.clear();
  inFlight_.clear();
  blocked_.clear();
  removed_.clear();
  streaks_ = Streaks{};
  for (const protocol::StoreItem& r : records) {
    auto it = std::make_shared<LiveItem>();
    it->slot = r.slot;
    it->name = it->rowName = r.name;
    // Bundles of 0 and 1 both become 1, so that they give the same key.
    it->bundle = r.bundle < 2 ? 1 : r.bundle;
    it->price = r.price;
    it->qty = r.qty;
    if (!r.stats.is_null() || !r.extra.empty()) {
      it->kept = KeptDesc{r.type, r.stats.is_null() ? std::string() : r.stats.dump(), r.extra};
      // A record that already carries a description counts as pushed, so Unpushed does not offer
      // it again.
      it->pushed = true;
    }
    slotTop_ = std::max(slotTop_, r.slot + 1);
    items_.push_back(std::move(it));
  }
  state_ = tooltips::State::kOwnOpen;
  ++version_;
}

bool Live::Remove(int64_t slot) {
  ItemRef it = ItemAt(slot);
  if (!it) return false;
  ++blocked_[it->Key()];
  // Raised before the item goes, so that NextSlot does not hand out its slot again: removing slot
  // 4 keeps the next slot at 5 or above.
  slotTop_ = std::max(slotTop_, it->slot + 1);
  it->rescanUntil = {};
  Drop(it);
  ++version_;
  removed_.push_back(it);
  // The oldest removed item can then no longer be restored, but its key stays blocked.
  if (removed_.size() > kMaxRemoved) removed_.erase(removed_.begin());
  return true;
}

bool Live::Restore(int64_t slot) {
  auto pos = std::find_if(removed_.begin(), removed_.end(), [&](const ItemRef& r) { return r->slot == slot; });
  if (pos == removed_.end() || items_.size() >= kMaxItems) return false;
  ItemRef it = *pos;
  removed_.erase(pos);
  if (auto b = blocked_.find(it->Key()); b != blocked_.end()) {
    // With two equal items removed, restoring one lowers the count from 2 to 1 and the other stays
    // blocked; at 1 the key goes.
    if (b->second < 2) {
      blocked_.erase(b);
    } else {
      --b->second;
    }
  }
  items_.push_back(it);
  SortBySlot(items_);
  ++version_;
  return true;
}

Counts Live::GetCounts() const {
  Counts c;
  for (const ItemRef& it : items_) {
    ++c.items;
    c.sold += it->sold;
    c.scanned += it->Scanned();
    c.noScan += it->noScan;
  }
  return c;
}

std::vector<ItemRef> Live::Unpushed() const {
  std::vector<ItemRef> out;
  for (const ItemRef& it : items_)
    if (it->tip && !it->pushed) out.push_back(it);
  return out;
}

std::string Live::TakeScanned() { return std::exchange(scanned_, std::string()); }

std::vector<Decision> Live::Decisions() { return std::exchange(decisions_, {}); }

std::optional<Hover> Live::Hovered(WallTime now) const {
  if (hover_.at == WallTime{} || now > hover_.at + kHoverFresh) return std::nullopt;
  return hover_;
}

int64_t Live::NextSlot() const {
  int64_t next = slotTop_;
  for (const ItemRef& it : items_) next = std::max(next, it->slot + 1);
  return next;
}

ItemRef Live::ItemAt(int64_t slot) const {
  for (const ItemRef& it : items_)
    if (it->slot == slot) return it;
  return nullptr;
}

bool Live::SoldWhole(int64_t slot) const {
  const ItemRef it = ItemAt(slot);
  return it && it->sold;
}

LiveItem* Live::ItemNamed(std::string_view name) const {
  LiveItem* found = nullptr;
  for (const ItemRef& it : items_) {
    if (!SameItem(name, it->rowName)) continue;
    // A second match makes the name ambiguous, so no item is given rather than the first.
    if (found != nullptr) return nullptr;
    found = it.get();
  }
  return found;
}

void Live::Decide(Decision d) {
  if (decisions_.size() >= kMaxDecisions) decisions_.erase(decisions_.begin());
  decisions_.push_back(std::move(d));
}

int64_t Live::FreshId() {
  int64_t id = saleIds_ ? saleIds_() : RandomSaleId();
  // 0 would read as no id, so an id source that returns it gets 1.
  return id == 0 ? 1 : id;
}

Sale Live::NewSale(const LiveItem& item, int64_t qty, bool whole) {
  Sale s;
  s.slot = item.slot;
  s.qty = qty;
  s.whole = whole;
  s.id = FreshId();
  s.seenAt = at_ ? UnixMillis(*at_) : 0;
  s.item = StoreItemOf(item);
  // The copy carries the quantity sold, not what the listing holds.
  s.item->qty = qty;
  return s;
}

void Live::Drop(const ItemRef& item) { std::erase(items_, item); }

void Live::SortBySlot(std::vector<ItemRef>& list) const {
  std::stable_sort(list.begin(), list.end(), [](const ItemRef& a, const ItemRef& b) { return a->slot < b->slot; });
}

}  // namespace bd::shop
