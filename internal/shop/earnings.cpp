/*
 * Works out what a store has earned from two sources on screen: rises of the meso box, and the
 * totals of the sold panel. readEarned skips covered areas and re-reads a picture only when its
 * hash changes, then feeds the box reading to StoreEarned, which accepts it after it has held for
 * kMesoAgree.
 */
#include <algorithm>

#include "shop/watcher.h"

namespace bd::shop {

namespace {

// A meso reading counts once it has been read unchanged this long.
constexpr auto kMesoAgree = std::chrono::seconds(3);

}  // namespace

void StoreEarned::Feed(int64_t reading, WallTime now) {
  // Returning to the accepted value cancels the candidate, so a brief misread cannot gather time
  // across interruptions.
  if (known && reading == last) {
    pending = false;
    return;
  }
  if (!pending || reading != cand) {
    pending = true;
    cand = reading;
    since = now;
    return;
  }
  if (now - since < kMesoAgree) return;
  // Mesos taken out of the store drop the box; only rises are earnings.
  if (known && last < reading) total += reading - last;
  // The first accepted reading is only the base, and a drop becomes the new base: after 1500 falls
  // to 200, a rise to 700 adds 500.
  known = true;
  last = reading;
  pending = false;
}

std::optional<int64_t> StoreEarned::Earned() const {
  if (!known && !hasTotals) return std::nullopt;
  // The larger source wins: no rise in the box and 9500 received gives 9500.
  return std::max(total, received);
}

void StoreWatch::readEarned(const StoreLook& look, const tooltips::Window& w, const std::vector<img::Point>& dots,
                            WallTime now) {
  StoreSight& sight = *look.sight;
  const double s = sight.Scale();
  auto covered = [&](const img::Rect& r) {
    return std::any_of(look.covers.begin(), look.covers.end(), [&](const img::Rect& c) { return c.Overlaps(r); }) ||
           std::any_of(dots.begin(), dots.end(), [&](img::Point d) { return TipBox(d, s).Overlaps(r); });
  };
  if (!covered(w.SoldPanelArea()) && sight.SoldOpen(w)) {
    const uint64_t h = sight.SoldHash(w);
    if (!soldHashed_ || h != soldHash_) {
      Result<std::optional<tooltips::SoldTotals>> read = sight.ReadSold(w);
      if (!read) {
        logf("store totals: {}", read.error());
      } else {
        // The hash is stored only after a read without error, so a failed one is tried again at
        // the next call even if the picture is the same.
        soldHash_ = h;
        soldHashed_ = true;
        // The game's total never falls while the store is open: a lower one is a misread.
        if (*read && (!earned_.hasTotals || (*read)->sales >= earned_.sales)) {
          earned_.hasTotals = true;
          earned_.sales = (*read)->sales;
          earned_.received = (*read)->received;
        }
      }
    }
  }
  if (covered(w.MesoBoxArea())) return;
  const uint64_t h = sight.MesoHash(w);
  if (!mesoHashed_ || h != mesoHash_) {
    Result<std::optional<int64_t>> read = sight.ReadMeso(w);
    if (!read) {
      logf("store mesos: {}", read.error());
      return;
    }
    mesoHash_ = h;
    mesoHashed_ = true;
    mesoRead_ = read->value_or(0);
    mesoOK_ = read->has_value();
  }
  // Fed on each call with an uncovered box, even when the value comes from the cache: the three
  // second hold can only run out if the same reading keeps arriving.
  if (mesoOK_) earned_.Feed(mesoRead_, now);
}

void StoreWatch::checkSales(std::optional<int64_t> total) {
  if (!total) return;
  const std::pair<int64_t, int64_t> pair{*total, live_.KnownSales()};
  // Remembering the pair keeps repeated heartbeats from logging the same difference again.
  if (salesSeen_ == pair) return;
  salesSeen_ = pair;
  if (pair.first != pair.second)
    logf("store: the game's Total Sales {}, the sales known {} ({:+})", pair.first, pair.second,
         pair.first - pair.second);
}

void StoreWatch::recoverSold() {
  // Recovered sales are reported only while the market's answers say it accepts sale ids.
  if (!saleIDs_) return;
  if (int n = live_.RecoverSold(character_); n > 0)
    infof("store: {} sold items of the store kept across the restart reported again", n);
}

}  // namespace bd::shop
