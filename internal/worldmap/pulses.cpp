/*
 * Draws the pulsing arrows and rings frame by frame, and finds the point where a route leaves a
 * map. PulseAt turns a moment into a size and a glow; TintFrame and RingFrame size their picture
 * by it, centre it in the window and let gfx::GlowPicture add the glow. PulseFrames::Frame stands
 * before both and draws only when its key is new. Rendered arrows sit in one cache shared by the
 * whole process under a mutex, while PulseFrames has no lock of its own.
 */
#include "worldmap/pulses.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>

namespace bd::worldmap {

using mapnav::NavHop;
using mapnav::NavRoute;
using mapview::kUnplacedPortals;
using mapview::MarkLists;
using mapview::MarkPortal;

namespace {

int PulseRound(double v) { return static_cast<int>(std::lround(v)); }

// The list and the map hold the same keys and change together under mu. Each map entry carries its
// key's place in the list, so a hit moves to the front without a search.
struct ArrowCache {
  using Key = std::tuple<int, bool, bool>;
  std::mutex mu;
  std::list<Key> order;  // most recently used first
  std::map<Key, std::pair<std::shared_ptr<const img::Image>, std::list<Key>::iterator>> arrows;
};

ArrowCache& Arrows() {
  static ArrowCache* cache = new ArrowCache;  // lives as long as the program
  return *cache;
}

std::shared_ptr<const img::Image> RenderArrow(int n, bool right, bool purple) {
  const double g = n / 32.0;
  const int k = static_cast<int>(std::ceil(24 * g));
  std::vector<gfx::PathPoint> outer = PulseArrowShape();
  std::vector<gfx::PathPoint> inner = outer;
  // The outline shrinks to 78 % about the middle of its 24 × 32 box, leaving a band for the edge
  // colour: the shaft's left side moves from 7 to 8.1. This has to precede the scaling below,
  // while the points are still in box units.
  for (gfx::PathPoint& p : inner) p = {12 + (p.x - 12) * 0.78, 16 + (p.y - 16) * 0.78};
  for (auto* poly : {&outer, &inner}) {
    for (gfx::PathPoint& p : *poly) {
      p = {p.x * g, p.y * g};
      // Swapping x and y mirrors the arrow on the diagonal; as it is symmetric about x = 12, that
      // equals a quarter turn.
      if (right) std::swap(p.x, p.y);
    }
  }
  const int w = right ? n : k, h = right ? k : n;
  auto pic = std::make_shared<img::Image>(img::Rect{0, 0, w, h});
  const PulseLook& look = purple ? kTargetPulse : kHerePulse;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      int c = 0, f = 0;
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          const double x = col + (i + 0.5) / 4, y = row + (j + 0.5) / 4;
          if (!InPolygon(outer, x, y)) continue;
          ++c;
          if (InPolygon(inner, x, y)) ++f;
        }
      }
      if (c == 0) continue;
      // Straight alpha wants the colour weighed by the c covered samples alone, not by all 16.
      // With 8 covered and 4 of them in the fill, the pixel is halfway between edge and fill at
      // alpha 127.
      auto mix = [&](uint8_t edge, uint8_t fill) {
        return f == 0 ? edge : static_cast<uint8_t>(edge + (fill - edge) * f / c);
      };
      pic->Set(col, row, {mix(look.edge.r, look.fill.r), mix(look.edge.g, look.fill.g), mix(look.edge.b, look.fill.b),
                          static_cast<uint8_t>(c * 255 / 16)});
    }
  }
  return pic;
}

gfx::GlowLook Glow(gfx::Colour c, double strength, double s) {
  gfx::GlowLook g;
  g.r = c.r, g.g = c.g, g.b = c.b;
  g.blur = static_cast<int>(9 * s);
  g.strength = strength;
  return g;
}

}  // namespace

Pulse PulseAt(std::chrono::nanoseconds sinceOpen) {
  const int64_t period = std::chrono::nanoseconds(kPulsePeriod).count();
  int64_t t = sinceOpen.count() % period;
  // The remainder keeps the sign of a negative time: -600 ms becomes 600 ms, the peak.
  if (t < 0) t += period;
  const double u = static_cast<double>(t) / static_cast<double>(period);
  const double x = (1 - std::cos(2 * std::numbers::pi * u)) / 2;
  return {1 + 0.18 * x, 0.35 + 0.65 * x};
}

bool InPolygon(const std::vector<gfx::PathPoint>& polygon, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const gfx::PathPoint& a = polygon[i];
    const gfx::PathPoint& b = polygon[j];
    // The first test passes only edges that cross the height y, so a.y and b.y differ and the
    // division is never by zero. Each crossing to the right of x flips the answer.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

std::vector<gfx::PathPoint> PulseArrowShape() {
  return {{7, 1}, {17, 1}, {17, 16}, {23, 16}, {12, 31}, {1, 16}, {7, 16}};
}

std::shared_ptr<const img::Image> TintArrow(int n, bool right, bool purple) {
  if (n < 1) return nullptr;
  ArrowCache& cache = Arrows();
  const ArrowCache::Key key{n, right, purple};
  {
    std::lock_guard lock(cache.mu);
    if (auto it = cache.arrows.find(key); it != cache.arrows.end()) {
      cache.order.splice(cache.order.begin(), cache.order, it->second.second);
      return it->second.first;
    }
  }
  // Rendering runs outside the lock so that a slow arrow doesn't hold up other threads. Two of
  // them may then draw the same key; the second lookup hands the later one the image already kept.
  std::shared_ptr<const img::Image> made = RenderArrow(n, right, purple);
  std::lock_guard lock(cache.mu);
  if (auto it = cache.arrows.find(key); it != cache.arrows.end()) return it->second.first;  // made meanwhile
  cache.order.push_front(key);
  cache.arrows[key] = {made, cache.order.begin()};
  while (cache.arrows.size() > kArrowsKept) {
    // The key is read from the list's tail, so the map entry must go before pop_back. A caller
    // still holding the evicted image keeps it alive through its shared_ptr.
    cache.arrows.erase(cache.order.back());
    cache.order.pop_back();
  }
  return made;
}

size_t ArrowsKept() {
  std::lock_guard lock(Arrows().mu);
  return Arrows().arrows.size();
}

PulseBox PulseSize(bool right, double ring, double s) {
  if (ring > 0) {
    // The 12 and the 1.18 repeat RingFrame's sum at the swell's peak, and 18 leaves twice the 9
    // that Glow uses for its blur. A ring of 20 at scale 1 gives 38 + 18 = 56. The arrow's 45 × 54
    // below likewise holds its largest picture, 27 × 35.
    const int side = static_cast<int>((std::ceil((ring + 12) * 1.18) + 18) * s);
    return {side, side};
  }
  const int a = static_cast<int>(45 * s), b = static_cast<int>(54 * s);
  return right ? PulseBox{b, a} : PulseBox{a, b};
}

gfx::Pixels TintFrame(int w, int h, bool right, bool purple, std::chrono::nanoseconds t, double s) {
  const Pulse p = PulseAt(t);
  const std::shared_ptr<const img::Image> arrow = TintArrow(PulseRound(30 * s * p.size), right, purple);
  // No arrow comes back when the size rounds to 0; the caller still gets w × h × 4 bytes, or none
  // if a side isn't positive.
  if (!arrow || w < 1 || h < 1) return gfx::Pixels(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) * 4);
  int margin = std::min((h - arrow->Height()) / 2, (w - arrow->Width()) / 2);
  if (margin < 2) margin = 1;
  const PulseLook& look = purple ? kTargetPulse : kHerePulse;
  return gfx::GlowPicture(arrow.get(), w, h, margin, false, Glow(look.glow, p.glow, s));
}

gfx::Pixels RingFrame(int w, double ring, std::chrono::nanoseconds t, double s) {
  const Pulse p = PulseAt(t);
  if (w < 1) return {};
  // At scale 1 a ring of 20 grows from 32 to 38 pixels; the cap at w - 2 leaves a pixel on either
  // side in a narrow window.
  int side = std::min(PulseRound((ring + 12) * s * p.size), w - 2);
  if (side < 5) side = 4;
  int thick = PulseRound(3 * s);
  if (thick < 3) thick = 2;
  img::Image pic(img::Rect{0, 0, side, side});
  const gfx::Colour c = kTargetPulse.fill;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      if (x < thick || y < thick || x >= side - thick || y >= side - thick) pic.Set(x, y, {c.r, c.g, c.b, 255});
    }
  }
  int margin = (w - side) / 2;
  if (margin < 2) margin = 1;
  gfx::Pixels out = gfx::GlowPicture(&pic, w, w, margin, false, Glow(kTargetPulse.glow, p.glow, s));
  // The glow spreads inwards as well, so everything within the stroke is zeroed after it is drawn,
  // or it would tint the portal. For w = 56, side 32 and thick 3 that is columns 15 to 40.
  for (int y = margin + thick; y < w - margin - thick; ++y) {
    for (int x = margin + thick; x < w - margin - thick; ++x) {
      std::fill_n(out.begin() + (static_cast<ptrdiff_t>(y) * w + x) * 4, 4, uint8_t{0});
    }
  }
  return out;
}

const gfx::Pixels& PulseFrames::Frame(int w, int h, bool right, bool purple, double ring, std::chrono::nanoseconds t,
                                      double s) {
  const int64_t step = std::chrono::nanoseconds(kPulseEvery).count();
  const int64_t steps = std::chrono::nanoseconds(kPulsePeriod).count() / step;
  // The second remainder lifts negative steps into 0..29: -600 ms is step -15 and becomes 15.
  const int64_t i = ((t.count() / step) % steps + steps) % steps;
  const int kind = (right ? 1 : 0) | (purple ? 2 : 0) | (ring > 0 ? 4 : 0);
  const auto key = std::make_tuple(kind, w, h, ring > 0 ? ring : 0.0, i, s);
  if (auto it = frames_.find(key); it != frames_.end()) return it->second;
  const std::chrono::nanoseconds at(i * step);
  gfx::Pixels px = ring > 0 ? RingFrame(w, ring, at, s) : TintFrame(w, h, right, purple, at, s);
  // Inserting into a std::map moves no other entry, so a returned reference holds until Clear or
  // the object's end.
  return frames_.emplace(key, std::move(px)).first->second;
}

std::optional<PortalPlace> RoutePortal(const NavRoute* route, std::string_view mapId, const MarkLists& marks) {
  if (route == nullptr || mapId.empty() || !marks.Marks(kUnplacedPortals)) return std::nullopt;
  const NavHop* hop = nullptr;
  for (auto it = route->hops.rbegin(); it != route->hops.rend(); ++it) {
    if (it->mapId == mapId) {
      hop = &*it;
      break;
    }
  }
  // Only the last hop on the map counts: if it isn't walked, an earlier walked one is not tried
  // instead.
  if (hop == nullptr || !hop->walk) return std::nullopt;
  const MarkPortal* chosen = nullptr;
  if (!hop->portal.empty()) {
    for (const MarkPortal& p : marks.portals) {
      if (p.name != hop->portal) continue;
      // The first portal of the name is a fallback that a later one leading to hop->next replaces.
      if (chosen == nullptr) chosen = &p;
      if (p.target == hop->next) {
        chosen = &p;
        break;
      }
    }
  }
  const PortalPlace at = chosen ? PortalPlace{chosen->x, chosen->y} : PortalPlace{hop->x, hop->y};
  if (at.x < 0 || at.x > 1 || at.y < 0 || at.y > 1) return std::nullopt;
  return at;
}

}  // namespace bd::worldmap
