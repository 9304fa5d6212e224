/*
 * Works out where widgets and their parts lie, in whole numbers and without state between calls.
 * Pack turns the widget list into cells, FrameOf cuts a cell into its parts, and Frame::Part maps
 * a point back to one of them. SizeFor and DropIndex turn a drag into a cell count or a list
 * index, with the same pitch that Pack lays out by.
 */
#include "trends/grid.h"

#include <algorithm>
#include <utility>

namespace bd::trends {
namespace {

constexpr int kMaxCols = 3;
constexpr int kMaxRows = 3;

// n columns have n - 1 gaps between them: 1000 wide in 3 columns gives (1000 - 16) / 3 = 328.
int ColWidth(int width, int columns) { return std::max((width - kGap * (columns - 1)) / columns, 1); }

}  // namespace

bool Contains(const Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

int Cols(int width) {
  if (width >= 760) return 3;
  if (width >= 480) return 2;
  return 1;
}

int ColW(int width) { return ColWidth(width, Cols(width)); }

Packed Pack(const std::vector<Widget>& widgets, int columns, int width) {
  const int c = std::max(columns, 1);
  const int cw = ColWidth(width, c);
  // taken[row][col]; rows past the end are free.
  std::vector<std::vector<bool>> taken;
  const auto free = [&](int row, int col) { return row >= static_cast<int>(taken.size()) || !taken[row][col]; };
  const auto fitsAt = [&](int row, int col, int wc, int hr) {
    for (int r = row; r < row + hr; ++r) {
      for (int k = col; k < col + wc; ++k) {
        if (!free(r, k)) return false;
      }
    }
    return true;
  };
  // The first hole, row by row from the top; rows below the grid are free,
  // so there always is one.
  const auto firstFit = [&](int wc, int hr) -> std::pair<int, int> {
    for (int row = 0;; ++row) {
      for (int col = 0; col + wc <= c; ++col) {
        if (fitsAt(row, col, wc, hr)) return {row, col};
      }
    }
  };
  Packed p;
  int bottom = 0;
  for (const Widget& w : widgets) {
    // Clamping to c is what lets firstFit end: a widget wider than the grid would fit no row and
    // the search would never stop.
    const int wc = std::clamp(w.w, 1, c);
    const int hr = std::clamp(w.h, 1, kMaxRows);
    const auto [row, col] = firstFit(wc, hr);
    if (static_cast<int>(taken.size()) < row + hr) taken.resize(row + hr, std::vector<bool>(c, false));
    for (int r = row; r < row + hr; ++r) {
      for (int k = col; k < col + wc; ++k) taken[r][k] = true;
    }
    p.cells.push_back(Rect{(cw + kGap) * col, kRowPitch * row, cw * wc + kGap * (wc - 1), kRowPitch * hr - kGap});
    bottom = std::max(bottom, row + hr);
  }
  p.height = bottom > 0 ? kRowPitch * bottom - kGap : 0;
  return p;
}

Frame FrameOf(const Rect& r) {
  return Frame{
      .r = r,
      .bar = {r.x, r.y, r.w, 26},
      .handle = {r.x + 4, r.y + 2, 22, 22},
      .title = {r.x + 30, r.y, std::max(0, r.w - 84), 26},
      .gear = {r.x + r.w - 50, r.y + 2, 22, 22},
      .close = {r.x + r.w - 26, r.y + 2, 22, 22},
      .body = {r.x + 10, r.y + 30, std::max(0, r.w - 20), std::max(0, r.h - 40)},
      .grip = {r.x + r.w - 16, r.y + r.h - 16, 14, 14},
  };
}

// The bar is tested after handle, gear and close because they lie in it; what is left below it is
// kBody, also the margin around the body rectangle.
FramePart Frame::Part(int x, int y) const {
  if (!Contains(r, x, y)) return kOutside;
  if (Contains(grip, x, y)) return kGrip;
  if (Contains(handle, x, y)) return kHandle;
  if (Contains(gear, x, y)) return kGear;
  if (Contains(close, x, y)) return kCloseButton;
  if (!Contains(bar, x, y)) return kBody;
  return kBar;
}

Cells SizeFor(int width, int height, int colW, int columns) {
  const int pitch = std::max(colW, 1) + kGap;
  // With colW 100 the pitch is 108, so a width of 153 gives 215 / 108 = 1 column and 154 gives 216
  // / 108 = 2.
  const int cols = (width + kGap + pitch / 2) / pitch;
  // Half a pitch past a cell counts as the next one.
  const int rows = (height + kRowPitch / 2 + kGap) / kRowPitch;
  return Cells{std::clamp(cols, 1, std::max(1, std::min(columns, kMaxCols))), std::clamp(rows, 1, kMaxRows)};
}

Drop DropIndex(int x, const Rect& f, int target, int dragged) {
  const int after = x >= f.x + f.w / 2 ? 1 : 0;
  // Taking the dragged widget out moves those behind it up by one: 0 dropped right of 2 lands at 2
  // + 1 - 1 = 2.
  const int index = target + after - (dragged < target + after ? 1 : 0);
  const Rect mark = after ? Rect{f.x + f.w, f.y, 3, f.h} : Rect{f.x - 3, f.y, 3, f.h};
  return Drop{index, mark};
}

}  // namespace bd::trends
