/*
 * Checks the inbox's logic without a window: the slide's offset, timing and alpha, the placement
 * beside an anchor, and what clicks, wheel turns and button polls do to an Inbox. Times are passed
 * in as values, so slides are tested without waiting. Clicks mostly aim at the middle of
 * rectangles from MakeInboxLayout, and Recorder collects what comes out through InboxHost. Opening
 * an inbox sends a "list" request itself, so tests that look at the requests expect that one
 * first.
 */
#include "notices/inbox.h"

#include <gtest/gtest.h>

#include <vector>

namespace bd::notices {
namespace {

using namespace std::chrono_literals;

// A readAt of 0 makes the notice unread; a time there makes it read.
Notice Item(int64_t id, std::string kind = "note", int64_t readAt = 0) {
  return {.id = id, .kind = std::move(kind), .title = "n" + std::to_string(id), .at = 1000, .readAt = readAt};
}

// Ids run from 100, and unread alternates with read: List(4) has 100 and 102 unread, 101 and 103
// read.
BellInfo List(int n) {
  BellInfo b{.loaded = true};
  for (int i = 0; i < n; i++) b.items.push_back(Item(100 + i, "note", i % 2 ? 5 : 0));
  return b;
}

// Recorder stands in for the controller and the other windows.
struct Recorder {
  std::vector<BellOp> ops;
  std::vector<std::string> uses, maps, quests;
  int mutes = 0;
  InboxHost Host() {
    // The slots capture this, so a Recorder must stay where it is and outlive the Inbox that got
    // its host; the tests declare it first. onUse copies its string_view into a string, so the
    // record does not depend on the caller's buffer.
    return {.onBell = [this](const BellOp& op) { ops.push_back(op); },
            .onUse = [this](std::string_view u) { uses.emplace_back(u); },
            .openWorldMapAt = [this](const std::string& m) { maps.push_back(m); },
            .openQuests = [this](const std::string& q) { quests.push_back(q); },
            .toggleMute = [this] { mutes++; }};
  }
};

// Centre of a rectangle.
gfx::Point Mid(gfx::Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// The offset is where the slide starts, relative to the resting place: 18 px times the scale, so
// 18 × 1.5 = 27. An "up" inbox starts lower and rises. An empty side gives the same direction as
// "left".
TEST(InboxSlide, OffsetsByScaleAndSide) {
  EXPECT_EQ(SlideOffset("up", 1.0), (gfx::Point{0, 18}));
  EXPECT_EQ(SlideOffset("down", 1.5), (gfx::Point{0, -27}));
  EXPECT_EQ(SlideOffset("right", 1.25), (gfx::Point{-22, 0}));  // 22.5 truncated
  EXPECT_EQ(SlideOffset("left", 2.0), (gfx::Point{36, 0}));
  EXPECT_EQ(SlideOffset("", 1.0), (gfx::Point{18, 0}));
}

// Opening follows p = 1 − (1 − t)³. At 80 of 160 ms p is 0.875, so 18 × 0.125 = 2.25 gives 2 and
// 255 × 0.875 = 223.1 gives 223. Closing at 80 ms has gone 0.875 of the way out: 15.75 gives 15,
// and a fade of 31.9 gives 31. Values are truncated, hence 254 at 159 ms.
TEST(InboxSlide, EaseOutCubicOver160ms) {
  const gfx::Point start{18, 0};
  struct Case {
    std::chrono::milliseconds at;
    bool closing;
    int dx;
    int fade;
    bool done;
  };
  const std::vector<Case> cases = {
      {0ms, false, 18, 0, false},    {80ms, false, 2, 223, false},  // p = 0.875
      {159ms, false, 0, 254, false}, {160ms, false, 0, 255, true},
      {0ms, true, 0, 255, false},    {80ms, true, 15, 31, false},  // p = 0.125
      {500ms, true, 18, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.count() << "ms closing=" << c.closing);
    const SlideFrame f = SlideAt(c.at, c.closing, start);
    EXPECT_EQ(f.offset.x, c.dx);
    EXPECT_EQ(f.offset.y, 0);
    EXPECT_EQ(f.fade, c.fade);
    EXPECT_EQ(f.done, c.done);
  }
}

// Animating, Shown and Fade are given no time, so a slide ends only when Step is called with a
// late enough one.
TEST(InboxMotion, OpensSlidesAndCloses) {
  const MonoTime t0{};
  InboxMotion m;
  EXPECT_EQ(m.Show(t0, true, {18, 0}), (gfx::Point{18, 0}));
  EXPECT_TRUE(m.Shown());
  EXPECT_TRUE(m.Animating());
  EXPECT_EQ(m.Fade(), 0);
  EXPECT_EQ(m.Step(t0 + 80ms).offset, (gfx::Point{2, 0}));
  EXPECT_TRUE(m.Step(t0 + 160ms).done);
  EXPECT_FALSE(m.Animating());
  EXPECT_TRUE(m.Shown());
  EXPECT_EQ(m.Fade(), 255);

  // True means a closing slide has begun and the caller must go on stepping; the window counts as
  // shown until that slide is done.
  EXPECT_TRUE(m.Close(t0 + 1s, true, false));
  EXPECT_EQ(m.Step(t0 + 1s + 80ms).offset, (gfx::Point{15, 0}));
  EXPECT_TRUE(m.Shown());
  EXPECT_TRUE(m.Step(t0 + 1s + 160ms).done);
  EXPECT_FALSE(m.Shown());  // hidden after the closing slide
}

TEST(InboxMotion, InterruptionsAndNoAnimations) {
  const MonoTime t0{};
  InboxMotion m;
  m.Show(t0, true, {0, 18});
  m.Step(t0 + 40ms);
  // Closing during the opening slide: a closing slide from the start.
  EXPECT_TRUE(m.Close(t0 + 50ms, true, false));
  EXPECT_TRUE(m.Closing());
  // The opening slide had reached a fade of only 147 at 40 ms (255 × 0.578), yet closing begins
  // from full opacity.
  EXPECT_EQ(m.Step(t0 + 50ms).fade, 255);
  // Opening again during the closing slide ends it at once (hidden) and a
  // new opening slide starts.
  m.End(true);
  EXPECT_FALSE(m.Shown());
  EXPECT_EQ(m.Show(t0 + 60ms, true, {0, 18}), (gfx::Point{0, 18}));
  EXPECT_FALSE(m.Closing());

  // With animations off Show goes straight to the resting place at full fade, and Close hides at
  // once, its false saying that there is no slide to step.
  InboxMotion still;
  EXPECT_EQ(still.Show(t0, false, {18, 0}), (gfx::Point{}));
  EXPECT_FALSE(still.Animating());
  EXPECT_EQ(still.Fade(), 255);
  EXPECT_FALSE(still.Close(t0, false, false));
  EXPECT_FALSE(still.Shown());

  InboxMotion away;
  away.Show(t0, true, {18, 0});
  // gameAway skips the closing slide even with animations on and the opening slide unfinished.
  EXPECT_FALSE(away.Close(t0 + 10ms, true, /*gameAway=*/true));
  EXPECT_FALSE(away.Shown());
}

// Opacity counts only with translucency on and solid text off: 50 % of 255 is 127.5 and gives 127.
// Otherwise the first argument, the slide's fade, passes unchanged.
TEST(InboxSlide, WindowAlphaFollowsTranslucency) {
  EXPECT_EQ(WindowAlpha(255, false, false, 50), 255);
  EXPECT_EQ(WindowAlpha(255, true, false, 50), 127);
  EXPECT_EQ(WindowAlpha(255, true, true, 50), 255);  // solid text keeps it opaque
  EXPECT_EQ(WindowAlpha(255, true, false, 5), 51);   // clamped to 20 %
  EXPECT_EQ(WindowAlpha(128, true, false, 100), 128);
  EXPECT_EQ(WindowAlpha(0, false, false, 100), 0);
}

// A left inbox ends 6 px before its anchor, top edges level: 1000 − 340 − 6 = 654. The scaled one
// hangs below the bell, centred on it: 1020 − 255 = 765 and 540 + 9 = 549. The result names the
// side really used, so "" and "north" come back as "left".
TEST(InboxPlacement, FirstAnchorThereIsAtTheInboxScale) {
  const ScreenRect work{0, 0, 1920, 1040};
  const ScreenRect bar{1500, 100, 1540, 140};
  const ScreenRect bell{1000, 500, 1040, 540};
  const ScreenRect widget{600, 300, 1200, 800};
  struct Case {
    const char* name;
    InboxAnchors anchors;
    std::string dir;
    double scale;
    int n;
    Placement want;
  };
  const std::vector<Case> cases = {
      {"icon bar's bell first", {bar, bell, widget}, "", 1.0, 2, {1154, 100, "left"}},
      {"then the floating bell", {std::nullopt, bell, widget}, "", 1.0, 2, {654, 500, "left"}},
      {"then the widget", {std::nullopt, std::nullopt, widget}, "right", 1.0, 2, {1206, 300, "right"}},
      {"an unknown side counts as left", {std::nullopt, bell, widget}, "north", 1.0, 2, {654, 500, "left"}},
      // 340 × 1.5 = 510 wide, gap 9; 248 × 1.5 = 372 high under a down anchor.
      {"scaled", {std::nullopt, bell, widget}, "down", 1.5, 3, {765, 549, "down"}},
      {"a flipped rectangle is normalised",
       {std::nullopt, ScreenRect{1040, 540, 1000, 500}, widget},
       "",
       1.0,
       2,
       {654, 500, "left"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceInbox(c.anchors, c.dir, c.scale, c.n, work), c.want);
  }
}

// The tick and the scroll come first so that reopening has some state to drop. Neither they nor
// Close send a request, so the two recorded ones belong to the two openings.
TEST(Inbox, OpenAsksForTheListWithFreshState) {
  Recorder r;
  Inbox inbox(r.Host());
  const BellInfo b = List(3);
  inbox.Open(false);
  const auto l = MakeInboxLayout(3, 0);
  inbox.Click(Mid(l.rows[1].check).x, Mid(l.rows[1].check).y, b, false);
  inbox.Wheel(-1, 9);
  inbox.Close();
  inbox.Open(false);
  EXPECT_TRUE(inbox.IsOpen());
  EXPECT_EQ(inbox.First(), 0);
  EXPECT_TRUE(inbox.Selected().empty());
  ASSERT_EQ(r.ops.size(), 2u);
  EXPECT_EQ(r.ops[1], (BellOp{.op = "list"}));
  EXPECT_EQ(r.uses, (std::vector<std::string>{"client:bell", "client:bell"}));
}

// Six rows fit, so seven notices allow a first row of 0 or 1 only. A negative delta moves down the
// list, a positive one back up.
TEST(Inbox, WheelScrollsOneRowAndClamps) {
  Inbox inbox({});
  inbox.Open(false);
  inbox.Wheel(-120, 7);
  EXPECT_EQ(inbox.First(), 1);  // notices 2 to 7
  inbox.Wheel(-360, 7);
  EXPECT_EQ(inbox.First(), 1);  // clamped
  inbox.Wheel(120, 7);
  inbox.Wheel(120, 7);
  EXPECT_EQ(inbox.First(), 0);
  inbox.Wheel(-1, 3);
  EXPECT_EQ(inbox.First(), 0);  // a short list does not scroll
}

// Poll is told whether the button is down and whether the pointer is on the inbox's own windows.
// It has to see the releases too, for a press counts only when the button was up before. It
// returns true once, as the inbox is closed from then on.
TEST(Inbox, ClickAwayCountsOnlyANewPressOutside) {
  Inbox inbox({});
  inbox.Open(true);  // the press that opened it is still down
  EXPECT_FALSE(inbox.Poll(true, false));
  EXPECT_FALSE(inbox.Poll(false, false));
  EXPECT_FALSE(inbox.Poll(true, true));  // a press on the bell or the inbox
  EXPECT_FALSE(inbox.Poll(false, true));
  EXPECT_TRUE(inbox.IsOpen());
  EXPECT_TRUE(inbox.Poll(true, false));  // a press on the game
  EXPECT_FALSE(inbox.IsOpen());
  EXPECT_FALSE(inbox.Poll(false, false));
}

TEST(Inbox, ToolbarRequests) {
  const BellInfo b = List(4);
  const auto l = MakeInboxLayout(4, 0);
  struct Case {
    const char* name;
    std::vector<int> checked;  // rows ticked first
    gfx::Rect button;
    BellOp want;
  };
  // Without ticks the request leaves ids unset; with ticks it names them. Rows 2 and 0 are ticked
  // in that order, yet their ids go out as 100, 102.
  const std::vector<Case> cases = {
      {"mark all read", {}, l.markRead, {.op = "mark", .read = true}},
      {"mark all unread", {}, l.markUnread, {.op = "mark", .read = false}},
      {"mark selected read in list order",
       {2, 0},
       l.markRead,
       {.op = "mark", .ids = std::vector<int64_t>{100, 102}, .read = true}},
      {"clear read", {}, l.remove, {.op = "clear"}},
      {"delete selected", {3}, l.remove, {.op = "clear", .ids = std::vector<int64_t>{103}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    Inbox inbox(r.Host());
    inbox.Open(false);
    for (int i : c.checked) inbox.Click(Mid(l.rows[i].check).x, Mid(l.rows[i].check).y, b, false);
    EXPECT_EQ(inbox.Click(Mid(c.button).x, Mid(c.button).y, b, false), AfterClick::kRedraw);
    ASSERT_EQ(r.ops.size(), 2u);
    EXPECT_EQ(r.ops[1], c.want);
    // The cleared notices are on their way out, so the selection that named them must go too.
    if (c.want.op == "clear") {
      EXPECT_TRUE(inbox.Selected().empty());
    }
  }
}

// A click is given the list as it stands at that moment, while the selection is kept by id. A
// notice that vanished in between must therefore be left out of the next request.
TEST(Inbox, SelectionIgnoresNoticesNoLongerListed) {
  Recorder r;
  Inbox inbox(r.Host());
  inbox.Open(false);
  BellInfo b = List(3);
  const auto l = MakeInboxLayout(3, 0);
  inbox.Click(Mid(l.all).x, Mid(l.all).y, b, false);
  EXPECT_EQ(inbox.SelectedListed(b), 3);
  b.items.erase(b.items.begin());  // 100 went away on the server
  inbox.Click(Mid(l.markRead).x, Mid(l.markRead).y, b, false);
  EXPECT_EQ(r.ops.back().ids, (std::vector<int64_t>{101, 102}));
  // Every listed one is selected: select-all clears; again selects all.
  inbox.Click(Mid(l.all).x, Mid(l.all).y, b, false);
  // Looks at the whole set, not just the listed ids, so a left-over 100 would fail here.
  EXPECT_TRUE(inbox.Selected().empty());
  inbox.Click(Mid(l.all).x, Mid(l.all).y, b, false);
  EXPECT_EQ(inbox.SelectedListed(b), 2);
  // A row's check toggles it off again; its delete drops it from the selection.
  inbox.Click(Mid(l.rows[0].check).x, Mid(l.rows[0].check).y, b, false);
  EXPECT_FALSE(inbox.Selected().contains(101));
  inbox.Click(Mid(l.rows[1].del).x, Mid(l.rows[1].del).y, b, false);
  EXPECT_FALSE(inbox.Selected().contains(102));
  EXPECT_EQ(r.ops.back(), (BellOp{.op = "delete", .id = 102}));
}

// A click on the body sends "open" for an unread notice only, then opens the map or quest it
// points to. The inbox closes only if there was something to open; otherwise it stays and redraws.
TEST(Inbox, RowBodyOpensWhatTheNoticePointsTo) {
  struct Case {
    const char* name;
    Notice item;
    bool questsOff;
    std::vector<BellOp> ops;  // after the opening "list"
    AfterClick after;
    std::vector<std::string> maps, quests;
  };
  Notice readMap{.id = 1, .kind = "map-share", .mapId = "100", .readAt = 9};
  Notice unreadMap{.id = 2, .kind = "map-share", .mapId = "100"};
  Notice quest{.id = 3, .kind = "quest-share", .questId = "3141"};
  Notice mapless{.id = 4, .kind = "map-share"};
  const std::vector<Case> cases = {
      {"read map sends nothing", readMap, false, {}, AfterClick::kClosed, {"100"}, {}},
      {"unread map marks it first", unreadMap, false, {{.op = "open", .id = 2}}, AfterClick::kClosed, {"100"}, {}},
      {"quest opens the quests window", quest, false, {{.op = "open", .id = 3}}, AfterClick::kClosed, {}, {"3141"}},
      {"quests off only marks it read", quest, true, {{.op = "open", .id = 3}}, AfterClick::kRedraw, {}, {}},
      {"a map share without a map stays", mapless, false, {{.op = "open", .id = 4}}, AfterClick::kRedraw, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    Inbox inbox(r.Host());
    inbox.Open(false);
    const BellInfo b{.items = {c.item}, .loaded = true};
    const auto body = MakeInboxLayout(1, 0).rows[0].body;
    EXPECT_EQ(inbox.Click(Mid(body).x, Mid(body).y, b, c.questsOff), c.after);
    // Skips the "list" that Open sent; begin() + 1 relies on it being there.
    EXPECT_EQ(std::vector<BellOp>(r.ops.begin() + 1, r.ops.end()), c.ops);
    EXPECT_EQ(r.maps, c.maps);
    EXPECT_EQ(r.quests, c.quests);
    EXPECT_EQ(inbox.IsOpen(), c.after != AfterClick::kClosed);
  }
}

TEST(Inbox, CloseMuteAndEmptySpots) {
  Recorder r;
  Inbox inbox(r.Host());
  inbox.Open(false);
  const BellInfo b = List(2);
  const auto l = MakeInboxLayout(2, 0);
  // A point on none of the inbox's parts: nothing is sent and the inbox stays open.
  EXPECT_EQ(inbox.Click(32, 80, b, false), AfterClick::kNothing);
  EXPECT_EQ(inbox.Click(Mid(l.mute).x, Mid(l.mute).y, b, false), AfterClick::kRedraw);
  EXPECT_EQ(r.mutes, 1);
  EXPECT_EQ(inbox.Click(Mid(l.close).x, Mid(l.close).y, b, false), AfterClick::kClosed);
  EXPECT_FALSE(inbox.IsOpen());
  // Still just the opening "list": mute has its own slot, and closing tells onBell nothing.
  EXPECT_EQ(r.ops.size(), 1u);
  // Without any host slot nothing breaks.
  Inbox bare({});
  bare.Open(false);
  EXPECT_EQ(bare.Click(Mid(l.remove).x, Mid(l.remove).y, b, false), AfterClick::kRedraw);
  EXPECT_EQ(bare.Click(Mid(l.mute).x, Mid(l.mute).y, b, false), AfterClick::kRedraw);
}

}  // namespace
}  // namespace bd::notices
