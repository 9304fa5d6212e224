/*
 * Checks the route-following rules on hand-made data, without a game window or a server. Sample
 * builds one seven-step route, and a table pairs a current map, a title and a minimap reading with
 * the record NavInfoOf must give back. Lambdas stand in for the title and minimap readers, and the
 * minimap one counts its calls. The title tests run plain strings through the resolver's own
 * likeness functions, so a change there or in the thresholds can turn their rows.
 */
#include "mapnav/routefollow.h"

#include <gtest/gtest.h>

namespace bd::mapnav {
namespace {

// Placed and without a transport: NavInfoOf reads the minimap only for such a step, and RouteHops
// marks its hop as walked. x and y are fractions of the map's whole picture.
protocol::RouteStep WalkedStep(std::string id, std::string name, std::string portal, double x, double y) {
  return {
      .mapId = std::move(id), .mapName = std::move(name), .portal = std::move(portal), .x = x, .y = y, .placed = true};
}

// Alpha is met twice; Charlie is a ride with a stop of its own ("S"); Delta's
// portal has no place; the last step, Echo, is a ride too (boarded at "L").
protocol::Route Sample() {
  // The target must equal the last step's mapId, because NavInfoOf takes that id straight to the
  // last index. Counted from 0, A stands at 0 and 4, and E at 6.
  protocol::Route r{.from = "A", .to = "E", .found = true};
  r.steps = {
      WalkedStep("A", "Alpha", "a-east", 0.8, 0.5),
      WalkedStep("B", "Bravo", "b-up", 0.25, 0.25),
      {.mapId = "C", .mapName = "Charlie", .transport = "Ship", .how = "Take the ship at the dock", .board = {"S"}},
      {.mapId = "D", .mapName = "Delta", .portal = "d-door"},
      WalkedStep("A", "Alpha", "a-west", 0.1, 0.5),
      WalkedStep("F", "Foxtrot", "f-gate", 0.5, 0.5),
      {.mapId = "E", .mapName = "Echo", .transport = "Balloon", .how = "Ride the balloon", .board = {"L"}},
  };
  return r;
}

// What the minimap shows in a case: closed, or open with the dot and the
// map whose picture fits (none: "") with its band.
struct Mini {
  // Becomes MinimapRead::ok; while false, a walked step can only ask for the minimap to be opened.
  bool open = false;
  double x = 0.5, y = 0.5;
  const char* fits = "";
  // Left out, it stands for the whole picture, so a portal keeps its own fractions.
  navigate::Band band{};
};

TEST(NavInfoOf, EveryBranch) {
  const protocol::Route sample = Sample();
  // Its from is A, so standing on A must not ask again, while standing on B must.
  const protocol::Route notFound{.from = "A", .to = "E"};
  // Standing on E takes the branch for the route's end, where a count of 0 has to be caught before
  // count - 1 is used as an index.
  const protocol::Route stepless{.from = "A", .to = "E", .found = true};
  // The defaults are the values NavInfoOf starts from, so a row names only what its branch
  // changes.
  struct Want {
    std::string line;
    bool busy = false, ask = false;
    // -1 means no step and no direction; the busy and on-board answers that return early leave
    // both so.
    int step = -1, dir = -1;
    bool near = false;
    std::string next{};
    int left = 0;
    // How often the minimap may be read: 0 for rides, portals without a place and early returns,
    // otherwise 1.
    int reads = 0;
  };
  struct Case {
    const char* what;
    bool have, asking;
    std::string here;
    std::string titleShows;  // the map name the titles show
    Mini mini;
    const protocol::Route* route;
    Want want;
  };
  // With seven steps, left is 6 minus the step, so the later A at step 4 leaves 2. In these rows
  // dir 2 is right, 4 down and 6 left. Where the band moves the portal, its x of 0.1 becomes (0.1
  // - 0) / 0.5 = 0.2, right of the dot at 0.15, hence 2; on the whole picture 0.1 lies left of the
  // same dot, hence 6.
  const Case cases[] = {
      {"no route yet: ask",
       false,
       false,
       "A",
       "",
       {},
       &sample,
       {.line = "Finding the way\u2026", .busy = true, .ask = true}},
      {"no route, one in flight", false, true, "A", "", {}, &sample, {.line = "Finding the way\u2026", .busy = true}},
      {"no route, map not read", false, false, "", "", {}, &sample, {.line = "Finding the way\u2026", .busy = true}},
      {"not found, same map", true, false, "A", "", {}, &notFound, {.line = "No known way from here", .busy = true}},
      {"not found, another map",
       true,
       false,
       "B",
       "",
       {},
       &notFound,
       {.line = "No known way from here", .busy = true, .ask = true}},
      {"map not read", true, false, "", "", {}, &sample, {.line = "Map not read yet\u2026", .busy = true}},
      {"met twice: the later step",
       true,
       false,
       "A",
       "",
       {.open = true, .x = 0.5, .fits = "A"},
       &sample,
       {.line = "Portal: a-west", .step = 4, .dir = 6, .next = "Foxtrot", .left = 2, .reads = 1}},
      {"the band moves the portal",
       true,
       false,
       "A",
       "",
       {.open = true, .x = 0.15, .fits = "A", .band = {0, 0, 0.5, 1}},
       &sample,
       {.line = "Portal: a-west", .step = 4, .dir = 2, .next = "Foxtrot", .left = 2, .reads = 1}},
      {"no fit: the whole picture",
       true,
       false,
       "A",
       "",
       {.open = true, .x = 0.15},
       &sample,
       {.line = "Portal: a-west", .step = 4, .dir = 6, .next = "Foxtrot", .left = 2, .reads = 1}},
      {"near the portal",
       true,
       false,
       "A",
       "",
       {.open = true, .x = 0.11, .y = 0.5, .fits = "A"},
       &sample,
       {.line = "Portal: a-west", .step = 4, .near = true, .next = "Foxtrot", .left = 2, .reads = 1}},
      {"next map already on the minimap",
       true,
       false,
       "A",
       "",
       {.open = true, .x = 0.5, .y = 0.1, .fits = "F"},
       &sample,
       {.line = "Portal: f-gate", .step = 5, .dir = 4, .next = "Echo", .left = 1, .reads = 1}},
      {"minimap closed",
       true,
       false,
       "B",
       "",
       {},
       &sample,
       {.line = "Open the minimap to see the way", .busy = true, .step = 1, .next = "Charlie", .left = 5, .reads = 1}},
      {"a ride: its instruction, no minimap",
       true,
       false,
       "C",
       "",
       {.open = true},
       &sample,
       {.line = "Take the ship at the dock", .step = 2, .next = "Delta", .left = 4}},
      {"portal not placed",
       true,
       false,
       "D",
       "",
       {.open = true},
       &sample,
       {.line = "Find the way to Alpha (not on the minimap)", .step = 3, .next = "Alpha", .left = 3}},
      {"catching up by title",
       true,
       false,
       "B",
       "Charlie",
       {.open = true},
       &sample,
       {.line = "Take the ship at the dock", .step = 2, .next = "Delta", .left = 4}},
      {"no catching up onto the last step",
       true,
       false,
       "F",
       "Echo",
       {.open = true, .fits = "F"},
       &sample,
       {.line = "Portal: f-gate", .step = 5, .near = true, .next = "Echo", .left = 1, .reads = 1}},
      {"on board",
       true,
       false,
       "S",
       "",
       {.open = true},
       &sample,
       {.line = "On board: Ship", .next = "Delta", .left = 4}},
      {"on board the last ride", true, false, "L", "", {.open = true}, &sample, {.line = "On board: Balloon"}},
      {"at the target", true, false, "E", "", {.open = true}, &sample, {.line = "Ride the balloon", .step = 6}},
      {"off the route",
       true,
       false,
       "Z",
       "",
       {},
       &sample,
       {.line = "Off the route: finding a new way\u2026", .busy = true, .ask = true}},
      {"off the route, one in flight",
       true,
       true,
       "Z",
       "",
       {},
       &sample,
       {.line = "Off the route: finding a new way\u2026", .busy = true}},
      {"found without steps at its end",
       true,
       false,
       "E",
       "",
       {},
       &stepless,
       {.line = "Finding the way\u2026", .busy = true, .ask = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted afresh for each row, so one row's reads cannot hide in another's.
    int reads = 0;
    auto minimap = [&]() {
      ++reads;
      MinimapRead r;
      r.ok = c.mini.open;
      r.x = c.mini.x;
      r.y = c.mini.y;
      // Only the size, 200 by 100, reaches navigate::Direction; the corner is off zero and must
      // not matter, as the dot is already given in fractions.
      r.pic = img::Rect::XYWH(10, 40, 200, 100);
      // Captures the row and not r, which is gone once this reading is returned. The fit may be
      // asked twice in one reading: when F fits while the status says A, step 4 fails, step 5
      // succeeds, and the read count stays 1.
      r.fit = [&c](std::string_view id) {
        navigate::FitResult f;
        if (id == c.mini.fits) {
          f.band = c.mini.band;
          // Set only for the matching map; otherwise the result stays unsuccessful and NavInfoOf
          // tries the next walked step or keeps the whole picture.
          f.fit.ok = true;
        }
        return f;
      };
      return r;
    };
    auto titleIs = [&c](std::string_view map) { return !c.titleShows.empty() && map == c.titleShows; };
    // The target's name differs from the last step's "Echo", which shows that it is passed through
    // and not taken from the route.
    const NavWorked w = NavInfoOf("Echo town", c.have, c.asking, c.here, titleIs, minimap, *c.route);
    EXPECT_TRUE(w.info.active);
    EXPECT_EQ(w.info.target, "Echo town");
    EXPECT_EQ(w.info.line, c.want.line);
    EXPECT_EQ(w.info.busy, c.want.busy);
    EXPECT_EQ(w.ask, c.want.ask);
    EXPECT_EQ(w.info.step, c.want.step);
    EXPECT_EQ(w.info.dir, c.want.dir);
    EXPECT_EQ(w.info.near, c.want.near);
    EXPECT_EQ(w.info.next, c.want.next);
    EXPECT_EQ(w.info.left, c.want.left);
    EXPECT_EQ(reads, c.want.reads);
  }
}

TEST(RouteHops, OnlyAFoundRouteWithAWay) {
  const protocol::Route r = Sample();
  auto hops = RouteHops(r);
  ASSERT_NE(hops, nullptr);
  // Seven steps give six hops: the last step starts no hop and appears only as the sixth one's
  // next.
  ASSERT_EQ(hops->hops.size(), 6u);
  const NavHop& first = hops->hops[0];
  EXPECT_EQ(first.mapId, "A");
  EXPECT_EQ(first.portal, "a-east");
  EXPECT_EQ(first.next, "B");
  EXPECT_DOUBLE_EQ(first.x, 0.8);
  EXPECT_TRUE(first.walk);
  EXPECT_FALSE(hops->hops[2].walk);  // a ride
  EXPECT_FALSE(hops->hops[3].walk);  // no place
  EXPECT_EQ(hops->hops[5].next, "E");

  // Each copy breaks one of the three conditions and keeps the others, so every guard is tested by
  // itself.
  protocol::Route noWay = r;
  noWay.noWay = true;
  protocol::Route one = r;
  one.steps.resize(1);
  protocol::Route lost = r;
  lost.found = false;
  for (const protocol::Route* none : {&noWay, &one, &lost}) EXPECT_EQ(RouteHops(*none), nullptr);
}

TEST(ArrivedByTitle, StreetMapAndNumbers) {
  struct Case {
    const char* expanded;
    const char* minimized;
    const char* name;
    bool arrived;
  };
  // A name with a street is split at " : ", so "Victoria Road : Henesys" is compared as "Victoria
  // Road Henesys" and, for a minimized title without a colon, as "Henesys". A plain name serves as
  // both forms, which is why a title with a street does not match it. Likeness alone is not
  // enough: the Ant Tunnel 2 and 3 rows differ by a single digit and must fail.
  const Case cases[] = {
      {"Victoria Road\nHenesys", "", "Victoria Road : Henesys", true},
      {"Victoria Roaf\nHenesys", "", "Victoria Road : Henesys", true},  // one letter misread
      {"Victoria Road\nEllinia", "", "Victoria Road : Henesys", false},
      {"Sleepywood\nAnt Tunnel 2", "", "Sleepywood : Ant Tunnel 3", false},  // numbers differ
      {"Sleepywood\nAnt Tunnel 3", "", "Sleepywood : Ant Tunnel 3", true},
      {"", "Henesys", "Victoria Road : Henesys", true},  // minimized, map part only
      {"", "Henesy", "Victoria Road : Henesys", false},  // the short name is held to 0.95
      {"", "Ant Tunnel 2", "Sleepywood : Ant Tunnel 3", false},
      {"", "Victoria Road : Henesys", "Victoria Road : Henesys", true},  // minimized with its street
      {"", "Victoria Road : Ellinia", "Victoria Road : Henesys", false},
      {"", "Victoria Road : Henesys", "Henesys", false},  // a plain name against a full title
      {"Victoria Road\nHenesys", "", "Henesys", false},
      {"  ", "Henesys", "Henesys", true},
      {" ", "  ", "Henesys", false},
      {"Victoria Road\nEllinia", "Henesys", "Victoria Road : Henesys", true},  // the minimized title decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.expanded << " | " << c.minimized << " | " << c.name);
    EXPECT_EQ(ArrivedByTitle(c.expanded, c.minimized, c.name), c.arrived);
  }
}

TEST(TitleMoved, OnlyAnotherMapsTitle) {
  struct Case {
    const char* seen;
    const char* now;
    bool moved;
  };
  // Likeness under 0.7 means moved. Unlike ArrivedByTitle there is no second check for numbers, so
  // neighbours that differ by a digit count as the same map. A blank title on either side proves
  // nothing and gives false.
  const Case cases[] = {
      {"Victoria Road\nHenesys", "Victoria Road\nHenesys", false},
      {"Victoria Road\nHenesys", "Victoria Roaf\nHenesy", false},  // a misread is the same map
      {"Victoria Road\nHenesys", "El Nath\nOrbis Tower", true},
      {"Sleepywood : Ant Tunnel 2", "Sleepywood : Ant Tunnel 3", false},  // a numbered neighbour: left to the status
      {"Victoria Road : Henesys", "Victoria Road : Ellinia", true},
      {"Henesys", "Ellinia", true},
      {"", "Ellinia", false},
      {"Henesys", "  ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.seen << " -> " << c.now);
    EXPECT_EQ(TitleMoved(c.seen, c.now), c.moved);
  }
}

}  // namespace
}  // namespace bd::mapnav
