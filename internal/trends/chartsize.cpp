/*
 * Converts between the rows a chart widget stores and the rows it shows at this PC's chart size;
 * other kinds pass through unchanged.
 */
#include "trends/chartsize.h"

#include <algorithm>
#include <cmath>

namespace bd::trends {
namespace {

// At this chart size a chart shows the rows it stores.
constexpr int kStoredSize = 150;

}  // namespace

int ChartSize(int64_t setting) {
  return setting >= 50 && setting <= 200 && setting % 25 == 0 ? static_cast<int>(setting) : 75;
}

bool ChartKind(std::string_view kind) {
  const Kind* k = KindOf(kind);
  return k && k->chart;
}

int ClientRows(std::string_view kind, int rows, int size) {
  if (!ChartKind(kind)) return rows;
  // At size 75, 1 row gives 0.5, rounded up to 1, and 3 give 1.5, so 2. At size 200, 3 rows give
  // 4, cut to 3.
  const long shown = std::lround(static_cast<double>(rows) * size / kStoredSize);
  return static_cast<int>(std::clamp(shown, 1L, 3L));
}

int ClientMaxRows(std::string_view kind, int size) { return ClientRows(kind, 3, size); }

int BoardRows(std::string_view kind, int shown, int size) {
  if (!ChartKind(kind)) return shown;
  // The smallest match wins: at size 75 stored rows 1, 2, 3 show 1, 1, 2, so 2 shown rows are
  // stored as 3.
  for (int r = 1; r <= 3; ++r) {
    if (ClientRows(kind, r, size) >= shown) return r;
  }
  return 3;
}

std::vector<Widget> ClientBoard(const std::vector<Widget>& widgets, int size) {
  std::vector<Widget> out = widgets;
  for (Widget& w : out) w.h = ClientRows(w.kind, w.h, size);
  return out;
}

}  // namespace bd::trends
