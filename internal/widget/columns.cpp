/*
 * Keeps dragged widths in the settings and turns them back into a layout. SetColW is the one place
 * here that writes them, and DropGoneInsights goes through it. For layout, ColFitFixed sets the
 * fixed columns aside and passes the others to ColFit, which ends in ColKeepMin; when the fixed
 * widths leave no room it gives everything to ColFit. Pixels lost to rounding go to the first
 * column, so the total stays exact.
 */
#include "widget/columns.h"

#include <algorithm>
#include <numeric>

namespace bd::widget {

void SetColW(settingsfile::Settings& s, std::string_view table, const std::optional<ColumnMap>& columns) {
  // Built aside and moved in last, so settings copied earlier keep their widths, and table may
  // even point into the old map's keys.
  std::map<std::string, ColumnMap> next;
  if (s.colW) {
    for (const auto& [key, widths] : *s.colW)
      if (key != table) next.emplace(key, widths);
  }
  // emplace would not overwrite an entry, but the loop has left this table out, so the key is
  // free.
  if (columns && !columns->empty()) next.emplace(std::string(table), *columns);
  if (next.empty()) {
    // Absent rather than empty, so that the encoded settings carry no colW entry.
    s.colW.reset();
  } else {
    s.colW = std::move(next);
  }
}

void DropGoneInsights(settingsfile::Settings& s, std::span<const std::string> widgetIds) {
  if (!s.colW) return;
  // Collected first as copies, because SetColW replaces the map this loop walks over.
  std::vector<std::string> gone;
  for (const auto& [key, widths] : *s.colW) {
    if (!key.starts_with(kInsightsPrefix)) continue;
    // The whole id is compared: "insights.w10" gives "w10", which a board widget "w1" does not
    // keep.
    const std::string_view id = std::string_view(key).substr(kInsightsPrefix.size());
    bool kept = false;
    for (const std::string& w : widgetIds) kept = kept || w == id;
    if (!kept) gone.push_back(key);
  }
  for (const std::string& key : gone) SetColW(s, key, std::nullopt);
}

settingsfile::ColWidths CloneColW(const settingsfile::ColWidths& c) {
  // The copy shares the widths until either side changes them, which gives
  // it widths of its own first.
  return c;
}

ColumnMap ColMerged(const std::optional<ColumnMap>& base, const ColumnMap& overlay) {
  ColumnMap out = base ? *base : ColumnMap{};
  // An overlay width of 0 replaces the base too, and ColFit then counts that column as unsaved.
  for (const auto& [key, w] : overlay) out[key] = w;
  return out;
}

namespace {

// A missing key reads as 0, and callers test for more than 0, so missing, zero and negative widths
// are all unsaved.
int64_t SavedWidth(const ColumnMap& saved, const std::string& key) {
  auto it = saved.find(key);
  return it == saved.end() ? 0 : it->second;
}

}  // namespace

std::vector<int> ColDrag(const std::vector<int>& widths, int edge, int dx) {
  std::vector<int> out = widths;
  if (edge < 0 || edge + 1 >= static_cast<int>(out.size())) return out;
  const int l = out[static_cast<std::size_t>(edge)], r = out[static_cast<std::size_t>(edge) + 1];
  // Also keeps the clamp below valid: its lower limit passes the upper one as soon as l + r is
  // under 56.
  if (l + r < 2 * kMinColumn) return out;
  // With 100 and 60 the limits are -72 and 32, so dx 100 becomes 32 and the pair ends at 132 and
  // 28.
  const int d = std::clamp(dx, kMinColumn - l, r - kMinColumn);
  out[static_cast<std::size_t>(edge)] = l + d;
  out[static_cast<std::size_t>(edge) + 1] = r - d;
  return out;
}

std::vector<int> ColKeepMin(std::vector<int> widths) {
  const int64_t sum = std::accumulate(widths.begin(), widths.end(), int64_t{0});
  if (sum < static_cast<int64_t>(kMinColumn) * static_cast<int64_t>(widths.size())) return widths;
  for (size_t i = 0; i < widths.size(); ++i) {
    // Takes from the widest column again and again, since one may not have enough to give; what
    // one loses the other gains, so the sum stays.
    while (widths[i] < kMinColumn) {
      size_t widest = 0;
      for (size_t j = 1; j < widths.size(); ++j)
        if (widths[j] > widths[widest]) widest = j;
      const int give = std::min(kMinColumn - widths[i], widths[widest] - kMinColumn);
      // Ends the loop when nothing can be given; without it the same column would be tried
      // forever.
      if (give < 1 || widest == i) break;
      widths[widest] -= give;
      widths[i] += give;
    }
  }
  return widths;
}

std::vector<int> ColFit(std::span<const std::string> keys, std::span<const int> defaults, const ColumnMap& saved) {
  std::vector<int> out(defaults.begin(), defaults.end());
  const int64_t total = std::accumulate(defaults.begin(), defaults.end(), int64_t{0});
  if (saved.empty() || keys.size() != defaults.size() || total <= 0) return out;
  int64_t savedSum = 0, defSum = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    const int64_t w = SavedWidth(saved, keys[i]);
    if (w > 0) {
      savedSum += w;
      defSum += defaults[i];
    }
  }
  // No usable saved width; this also keeps the division by savedSum below from dividing by zero.
  if (savedSum == 0) return out;
  std::vector<double> weights(keys.size());
  double weightSum = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    const int64_t w = SavedWidth(saved, keys[i]);
    // Saved widths 100 and 300 over defaults of 100 each share 200 as 50 and 150, while an unsaved
    // column weighs its default.
    weights[i] = w > 0 ? static_cast<double>(w) * static_cast<double>(defSum) / static_cast<double>(savedSum)
                       : static_cast<double>(defaults[i]);
    weightSum += weights[i];
  }
  if (weightSum <= 0) return out;
  int64_t given = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    out[i] = static_cast<int>(static_cast<double>(total) * weights[i] / weightSum);
    given += out[i];
  }
  // Truncation can only be made good here: shares of 60.2, 120.4 and 120.4 become 60, 120 and 120,
  // and the first gets the missing pixel of 301.
  if (!out.empty()) out[0] += static_cast<int>(total - given);
  return ColKeepMin(std::move(out));
}

std::vector<int> ColFitFixed(std::span<const std::string> keys, std::span<const int> defaults, const ColumnMap& saved,
                             const std::function<bool(std::string_view)>& fixed) {
  std::vector<int> out(defaults.begin(), defaults.end());
  if (saved.empty() || keys.size() != defaults.size()) return out;
  std::vector<bool> isFixed(keys.size());
  std::vector<std::string> flexKeys;
  std::vector<int> flexDefaults;
  std::vector<size_t> flexAt;
  int64_t fixedSum = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    // An empty function fixes no column.
    isFixed[i] = fixed && fixed(keys[i]);
    if (isFixed[i]) {
      const int64_t w = SavedWidth(saved, keys[i]);
      // An unsaved fixed column keeps its default, even one below the minimum.
      if (w > 0) out[i] = static_cast<int>(std::max<int64_t>(w, kMinColumn));
      fixedSum += out[i];
    } else {
      flexKeys.push_back(keys[i]);
      flexDefaults.push_back(defaults[i]);
      flexAt.push_back(i);
    }
  }
  const int64_t total = std::accumulate(defaults.begin(), defaults.end(), int64_t{0});
  const int64_t k = static_cast<int64_t>(flexKeys.size());
  // The flexible columns cannot have 28 each, so fixed ones wider than their floor (the default,
  // or 28 if larger) must give way.
  if (k > 0 && total - fixedSum < kMinColumn * k) {
    int64_t excess = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (!isFixed[i]) continue;
      const int64_t floor = std::max(defaults[i], kMinColumn);
      if (out[i] > floor) excess += out[i] - floor;
    }
    const int64_t shortfall = kMinColumn * k + fixedSum - total;
    // Past this line excess is at least shortfall, which is above 0, so the division below is
    // defined.
    if (excess < shortfall) return ColFit(keys, defaults, saved);
    fixedSum = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (!isFixed[i]) continue;
      const int64_t floor = std::max(defaults[i], kMinColumn);
      const int64_t f = out[i];
      if (f > floor) {
        const int64_t g = (f - floor) * shortfall / excess;
        // The extra 1 covers the rounding of g. For excesses of 10 and 150 and a shortfall of 88
        // the cuts are 5 and 82, one short; with it 60 becomes 54 and 200 becomes 117.
        out[i] = static_cast<int>(std::max(floor, f - g - 1));
      }
      fixedSum += out[i];
    }
  }
  // Without a flexible column nothing could take up the difference, and shares[0] below would not
  // exist.
  if (k == 0) return ColFit(keys, defaults, saved);
  const int64_t room = total - fixedSum;
  if (room < kMinColumn * k) return ColFit(keys, defaults, saved);
  const int64_t flexSum = std::accumulate(flexDefaults.begin(), flexDefaults.end(), int64_t{0});
  std::vector<int> shares(flexDefaults.size());
  int64_t given = 0;
  for (size_t j = 0; j < shares.size(); ++j) {
    shares[j] = static_cast<int>(flexSum < 1 ? room / k : flexDefaults[j] * room / flexSum);
    given += shares[j];
  }
  shares[0] += static_cast<int>(room - given);
  // The shares add up to room, and ColFit keeps that total, so the table's overall width holds.
  const std::vector<int> fitted = ColFit(flexKeys, shares, saved);
  for (size_t j = 0; j < flexAt.size(); ++j) out[flexAt[j]] = fitted[j];
  return out;
}

}  // namespace bd::widget
