#include "worldmap/world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include <fmt/format.h>

#include "base/files.h"
#include "protocol/caps.h"
#include "worldmap/layout.h"
#include "testkit/soon.h"
#include "testkit/tempdir.h"
#include "worldmap/test_support.h"

namespace bd::worldmap {
namespace {

using namespace std::chrono_literals;
using test::Islands;

const WallTime kT0 = FakeClock::kDefaultStart;

// Pictures answers every picture of the world's stores with a small PNG.
void Pictures(testkit::FakeServer& srv) {
  srv.Handle("GET", "/maps/world/", testkit::Answer{.status = 200, .body = test::PNG(4, 3, {200, 100, 50, 255}),
                                                    .contentType = "image/png"},
             testkit::Match::kPrefix);
  srv.Handle("GET", "/images/world/", testkit::Answer{.status = 200, .body = test::PNG(2, 2, {10, 20, 30, 255}),
                                                      .contentType = "image/png"},
             testkit::Match::kPrefix);
}

void Answer(testkit::FakeServer& srv, const protocol::WorldMapAnswer& w, int status = 200) {
  srv.Handle("GET", "/api/kb/worldmap", testkit::Answer::JSON(wire::Marshal(w), status));
}

TEST(World, DueAndNotesFollowTheAnswers) {
  struct Case {
    const char* what;
    // The answers of the asks made at kT0 (none: the server fails with 500).
    std::vector<std::optional<protocol::WorldMapAnswer>> answers;
    std::string note;                   // after the asks
    std::vector<std::pair<std::chrono::seconds, bool>> due;  // time after kT0, due then
  };
  const Case cases[] = {
      {"never asked", {}, std::string(kNoteLoading), {{0s, true}}},
      {"islands: a day", {Islands(2)}, "", {{0s, false}, {23h, false}, {24h, true}}},
      {"failure without data: a minute",
       {std::nullopt},
       std::string(kNoteFailed),
       {{59s, false}, {60s, true}}},
      {"no islands, not available", {Islands(0, false)}, std::string(kNoteUnavailable), {{59s, false}, {60s, true}}},
      {"no islands, on its way", {Islands(0, true)}, std::string(kNoteOnItsWay), {{60s, true}}},
      {"a failure keeps the islands held for a day",
       {Islands(1), std::nullopt},
       "",
       {{1h, false}, {24h, true}}},
      {"an answer without islands keeps the islands held", {Islands(3), Islands(0, false)}, "", {{1h, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::FakeServer srv;
    Pictures(srv);
    testkit::TempDir dir;
    test::Recorder rec;
    World world(dir.path, nullptr, rec.Sink());
    WallTime at = kT0;
    for (const auto& a : c.answers) {
      if (a) {
        Answer(srv, *a);
      } else {
        srv.Handle("GET", "/api/kb/worldmap", testkit::Answer::Text("down", 500));
      }
      world.Ask(*test::ClientOf(srv), at);
      at += 25h;  // the next answer is asked when it is due
    }
    if (!c.answers.empty()) at -= 25h;
    const WorldMapInfo info = world.Info();
    EXPECT_EQ(info.note, c.note);
    EXPECT_EQ(info.regions.empty(), !c.note.empty());
    for (auto [after, due] : c.due) EXPECT_EQ(world.Due(at + after), due) << after.count() << " s";
  }
}

TEST(World, NotDueWhileAFetchRuns) {
  testkit::FakeServer srv;
  srv.Handle("GET", "/api/kb/worldmap",
             testkit::Answer{.status = 200, .body = wire::Marshal(Islands(0)), .delay = 2s});
  World world({}, nullptr, {});
  std::thread ask([&] { world.Ask(*test::ClientOf(srv), kT0); });
  ASSERT_TRUE(testkit::Soon([&] { return srv.Count("GET", "/api/kb/worldmap") == 1; }));
  EXPECT_FALSE(world.Due(kT0 + 48h));
  ask.join();
  EXPECT_TRUE(world.Due(kT0 + 60s));
}

TEST(World, PicturesAreFetchedOnceAndShownByName) {
  testkit::FakeServer srv;
  Pictures(srv);
  protocol::WorldMapAnswer w = Islands(2);
  // References that leave the picture store or make no safe file name are
  // never asked.
  w.regions[1].picture = "elsewhere";
  w.pictures["elsewhere"] = "/maps/../../etc/passwd.png";
  w.pictures["marker-field"] = "/images/world/bad name!.png";
  Answer(srv, w);
  testkit::TempDir dir;
  test::Recorder rec;
  World world(dir.path, nullptr, rec.Sink());
  world.SetOpen(true);
  world.Ask(*test::ClientOf(srv), kT0);

  const WorldMapInfo info = world.Info();
  std::vector<std::string> names;
  for (const auto& [name, pic] : info.pictures) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"marker-cluster", "marker-facility", "marker-spot", "marker-town",
                                             "pic-isle0"}));
  EXPECT_EQ(info.pictures.at("pic-isle0")->Width(), 4);
  const auto reqs = srv.Requests();
  std::vector<std::string> asked;
  for (const auto& r : reqs) asked.push_back(r.path);
  // The islands first, then the markers in their order.
  EXPECT_EQ(asked, (std::vector<std::string>{"/api/kb/worldmap", "/maps/world/isle0.png",
                                             "/images/world/marker-town.png", "/images/world/marker-spot.png",
                                             "/images/world/marker-cluster.png",
                                             "/images/world/marker-facility.png"}));
  EXPECT_FALSE(rec.Maps().empty());

  // Nothing is due again within the day; a new world is not asked either.
  world.Ask(*test::ClientOf(srv), kT0 + 23h);
  EXPECT_EQ(srv.Requests().size(), reqs.size());
  // The pictures were kept: a new run reads them from the folder.
  World again(dir.path, nullptr, {});
  ASSERT_TRUE(again.Preload());
  EXPECT_EQ(again.Info().pictures.size(), 5u);
}

TEST(World, AFailedPictureIsAskedAgainAfterAnHourAndARefetchKeepsItsImage) {
  testkit::FakeServer srv;
  Pictures(srv);
  srv.Handle("GET", "/maps/world/", testkit::Answer::Text("not yet", 500), testkit::Match::kPrefix);
  Answer(srv, Islands(1));
  World world({}, nullptr, {});
  world.Ask(*test::ClientOf(srv), kT0);
  EXPECT_EQ(world.Info().pictures.size(), 5u);  // the markers only
  EXPECT_FALSE(world.NextPicture(kT0 + 59min).has_value());
  EXPECT_EQ(world.NextPicture(kT0 + 1h), "/maps/world/isle0.png");

  Pictures(srv);
  world.Ask(*test::ClientOf(srv), kT0 + 1h);
  EXPECT_EQ(world.Info().pictures.size(), 6u);
  // A day on every picture is due again; a failed refetch keeps the image.
  srv.Handle("GET", "/maps/world/", testkit::Answer::Text("gone", 500), testkit::Match::kPrefix);
  world.Ask(*test::ClientOf(srv), kT0 + 25h);
  EXPECT_EQ(srv.Count("GET", "/maps/world/isle0.png"), 3u);
  EXPECT_EQ(world.Info().pictures.size(), 6u);
}

TEST(World, PreloadTakesTheFileUnlessItHasNoIslands) {
  testkit::TempDir dir;
  ASSERT_TRUE(WriteWorldData(dir.path, Islands(2)).has_value());
  {
    World world(dir.path, nullptr, {});
    ASSERT_TRUE(world.Preload());
    EXPECT_EQ(world.Info().regions.size(), 2u);
    // Asked again a day after the file was written, not at once.
    const WallTime written = *ModTime(dir.path / kWorldFile);
    EXPECT_FALSE(world.Due(written + 23h));
    EXPECT_TRUE(world.Due(written + 24h));
  }
  // A file without islands is never written, and one found is not taken.
  ASSERT_TRUE(WriteWorldData(dir.path, Islands(0)).has_value());
  EXPECT_TRUE(ReadWorldData(dir.path).has_value());
  ASSERT_TRUE(WriteFileAtomic(dir.path / kWorldFile, wire::Marshal(Islands(0)), std::filesystem::perms::owner_all));
  EXPECT_FALSE(ReadWorldData(dir.path).has_value());
  ASSERT_TRUE(WriteFileAtomic(dir.path / kWorldFile, "{not json", std::filesystem::perms::owner_all));
  World world(dir.path, nullptr, {});
  EXPECT_FALSE(world.Preload());
  EXPECT_EQ(world.Info().note, kNoteLoading);
  EXPECT_TRUE(world.Due(kT0));
}

// A hostile world answer is kept in worldmap.json, so whatever it held came
// back at every start: an island of 200,000 or 10^9 pixels sized the window
// past what can be drawn (5.2 GB, then a crash; bad_alloc), a spot near 2^31
// overflowed the hit test, and 50,000 portal points stalled the map. Read
// back, the world is bounded, and its window and hit test stay in range.
TEST(World, AHostileKeptWorldIsBoundedAsItIsRead) {
  testkit::TempDir dir;
  std::string points;
  for (int i = 0; i < 50'000; ++i) points += fmt::format("{}[{},{}]", i ? "," : "", i, 1e300);
  const std::string text = fmt::format(
      R"({{"available":true,"regions":[{{"id":"victoria","label":"{}","picture":"isle0","w":200000,"h":1000000000,)"
      R"("spots":[{{"key":"s","x":2147483600,"y":-2147483600,"type":0,"title":"Henesys",)"
      R"("maps":[{{"id":"100000000","name":"Henesys","kind":1,"w":99999999,"portals":[{}]}}]}}]}}]}})",
      std::string(10'000, 'L'), points);
  ASSERT_TRUE(WriteFileAtomic(dir.path / kWorldFile, text, std::filesystem::perms::owner_all));
  const std::optional<Kept> kept = ReadWorldData(dir.path);
  ASSERT_TRUE(kept.has_value());
  const protocol::WorldRegion& island = kept->data.regions.at(0);
  EXPECT_EQ(island.w, 8'192);
  EXPECT_EQ(island.h, 8'192);
  EXPECT_EQ(island.label.size(), protocol::kLineBytes);
  const protocol::WorldSpot& spot = island.spots.at(0);
  EXPECT_EQ(spot.x, static_cast<int64_t>(protocol::kMaxPicturePixels));
  EXPECT_EQ(spot.y, -static_cast<int64_t>(protocol::kMaxPicturePixels));
  const protocol::WorldEntry& henesys = spot.maps.at(0);
  EXPECT_EQ(henesys.w, static_cast<int64_t>(protocol::kMaxPicturePixels));
  ASSERT_EQ(henesys.portals.size(), 256u);
  EXPECT_EQ(henesys.portals[5], (std::vector<double>{5, protocol::kMaxPicturePixels}));

  WorldMapInfo info;
  info.regions = kept->data.regions;
  for (double size : {0.0, 3.0}) {
    const WorldLayout l = LayoutWorld(info, 0, {1920, 1080, 1920, 1080}, false, size).WithView(1e9, 1e9, 3.05);
    EXPECT_LE(l.w, 2'100) << size;
    EXPECT_LE(l.h, 2'200) << size;
    // The hit test walks the spot's place at the largest zoom without
    // overflowing (the sanitizer build ends on an overflow).
    const gfx::Point c = l.SpotCenter(spot);
    EXPECT_LT(std::abs(c.x), 1'000'000) << size;
    EXPECT_LT(std::abs(c.y), 1'000'000) << size;
    EXPECT_NE(WorldHitAt({}, l.stage.x + 1, l.stage.y + 1, info, l).kind, kHitNone) << size;
  }
}

TEST(World, HereKeepsTheLastMap) {
  World world({}, nullptr, {});
  struct Step {
    std::string id, group;
    bool changed;
    Here want;
  };
  const Step steps[] = {
      {"100", "victoria", true, {"100", "victoria", "100", "victoria"}},
      {"100", "victoria", false, {"100", "victoria", "100", "victoria"}},
      {"100", "ossyria", true, {"100", "ossyria", "100", "ossyria"}},  // the group alone
      {"", "", true, {"", "", "100", "ossyria"}},
      {"200", "victoria", true, {"200", "victoria", "200", "victoria"}},
  };
  for (const Step& s : steps) {
    Here got;
    EXPECT_EQ(world.SetHere(s.id, s.group, &got), s.changed) << s.id;
    EXPECT_EQ(got, s.want) << s.id;
  }
  EXPECT_EQ(world.HereNow(), "200");
}

}  // namespace
}  // namespace bd::worldmap
