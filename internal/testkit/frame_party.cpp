/*
 * Paints the party panel and its header strip, then walks the members in order, stacking rim, gap
 * and fill for each. Positions are worked out in interface units and turned into screen pixels by
 * the map taken from the virtual screen.
 */
#include "testkit/frame_party.h"

namespace bd::testkit {
namespace {

// Interface units inside the window: rows 17 apart, the bar's rim 1 high,
// a dark gap of 2, then the fill 3 high.
constexpr double kWidth = 180, kHeader = 22, kRowPitch = 17, kFooter = 6;
constexpr double kBarX = 100, kRimHeight = 1, kGap = 2, kFillHeight = 3;

constexpr img::RGBA kPanel{40, 44, 60, 255}, kHeaderColour{28, 32, 46, 255};
constexpr img::RGBA kRim{190, 190, 190, 255}, kGapColour{30, 30, 30, 255};
constexpr img::RGBA kRed{230, 40, 40, 255}, kEmpty{70, 24, 24, 255};
constexpr img::RGBA kGreyed{165, 165, 165, 255};

}  // namespace

Result<PartyGeometry> DrawParty(Canvas& c, const VirtualScreen& vs, const PartyLook& frameLook) {
  const UnitMap m = vs.GameTopLeft();
  PartyGeometry g;
  const double n = double(frameLook.members.size());
  // The height grows with the party: three members give 22 + 51 + 6 = 79 units, none gives 28.
  g.window = m.Place(frameLook.x, frameLook.y, kWidth, kHeader + n * kRowPitch + kFooter);
  c.Fill(g.window, kPanel);
  c.Fill(m.Place(frameLook.x, frameLook.y, kWidth, kHeader - 4), kHeaderColour);
  for (size_t i = 0; i < frameLook.members.size(); ++i) {
    const PartyMember& p = frameLook.members[i];
    // Checked row by row, so earlier rows are already painted when a later member fails. A greyed
    // member's hp must be valid too, though it isn't drawn.
    if (!(p.hp >= 0 && p.hp <= 1) || p.barWidth < 1) {
      return Failf("testkit: party member {}: bad hp {} or bar width {}", i, p.hp, p.barWidth);
    }
    const double x = frameLook.x + kBarX, y = frameLook.y + kHeader + double(i) * kRowPitch;
    const double w = p.barWidth;
    img::Rect rim = m.Place(x, y, w, kRimHeight);
    c.Fill(rim, kRim);
    // One rim per member, in order, so rims[i] belongs to members[i].
    g.rims.push_back(rim);
    c.Fill(m.Place(x, y + kRimHeight, w, kGap), kGapColour);
    const double fy = y + kRimHeight + kGap;
    if (p.onMap) {
      c.Fill(m.Place(x, fy, w, kFillHeight), kEmpty);
      // Painted over the empty bar, so the dark red shows only past the fill: hp 0.25 of 64 units
      // covers 16.
      c.Fill(m.Place(x, fy, w * p.hp, kFillHeight), kRed);
    } else {
      c.Fill(m.Place(x, fy, w, kFillHeight), kGreyed);
    }
  }
  return g;
}

}  // namespace bd::testkit
