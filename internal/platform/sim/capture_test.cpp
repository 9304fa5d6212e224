#include <gtest/gtest.h>

#include <fmt/format.h>
#include <vector>

#include "platform/errors.h"
#include "img/solid.h"
#include "platform/sim/capture.h"

namespace bd::platform::sim {
namespace {

using img::Solid;

constexpr img::RGBA kGame{10, 200, 30, 255};
constexpr img::RGBA kWidget{250, 250, 0, 255};
constexpr img::RGBA kNotes{240, 240, 240, 255};

// A desktop with the game on the primary monitor, the program's own widget
// over its corner and another program's notes window over its top.
struct Scene {
  Desktop d;
  Capture capture{d};
  Handle game;
  Handle widget;
  Handle notes;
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
    NewWindow n;
    n.exe = "notepad.exe";
    n.window = Rect::XYWH(150, 150, 100, 100);
    n.picture = Solid(100, 100, kNotes);
    notes = d.AddWindow(n);
  }
};

// Grab takes the primary output's newest image through a fresh duplication.
img::Image Grab(Capture& c) {
  auto dup = c.Duplicate(0).value();
  img::Image frame(Rect::XYWH(0, 0, dup->Bounds().Dx(), dup->Bounds().Dy()));
  EXPECT_EQ(dup->Next(frame).value(), true);
  return frame;
}

// What the program reads never holds its own drawing: its windows are left
// out of both paths whatever their affinity (what lies under them shows),
// as are other windows kept out of capture; the user still sees them all.
TEST(SimCapture, TheProgramsWindowsAndThoseKeptOutAreAbsentFromBothPaths) {
  Scene s;
  NewWindow secret;
  secret.exe = "vault.exe";
  secret.window = Rect::XYWH(300, 200, 50, 50);
  secret.fill = {1, 2, 3, 255};
  secret.affinity = Affinity::kExcludeFromCapture;
  s.d.AddWindow(secret);
  const Point corner{50, 50}, note{200, 200}, hidden{320, 220};
  for (const Affinity a : {Affinity::kNone, Affinity::kExcludeFromCapture}) {
    SCOPED_TRACE(a == Affinity::kNone ? "widget not excluded" : "widget excluded");
    ASSERT_TRUE(s.d.SetDisplayAffinity(s.widget, a));
    const img::Image copy = s.capture.CopyScreen(Rect::XYWH(0, 0, 400, 300)).value();
    const img::Image grab = Grab(s.capture);
    for (const img::Image* pic : {&copy, &grab}) {
      EXPECT_EQ(pic->At(corner.x, corner.y), kGame);
      EXPECT_EQ(pic->At(hidden.x, hidden.y), kGame);
      // Another program's window shows, so a capture that always missed
      // windows would be noticed.
      EXPECT_EQ(pic->At(note.x, note.y), kNotes);
    }
    EXPECT_TRUE(s.capture.LeavesOwnOut());
    // The user still sees them, and so do screenshots.
    const img::Image shown = s.d.Compose(Rect::XYWH(0, 0, 400, 300), false);
    EXPECT_EQ(shown.At(corner.x, corner.y), kWidget);
    EXPECT_EQ(shown.At(hidden.x, hidden.y), (img::RGBA{1, 2, 3, 255}));
    EXPECT_EQ(s.capture.ScreenAsShown(Rect::XYWH(0, 0, 400, 300))->At(corner.x, corner.y), kWidget);
  }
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
      {{50, 50}, kGame},                  // the program's own window is never read
      {{200, 200}, kNotes},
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
  ASSERT_TRUE(s.d.SetPicture(s.notes, Solid(100, 100, {1, 2, 3, 255})));
  EXPECT_EQ(dup->Next(frame).value(), true);
  EXPECT_EQ(frame.At(160, 160), (img::RGBA{1, 2, 3, 255}));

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
  EXPECT_EQ(frame.At(50, 50), kGame);
  EXPECT_EQ(frame.At(200, 200), kNotes);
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

// A picture whose every pixel differs, so a misplaced row or column shows.
img::Image Gradient(int w, int h, uint8_t alpha) {
  img::Image im(Rect::XYWH(0, 0, w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) im.Set(x, y, {uint8_t(x * 7 + y), uint8_t(y * 5 + x * 3), uint8_t(x ^ y), alpha});
  }
  return im;
}

uint8_t MixOf(uint8_t src, uint8_t dst, int a) { return uint8_t((src * a + dst * (255 - a) + 127) / 255); }

// Reference draws the screen the plain way, pixel by pixel, from the windows
// as they were added (bottom to top): what the desktop's composition must
// give, whatever shortcuts it takes.
img::Image Reference(Rect r, const std::vector<Monitor>& monitors, img::RGBA background,
                     const std::vector<NewWindow>& windows, bool forCapture) {
  img::Image out(Rect::XYWH(0, 0, r.Dx(), r.Dy()));
  out.Fill(out.Bounds(), {0, 0, 0, 255});
  for (const Monitor& m : monitors) {
    const Rect area = m.bounds.Intersect(r);
    out.Fill(area.Translate(-r.x0, -r.y0), background);
    for (const NewWindow& w : windows) {
      if (!w.visible || (forCapture && w.own)) continue;
      const Rect client = w.client.value_or(w.window);
      const Rect part = w.window.Intersect(area);
      for (int y = part.y0; y < part.y1; ++y) {
        for (int x = part.x0; x < part.x1; ++x) {
          img::RGBA s = w.fill;
          const Point at = w.own ? Point{w.window.x0, w.window.y0} : Point{client.x0, client.y0};
          const bool inside = w.own || client.Contains({x, y});
          const int dx = x - at.x, dy = y - at.y;
          if (inside && dx >= 0 && dy >= 0 && dx < w.picture.Width() && dy < w.picture.Height()) {
            s = w.picture.At(w.picture.Bounds().x0 + dx, w.picture.Bounds().y0 + dy);
          }
          const int a = w.style.layered ? (s.a * w.alpha + 127) / 255 : 255;
          if (a == 0) continue;
          uint8_t* d = out.PixelAt(x - r.x0, y - r.y0);
          d[0] = MixOf(s.r, d[0], a);
          d[1] = MixOf(s.g, d[1], a);
          d[2] = MixOf(s.b, d[2], a);
        }
      }
    }
  }
  return out;
}

// Both capture paths draw exactly what the plain composition draws, on a
// desktop of two monitors with a gap, a see-through background, opaque
// windows with pictures smaller or larger than their client area and with
// alpha of their own, one covering a monitor whole, an own window (in the
// screen as shown, never in a capture), a layered one and some off the
// screen.
TEST(SimCapture, BothPathsDrawWhatThePlainCompositionDraws) {
  Desktop d;
  Capture capture{d};
  const std::vector<Monitor> monitors{{Rect::XYWH(0, 0, 300, 200), Rect::XYWH(0, 0, 300, 200), 96, true},
                                      {Rect::XYWH(340, 20, 200, 160), Rect::XYWH(340, 20, 200, 160), 96, false}};
  d.SetMonitors(monitors);
  const img::RGBA background{0, 64, 96, 200};
  d.SetBackground(background);
  std::vector<NewWindow> windows;
  auto add = [&](NewWindow w) {
    d.AddWindow(w);
    windows.push_back(std::move(w));
  };
  NewWindow under;  // wholly hidden under the next one
  under.window = Rect::XYWH(400, 50, 50, 50);
  under.fill = {255, 0, 0, 255};
  add(under);
  NewWindow cover;  // covers the second monitor whole
  cover.window = Rect::XYWH(330, 0, 230, 200);
  cover.client = Rect::XYWH(335, 10, 220, 185);
  cover.picture = Gradient(220, 185, 255);
  add(cover);
  NewWindow big;  // a game whose picture is smaller than its client area
  big.exe = "MapleStory.exe";
  big.window = Rect::XYWH(-20, 10, 280, 170);
  big.client = Rect::XYWH(-12, 30, 260, 140);
  big.picture = Gradient(200, 100, 255);
  big.fill = {43, 43, 43, 255};
  add(big);
  NewWindow wide;  // over both monitors, its picture larger than it and half transparent
  wide.exe = "chat.exe";
  wide.window = Rect::XYWH(250, 60, 150, 70);
  wide.picture = Gradient(400, 90, 90);
  add(wide);
  NewWindow own;
  own.own = true;
  own.window = Rect::XYWH(100, 120, 60, 40);
  own.picture = Gradient(30, 50, 255);
  add(own);
  NewWindow glass;
  glass.window = Rect::XYWH(120, 40, 90, 100);
  glass.style.layered = true;
  glass.alpha = 150;
  glass.picture = Gradient(90, 100, 180);
  add(glass);
  NewWindow hidden = big;
  hidden.visible = false;
  add(hidden);

  for (const Rect r : {Rect::XYWH(0, 0, 300, 200), Rect::XYWH(-30, -10, 600, 230), Rect::XYWH(110, 50, 80, 90),
                       Rect::XYWH(340, 20, 200, 160), Rect::XYWH(299, 100, 45, 3)}) {
    SCOPED_TRACE(fmt::format("{},{} {}x{}", r.x0, r.y0, r.Dx(), r.Dy()));
    const img::Image want = Reference(r, monitors, background, windows, true);
    EXPECT_TRUE(d.Compose(r, true).SamePixels(want));
    EXPECT_TRUE(d.Compose(r, false).SamePixels(Reference(r, monitors, background, windows, false)));
    // Into a used picture with bounds of its own: every pixel is written.
    img::Image into = Gradient(r.Dx(), r.Dy(), 7).WithOrigin({5, 9});
    ASSERT_TRUE(capture.CopyScreenTo(r, into));
    EXPECT_TRUE(into.SamePixels(want));
  }
  for (int output : {0, 1}) {
    auto dup = capture.Duplicate(output).value();
    img::Image frame = Gradient(dup->Bounds().Dx(), dup->Bounds().Dy(), 3);
    ASSERT_EQ(dup->Next(frame).value(), true);
    EXPECT_TRUE(frame.SamePixels(Reference(dup->Bounds(), monitors, background, windows, true))) << output;
  }
  img::Image small(Rect::XYWH(0, 0, 10, 10));
  EXPECT_FALSE(capture.CopyScreenTo(Rect::XYWH(0, 0, 10, 11), small));
  d.FailCopy(1);
  EXPECT_FALSE(capture.CopyScreenTo(Rect::XYWH(0, 0, 10, 10), small));
  EXPECT_TRUE(capture.CopyScreenTo(Rect::XYWH(0, 0, 10, 10), small));
}

}  // namespace
}  // namespace bd::platform::sim
