/*
 * Paints the login screen over the whole canvas, back to front: the graded ground, the channel
 * grid with its red mark, then the world band and its text. Positions are kept in units and scaled
 * by the canvas height alone; the width only moves the centre column.
 */
#include "testkit/frame_login.h"

#include "testkit/frame_layout.h"

namespace bd::testkit {
namespace {

// The first position is a button's centre across and an anchor 15 units below its top. Buttons are
// 160 x 70 units, so the pitches leave gaps of 30.7 and 20, wide enough for the 6-unit mark.
constexpr double kPitchX = 190.7, kPitchY = 90, kFirstX = -635, kFirstY = 1208;
constexpr double kHalfW = 80, kTop = -15, kBottom = 55, kMark = 6;
constexpr double kBandX0 = -586, kBandX1 = -220, kBandY0 = 1008, kBandY1 = 1085;
constexpr double kWorldSize = 44;

constexpr img::RGBA kBackTop{22, 30, 64, 255}, kBackBottom{50, 70, 110, 255};
constexpr img::RGBA kButton{250, 190, 120, 255}, kRed{220, 30, 30, 255};
constexpr img::RGBA kBand{232, 222, 190, 255}, kWorldInk{60, 40, 20, 255};

}  // namespace

Result<LoginGeometry> DrawLogin(Canvas& c, const LoginLook& frameLook) {
  if (frameLook.chosen < 0 || frameLook.chosen > 40 || frameLook.buttons < 0 || frameLook.buttons > 40) {
    return Failf("testkit: login channel {} or button count {}", frameLook.chosen, frameLook.buttons);
  }
  const img::Rect b = c.Bounds();
  const double s = b.Dy() / 2160.0;
  const int cx0 = b.x0 + b.Dx() / 2;
  auto X = [&](double u) { return cx0 + RoundHalfAway(u * s); };
  auto Y = [&](double v) { return b.y0 + RoundHalfAway(v * s); };
  c.FillRows(b, kBackTop, kBackBottom);
  LoginGeometry g;
  for (int k = 0; k < 40; ++k) {
    // Channel 10 has k = 9, so column 1 and row 1: x = -635 + 190.7 = -444.3 and y = 1208 + 90 =
    // 1298.
    const double x = kFirstX + (k % 8) * kPitchX, y = kFirstY + (k / 8) * kPitchY;
    // Channels count from 1, so a chosen value of 0 matches no button and g.mark stays empty.
    if (k + 1 == frameLook.chosen) {
      g.mark = {X(x - kHalfW - kMark), Y(y + kTop - kMark), X(x + kHalfW + kMark),
                Y(y + kBottom + kMark)};
      c.Fill(g.mark, kRed);
      // Clearing the inside leaves a red frame even when this button is not among those drawn.
      c.Fill({X(x - kHalfW), Y(y + kTop), X(x + kHalfW), Y(y + kBottom)}, kBackBottom);
    }
    if (k < frameLook.buttons) c.Fill({X(x - kHalfW), Y(y + kTop), X(x + kHalfW), Y(y + kBottom)}, kButton);
  }
  g.band = {X(kBandX0), Y(kBandY0), X(kBandX1), Y(kBandY1)};
  c.Fill(g.band, kBand);
  TextStyle style{kWorldSize * s, true, kWorldInk};
  int lh = BD_TRY(c.LineHeight(style));
  BD_TRY(c.Text(frameLook.world, g.band.x0 + RoundHalfAway(30 * s), g.band.y0 + (g.band.Dy() - lh) / 2,
                style, g.band));
  return g;
}

}  // namespace bd::testkit
