/*
 * Paints the store window from a prepared StoreWinFrame, looking up in the layout map where each
 * control stands. DrawStoreWin lays down the background and title band, then runs the section
 * callback and DrawStoreWinList, and puts the hot control's outline on last so that nothing drawn
 * here covers it. The frame's list, geometry and layout must come from the same rows, since row
 * buttons are found by visible position.
 */
#include "shop/storewin_draw.h"

#include <algorithm>

#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "ui/controls.h"

namespace bd::shop {

namespace {

using gfx::Font;
using gfx::Rect;

constexpr int kHeaderHeight = 46;
// Inside the 44-pixel title band with a margin, as the other windows'
// pictures sit in theirs.
constexpr int kHeaderPicture = 36;

}  // namespace

// The first matching flag wins: a row both scanned and pushed shows the tick, and a noScan row
// gets the same tick without being pushed. The sold flag is not looked at here; StoreRowText shows
// it.
RowMark StoreRowMark(const ScanRow& row) {
  if (row.removed) return {"–", gfx::kDim};
  if (row.pushed) return {"✓", gfx::kGreen};
  if (row.scanned) return {"●", gfx::kAccent};
  if (row.noScan) return {"✓", gfx::kGreen};
  return {"○", gfx::kDim};
}

void DrawStoreWin(const gfx::Dc& dc, const StoreWinFrame& frame) {
  const gfx::Theme& t = dc.theme();
  const StoreWinGeometry& g = frame.geometry;
  dc.Fill({0, 0, g.width, g.height}, t[gfx::kBg], 10, t[gfx::kLine]);
  dc.Fill({1, 1, g.width - 2, 44}, t[gfx::kPanel], 9, t[gfx::kPanel]);
  // The measured width is divided by the scale to get layout units, rounding up at whole scales:
  // 101 at scale 2 gives 51. The floor of 0.01 keeps the divisor from being zero.
  const double s = std::max(dc.Scale(), 0.01);
  const std::string title = i18n::T("Store");
  const int titleW = static_cast<int>((dc.TextWidth(title, Font::kTitle) + s - 1) / s);
  dc.Text(title, {14, 0, titleW + 2, kHeaderHeight}, t[gfx::kAccent], Font::kTitle);
  if (frame.icons != nullptr) {
    ui::DrawHeaderPicture(dc, *frame.icons, gfx::HeaderPicture("menu_store"), titleW + 22, kHeaderHeight,
                          kHeaderPicture);
  }
  if (auto it = frame.layout.find(kStoreWinClose); it != frame.layout.end()) {
    if (frame.hover == kStoreWinClose) dc.Fill(it->second, t[gfx::kBad], 6, t[gfx::kBad]);
    dc.Text("✕", it->second, t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
  }
  // Calling an empty std::function would throw, so a frame without a section skips this step.
  if (frame.section) frame.section(dc);
  DrawStoreWinList(dc, frame);
  // The hot control's halo, gold while the button is held on it.
  if (frame.hot != 0 && frame.hot != kStoreWinGrip) {
    if (auto it = frame.layout.find(frame.hot); it != frame.layout.end()) {
      const Rect r = it->second;
      dc.Outline({r.x - 2, r.y - 2, r.w + 4, r.h + 4}, 8, t[gfx::kAccent]);
    }
  }
}

void DrawStoreWinList(const gfx::Dc& dc, const StoreWinFrame& frame) {
  const gfx::Theme& t = dc.theme();
  const StoreWinGeometry& g = frame.geometry;
  const std::vector<ScanRow>& rows = frame.list->rows;
  const int n = static_cast<int>(rows.size());
  dc.Fill({g.listX, g.listY, g.listW, g.listH}, t[gfx::kPanel], 8, t[gfx::kLine]);
  if (n == 0) {
    dc.Text("Open your store in the game: its items show here.", {g.listX + 10, g.listY + 4, g.listW - 20, 24},
            t[gfx::kDim], Font::kSmall);
  }
  for (int i = 0; i < g.rows && g.first + i < n; ++i) {
    const ScanRow& row = rows[static_cast<size_t>(g.first + i)];
    const int y = g.listY + 4 + kStoreRowHeight * i;
    const RowMark mark = StoreRowMark(row);
    dc.Text(mark.glyph, {g.listX + 6, y, 18, kStoreRowHeight}, t[mark.colour], Font::kSymbol, gfx::kAlignCenter);
    const auto rescan = frame.layout.find(kStoreWinRescan + i);
    const auto remove = frame.layout.find(kStoreWinRemove + i);
    // The text ends 6 pixels before the leftmost button present. In a window 400 wide that does
    // not scroll, the rescan button is at x 332, so the text runs from 42 to 326; without that
    // button it gets the space up to the remove button.
    const int right = rescan != frame.layout.end()   ? rescan->second.x
                      : remove != frame.layout.end() ? remove->second.x
                                                     : g.listX + g.listW;
    const RowText text = StoreRowText(row);
    dc.Text(text.text, {g.listX + 28, y, right - g.listX - 34, kStoreRowHeight},
            t[text.dimmed ? gfx::kDim : gfx::kText], Font::kSmall);
    if (rescan != frame.layout.end()) {
      const bool hot = frame.hot == kStoreWinRescan + i;
      dc.Text("↻", rescan->second, t[hot ? gfx::kAccent : gfx::kDim], Font::kIcon, gfx::kAlignCenter);
    }
    if (remove != frame.layout.end()) {
      const bool hot = frame.hot == kStoreWinRemove + i;
      if (row.removed) {
        dc.Text("+", remove->second, t[hot ? gfx::kGood : gfx::kDim], Font::kSymbol, gfx::kAlignCenter);
      } else {
        dc.Text("×", remove->second, t[hot ? gfx::kBad : gfx::kDim], Font::kSymbol, gfx::kAlignCenter);
      }
    }
  }
  // An empty thumb means that the whole list fits, so the track is left out as well.
  if (const Rect thumb = ScrollThumb(g, n); thumb.h > 0) {
    dc.Fill(ScrollTrack(g), t[gfx::kLine], 2, t[gfx::kLine]);
    dc.Fill(thumb, t[gfx::kDim], 2, t[gfx::kDim]);
  }
  if (auto it = frame.layout.find(kStoreWinFit); it != frame.layout.end()) {
    ui::Button(dc, it->second, "Fit size", false, false, frame.hot == kStoreWinFit);
  }
  if (auto it = frame.layout.find(kStoreWinGrip); it != frame.layout.end()) ui::Grip(dc, it->second);
}

}  // namespace bd::shop
