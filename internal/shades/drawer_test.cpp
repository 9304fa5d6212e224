#include "shades/drawer.h"

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "shades/keys.h"

namespace bd::shades {
namespace {
using img::Rect;

TEST(ShadesButton, SizeFollowsTheStepAndTheScale) {
  struct Case {
    int64_t size;
    double scale;
    int w, h;
  };
  for (const Case& c : std::vector<Case>{{0, 1, 121, 68},
                                         {100, 1, 121, 68},
                                         {110, 1, 121, 68},  // not a step: 100 %
                                         {200, 1.5, 363, 204},
                                         {50, 1.25, 75, 42},  // 75.6 and 42.5 rounded toward zero
                                         {175, 1, 211, 119}}) {
    auto s = ButtonSize(c.size, c.scale);
    EXPECT_EQ(s.x, c.w) << c.size << " at " << c.scale;
    EXPECT_EQ(s.y, c.h) << c.size << " at " << c.scale;
  }
}

TEST(ShadesDrawer, SlidesOutOnTheChosenSide) {
  Rect button = Rect::XYWH(100, 100, 121, 68);
  struct Case {
    const char* slide;
    bool left;
    double scale;
    Rect want;
  };
  for (const Case& c : std::vector<Case>{
           {"up", false, 1, Rect::XYWH(138, -70, 44, 170)},
           {"up", true, 1, Rect::XYWH(138, -70, 44, 170)},  // "left" means nothing up or down
           {"down", false, 1, Rect::XYWH(138, 168, 44, 170)},
           {"", false, 1, Rect::XYWH(221, 112, 170, 44)},
           {"", true, 1, Rect::XYWH(-70, 112, 170, 44)},
           {"", false, 1.5, Rect::XYWH(221, 101, 255, 66)},
       }) {
    EXPECT_EQ(DrawerRect(button, c.slide, c.left, c.scale), c.want) << c.slide << c.left << c.scale;
  }
}

// The drawer never opens past the screen's edge while the other side has
// room: near an edge it opens the other way.
TEST(ShadesDrawer, OpensTheOtherWayAtTheScreensEdge) {
  const Rect work = Rect::XYWH(0, 0, 1920, 1040);
  struct Case {
    const char* name;
    Rect button;
    const char* slide;
    bool left;
    DrawerWay want;
  };
  for (const Case& c : std::vector<Case>{
           {"room on the right", Rect::XYWH(900, 500, 121, 68), "", false, {"", false}},
           {"at the right edge", Rect::XYWH(1800, 500, 121, 68), "", false, {"", true}},
           {"at the left edge", Rect::XYWH(10, 500, 121, 68), "", true, {"", false}},
           {"up at the top", Rect::XYWH(900, 20, 121, 68), "up", false, {"down", false}},
           {"down at the bottom", Rect::XYWH(900, 960, 121, 68), "down", false, {"up", false}},
           {"no room either way stays as asked", Rect::XYWH(0, 500, 1920, 68), "", false, {"", false}},
       }) {
    const DrawerWay got = DrawerWayOn(c.button, c.slide, c.left, 1, work);
    EXPECT_EQ(got, c.want) << c.name;
    if (got == c.want && std::string_view(c.name) != "no room either way stays as asked") {
      const Rect r = DrawerRect(c.button, got.slide, got.left, 1);
      EXPECT_TRUE(r.x0 >= work.x0 && r.y0 >= work.y0 && r.x1 <= work.x1 && r.y1 <= work.y1) << c.name;
    }
  }
}

TEST(ShadesDrawer, PointerChoosesDarknessAwayFromTheButton) {
  // Tracks of 100 logical pixels: from 18 to 118 sideways, from 128 up to
  // 28 or from 18 down to 118.
  Rect side = Rect::XYWH(1000, 500, 170, 44);
  Rect upright = Rect::XYWH(1000, 500, 44, 146);
  struct Case {
    Rect drawer;
    const char* slide;
    bool left;
    img::Point p;
    int want;
  };
  for (const Case& c : std::vector<Case>{
           {side, "", false, {1018, 520}, 30},   // the button's end
           {side, "", false, {1118, 520}, 80},   // the far end
           {side, "", false, {1043, 520}, 45},   // a quarter along: 12.5 + 2.5
           {side, "", false, {900, 520}, 30},    // beyond the ends: clamped
           {side, "", false, {1300, 520}, 80},
           {side, "", true, {1052, 520}, 80},    // opening left: the far end is on the left
           {side, "", true, {1152, 520}, 30},
           {upright, "up", false, {1020, 528}, 80},  // up: darker upwards
           {upright, "up", false, {1020, 628}, 30},
           {upright, "up", false, {1020, 603}, 45},
           {upright, "down", false, {1020, 618}, 80},
           {upright, "down", false, {1020, 518}, 30},
       }) {
    EXPECT_EQ(DarknessAtPointer(c.drawer, c.p, c.slide, c.left, 1), c.want)
        << c.slide << c.left << " at " << c.p.x << "," << c.p.y;
  }
  // At scale 2 the same logical point chooses the same darkness.
  EXPECT_EQ(DarknessAtPointer(Rect::XYWH(0, 0, 340, 88), {86, 40}, "", false, 2), 45);
}

TEST(ShadesDrawer, KnobSitsAtTheDarkness) {
  EXPECT_EQ(DrawerKnob(170, 44, "", false, 30), (gfx::Point{18, 22}));
  EXPECT_EQ(DrawerKnob(170, 44, "", false, 80), (gfx::Point{118, 22}));
  EXPECT_EQ(DrawerKnob(170, 44, "", true, 80), (gfx::Point{52, 22}));
  EXPECT_EQ(DrawerKnob(44, 170, "up", false, 0), (gfx::Point{22, 90}));  // 55 % halfway from 152 to 28
  EXPECT_EQ(DrawerKnob(44, 170, "down", false, 80), (gfx::Point{22, 142}));
  // The knob where a pointer put the darkness chooses that darkness again.
  for (const char* slide : {"", "up", "down"}) {
    for (bool left : {false, true}) {
      for (int darkness = 30; darkness <= 80; darkness += 5) {
        Rect at = Vertical(slide) ? Rect::XYWH(0, 0, 44, 170) : Rect::XYWH(0, 0, 170, 44);
        auto k = DrawerKnob(at.Dx(), at.Dy(), slide, left, darkness);
        EXPECT_EQ(DarknessAtPointer(at, {k.x, k.y}, slide, left, 1), darkness) << slide << left << darkness;
      }
    }
  }
}

TEST(ShadesDrawer, ShowsWhileThePointerIsOnEitherWindow) {
  settingsfile::Settings s;
  s.Set(kShadesOn, true);
  EXPECT_TRUE(DrawerWanted(s, true, {.button = true}));
  EXPECT_TRUE(DrawerWanted(s, true, {.drawer = true}));
  EXPECT_TRUE(DrawerWanted(s, true, {.drag = true}));
  EXPECT_FALSE(DrawerWanted(s, true, {}));
  EXPECT_FALSE(DrawerWanted(s, false, {.button = true}));
  s.Set(kShadesDrawerOff, true);
  EXPECT_FALSE(DrawerWanted(s, true, {.button = true}));
  s.Set(kShadesDrawerOff, false);
  s.Set(kShadesOn, false);
  EXPECT_FALSE(DrawerWanted(s, true, {.button = true}));
  // The pointer reached the drawer before the grace timer fired: it stays.
  EXPECT_FALSE(GraceDue({.drawer = true}));
  EXPECT_TRUE(GraceDue({}));
}

TEST(ShadesDrawer, PaintsTheFillOnTheButtonsSide) {
  auto painter = gfx::Painter::New(1);
  const gfx::Theme& t = gfx::ThemeOf(false);
  gfx::Canvas canvas(170, 44);
  gfx::Dc dc(canvas, *painter, t);
  DrawDrawer(dc, 170, 44, "", false, 55);
  canvas.Flush();
  auto accent = t[gfx::kAccent];
  auto near = canvas.At(40, 22);  // between the start and the knob at 68
  auto far = canvas.At(100, 22);
  EXPECT_EQ(near.r, accent.r);
  EXPECT_EQ(near.g, accent.g);
  EXPECT_NE(far.g, accent.g);
}

}  // namespace
}  // namespace bd::shades
