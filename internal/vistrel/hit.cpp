/*
 * Maps a point of the monsters window to the part under it. HitAt goes from the frame inwards:
 * buttons, sort captions, scroll bar, then the card and the parts inside it, with StripOf giving
 * the strip of an opened card. The Surface pointers are followed without a null check, so all four
 * must be set.
 */
#include "vistrel/hit.h"

#include <cstdlib>

namespace bd::vistrel {

cards::Strip StripOf(const Surface& s, int card) {
  // card must be an index into both the layout and the card list. A card at (8, 56), 478 wide with
  // a base height of 88, has its strip at (16, 144), 462 wide.
  const cards::Rect r = s.layout->cards[card];
  const cards::Monster& m = (*s.cards)[card];
  return cards::LayoutStrip({r.x + 8, r.y + cards::BaseHeight(*s.shape), r.w - 16, cards::kStripHeight}, static_cast<int>(m.drops.size()),
                     s.open->First(m.id));
}

Hit HitAt(const Surface& s, img::Point p) {
  const cards::Shape& shape = *s.shape;
  const cards::Layout& layout = *s.layout;
  const int w = layout.w;
  // The close button; in the bare look it exists only while the mouse is over.
  if (!shape.bare && cards::Contains({w - 30, 7, 22, 22}, p)) return {kHitClose};
  if (shape.bare && s.mouseOver && cards::Contains({w - 28, 8, 22, 20}, p)) return {kHitClose};
  const bool headerMode = shape.wide && !shape.minimal && !shape.bare;
  const cards::Rect mode = headerMode ? cards::Rect{8, 0, 22, 36} : cards::Rect{8, shape.Top() - 20, 22, 20};
  if (cards::Contains(mode, p)) return {kHitMode};
  const int n = static_cast<int>(s.cards->size());
  if (std::string_view key = cards::SortAt(layout.cols, n, p, shape); !key.empty()) return {kHitSort, -1, -1, std::string(key)};
  if (cards::Contains(layout.bar, p)) return {kHitBar};
  int card = -1;
  for (size_t i = 0; i < layout.cards.size(); ++i) {
    if (layout.cards[i].w > 0 && cards::Contains(layout.cards[i], p)) {
      card = static_cast<int>(i);
      break;
    }
  }
  // The upper bound keeps the index inside the list if the layout holds more rectangles than there
  // are cards.
  if (card < 0 || card >= n) return {};
  const cards::Rect r = layout.cards[card];
  const cards::Monster& m = (*s.cards)[card];
  const int ch = cards::BaseHeight(shape);
  Hit hit{kHitCard, card};
  if (shape.minimal) {
    const int side = shape.minSmall ? 32 : 52;
    // Comes before the drops toggle because the two squares overlap: 10 pixels in and 10 down lies
    // in both.
    if (cards::Contains({r.x + 6, r.y + 3, side, side}, p)) return {kHitPicture, card};
  }
  if (m.combat && !shape.minimal && ch > 58 && cards::Contains({r.x, r.y + 58, r.w, ch - 58}, p)) return {kHitCombat, card};
  if (m.drops.empty()) return hit;
  if (cards::Contains({r.x + 6, r.y + 4, 44, 44}, p)) return {kHitDrops, card};
  if (!s.open->Has(m.id)) return hit;
  const cards::Strip strip = StripOf(s, card);
  // The arrows and icons lie within the strip's rectangle, so they are tried before the strip as a
  // whole.
  if (cards::Contains(strip.left, p)) return {kHitBack, card};
  if (cards::Contains(strip.right, p)) return {kHitForward, card};
  if (cards::Contains({r.x + 8, r.y + ch, r.w - 16, cards::kStripHeight}, p)) {
    for (size_t i = 0; i < strip.icons.size(); ++i) {
      // Turns the place on the page into an index into the drops: with first at 4, the second icon
      // is drop 5.
      if (cards::Contains(strip.icons[i], p)) return {kHitDrop, card, strip.first + static_cast<int>(i)};
    }
    return {kHitStrip, card};
  }
  return hit;
}

int Notches(int delta) {
  const int n = delta / 120;
  // Division cuts toward zero, so a delta of 60 would give 0 and the movement would be lost.
  if (n == 0 && delta != 0) return delta > 0 ? 1 : -1;
  return n;
}

}  // namespace bd::vistrel
