/*
 * Checks the shared button rules together with the EXP Meter button built on them. Most tests run
 * a table of cases through one function and name the failing inputs in the message; the others
 * change one Settings, Stored or Wanted value step by step, so the order of their lines matters.
 * Time and monitors are passed in as plain durations and lambdas, so no test waits or needs a
 * screen.
 */
#include "winbuttons/winbuttons.h"

#include <gtest/gtest.h>

#include "winbuttons/exp_button.h"

namespace bd::winbuttons {
namespace {
using namespace std::chrono_literals;
using settingsfile::Settings;

TEST(WindowButtons, ExpMeterButtonWhileItsWindowIsClosed) {
  struct Case {
    bool winOff, off, buttonOff, want;
  };
  // Either of the first two switches alone brings the button out; the last row sets both and still
  // expects none, because buttonOff outranks them.
  for (const Case& c : std::vector<Case>{{false, false, false, false},
                                         {true, false, false, true},
                                         {false, true, false, true},
                                         {true, true, true, false}}) {
    Settings s;
    s.expWinOff = c.winOff, s.expOff = c.off, s.expButtonOff = c.buttonOff;
    EXPECT_EQ(WantExpMeter(s).show, c.want) << c.winOff << c.off << c.buttonOff;
  }
  // One state set is enough for Any, whichever the other four are.
  EXPECT_TRUE(Hidden{.stage = true}.Any());
}

TEST(WindowButtons, SizeKeepsThePicturesAspect) {
  // The monsters window's button's look: a 44-pixel picture in a 58-pixel button.
  constexpr PictureLook kMonsters{"menu_vistrel", 44, 58, "", 150, 0x40C057, 0};
  struct Case {
    const PictureLook* look;
    int pw, ph;
    int64_t size;
    double scale;
    int wantW, wantH;
  };
  // In the 50 % row the picture is 100 × 57 / 1 = 5700 wide, plus 14 is 5714, halved 2857; the
  // height 71 × 0.5 = 35.5 truncates to 35.
  for (const Case& c : std::vector<Case>{
           {&kMonsters, 88, 88, 100, 1, 58, 58},      // 44 + 14 wide
           {&kMonsters, 88, 88, 110, 1, 58, 58},      // 110 is no step: 100 %
           {&kExpMeterLook, 114, 57, 100, 1.5, 192, 106},  // (114 + 14) × 1.5, 71 × 1.5 truncated
           {&kExpMeterLook, 100, 1, 50, 1, 2857, 35},    // a 1-pixel-high picture counts its height as 1
           {&kMonsters, 0, 0, 100, 1, 0, 0},
       }) {
    auto got = PictureButtonSize(c.pw, c.ph, c.look->pictureHeight, c.look->buttonHeight, c.size, c.scale);
    EXPECT_EQ(got.x, c.wantW) << c.pw << "x" << c.ph << " " << c.size;
    EXPECT_EQ(got.y, c.wantH) << c.pw << "x" << c.ph << " " << c.size;
  }
}

TEST(WindowButtons, DragAgainstClick) {
  struct Case {
    img::Point now;
    double scale;
    bool pinned, want;
  };
  // The limit falls between 3 and 4 logical pixels on one axis, as 9 is not above 15 and 16 is.
  // The pinned row moves 50 on both axes, so only the pin can stop it.
  for (const Case& c : std::vector<Case>{{{103, 100}, 1, false, false},
                                         {{104, 100}, 1, false, true},
                                         {{103, 103}, 1, false, true},  // 18 > 15
                                         {{106, 100}, 2, false, false},  // 3 logical pixels
                                         {{108, 100}, 2, false, true},
                                         {{150, 150}, 1, true, false}}) {
    EXPECT_EQ(DragStarts({100, 100}, c.now, c.scale, c.pinned), c.want)
        << c.now.x << "," << c.now.y << " at " << c.scale << (c.pinned ? " pinned" : "");
  }
}

TEST(WindowButtons, PlaceAtTheCornerAndBack) {
  Stored st{500, 300, true, true};
  img::Point size{60, 58};
  auto everywhere = [](img::Rect) { return true; };
  auto nowhere = [](img::Rect) { return false; };
  auto at = ButtonAt(st, 260, size, everywhere);
  // Stops the test here when there is no place, since the next lines dereference it.
  ASSERT_TRUE(at);
  EXPECT_EQ(at->x, 700);  // the right corner: 500 + 260 − 60
  EXPECT_EQ(at->y, 300);
  EXPECT_FALSE(ButtonAt(st, 260, size, nowhere));
  // With every monitor accepting the place, only the cleared flag can cause the empty result.
  st.placed = false;
  EXPECT_FALSE(ButtonAt(st, 260, size, everywhere));
  // Dragging the right-corner button stores its right edge less the window's width.
  auto p = PlaceAfterMove(img::Rect::XYWH(800, 40, 60, 58), true, 260);
  // The button's right edge is 800 + 60 = 860, less 260 is 600; ButtonAt turns that back into 600
  // + 260 − 60 = 800.
  EXPECT_EQ(p.x, 600);
  EXPECT_EQ(p.y, 40);
  EXPECT_EQ(PlaceAfterMove(img::Rect::XYWH(800, 40, 60, 58), false, 260).x, 800);
}

TEST(WindowButtons, GlowTipAndClick) {
  Settings s;
  s.expWinOff = true;
  EXPECT_EQ(ExpMeterGlow(s, false, true), 0.6);
  EXPECT_EQ(ExpMeterGlow(s, false, false), 0);
  EXPECT_EQ(ExpMeterGlow(s, true, false), 0.95);
  EXPECT_EQ(ExpMeterTip(s, true), "The EXP Meter is on: its window opens when you gain EXP. Click to turn it off.");
  EXPECT_EQ(ExpMeterClick(s, true), kControlExpMeter);
  EXPECT_EQ(ExpMeterClick(s, false), kControlExpWindow);
  // Set on top of expWinOff, which stays true, so the checks above must run before this line.
  s.expOff = true;
  EXPECT_EQ(ExpMeterTip(s, false), "EXP Meter: off. Click to turn it on. Drag to move the button.");
  EXPECT_EQ(GlowRadius(150, 1.5), 15);
  EXPECT_EQ(GlowRadius(110, 1), 7);
}

TEST(WindowButtons, AButtonThatStandsInForAWindowWaitsASecondAfterItHid) {
  auto w = Want(Shows::kWhileWindowClosed, true, 0ms);
  EXPECT_FALSE(w.show);
  w = Want(Shows::kWhileWindowClosed, false, 300ms);  // hid 0.3 s ago: not yet, ask again after the rest + 20 ms
  EXPECT_FALSE(w.show);
  EXPECT_EQ(w.again, 720ms);
  // Exactly one second is already enough, because Want compares with a strict less-than; no
  // further asking is due then.
  w = Want(Shows::kWhileWindowClosed, false, 1000ms);
  EXPECT_TRUE(w.show);
  EXPECT_FALSE(w.again);
  // The last two checks pick inputs that would give the opposite answer for kWhileWindowClosed, so
  // they show that the window's state is ignored.
  EXPECT_TRUE(Want(Shows::kAlways, true, 0ms).show);
  EXPECT_FALSE(Want(Shows::kNever, false, 5000ms).show);
}

}  // namespace
}  // namespace bd::winbuttons
