/*
 * Runs the favourites requests against a fake HTTP server, with real threads as tasks and a
 * recorder as the sink. The first test checks the wording of the notes for each kind of failure.
 * The others drive requests through a rig and compare what the sink was shown with what the server
 * received. Tasks must be joined before either is read, which the rig's Do and Join take care of.
 */
#include "worldmap/favourites.h"

#include <gtest/gtest.h>

#include <thread>

#include "protocol/account.h"
#include "testkit/soon.h"
#include "worldmap/test_support.h"

namespace bd::worldmap {
namespace {

using namespace std::chrono_literals;

// Failed is the error the client gives for an answer of status and body.
Error Failed(int status, std::string body) {
  // The error comes out of a real client call, so the notes are tested on what the client makes of
  // a status and body, not on an error built by hand.
  testkit::FakeServer srv;
  srv.Handle("PUT", "/api/favourites/m", testkit::Answer::Text(std::move(body), status));
  auto r = test::ClientOf(srv)->StarFavourite("m", std::nullopt);
  EXPECT_FALSE(r.has_value());
  return r.error();
}

TEST(Notes, TheStatusDecidesNeverTheDigitsOfAText) {
  struct Case {
    const char* what;
    Error err;
    int64_t max;
    std::string fav, share;
  };
  const std::string plainFav = "The server could not be reached: try again.";
  const std::string plainShare = "Not shared: try again in a moment.";
  // Each row calls Failed where it needs a status; the last one builds a plain Error, which
  // carries no HTTP status at all, to stand for a connection that failed.
  const Case cases[] = {
      {"full, no list yet", Failed(409, "favourites full"), 0, "Favourites are full (20): remove one first.",
       "Sharing needs a server with sign-in."},
      {"full names the server's limit", Failed(409, "list is FULL"), 35, "Favourites are full (35): remove one first.",
       "Sharing needs a server with sign-in."},
      {"409 about the world", Failed(409, "sender world unknown"), 0, plainFav,
       "Play the character you share from first, so Brannockdale knows your world."},
      {"403", Failed(403, "sign in"), 0, "Sign in to keep favourites.", plainShare},
      {"404", Failed(404, "no such map"), 0, "The server does not know this map.",
       "This map is not known to the server."},
      {"405", Failed(405, ""), 0, "The server does not know this map.", "This map is not known to the server."},
      {"429", Failed(429, "slow down"), 0, plainFav, "Too many shares this hour: try again later."},
      {"400", Failed(400, "bad names"), 0, plainFav, "Name 1 to 10 characters, commas between them."},
      {"a 500 whose body says 409 full world", Failed(500, "upstream said 409 full world 429 400 404"), 0, plainFav,
       plainShare},
      {"a port of 4000 in a transport error", Error("connect 127.0.0.1:4000: 409 refused, 429 full world"), 0,
       plainFav, plainShare},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FavNote(c.err, c.max), c.fav) << c.what;
    EXPECT_EQ(ShareNote(c.err), c.share) << c.what;
  }
}

// Member order matters: the client is made from srv, and favs is handed the recorder's sink, so
// both must exist first.
struct FavRig {
  testkit::FakeServer srv;
  test::Recorder rec;
  std::shared_ptr<const ctl::Client> client = test::ClientOf(srv);
  std::mutex mu;
  std::vector<std::thread> tasks;
  // The client is looked up at every run, so a test can take it away later by setting it to null.
  Favourites favs{[this] { return client; },
                  [this](std::string, std::function<void()> fn) {
                    std::lock_guard lock(mu);
                    tasks.emplace_back(std::move(fn));
                  },
                  rec.Sink()};
  // Destroying a thread that is still joinable ends the program, and the tasks use favs, so they
  // are joined before any member goes.
  ~FavRig() { Join(); }
  void Join() {
    std::vector<std::thread> t;
    {
      std::lock_guard lock(mu);
      // The threads are moved out first and joined without the lock, so a task that started
      // another one could still get the mutex.
      t.swap(tasks);
    }
    for (auto& th : t) th.join();
  }
  // Do runs one request to its end.
  void Do(FavOp op) {
    favs.Request(std::move(op));
    Join();
  }
};

// Builds the body of a good answer; max is the limit the server names in it.
std::string List(std::vector<std::string> ids, int64_t max = 25) {
  protocol::Favourites f;
  f.max = max;
  for (auto& id : ids) f.maps.push_back({.mapId = id, .alias = "", .addedAt = 1, .name = "Map " + id});
  return wire::Marshal(f);
}

std::vector<std::string> Ids(const WorldFavourites& f) {
  std::vector<std::string> out;
  for (const auto& m : f.maps) out.push_back(m.mapId);
  return out;
}

// The star is asked first but answered a second later, after the unstar's answer has been shown.
TEST(Favourites, ASlowOlderAnswerNeverUndoesALaterOne) {
  FavRig rig;
  rig.srv.Handle("PUT", "/api/favourites/m",
                 testkit::Answer{.status = 200, .body = List({"a", "m"}), .delay = 1s});
  rig.srv.Handle("DELETE", "/api/favourites/m", testkit::Answer::JSON(List({"a"})));
  rig.favs.Request({.op = "star", .mapId = "m"});
  // Waits until the star has reached the server, so that it is surely under way when the unstar is
  // asked.
  ASSERT_TRUE(testkit::Soon([&] { return rig.srv.Count("PUT", "/api/favourites/m") == 1; }));
  rig.favs.Request({.op = "unstar", .mapId = "m"});
  rig.Join();
  const auto shown = rig.rec.Favourites();
  // Two requests but one list shown: the star's answer, number 1, came after number 2 was applied.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(Ids(shown[0]), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Ids(rig.favs.Last()), (std::vector<std::string>{"a"}));
}

// Each Do joins before the next starts, so the lists shown and the requests received are in the
// order asked.
TEST(Favourites, AFailureShowsTheLastGoodListWithItsNote) {
  FavRig rig;
  rig.srv.Handle("GET", "/api/favourites", testkit::Answer::JSON(List({"a", "b"}, 30)));
  rig.srv.Handle("PUT", "/api/favourites/c", testkit::Answer::Text("favourites full", 409));
  rig.srv.Handle("PUT", "/api/favourites-order", testkit::Answer::JSON(List({"b", "a"}, 30)));
  rig.srv.Handle("POST", "/api/shares", testkit::Answer::Text("too many", 429));

  rig.Do({.op = "list"});
  rig.Do({.op = "star", .mapId = "c"});
  rig.Do({.op = "share", .mapId = "a", .names = "Briar, Osric"});
  // Replaces the 429 answer, so the second share succeeds.
  rig.srv.Handle("POST", "/api/shares", testkit::Answer::JSON(R"({"shared":["Briar"]})"));
  rig.Do({.op = "share", .mapId = "a", .names = "Briar"});
  rig.Do({.op = "order", .order = {"b", "a"}});

  const auto shown = rig.rec.Favourites();
  ASSERT_EQ(shown.size(), 5u);
  // The maps stay empty here because the ids are compared apart, by Ids below.
  const WorldFavourites want[] = {
      {.maps = {}, .max = 30, .loaded = true, .note = ""},
      {.maps = {}, .max = 30, .loaded = true, .note = "Favourites are full (30): remove one first."},
      {.maps = {}, .max = 30, .loaded = true, .note = "Too many shares this hour: try again later."},
      {.maps = {}, .max = 30, .loaded = true, .note = ""},  // a good share clears the note
      {.maps = {}, .max = 30, .loaded = true, .note = ""},
  };
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(shown[i].note, want[i].note) << i;
    EXPECT_EQ(shown[i].max, want[i].max) << i;
    EXPECT_TRUE(shown[i].loaded) << i;
    // Only the fifth answer, the order's, changes the list; the failed star and both shares show a
    // and b again.
    EXPECT_EQ(Ids(shown[i]), i < 4 ? (std::vector<std::string>{"a", "b"}) : (std::vector<std::string>{"b", "a"})) << i;
  }
  // The body of the share and of the order went as asked.
  const auto reqs = rig.srv.Requests();
  // Requests count from 0: list, star, share, share, order. The first share is 2 and the order is
  // 4.
  EXPECT_EQ(reqs[2].body, R"({"mapId":"a","to":"Briar, Osric"})");
  EXPECT_EQ(reqs[4].body, R"({"order":["b","a"]})");
}

// Both go to the same path with the same method, so the body alone tells them apart.
TEST(Favourites, AliasSendsTheNameStarSendsNoBody) {
  FavRig rig;
  rig.srv.Handle("PUT", "/api/favourites/m", testkit::Answer::JSON(List({"m"})));
  rig.Do({.op = "star", .mapId = "m"});
  rig.Do({.op = "alias", .mapId = "m", .alias = "Home"});
  const auto reqs = rig.srv.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].body, "");
  EXPECT_EQ(reqs[1].body, R"({"alias":"Home"})");
}

TEST(Favourites, NothingWithoutAServerOrForAnUnknownOperation) {
  FavRig rig;
  rig.Do({.op = "shuffle", .mapId = "m"});
  // No task is running here, since Do has joined, so the client can be changed without a lock.
  rig.client = nullptr;
  rig.Do({.op = "list"});
  EXPECT_TRUE(rig.srv.Requests().empty());
  EXPECT_TRUE(rig.rec.Favourites().empty());
}

}  // namespace
}  // namespace bd::worldmap
