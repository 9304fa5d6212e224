#include "gamewin/cover.h"

#include <cstdint>

#include "gamewin/enumerate.h"

namespace bd::gamewin {
namespace {

// Walking up from the game stops after this many windows, as a guard against
// a z-order that changes under the walk.
constexpr int kMaxWalk = 1024;

// Windows lets a window see through when its layered alpha is this low, and
// captures then show what lies below it.
constexpr int kSeeThroughAlpha = 2;

bool IsOwn(platform::Desktop& d, Handle h, uint32_t ownPid) {
  auto w = d.Window(h);
  return w && w->pid == ownPid;
}

// Shows tells whether a window can be seen at all, whatever lies above it.
bool Shows(const platform::WindowInfo& w) {
  return w.visible && !w.minimized && !w.style.transparent && !w.cloaked;
}

// HitAtSomePoint tells whether a click at one of the sample points of r would
// reach window h: layered overlays of other programs are often click-through
// or transparent there and then cover nothing.
bool HitAtSomePoint(platform::Desktop& d, Handle h, Rect r) {
  for (Point pt : SamplePoints(r)) {
    if (d.WindowAt(pt).root == h) return true;
  }
  return false;
}

}  // namespace

std::vector<Point> SamplePoints(Rect a) {
  if (a.x0 >= a.x1 || a.y0 >= a.y1) return {};
  const int cx = static_cast<int>((int64_t{a.x0} + a.x1) / 2);
  const int cy = static_cast<int>((int64_t{a.y0} + a.y1) / 2);
  const bool wide = int64_t{a.x1} - a.x0 > 2;
  const bool tall = int64_t{a.y1} - a.y0 > 2;
  const int left = wide ? a.x0 + 1 : a.x0;
  const int right = wide ? a.x1 - 2 : a.x1 - 1;
  const int top = tall ? a.y0 + 1 : a.y0;
  const int bottom = tall ? a.y1 - 2 : a.y1 - 1;
  return {{cx, cy}, {left, top}, {right, top}, {left, bottom}, {right, bottom}};
}

std::vector<Rect> CoveredRects(Handle game, Rect area) {
  platform::Desktop& d = platform::Get().Desktop();
  const uint32_t own = platform::Get().System().ProcessId();
  std::vector<Rect> out;
  Handle h = game;
  for (int step = 0; step < kMaxWalk; ++step) {
    h = d.Above(h);
    if (h == Handle::kNone) break;
    auto w = d.Window(h);
    if (!w || w->pid == own || !Shows(*w)) continue;
    Rect cut = detail::Ordered(w->window).Intersect(area);
    if (cut.Empty()) continue;
    if (w->style.layered && !HitAtSomePoint(d, h, cut)) continue;
    out.push_back(cut);
  }
  return out;
}

bool MostlyCovered(Rect area, const std::vector<Rect>& rects) {
  if (rects.empty() || area.Empty()) return false;
  const int64_t w = int64_t{area.x1} - area.x0;
  const int64_t h = int64_t{area.y1} - area.y0;
  int covered = 0;
  for (int i = 0; i < kGridRows; ++i) {
    const int y = static_cast<int>(area.y0 + (2 * i + 1) * h / (2 * kGridRows));
    for (int j = 0; j < kGridColumns; ++j) {
      const int x = static_cast<int>(area.x0 + (2 * j + 1) * w / (2 * kGridColumns));
      for (const Rect& r : rects) {
        if (r.Contains({x, y})) {
          ++covered;
          break;
        }
      }
    }
  }
  return covered >= kMostlyCovered;
}

bool Visible(Handle game, Rect area) {
  platform::Desktop& d = platform::Get().Desktop();
  const uint32_t own = platform::Get().System().ProcessId();
  for (Point pt : SamplePoints(area)) {
    platform::Hit hit = d.WindowAt(pt);
    if (hit.window == Handle::kNone) return false;
    if (hit.root != game && !IsOwn(d, hit.root, own)) return false;
  }
  return true;
}

std::vector<Rect> OwnRects() {
  const uint32_t own = platform::Get().System().ProcessId();
  std::vector<Rect> out;
  for (const platform::WindowInfo& w : detail::Enumerate(platform::Get().Desktop())) {
    if (!w.visible || w.pid != own) continue;
    if (w.alpha && *w.alpha <= kSeeThroughAlpha) continue;
    if (w.affinity == platform::Affinity::kExcludeFromCapture) continue;
    out.push_back(detail::Ordered(w.window));
  }
  return out;
}

bool ExcludeOwnFromCapture(bool on) {
  static detail::Exclusions exclusions;
  return exclusions.Apply(platform::Get(), on);
}

namespace detail {

bool Exclusions::Apply(platform::Platform& p, bool on) {
  if (!on) {
    // Nothing kept out by us: nothing to let back in, no window to look at
    // (the tick asks this of every capture while the switch is off).
    std::lock_guard lock(mu_);
    if (set_.empty()) return true;
  }
  platform::Desktop& d = p.Desktop();
  const std::vector<platform::WindowInfo> windows = Enumerate(d);
  const uint32_t own = p.System().ProcessId();
  const platform::Affinity want =
      on ? platform::Affinity::kExcludeFromCapture : platform::Affinity::kNone;

  std::lock_guard lock(mu_);
  bool ok = true;
  std::unordered_set<Handle> seen;
  for (const platform::WindowInfo& w : windows) {
    if (w.pid != own) continue;
    seen.insert(w.handle);
    if (!on && !set_.contains(w.handle)) continue;
    auto current = d.DisplayAffinity(w.handle);
    if (current && *current == want) {
      // A window that something else had excluded is not taken as ours, so
      // switching off never lets it back into captures.
      if (!on) set_.erase(w.handle);
      continue;
    }
    if (!d.SetDisplayAffinity(w.handle, want)) {
      if (w.visible) ok = false;  // a hidden window shows in no capture anyway
      continue;
    }
    if (on) {
      set_.insert(w.handle);
    } else {
      set_.erase(w.handle);
    }
  }
  std::erase_if(set_, [&](Handle h) { return !seen.contains(h); });  // closed windows
  return ok;
}

bool Exclusions::Holds(Handle h) const {
  std::lock_guard lock(mu_);
  return set_.contains(h);
}

}  // namespace detail
}  // namespace bd::gamewin
