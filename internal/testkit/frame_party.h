// The game's party window: a panel with one row per member, each row with an
// HP bar under a light grey rim. A member on the player's map has a red fill
// (as long as the member's HP); a member elsewhere has the whole bar greyed.
#pragma once

#include <vector>

#include "base/error.h"
#include "img/image.h"
#include "testkit/draw_canvas.h"
#include "testkit/frame_layout.h"

namespace bd::testkit {

struct PartyMember {
  bool onMap = true;  // on the player's map: red fill; elsewhere: greyed
  double hp = 1;      // share of the bar filled red, 0 to 1
  int barWidth = 64;  // the bar's width in interface units
};

// What the party window shows and where (interface units from the game
// picture's top-left corner).
struct PartyLook {
  std::vector<PartyMember> members;
  double x = 1160;
  double y = 120;
};

// Where the party window landed, in screen pixels.
struct PartyGeometry {
  img::Rect window;
  std::vector<img::Rect> rims;  // per member: the bar's grey rim (its top edge)
};

// DrawParty paints the party window of frameLook. Fails for an HP share outside
// 0 to 1 or a bar width below 1.
Result<PartyGeometry> DrawParty(Canvas& canvas, const VirtualScreen& vs, const PartyLook& frameLook);

}  // namespace bd::testkit
