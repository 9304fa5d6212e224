#include <gtest/gtest.h>

#include "platform/errors.h"
#include "img/solid.h"
#include "platform/sim/capture.h"

namespace bd::platform::sim {
namespace {

using img::Solid;

constexpr img::RGBA kGame{10, 200, 30, 255};
constexpr img::RGBA kWidget{250, 250, 0, 255};

// A desktop with the game on the primary monitor and the program's own
// widget over its corner.
struct Scene {
  Desktop d;
  Capture capture{d};
  Handle game;
  Handle widget;
  Scene() {
    NewWindow g;
    g.exe = "MapleStory.exe";
    g.window = Rect::XYWH(0, 0, 400, 300);
    g.picture = Solid(400, 300, kGame);
    game = d.AddWindow(g);
    NewWindow w;
    w.own = true;
    w.window = Rect::XYWH(0, 0, 100, 100);
    widget = d.AddWindow(w);
    EXPECT_TRUE(d.Present(widget, Solid(100, 100, kWidget)));
  }
};

// Grab takes the primary output's newest image through a fresh duplication.
img::Image Grab(Capture& c) {
  auto dup = c.Duplicate(0).value();
  img::Image frame(Rect::XYWH(0, 0, dup->Bounds().Dx(), dup->Bounds().Dy()));
  EXPECT_EQ(dup->Next(frame).value(), true);
  return frame;
}

TEST(SimCapture, WindowsKeptOutOfCaptureAreAbsentFromBothPaths) {
  Scene s;
  const Point corner{50, 50};
  // Seen first, so the test would notice a capture that always missed it.
  EXPECT_EQ(s.capture.CopyScreen(Rect::XYWH(0, 0, 400, 300))->At(corner.x, corner.y), kWidget);
  EXPECT_EQ(Grab(s.capture).At(corner.x, corner.y), kWidget);

  ASSERT_TRUE(s.d.SetDisplayAffinity(s.widget, Affinity::kExcludeFromCapture));
  img::Image copy = s.capture.CopyScreen(Rect::XYWH(0, 0, 400, 300)).value();
  EXPECT_TRUE(copy.SamePixels(Solid(400, 300, kGame)));
  EXPECT_EQ(Grab(s.capture).At(corner.x, corner.y), kGame);
  // The user still sees it.
  EXPECT_EQ(s.d.Compose(Rect::XYWH(0, 0, 400, 300), false).At(corner.x, corner.y), kWidget);
}

TEST(SimCapture, ComposesWhatTheScreenShows) {
  Scene s;
  s.d.SetBackground({0, 0, 255, 255});
  NewWindow half;
  half.window = Rect::XYWH(200, 0, 100, 100);
  half.style.layered = true;
  half.alpha = 128;
  half.picture = Solid(100, 100, {255, 255, 255, 255});
  s.d.AddWindow(half);
  NewWindow cloaked;
  cloaked.window = Rect::XYWH(300, 200, 50, 50);
  cloaked.cloaked = true;
  s.d.AddWindow(cloaked);
  NewWindow hidden = cloaked;
  hidden.cloaked = false;
  hidden.visible = false;
  s.d.AddWindow(hidden);
  NewWindow minimized = cloaked;
  minimized.cloaked = false;
  minimized.minimized = true;
  s.d.AddWindow(minimized);

  img::Image shot = s.capture.CopyScreen(Rect::XYWH(-10, 0, 500, 400)).value();
  ASSERT_EQ(shot.Bounds(), Rect::XYWH(0, 0, 500, 400));
  struct Want {
    Point p;  // screen point
    img::RGBA c;
  };
  const Want wants[] = {
      {{-5, 5}, {0, 0, 0, 255}},          // off every monitor: black
      {{450, 350}, {0, 0, 255, 255}},     // bare desktop
      {{250, 50}, {133, 228, 143, 255}},  // white at alpha 128 over the game
      {{310, 210}, kGame},                // cloaked, hidden and minimized windows
      {{50, 50}, kWidget},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(::testing::Message() << w.p.x << "," << w.p.y);
    EXPECT_EQ(shot.At(w.p.x + 10, w.p.y), w.c);
  }
}

TEST(SimCapture, CopyOfAnEmptyRectangleIsEmpty) {
  Scene s;
  auto shot = s.capture.CopyScreen(Rect::XYWH(10, 10, 0, 20));
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(shot->Empty());
}

TEST(SimCapture, DuplicationTellsNewImagesFromNone) {
  Scene s;
  auto dup = s.capture.Duplicate(0).value();
  EXPECT_EQ(dup->Bounds(), Rect::XYWH(0, 0, 1920, 1080));
  img::Image frame(Rect::XYWH(0, 0, 1920, 1080));
  EXPECT_EQ(dup->Next(frame).value(), true);
  EXPECT_EQ(dup->Next(frame).value(), false);  // nothing changed
  ASSERT_TRUE(s.d.Present(s.widget, Solid(100, 100, {1, 2, 3, 255})));
  EXPECT_EQ(dup->Next(frame).value(), true);
  EXPECT_EQ(frame.At(10, 10), (img::RGBA{1, 2, 3, 255}));

  img::Image small(Rect::XYWH(0, 0, 10, 10));
  EXPECT_FALSE(dup->Next(small).has_value());
  EXPECT_FALSE(s.capture.Duplicate(1).has_value());
  EXPECT_FALSE(s.capture.Duplicate(-1).has_value());
}

TEST(SimCapture, NoFrameYetUntilTheFirstImage) {
  Scene s;
  s.d.DelayFirstImage(2);
  auto dup = s.capture.Duplicate(0).value();
  img::Image frame(Rect::XYWH(0, 0, 1920, 1080));
  EXPECT_TRUE(dup->Next(frame).error().Is(ErrNoFrameYet()));
  EXPECT_TRUE(dup->Next(frame).error().Is(ErrNoFrameYet()));
  EXPECT_EQ(dup->Next(frame).value(), true);
  EXPECT_EQ(frame.At(50, 50), kWidget);
  EXPECT_EQ(dup->Next(frame).value(), false);
}

TEST(SimCapture, InjectedDuplicationFailuresLoseTheDuplication) {
  Scene s;
  img::Image frame(Rect::XYWH(0, 0, 1920, 1080));
  s.d.FailDuplication(1);
  EXPECT_FALSE(s.capture.Duplicate(0).has_value());
  auto dup = s.capture.Duplicate(0).value();
  EXPECT_EQ(dup->Next(frame).value(), true);

  s.d.FailDuplication(1);
  auto err = dup->Next(frame);
  ASSERT_FALSE(err.has_value());
  EXPECT_FALSE(err.error().Is(ErrNoFrameYet()));
  EXPECT_FALSE(dup->Next(frame).has_value());  // lost for good
  auto fresh = s.capture.Duplicate(0).value();
  EXPECT_EQ(fresh->Next(frame).value(), true);
}

TEST(SimCapture, ChangedMonitorsLoseTheDuplication) {
  Scene s;
  auto dup = s.capture.Duplicate(0).value();
  img::Image frame(Rect::XYWH(0, 0, 1920, 1080));
  ASSERT_TRUE(dup->Next(frame).has_value());
  s.d.SetMonitors({{Rect::XYWH(0, 0, 1280, 720), Rect::XYWH(0, 0, 1280, 680), 96, true}});
  EXPECT_FALSE(dup->Next(frame).has_value());
}

TEST(SimCapture, InjectedCopyFailuresCountDown) {
  Scene s;
  s.d.FailCopy(2);
  EXPECT_FALSE(s.capture.CopyScreen(Rect::XYWH(0, 0, 10, 10)).has_value());
  EXPECT_FALSE(s.capture.CopyScreen(Rect::XYWH(0, 0, 10, 10)).has_value());
  EXPECT_TRUE(s.capture.CopyScreen(Rect::XYWH(0, 0, 10, 10)).has_value());
}

}  // namespace
}  // namespace bd::platform::sim
