/*
 * Works out where the side panel's parts stand and turns a point back into a button or a list
 * line. LayoutPanel sets the rectangles from the size and the two line counts, and PanelHitAt
 * reads them, so drawing and hit testing must use the same size and counts or a click lands beside
 * what is shown. PanelLineRect alone works in screen pixels.
 */
#include "mappanel/layout.h"

#include <algorithm>
#include <cmath>

#include "mappanel/rows.h"

namespace bd::mappanel {

namespace {

// The head bars are 24 high and their buttons 18: centred, 3 from the top.
constexpr int kBarH = 24;
constexpr int kButtonH = 18;
constexpr int kButtonTop = (kBarH - kButtonH) / 2;
// Title, two head bars and the gaps around them.
constexpr int kChrome = 88;

bool Holds(const gfx::Rect& r, int x, int y) { return r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h; }

}  // namespace

PanelLayout LayoutPanel(int x, int y, int w, int h, int monCount, int itemCount) {
  PanelLayout l;
  const int both = std::max(0, h - kChrome);
  int monH = both / 2;
  // At h = 400 the lists share 312. Three monsters at 30 a line need 90, so the items get 222;
  // with 20 monsters and two items, the items need 60 and the monsters get 252. When both are
  // short, the first branch wins and the items take the slack.
  const int needMon = monCount < 0 ? monH : std::max(1, monCount) * kLineH;
  const int needItem = itemCount < 0 ? both - monH : std::max(1, itemCount) * kLineH;
  if (needMon < monH) {
    monH = needMon;
  } else if (needItem < both - monH) {
    monH = std::min(needMon, both - needItem);
  }
  // Negative when the panel is lower than 88: the line count is then held at 0, and Holds finds no
  // point in such a list.
  const int itemH = h - kChrome - monH;
  l.panel = {x, y, w, h};
  l.close = {x + w - 32, y + 6, 26, 22};
  l.pin = {x + w - 58, y + 6, 22, 22};
  l.title = {x + 10, y + 6, w - 72, 22};
  l.monBar = {x, y + 34, w, kBarH};
  l.monList = {x, y + 58, w, monH};
  l.itemBar = {x, y + 58 + monH, w, kBarH};
  l.itemList = {x, y + 82 + monH, w, itemH};
  l.monLines = std::max(0, monH / kLineH);
  l.itemLines = std::max(0, itemH / kLineH);
  l.monSort = {x + w - 112, l.monBar.y + kButtonTop, 84, kButtonH};
  l.monDir = {x + w - 24, l.monBar.y + kButtonTop, 18, kButtonH};
  l.itemShow = {x + w - 194, l.itemBar.y + kButtonTop, 92, kButtonH};
  l.itemSort = {x + w - 98, l.itemBar.y + kButtonTop, 70, kButtonH};
  l.itemDir = {x + w - 24, l.itemBar.y + kButtonTop, 18, kButtonH};
  return l;
}

int PanelWidth(int stored) { return stored == 0 ? kPanelDefaultW : std::clamp(stored, kPanelMinW, kPanelMaxW); }

PanelHitResult PanelHitAt(int x, int y, int monScroll, int itemScroll, const PanelLayout& l) {
  const std::pair<const gfx::Rect*, int> buttons[] = {
      {&l.close, kHitClose},       {&l.pin, kHitPin},           {&l.monSort, kHitMonSort}, {&l.monDir, kHitMonDir},
      {&l.itemShow, kHitItemShow}, {&l.itemSort, kHitItemSort}, {&l.itemDir, kHitItemDir},
  };
  for (const auto& [r, kind] : buttons) {
    if (Holds(*r, x, y)) return {kind, -1};
  }
  if (Holds(l.monList, x, y)) return {kHitMonList, monScroll + (y - l.monList.y) / kLineH};
  if (Holds(l.itemList, x, y)) return {kHitItemList, itemScroll + (y - l.itemList.y) / kLineH};
  return {};
}

img::Rect PanelLineRect(img::Rect window, int srcY, int top, int scroll, int rows, int rowH, int first, int last,
                        double scale) {
  const int f = std::max(first, scroll);
  // Keeps at least one row. Each edge is scaled before it is rounded down, so neighbouring items
  // share an edge at any scale.
  const int l = std::max(f, std::min(last, scroll + rows - 1));
  const int y1 = static_cast<int>(std::floor((top + (f - scroll) * rowH) * scale)) + window.y0 - srcY;
  const int y2 = static_cast<int>(std::floor((top + (l - scroll + 1) * rowH) * scale)) + window.y0 - srcY;
  return {std::min(window.x0, window.x1), std::min(y1, y2), std::max(window.x0, window.x1), std::max(y1, y2)};
}

}  // namespace bd::mappanel
