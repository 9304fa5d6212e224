#include "widget/landing.h"

#include <memory>

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"

namespace bd::widget {
namespace {

struct LandingShot {
  std::unique_ptr<gfx::Painter> painter = gfx::Painter::New(1);
  gfx::Canvas canvas{400, 552};
  Controls layout;

  explicit LandingShot(const LandingState& state, const SignInMark& mark = {}) {
    View v;
    v.landing = true;
    v.signIn = true;
    v.unlifted = true;  // the page is drawn where it is laid out (Render lifts it whole)
    layout = Layout(v);
    const gfx::Theme& theme = gfx::ThemeOf(state.light);
    gfx::Dc dc(canvas, *painter, theme);
    dc.Fill({0, 0, 400, 552}, theme[gfx::kBg], 0, theme[gfx::kBg]);
    DrawLanding(dc, layout, state, mark);
    canvas.Flush();
  }
  bool Is(int x, int y, gfx::Colour c) const {
    const gfx::Pixel p = canvas.At(x, y);
    return p.r == c.r && p.g == c.g && p.b == c.b;
  }
  // Has tells whether any pixel of r is exactly c.
  bool Has(gfx::Rect r, gfx::Colour c) const {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        if (Is(x, y, c)) return true;
      }
    }
    return false;
  }
};

}  // namespace
}  // namespace bd::widget


namespace bd::widget {
namespace {

TEST(Landing, SignInButtonColoursByThemeAndHover) {
  struct Case {
    bool light;
    Control hover;
    gfx::Colour fill;
  };
  for (Case c : std::vector<Case>{{false, 0, gfx::Rgb(0x131314)},
                                  {false, kLandingSignIn, gfx::Rgb(0x2A2A2C)},
                                  {true, 0, gfx::Rgb(0xFFFFFF)},
                                  {true, kLandingSignIn, gfx::Rgb(0xF2F2F2)},
                                  {true, kLandingOpenWeb, gfx::Rgb(0xFFFFFF)}}) {
    LandingShot shot({.light = c.light, .hover = c.hover});
    EXPECT_TRUE(shot.Is(62, 258, c.fill)) << c.light << " " << c.hover;
    EXPECT_TRUE(shot.Is(200, 238, SignInColoursOf(c.light).border)) << "the top border";
  }
}

TEST(Landing, StatusMarks) {
  struct Case {
    bool reachable, game;
  };
  for (Case c : std::vector<Case>{{false, false}, {true, true}, {true, false}}) {
    LandingShot shot({.reachable = c.reachable, .gameFound = c.game});
    const gfx::Theme& t = gfx::ThemeOf(false);
    const bool want[3] = {c.reachable, c.game, false};
    for (int i = 0; i < 3; ++i) {
      const gfx::Rect mark{104, 290 + 22 * i, 20, 22};
      EXPECT_EQ(shot.Has(mark, t[gfx::kGood]), want[i]) << "line " << i;
      EXPECT_EQ(shot.Has(mark, t[gfx::kWarn]), !want[i]) << "line " << i;
    }
  }
}

TEST(Landing, MarkCentredWithTheLabel) {
  gfx::Rect where;
  LandingShot shot({}, [&](const gfx::Dc&, gfx::Rect r) { where = r; });
  EXPECT_EQ(where.y, 248);
  EXPECT_EQ(where.w, 20);
  // The group (mark, gap, label) is centred: as much room left as right,
  // give or take the label's rounding.
  EXPECT_GT(where.x, 54 + 40);
  EXPECT_LT(where.x, 200);
}

TEST(Landing, SignInGroupX) {
  const Rect b{54, 238, 292, 40};
  EXPECT_EQ(SignInGroupX(b, 132), 54 + (292 - 162) / 2);
  EXPECT_EQ(SignInGroupX(b, 133), 54 + (292 - 163) / 2) << "integer division";
  EXPECT_LT(SignInGroupX(b, 400), 54) << "a long translation starts left of the button";
}

}  // namespace
}  // namespace bd::widget

namespace bd::widget {
namespace {

TEST(Landing, TheSignInMarkStandsLeftOfTheLabelInItsFourColours) {
  const LandingShot shot({.light = false}, DrawSignInMark);
  const Rect b = shot.layout.at(kLandingSignIn);
  // The mark's square is the group's first 20 pixels; all four colours of
  // the provider's mark show in it, and none outside the button.
  Rect square{b.x, b.y + (b.h - 20) / 2, b.w / 2, 20};
  for (uint32_t rgb : {0xEA4335u, 0x4285F4u, 0xFBBC05u, 0x34A853u}) {
    EXPECT_TRUE(shot.Has(square, gfx::Rgb(rgb))) << std::hex << rgb;
    EXPECT_FALSE(shot.Has({0, 0, 400, b.y - 2}, gfx::Rgb(rgb))) << std::hex << rgb;
  }
}

}  // namespace
}  // namespace bd::widget
