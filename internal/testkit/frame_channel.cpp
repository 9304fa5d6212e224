/*
 * Paints a channel-change dialog from back to front: frame, ground, grid gaps, channel buttons,
 * then the optional world band and the bottom buttons. Positions are worked out in interface units
 * and turned into pixels by one unit map, so the returned rectangles match what was filled. The
 * look is checked before the first fill, but a font error can still end the drawing halfway.
 */
#include "testkit/frame_channel.h"

#include <algorithm>

namespace bd::testkit {
namespace {

// Interface units: buttons 36 × 14 on a pitch of 40 × 18, the band 20 high
// and 4 above the grid, the OK and Cancel buttons 22 below the last row's top.
constexpr double kButtonW = 36, kButtonH = 14, kPitchX = 40, kPitchY = 18;
constexpr double kMargin = 12, kBandH = 20, kBandGap = 4, kTitleH = 22, kBottom = 44;
constexpr double kWorldSize = 12;

constexpr img::RGBA kFrame{120, 84, 40, 255}, kGround{236, 228, 204, 255};
constexpr img::RGBA kGap{244, 244, 244, 255};
constexpr img::RGBA kPlain{180, 180, 180, 255}, kCurrent{105, 105, 105, 255};
constexpr img::RGBA kPicked{60, 160, 230, 255}, kBand{40, 100, 180, 255};
constexpr img::RGBA kCancel{240, 140, 40, 255}, kWhite{255, 255, 255, 255};

}  // namespace

Result<ChangeChannelGeometry> DrawChangeChannel(Canvas& c, const VirtualScreen& vs,
                                                const ChangeChannelLook& frameLook) {
  if (frameLook.columns < 1 || frameLook.rows < 1) {
    return Failf("testkit: channel grid of {}x{}", frameLook.columns, frameLook.rows);
  }
  const int cells = frameLook.columns * frameLook.rows;
  // A number outside the grid would match no button in the loop below and go unnoticed.
  for (int ch : frameLook.greyCells) {
    if (ch < 1 || ch > cells) return Failf("testkit: channel {} outside the grid", ch);
  }
  for (int ch : frameLook.blueCells) {
    if (ch < 1 || ch > cells) return Failf("testkit: channel {} outside the grid", ch);
  }
  const UnitMap m = vs.GameTopLeft();
  const double gridW = frameLook.columns * kPitchX, gridH = frameLook.rows * kPitchY;
  const double w = gridW + 2 * kMargin;
  // The first button row starts 52 units below the dialog's top: 22 + 20 + 4 + 6. This space is
  // kept even without a band.
  const double gx = frameLook.x + kMargin, gy = frameLook.y + kTitleH + kBandH + kBandGap + 6;
  ChangeChannelGeometry g;
  g.dialog = m.Place(frameLook.x, frameLook.y, w, gy - frameLook.y + gridH + kBottom);
  c.Fill(g.dialog, kFrame);
  // Leaves the frame colour showing as a 22-unit title strip and a 3-unit border on the other
  // sides.
  c.Fill(m.Place(frameLook.x + 3, frameLook.y + kTitleH, w - 6, gy - frameLook.y - kTitleH + gridH + kBottom - 3),
         kGround);
  // The near-white ground of the grid reaches half a gap past its buttons.
  c.Fill(m.Place(gx - 2, gy - 2, gridW, gridH), kGap);
  // Drops the gap after the last column and row: 5 columns by 4 rows give 196 by 68 units, not 200
  // by 72.
  g.grid = m.Place(gx, gy, gridW - (kPitchX - kButtonW), gridH - (kPitchY - kButtonH));
  for (int i = 0; i < frameLook.rows; ++i) {
    for (int j = 0; j < frameLook.columns; ++j) {
      // Channels count from 1 along each row: with 5 columns, the third button of the second row
      // is 1 * 5 + 2 + 1 = 8.
      const int ch = i * frameLook.columns + j + 1;
      img::RGBA col = kPlain;
      if (std::ranges::count(frameLook.greyCells, ch) > 0) col = kCurrent;
      // Tested last, so blue wins for a channel in both lists.
      if (std::ranges::count(frameLook.blueCells, ch) > 0) col = kPicked;
      c.Fill(m.Place(gx + j * kPitchX, gy + i * kPitchY, kButtonW, kButtonH), col);
    }
  }
  if (frameLook.band) {
    g.band = m.Place(gx - 2, gy - 2 - kBandGap - kBandH, gridW, kBandH);
    c.Fill(g.band, kBand);
    TextStyle style{kWorldSize * vs.scale, true, kWhite};
    int lh = BD_TRY(c.LineHeight(style));
    // Centres the line in the band by its pixel height; the clip cuts a long name at the band's
    // edge.
    BD_TRY(c.Text(frameLook.world, m.X(gx + 24), g.band.y0 + (g.band.Dy() - lh) / 2, style, g.band));
  }
  if (frameLook.buttons) {
    // Just under the next row's probe line, so the buttons are not counted
    // as a sixth row of channels.
    const double by = gy + frameLook.rows * kPitchY + 4;
    // The two buttons stand under the last two columns, in the room that kBottom leaves.
    c.Fill(m.Place(gx + (frameLook.columns - 2) * kPitchX, by, kButtonW, kButtonH), kPicked);
    c.Fill(m.Place(gx + (frameLook.columns - 1) * kPitchX, by, kButtonW, kButtonH), kCancel);
  }
  return g;
}

}  // namespace bd::testkit
