#include "worldmap/feature.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "feature/testhost.h"
#include "scanner/scanner.h"
#include "testkit/tempdir.h"
#include "worldmap/test_support.h"

namespace bd::worldmap {
namespace {

// A run without windows asks nothing at start, follows the game data's
// revision into the kept views' file at once, and writes the views' last use
// when it stops.
TEST(WorldMapFeature, RevisionAndLastUseReachTheFile) {
  testkit::FakeServer srv;
  testkit::TempDir dir;
  feature::TestHost host;
  host.dataDir = dir.path;
  host.SetServer(test::ClientOf(srv));
  WorldMapFeature f;
  f.Start(host);
  host.Wait();
  EXPECT_TRUE(srv.Requests().empty());

  const auto file = dir.path / kViewsFile;
  f.Views().Put("m", {.view = {}, .ver = "1", .checked = FakeClock::kDefaultStart, .used = {}, .unknown = false});
  protocol::ClientStatus status;
  status.dataRev = "rev-7";
  f.StatusPolled(status);
  ASSERT_TRUE(ReadFile(file).has_value());
  EXPECT_NE(ReadFile(file)->find("\"dataRev\":\"rev-7\""), std::string::npos);
  EXPECT_EQ(f.Views().Peek("m")->checked, WallTime{});

  const WallTime used = FakeClock::kDefaultStart + std::chrono::hours(2);
  ASSERT_TRUE(f.Views().View("m", used).has_value());
  f.Stop();
  MapViews again(file, [] { return std::string(); }, {});
  EXPECT_EQ(again.Peek("m")->used, used);
}

// The reading tick drives the navigation: a map the server cannot name is no
// map, the titles read count for arrival, and the game going away ends it.
TEST(WorldMapFeature, TheReadingTickFollowsTheRoute) {
  testkit::FakeServer srv;
  protocol::Route way{.from = "A", .to = "E", .found = true};
  way.steps = {{.mapId = "A", .mapName = "Alpha"}, {.mapId = "E", .mapName = "Echo"}};
  srv.Handle("GET", "/api/route", testkit::Answer::JSON(wire::Encode(way).dump()));
  feature::TestHost host;
  host.SetServer(test::ClientOf(srv));
  WorldMapFeature f;
  f.Start(host);
  host.Wait();

  scanner::Result read;
  feature::TickFacts facts;
  facts.now = FakeClock::kDefaultStart;
  facts.gameFound = true;
  facts.scanned = true;
  facts.reading = &read;
  auto tick = [&](std::string map, std::string minimized) {
    facts.began += std::chrono::seconds(1);
    facts.mapId = std::move(map);
    read.raw[scanner::kMapMinimized] = std::move(minimized);
    // As the controller ticks: a tick that read the bar is read by the
    // features, then every tick ends.
    if (facts.gameFound) f.Read(facts);
    f.TickEnd(facts);
    host.Wait();
  };
  tick("A", "Victoria Road : Alpha");
  f.Nav().Navigate("E", "Victoria Road : Echo");
  host.Wait();
  ASSERT_EQ(srv.Requests().size(), 1u);
  tick("unknown", "");
  tick("?E", "");
  EXPECT_EQ(f.Nav().Target(), "E");
  tick("A", "Victoria Road : Echo");  // the title shows the target first
  EXPECT_EQ(f.Nav().Target(), "");

  f.Nav().Navigate("E", "Echo");
  EXPECT_EQ(f.Nav().Target(), "E");
  f.GameAway(true);
  EXPECT_EQ(f.Nav().Target(), "");
  facts.gameFound = false;
  tick("", "");
  f.Nav().Navigate("E", "Echo");  // nothing starts while the game is away
  EXPECT_EQ(f.Nav().Target(), "");
  f.Stop();
}

}  // namespace
}  // namespace bd::worldmap
