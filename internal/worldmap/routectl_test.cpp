/*
 * Drives mapnav's Navigation through whole journeys with a fake server, clock and window side.
 * NavRig supplies the hooks: route requests wait in a queue until Drain runs them, the server
 * answers from a table, and the records posted to the window side are kept for comparison. Tests
 * mostly set an answer, begin a journey, drain, then Tick, which moves the clock and runs one
 * check. The order matters, because an answer has no effect before Drain. The last test adds drawn
 * minimap frames to check the arrow's direction.
 */
#include "mapnav/routectl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <numbers>

#include "applog/log.h"
#include "base/wire.h"
#include "img/codec.h"
#include "testkit/frame_minimapband.h"
#include "testkit/server.h"
#include "testkit/tempdir.h"
#include "worldmap/band.h"
#include "worldmap/test_support.h"

namespace bd::worldmap {

using mapnav::Navigation;
using mapnav::NavInfo;
using mapnav::NavLauncher;
using mapnav::NavSink;
using mapnav::NavTick;

namespace {

using namespace std::chrono_literals;

protocol::RouteStep PlacedStep(std::string id, std::string name, std::string portal, double x, double y) {
  return {
      .mapId = std::move(id), .mapName = std::move(name), .portal = std::move(portal), .x = x, .y = y, .placed = true};
}

// A → B → E, each portal placed on its map's picture.
protocol::Route WayToE(std::string from = "A") {
  // Only from changes with the argument; the steps still start at A. The last step is the target
  // itself and has no portal, so three steps make two hops.
  protocol::Route r{.from = std::move(from), .to = "E", .found = true};
  r.steps = {PlacedStep("A", "Alpha", "a-door", 0.9, 0.5),
             PlacedStep("B", "Bravo", "b-door", 0.5, 0.1),
             {.mapId = "E", .mapName = "Echo"}};
  return r;
}

// A map picture of muted, unevenly textured ground, which the band fit can
// place without doubt.
img::Image NavGround(int w, int h) {
  img::Image im(img::Rect::XYWH(0, 0, w, h));
  uint32_t seed = 4242;
  double v = 100;
  std::vector<double> col(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) {
    seed = seed * 1664525 + 1013904223;
    // The top byte, 0 to 255, becomes a change of -20 to +20, so neighbouring columns differ
    // gradually. From 100, a byte of 255 gives 120 and a byte of 0 gives 80.
    v = std::clamp(v + double(seed >> 24) / 255.0 * 40 - 20, 40.0, 180.0);
    col[size_t(x)] = v;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The wave adds up to 30 either way and shifts with x, so rows differ too; the cap of 200
      // keeps the channels within a byte.
      const double b = std::clamp(col[size_t(x)] + 30 * std::sin(y * 0.2 + x * 0.05), 30.0, 200.0);
      im.Set(x, y, {uint8_t(b * 0.9), uint8_t(b), uint8_t(b * 0.7), 255});
    }
  }
  return im;
}

// NavRig is the navigation with a fake server for routes, a task queue the
// test drains, the band of kept map pictures and a recording window side.
struct NavRig {
  // Time stands still between ticks, which lets the tests compare arrived and noWay with Now() for
  // equality.
  FakeClock clock;
  ScopedClock scoped{clock};
  testkit::FakeServer srv;
  std::shared_ptr<const ctl::Client> client = test::ClientOf(srv);
  testkit::TempDir dir;
  MapViews views{{}, [] { return std::string(); }, {}};
  piclib::Cache cache;
  piclib::Store store{dir.path, nullptr};
  Band band{views, cache, store};

  std::mutex mu;
  std::map<std::string, protocol::Route> routes;  // by target; none answers 500
  std::deque<std::function<void()>> tasks;
  std::vector<NavInfo> shown;
  bool worldOpen = true;
  // A close request is only counted and leaves worldOpen as it was, so a repeated request would
  // show as 2 instead of being hidden by a window already shut.
  int worldCloses = 0, questCloses = 0;
  std::string here = "A";
  bool connected = true;

  // Declared last so that it is destroyed first, while the mutex and fields its hooks and sink use
  // still exist.
  std::unique_ptr<Navigation> nav;

  explicit NavRig(bool ui = true) {
    srv.Handle("GET", "/api/route", [this](const testkit::Request& r) {
      std::lock_guard lock(mu);
      for (const auto& [to, route] : routes) {
        // The target is matched as a prefix because from follows it: "to=E&from=A" finds key E. No
        // key may therefore be the start of another.
        if (r.query.starts_with("to=" + to)) return testkit::Answer::JSON(wire::Encode(route).dump());
      }
      return testkit::Answer::JSON(R"({"error":"no"})", 500);
    });
    NavSink sink{.setNav =
                     [this](NavInfo n) {
                       std::lock_guard lock(mu);
                       shown.push_back(std::move(n));
                     },
                 .worldOpen =
                     [this] {
                       std::lock_guard lock(mu);
                       return worldOpen;
                     },
                 .closeWorldMap =
                     [this] {
                       std::lock_guard lock(mu);
                       ++worldCloses;
                     },
                 .closeQuests =
                     [this] {
                       std::lock_guard lock(mu);
                       ++questCloses;
                     }};
    Navigation::Hooks hooks{
        .server = [this]() -> std::shared_ptr<const ctl::Client> { return connected ? client : nullptr; },
        .startTask =
            [this](std::string name, std::function<void()> fn) {
              EXPECT_EQ(name, "route");
              std::lock_guard lock(mu);
              // Queued, not run, so a test decides when the answer arrives, or stops the journey
              // before it does.
              tasks.push_back(std::move(fn));
            },
        .hereNow = [this] { return here; }};
    nav = std::make_unique<Navigation>(std::move(hooks), &band, std::move(sink), ui);
  }

  void Answer(const std::string& to, protocol::Route r) {
    std::lock_guard lock(mu);
    routes[to] = std::move(r);
  }
  // Drain runs the route tasks asked so far, in order; it tells how many.
  int Drain() {
    int n = 0;
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard lock(mu);
        if (tasks.empty()) return n;
        // Taken out under the lock but run without it: the task's request makes the server handler
        // lock mu, and holding it here would block that handler. Tasks added meanwhile are run and
        // counted too.
        fn = std::move(tasks.front());
        tasks.pop_front();
      }
      fn();
      ++n;
    }
  }
  std::vector<NavInfo> Shown() {
    std::lock_guard lock(mu);
    return shown;
  }
  NavInfo Last() {
    std::lock_guard lock(mu);
    return shown.empty() ? NavInfo{} : shown.back();
  }
  int Closes() {
    std::lock_guard lock(mu);
    return worldCloses;
  }
  int Asked() const { return int(srv.Requests().size()); }

  // Tick is a reading tick 500 ms after the last one, on map, with the
  // titles read and the frame given.
  void Tick(std::string map, std::string expanded = "", std::string minimized = "", img::Image frame = {}) {
    // Advancing first puts each tick exactly on the 500 ms interval at which the step is worked
    // out; after a shorter advance the check would change nothing.
    clock.Advance(500ms);
    NavTick t{.now = Now(),
              .mono = Mono(),
              .mapId = std::move(map),
              .expanded = std::move(expanded),
              .minimized = std::move(minimized)};
    t.frame = [frame] { return frame; };
    nav->Check(t);
  }

  void Keep(const std::string& id, const img::Image& pic) {
    protocol::VistrelView v;
    v.mapId = id;
    v.known = true;
    v.picture = "/maps/" + id + ".png";
    views.Put(id, {.view = v, .ver = "1", .checked = Now(), .used = Now(), .unknown = false});
    ASSERT_TRUE(img::WritePNG(dir.path / (id + ".png"), pic).has_value());
  }
};

TEST(Navigation, FromBeginToArrival) {
  NavRig rig;
  rig.Answer("E", WayToE());
  rig.nav->Navigate("E", "Victoria Road : Echo");
  NavInfo first = rig.Last();
  EXPECT_TRUE(first.active);
  EXPECT_EQ(first.line, "Finding the way\u2026");
  EXPECT_TRUE(first.busy);
  EXPECT_EQ(first.step, 0);
  EXPECT_EQ(first.targetId, "E");
  EXPECT_EQ(first.route, nullptr);

  rig.Tick("A");  // the answer is still on its way
  EXPECT_EQ(rig.Last().line, "Finding the way\u2026");
  EXPECT_EQ(rig.Closes(), 0);
  ASSERT_EQ(rig.Drain(), 1);
  ASSERT_EQ(rig.Asked(), 1);
  EXPECT_EQ(rig.srv.Requests()[0].query, "to=E&from=A");

  // Without a minimap the arrow spins, but the way is known: the world map
  // closes on this first tick and never again.
  rig.Tick("A");
  NavInfo step = rig.Last();
  EXPECT_EQ(step.line, "Open the minimap to see the way");
  EXPECT_EQ(step.step, 0);
  EXPECT_EQ(step.next, "Bravo");
  EXPECT_EQ(step.left, 2);
  ASSERT_NE(step.route, nullptr);
  EXPECT_EQ(step.route->hops.size(), 2u);
  EXPECT_EQ(rig.Closes(), 1);
  const size_t posts = rig.Shown().size();
  rig.Tick("A");
  EXPECT_EQ(rig.Shown().size(), posts);  // unchanged: nothing posted
  EXPECT_EQ(rig.Closes(), 1);

  rig.Tick("B");
  EXPECT_EQ(rig.Last().step, 1);
  EXPECT_EQ(rig.Last().next, "Echo");
  EXPECT_EQ(rig.Last().left, 1);

  // Arrival by title while the status still names Bravo.
  rig.Tick("B", "Victoria Road\nEcho");
  const std::vector<NavInfo> all = rig.Shown();
  ASSERT_GE(all.size(), 2u);
  EXPECT_FALSE(all[all.size() - 2].active);  // the stop's empty record
  EXPECT_FALSE(all.back().active);
  EXPECT_EQ(all.back().arrived, Now());
  EXPECT_EQ(rig.nav->Target(), "");
  rig.Tick("E");
  EXPECT_EQ(rig.Shown().size(), all.size());  // idle
  EXPECT_EQ(rig.Asked(), 1);
}

TEST(Navigation, StartingOnTheTargetArrivesOnTheNextTick) {
  NavRig rig;
  rig.here = "E";
  // The queued request is never drained here, so arrival needs only the map id and no route.
  rig.nav->Navigate("E", "Echo");
  EXPECT_EQ(rig.Last().line, "Finding the way\u2026");
  rig.Tick("E");
  EXPECT_EQ(rig.Last().arrived, Now());
}

TEST(Navigation, TheLauncherClosesOnlyOnceAFoundWayIsSeen) {
  struct Case {
    const char* what;
    bool open;
    NavLauncher launcher;
    bool found;
    int worldCloses, questCloses;
  };
  const Case cases[] = {
      {"world map open", true, NavLauncher::kWorldMap, true, 1, 0},
      {"world map already closed", false, NavLauncher::kWorldMap, true, 0, 0},
      {"no way found", true, NavLauncher::kWorldMap, false, 0, 0},
      {"from the quests", true, NavLauncher::kQuests, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavRig rig;
    rig.worldOpen = c.open;
    // Without a stored route the server answers 500, so this case covers a failed request rather
    // than a no-way reply.
    if (c.found) rig.Answer("E", WayToE());
    rig.nav->Begin("E", "Echo", std::nullopt, "", c.launcher);
    rig.Drain();
    rig.Tick("A");
    // A found way later (asked from another map) does not close it either.
    rig.Answer("E", WayToE("B"));
    // In the failed case B is a new map, so the route is asked for again and now found; the
    // launcher must still stay open.
    rig.Tick("B");
    rig.Drain();
    rig.Tick("B");
    EXPECT_EQ(rig.worldCloses, c.worldCloses);
    EXPECT_EQ(rig.questCloses, c.questCloses);
  }
}

TEST(Navigation, AGivenRouteIsUsedWithoutAsking) {
  NavRig rig;
  // The route is already in the first post and no task is queued, so the next tick alone sees the
  // found way and closes the quests.
  rig.nav->Begin("E", "Echo", WayToE(), "A", NavLauncher::kQuests);
  EXPECT_EQ(rig.Last().line, "Finding the way\u2026");
  ASSERT_NE(rig.Last().route, nullptr);
  rig.Tick("A");
  EXPECT_EQ(rig.Last().step, 0);
  EXPECT_EQ(rig.questCloses, 1);
  EXPECT_EQ(rig.Drain(), 0);
  EXPECT_EQ(rig.Asked(), 0);
}

TEST(Navigation, AnAnswerAfterAStopOrANewBeginChangesNothing) {
  NavRig rig;
  rig.Answer("E", WayToE());
  // Both routes run through A and B and differ only in the last step, so the next map seen from B
  // tells which one is in use.
  protocol::Route toF = WayToE();
  toF.to = "F";
  toF.steps.back() = {.mapId = "F", .mapName = "Foxtrot"};
  rig.Answer("F", toF);

  rig.nav->Navigate("E", "Echo");
  rig.nav->Stop();
  const size_t posts = rig.Shown().size();
  // The task still runs after Stop; its answer must be dropped, leaving the post count unchanged.
  EXPECT_EQ(rig.Drain(), 1);
  EXPECT_EQ(rig.Shown().size(), posts);
  rig.Tick("A");
  EXPECT_EQ(rig.Shown().size(), posts);
  EXPECT_FALSE(rig.Last().active);

  rig.nav->Navigate("E", "Echo");
  rig.nav->Navigate("F", "Foxtrot");  // a new begin resets the request in flight
  // Both tasks run, E's first, and the late answer for E must not take the place of F's journey.
  EXPECT_EQ(rig.Drain(), 2);
  EXPECT_FALSE(rig.nav->Asking());
  rig.Tick("B");
  EXPECT_EQ(rig.Last().targetId, "F");
  EXPECT_EQ(rig.Last().next, "Foxtrot");
}

TEST(Navigation, NoWayEndsItWithTheSpecialMapNote) {
  struct Case {
    bool special;
    std::string note;
    std::chrono::nanoseconds fade;
  };
  const Case cases[] = {{true, "Get out of the special map and try again.", 5s}, {false, "", 0s}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.special);
    NavRig rig;
    // Here noWay is a proper answer from the server, unlike the 500 in other tests, and it ends
    // the journey instead of leaving the target set.
    rig.Answer("E", protocol::Route{.from = "A", .to = "E", .noWay = true, .special = c.special});
    applog::ScopedLogCapture logs;
    rig.nav->Navigate("E", "Echo");
    rig.Drain();
    rig.Tick("A");
    const NavInfo n = rig.Last();
    EXPECT_FALSE(n.active);
    EXPECT_EQ(n.noWay, Now());
    EXPECT_EQ(n.noWayNote, c.note);
    EXPECT_EQ(n.noWayFade, c.fade);
    EXPECT_EQ(rig.nav->Target(), "");
    EXPECT_EQ(rig.worldCloses, 0);
    EXPECT_NE(logs.Text().find("navigation: no way from A to E"), std::string::npos);
  }
}

TEST(Navigation, AskingAgainFollowsTheThirtySecondRule) {
  NavRig rig;
  rig.connected = false;
  rig.nav->Navigate("E", "Echo");
  rig.Tick("A");
  EXPECT_EQ(rig.Drain(), 0);  // not connected: nothing asked, still finding
  EXPECT_EQ(rig.Last().line, "Finding the way\u2026");
  rig.connected = true;
  rig.Answer("E", WayToE());
  // The try without a connection starts no wait, so this tick, 500 ms later, asks at once.
  rig.Tick("A");
  EXPECT_EQ(rig.Drain(), 1);

  // Off the route: asked at once, then not again from there within 30 s.
  rig.Tick("Z");
  EXPECT_EQ(rig.Last().line, "Off the route: finding a new way\u2026");
  EXPECT_EQ(rig.Drain(), 1);
  // The server keeps sending the route from A, so Z stays off it. Counted from the request on the
  // first Z tick, 58 ticks make 29 s, and the two after them reach 29.5 s and 30 s, when the next
  // request is due.
  for (int i = 0; i < 58; ++i) rig.Tick("Z");  // 29 s
  EXPECT_EQ(rig.Drain(), 0);
  rig.Tick("Z");
  rig.Tick("Z");
  EXPECT_EQ(rig.Drain(), 1);
  EXPECT_EQ(rig.Asked(), 3);
}

TEST(Navigation, AFailedRequestIsNotFoundFromThatMapOnly) {
  NavRig rig;  // no route answers: every request fails
  applog::ScopedLogCapture logs;
  rig.nav->Navigate("E", "Echo");
  rig.Drain();
  EXPECT_NE(logs.Text().find("client: route to E: "), std::string::npos);
  // Fifty seconds is well past the 30 s wait, so a failure holds for as long as the map stays the
  // same.
  for (int i = 0; i < 100; ++i) rig.Tick("A");  // 50 s on the same map
  EXPECT_EQ(rig.Last().line, "No known way from here");
  EXPECT_EQ(rig.Drain(), 0);
  rig.Tick("B");
  EXPECT_EQ(rig.Drain(), 1);
  EXPECT_EQ(rig.srv.Requests().back().query, "to=E&from=B");
}

TEST(Navigation, ATitleOfAnotherMapShowsReading) {
  NavRig rig;
  rig.Answer("E", WayToE());
  rig.nav->Navigate("E", "Victoria Road : Echo");
  rig.Drain();
  rig.Tick("A", "Victoria Road\nAlpha");
  EXPECT_EQ(rig.Last().step, 0);
  // The title has changed while the status still says A. The note holds until the status moves on,
  // even though the title never names Bravo.
  rig.Tick("A", "Perion\nRocky Pass");
  EXPECT_EQ(rig.Last().line, "Reading the new map\u2026");
  EXPECT_TRUE(rig.Last().busy);
  rig.Tick("B", "Perion\nRocky Pass");  // the status names the new map
  EXPECT_EQ(rig.Last().step, 1);
}

TEST(Navigation, TheStepIsWorkedOutEvery500ms) {
  NavRig rig;
  rig.Answer("E", WayToE());
  rig.nav->Navigate("E", "Echo");
  rig.Drain();
  rig.Tick("A");
  EXPECT_EQ(rig.Last().step, 0);
  // The clock is not moved; only mono is set ahead. The check at 499 ms must not restart the
  // interval, or the one at 500 ms would come just 1 ms after it and be skipped.
  NavTick early{.now = Now(), .mono = Mono() + 499ms, .mapId = "B"};
  rig.nav->Check(early);
  EXPECT_EQ(rig.Last().step, 0);
  NavTick due{.now = Now(), .mono = Mono() + 500ms, .mapId = "B"};
  rig.nav->Check(due);
  EXPECT_EQ(rig.Last().step, 1);
}

TEST(Navigation, WithoutWindowsNothingIsShownOrClosed) {
  NavRig rig(false);
  rig.Answer("E", WayToE());
  rig.nav->Navigate("E", "Echo");
  rig.Drain();
  rig.Tick("A");
  EXPECT_TRUE(rig.Shown().empty());
  EXPECT_EQ(rig.worldCloses, 0);
  EXPECT_EQ(rig.nav->Target(), "E");
}

TEST(Navigation, NothingStartsWhileTheGameIsAway) {
  NavRig rig;
  // Navigate is dropped outright: no post, no target and no queued request.
  rig.nav->SetGameGone(true);
  rig.nav->Navigate("E", "Echo");
  EXPECT_TRUE(rig.Shown().empty());
  EXPECT_EQ(rig.nav->Target(), "");
  EXPECT_EQ(rig.Drain(), 0);
}

// The arrow on synthetic frames: the dot over a textured map picture shown
// at a known band, and the portal placed on the picture so that, inside the
// minimap, it lies in each of the eight directions from the dot.
TEST(Navigation, TheArrowPointsIntoAllEightSectors) {
  NavRig rig;
  const img::Image pic = NavGround(700, 100);
  rig.Keep("A", pic);
  applog::ScopedLogCapture logs;
  for (int d = 0; d < 8; ++d) {
    SCOPED_TRACE(d);
    testkit::MinimapBandFrameLook frameLook;
    frameLook.band = {pic, 0.4};
    frameLook.u = 0.5;
    frameLook.v = 0.5;
    auto f = testkit::DrawMinimapBandFrame(frameLook);
    ASSERT_TRUE(f.has_value()) << f.error().Message();
    const testkit::MinimapBandGeometry& g = f->geometry;
    // The portal 30 pixels from the dot in direction d, as a place on the
    // whole picture.
    const double a = d * std::numbers::pi / 4;
    // Directions count clockwise from up: d = 2 is 90 degrees, so 30 pixels right and none down.
    // Screen y grows downwards, hence the minus before the cosine. wx and wy are shares of the
    // minimap area.
    const double wx = (f->dot.x + 30 * std::sin(a) - g.area.x0) / double(g.area.Dx());
    const double wy = (f->dot.y - 30 * std::cos(a) - g.area.y0) / double(g.area.Dy());
    // The minimap shows a stretch of the scaled picture starting at offset. With offset 50, an
    // area 200 wide and a scaled width of 500, wx 0.5 gives (50 + 100) / 500 = 0.3. wy is used as
    // it is, since the band spans the full height.
    const double px = (g.offset + wx * g.area.Dx()) / double(g.scaledW);
    protocol::Route r = WayToE();
    r.steps[0] = PlacedStep("A", "Alpha", "a-door", px, wy);
    rig.nav->Begin("E", "Echo", r, "A", NavLauncher::kNone);
    rig.Tick("A", "", "", f->image);
    EXPECT_EQ(rig.Last().dir, d);
    EXPECT_FALSE(rig.Last().near);
    EXPECT_EQ(rig.Last().line, "Portal: a-door");
    const size_t posts = rig.Shown().size();
    rig.Tick("A", "", "", f->image);  // the same picture: nothing new
    EXPECT_EQ(rig.Shown().size(), posts);
  }
  // Every change of direction is logged once, with the band the fit found.
  const std::vector<std::string> lines = logs.Lines();
  const auto logged = std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.starts_with("navigation: map A, dot "); });
  // Sixteen ticks ran, two for each direction, but the second of each pair logs nothing.
  EXPECT_EQ(logged, 8);
  EXPECT_NE(logs.Text().find("(match true"), std::string::npos);

  // At the portal: near, no arrow.
  testkit::MinimapBandFrameLook frameLook;
  frameLook.band = {pic, 0.4};
  auto f = testkit::DrawMinimapBandFrame(frameLook);
  ASSERT_TRUE(f.has_value());
  const testkit::MinimapBandGeometry& g = f->geometry;
  // The portal takes the dot's own x, so no sideways distance is left; a dir of -1 means no arrow.
  const double wx = (f->dot.x - g.area.x0) / double(g.area.Dx());
  protocol::Route r = WayToE();
  r.steps[0] = PlacedStep("A", "Alpha", "a-door", (g.offset + wx * g.area.Dx()) / double(g.scaledW), 0.5);
  rig.nav->Begin("E", "Echo", r, "A", NavLauncher::kNone);
  rig.Tick("A", "", "", f->image);
  EXPECT_TRUE(rig.Last().near);
  EXPECT_EQ(rig.Last().dir, -1);
}

}  // namespace
}  // namespace bd::worldmap
