/*
 * Works out what the store windows show from plain inputs: StoreFacts decide between the window,
 * the button and a store set aside, while stored sizes, drags and wheel deltas become pixels and
 * row indices. Those functions keep no state. WidgetStoreRows does: Wheel moves the scroll, and
 * Follow packs the rows seen at that scroll into one atomic word, which Read unpacks.
 */
#include "shop/storemode.h"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "settingsfile/settings.h"

namespace bd::shop {

bool StoreWinVisible(const StoreFacts& f) { return f.storeMode && !f.hidden && !f.away && !f.uiHidden && !f.tucked; }

bool StoreAside(const StoreFacts& f) { return f.storeMode && f.hidden && !f.safeMap; }

bool StoreModeInEffect(const StoreFacts& f) { return f.storeMode && !StoreAside(f); }

bool StoreButtonWanted(const StoreFacts& f) { return f.storeMode && f.hidden && !f.away && !f.uiHidden && !f.tucked; }

// Only an exact step counts, with no rounding to a neighbour: 125 stays 125, 60 becomes 100.
int StoreButtonStep(int64_t stored) {
  for (int step : settingsfile::kSizeSteps) {
    if (stored == step) return step;
  }
  return 100;
}

platform::Point StoreButtonSize(int64_t stored, double widgetScale) {
  // Fractions are cut, not rounded: stored 75 at scale 1.25 gives 0.9375, so 95.625 by 89.06
  // becomes 95 by 89.
  const double s = StoreButtonStep(stored) * widgetScale / 100;
  return {static_cast<int>(102 * s), static_cast<int>(95 * s)};
}

std::optional<platform::Point> FirstPlace(const std::vector<std::optional<platform::Point>>& saved, int width,
                                          int height, const std::function<bool(platform::Rect)>& onScreen) {
  for (const auto& p : saved) {
    if (p && onScreen(platform::Rect::XYWH(p->x, p->y, width, height))) return p;
  }
  return std::nullopt;
}

int ListWheel(int n, int rows, int first, int delta) {
  const int last = std::max(0, n - rows);
  // Clamping before the step lets an index beyond the end move at once: with 10 rows, 6 shown, 9
  // becomes 4 and one step up gives 3.
  const int f = std::clamp(first, 0, last);
  if (delta == 0) return f;
  return std::clamp(f + (delta > 0 ? -1 : 1), 0, last);
}

platform::Point GripSize(platform::Point start, double dx, double dy) {
  const int w = static_cast<int>(start.x + dx);
  const int h = static_cast<int>(start.y + dy);
  return {w <= 400 ? 400 : w, h < 2 ? 1 : h};
}

std::string StorePushLabel(int unpushed, const std::vector<ScanRow>& rows) {
  if (unpushed > 0) return i18n::F("Push {n} scanned", {"n", std::to_string(unpushed)});
  const bool pushed = std::any_of(rows.begin(), rows.end(), [](const ScanRow& r) { return r.pushed && !r.removed; });
  return pushed ? "✓ Scanned stats pushed" : "Push scanned stats";
}

bool CanReadAgain(const ScanRow& row) { return !row.removed && !row.sold && !row.noScan; }

int WidgetStoreRows::First(int n) const {
  const int r = std::min(n, kWidgetStoreRows);
  return std::clamp(scroll.load(), 0, std::max(0, n - r));
}

bool WidgetStoreRows::Follow(const std::vector<ScanRow>& rows) {
  const int n = static_cast<int>(rows.size());
  items.store(n);
  const int r = std::min(n, kWidgetStoreRows);
  const int g = First(n);
  uint32_t read = 0, gone = 0;
  for (int i = 0; i < r; ++i) {
    const ScanRow& row = rows[static_cast<size_t>(g + i)];
    if (row.removed) gone |= 1u << i;
    if (CanReadAgain(row)) read |= 1u << i;
  }
  // At most four rows are shown, so each mask fits its byte: three rows, row 0 readable and row 2
  // gone, give 0x040103.
  const uint32_t word = static_cast<uint32_t>(r) | read << 8 | gone << 16;
  return shown_.exchange(word) != word;
}

WidgetStoreRows::Shown WidgetStoreRows::Read() const {
  const uint32_t word = shown_.load();
  return {static_cast<int>(word & 0xFF), (word >> 8) & 0xFF, (word >> 16) & 0xFF};
}

// Leaves shown_ alone: the masks for the new scroll position come with the next Follow.
bool WidgetStoreRows::Wheel(int delta) {
  const int n = items.load();
  const int r = std::min(n, kWidgetStoreRows);
  const int g = First(n);
  const int next = ListWheel(n, r, g, delta);
  if (next == g) return false;
  scroll.store(next);
  return true;
}

}  // namespace bd::shop
