/*
 * Lists the platform's windows in its own order and puts rectangle corners in order.
 */
#include "win/enumerate.h"

#include <algorithm>

namespace bd::win::detail {

std::vector<platform::WindowInfo> Enumerate(platform::Platform& p) {
  std::vector<platform::WindowInfo> out;
  for (platform::Handle h : p.Windows()) {
    // A handle for which Window returns nothing is left out.
    if (auto w = p.Window(h)) out.push_back(std::move(*w));
  }
  return out;
}

platform::Rect Ordered(platform::Rect r) {
  return {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
}

}  // namespace bd::win::detail
