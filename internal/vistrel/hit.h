// What lies under a point of the monsters window: a card, its drops toggle,
// the strip of an opened card with its arrows and icons, its combat area,
// the picture of a minimal card, the scroll bar, the mode and close buttons
// or a sort caption. Clicks, the wheel and the hover all start here.
#pragma once

#include <string>

#include "cards/layout.h"
#include "cards/paint.h"
#include "cards/strip.h"

namespace bd::vistrel {

// The parts of the window a point can hit.
enum HitKind : int {
  kHitNothing = 0,
  kHitCard = 1,
  kHitDrops = 2,   // the drops toggle (the picture) of a card with drops
  kHitBack = 3,    // the strip's back arrow
  kHitForward = 4, // the strip's forward arrow
  kHitDrop = 5,    // a drop's icon in a strip
  kHitStrip = 6,   // the rest of a strip
  kHitBar = 7,     // the list's scroll bar
  kHitMode = 8,
  kHitClose = 9,
  kHitSort = 10,
  kHitCombat = 11,
  kHitPicture = 12,  // the picture of a minimal card
};

struct Hit {
  int kind = kHitNothing;
  int card = -1;
  int drop = -1;
  std::string key{};
  bool operator==(const Hit&) const = default;
};

// Surface is what the hit test looks at: the last layout and its cards.
struct Surface {
  const cards::Layout* layout = nullptr;
  const cards::Monsters* cards = nullptr;
  const cards::Shape* shape = nullptr;
  const cards::Opened* open = nullptr;
  bool mouseOver = false;
};

// HitAt finds the part under a logical point; the first match wins.
Hit HitAt(const Surface& s, img::Point p);
// StripOf is an opened card's strip in the layout.
cards::Strip StripOf(const Surface& s, int card);
// Notches turns a wheel delta into whole notches, at least one either way.
int Notches(int delta);

}  // namespace bd::vistrel
