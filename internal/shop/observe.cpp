// Observing the store window: every change of the tracked list needs the same
// evidence in consecutive reads, counted in the streak maps.
#include <algorithm>

#include <fmt/format.h>

#include "resolver/resolver.h"
#include "shop/live.h"

namespace bd::shop {
namespace {

// Streak lengths that decide.
constexpr int64_t kJoinReads = 2;
// Counted on the same join streak as kJoinReads, so a row that stops being unsure after two or
// more reads is listed at once.
constexpr int64_t kUnsureJoinReads = 30;
constexpr int64_t kGreyReads = 2;
constexpr int64_t kPlainReads = 10;
constexpr int64_t kGoneReads = 3;
// Keep this at kGoneReads or above: with fewer, the check for items sold while away would end
// before a gone streak could reach its length.
constexpr int kFullReads = 3;
// Likeness of names that count as one row's item.
constexpr double kKindLikeness = 0.8;

// Any flag at all disqualifies a row, because plain rows are the evidence for taking a sale back.
bool Plain(const tooltips::Item& r) { return !r.sold && !r.hovered && !r.cut && !r.unsure && !r.mixed; }

// The place path keeps its streaks per slot, so two items with the same name, bundle and price
// still count separately.
std::string PlaceKey(const LiveItem& it) { return fmt::format("slot:{}", it.slot); }

// An absent streak counts as 0 and is not inserted, which operator[] would do.
int64_t Get(const std::map<std::string, int64_t>& m, const std::string& k) {
  auto it = m.find(k);
  return it == m.end() ? 0 : it->second;
}

}  // namespace

// Returns true when version_ moved. State and time are stored before either path runs, because the
// rules below depend on state_ and MarkSold stamps sales with at_.
bool Live::Observe(const tooltips::Store& read, const tooltips::Tooltip* tip, WallTime now) {
  const int64_t old = version_;
  at_ = now;
  // Clearing an expired rescan leaves version_ alone, so it does not count as a change by itself.
  for (const ItemRef& it : items_)
    if (it->rescanUntil != WallTime{} && it->rescanUntil <= now) it->rescanUntil = {};
  if (read.state != state_) {
    state_ = read.state;
    ++version_;
  }
  // An empty title keeps the last one read.
  if (!read.title.empty() && read.title != title_) {
    title_ = read.title;
    ++version_;
  }
  if (!streaks_) streaks_ = Streaks{};
  // ObserveByPlace refuses before it touches a streak or an item, so the name path then starts
  // from unchanged data.
  if (!ObserveByPlace(read, tip, now)) ObserveByName(read, tip, now);
  return version_ != old;
}

// Gives a row the key of the first listed item it resembles, so a slightly misread name does not
// look like a new item. Bundle and price must match exactly; only the name may differ.
std::string Live::KindOf(const tooltips::Item& row) const {
  for (const ItemRef& it : items_) {
    if (it->bundle != row.bundle || it->price != row.price) continue;
    if (resolver::Similarity(row.name, it->rowName) >= kKindLikeness || (it->kept && SameItem(it->name, row.name))) {
      return it->Key();
    }
  }
  return ItemKey(row.name, row.bundle, row.price);
}

// Items stay in list order under their key, which later pairs the n-th row of a key with its n-th
// item. The map goes stale once an item's name, bundle or price changes its key.
Live::Have Live::BuildHave() const {
  Have have;
  for (const ItemRef& it : items_) have[it->Key()].push_back(it);
  return have;
}

// Pairs row i with item i, which is only sound when the rows are numbered 0 to n-1, nothing is
// covered and there are as many rows as items. Otherwise it returns false and the name path takes
// over.
bool Live::ObserveByPlace(const tooltips::Store& read, const tooltips::Tooltip* tip, WallTime now) {
  const std::vector<tooltips::Item>& rows = read.items;
  if (items_.empty() || rows.size() != items_.size() || !read.covered.empty() || rows.size() >= tooltips::kRows)
    return false;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].row != static_cast<int64_t>(i)) return false;

  Streaks& s = *streaks_;
  const std::vector<ItemRef> listed = items_;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const tooltips::Item& r = rows[i];
    const ItemRef& it = listed[i];
    const std::string pk = PlaceKey(*it);
    // Taking a sale back also requires the row to match the item by KindOf, while greying below
    // goes by position alone.
    if (it->sold && state_ == tooltips::State::kOwnOpen && Plain(r) && KindOf(r) == it->Key()) {
      if (++s.plain[pk] >= kPlainReads) {
        Unsell({it}, 1, "its row shows it for sale");
        s.plain.erase(pk);
      }
    } else {
      s.plain.erase(pk);
    }
    // MarkSold takes the wanted total of sold items in its list, so 1 sells this single unsold
    // item.
    if (r.sold && !it->sold) {
      if (++s.grey[pk] >= kGreyReads) {
        MarkSold({it}, 1, "its row is greyed");
        s.grey.erase(pk);
      }
    } else {
      s.grey.erase(pk);
    }
  }
  // As many rows as items means nothing joined and nothing is missing, so both kinds of streak
  // start over.
  s.join.clear();
  s.gone.clear();
  const RowItem rowItem = [&](std::size_t i) -> LiveItem* { return i < listed.size() ? listed[i].get() : nullptr; };
  ObserveQty(read, rowItem);
  ObserveHover(tip, now, rowItem, true, read);
  if (resumed_ && state_ == tooltips::State::kOwnOpen) ReadInFull();
  return true;
}

// Equal items cannot be told apart by name, so this path compares counts per key: rows seen,
// greyed or plain against items listed or sold. Joins come first so that the later steps already
// see the new items in have.
void Live::ObserveByName(const tooltips::Store& read, const tooltips::Tooltip* tip, WallTime now) {
  Streaks& s = *streaks_;
  const std::vector<tooltips::Item>& rows = read.items;
  Have have = BuildHave();
  std::vector<std::string> rowKey(rows.size());
  std::map<std::string, int64_t> seen, greyRows, plainRows;
  bool partial = false;
  std::vector<std::size_t> aside;
  auto count = [&](const std::string& k) -> int64_t {
    auto it = have.find(k);
    return it == have.end() ? 0 : static_cast<int64_t>(it->second.size());
  };
  auto soldCount = [&](const std::string& k) -> int64_t {
    auto it = have.find(k);
    if (it == have.end()) return 0;
    return std::count_if(it->second.begin(), it->second.end(), [](const ItemRef& p) { return p->sold; });
  };

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const tooltips::Item& r = rows[i];
    // A cut row keeps an empty key, which the later steps skip, and it rules out the gone check
    // for this read.
    if (r.cut) {
      partial = true;
      continue;
    }
    // A correction changes the key of a listed item, so the map must be rebuilt before this row is
    // counted.
    if (!r.hovered && CorrectOrange(have, r)) have = BuildHave();
    const std::string k = KindOf(r);
    if (r.hovered && count(k) == 0) {
      aside.push_back(i);
      partial = true;
      continue;
    }
    rowKey[i] = k;
    ++seen[k];
    if (r.sold) {
      ++greyRows[k];
    } else if (Plain(r)) {
      ++plainRows[k];
    }
  }

  // A highlighted row reads less reliably: place it on the most similar item
  // that still has rows unseen.
  for (std::size_t i : aside) {
    const tooltips::Item& r = rows[i];
    // When part of the list may be hidden, the row could belong to an unlisted item, so the match
    // must be closer. The threshold then rises to the best likeness found.
    double threshold = (!read.covered.empty() || rows.size() >= tooltips::kRows) ? 0.8 : 0.6;
    std::string cand = KindOf(r);
    for (const auto& [c, list] : have) {
      if (Get(seen, c) >= static_cast<int64_t>(list.size())) continue;
      const double sim = resolver::Similarity(r.name, list.front()->rowName);
      if (sim >= threshold) {
        cand = c;
        threshold = sim;
      }
    }
    rowKey[i] = cand;
    // Counting the row at once keeps the next highlighted row from taking the same item.
    ++seen[cand];
    if (r.sold) ++greyRows[cand];
  }

  // Join: more rows than known items plus blocked ones.
  auto joins = [&](const std::string& k) { return Get(seen, k) > count(k) + Get(blocked_, k); };
  // Keys that fail the condition in this read are erased before the rest are counted up, which is
  // what makes a streak consecutive. Grey, plain and gone work the same way.
  std::erase_if(s.join, [&](const auto& kv) { return !joins(kv.first); });
  for (const auto& [k, n] : seen)
    if (joins(k)) ++s.join[k];

  for (std::size_t i = 0; i < rows.size() && items_.size() < kMaxItems; ++i) {
    const std::string& k = rowKey[i];
    if (k.empty()) continue;
    const tooltips::Item& r = rows[i];
    const int64_t join = Get(s.join, k);
    // joins is asked again for each row because every item added raises the count: with three Hat
    // rows and none listed, it holds at 0, 1 and 2 items and stops at 3.
    if (join < kJoinReads || !joins(k)) continue;
    if (!tooltips::PlausibleName(r.name) || (r.unsure && join < kUnsureJoinReads)) continue;
    auto it = std::make_shared<LiveItem>();
    it->slot = NextSlot();
    it->name = it->rowName = r.name;
    it->bundle = r.bundle;
    it->price = r.price;
    // Marks values taken from a highlighted row, which CorrectOrange may replace later.
    it->orange = r.hovered;
    items_.push_back(it);
    have[k].push_back(it);
    ++version_;
  }

  // Grey: more greyed rows than sold items.
  auto greys = [&](const std::string& k) { return greyRows.contains(k) && greyRows.at(k) > soldCount(k); };
  std::erase_if(s.grey, [&](const auto& kv) { return !greys(kv.first); });
  for (const auto& [k, n] : greyRows)
    if (greys(k)) ++s.grey[k];
  for (const auto& [k, n] : greyRows) {
    // n is the total of greyed rows, including those of items already sold.
    if (Get(s.grey, k) >= kGreyReads && have.contains(k)) MarkSold(have.at(k), n, "its row is greyed");
  }

  // Plain: more plain rows than unsold items plus blocked ones while some are sold.
  auto plains = [&](const std::string& k) {
    const int64_t sold = soldCount(k);
    return state_ == tooltips::State::kOwnOpen && sold > 0 && plainRows.contains(k) &&
           plainRows.at(k) > count(k) - sold + Get(blocked_, k);
  };
  std::erase_if(s.plain, [&](const auto& kv) { return !plains(kv.first); });
  for (const auto& [k, n] : plainRows)
    if (plains(k)) ++s.plain[k];
  for (const auto& [k, n] : plainRows) {
    if (Get(s.plain, k) < kPlainReads) continue;
    // The number to relist is the surplus of plain rows. With two items, one sold, two plain rows
    // and nothing blocked: 2 + 1 - 2 - 0 = 1.
    if (have.contains(k)) Unsell(have.at(k), n + soldCount(k) - count(k) - Get(blocked_, k), "its row shows it for sale");
    s.plain.erase(k);
  }

  // Gone: fewer rows than items in a read that shows the whole list.
  const bool whole = read.covered.empty() && !partial && rows.size() < tooltips::kRows;
  // After a resume, a missing item in the open store is taken as sold; in setup it is dropped
  // instead. An open store without a resume draws no conclusion.
  const bool away = whole && resumed_ && state_ == tooltips::State::kOwnOpen;
  const bool goneCheck = away || (whole && state_ == tooltips::State::kOwnSetup);
  auto gone = [&](const std::string& k) { return goneCheck && have.contains(k) && Get(seen, k) < count(k); };
  std::erase_if(s.gone, [&](const auto& kv) { return !gone(kv.first); });
  for (const auto& [k, list] : have)
    if (gone(k)) ++s.gone[k];
  for (auto& [k, list] : have) {
    const int64_t shown = Get(seen, k);
    const int64_t missing = static_cast<int64_t>(list.size()) - shown;
    if (missing <= 0 || Get(s.gone, k) < kGoneReads) continue;
    if (away) {
      // Items already sold are added because MarkSold subtracts them again.
      MarkSold(list, missing + soldCount(k), "it sold while the client was away");
    } else {
      // Which of several equal items left is unknown, so the last ones go. The list is cut to
      // match, or rows below could be paired with dropped items.
      for (std::size_t j = static_cast<std::size_t>(shown); j < list.size(); ++j) Drop(list[j]);
      list.resize(static_cast<std::size_t>(shown));
      ++version_;
    }
    s.gone.erase(k);
  }
  // Comes after the gone step, so the third full read can still mark sales before it ends the
  // check.
  if (away) ReadInFull();

  // Row i is the n-th item of its key, n counting earlier rows of that key.
  std::vector<LiveItem*> byRow(rows.size(), nullptr);
  std::map<std::string, std::size_t> used;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rowKey[i].empty()) continue;
    const std::size_t n = used[rowKey[i]]++;
    auto it = have.find(rowKey[i]);
    if (it != have.end() && n < it->second.size()) byRow[i] = it->second[n].get();
  }
  const RowItem rowItem = [&](std::size_t i) -> LiveItem* { return i < byRow.size() ? byRow[i] : nullptr; };
  ObserveQty(read, rowItem);
  ObserveHover(tip, now, rowItem, false, read);
}

// Lets an item listed from a highlighted row take over a plain reading. Only the names are
// compared, so a misread price or bundle is corrected too. A row whose key is already listed
// changes nothing.
bool Live::CorrectOrange(const Have& have, const tooltips::Item& row) {
  if (auto it = have.find(KindOf(row)); it != have.end() && !it->second.empty()) return false;
  for (const ItemRef& it : items_) {
    if (!it->orange || resolver::Similarity(row.name, it->rowName) < kKindLikeness) continue;
    it->orange = false;
    it->rowName = row.name;
    it->bundle = row.bundle;
    it->price = row.price;
    // With a tooltip present the name stays, and only the row's reading is replaced.
    if (!it->tip) it->name = row.name;
    ++version_;
    return true;
  }
  return false;
}

// A new quantity must repeat before it is taken: three reads for a fall in the open store, two
// otherwise. Rows without a quantity and greyed rows neither extend nor reset the run.
void Live::ObserveQty(const tooltips::Store& read, const RowItem& rowItem) {
  for (std::size_t i = 0; i < read.items.size(); ++i) {
    const tooltips::Item& r = read.items[i];
    LiveItem* it = rowItem(i);
    if (it == nullptr || r.qty <= 0 || r.sold) continue;
    if (r.qty != it->qtySeen) {
      it->qtySeen = r.qty;
      it->qtyRuns = 0;
    }
    ++it->qtyRuns;
    // A quantity of 0 means none was taken yet, so the first one is never a sale.
    const bool drop = state_ == tooltips::State::kOwnOpen && it->qty > 0 && r.qty < it->qty;
    if (r.qty == it->qty || it->qtyRuns < (drop ? 3 : 2)) continue;
    if (drop) {
      const int64_t units = it->qty - r.qty;
      sold_.push_back(NewSale(*it, units, false));
      // The sum is formed in 128 bits and clamped, since signed 64-bit overflow is undefined.
      partMesos_ = static_cast<int64_t>(std::clamp<__int128>(
          static_cast<__int128>(partMesos_) + ShareOf(it->price, units, it->bundle), INT64_MIN, INT64_MAX));
      Decide({it->slot, it->name, it->price, units, true,
              fmt::format("its stack went from {} to {}", it->qty, r.qty)});
    }
    it->qty = r.qty;
    ++version_;
  }
}

// n is how many items of the list should be sold in the end; those already sold are subtracted
// first, and the rest are taken in list order.
void Live::MarkSold(const std::vector<ItemRef>& items, int64_t n, const std::string& why) {
  for (const ItemRef& it : items) n -= it->sold;
  for (const ItemRef& it : items) {
    if (n < 1) break;
    if (it->sold) continue;
    it->sold = true;
    it->relisted = false;
    if (at_) it->soldAt = UnixMillis(*at_);
    // An item whose quantity was never read sells as one unit.
    const int64_t units = std::max<int64_t>(it->qty, 1);
    sold_.push_back(NewSale(*it, units, true));
    Decide({it->slot, it->name, it->price, units, true, why});
    ++version_;
    --n;
  }
}

// Here n is the number to relist, not a total as in MarkSold. An item relisted twice is passed
// over and stays sold.
void Live::Unsell(const std::vector<ItemRef>& items, int64_t n, const std::string& why) {
  for (const ItemRef& it : items) {
    if (n < 1) break;
    if (!it->sold || it->unsells >= 2) continue;
    it->sold = false;
    it->relisted = true;
    ++it->unsells;
    // Only the whole sale is withdrawn; earlier partial sales of the slot remain.
    std::erase_if(sold_, [&](const Sale& s) { return s.whole && s.slot == it->slot; });
    Decide({it->slot, it->name, it->price, 0, false, why});
    ++version_;
    --n;
  }
}

void Live::ReadInFull() {
  if (++resumeReads_ >= kFullReads) resumed_ = false;
}

}  // namespace bd::shop
