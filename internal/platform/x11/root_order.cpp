/*
 * Stacking changes are applied as erases and inserts on one vector whose front is the bottom, so
 * an id appears at most once if the starting list had no repeats. InsertLoose works apart from the
 * class and merges two top-first lists, using such indices as heights: the greater index is the
 * higher window.
 */
#include "platform/x11/root_order.h"

#include <algorithm>

namespace bd::platform::x11 {

void RootOrder::Arrived(Id w) {
  // Erasing first means a window announced twice moves to the top instead of being held twice.
  std::erase(order_, w);
  order_.push_back(w);
}

void RootOrder::Left(Id w) { std::erase(order_, w); }

bool RootOrder::Restacked(Id w, Id sibling) {
  auto it = std::find(order_.begin(), order_.end(), w);
  // Nothing has changed yet when this fails. A window named as its own sibling would be gone by
  // the time the sibling is looked up.
  if (it == order_.end() || w == sibling) return false;
  order_.erase(it);
  if (sibling == 0) {
    order_.insert(order_.begin(), w);
    return true;
  }
  // Looked up only after the erase, which invalidates iterators and shifts indices. With 1, 2, 3
  // kept, putting 1 above 3 gives 2, 3, 1.
  auto at = std::find(order_.begin(), order_.end(), sibling);
  if (at == order_.end()) {
    order_.push_back(w);  // somewhere; the caller reads the order again
    return false;
  }
  order_.insert(at + 1, w);
  return true;
}

bool RootOrder::Circulated(Id w, bool onTop) {
  auto it = std::find(order_.begin(), order_.end(), w);
  if (it == order_.end()) return false;
  order_.erase(it);
  if (onTop) {
    order_.push_back(w);
  } else {
    order_.insert(order_.begin(), w);
  }
  return true;
}

std::optional<size_t> RootOrder::IndexOf(Id w) const {
  auto it = std::find(order_.begin(), order_.end(), w);
  if (it == order_.end()) return std::nullopt;
  return static_cast<size_t>(it - order_.begin());
}

std::vector<RootOrder::Id> InsertLoose(const std::vector<RootOrder::Id>& listed,
                                       const std::vector<std::optional<size_t>>& listedAt,
                                       std::vector<std::pair<RootOrder::Id, size_t>> loose) {
  // Top first, as the list.
  std::sort(loose.begin(), loose.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<RootOrder::Id> out;
  out.reserve(listed.size() + loose.size());
  size_t next = 0;
  // With A at 5 and B at 2 listed, and X at 7 and Y at 3 loose, the result is X, A, Y, B.
  for (size_t i = 0; i < listed.size(); ++i) {
    const std::optional<size_t> at = i < listedAt.size() ? listedAt[i] : std::nullopt;
    if (at) {
      while (next < loose.size() && loose[next].second > *at) out.push_back(loose[next++].first);
      // A loose window below this frame but above a lower one waits for
      // that one; one below every frame comes after the list.
    }
    out.push_back(listed[i]);
  }
  while (next < loose.size()) out.push_back(loose[next++].first);
  return out;
}

}  // namespace bd::platform::x11
