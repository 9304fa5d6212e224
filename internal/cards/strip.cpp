#include "cards/strip.h"

#include <algorithm>

#include "cards/model.h"

namespace bd::cards {

Strip LayoutStrip(Rect r, int n, int first) {
  Strip s;
  const int slots = std::max(1, (r.w + 4) / 36);
  int start = r.x;
  if (n <= slots) {
    s.per = slots;
  } else {
    s.per = std::max(1, (r.w - 40) / 36);
    start = r.x + 22;
    s.left = {r.x, r.y, 18, r.h};
    s.right = {r.x + r.w - 18, r.y, 18, r.h};
  }
  s.first = std::max(0, std::min(first, n - s.per));
  for (int i = s.first; i < std::min(n, s.first + s.per); ++i) {
    s.icons.push_back({start + (i - s.first) * 36, r.y + (r.h - 32) / 2, 32, 32});
  }
  return s;
}

namespace {

void TallCaptions(std::vector<Caption>& out, int x, int y, int w, int h) {
  out.push_back({"Name", "name", {x + 56, y, std::max(w - 336, 0), h}, 0});
  out.push_back({"Lv", "level", {x + w - 276, y, 50, h}, 1});
  out.push_back({"EXP", "exp", {x + w - 224, y, 48, h}, 2});
  out.push_back({"Meso", "meso", {x + w - 172, y, 100, h}, 2});
  out.push_back({"Spawns", "spawns", {x + w - 68, y, 60, h}, 2});
}

void MinCaptions(std::vector<Caption>& out, int x, int y, int w, int h, bool small) {
  const auto cols = MinCols({x, y, w, h}, small);
  constexpr std::string_view labels[] = {"Hit Rate", "Evade", "Hits", "Can take"};
  constexpr std::string_view keys[] = {"hit", "evade", "hits", "take"};
  for (int k = 0; k < 4; ++k) {
    // The captions sit in the strip above the cards, not at the card's
    // column height.
    out.push_back({labels[k], keys[k], {cols[k].x, y, cols[k].w, h}, 1});
  }
}

// ClearOfClose keeps the captions off the close button, which a bare window
// (no header bar) puts at the right end of their row: a caption reaching
// under it ends before it (its text moves left with its box's end).
void ClearOfClose(std::vector<Caption>& out, int windowW, const Shape& shape) {
  if (!shape.bare) return;
  const Rect close = Tips(windowW, shape)[0].rect;
  for (Caption& c : out) {
    if (c.r.y < close.y + close.h && close.y < c.r.y + c.r.h && c.r.x + c.r.w > close.x - 4) {
      c.r.w = std::max(0, close.x - 4 - c.r.x);
    }
  }
}

}  // namespace

std::vector<Caption> CaptionRows(int cols, int cards, const Shape& shape) {
  std::vector<Caption> out;
  const int top = shape.Top() - 20;
  if (shape.minimal) {
    const int cw = shape.CardWidth();
    const int n = std::max(1, shape.wide ? shape.Grid(cards).first : cols);
    for (int i = 0; i < n; ++i) MinCaptions(out, 8 + i * (cw + 4), top, cw, 20, shape.minSmall);
    ClearOfClose(out, n * (cw + 4) + 12, shape);
    return out;
  }
  if (shape.wide) return out;
  const int n = std::max(1, cols);
  for (int i = 0; i < n; ++i) TallCaptions(out, 8 + i * 482, top, 478, 20);
  ClearOfClose(out, n * 482 + 12, shape);
  return out;
}

std::string_view SortAt(int cols, int cards, img::Point p, const Shape& shape) {
  for (const Caption& c : CaptionRows(cols, cards, shape)) {
    if (Contains(c.r, p)) return c.key;
  }
  return {};
}

std::string_view CurrentSort(std::string_view stored) {
  for (const SortKey& k : kSortKeys) {
    if (k.key == stored) return k.key;
  }
  return "level";
}

}  // namespace bd::cards
