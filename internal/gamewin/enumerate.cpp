/*
 * Describes the listed windows one by one, in list order, skipping those whose description fails,
 * and sorts a rectangle's corners so that x0 <= x1 and y0 <= y1.
 */
#include "gamewin/enumerate.h"

#include <algorithm>

namespace bd::gamewin::detail {

std::vector<platform::WindowInfo> Enumerate(platform::Desktop& d) {
  std::vector<platform::WindowInfo> out;
  for (platform::Handle h : d.Windows()) {
    if (auto w = d.Window(h)) out.push_back(std::move(*w));
  }
  return out;
}

platform::Rect Ordered(platform::Rect r) {
  return {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
}

}  // namespace bd::gamewin::detail
