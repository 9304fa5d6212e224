/*
 * Makes the Navigate button's glowing pictures and queues them for presentation, and paints the
 * share icon. DrawNavButton turns the logical rectangle into device pixels, takes the picture from
 * NavPix, which builds it on the first request, and hands it to the presenter instead of painting
 * on dc. DrawShareIcon needs neither cache nor presenter.
 */
#include "cards/navbutton.h"

#include <algorithm>

#include "cards/navpics.h"

namespace bd::cards {

double NavGlowStrength(int state) {
  switch (state) {
    case kNavEnabled:
      return 0.55;
    case kNavHovered:
      return 1;
    case kNavPressed:
      return 0.7;
    default:
      return 0;
  }
}

const gfx::Pixels& NavPix::Pixels(int state, int w, int h, int pad) {
  const auto key = std::make_pair(state, std::make_pair(w, h));
  if (auto it = pix_.find(key); it != pix_.end()) return it->second;
  const bool lit = state == kNavHovered || state == kNavPressed;
  const std::shared_ptr<const img::Image> picture = NavPicture(lit ? "navigate-on" : "navigate-off");
  gfx::GlowLook glow;
  glow.r = kNavGlow.r, glow.g = kNavGlow.g, glow.b = kNavGlow.b;
  glow.blur = pad;
  glow.strength = NavGlowStrength(state);
  ++made_;
  // References to std::map elements survive later insertions, so a returned picture stays valid
  // while others are added.
  return pix_.emplace(key, gfx::GlowPicture(picture.get(), w, h, pad, state == kNavDisabled, glow)).first->second;
}

void DrawNavButton(const gfx::Dc& dc, ui::Presenter& presenter, NavPix& cache, gfx::Rect r, int state) {
  const int w = dc.Device(r.w), h = dc.Device(r.h);
  if (w < 1 || h < 1) return;
  // Added before the conversion to device pixels, so the shift scales with the display.
  const int down = state == kNavPressed ? 2 : 0;
  const gfx::Pixels& pix = cache.Pixels(state, w, h, dc.Device(kNavGlowMargin));
  if (pix.empty()) return;
  presenter.Queue({dc.Device(r.x), dc.Device(r.y + down), w, h, pix});
}

void DrawShareIcon(const gfx::Dc& dc, int x, int y, int w, int h, gfx::Colour c) {
  const int s = std::min(w, h);
  if (s <= 0) return;
  const int left = x + (w - s) / 2, top = y + (h - s) / 2;
  // Integer percentages of the centred square: for s = 20 the nodes lie at (5, 10), (14, 5) and
  // (14, 14), with radius 2.
  const gfx::Point l{left + 28 * s / 100, top + s / 2};
  const gfx::Point u{left + 72 * s / 100, top + 26 * s / 100};
  const gfx::Point d{left + 72 * s / 100, top + 74 * s / 100};
  for (const gfx::Point& to : {u, d}) {
    const gfx::Point bar[] = {{l.x, l.y - 1}, {to.x, to.y - 1}, {to.x, to.y + 1}, {l.x, l.y + 1}};
    dc.Poly(bar, c);
  }
  const int radius = std::max(2, s / 8);
  for (const gfx::Point& p : {u, l, d}) dc.Circle(p.x, p.y, radius, c);
}

}  // namespace bd::cards
