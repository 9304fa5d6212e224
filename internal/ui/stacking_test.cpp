/*
 * Runs Stacking against a simulated desktop and compares the resulting window stack with the
 * expected one. StackDesk owns the platform, creates a button and three window groups, and counts
 * the raise callbacks. The tests show windows with Show, or with Open when the open order matters,
 * then read the stack back with Screen. Screen lists run top first, while Shown runs lowest first,
 * so the two read in opposite directions.
 */
#include "ui/stacking.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace bd::ui {
namespace {

using platform::Rect;

// A desktop with the game (a foreign window) and the client's windows.
struct StackDesk {
  platform::sim::SimPlatform p;
  Handle game, button, widget, map, mapPanel, market, marketSide, tooltip;
  int dialogRaised = 0;
  int hintRaised = 0;
  // Members are built in declaration order, so p exists before stack takes a reference to it. The
  // lambda reads the handles when it is called; the constructor body fills them in before anything
  // is placed.
  Stacking stack{p,
                 [this] {
                   return StackedWindows{{button}, {{widget}, {map, mapPanel}, {market, marketSide}}, {}, tooltip};
                 },
                 [this] { ++dialogRaised; }, [this] { ++hintRaised; }};

  StackDesk() {
    game = p.SimDesktop().AddWindow({.title = "Game", .className = "GameWindow", .window = Rect::XYWH(0, 0, 800, 600)});
    EXPECT_TRUE(p.Windows().RegisterClass({"StackTest", [](const platform::Message&) { return std::nullopt; }}));
    button = Make("button");
    widget = Make("widget");
    map = Make("map");
    mapPanel = Make("map panel");
    market = Make("market");
    marketSide = Make("market side");
    tooltip = Make("tooltip");
  }
  // Windows start hidden, as the program's do.
  Handle Make(const char* title) { return *p.Windows().Create({"StackTest", title, Rect::XYWH(10, 10, 50, 50), {}}); }
  // Show shows a window and places it, as the tool-window follower does.
  void Show(Handle h, bool topmost = false) {
    EXPECT_TRUE(p.Windows().Show(h, platform::ShowCommand::kShowNoActivate));
    stack.Place(h, topmost);
  }
  // Our windows and the game as the screen stacks them, top first.
  std::vector<Handle> Screen() {
    std::vector<Handle> out;
    for (Handle h : p.Desktop().Windows()) {
      if (h == game || h == button || h == widget || h == map || h == mapPanel || h == market || h == marketSide) {
        out.push_back(h);
      }
    }
    return out;
  }
  void Open(const std::vector<Handle>& group) {
    // The head is marked before anything is placed, because Place sorts the groups by open_. On a
    // first opening the later members are still hidden, so each one shown goes above the one
    // before.
    stack.Opened(group.front());
    for (Handle h : group) Show(h);
  }
};

TEST(Stacking, TheGroupOpenedLastLiesHighest) {
  StackDesk d;
  d.Show(d.button);
  d.Show(d.widget);
  d.Open({d.market, d.marketSide});
  d.Open({d.map, d.mapPanel});
  EXPECT_EQ(d.Screen(), (std::vector<Handle>{d.mapPanel, d.map, d.marketSide, d.market, d.widget, d.button, d.game}));
  // The Market closed and opened again comes out on top.
  ASSERT_TRUE(d.p.Windows().Show(d.market, platform::ShowCommand::kHide));
  // The side panel has to be hidden too. If it stayed on screen, the reopened Market would be
  // placed beneath it, and so still below the map.
  ASSERT_TRUE(d.p.Windows().Show(d.marketSide, platform::ShowCommand::kHide));
  d.Open({d.market, d.marketSide});
  EXPECT_EQ(d.Screen(), (std::vector<Handle>{d.marketSide, d.market, d.mapPanel, d.map, d.widget, d.button, d.game}));
  EXPECT_EQ(d.stack.OpenOrder(), (std::vector<Handle>{d.map, d.market}));
}

TEST(Stacking, AButtonNeverGoesAboveAFeatureWindow) {
  StackDesk d;
  d.Show(d.widget);
  d.Open({d.map, d.mapPanel});
  // Shown last, the button still goes low: widget, map and map panel must stay above it, the
  // widget is the lowest of them, and the button goes directly beneath.
  d.Show(d.button);
  const std::vector<Handle> screen = d.Screen();
  // Index in the list from the top, so a greater number means lower on screen.
  auto at = [&](Handle h) { return std::find(screen.begin(), screen.end(), h) - screen.begin(); };
  EXPECT_GT(at(d.button), at(d.widget));
  EXPECT_GT(at(d.button), at(d.map));
  EXPECT_LT(at(d.button), at(d.game)) << "still above the game";
}

TEST(Stacking, NothingAboveGoesToTheTopOfItsBand) {
  StackDesk d;
  d.Show(d.market);
  EXPECT_EQ(d.Screen().front(), d.market);
  // Hidden windows later in the order do not count.
  ASSERT_TRUE(d.p.Windows().Show(d.market, platform::ShowCommand::kHide));
  d.Show(d.widget);
  EXPECT_EQ(d.Screen().front(), d.widget);
  // A shown one does: the widget goes beneath the Market.
  d.Show(d.market);
  d.Show(d.widget);
  EXPECT_EQ(d.Screen()[0], d.market);
  EXPECT_EQ(d.Screen()[1], d.widget);
}

TEST(Stacking, TopmostBandFollowsTheSetting) {
  StackDesk d;
  d.Show(d.widget, true);
  EXPECT_TRUE(d.p.Desktop().Window(d.widget)->style.topmost);
  EXPECT_EQ(d.p.Desktop().Windows().front(), d.widget);
  d.stack.Place(d.widget, false);
  EXPECT_FALSE(d.p.Desktop().Window(d.widget)->style.topmost);
  EXPECT_EQ(d.Screen().front(), d.widget) << "at the top of the normal band, above the game";
}

TEST(Stacking, DialogAndTooltipRaisedAfterPlacing) {
  StackDesk d;
  // The widget is still hidden: the callbacks run whether or not the placed window is on screen.
  d.stack.Place(d.widget, false);
  EXPECT_EQ(d.dialogRaised, 1);
  EXPECT_EQ(d.hintRaised, 1);
  d.stack.Place(d.tooltip, true);
  EXPECT_EQ(d.dialogRaised, 2);
  EXPECT_EQ(d.hintRaised, 1) << "placing the tooltip does not raise it again";
}

TEST(Stacking, ShownAndLowestOf) {
  StackDesk d;
  d.Show(d.widget);
  d.Show(d.button);
  d.Show(d.market);
  d.Show(d.marketSide);
  d.Open({d.map, d.mapPanel});
  // Minimized counts as off screen, so Shown below leaves the map panel out while the map stays.
  ASSERT_TRUE(d.p.Windows().Show(d.mapPanel, platform::ShowCommand::kMinimize));
  // The Market, never opened, counts as earliest and keeps its table place.
  EXPECT_EQ(d.stack.Shown(), (std::vector<Handle>{d.button, d.widget, d.market, d.marketSide, d.map}));
  EXPECT_EQ(d.stack.LowestOf({d.map, d.widget}), d.widget);
  EXPECT_EQ(d.stack.LowestOf({}), Handle::kNone);
  EXPECT_TRUE(d.stack.HeadsGroup(d.map));
  EXPECT_FALSE(d.stack.HeadsGroup(d.mapPanel));
  // A group's head may be kNone when its window does not exist, so kNone needs its own refusal.
  EXPECT_FALSE(d.stack.HeadsGroup(Handle::kNone));
}

TEST(Stacking, ADestroyedWindowLeavesTheOpenList) {
  StackDesk d;
  d.stack.Opened(d.market);
  d.stack.Opened(d.map);
  // Opened a second time, the Market moves behind the map instead of being listed twice.
  d.stack.Opened(d.market);
  EXPECT_EQ(d.stack.OpenOrder(), (std::vector<Handle>{d.map, d.market}));
  d.stack.Forget(d.market);
  EXPECT_EQ(d.stack.OpenOrder(), (std::vector<Handle>{d.map}));
}

}  // namespace
}  // namespace bd::ui
