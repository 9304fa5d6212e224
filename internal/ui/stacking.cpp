/*
 * Turns the table of windows from the windows_ callback and the open order in open_ into position
 * changes on the desktop. Place asks Order which windows belong above the given one, keeps those
 * on screen, and has LowestOf find the one to go beneath. Windows that belong below are not moved,
 * so each has to be placed in its turn when it is shown.
 */
#include "ui/stacking.h"

#include <algorithm>
#include <set>

namespace bd::ui {

Stacking::Stacking(platform::Platform& p, Windows windows, std::function<void()> raiseDialog,
                   std::function<void()> raiseHint)
    : p_(p), windows_(std::move(windows)), raiseDialog_(std::move(raiseDialog)), raiseHint_(std::move(raiseHint)) {}

void Stacking::Opened(Handle h) {
  // Dropping the old entry first keeps a handle in open_ once: with {map, market}, opening the map
  // again gives {market, map}.
  Forget(h);
  open_.push_back(h);
}

void Stacking::Forget(Handle h) { std::erase(open_, h); }

std::vector<Handle> Stacking::Order() const {
  const StackedWindows w = windows_();
  std::vector<Handle> order;
  for (Handle h : w.buttons) {
    if (h != Handle::kNone) order.push_back(h);
  }
  // Index of the group's head in open_, or -1 for an empty group, a head that does not exist or
  // one never opened. With open_ {market, map} the widget gets -1, the Market 0 and the map 1.
  auto position = [&](const std::vector<Handle>& group) -> long {
    if (group.empty()) return -1;
    auto it = std::find(open_.begin(), open_.end(), group.front());
    return it == open_.end() || group.front() == Handle::kNone ? -1 : it - open_.begin();
  };
  std::vector<const std::vector<Handle>*> groups;
  for (const auto& g : w.groups) groups.push_back(&g);
  // The sort must be stable, so that groups sharing -1 keep their table order.
  std::stable_sort(groups.begin(), groups.end(),
                   [&](const auto* a, const auto* b) { return position(*a) < position(*b); });
  for (const auto* g : groups) {
    for (Handle h : *g) {
      if (h != Handle::kNone) order.push_back(h);
    }
  }
  return order;
}

std::vector<Handle> Stacking::Shown() const {
  std::vector<Handle> all = Order();
  for (Handle h : windows_().popups) all.push_back(h);
  std::vector<Handle> shown;
  std::set<Handle> seen;
  for (Handle h : all) {
    // A handle listed twice keeps its first place, because the second insert fails.
    if (h != Handle::kNone && OnScreen(h) && seen.insert(h).second) shown.push_back(h);
  }
  return shown;
}

bool Stacking::HeadsGroup(Handle h) const {
  if (h == Handle::kNone) return false;
  for (const auto& g : windows_().groups) {
    if (!g.empty() && g.front() == h) return true;
  }
  return false;
}

bool Stacking::OnScreen(Handle h) const {
  auto info = p_.Desktop().Window(h);
  return info && info->visible && !info->minimized;
}

Handle Stacking::LowestOf(const std::vector<Handle>& set) const {
  if (set.empty()) return Handle::kNone;
  const std::set<Handle> members(set.begin(), set.end());
  Handle lowest = Handle::kNone;
  size_t met = 0;
  // From the top of the screen downwards; the last member met lies lowest.
  for (Handle h : p_.Desktop().Windows()) {
    if (!members.contains(h)) continue;
    lowest = h;
    if (++met == set.size()) break;
  }
  return lowest;
}

void Stacking::Place(Handle h, bool topmost) {
  const platform::PositionFlags keep{.noSize = true, .noMove = true, .noActivate = true};
  // The band is changed before the order is applied, since moving between bands also changes the
  // window's place in the stack.
  if (auto info = p_.Desktop().Window(h)) {
    if (topmost && !info->style.topmost) {
      (void)p_.Windows().SetPosition(h, {platform::ZPlace::kTopmost}, {}, keep);
    } else if (!topmost && info->style.topmost) {
      (void)p_.Windows().SetPosition(h, {platform::ZPlace::kNotTopmost}, {}, keep);
    }
  }
  const std::vector<Handle> order = Order();
  std::vector<Handle> above;
  auto it = std::find(order.begin(), order.end(), h);
  if (it != order.end()) {
    for (++it; it != order.end(); ++it) {
      // A hidden window is no anchor: it may lie anywhere in the stack.
      if (OnScreen(*it)) above.push_back(*it);
    }
  }
  // A window outside the order (price windows, drop-down lists, feature
  // tooltips) has nothing that must stay above it: the top of its band.
  if (above.empty()) {
    (void)p_.Windows().SetPosition(h, {platform::ZPlace::kTop}, {}, keep);
  } else {
    // Windows' "insert after" puts h directly beneath the window named.
    (void)p_.Windows().SetPosition(h, {platform::ZPlace::kAfter, LowestOf(above)}, {}, keep);
  }
  if (raiseDialog_) raiseDialog_();
  if (h != windows_().tooltip && raiseHint_) raiseHint_();
}

}  // namespace bd::ui
