/*
 * Computes the Market window's rectangles from its size and the state of its filters, and finds
 * from them what a point falls on. LayoutMarket builds the whole layout; the With functions take a
 * layout by value and return it adjusted to a card step or to measured widths. Columns are not
 * stored but derived again from the list's rectangle and the saved widths, so drawing and hit
 * tests agree when they use the same Layout.
 */
#include "market/layout.h"

#include <algorithm>
#include <cmath>

#include "market/api/board.h"
#include "widget/columns.h"

namespace bd::market {
namespace {

int Right(const Rect& r) { return r.x + r.w; }
// The right and bottom edges are outside, so two rectangles that touch never both claim a point.
bool Inside(const Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// Narrow keeps control id's right edge at a smaller width and moves the
// controls in follow right by the width given up.
Layout Narrow(Layout l, int id, int width, std::initializer_list<int> follow) {
  auto it = l.ctl.find(id);
  // An unknown id or a width that would not shrink the control changes nothing. Otherwise a
  // control at 822, 140 wide, narrowed to 100 moves to 862 and still ends at 962; its followers
  // move by the same 40 and keep their gaps.
  if (it == l.ctl.end() || width <= 0 || width >= it->second.w) return l;
  const int given = it->second.w - width;
  it->second.x += given;
  it->second.w = width;
  for (int f : follow) {
    if (auto o = l.ctl.find(f); o != l.ctl.end()) o->second.x += given;
  }
  return l;
}

std::vector<Rect> ColRects(Rect list, const std::vector<int>& widths) {
  std::vector<Rect> cols;
  int x = list.x + 8;
  for (int w : widths) {
    cols.push_back({x, list.y, w - 6, list.h});
    x += w;
  }
  return cols;
}

std::vector<int> ColWidths(Rect list) {
  std::vector<int> w(kColBase.begin(), kColBase.end());
  const int a = list.w;
  // Above 840 the extra width is shared out: at 940, column 0 gets 30 and columns 1 and 4 get 20
  // each. Column 5 takes the rest, rounding included, so the sum is exactly the list's width less
  // 20.
  if (a > 840) {
    w[0] += (3 * a - 2520) / 10;
    w[1] += (2 * a - 1680) / 10;
    w[4] += (2 * a - 1680) / 10;
    int others = 0;
    for (size_t i = 0; i < w.size(); ++i) {
      if (i != 5) others += w[i];
    }
    w[5] = (a - 20) - others;
  } else if (a < 840) {
    // Below 840 the columns shrink in proportion, except column 3, which keeps its width. At 700 a
    // column of 100 becomes 100 × 644 / 784 = 82, rounded down.
    for (size_t i = 0; i < w.size(); ++i) {
      if (i != 3) w[i] = w[i] * (a - 56) / 784;
    }
  }
  return w;
}

}  // namespace

bool Layout::Has(int id) const {
  auto it = ctl.find(id);
  return it != ctl.end() && it->second.w > 0;
}

std::vector<Rect> Layout::TableCols() const { return TableColsFor(listRect, colW, bonusW); }

std::pair<int, int> ClampSize(int w, int h) { return {std::clamp(w, kMinW, kMaxW), std::clamp(h, kMinH, kMaxH)}; }

Layout LayoutMarket(bool filtersOpen, int width, int height, bool notOwnSize) {
  Layout l;
  std::tie(l.w, l.h) = ClampSize(width, height);
  const int W = l.w, H = l.h;
  auto& c = l.ctl;
  c[kTitle] = {0, 0, W, 36};
  // Many rectangles below are placed from earlier ones, so the order counts: reading an id not yet
  // set would add an empty rectangle at 0 and place its neighbour from there.
  c[kClose] = {W - 32, 7, 22, 22};
  c[kServer] = {c[kClose].x - 146, 7, 140, 22};
  c[kRegionNA] = {c[kServer].x - 36, 7, 30, 22};
  c[kRegionEU] = {c[kRegionNA].x - 30, 7, 30, 22};
  c[kListingsTab] = {170, 6, 84, 24};
  c[kInsightsTab] = {c[kListingsTab].x + 88, 6, 84, 24};
  c[kWatchToggle] = {10, 42, 26, 24};
  c[kItemToggle] = {W - 102, 42, 92, 24};
  c[kSearch] = {10, 72, 250, 24};
  c[kIn] = {c[kSearch].x + 258, 72, 104, 24};
  c[kType] = {c[kIn].x + 112, 72, 104, 24};
  c[kOrder] = {c[kType].x + 112, 72, 140, 24};
  c[kMinPrice] = {50, 102, 100, 24};
  c[kMaxPrice] = {c[kMinPrice].x + 120, 102, 100, 24};
  c[kClean] = {c[kMaxPrice].x + 114, 102, 70, 24};
  c[kSold] = {c[kClean].x + 76, 102, 90, 24};
  c[kMore] = {c[kSold].x + 98, 103, 26, 22};
  c[kReset] = {c[kMore].x + 30, 103, 26, 22};
  const int viewY = filtersOpen ? 223 : 103;
  c[kTableView] = {W - 130, viewY, 58, 22};
  c[kCardsView] = {W - 68, viewY, 58, 22};
  int listTop = 132;
  if (filtersOpen) {
    c[kCategory] = {80, 132, 160, 24};
    c[kJob] = {c[kCategory].x + 208, 132, 104, 24};
    c[kRoom] = {c[kJob].x + 160, 132, 160, 24};
    c[kSeen] = {W - 122, 132, 112, 24};
    const int pairs[4][2] = {{60, 126}, {250, 316}, {440, 506}, {630, 696}};
    // The ids are reached by counting up from the first, so the level ids must stay in min, max
    // pairs and each bonus group in sequence.
    for (int i = 0; i < 4; ++i) {
      c[kLvMin + 2 * i] = {pairs[i][0], 162, 52, 24};
      c[kLvMin + 2 * i + 1] = {pairs[i][1], 162, 52, 24};
      c[kBonusStat1 + i] = {60 + 162 * i, 192, 84, 24};
      c[kBonusWay1 + i] = {148 + 162 * i, 193, 26, 22};
      c[kBonusValue1 + i] = {178 + 162 * i, 192, 36, 24};
    }
    c[kNoNeg] = {W - 130, 192, 120, 24};
    c[kNoClosing] = {60, 222, 120, 24};
    c[kNoPhantom] = {c[kNoClosing].x + 132, 222, 130, 24};
    listTop = 252;
  }
  c[kPrev] = {10, H - 26, 90, 22};
  c[kNext] = {c[kPrev].x + 190, H - 26, 90, 22};
  c[kGrip] = {W - 18, H - 18, 16, 16};
  c[kOpacity] = {W - 200, H - 26, 168, 22};
  if (notOwnSize) c[kFitSize] = {W - 284, H - 26, 74, 22};
  l.alphaIcon = {W - 200, H - 26, 22, 22};
  l.alphaTrack = {W - 174, H - 23, 90, 16};
  l.alphaLabel = {W - 74, H - 26, 42, 22};
  l.listRect = {10, listTop + 4, W - 20, (H - 30) - listTop - 8};
  l.listRows = std::max(1, ((H - 30) - listTop - 32) / kRowH);
  l.filterTop = 132;
  l.footTop = H - 30;
  return WithCards(std::move(l), 100);
}

Layout WithCards(Layout l, int step) {
  l.cardScale = step / 100.0;
  l.cardW = static_cast<int>(std::lround(200 * l.cardScale));
  l.cardH = static_cast<int>(std::lround(64 * l.cardScale));
  // The last card needs no gap after it, hence one gap is added to the room before dividing. At
  // least one column is kept, since CardRect divides by this number.
  l.cardCols = std::max(1, (l.listRect.w + kCardGap) / (l.cardW + kCardGap));
  l.cardRows = std::max(1, (l.listRect.h + kCardGap) / (l.cardH + kCardGap));
  return l;
}

Layout WithPullW(Layout l, int width) { return Narrow(std::move(l), kItemToggle, width, {kRestoreBoard, kAddWidget}); }
Layout WithRealmW(Layout l, int width) { return Narrow(std::move(l), kServer, width, {kRegionNA, kRegionEU}); }

Layout WithBonusRoom(Layout l, const std::vector<protocol::MarketListing>& items, const std::function<int()>& headW) {
  // An empty page counts as having no bonus too. The heading is measured only in that case; a
  // bonusW of 0 leaves the column alone.
  const bool none =
      std::ranges::none_of(items, [](const protocol::MarketListing& it) { return !BonusParts(it).empty(); });
  l.bonusW = none && headW ? headW() : 0;
  return l;
}

std::vector<Rect> TableCols(Rect list) { return ColRects(list, ColWidths(list)); }

bool ColFixed(std::string_view key) { return key == "price" || key == "qty" || key == "seen"; }

std::vector<Rect> TableColsFor(Rect list, const std::map<std::string, int64_t>& saved, int bonusW) {
  if (saved.empty()) {
    std::vector<int> w = ColWidths(list);
    // The width is 6 more than the column's rectangle (the gap after it).
    if (bonusW > 0 && bonusW + 6 < w[1]) {
      // The width given up goes to columns 4 and 5, so the total stays: from 200 with a bonusW of
      // 93, 101 are free, and the two get 50 and 51.
      const int given = w[1] - bonusW - 6;
      w[1] = bonusW + 6;
      w[4] += given / 2;
      w[5] += given - given / 2;
    }
    return ColRects(list, w);
  }
  const std::vector<int> defaults = ColWidths(list);
  const std::vector<std::string> keys(kColKeys.begin(), kColKeys.end());
  return ColRects(list, widget::ColFitFixed(keys, defaults, saved, ColFixed));
}

int ColEdgeAt(bool noTable, int x, int y, const Layout& l) {
  const Rect& list = l.listRect;
  if (noTable || l.listRows <= 0 || y < list.y || y >= list.y + kRowH || x < list.x || x >= Right(list)) return -1;
  const std::vector<Rect> cols = l.TableCols();
  int best = -1, bestD = 5;
  // Starting at 5 rather than 8 puts each edge in the middle of the 6 wide gap. With the list at
  // 10 and a first column of 94, the column ends at 112, the next starts at 118 and the edge is
  // 115, caught from 111 to 119. The last column has no edge to drag.
  int at = list.x + 5;
  for (size_t i = 0; i + 1 < cols.size(); ++i) {
    at += cols[i].w + 6;
    const int d = std::abs(x - at);
    if (d < bestD) {
      best = static_cast<int>(i);
      bestD = d;
    }
  }
  return best;
}

int ItemAt(bool cards, int x, int y, const Layout& l) {
  const Rect& list = l.listRect;
  if (!cards) {
    const int r = (y - list.y) / kRowH;
    if (y < list.y || r <= 0 || r - 1 >= l.listRows) return -1;
    return r - 1;
  }
  if (x < list.x || y < list.y) return -1;
  const int c = (x - list.x) / (l.cardW + kCardGap);
  const int r = (y - list.y) / (l.cardH + kCardGap);
  if (c >= l.cardCols || r >= l.cardRows) return -1;
  const int k = c + l.cardCols * r;
  // The division also gives a cell for a point in the gap after a card, so the card itself is
  // checked.
  return Inside(CardRect(l, k), x, y) ? k : -1;
}

Rect CardRect(const Layout& l, int k) {
  const int col = k % l.cardCols, row = k / l.cardCols;
  return {l.listRect.x + col * (l.cardW + kCardGap), l.listRect.y + row * (l.cardH + kCardGap), l.cardW, l.cardH};
}

std::pair<int, int> Hit(bool cards, int first, int count, int x, int y, const Layout& l) {
  for (const auto& [id, r] : l.ctl) {
    // The title band lies under the tabs and buttons, so it is passed over here and tried last.
    if (id != kTitle && Inside(r, x, y)) return {id, -1};
  }
  if (Inside(l.listRect, x, y)) {
    if (const int edge = ColEdgeAt(cards || count == 0, x, y, l); edge >= 0) return {kColumnEdge, edge};
    const int i = ItemAt(cards, x, y, l);
    // Rows past the last listing are blank: with first 20 and count 23, row 2 is listing 22 and
    // row 3 is nothing.
    if (i < 0 || first + i >= count) return {0, -1};
    return {kListing, first + i};
  }
  if (auto t = l.ctl.find(kTitle); t != l.ctl.end() && Inside(t->second, x, y)) return {kTitle, -1};
  return {0, -1};
}

std::optional<Rect> HotSpot(int id, const Layout& l) {
  if (id == 0 || id == kTitle || id == kListing || id == kGrip || !l.Has(id)) return std::nullopt;
  const Rect r = l.ctl.at(id);
  switch (id) {
    case kClean:
    case kSold:
    case kNoNeg:
    case kNoClosing:
    case kNoPhantom:
      // For the check boxes just the box counts, centred in the control's height, not the label
      // beside it.
      return Rect{r.x, r.y + (r.h - 16) / 2, 16, 16};
    default:
      return r;
  }
}

std::vector<Rect> HeadFree(const Layout& l) {
  auto t = l.ctl.find(kTitle);
  if (t == l.ctl.end()) return {};
  const Rect bar = t->second;
  std::vector<Rect> over;
  for (const auto& [id, r] : l.ctl) {
    if (id != kTitle && r.w > 0 && r.y < bar.y + bar.h && r.y + r.h > bar.y) over.push_back(r);
  }
  std::stable_sort(over.begin(), over.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
  std::vector<Rect> free;
  int at = bar.x;
  for (const Rect& r : over) {
    // Pieces narrower than 8 are dropped, such as the 4 between the two tabs (254 to 258). Taking
    // the larger right edge next keeps overlapping controls from opening a false gap.
    if (r.x - at >= 8) free.push_back({at, bar.y, r.x - at, bar.h});
    at = std::max(at, Right(r));
  }
  if (Right(bar) - at >= 8) free.push_back({at, bar.y, Right(bar) - at, bar.h});
  return free;
}

Rect BonusArea(bool cards, int index, const Layout& l) {
  if (cards) {
    const Rect c = CardRect(l, index);
    const double s = l.cardScale;
    return {c.x + static_cast<int>(std::lround(44 * s)), c.y + static_cast<int>(std::lround(40 * s)),
            l.cardW - static_cast<int>(std::lround(50 * s)), static_cast<int>(std::lround(20 * s))};
  }
  const Rect col = l.TableCols()[1];
  return {col.x, l.listRect.y + kRowH + index * kRowH, col.w, kRowH};
}

int BonusAt(bool cards, int first, int count, int x, int y, const Layout& l) {
  const auto [id, index] = Hit(cards, first, count, x, y, l);
  if (id != kListing) return -1;
  // BonusArea wants the place on the page, while the result is the index among all listings.
  return Inside(BonusArea(cards, index - first, l), x, y) ? index : -1;
}

std::pair<int, int> MiniFit(gfx::Point min, gfx::Point max, int bw, int bh) {
  const int pw = max.x - min.x, ph = max.y - min.y;
  int w = bw, h = bh / 2;
  if (pw > 0 && ph > 0 && bw > 0 && bh > 0) {
    // The full width is tried first. Bounds of 400 × 300 in a box of 200 × 100 would be 150 tall,
    // so the height becomes 100 and the width 400 × 100 / 300 = 133. The products are taken in 64
    // bits, as they could overflow an int.
    const int64_t tall = static_cast<int64_t>(ph) * bw / pw;
    if (tall > bh) {
      w = static_cast<int>(static_cast<int64_t>(pw) * bh / ph);
      h = bh;
    } else {
      w = bw;
      h = static_cast<int>(tall);
    }
  }
  return {std::max(1, w), std::max(1, h)};
}

}  // namespace bd::market
