// The saved store: the live store in the form kept on disk, taken up again
// after a restart, and merged with the market's own record of the store.
#include <algorithm>

#include "resolver/resolver.h"
#include "shop/live.h"

namespace bd::shop {
namespace {

// Titles less alike than this belong to different stores for KeptMatch.
constexpr double kSameTitle = 0.7;
// A row name must be at least this close to a kept row name, unless SameItem accepts it.
constexpr double kKnownName = 0.8;

// TipOut and TipIn mirror each other; a field added to one has to go into the other, or it is lost
// over a restart.
SavedTip TipOut(const tooltips::Tooltip& t) {
  SavedTip s;
  s.At = {t.at.x, t.at.y};
  s.Name = t.name;
  for (const tooltips::Stat& st : t.stats) s.Stats.push_back({st.name, st.total, st.base, st.bonus});
  for (const tooltips::Prop& p : t.props) s.Props.push_back({p.name, p.value});
  s.Lines = t.lines;
  return s;
}

tooltips::Tooltip TipIn(const SavedTip& s) {
  tooltips::Tooltip t;
  t.at = {static_cast<int>(s.At.X), static_cast<int>(s.At.Y)};
  t.name = s.Name;
  for (const SavedStat& st : s.Stats) t.stats.push_back({st.name, st.total, st.base, st.bonus});
  for (const SavedProp& p : s.Props) t.props.push_back({p.Name, p.Value});
  t.lines = static_cast<int>(s.Lines);
  return t;
}

SavedItem SavedOf(const LiveItem& it) {
  SavedItem s;
  static_cast<protocol::StoreItem&>(s) = StoreItemOf(it);
  // StoreItemOf raised the quantity to at least 1. The raw one is put back so that a 0 survives
  // the save.
  s.qty = it.qty;
  s.row = it.rowName;
  s.sold = it.sold;
  s.pushed = it.pushed;
  s.orange = it.orange;
  s.noScan = it.noScan;
  s.relisted = it.relisted;
  s.unsells = it.unsells;
  s.soldAt = it.soldAt;
  if (it.tip) s.tip = TipOut(*it.tip);
  return s;
}

// Undoes SavedOf and brings the numbers into range: a bundle below 2 becomes 1, and unsells is
// held between 0 and 2. An item without a saved row name uses its name.
ItemRef LiveOf(const SavedItem& s) {
  auto it = std::make_shared<LiveItem>();
  it->slot = s.slot;
  it->name = s.name;
  it->rowName = s.row.empty() ? s.name : s.row;
  it->bundle = s.bundle < 2 ? 1 : s.bundle;
  it->price = s.price;
  it->qty = s.qty;
  it->sold = s.sold;
  it->orange = s.orange;
  it->noScan = s.noScan;
  it->relisted = s.relisted;
  it->unsells = static_cast<int>(std::clamp<int64_t>(s.unsells, 0, 2));
  it->soldAt = s.soldAt;
  // With a tooltip the saved pushed mark holds. Stats or extra without a tooltip are taken as a
  // description the market already has, so the item counts as pushed.
  if (s.tip) {
    it->tip = TipIn(*s.tip);
    it->pushed = s.pushed;
  } else if (!s.stats.is_null() || !s.extra.empty()) {
    // Null stats become an empty string, since dump() would give the text "null".
    it->kept = KeptDesc{s.type, s.stats.is_null() ? std::string() : s.stats.dump(), s.extra};
    it->pushed = true;
  }
  return it;
}

// Takes one off the count for key: 2 becomes 1, and an entry at 1 is erased, so no zero is left
// behind. An unknown key changes nothing.
void Lower(std::map<std::string, int64_t>& blocked, const std::string& key) {
  auto b = blocked.find(key);
  if (b == blocked.end()) return;
  if (b->second < 2) {
    blocked.erase(b);
  } else {
    --b->second;
  }
}

}  // namespace

SavedStore Live::Saved() const {
  SavedStore s;
  s.title = title_;
  for (const ItemRef& it : items_) s.items.push_back(SavedOf(*it));
  for (const ItemRef& it : removed_) s.removed.push_back(SavedOf(*it));
  s.blocked = blocked_;
  s.slotTop = slotTop_;
  s.partMesos = partMesos_;
  // The whole mark is not saved; SaleOf works it out again from the slot on resume.
  for (const Sale& sale : sold_) s.sales.push_back({sale.slot, sale.qty, sale.id, sale.seenAt, sale.recovered, sale.item});
  return s;
}

// Fills in t where no time is known, which gives such sales an age that DropStale can judge. Times
// already set stay, and an unset t does nothing.
void Live::SoldBy(WallTime t) {
  if (t == WallTime{}) return;
  const int64_t ms = UnixMillis(t);
  for (const ItemRef& it : items_)
    if (it->sold && it->soldAt == 0) it->soldAt = ms;
  for (Sale& s : sold_)
    if (s.seenAt == 0) s.seenAt = ms;
}

void Live::ResumeSaved(std::string title, const std::vector<SavedItem>& items, const std::vector<SavedItem>& removed,
                       const std::map<std::string, int64_t>& blocked, int64_t slotTop,
                       const std::vector<protocol::StoreSale>& sales, int64_t partMesos) {
  // The version and the id source must outlive the reset below. Counting on from the old version
  // shows a change to whoever compares versions, where starting over could repeat an old number.
  const int64_t version = version_;
  std::function<int64_t()> ids = std::move(saleIds_);
  *this = Live();
  saleIds_ = std::move(ids);
  state_ = tooltips::State::kOwnOpen;
  resumed_ = true;
  version_ = version + 1;
  title_ = std::move(title);
  blocked_ = blocked;
  slotTop_ = slotTop;
  partMesos_ = partMesos;
  streaks_ = Streaks{};
  for (const SavedItem& s : items) {
    if (items_.size() >= kMaxItems) break;
    items_.push_back(LiveOf(s));
    // Keeps slotTop_ above the slots in use: an item in slot 4 raises it to at least 5.
    slotTop_ = std::max(slotTop_, s.slot + 1);
  }
  SortBySlot(items_);
  for (const SavedItem& s : removed) {
    removed_.push_back(LiveOf(s));
    slotTop_ = std::max(slotTop_, s.slot + 1);
  }
  // Drops from the front, so the entries added last stay.
  if (removed_.size() > kMaxRemoved) removed_.erase(removed_.begin(), removed_.end() - kMaxRemoved);
  // Comes after the items because SaleOf looks up the item in the sale's slot.
  for (const protocol::StoreSale& s : sales) sold_.push_back(SaleOf(s));
}

// Merges the market's records with the local store: the market decides which slots are listed, and
// the local items bring back their marks, such as orange, noScan and sold. The old state is copied
// first because Resume puts the records in its place.
void Live::ResumeKept(std::vector<protocol::StoreItem> records) {
  const std::vector<ItemRef> oldItems = items_;
  const std::map<std::string, int64_t> oldBlocked = blocked_;
  const std::string oldTitle = title_;
  const std::vector<ItemRef> oldRemoved = removed_;
  const int64_t oldSlotTop = slotTop_;
  const std::vector<Sale> oldSales = sold_;
  const int64_t oldPartMesos = partMesos_;

  Resume(std::move(records));
  title_ = oldTitle;
  partMesos_ = oldPartMesos;

  // Holds the market's slots and is filled before missing items are added back, so isPresent
  // answers for the market alone.
  std::vector<int64_t> present;
  for (const ItemRef& it : items_) {
    present.push_back(it->slot);
    auto old = std::find_if(oldItems.begin(), oldItems.end(), [&](const ItemRef& o) { return o->slot == it->slot; });
    if (old == oldItems.end()) continue;
    const LiveItem& o = **old;
    if (!o.rowName.empty()) it->rowName = o.rowName;
    it->orange = o.orange;
    it->noScan = o.noScan;
    it->sold = o.sold;
    it->relisted = o.relisted;
    it->unsells = o.unsells;
    it->soldAt = o.soldAt;
    // If both sides have the same stats, the full tooltip takes the place of the kept description.
    // If they differ, the market's description stays.
    if (o.tip && it->kept && !it->kept->stats.empty() && it->kept->stats == StatsJSON(*o.tip)) {
      it->tip = o.tip;
      it->kept.reset();
    } else if (o.tip && !it->kept) {
      // The market has no description of this item, so the tooltip has to be pushed again.
      it->tip = o.tip;
      it->pushed = false;
    }
    if (it->tip) it->name = it->tip->name;
  }
  auto isPresent = [&](int64_t slot) { return std::find(present.begin(), present.end(), slot) != present.end(); };

  blocked_ = oldBlocked;
  for (const ItemRef& o : oldItems) {
    if (isPresent(o->slot)) continue;
    // For a slot the market does not list, a sold or relisted item counts as sold and stays. Other
    // items go to the removed list and add one to the blocked count of their key.
    if (o->sold || o->relisted) {
      o->sold = true;
      if (items_.size() < kMaxItems) items_.push_back(o);
    } else {
      o->rescanUntil = {};
      ++blocked_[o->Key()];
      removed_.push_back(o);
    }
  }
  for (const ItemRef& o : oldRemoved) {
    if (isPresent(o->slot)) {
      // The market lists the slot after all, so the item is not put back among the removed and its
      // key's count goes down by one.
      Lower(blocked_, o->Key());
    } else {
      removed_.push_back(o);
    }
  }
  if (removed_.size() > kMaxRemoved) removed_.erase(removed_.begin(), removed_.end() - kMaxRemoved);
  slotTop_ = std::max(slotTop_, oldSlotTop);
  // A sale that came without an id of its own (its id was drawn when it was
  // taken up) is kept only while the market still lists its slot.
  for (const Sale& s : oldSales)
    if (!s.drawnId || isPresent(s.slot)) sold_.push_back(s);
  SortBySlot(items_);
  ++version_;
}

// The first flag says that the read fits this store, the second that it is a different one. With
// no row to judge, both are false.
KeptMatchResult Live::KeptMatch(const tooltips::Store& read) const {
  if (!read.title.empty() && !title_.empty() && resolver::Similarity(read.title, title_) < kSameTitle) {
    return {false, true};
  }
  auto knows = [&](const tooltips::Item& r) {
    auto fits = [&](const ItemRef& it) {
      // Bundle and price have to match exactly; the name may be slightly misread.
      return it->bundle == r.bundle && it->price == r.price &&
             (resolver::Similarity(r.name, it->rowName) >= kKnownName || SameItem(it->name, r.name));
    };
    return std::any_of(items_.begin(), items_.end(), fits) || std::any_of(removed_.begin(), removed_.end(), fits);
  };
  int known = 0;
  for (const tooltips::Item& r : read.items) {
    // Rows that may be misread prove nothing either way, so they are skipped and do not count as
    // known.
    if (r.cut || r.hovered || r.unsure || !tooltips::PlausibleName(r.name)) continue;
    // One clear row that fits neither a listed nor a removed item is enough to rule the store out.
    if (!knows(r)) return {false, true};
    ++known;
  }
  return {known > 0, false};
}

}  // namespace bd::shop
