// The all-maps window on a real X desktop: Xvfb with a compositing manager,
// a stand-in game of another program and the world map's island over it;
// the island's button pressed with a real click (xdotool), a column edge of
// the Maps table dragged with the real pointer, and the window resized by
// its grip.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "mapstats/mapstats.h"
#include "statswin/allwin.h"
#include "statswin/fixture_test.h"
#include "statswin/goalui.h"
#include "statswin/keys.h"
#include "widget/columns.h"
#include "worldmap/fixture.h"
#include "worldmap/window.h"
// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include "platform/x11/x11_test_support.h"

namespace bd::statswin {
namespace {

namespace x11 = platform::x11;
using x11::testing::Foreign;
using x11::testing::Server;
using x11::testing::WaitFor;

// The windows run in this process while xdotool moves the pointer from outside, so a gesture is a
// command sent through the X server followed by a wait that dispatches events until the window
// shows the effect. The steps build on one another, so ASSERT ends the test where a later step
// would have nothing to press; EXPECT marks results that nothing later depends on.
TEST(AllStatsX11, ARealPointerDragsAColumnEdgeAndTheGrip) {
  // A machine without Xvfb skips the test, but a desk that is there and does not come up fails it
  // with the reason.
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("allstats-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  Server& server = desk.server();
  auto world = worldmap::fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  ASSERT_TRUE(world.has_value());
  world->here = world->lastHere = "1000";

  Foreign other(server.display());
  const img::Rect game = img::Rect::XYWH(20, 30, 1180, 760);
  const ::Window gw = other.Show(game, x11::testing::Solid(game.Dx(), game.Dy(), {110, 170, 230, 255}), "MapleStory",
                                 "maplestory.exe", 4244);
  ASSERT_TRUE(WaitFor([&] {
    auto info = p.Desktop().Window(static_cast<platform::Handle>(gw));
    return info && info->visible;
  }));

  const std::unique_ptr<Zone> utc = LoadZone("UTC");
  settingsfile::Settings settings;
  worldmap::StatsUI ui;
  // Declared before the map window so that the callbacks given to SetStats can capture it, and
  // filled later because its hooks need the map window to exist.
  std::unique_ptr<AllStatsWindow> all;
  worldmap::WorldMapWindow::Options o;
  o.game = [gw] { return static_cast<platform::Handle>(gw); };
  o.settings = [&] { return settings; };
  // The change is applied straight to the local settings, which is how the checks below can read
  // the widths and sizes that the windows keep.
  o.update = [&](const std::function<void(settingsfile::Settings&)>& f) { f(settings); };
  worldmap::WorldMapWindow win(p, o);
  AllHooks h;
  h.worldOpen = [&] { return win.IsOpen(); };
  h.worldShown = [&] { return win.IsOpen() && win.Shown(); };
  h.worldWindow = [&] { return win.Handle(); };
  h.settings = [&] { return settings; };
  h.update = [&](const std::function<void(settingsfile::Settings&)>& f) { f(settings); };
  // A fixed clock keeps the answer's rows at the same age on every run.
  h.nowMs = [] { return fixture::kNow; };
  h.zone = utc.get();
  all = std::make_unique<AllStatsWindow>(p, ui, std::move(h));
  // The callbacks hold a reference to the pointer, not to the window. The sync callback tests it
  // for null, because the map window lives on after all.reset() at the end of the test.
  win.SetStats(
      [&all] {
        if (all) all->Sync();
      },
      [&all] { all->Toggle(); }, [&ui] { return ui.allOn; });
  win.SetTravelHome(game, game.y1 - 60);
  win.SetWorldMap(*world);
  win.Open();
  // Drains the queue without blocking: the loop ends when Peek has nothing. The waits call it
  // inside their condition, so that input which has arrived is handled before the state is read.
  auto pump = [&] {
    while (auto m = p.Windows().Peek()) p.Windows().Dispatch(*m);
  };
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return win.Shown();
  }));
  // Layout rectangles are relative to their window while xdotool wants screen positions, so the
  // window's own place is added to them throughout.
  auto at = p.Desktop().Window(win.Handle());
  ASSERT_TRUE(at.has_value());
  const gfx::Rect button = win.Layout().allStats;
  ASSERT_GT(button.w, 0);
  auto run = [&](std::vector<std::string> args) { return x11::testing::Run(std::move(args), server.display()); };
  auto move = [&](int x, int y) {
    return run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
  };
  // The centre of the button: window origin, plus the button's offset, plus half its size. For a
  // window at x 100 and a button at 40 that is 20 wide, this presses x 150.
  ASSERT_EQ(move(at->window.x0 + button.x + button.w / 2, at->window.y0 + button.y + button.h / 2), 0);
  ASSERT_EQ(run({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return all->Shown();
  })) << "the button did not open the window";
  AllStatsAnswer a{.note = "", .character = "Mai", .since = 0, .maps = {{"100", "Ant Tunnel"}, {"200", "Bramble Hill"}},
                   .rows = {}};
  for (protocol::HistoryRow row : fixture::YearRows()) {
    // Replaces the second column by the parity of the third, so the rows divide between two
    // values, 0 and 1, to go with the two entries in maps. A third column of 7 gives 1, and 8
    // gives 0.
    row[1] = static_cast<double>(static_cast<int64_t>(row[2]) % 2);
    a.rows.push_back(row);
  }
  // The answer is handed over first, then Sync and the pump let the window take it in; the column
  // edge looked up below depends on the table being there.
  all->SetAllStats(std::move(a));
  all->Sync();
  pump();
  ASSERT_TRUE(all->ShowsData());

  // The edge between "EXP / hour" and "Hours", dragged 20 pixels right.
  auto winAt = [&] { return p.Desktop().Window(all->Handle()); };
  // Stays null when the table has no such edge, which the ASSERT after the loop turns into a plain
  // failure instead of a crash.
  const ContentHit* edge = nullptr;
  for (const ContentHit& hit : all->Content().hits)
    if (hit.kind == widget::kHitEdge && hit.key == widget::TableEdgeKey(kTableAllMaps, 1)) edge = &hit;
  ASSERT_NE(edge, nullptr);
  // The centre is copied into plain numbers here, and edge is not used again: it points at an
  // element of the hit list, which handling further events may rebuild.
  const int ex = winAt()->window.x0 + edge->r.x + edge->r.w / 2, ey = winAt()->window.y0 + edge->r.y + edge->r.h / 2;
  ASSERT_EQ(move(ex, ey), 0);
  // Press and release are separate commands, as a click would let go before the pointer could
  // move.
  ASSERT_EQ(run({"xdotool", "mousedown", "1"}), 0);
  // Waiting for the hold before moving makes the drag begin at ex; otherwise the press and the
  // move could be handled together and the distance would not be certain.
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return all->Held();
  })) << "the press did not hold the edge";
  ASSERT_EQ(move(ex + 20, ey), 0);
  ASSERT_EQ(run({"xdotool", "mouseup", "1"}), 0);
  // The conditions run from left to right, so the table's entry is looked up after colW is known
  // to be set and to contain it. If the width follows the pointer pixel for pixel, 94 after a drag
  // of 20 stands for a start of 74.
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return !all->Held() && settings.colW && settings.colW->contains(std::string(kTableAllMaps)) &&
           settings.colW->at(std::string(kTableAllMaps)).at("perHour") == 94;
  })) << "the edge did not follow the pointer";

  // The grip, dragged 40 right and 30 down: the kept size.
  const int w0 = all->Layout().w, h0 = all->Layout().h;
  // Taken before the press, like the two sizes above, since the layout changes while the window is
  // resized.
  const gfx::Rect grip = all->Layout().grip;
  const int gx = winAt()->window.x0 + grip.x + grip.w / 2, gy = winAt()->window.y0 + grip.y + grip.h / 2;
  ASSERT_EQ(move(gx, gy), 0);
  ASSERT_EQ(run({"xdotool", "mousedown", "1"}), 0);
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return all->Held();
  }));
  ASSERT_EQ(move(gx + 40, gy + 30), 0);
  ASSERT_EQ(run({"xdotool", "mouseup", "1"}), 0);
  // The size is compared with the one before the press, so the check holds whatever size the
  // window opened with: 400 by 300 would have to be kept as 440 by 330.
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return !all->Held() && settings.Get(kAllStatsW) == w0 + 40 && settings.Get(kAllStatsH) == h0 + 30;
  })) << "kept " << settings.Get(kAllStatsW) << " × " << settings.Get(kAllStatsH);

  // BD_X11_SHOTS names a folder for the screen as it shows the window.
  if (x11::testing::ShotsWanted()) {
    pump();
    const img::Rect wr = winAt()->window, mr = at->window;
    // The smallest rectangle that holds both windows. Spans of 100 to 500 and 300 to 900 across
    // give 100 to 900.
    const img::Rect both{std::min(wr.x0, mr.x0), std::min(wr.y0, mr.y0), std::max(wr.x1, mr.x1),
                         std::max(wr.y1, mr.y1)};
    ASSERT_TRUE(x11::testing::SaveShot(p, both, "allstats.png"));
  }
  // Closing the map must take the statistics window with it, as the hooks for the map being open
  // and shown then answer false.
  win.Close();
  pump();
  EXPECT_FALSE(all->Shown());
  // The hooks refer to the map window, which is declared later and so would be destroyed first.
  // Resetting here ends the statistics window while everything it refers to is still alive.
  all.reset();
}

// Opens the window as the drag test does, then goes through the Goal tab, the date box and the
// calendar. The picked day is checked twice: in the kept settings and in the goal that is sent
// out.
TEST(AllStatsX11, ARealClickPicksADayInTheGoalsCalendar) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("allstats-goal-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  Server& server = desk.server();
  auto world = worldmap::fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  ASSERT_TRUE(world.has_value());
  world->here = world->lastHere = "1000";

  Foreign other(server.display());
  const img::Rect game = img::Rect::XYWH(20, 30, 1180, 760);
  const ::Window gw = other.Show(game, x11::testing::Solid(game.Dx(), game.Dy(), {110, 170, 230, 255}), "MapleStory",
                                 "maplestory.exe", 4245);
  ASSERT_TRUE(WaitFor([&] {
    auto info = p.Desktop().Window(static_cast<platform::Handle>(gw));
    return info && info->visible;
  }));

  const std::unique_ptr<Zone> utc = LoadZone("UTC");
  settingsfile::Settings settings;
  worldmap::StatsUI ui;
  std::unique_ptr<AllStatsWindow> all;
  worldmap::WorldMapWindow::Options o;
  o.game = [gw] { return static_cast<platform::Handle>(gw); };
  o.settings = [&] { return settings; };
  o.update = [&](const std::function<void(settingsfile::Settings&)>& f) { f(settings); };
  worldmap::WorldMapWindow win(p, o);
  AllHooks h;
  h.worldOpen = [&] { return win.IsOpen(); };
  h.worldShown = [&] { return win.IsOpen() && win.Shown(); };
  h.worldWindow = [&] { return win.Handle(); };
  h.settings = [&] { return settings; };
  h.update = [&](const std::function<void(settingsfile::Settings&)>& f) { f(settings); };
  h.nowMs = [] { return fixture::kNow; };
  h.zone = utc.get();
  // Goals sent by the window are recorded as one line of text, name, level and day, so that one
  // comparison covers all three.
  std::vector<std::string> sent;
  h.sendGoal = [&sent](const std::string& who, int64_t level, const std::string& day) {
    sent.push_back(who + " " + std::to_string(level) + " " + day);
  };
  all = std::make_unique<AllStatsWindow>(p, ui, std::move(h));
  win.SetStats(
      [&all] {
        if (all) all->Sync();
      },
      [&all] { all->Toggle(); }, [&ui] { return ui.allOn; });
  win.SetTravelHome(game, game.y1 - 60);
  win.SetWorldMap(*world);
  win.Open();
  auto pump = [&] {
    while (auto m = p.Windows().Peek()) p.Windows().Dispatch(*m);
  };
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return win.Shown();
  }));
  auto at = p.Desktop().Window(win.Handle());
  ASSERT_TRUE(at.has_value());
  const gfx::Rect button = win.Layout().allStats;
  ASSERT_GT(button.w, 0);
  auto run = [&](std::vector<std::string> args) { return x11::testing::Run(std::move(args), server.display()); };
  auto move = [&](int x, int y) {
    return run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
  };
  ASSERT_EQ(move(at->window.x0 + button.x + button.w / 2, at->window.y0 + button.y + button.h / 2), 0);
  ASSERT_EQ(run({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return all->Shown();
  })) << "the button did not open the window";
  AllStatsAnswer a{.note = "", .character = "Mai", .since = 0, .maps = {{"100", "Ant Tunnel"}, {"200", "Bramble Hill"}},
                   .rows = {}};
  for (protocol::HistoryRow row : fixture::YearRows()) {
    row[1] = static_cast<double>(static_cast<int64_t>(row[2]) % 2);
    a.rows.push_back(row);
  }
  all->SetAllStats(std::move(a));
  all->Sync();
  pump();
  ASSERT_TRUE(all->ShowsData());

  // An answer that no goal is set yet, so the deadline and level shown afterwards are the window's
  // own proposals.
  all->SetExpGoal("Mai", std::nullopt);
  auto winAt = [&] { return p.Desktop().Window(all->Handle()); };
  // The window's place is asked for again at every click, so a window that has moved is still hit.
  // Moving and clicking share one command, and --sync makes the click wait for the move.
  auto clickAt = [&](gfx::Rect r) {
    return run({"xdotool", "mousemove", "--sync", std::to_string(winAt()->window.x0 + r.x + r.w / 2),
                std::to_string(winAt()->window.y0 + r.y + r.h / 2), "click", "1"});
  };
  // The Goal tab, its date box, then the 20th of the calendar's month.
  ASSERT_EQ(clickAt(all->Layout().tabs[kAllTabGoal]), 0);
  // The chosen tab is kept in the settings, so the wait watches that value; the date box is looked
  // up after it has changed.
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return settings.Get(kAllStatsTab) == kAllTabGoal;
  })) << "the Goal tab did not come";
  // Returns a copy of the rectangle, so the result stays usable after later events rebuild the hit
  // list, and none when nothing matches.
  auto hitOf = [&](std::string_view kind, std::string_view key) -> std::optional<gfx::Rect> {
    for (const ContentHit& hit : all->Content().hits)
      if (hit.kind == kind && hit.key == key) return hit.r;
    return std::nullopt;
  };
  const auto date = hitOf("goal", "date");
  ASSERT_TRUE(date.has_value());
  ASSERT_EQ(clickAt(*date), 0);
  ASSERT_TRUE(WaitFor([&] {
    pump();
    return all->Content().cal.open;
  })) << "the calendar did not open";
  // The deadline rolls 30 days ahead: the calendar shows July 2025.
  const auto day = hitOf("cal", "day:2025-07-20");
  ASSERT_TRUE(day.has_value());
  // Moves without clicking, so that a screenshot taken in between shows the pointer resting on the
  // day. The click further down lands on the same spot.
  ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(winAt()->window.x0 + day->x + day->w / 2),
                 std::to_string(winAt()->window.y0 + day->y + day->h / 2)}),
            0);
  // BD_X11_SHOTS names a folder for the screen as it shows the calendar.
  if (x11::testing::ShotsWanted()) {
    pump();
    ASSERT_TRUE(x11::testing::SaveShot(p, winAt()->window, "allstats-goal.png"));
  }
  ASSERT_EQ(run({"xdotool", "click", "1"}), 0);
  // The kept date is turned back into a day in UTC, the same zone the window was given; another
  // zone could name a neighbouring day.
  EXPECT_TRUE(WaitFor([&] {
    pump();
    return !all->Content().cal.open && GoalDay(settings.Get(kGoalDate), *utc) == "2025-07-20";
  })) << "the day was not picked";
  // Guards the next line, since back() on an empty vector is undefined.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "Mai 47 2025-07-20") << "the level of the last row, 42, and five more";
  win.Close();
  pump();
  all.reset();
}

}  // namespace
}  // namespace bd::statswin
