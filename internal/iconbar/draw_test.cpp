/*
 * Renders whole bars through one helper and checks single pixels of the result. The helper takes
 * the geometry from the state's settings, lays it out at a slide step and returns the pixels with
 * their device size, from which At finds a pixel's four bytes, blue first and alpha last.
 */
#include "iconbar/draw.h"

#include <gtest/gtest.h>

namespace bd::iconbar {
namespace {

struct Drawn {
  gfx::Pixels px;
  int w, h;
  const uint8_t* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

Drawn Draw(const BarState& st, int step, double s) {
  static WideCache wide;
  static BarLogo logo;
  Geometry g = GeometryOf(st.settings);
  const int out = g.Out(step, false);
  Layout l = g.LayoutAt(out);
  auto painter = gfx::Painter::New(s);
  return {RenderBar(g, l, out, st, s, *painter, wide, logo), DevicePixels(l.width, s), DevicePixels(l.height, s)};
}

TEST(RenderBar, ClosedBarIsAClickableLogoSquare) {
  BarState st;
  Drawn d = Draw(st, 0, 1.5);
  ASSERT_EQ(d.w, 78);
  ASSERT_EQ(d.h, 78);
  ASSERT_EQ(d.px.size(), 78u * 78 * 4);
  for (size_t i = 3; i < d.px.size(); i += 4) ASSERT_GE(d.px[i], 1) << i / 4;
}

TEST(RenderBar, ClickThroughButtonIsAccentAndPausedDimsTheLogo) {
  BarState st;
  st.settings.clickThrough = true;
  Drawn d = Draw(st, 6, 1.0);
  EXPECT_EQ(d.w, 52 + GeometryOf(st.settings).PanelLength());
  // Click-through is the second button at (90, 12); its badge (95, 16, 20
  // wide) left of the pointer.
  const gfx::Colour accent = gfx::ThemeOf(false)[gfx::kAccent];
  const uint8_t* p = d.At(97, 26);
  EXPECT_EQ(p[2], accent.r);
  EXPECT_EQ(p[1], accent.g);
  EXPECT_EQ(p[0], accent.b);
  EXPECT_EQ(p[3], 255);

  const uint8_t logoBefore = d.At(26, 26)[3];
  st.paused = true;
  Drawn paused = Draw(st, 6, 1.0);
  // The same rounding as PausedPost: 115 of 255 parts, with 127 added to round to nearest.
  EXPECT_EQ(paused.At(26, 26)[3], (logoBefore * 115 + 127) / 255);
  // At scale 1 the left pause bar covers x 42 to 45 and y 40 to 50.
  EXPECT_EQ(paused.At(43, 45)[2], 0xF0);
}

}  // namespace
}  // namespace bd::iconbar
