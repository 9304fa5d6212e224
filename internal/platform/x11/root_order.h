// RootOrder is the root window's children bottom to top, as the X server
// stacks them: every top-level window, the window manager's frames and the
// override-redirect windows it never manages alike. It is read once (the
// root's children, bottom to top) and then kept by the root's structure
// events, so that asking where a window lies costs no round trip. It holds
// ids only and talks to no server.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace bd::platform::x11 {

class RootOrder {
 public:
  using Id = unsigned long;  // an X window id

  RootOrder() = default;
  explicit RootOrder(std::vector<Id> bottomToTop) : order_(std::move(bottomToTop)) {}

  // A window that became a child of the root (made, or reparented to it)
  // starts above its siblings.
  void Arrived(Id w);
  // A child destroyed or reparented away from the root.
  void Left(Id w);
  // Restacked is a ConfigureNotify's place: w right above sibling (0: at
  // the bottom). False when either is unknown: the order kept is wrong and
  // must be read again.
  bool Restacked(Id w, Id sibling);
  // Circulated is a CirculateNotify's place: on top or at the bottom.
  bool Circulated(Id w, bool onTop);

  std::optional<size_t> IndexOf(Id w) const;
  const std::vector<Id>& BottomToTop() const { return order_; }

 private:
  std::vector<Id> order_;
};

// InsertLoose places windows the window manager does not list (override-
// redirect ones) among the ones it lists. listed is its list, top first;
// listedAt the index in the root's order of each listed window's frame
// (nullopt where unknown: such a window anchors nothing); loose the other
// windows with their own index there. Each loose window goes right above
// the highest listed window whose frame lies below it, those with nothing
// listed below them after every listed one. Top first.
std::vector<RootOrder::Id> InsertLoose(const std::vector<RootOrder::Id>& listed,
                                       const std::vector<std::optional<size_t>>& listedAt,
                                       std::vector<std::pair<RootOrder::Id, size_t>> loose);

}  // namespace bd::platform::x11
