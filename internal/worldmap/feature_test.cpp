#include "worldmap/feature.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "feature/testhost.h"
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

}  // namespace
}  // namespace bd::worldmap
