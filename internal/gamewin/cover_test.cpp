/*
 * Tests which windows count as covering the game, which own windows a capture would see, and how
 * the capture exclusion is switched on and off. The geometry tests work on plain rectangles; the
 * others build a simulated desktop window by window, where a later window lies above earlier ones
 * of its band. The cover functions reach that desktop through the platform installed by the
 * fixture's scope, while the exclusion tests pass it to their own Exclusions object.
 */
#include "gamewin/cover.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace bd::gamewin {
namespace {

using platform::sim::NewWindow;

// A window of another process. It starts visible and unlayered, so a test changes just the
// property it is about.
NewWindow Foreign(std::string title, Rect r) {
  NewWindow w;
  w.title = std::move(title);
  w.exe = "other.exe";
  w.window = r;
  return w;
}

// The own flag is what makes the simulated window belong to this process, which the code under
// test recognizes by process id.
NewWindow Own(Rect r) {
  NewWindow w;
  w.own = true;
  w.title = "own";
  w.window = r;
  return w;
}

// Half-open rectangles put the last pixel at x1 - 1 and the inset one at x1 - 2, so 0 to 100 gives
// 1 and 98. A side of 3 insets both ends onto its middle pixel, 1. For -9 to -2 the sum -11 halves
// to -5, as integer division rounds toward zero.
TEST(SamplePoints, CentreThenCornersInsetOnLongSides) {
  struct Case {
    Rect area;
    std::vector<Point> want;
  };
  const Case cases[] = {
      {Rect{10, 20, 12, 22}, {{11, 21}, {10, 20}, {11, 20}, {10, 21}, {11, 21}}},  // 2 × 2: no inset
      {Rect{0, 0, 1, 1}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {Rect{0, 0, 3, 3}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}},
      {Rect{0, 0, 100, 2}, {{50, 1}, {1, 0}, {98, 0}, {1, 1}, {98, 1}}},           // inset on the long side only
      {Rect{-9, -9, -2, -4}, {{-5, -6}, {-8, -8}, {-4, -8}, {-8, -6}, {-4, -6}}},  // halves toward zero
      {Rect{5, 5, 5, 9}, {}},
      {Rect{5, 9, 8, 5}, {}},
  };
  for (const Case& c : cases) {
    auto got = SamplePoints(c.area);
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i], c.want[i]) << "area " << c.area.x0 << "," << c.area.y0 << " point " << i;
    }
  }
}

TEST(MostlyCovered, NeedsOneHundredThirtyOfTheGridPoints) {
  // On a 160 × 90 area the grid points lie at x = 5, 15, ..., 155 and
  // y = 5, 15, ..., 85.
  const Rect area = Rect::XYWH(0, 0, 160, 90);
  // Column 13 has its points at x = 135 and column 14 at x = 145, which the half-open right edge
  // leaves out: 14 columns of 9 points.
  const Rect firstColumns{0, 0, 145, 90};  // columns 0..13: 126 points
  // Column 14 adds the points y = 5 to 25, and y = 35 only once the far edge
  // lies past it.
  EXPECT_FALSE(MostlyCovered(area, {firstColumns, Rect{145, 0, 146, 35}}));  // 129
  // One more pixel of height takes in y = 35, the fourth point of column 14: 126 + 4 reaches the
  // limit of 130.
  EXPECT_TRUE(MostlyCovered(area, {firstColumns, Rect{145, 0, 146, 36}}));   // 130
  // The same grid moved to negative x, where a window on a monitor left of the main one lies; all
  // 144 points stay covered.
  EXPECT_TRUE(MostlyCovered(area.Translate(-500, 300), {area.Translate(-500, 300)}));
  EXPECT_FALSE(MostlyCovered(area, {}));
  EXPECT_FALSE(MostlyCovered(Rect{}, {area}));
}

// The game with the program's own window and other programs' windows around
// it, in every state that decides whether a window covers the game.
class CoverTest : public ::testing::Test {
 protected:
  // The window below is added before the game, so the walk upwards must not meet it. The area
  // tested is the client rectangle, x 108 to 1474 and y 131 to 899, not the larger window
  // rectangle.
  CoverTest() : scope_(sim_) {
    platform::sim::Desktop& d = sim_.SimDesktop();
    d.AddWindow(Foreign("below", Rect::XYWH(0, 0, 1920, 1040)));
    NewWindow game = Foreign("MapleStory", Rect::XYWH(100, 100, 1382, 807));
    game.client = Rect::XYWH(108, 131, 1366, 768);
    game_ = d.AddWindow(game);
    area_ = *game.client;
  }
  Handle Add(NewWindow w) { return sim_.SimDesktop().AddWindow(std::move(w)); }

  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  Handle game_;
  Rect area_;
};

// Each window that must not count fails one test of its own: place, owner, visibility, minimized,
// cloaked, click-through or layered without a hit. The hidden, minimized, cloaked and
// click-through ones lie well inside the area, so their position alone would not rule them out.
TEST_F(CoverTest, CoveredRectsCountsOnlyWindowsThatShowAboveTheGame) {
  Add(Foreign("chat", Rect::XYWH(50, 600, 400, 300)));    // cut to the area
  Add(Foreign("aside", Rect::XYWH(1600, 950, 300, 80)));  // beside the game
  Add(Own(Rect::XYWH(120, 140, 200, 200)));
  NewWindow hidden = Foreign("hidden", Rect::XYWH(200, 200, 50, 50));
  hidden.visible = false;
  Add(hidden);
  NewWindow minimized = Foreign("minimized", Rect::XYWH(200, 200, 50, 50));
  minimized.minimized = true;
  Add(minimized);
  NewWindow cloaked = Foreign("cloaked", Rect::XYWH(200, 200, 50, 50));
  cloaked.cloaked = true;
  Add(cloaked);
  NewWindow clickThrough = Foreign("overlay", Rect::XYWH(200, 200, 50, 50));
  clickThrough.style.transparent = true;
  Add(clickThrough);
  // A layered overlay that is transparent wherever the mouse would test it:
  // clicks pass through at every sample point.
  NewWindow clear = Foreign("fps counter", Rect::XYWH(400, 400, 100, 40));
  clear.style.layered = true;
  clear.fill = {0, 0, 0, 0};
  Add(clear);
  NewWindow solid = Foreign("solid overlay", Rect::XYWH(1400, 800, 100, 40));
  solid.style.layered = true;
  // Layered but hit by the mouse: the centre of its cut rectangle, (1437, 820), lands on it, so it
  // counts where the clear overlay does not.
  solid.alpha = 200;
  Add(solid);
  NewWindow top = Foreign("player", Rect::XYWH(1200, 100, 400, 300));
  top.style.topmost = true;
  Add(top);

  std::vector<Rect> want = {
      Rect{108, 600, 450, 899},                                // nearest above the game first
      Rect{1400, 800, 1474, 840}, Rect{1200, 131, 1474, 400},  // the topmost band lies farthest above
  };
  EXPECT_EQ(CoveredRects(game_, area_), want);
  EXPECT_TRUE(CoveredRects(game_, Rect{}).empty());
}

// Once the game's window is gone there is nothing to walk up from, so a window lying exactly over
// the old area is not reported.
TEST_F(CoverTest, NothingAboveOrGoneGame) {
  EXPECT_TRUE(CoveredRects(game_, area_).empty());
  ASSERT_TRUE(sim_.SimDesktop().Remove(game_));
  Add(Foreign("later", area_));
  EXPECT_TRUE(CoveredRects(game_, area_).empty());
}

TEST_F(CoverTest, VisibleWhenEverySamplePointShowsGameOrOwnWindow) {
  EXPECT_TRUE(Visible(game_, area_));
  // The top-left sample point, (109, 132), now hits this window instead of the game, and an own
  // window is accepted.
  Add(Own(Rect::XYWH(100, 100, 300, 300)));  // over the top-left corner
  EXPECT_TRUE(Visible(game_, area_));
  EXPECT_TRUE(Visible(game_, Rect{}));

  // Covers the bottom-right sample point, (1472, 897). One foreign hit is enough to make the whole
  // area count as not visible.
  Handle chat = Add(Foreign("chat", Rect::XYWH(1400, 850, 200, 200)));  // bottom-right corner
  EXPECT_FALSE(Visible(game_, area_));
  EXPECT_TRUE(Visible(game_, Rect::XYWH(200, 200, 100, 100)));  // an area clear of it
  ASSERT_TRUE(sim_.SimDesktop().Remove(chat));
  EXPECT_TRUE(Visible(game_, area_));

  // Part of the area beyond every monitor: nothing is hit there.
  EXPECT_FALSE(Visible(game_, Rect{1800, 900, 2000, 1000}));
}

// Alpha 2 is the last value treated as see-through, so the window with alpha 3 is listed. It comes
// before the first window because the list runs from the top of the z-order down.
TEST_F(CoverTest, OwnRectsAreTheOwnWindowsACaptureSees) {
  Add(Own(Rect::XYWH(0, 0, 10, 10)));
  NewWindow hidden = Own(Rect::XYWH(20, 0, 10, 10));
  hidden.visible = false;
  Add(hidden);
  NewWindow seeThrough = Own(Rect::XYWH(40, 0, 10, 10));
  seeThrough.style.layered = true;
  seeThrough.alpha = 2;
  Add(seeThrough);
  NewWindow faint = Own(Rect::XYWH(60, 0, 10, 10));
  faint.style.layered = true;
  faint.alpha = 3;
  Add(faint);
  NewWindow excluded = Own(Rect::XYWH(80, 0, 10, 10));
  excluded.affinity = platform::Affinity::kExcludeFromCapture;
  Add(excluded);
  std::vector<Rect> want = {Rect::XYWH(60, 0, 10, 10), Rect::XYWH(0, 0, 10, 10)};
  EXPECT_EQ(OwnRects(), want);
}

// A desktop on which chosen windows refuse a change of display affinity.
class StubbornAffinity : public platform::sim::Desktop {
 public:
  // The refusal returns before the base class is called, so the window's affinity stays as it was
  // and can still be read.
  Result<void> SetDisplayAffinity(Handle h, platform::Affinity a) override {
    if (refuse.contains(h)) return Failf("set display affinity: access denied");
    return Desktop::SetDisplayAffinity(h, a);
  }
  std::unordered_set<Handle> refuse;
};

// Replace makes the platform use desktop_, which is declared before sim_ and so outlives it. Each
// test has its own Exclusions and starts with an empty set, apart from the one
// ExcludeOwnFromCapture keeps for the process.
class ExclusionTest : public ::testing::Test {
 protected:
  ExclusionTest() : scope_(sim_) { sim_.Replace(&desktop_); }
  platform::Affinity AffinityOf(Handle h) { return desktop_.DisplayAffinity(h).value(); }

  StubbornAffinity desktop_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  detail::Exclusions ex_;
};

// The window that was already excluded has the wanted affinity when Apply switches on, so it is
// passed over without entering the set. Switching off then skips it because the set does not hold
// it, although its affinity differs from kNone.
TEST_F(ExclusionTest, SwitchingOffUndoesOnlyItsOwnChanges) {
  using platform::Affinity;
  Handle shown = desktop_.AddWindow(Own(Rect::XYWH(0, 0, 10, 10)));
  NewWindow h = Own(Rect::XYWH(0, 0, 10, 10));
  h.visible = false;
  Handle hidden = desktop_.AddWindow(h);
  NewWindow e = Own(Rect::XYWH(0, 0, 10, 10));
  e.affinity = Affinity::kExcludeFromCapture;
  Handle already = desktop_.AddWindow(e);
  Handle foreign = desktop_.AddWindow(Foreign("other", Rect::XYWH(0, 0, 10, 10)));

  EXPECT_TRUE(ex_.Apply(sim_, true));
  EXPECT_EQ(AffinityOf(shown), Affinity::kExcludeFromCapture);
  EXPECT_EQ(AffinityOf(hidden), Affinity::kExcludeFromCapture);
  EXPECT_EQ(AffinityOf(foreign), Affinity::kNone);
  EXPECT_TRUE(ex_.Holds(shown));
  EXPECT_FALSE(ex_.Holds(already));

  EXPECT_TRUE(ex_.Apply(sim_, false));
  EXPECT_EQ(AffinityOf(shown), Affinity::kNone);
  EXPECT_EQ(AffinityOf(hidden), Affinity::kNone);
  EXPECT_EQ(AffinityOf(already), Affinity::kExcludeFromCapture);
  EXPECT_FALSE(ex_.Holds(shown));
}

// Nothing enters the set here, so the switch-off returns true at once, before it lists any
// windows.
TEST_F(ExclusionTest, AllExcludedElsewhereStayExcluded) {
  using platform::Affinity;
  std::vector<Handle> own;
  for (int i = 0; i < 3; ++i) {
    NewWindow w = Own(Rect::XYWH(0, 0, 10, 10));
    w.affinity = Affinity::kExcludeFromCapture;
    own.push_back(desktop_.AddWindow(w));
  }
  EXPECT_TRUE(ex_.Apply(sim_, true));
  EXPECT_TRUE(ex_.Apply(sim_, false));
  for (Handle h : own) EXPECT_EQ(AffinityOf(h), Affinity::kExcludeFromCapture);
}

TEST_F(ExclusionTest, OnlyAVisibleWindowsFailureCounts) {
  Handle shown = desktop_.AddWindow(Own(Rect::XYWH(0, 0, 10, 10)));
  NewWindow h = Own(Rect::XYWH(0, 0, 10, 10));
  h.visible = false;
  Handle hidden = desktop_.AddWindow(h);

  desktop_.refuse = {hidden};
  EXPECT_TRUE(ex_.Apply(sim_, true));
  // A refused window is not remembered, since its exclusion was never switched on and there is
  // nothing to undo.
  EXPECT_FALSE(ex_.Holds(hidden));

  EXPECT_TRUE(ex_.Holds(shown));

  // A refused change keeps the window in the set, so a later try undoes it.
  desktop_.refuse = {shown};
  EXPECT_FALSE(ex_.Apply(sim_, false));
  EXPECT_TRUE(ex_.Holds(shown));
  EXPECT_EQ(AffinityOf(shown), platform::Affinity::kExcludeFromCapture);
  desktop_.refuse.clear();
  // The set still holds the window, so this call gets past the early return for an empty set and
  // tries it again.
  EXPECT_TRUE(ex_.Apply(sim_, false));
  EXPECT_FALSE(ex_.Holds(shown));
  EXPECT_EQ(AffinityOf(shown), platform::Affinity::kNone);
}

// The second call meets no own window, yet it drops the handle because the listing no longer
// contains it. Windows can give an old handle value to a new window, which a stale entry would
// wrongly mark as excluded by this object.
TEST_F(ExclusionTest, ClosedWindowsLeaveTheSet) {
  Handle w = desktop_.AddWindow(Own(Rect::XYWH(0, 0, 10, 10)));
  EXPECT_TRUE(ex_.Apply(sim_, true));
  EXPECT_TRUE(ex_.Holds(w));
  ASSERT_TRUE(desktop_.Remove(w));
  EXPECT_TRUE(ex_.Apply(sim_, true));
  EXPECT_FALSE(ex_.Holds(w));
}

}  // namespace
}  // namespace bd::gamewin
