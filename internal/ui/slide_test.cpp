/*
 * Checks the timing and geometry of windows that slide out beside or below a map rectangle, and
 * the dragging of their widths. Progress is tested first as a plain function of elapsed time, then
 * through SlideState, which carries its position from one call to the next. Times are passed in as
 * arguments, so no test has to wait.
 */
#include "ui/slide.h"

#include <gtest/gtest.h>

namespace bd::ui {
namespace {

using namespace std::chrono_literals;

TEST(SlideTest, EasesAndEndsOnTime) {
  struct Case {
    std::chrono::milliseconds since;
    double from, target, want;
    bool done;
  } cases[] = {
      {179ms, 0, 1, SideEase(179.0 / 180), false},  // a hair short of out, still running
      {180ms, 0, 1, 1, true},
      {90ms, 0, 1, 0.5, false},
      {90ms, 1, 0, 0.5, false},  // going back mirrors going out
      {0ms, 0.5, 0.5, 0.5, true},  // nowhere to go: done at once
      {2s, 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    const Slide s = SlideProgress(c.since, c.from, c.target);
    EXPECT_NEAR(s.progress, c.want, 1e-12) << c.since.count() << " ms from " << c.from;
    EXPECT_EQ(s.done, c.done) << c.since.count() << " ms from " << c.from;
  }
  // The table compares within 1e-12; this strict check shows that progress is still below 1 one
  // millisecond before the end.
  EXPECT_LT(SlideProgress(179ms, 0, 1).progress, 1);
  EXPECT_EQ(SideEase(-1), 0);
  EXPECT_EQ(SideEase(3), 1);
}

TEST(SlideTest, ReversedHalfWayStartsWhereItWasAndTakesTheWholeTime) {
  const MonoTime t0 = MonoTime{} + 1h;
  SlideState s;
  EXPECT_TRUE(s.Set(true, t0));
  // The repeated wish must not restart the clock either: counted from t0 + 10ms, the step at 90 ms
  // would fall short of 0.5.
  EXPECT_FALSE(s.Set(true, t0 + 10ms)) << "the same wish again starts nothing";
  EXPECT_TRUE(s.Step(t0 + 90ms));
  EXPECT_NEAR(s.prog, 0.5, 1e-12);
  EXPECT_TRUE(s.Set(false, t0 + 90ms));
  EXPECT_TRUE(s.Step(t0 + 90ms));
  EXPECT_NEAR(s.prog, 0.5, 1e-12) << "no jump when the slide turns";
  // The way back gets 180 ms of its own although half the distance is left: 179 ms after the turn
  // the slide still runs.
  EXPECT_TRUE(s.Step(t0 + 90ms + 179ms));
  EXPECT_GT(s.prog, 0);
  EXPECT_FALSE(s.Step(t0 + 90ms + 180ms));
  EXPECT_EQ(s.prog, 0);
  EXPECT_FALSE(s.Out());
  s.Jump(true);
  EXPECT_TRUE(s.Out());
}

TEST(SlideTest, VisiblePartOfASideWindow) {
  // The edges are left, top, right, bottom. At 0.5 a window 300 wide shows 150 pixels, so the
  // right one spans 900 to 1050 and the left one -50 to 100.
  const platform::Rect map{100, 50, 900, 650};
  struct Case {
    const char* name;
    bool left;
    double prog;
    SidePart want;
  } cases[] = {
      {"right, half out: its right half beside the right edge", false, 0.5, {{900, 94, 1050, 650}, 150, 0}},
      {"left, half out: its left half beside the left edge", true, 0.5, {{-50, 94, 100, 650}, 0, 0}},
      {"right, all out", false, 1, {{900, 94, 1200, 650}, 0, 0}},
      {"less than a pixel out shows nothing", false, 0.001, {}},
      {"progress past 1 is held at 1", true, 7, {{-200, 94, 100, 650}, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(SideGeom(map, 94, 650, 300, c.left, c.prog), c.want) << c.name;
  EXPECT_TRUE(SideGeom(map, 650, 650, 300, false, 1).Empty()) << "no height, nothing shows";
  // A map rectangle given the wrong way round is put right first.
  EXPECT_EQ(SideGeom({900, 50, 100, 650}, 94, 650, 300, false, 1), SideGeom(map, 94, 650, 300, false, 1));
  EXPECT_EQ(BottomGeom(map, 176, 0.5), (SidePart{{100, 650, 900, 738}, 0, 88}));
  EXPECT_TRUE(BottomGeom(map, 176, 0.002).Empty());
}

TEST(SlideTest, WidthRules) {
  // The fields act as default, least and greatest width. The default is saved as 0, so Saved(300)
  // gives 0 and Of(0) gives 300.
  const SideWidthRule right{300, 270, 600}, left{290, 290, 600};
  struct Case {
    const SideWidthRule* rule;
    int64_t saved;
    int want;
  } cases[] = {{&right, 0, 300}, {&right, 100, 270}, {&right, 900, 600}, {&right, 451, 451},
               {&left, 100, 290}, {&left, 0, 290},   {&left, -4, 290}};
  for (const Case& c : cases) EXPECT_EQ(c.rule->Of(c.saved), c.want) << c.saved;
  EXPECT_EQ(right.Saved(300), 0);
  EXPECT_EQ(right.Saved(340), 340);
}

TEST(SlideTest, GripDragAndDoublePress) {
  const SideWidthRule right{300, 270, 600}, left{290, 290, 600};
  const MonoTime t0 = MonoTime{} + 1h;
  GripDrag g;
  ASSERT_TRUE(g.Press(t0, 1000, 300));
  EXPECT_EQ(g.Width(1050, 1.25, false, right), 340) << "50 px at scale 1.25 is 40 logical";
  // 1000 px are 800 logical, so this drag and the next reach 1100 and -500 before the limits bring
  // them to 600 and 270.
  EXPECT_EQ(g.Width(2000, 1.25, false, right), 600);
  EXPECT_EQ(g.Width(0, 1.25, false, right), 270);
  // Dragging a left window's edge to the right narrows it, never below 290.
  GripDrag l;
  ASSERT_TRUE(l.Press(t0, 500, 320));
  EXPECT_EQ(l.Width(520, 1, true, left), 300);
  EXPECT_EQ(l.Width(700, 1, true, left), 290);
  EXPECT_EQ(l.Width(400, 1, true, left), 420);
  // A press within half a second of the one that began the drag is a double
  // press; the next press begins a new drag.
  EXPECT_FALSE(g.Press(t0 + 499ms, 1000, 340));
  // This comes 21 ms after the refused press and is still a new drag: a refused press does not
  // start another half second.
  EXPECT_TRUE(g.Press(t0 + 520ms, 1000, 300));
  EXPECT_TRUE(g.Press(t0 + 1020ms, 1000, 300)) << "half a second later it is a new drag";
  // The grip is six pixels deep on a right window, 294 to 299 of 300; on a left one 5 is the last
  // pixel that counts.
  EXPECT_TRUE(OnGrip(299, 300, false));
  EXPECT_TRUE(OnGrip(294, 300, false));
  EXPECT_FALSE(OnGrip(293, 300, false));
  EXPECT_TRUE(OnGrip(5, 290, true));
  EXPECT_FALSE(OnGrip(6, 290, true));
}

}  // namespace
}  // namespace bd::ui
