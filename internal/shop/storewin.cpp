/*
 * Turns the store's item rows and a saved size into what the window needs before painting: sizes,
 * control rectangles, row texts, hit tests and hover hints. Geometry comes first, because the
 * functions that take its result rely on the clamped row count and first index. StoreWinLayout
 * merges the top section's controls with those from ListControls, and StoreWinTips reads that
 * layout to place its hints. No mutable state is kept here, so geometry and layout must be
 * computed again when the rows, scroll position or size change.
 */
#include "shop/storewin.h"

#include <algorithm>

#include "i18n/i18n.h"

namespace bd::shop {

namespace {

constexpr int kListX = 14;
constexpr int kMinWidth = 400;
constexpr int kMaxWidth = 900;
constexpr int kMaxHeight = 1100;
constexpr int kChannelLower = 76;
constexpr int kChannelHigher = 77;
constexpr int kChannelField = 78;

}  // namespace

const char* const kStoreCloseHint =
    "Close the Store window (the store itself stays open in the game): the Store button brings it back. On a map "
    "with monsters the EXP Meter and the Vistrel come back meanwhile.";

StoreWinGeometry Geometry(const StoreWinList& list, int sectionHeight) {
  const int n = static_cast<int>(list.rows.size());
  StoreWinGeometry g;
  g.width = list.width <= 0 ? kMinWidth : std::clamp(list.width, kMinWidth, kMaxWidth);
  if (list.height <= 0) {
    g.rows = std::clamp(n, 2, 6);
  } else {
    // A saved height becomes whole rows: 400 over a section of 158 leaves 208, which is 8 rows,
    // and the window ends up 158 + 192 + 38 = 388 high. Feeding 388 back gives 8 rows again, so a
    // reused size does not creep.
    const int h = std::clamp(list.height, sectionHeight + 82, kMaxHeight);
    g.rows = std::clamp((h - sectionHeight - 34) / kStoreRowHeight, 2, kStoreWinMaxRows);
  }
  // Pulls a stale scroll position back: 10 items with 6 shown allow at most 4, so 99 becomes 4.
  g.first = n <= g.rows ? 0 : std::clamp(list.first, 0, n - g.rows);
  g.listX = kListX;
  g.listY = sectionHeight + 4;
  g.listW = g.width - 2 * kListX;
  g.listH = g.rows * kStoreRowHeight + 8;
  g.height = sectionHeight + g.rows * kStoreRowHeight + 38;
  return g;
}

void ListControls(ControlLayout& layout, const StoreWinList& list, const StoreWinGeometry& g) {
  const int n = static_cast<int>(list.rows.size());
  const int b = g.rows < n ? g.width - 26 : g.width - 20;  // room for the scroll bar
  // Control ids are base plus visible position, so the cap of 18 rows keeps the rescan ids, 262 to
  // 279, below the first remove id, 280.
  for (int i = 0; i < g.rows && g.first + i < n; ++i) {
    const ScanRow& row = list.rows[static_cast<size_t>(g.first + i)];
    const int y = g.listY + 6 + kStoreRowHeight * i;
    layout[kStoreWinRemove + i] = {b - 22, y, 22, 20};
    if (!row.removed && !row.sold && !row.noScan) layout[kStoreWinRescan + i] = {b - 48, y, 22, 20};
  }
  if (list.width > 0 || list.height > 0) layout[kStoreWinFit] = {14, g.height - 23, 74, 20};
  layout[kStoreWinGrip] = {g.width - 18, g.height - 18, 16, 16};
}

ControlLayout StoreWinLayout(const StoreWinList& list, const ControlLayout& section, int closeId,
                             const StoreWinGeometry& g) {
  ControlLayout layout;
  for (auto [control, r] : section) {
    r.y += kStoreSectionOffset;
    if (control == closeId) {
      layout[kStoreWinClose] = {r.x + g.width - kMinWidth, r.y, r.w, r.h};
      continue;
    }
    layout[control] = r;
  }
  // Both buttons are checked first because operator[] would insert an empty rectangle for a
  // missing one. With buttons 24 wide at x 78 and 144, the field starts at 102 and is 42 wide.
  if (layout.contains(kChannelLower) && layout.contains(kChannelHigher)) {
    const gfx::Rect lo = layout[kChannelLower];
    const gfx::Rect hi = layout[kChannelHigher];
    layout[kChannelField] = {lo.x + lo.w, lo.y, hi.x - (lo.x + lo.w), lo.h};
  }
  ListControls(layout, list, g);
  return layout;
}

gfx::Rect ScrollTrack(const StoreWinGeometry& g) { return {g.listX + g.listW - 8, g.listY + 4, 4, g.listH - 8}; }

gfx::Rect ScrollThumb(const StoreWinGeometry& g, int n) {
  if (g.rows <= 0 || g.rows >= n) return {};
  const gfx::Rect track = ScrollTrack(g);
  // With 12 items, 6 shown and a track of 144, the thumb is 72 long; at first = 6 it starts 6 * 72
  // / 6 = 72 down and touches the bottom. The offset uses the length after the minimum of 8, so a
  // raised length still ends inside the track.
  const int length = std::max(8, g.rows * track.h / n);
  return {track.x, track.y + g.first * (track.h - length) / std::max(1, n - g.rows), track.w, length};
}

RowText StoreRowText(const ScanRow& row) {
  RowText out;
  // The order decides when several flags are set: a removed row reads as taken off even if it was
  // also sold.
  if (row.removed) {
    out = {i18n::F("{item} · taken off", {"item", row.name}), true};
  } else if (row.sold) {
    out = {i18n::F("{item} · sold", {"item", row.name}), true};
  } else if (row.rescanning) {
    out = {i18n::F("{item} · hover it in the game", {"item", row.name}), false};
  } else {
    out = {row.name, false};
  }
  if (!row.extra.empty()) out.text += " · " + row.extra;
  return out;
}

int StoreWinRowAt(const StoreWinList& list, const StoreWinGeometry& g, int x, int y) {
  // The 4 pixels above the first row are refused before the division, which truncates toward zero
  // and would count them as row 0. The band below the last row gives i == g.rows and fails the
  // final test.
  if (x < g.listX || x >= g.listX + g.listW || y < g.listY + 4 || y >= g.listY + g.listH) return -1;
  const int i = (y - g.listY - 4) / kStoreRowHeight;
  const int k = g.first + i;
  return i < g.rows && k < static_cast<int>(list.rows.size()) ? k : -1;
}

bool StoreListHolds(const StoreWinList& list, const StoreWinGeometry& g, int x, int y) {
  return static_cast<int>(list.rows.size()) > g.rows && x >= g.listX && x < g.listX + g.listW && y >= g.listY &&
         y < g.listY + g.listH;
}

std::vector<StoreHint> StoreWinTips(const ControlLayout& layout, const StoreWinList& list, const StoreWinGeometry& g) {
  std::vector<StoreHint> hints;
  const int n = static_cast<int>(list.rows.size());
  for (int i = 0; i < kStoreWinMaxRows; ++i) {
    if (auto it = layout.find(kStoreWinRescan + i); it != layout.end()) {
      hints.push_back({it->second,
                       "Read this item's description again: hover the item in the game within 2 minutes and its "
                       "tooltip is taken, even when its name was misread. A pushed description stays on the market "
                       "and stays pushed if it reads the same; with other values it waits for Push."});
    }
    if (auto it = layout.find(kStoreWinRemove + i); it != layout.end()) {
      const int k = g.first + i;
      const bool removed = k < n && list.rows[static_cast<size_t>(k)].removed;
      hints.push_back({it->second, removed ? "Put this item back on your store's list: it comes back with its "
                                             "description and is listed again with the next update."
                                           : "Take this item off your store's list (read by mistake, or sold "
                                             "unseen): it leaves the market with the next update and is not read "
                                             "again while this store stays open."});
    }
  }
  if (auto it = layout.find(kStoreWinFit); it != layout.end()) {
    hints.push_back({it->second, "Back to the size that fits the store's items."});
  }
  if (auto it = layout.find(kStoreWinGrip); it != layout.end()) {
    hints.push_back({it->second, "Drag to resize the Store window: taller shows more items, wider longer names."});
  }
  // This rectangle also covers the row buttons, so it comes last: a search that takes the first
  // match finds a button's hint before it.
  hints.push_back({{g.listX, g.listY, g.listW, g.listH},
                   "Every item of your store: ✓ on the market (equipment once its description is pushed; anything "
                   "else at once: it has no bonuses to scan), ● scanned and waiting for Push, ○ not scanned yet "
                   "(hover it in the game). The mouse wheel scrolls the list."});
  return hints;
}

}  // namespace bd::shop
