/*
 * Computes the places and sizes of cards, tips, window buttons and the scroll thumb in whole
 * pixels, without drawing. Shape's card size and top edge feed CardsLayout, which fills rows or
 * columns, or hands over to ScrollLayout to show a run of cards from a clamped first index. Both
 * fill a Layout whose cards keep the order of the monsters, so an index means the same in either.
 * The free functions measure or place single pieces and keep no state.
 */
#include "cards/layout.h"

#include <algorithm>
#include <cmath>

#include "cards/combat.h"

namespace bd::cards {
namespace {

constexpr int kGap = 4;     // between cards
constexpr int kMargin = 8;  // left, right and below the cards

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// The list may be shorter than the cards; a missing or negative extra height counts as 0.
int Extra(const std::vector<int>& extra, size_t i) { return i < extra.size() ? std::max(0, extra[i]) : 0; }

// WideWidth is the card width of the wide look, also the grid's for minimal cards.
int WideWidth(const Shape& s) {
  int w = std::max(s.stretch, 376);
  // 16 is the margin on both sides. With a stretch of 600 and a maxW of 500 the card is 484 wide;
  // 376 stays the least even in a narrower space.
  if (s.maxW > 0) w = std::max(376, std::min(w, s.maxW - 16));
  return w;
}

}  // namespace

int Shape::CardHeight() const {
  if (minimal) return minSmall ? 62 : 82;
  return wide ? 114 : 88;
}

// The minimal look is asked first and so wins over wide; its card grows when the icons need more
// than the base width.
int Shape::CardWidth() const {
  if (minimal) return std::max(icons + 12, minSmall ? 344 : 364);
  return wide ? WideWidth(*this) : 478;
}

int Shape::Top() const {
  if (wide && !minimal && !bare) return 36;
  return bare ? 28 : 56;
}

std::pair<int, int> Shape::Grid(int n) const {
  if (n < 1) return {1, 1};
  if (wide) {
    // Each card brings one gap but the last needs none, so two margins of 8 less a gap of 4 leave
    // 12. For a maxW of 800 and cards of 376, 788 / 380 gives 2 columns.
    int c = std::max(1, (maxW - 12) / (WideWidth(*this) + kGap));
    if (per > 0) c = std::min(c, per);
    c = std::min(c, n);
    return {c, CeilDiv(n, c)};
  }
  // Counts with the base card height; CardsLayout fills its columns by the real heights instead.
  int r = std::max(1, (maxH - Top() - 4) / (CardHeight() + kGap));
  if (per > 0) r = std::min(r, per);
  r = std::min(r, n);
  return {CeilDiv(n, r), r};
}

Layout Shape::CardsLayout(int n, const std::vector<int>& extra) const {
  const int W = CardWidth(), H = CardHeight(), T = Top();
  Layout out;
  // Without cards the window still keeps the room of one.
  if (n < 1) {
    out.cols = 1;
    out.w = W + 16;
    out.h = H + T + 8;
    return out;
  }
  if (scroll) return ScrollLayout(n, extra);
  std::vector<int> column(n), offset(n), height(n);
  for (int i = 0; i < n; i++) height[i] = H + Extra(extra, i);
  int end = 0;
  if (wide) {
    const int c = Grid(n).first;
    const int rows = CeilDiv(n, c);
    std::vector<int> rowStart(rows), rowHeight(rows);
    // A row is as high as its tallest card, so a card with extra height pushes down the whole next
    // row.
    for (int i = 0; i < n; i++) rowHeight[i / c] = std::max(rowHeight[i / c], height[i]);
    for (int r = 1; r < rows; r++) rowStart[r] = rowStart[r - 1] + rowHeight[r - 1] + kGap;
    end = rowStart[rows - 1] + rowHeight[rows - 1];
    for (int i = 0; i < n; i++) {
      const int r = i / c;
      column[i] = i % c;
      // Growing upwards turns the order of the rows: two rows of 114 end at 232, so the first
      // starts at 118 and the second at 0.
      offset[i] = up ? end - (rowStart[r] + rowHeight[r]) : rowStart[r];
    }
    out.cols = c;
  } else {
    int col = 0, inCol = 0, s = 0;
    for (int i = 0; i < n; i++) {
      const bool full = (per > 0 && inCol == per) || s + height[i] > maxH - T - 8;
      // The inCol check lets a card taller than the space stand alone in its column instead of
      // leaving an empty column before it.
      if (inCol > 0 && full) {
        col++;
        inCol = 0;
        s = 0;
      }
      column[i] = col;
      offset[i] = s;
      s += height[i] + kGap;
      inCol++;
      end = std::max(end, offset[i] + height[i]);
    }
    if (up) {
      // Mirrors within the tallest column's height, so the first card of every column rests on the
      // bottom edge.
      for (int i = 0; i < n; i++) offset[i] = end - offset[i] - height[i];
    }
    out.cols = col + 1;
  }
  out.w = out.cols * (W + kGap) + 12;
  out.h = end + T + 8;
  out.cards.resize(n);
  for (int i = 0; i < n; i++) {
    // Growing to the left puts the first column at the right.
    const int k = left ? out.cols - 1 - column[i] : column[i];
    out.cards[i] = {k * (W + kGap) + kMargin, T + offset[i], W, height[i]};
  }
  return out;
}

Layout Shape::ScrollLayout(int n, const std::vector<int>& extra) const {
  const int W = CardWidth(), H = CardHeight(), T = Top();
  Layout out;
  int p = per;
  if (p < 1) p = wide ? (maxW - 12) / (W + kGap) : (maxH - T - 4) / (H + kGap);
  const int v = std::max(1, std::min(n, p));
  // Cards out of view keep an empty rectangle, so the indexes still match the monsters.
  out.cards.assign(n, Rect{});
  out.cols = 1;
  std::vector<int> height(n);
  int tallest = H;
  for (int i = 0; i < n; i++) {
    height[i] = H + Extra(extra, i);
    tallest = std::max(tallest, height[i]);
  }
  if (wide) {
    // The last view stays full: with 10 cards, 3 shown and a first of 9, the view starts at 7.
    out.first = std::max(0, std::min(first, n - v));
    out.shown = v;
    out.w = v * (W + kGap) + 12;
    out.h = tallest + T + 8;
    for (int j = 0; j < v; j++) {
      const int k = left ? v - 1 - j : j;
      out.cards[out.first + j] = {k * (W + kGap) + kMargin, T, W, height[out.first + j]};
    }
    if (v < n) out.bar = {kMargin, out.h - 8, v * (W + kGap) - kGap, 8};
  } else {
    // At least as high as the tallest card, so whichever card comes first fits and one is always
    // shown.
    const int C = std::max(v * (H + kGap) - kGap, tallest);
    // The last first card: the smallest index from which the rest fits.
    int last = n - 1;
    // Walks back from the last card while the rest still fits. With five cards of 88 and room for
    // 180, cards 3 and 4 take 88 + 4 + 88 = 180, so the last first card is 3.
    for (int i = n - 1, used = height[n - 1]; i > 0; i--) {
      const int next = used + kGap + height[i - 1];
      if (next > C) break;
      used = next;
      last = i - 1;
    }
    out.first = std::max(0, std::min(first, last));
    out.w = W + 16;
    out.h = C + T + 8;
    for (int i = out.first, s = 0; i < n && s + height[i] <= C; i++) {
      const int y = up ? C - s - height[i] : s;
      out.cards[i] = {kMargin, T + y, W, height[i]};
      out.shown++;
      s += height[i] + kGap;
    }
    if (out.shown < n) out.bar = {out.w - 8, T, 8, C};
  }
  out.thumb = Thumb(out.bar, out.first, out.shown, n, wide, wide ? left : up);
  return out;
}

// The thumb's length is the shown share of the bar, at least 12, and the rest is its travel. On a
// bar of 180 with 2 of 5 shown it is 72 long with 108 to travel, and a first of 3 puts it at the
// very end. An empty bar gives an empty thumb.
Rect Thumb(Rect bar, int first, int shown, int n, bool horizontal, bool reversed) {
  if (bar.w == 0 || n < 1) return {};
  const int l = horizontal ? bar.w : bar.h;
  const int t = std::max(12, shown * l / n);
  const int travel = l - t;
  int q = first * travel / std::max(1, n - shown);
  if (reversed) q = travel - q;
  if (horizontal) return {bar.x + q, bar.y + (bar.h - 4) / 2, t, 4};
  return {bar.x + (bar.w - 4) / 2, bar.y + q, 4, t};
}

// When the row fits, the gaps grow until it fills the total, and the leftover pixels go one each
// to the first gaps. Widths 50, 40 and 30 in 201 leave 81: gaps of 41 and 40, starts at 0, 91 and
// 171. A row that does not fit keeps the given gap and runs over.
std::vector<int> Spread(const std::vector<int>& widths, int total, int gap) {
  const int n = static_cast<int>(widths.size());
  int sum = 0;
  for (int w : widths) sum += w;
  int extraGaps = 0;
  if (n >= 2 && sum + (n - 1) * gap <= total) {
    gap = (total - sum) / (n - 1);
    extraGaps = (total - sum) % (n - 1);
  }
  std::vector<int> out;
  int x = 0;
  for (int i = 0; i < n; i++) {
    out.push_back(x);
    x += widths[i] + gap + (i < extraGaps ? 1 : 0);
  }
  return out;
}

std::array<Rect, 4> MinCols(Rect card, bool small) {
  const int P = small ? 32 : 52;
  const int cw = std::max(72, (card.w - P - 24) / 4);
  std::array<Rect, 4> out;
  for (int k = 0; k < 4; k++) out[k] = {card.x + P + 18 + k * cw, card.y, cw, card.h};
  return out;
}

// Mirrors the icon row in numbers: 22 for each picture, 24 between the pictures and the elements,
// 16 between weak and strong. One attack picture, two weak and one strong element need 22 + 24 +
// 66 + 16 = 128. Other element names take no room.
int MinIconsW(const Monster& m) {
  int w = 0;
  if (DefensePicture(m)) w += 22;
  if (AttackPicture(m)) w += 22;
  auto elements = [](const std::vector<std::string>& list) {
    return static_cast<int>(std::ranges::count_if(list, [](const std::string& e) {
      return e == "ice" || e == "fire" || e == "holy" || e == "poison" || e == "lightning";
    }));
  };
  const int weak = elements(m.weak), strong = elements(m.strong);
  if (w > 0 && weak + strong > 0) w += 24;
  w += 22 * (weak + strong);
  if (weak > 0 && strong > 0) w += 16;
  return w;
}

std::pair<int, int> TipSize(std::string_view extra, const Monster& m) {
  int lines = 0;
  if (!extra.empty()) lines = 1 + static_cast<int>(std::ranges::count(extra, '\n'));
  const int rows = static_cast<int>(Rows(m).size()) + static_cast<int>(Traits(m).size()) + lines;
  return {300, rows * 26 + 20};
}

int TipMinRows(const Monster& m) {
  const auto [one, two] = HoverLines(m.combat, true);
  return 1 + (one.empty() ? 0 : 1) + (two.empty() ? 0 : 1);
}

std::pair<int, int> TipSizeFor(std::string_view extra, bool minimal, const Monster& m) {
  auto size = TipSize(extra, m);
  if (minimal) size.second += TipMinRows(m) * 26;
  return size;
}

// Tries right of the widget, left of it, below it, then the game's top right corner, and takes the
// first place that lies inside work and touches neither the widget nor a rectangle to avoid.
img::Point Place(int w, int h, img::Rect widget, const std::vector<img::Rect>& avoid, img::Rect game,
                 img::Rect work, int gap) {
  std::vector<img::Point> candidates = {
      {widget.x1 + gap, widget.y0}, {widget.x0 - gap - w, widget.y0}, {widget.x0, widget.y1 + gap}};
  if (!game.Empty()) candidates.push_back({game.x1 - w - gap, game.y0 + gap});
  for (const img::Point& c : candidates) {
    const img::Rect r = img::Rect::XYWH(c.x, c.y, w, h);
    const bool inside = r.x0 >= work.x0 && r.y0 >= work.y0 && r.x1 <= work.x1 && r.y1 <= work.y1;
    if (!inside || r.Overlaps(widget)) continue;
    if (std::ranges::any_of(avoid, [&](const img::Rect& a) { return !a.Empty() && r.Overlaps(a); })) continue;
    return c;
  }
  const img::Point f = candidates.front();
  // With no free place, the one at the right is pushed into work and may cover something. The left
  // and top limits are applied last, so they win for a tip larger than work.
  return {std::max(work.x0, std::min(work.x1 - w, f.x)), std::max(work.y0, std::min(work.y1 - h, f.y))};
}

std::array<Hint, 2> Tips(int w, const Shape& shape) {
  const int T = shape.Top();
  Hint close{shape.bare ? Rect{w - 28, T - 20, 22, 20} : Rect{w - 30, 7, 22, 22},
             "Close the Vistrel. Its button, its shortcut or the drawer turns it on again."};
  Hint mode{shape.wide && !shape.minimal && !shape.bare ? Rect{8, 0, 22, 36} : Rect{8, T - 20, 22, 20},
            "Minimal or full cards: the triangle switches them."};
  return {close, mode};
}

// Full for the stay, capped at 10 seconds, then fading evenly over one second; the flag turns true
// once it is over. With a stay of 3, 3.25 seconds after the release gives 255 * 0.75, rounded to
// 191.
Fade FadeAlpha(double staySeconds, std::chrono::nanoseconds sinceRelease) {
  if (staySeconds <= 0) return {0, true};
  const double stay = std::min(staySeconds, 10.0);
  const double d = std::chrono::duration<double>(sinceRelease).count();
  if (d < stay) return {255, false};
  if (d < stay + 1) return {static_cast<int>(std::lround(255 * (1 - (d - stay)))), false};
  return {0, true};
}

}  // namespace bd::cards
