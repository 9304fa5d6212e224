/*
 * Exercises the z-order queries on a simulated desktop, where the order of AddWindow calls sets
 * the stacking: a later window lies above earlier ones of its band. The cases pin the limits of
 * each search and the strict edges of the overlap test.
 */
#include "shades/zorder.h"

#include <gtest/gtest.h>

#include "platform/sim/desktop.h"

namespace bd::shades {
namespace {
using platform::Handle;
using platform::Rect;

// Win describes a window for the sim desktop.
platform::sim::NewWindow ZWin(uint32_t pid, Rect r, bool topmost = false, bool own = false, bool visible = true) {
  platform::sim::NewWindow w;
  w.pid = pid;
  w.own = own;
  w.exe = "app.exe";
  w.title = "window";
  w.window = r;
  w.style.topmost = topmost;
  w.visible = visible;
  return w;
}

TEST(ZOrder, LowestTopmostLooksAtNoMoreThan2048) {
  platform::sim::Desktop d;
  std::vector<Handle> added;
  for (int i = 0; i < 3000; ++i) {
    added.push_back(d.AddWindow(ZWin(7, Rect::XYWH(0, 0, 10, 10), true)));
  }
  d.AddWindow(ZWin(8, Rect::XYWH(0, 0, 10, 10)));
  // Each new window goes on top: the 2048th from the top is added[3000 - 2048].
  EXPECT_EQ(LowestTopmost(d, Handle::kNone), added[3000 - 2048]);
  // The veil still uses up a place in the count: added[952] is the 2048th window and is skipped,
  // so the answer is the 2047th, added[953].
  EXPECT_EQ(LowestTopmost(d, added[3000 - 2048]), added[3000 - 2047]);
}

TEST(ZOrder, LowestTopmostStopsAtTheNormalBand) {
  platform::sim::Desktop d;
  Handle normal = d.AddWindow(ZWin(8, Rect::XYWH(0, 0, 10, 10)));
  // The only window is a normal one, so the scan ends at its first step with nothing found.
  EXPECT_EQ(LowestTopmost(d, Handle::kNone), Handle::kNone);
  Handle low = d.AddWindow(ZWin(7, Rect::XYWH(0, 0, 10, 10), true));
  Handle high = d.AddWindow(ZWin(7, Rect::XYWH(0, 0, 10, 10), true));
  EXPECT_EQ(LowestTopmost(d, Handle::kNone), low);
  EXPECT_EQ(LowestTopmost(d, low), high);  // the veil itself is skipped
  (void)normal;
}

TEST(ZOrder, GameGroupStopsAtAnotherProcessOrTheVeil) {
  platform::sim::Desktop d;
  Handle game = d.AddWindow(ZWin(5, Rect::XYWH(0, 0, 10, 10)));
  Handle dialog = d.AddWindow(ZWin(5, Rect::XYWH(0, 0, 10, 10)));
  Handle veil = d.AddWindow(ZWin(6, Rect::XYWH(0, 0, 10, 10)));
  Handle more = d.AddWindow(ZWin(5, Rect::XYWH(0, 0, 10, 10)));
  // From the bottom the stack is game, dialog, veil, more. The climb passes the dialog, which
  // shares pid 5, and ends below the veil, so the other pid 5 window above it is not reached.
  EXPECT_EQ(GameGroupTop(d, game, veil), dialog);
  EXPECT_EQ(GameGroupTop(d, more, veil), more);
  ASSERT_TRUE(d.Remove(veil));
  EXPECT_EQ(GameGroupTop(d, game, veil), more);  // with the veil gone the run reaches the top
}

TEST(ZOrder, OverlapIsStrict) {
  platform::sim::Desktop d;
  Handle w = d.AddWindow(ZWin(5, Rect::XYWH(100, 100, 100, 100)));
  // Same rectangle as w, so only its visibility can make the later check fail.
  Handle hidden = d.AddWindow(ZWin(5, Rect::XYWH(100, 100, 100, 100), false, false, false));
  struct Case {
    Rect r;
    bool want;
  };
  // The window spans 100 to 200 on both axes. A rectangle starting at x 200 or ending at 100
  // merely touches it; one starting at 199 or ending at 101 shares a single unit and overlaps.
  for (const Case& c : std::vector<Case>{{Rect::XYWH(200, 100, 50, 50), false},
                                         {Rect::XYWH(199, 199, 50, 50), true},
                                         {Rect::XYWH(0, 0, 100, 100), false},
                                         {Rect::XYWH(0, 0, 101, 101), true}}) {
    EXPECT_EQ(OverlapsWindow(d, w, c.r), c.want) << c.r.x0 << "," << c.r.y0;
  }
  EXPECT_FALSE(OverlapsWindow(d, hidden, Rect::XYWH(0, 0, 1000, 1000)));
  EXPECT_FALSE(OverlapsWindow(d, Handle::kNone, Rect::XYWH(0, 0, 1000, 1000)));
}

}  // namespace
}  // namespace bd::shades
