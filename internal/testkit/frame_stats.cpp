/*
 * Paints a character stat window onto a canvas and returns the pixel rectangles where it landed.
 * Offsets are interface units from the window's anchor, turned into pixels by a unit map of the
 * game's top-left. The background goes down first, then a shared row helper lays a label plate and
 * its value, and the detail column follows when it is open.
 */
#include "testkit/frame_stats.h"

namespace bd::testkit {
namespace {

constexpr double kLabelW = 47.3, kLabelH = 13, kValueX = 50.8, kTextSize = 10;
constexpr double kDetailLabelX = 186, kDetailLabelW = 40, kDetailValueX = 248.9;
constexpr img::RGBA kBody{238, 234, 222, 255}, kEdge{110, 100, 90, 255};
constexpr img::RGBA kWhite{255, 255, 255, 255}, kPink{203, 79, 130, 255};
constexpr img::RGBA kYellowGreen{184, 199, 77, 255}, kBlue{93, 138, 183, 255};
constexpr img::RGBA kInk{30, 30, 30, 255}, kRedInk{230, 20, 20, 255};

}  // namespace

Result<StatWindowGeometry> DrawStatWindow(Canvas& c, const VirtualScreen& vs,
                                          const StatWindowLook& frameLook) {
  const UnitMap m = vs.GameTopLeft();
  const double ax = frameLook.x, ay = frameLook.y;
  // The value columns end a few units inside the window's edge.
  const double width = frameLook.detail ? 366 : 150;
  StatWindowGeometry g;
  // The window starts 10 units left of the anchor, so a closed one ends at ax + 140 and leaves
  // values from ax + 50.8 about 89 units.
  g.window = m.Place(ax - 10, ay - 34, width, 256);
  g.anchor = {m.X(ax), m.Y(ay)};
  c.Fill(g.window, kEdge);
  c.Fill(m.Place(ax - 8, ay - 32, width - 4, 252), kBody);
  c.Fill(m.Place(ax - 8, ay - 32, width - 4, 22), kWhite);
  // Plate and text both start one unit above t. Text is clipped to the window, and a text error
  // ends the whole draw with the earlier fills left on the canvas.
  auto row = [&](double t, img::RGBA label, double lx, double lw, double vx,
                 const std::string& value, bool red = false) -> Result<void> {
    c.Fill(m.Place(ax + lx, ay + t - 1, lw, kLabelH), label);
    const TextStyle text{kTextSize * vs.scale, false, red ? kRedInk : kInk};
    BD_TRY(c.Text(value, m.X(ax + vx), m.Y(ay + t - 1), text, g.window));
    return Ok();
  };
  BD_TRY(row(1.1, kPink, 0, kLabelW, kValueX, frameLook.name));
  BD_TRY(row(47.3, kPink, 0, kLabelW, kValueX, frameLook.level));
  BD_TRY(row(65.1, kPink, 0, kLabelW, kValueX, frameLook.hp));
  BD_TRY(row(83.2, kPink, 0, kLabelW, kValueX, frameLook.mp));
  BD_TRY(row(119.1, kPink, 0, kLabelW, kValueX, frameLook.fame));
  const double primaryTop[] = {143.3, 161.1, 179.2, 197.3};
  for (int i = 0; i < 4; ++i) {
    BD_TRY(row(primaryTop[i], kYellowGreen, 0, kLabelW, kValueX, frameLook.primary[size_t(i)],
               frameLook.primaryRed[size_t(i)]));
  }
  if (frameLook.detail) {
    g.panel = m.Place(ax + 185.7, ay + 34.3, 348.4 - 185.7, 216.8 - 34.3);
    BD_TRY(row(36.3, kBlue, kDetailLabelX, kDetailLabelW, kDetailValueX, frameLook.attack,
               frameLook.attackRed));
    // Row 0 is the attack, hence k - 1. The last plate starts at 198.75 - 1 and ends at 210.75,
    // inside the panel's bottom of 216.8.
    for (int k = 1; k <= 9; ++k) {
      BD_TRY(row(36.3 + 18.05 * k, kBlue, kDetailLabelX, kDetailLabelW, kDetailValueX,
                 frameLook.details[size_t(k - 1)], frameLook.detailRed[size_t(k - 1)]));
    }
  }
  return g;
}

}  // namespace bd::testkit
