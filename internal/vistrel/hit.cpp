#include "vistrel/hit.h"

#include <cstdlib>

namespace bd::vistrel {

Strip StripOf(const Surface& s, int card) {
  const Rect r = s.layout->cards[card];
  const Monster& m = (*s.cards)[card];
  return LayoutStrip({r.x + 8, r.y + BaseHeight(*s.shape), r.w - 16, kStripHeight}, static_cast<int>(m.drops.size()),
                     s.open->First(m.id));
}

Hit HitAt(const Surface& s, img::Point p) {
  const Shape& shape = *s.shape;
  const Layout& layout = *s.layout;
  const int w = layout.w;
  // The close button; in the bare look it exists only while the mouse is over.
  if (!shape.bare && Contains({w - 30, 7, 22, 22}, p)) return {kHitClose};
  if (shape.bare && s.mouseOver && Contains({w - 28, 8, 22, 20}, p)) return {kHitClose};
  const bool headerMode = shape.wide && !shape.minimal && !shape.bare;
  const Rect mode = headerMode ? Rect{8, 0, 22, 36} : Rect{8, shape.Top() - 20, 22, 20};
  if (Contains(mode, p)) return {kHitMode};
  const int n = static_cast<int>(s.cards->size());
  if (std::string_view key = SortAt(layout.cols, n, p, shape); !key.empty()) return {kHitSort, -1, -1, std::string(key)};
  if (Contains(layout.bar, p)) return {kHitBar};
  int card = -1;
  for (size_t i = 0; i < layout.cards.size(); ++i) {
    if (layout.cards[i].w > 0 && Contains(layout.cards[i], p)) {
      card = static_cast<int>(i);
      break;
    }
  }
  if (card < 0 || card >= n) return {};
  const Rect r = layout.cards[card];
  const Monster& m = (*s.cards)[card];
  const int ch = BaseHeight(shape);
  Hit hit{kHitCard, card};
  if (shape.minimal) {
    const int side = shape.minSmall ? 32 : 52;
    if (Contains({r.x + 6, r.y + 3, side, side}, p)) return {kHitPicture, card};
  }
  if (m.combat && !shape.minimal && ch > 58 && Contains({r.x, r.y + 58, r.w, ch - 58}, p)) return {kHitCombat, card};
  if (m.drops.empty()) return hit;
  if (Contains({r.x + 6, r.y + 4, 44, 44}, p)) return {kHitDrops, card};
  if (!s.open->Has(m.id)) return hit;
  const Strip strip = StripOf(s, card);
  if (Contains(strip.left, p)) return {kHitBack, card};
  if (Contains(strip.right, p)) return {kHitForward, card};
  if (Contains({r.x + 8, r.y + ch, r.w - 16, kStripHeight}, p)) {
    for (size_t i = 0; i < strip.icons.size(); ++i) {
      if (Contains(strip.icons[i], p)) return {kHitDrop, card, strip.first + static_cast<int>(i)};
    }
    return {kHitStrip, card};
  }
  return hit;
}

int Notches(int delta) {
  const int n = delta / 120;
  if (n == 0 && delta != 0) return delta > 0 ? 1 : -1;
  return n;
}

}  // namespace bd::vistrel
