/*
 * Checks RouteOver against the world read from testdata/standin/world.json, so the cases hold only
 * while that file keeps the map ids they name. One table drives one loop: a case lists the maps
 * passed and the way out of each, and both lists are rebuilt from the answer's steps and compared
 * whole.
 */
#include "routes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/files.h"
#include "base/wire.h"

namespace bd::standin {
namespace {

// A file that cannot be read or decoded fails the expectations but still yields an empty world, so
// the loop below runs on and no empty result is dereferenced.
protocol::WorldMap InventedWorld() {
  auto text = ReadFile(std::filesystem::path(BD_SOURCE_ROOT) / "testdata/standin/world.json");
  EXPECT_TRUE(text.has_value());
  auto world = wire::Unmarshal<protocol::WorldMap>(text ? *text : std::string("{}"));
  EXPECT_TRUE(world.has_value());
  return world ? *world : protocol::WorldMap{};
}

TEST(RouteOver, TheInventedWorld) {
  const protocol::WorldMap world = InventedWorld();
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    bool found, noWay;
    std::vector<std::string> maps;     // the steps' maps in order
    // Ends with an empty entry when a route is found, because the last step is the target and
    // leaves by nothing.
    std::vector<std::string> portals;  // each step's portal, or "ship"
  };
  const Case cases[] = {
      {"next map east", "100000000", "100000001", true, false, {"100000000", "100000001"}, {"east", ""}},
      {"back west", "100000001", "100000000", true, false, {"100000001", "100000000"}, {"west", ""}},
      {"a ship from the harbour", "100000000", "211000000", true, false, {"100000000", "211000000"}, {"ship", ""}},
      {"walk, ride, walk",
       "100000001",
       "211010000",
       true,
       false,
       {"100000001", "100000000", "211000000", "211010000"},
       {"west", "ship", "east", ""}},
      {"already there", "230000000", "230000000", true, false, {"230000000"}, {""}},
      {"no such target", "100000000", "999999999", false, true, {}, {}},
      {"from no known map", "?", "100000001", false, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const protocol::Route r = RouteOver(world, c.from, c.to);
    EXPECT_EQ(r.from, c.from);
    EXPECT_EQ(r.to, c.to);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.noWay, c.noWay);
    std::vector<std::string> maps, portals;
    for (const protocol::RouteStep& s : r.steps) {
      maps.push_back(s.mapId);
      // Transport wins over portal: the ride from 100000000 to 211000000 reads "ship", then an
      // empty string for the arrival.
      portals.push_back(s.transport.empty() ? s.portal : "ship");
      EXPECT_FALSE(s.mapName.empty());
      if (!s.portal.empty()) {
        // Strictly between 0 and 1 on both axes, so a portal on the border itself fails.
        EXPECT_TRUE(s.placed && s.x > 0 && s.x < 1 && s.y > 0 && s.y < 1);
      }
      if (!s.transport.empty()) {
        EXPECT_EQ(s.board.size(), 1u);
      }
    }
    EXPECT_EQ(maps, c.maps);
    EXPECT_EQ(portals, c.portals);
  }
}

}  // namespace
}  // namespace bd::standin
