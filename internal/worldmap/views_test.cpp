/*
 * Exercises MapViews, which keeps a view per map with its version and the times it was checked and
 * used, asks the server about due ones through POST /api/kb/bulk, and can keep them in a file. A
 * test seeds entries with Put or a written file, lets Refresh talk to a FakeServer, then looks at
 * the outcome through Peek, View, the request count or the file. The three constructor arguments
 * are the file, a function giving the install stamp, and a function that receives the pictures to
 * fetch. The time is passed in as kNow, so ages are exact and no test has to wait for a view to
 * grow old.
 */
#include "worldmap/views.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include <fmt/format.h>

#include "applog/log.h"
#include "base/files.h"
#include "base/timefmt.h"
#include "ctl/bulk_testzip.h"
#include "protocol/bulk.h"
#include "testkit/soon.h"
#include "testkit/tempdir.h"
#include "worldmap/test_support.h"

namespace bd::worldmap {
namespace {

using namespace std::chrono_literals;

// The reference point for ages in these tests: an entry checked at kNow - 30h is due for a
// refresh, while one checked at kNow - 1h or kNow - 2h is not.
const WallTime kNow = FakeClock::kDefaultStart;

// The picture version is fixed at "p1", and the expected Want lists below rely on it, as in
// {"/maps/old.png", "p1"}.
protocol::VistrelView ViewOf(const std::string& id, const std::string& picture, std::vector<std::string> near = {}) {
  protocol::VistrelView v;
  v.mapId = id;
  v.known = true;
  v.picture = picture;
  v.pictureVer = "p1";
  v.near = std::move(near);
  return v;
}

// The one time given serves as both the check time and the last use, so an entry made older for
// the refresh also becomes an earlier candidate when the file is cut to its limit.
KeptView KeepOf(protocol::VistrelView v, std::string ver, WallTime checked) {
  return KeptView{.view = std::move(v), .ver = std::move(ver), .checked = checked, .used = checked, .unknown = false};
}

// The answer is a real ZIP archive with a single entry, bulk.json, so Refresh goes through
// unpacking and parsing as well as the merge.
testkit::Answer Bulk(const protocol::BulkAnswer& a) {
  return testkit::Answer{.status = 200, .body = testzip::Make({{"bulk.json", wire::Marshal(a)}}),
                         .contentType = "application/zip"};
}

// Fetched records the pictures handed to the picture store.
struct Fetched {
  // Guards calls while the callback appends. The test reads calls without the lock, which works
  // because it does so after Refresh has returned.
  std::mutex mu;
  std::vector<std::vector<piclib::Want>> calls;
  // The returned function holds this, so a Fetched has to outlive the MapViews that was given it;
  // declaring it first in the test ensures that.
  MapViews::Fetch Fn() {
    return [this](const ctl::Client&, const std::vector<piclib::Want>& w, WallTime) {
      std::lock_guard lock(mu);
      calls.push_back(w);
    };
  }
};

// Reads the latest request alone, so it must be called before another one goes out. A body that
// doesn't parse has no value to dereference here.
protocol::BulkRequest Asked(const testkit::FakeServer& srv) {
  return *wire::Unmarshal<protocol::BulkRequest>(srv.Last().body);
}

// Runs one refresh of "m" per row against a one-map answer and compares what is left in the store
// and which pictures are asked for. Rows with an entry start it 30 hours old, so the refresh is
// due and a request is sent.
TEST(Views, TheMergeOfEachAnswer) {
  struct Case {
    const char* what;
    std::optional<KeptView> before;
    protocol::BulkMap answer;
    std::optional<std::string> verAfter;  // none: no entry after
    bool unknownAfter;
    std::vector<piclib::Want> wanted;
  };
  const protocol::VistrelView old = ViewOf("m", "/maps/old.png");
  const protocol::VistrelView fresh = ViewOf("m", "/maps/new.png");
  const Case cases[] = {
      {"unknown: the former view's pictures are still fetched", KeepOf(old, "v1", kNow - 30h),
       {.id = "m", .v = "", .same = false, .unknown = true, .view = std::nullopt}, "", true,
       {{"/maps/old.png", "p1"}}},
      {"same", KeepOf(old, "v1", kNow - 30h), {.id = "m", .v = "v1", .same = true, .unknown = false, .view = {}}, "v1",
       false, {{"/maps/old.png", "p1"}}},
      {"same without an entry adds nothing", std::nullopt,
       {.id = "m", .v = "v1", .same = true, .unknown = false, .view = {}}, std::nullopt, false, {}},
      {"a new view", KeepOf(old, "v1", kNow - 30h), {.id = "m", .v = "v2", .same = false, .unknown = false, .view = fresh},
       "v2", false, {{"/maps/new.png", "p1"}}},
      {"nothing changes", KeepOf(old, "v1", kNow - 30h),
       {.id = "m", .v = "v9", .same = false, .unknown = false, .view = std::nullopt}, "v1", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::FakeServer srv;
    srv.Handle("POST", "/api/kb/bulk", Bulk({.maps = {c.answer}, .world = {}, .pictures = {}}));
    Fetched fetched;
    MapViews views({}, [] { return std::string(); }, fetched.Fn());
    // Without an entry "m" is still asked for, which lets the "same without an entry" row show
    // that such an answer creates nothing.
    if (c.before) views.Put("m", *c.before);
    ASSERT_TRUE(views.Refresh(test::ClientOf(srv).get(), {"m"}, false, kNow).has_value());
    const std::optional<KeptView> after = views.Peek("m");
    // Both must agree before the entry is read: verAfter has no value exactly in the row that
    // expects no entry.
    ASSERT_EQ(after.has_value(), c.verAfter.has_value());
    if (after) {
      EXPECT_EQ(after->ver, *c.verAfter);
      EXPECT_EQ(after->unknown, c.unknownAfter);
      // The check time moves to kNow when the answer says same, unknown or brings a view. The last
      // row has none of these, so its entry keeps kNow - 30h and stays due.
      EXPECT_EQ(after->checked == kNow, c.answer.same || c.answer.unknown || c.answer.view.has_value());
    }
    // Peek still returns an entry marked unknown, while View gives nothing for it, so callers of
    // View don't see the former view.
    EXPECT_EQ(views.View("m", kNow).has_value(), after && !after->unknown);
    // No call at all and a call with an empty list both count as nothing wanted.
    std::vector<piclib::Want> wanted = fetched.calls.empty() ? std::vector<piclib::Want>{} : fetched.calls[0];
    EXPECT_EQ(wanted, c.wanted);
  }
}

TEST(Views, WhatIsAskedAndWhen) {
  testkit::FakeServer srv;
  // An empty answer names no map, so the refreshes below leave the entries' versions and check
  // times as they were put.
  srv.Handle("POST", "/api/kb/bulk", Bulk({}));
  MapViews views({}, [] { return std::string(); }, {});
  // Only "a", at 30 hours, is due. "b" also names two neighbours, "n1", which has no entry, and
  // "a", which the near step below relies on.
  views.Put("b", KeepOf(ViewOf("b", "", {"n1", "a"}), "vb", kNow - 1h));
  views.Put("a", KeepOf(ViewOf("a", ""), "va", kNow - 30h));
  views.Put("c", KeepOf(ViewOf("c", ""), "vc", kNow - 2h));

  // Checked within the day: nothing is sent, and that is no error.
  ASSERT_TRUE(views.Refresh(test::ClientOf(srv).get(), {"b", "c"}, false, kNow).has_value());
  EXPECT_EQ(srv.Count("POST", "/api/kb/bulk"), 0u);

  // One due map sends every map asked, each with its version, in byte order.
  ASSERT_TRUE(views.Refresh(test::ClientOf(srv).get(), {"b", "a"}, false, kNow).has_value());
  // "b" was checked an hour ago and goes along because "a" is due. They were given as b, a and are
  // sent as a, b.
  protocol::BulkRequest req = Asked(srv);
  EXPECT_EQ(req.maps, (std::vector<protocol::BulkHave>{{"a", "va"}, {"b", "vb"}}));
  EXPECT_FALSE(req.near);
  EXPECT_FALSE(req.world.has_value());
  EXPECT_TRUE(req.pictures.empty());

  // Near adds the maps a kept view names, one step only; a map never kept
  // goes without a version.
  views.Put("a", KeepOf(ViewOf("a", ""), "va", kNow - 30h));
  ASSERT_TRUE(views.Refresh(test::ClientOf(srv).get(), {"c", "a"}, true, kNow).has_value());
  req = Asked(srv);
  // Neither "c" nor "a" names neighbours, so the near flag is set but the list holds just the two
  // maps asked.
  EXPECT_EQ(req.maps, (std::vector<protocol::BulkHave>{{"a", "va"}, {"c", "vc"}}));
  EXPECT_TRUE(req.near);
  // A day later "b" is 25 hours old and due by itself. Its neighbours "a" and "n1" join the
  // request, while "c" stays out because "b" doesn't name it.
  ASSERT_TRUE(views.Refresh(test::ClientOf(srv).get(), {"b"}, true, kNow + 24h).has_value());
  req = Asked(srv);
  EXPECT_EQ(req.maps, (std::vector<protocol::BulkHave>{{"a", "va"}, {"b", "vb"}, {"n1", ""}}));

  // Without a client nothing is sent.
  ASSERT_TRUE(views.Refresh(nullptr, {"a"}, false, kNow + 48h).has_value());
  // The three are the refreshes of {b, a}, {c, a} and {b} above. The call without a client
  // succeeded although "a" was long due.
  EXPECT_EQ(srv.Count("POST", "/api/kb/bulk"), 3u);
}

// Checks that a failed refresh leaves the entry's check time alone, tells a missing bulk endpoint
// from other errors, and releases the map for another try.
TEST(Views, FailuresChangeNothingAndFreeTheMaps) {
  struct Case {
    int status;
    std::string body;
    bool noBulk;
  };
  // The status decides, never the digits in a text: a 500 that says 405 is
  // a plain failure.
  const Case cases[] = {{405, "no", true}, {404, "no", true}, {500, "bulk: 405 refused", false}, {401, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    testkit::FakeServer srv;
    srv.Handle("POST", "/api/kb/bulk", testkit::Answer::Text(c.body, c.status));
    MapViews views({}, [] { return std::string(); }, {});
    views.Put("a", KeepOf(ViewOf("a", "/maps/a.png"), "va", kNow - 30h));
    auto r = views.Refresh(test::ClientOf(srv).get(), {"a"}, false, kNow);
    ASSERT_FALSE(r.has_value());
    // 404 and 405 give ErrNoBulk; 500 and 401 are errors of another kind, whatever their bodies
    // say.
    EXPECT_EQ(r.error().Is(ErrNoBulk()), c.noBulk);
    // Since the check time stays at kNow - 30h, the map is still due, which the second refresh
    // below needs in order to send anything.
    EXPECT_EQ(views.Peek("a")->checked, kNow - 30h);
    // Not left busy: the next use asks again.
    ASSERT_FALSE(views.Refresh(test::ClientOf(srv).get(), {"a"}, false, kNow).has_value());
    // A map still marked as under way would be left out of the second refresh and the count would
    // stay at 1.
    EXPECT_EQ(srv.Count("POST", "/api/kb/bulk"), 2u);
  }
}

TEST(Views, AMapIsNeverAskedTwiceAtOnce) {
  testkit::FakeServer srv;
  protocol::BulkAnswer a{.maps = {{.id = "a", .v = "v2", .same = false, .unknown = false, .view = ViewOf("a", "")}},
                         .world = {},
                         .pictures = {}};
  // Only a request naming "a" gets the slow answer. The one for "b" is answered at once, so it
  // arrives and returns while the first is still open.
  testkit::Answer slow = Bulk(a);
  slow.delay = 1s;
  srv.Handle("POST", "/api/kb/bulk", [slow](const testkit::Request& r) {
    return r.body.find("\"a\"") != std::string::npos ? slow : Bulk({});
  });
  MapViews views({}, [] { return std::string(); }, {});
  std::thread first([&] { EXPECT_TRUE(views.Refresh(test::ClientOf(srv).get(), {"a"}, false, kNow).has_value()); });
  // Waiting for the server to count the request makes sure "a" is under way before the second
  // refresh starts; without it the two could begin in either order.
  ASSERT_TRUE(testkit::Soon([&] { return srv.Count("POST", "/api/kb/bulk") == 1; }));
  // "a" is under way: only "b" is asked.
  ASSERT_TRUE(views.Refresh(test::ClientOf(srv).get(), {"a", "b"}, false, kNow).has_value());
  // Last is the request for "b", since the one for "a" had arrived before it. "b" has no entry, so
  // its version is empty.
  EXPECT_EQ(Asked(srv).maps, (std::vector<protocol::BulkHave>{{"b", ""}}));
  first.join();
  // Read after the join, because the new version is stored by the refresh running in the other
  // thread.
  EXPECT_EQ(views.Peek("a")->ver, "v2");
}

// Follows one file through three MapViews: the first fills it past its limit, the second applies a
// data revision, the third opens it under another install stamp.
TEST(Views, TheFileKeepsTheLatestUsedAndFollowsStampAndRevision) {
  testkit::TempDir dir;
  const auto file = dir.path / kViewsFile;
  // The stamp functions capture this string by reference, so assigning it later changes what the
  // next MapViews sees.
  std::string stamp = "install-1";
  {
    MapViews views(file, [&] { return stamp; }, {});
    // Puts 401 entries, one above the limit of 400. Entry i was used 1000 - i minutes ago, so m000
    // is 1000 minutes old and m400 is 600.
    for (int i = 0; i <= 400; ++i) {
      // Map 0 is the one used least recently.
      views.Put(fmt::format("m{:03}", i), KeepOf(ViewOf("x", ""), "v", kNow - std::chrono::minutes(1000 - i)));
    }
    // A view taken now is used now, and that goes with the file.
    ASSERT_TRUE(views.View("m001", kNow).has_value());
    views.Save();
    EXPECT_EQ(views.Size(), 400u);
    EXPECT_FALSE(views.Peek("m000").has_value());
  }
  {
    MapViews views(file, [&] { return stamp; }, {});
    EXPECT_EQ(views.Size(), 400u);
    EXPECT_EQ(views.Peek("m001")->used, kNow);
    EXPECT_EQ(views.Peek("m002")->checked, kNow - std::chrono::minutes(998));
    // The same revision changes nothing and writes nothing.
    EXPECT_TRUE(views.FollowDataRev("rev-1"));
    // Setting the file an hour back makes a write visible even where file times are coarse. The
    // value is then read back, as the file system may round it.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - 1h);
    const auto older = *ModTime(file);
    EXPECT_FALSE(views.FollowDataRev("rev-1"));
    EXPECT_FALSE(views.FollowDataRev(""));
    EXPECT_EQ(*ModTime(file), older);
    // A new revision clears the check times, so m002, checked 998 minutes ago a moment earlier,
    // now counts as not checked at all.
    EXPECT_EQ(views.Peek("m002")->checked, WallTime{});
    // Checked again after the revision: only a new install makes it due now.
    views.Put("m399", KeepOf(ViewOf("x", ""), "v", kNow));
    views.Save();
  }
  // A new install checks every map again.
  std::string text = *ReadFile(file);
  EXPECT_NE(text.find("\"stamp\":\"install-1\""), std::string::npos);
  EXPECT_NE(text.find("\"dataRev\":\"rev-1\""), std::string::npos);
  stamp = "install-2";
  testkit::FakeServer srv;
  srv.Handle("POST", "/api/kb/bulk", Bulk({}));
  MapViews views(file, [&] { return stamp; }, {});
  // An entry put under the new stamp keeps its own check time, so refreshing it sends nothing.
  views.Put("fresh", KeepOf(ViewOf("fresh", ""), "v", kNow));
  ASSERT_TRUE(views.Refresh(test::ClientOf(srv).get(), {"fresh"}, false, kNow).has_value());
  EXPECT_EQ(srv.Count("POST", "/api/kb/bulk"), 0u);
  ASSERT_TRUE(views.Refresh(test::ClientOf(srv).get(), {"m399"}, false, kNow).has_value());
  EXPECT_EQ(srv.Count("POST", "/api/kb/bulk"), 1u);
  // Save isn't called on this MapViews, so the new stamp got into the file through the calls
  // above.
  EXPECT_NE(ReadFile(file)->find("\"stamp\":\"install-2\""), std::string::npos);
}

TEST(Views, NullEntriesAndBrokenFilesAreNoViews) {
  testkit::TempDir dir;
  const auto file = dir.path / kViewsFile;
  // Four shapes of entry: "a" is null, "b" has a null view and isn't unknown, "c" has no view but
  // is marked unknown, and "d" is complete with a time in another zone.
  ASSERT_TRUE(WriteFileAtomic(file,
                              R"({"stamp":"","views":{"a":null,"b":{"view":null,"v":"1","checked":"0001-01-01T00:00:00Z"},)"
                              R"("c":{"v":"2","unknown":true,"checked":"2026-03-05T12:00:00Z"},)"
                              R"("d":{"view":{"mapId":"d","picture":"/maps/d.png"},"v":"3","checked":"2026-03-05T12:00:00+01:00"}}})",
                              std::filesystem::perms::owner_all)
                  .has_value());
  MapViews views(file, [] { return std::string(); }, {});
  EXPECT_FALSE(views.Peek("a").has_value());
  EXPECT_FALSE(views.Peek("b").has_value());
  // An unknown entry is worth keeping without a view, as it records that the server was asked; "b"
  // has neither a view nor that mark and is dropped.
  ASSERT_TRUE(views.Peek("c").has_value());
  EXPECT_FALSE(views.View("c", kNow).has_value());  // unknown to the server
  EXPECT_EQ(views.View("d", kNow)->picture, "/maps/d.png");
  // The offset is applied on reading: 12:00 at +01:00 is 11:00 UTC.
  EXPECT_EQ(views.Peek("d")->checked, *ParseRFC3339("2026-03-05T11:00:00Z"));

  // JSON that breaks off gives an empty store rather than an error.
  ASSERT_TRUE(WriteFileAtomic(file, "{\"views\":", std::filesystem::perms::owner_all).has_value());
  MapViews broken(file, [] { return std::string(); }, {});
  EXPECT_EQ(broken.Size(), 0u);
}

// A hostile kept file: times at the clock's limit overflowed the age check
// (now - checked), a bulk view's 4 MiB monster name was kept uncut, and one
// view of many MB made the file take GBs to read. Read back, such times are
// none (the view is due), texts are cut, and a view past its size is dropped
// with a line; the file written again is small.
TEST(Views, AHostileKeptFileIsBoundedAsItIsRead) {
  testkit::TempDir dir;
  const auto file = dir.path / kViewsFile;
  std::string monsters;
  // 200 names of 1,000 bytes make about 200 KB, past the 65,536 allowed for a view. Each name is
  // below the 1,024 cut, so cutting texts can't bring the view under the limit.
  for (int i = 0; i < 200; ++i) monsters += fmt::format(R"({}{{"id":"{}","name":"{}"}})", i ? "," : "", i, std::string(1'000, 'm'));
  const std::string text = fmt::format(
      R"({{"stamp":"","views":{{)"
      R"("old":{{"view":{{"mapId":"old","monsters":[{{"id":"1","name":"{}"}}]}},"v":"1","checked":"1677-09-22T00:00:00Z","used":"2262-04-11T23:47:16Z"}},)"
      R"("big":{{"view":{{"mapId":"big","monsters":[{}]}},"v":"1","checked":"2026-03-05T12:00:00Z"}}}}}})",
      std::string(4 << 20, 'n'), monsters);
  ASSERT_TRUE(WriteFileAtomic(file, text, std::filesystem::perms::owner_all).has_value());
  // The capture has to exist before the MapViews, since the line about dropped views is written as
  // the file is read.
  applog::ScopedLogCapture log;
  MapViews views(file, [] { return std::string(); }, {});
  ASSERT_TRUE(views.Peek("old").has_value());
  EXPECT_EQ(views.Peek("old")->checked, WallTime{});
  EXPECT_EQ(views.Peek("old")->used, WallTime{});
  EXPECT_EQ(views.View("old", kNow)->monsters.at(0).name.size(), 1'024u);
  EXPECT_FALSE(views.Peek("big").has_value());
  EXPECT_NE(log.Text().find("client: map views: 1 views larger than 65536 bytes are dropped"), std::string::npos)
      << log.Text();
  testkit::FakeServer srv;
  srv.Handle("POST", "/api/kb/bulk", Bulk({}));
  ASSERT_TRUE(views.Refresh(test::ClientOf(srv).get(), {"old"}, false, kNow).has_value());
  EXPECT_EQ(srv.Count("POST", "/api/kb/bulk"), 1u) << "a time that is none makes the view due";
  views.Save();
  // What remains is "old" with its name cut to 1,024 bytes; the 4 MiB name and the dropped view
  // are gone from the file too.
  EXPECT_LT(ReadFile(file)->size(), 4'000u);
}

// A bulk answer's view is bounded as it arrives: a 4 MiB name is kept cut,
// a view past its size is not kept.
TEST(Views, ABulkViewIsBoundedAsItArrives) {
  testkit::TempDir dir;
  MapViews views(dir.path / kViewsFile, [] { return std::string(); }, {});
  protocol::VistrelView named = ViewOf("named", "/maps/a.png");
  named.monsters = {{.id = "1", .name = std::string(4 << 20, 'n')}};
  protocol::VistrelView big = ViewOf("big", "/maps/b.png");
  // As in the file test, the names are short enough to stay uncut, so the view is over the limit
  // by their number.
  for (int i = 0; i < 200; ++i) big.monsters.push_back({.id = std::to_string(i), .name = std::string(1'000, 'm')});
  testkit::FakeServer srv;
  srv.Handle("POST", "/api/kb/bulk",
             Bulk({.maps = {{.id = "named", .v = "1", .same = false, .unknown = false, .view = named},
                            {.id = "big", .v = "1", .same = false, .unknown = false, .view = big}}}));
  // An oversized view doesn't fail the refresh: the other map in the same answer is stored as
  // usual.
  ASSERT_TRUE(views.Refresh(test::ClientOf(srv).get(), {"named", "big"}, false, kNow).has_value());
  EXPECT_EQ(views.View("named", kNow)->monsters.at(0).name.size(), 1'024u);
  EXPECT_FALSE(views.Peek("big").has_value());
}

// The stop saves the views, but never waits for a refresh that holds them:
// a refresh still loading the file (here held in its install stamp) leaves
// the save with nothing loaded to write, and it returns at once.
TEST(Views, TheStopNeverWaitsForARefresh) {
  testkit::TempDir dir;
  std::promise<void> release;
  // A shared future can be waited on by several threads and more than once, so the stamp function
  // may be called again without trouble.
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> loading{false};
  MapViews views(
      dir.path / kViewsFile,
      [&] {
        loading = true;
        released.wait();
        return std::string();
      },
      {});
  testkit::FakeServer srv;
  srv.Handle("POST", "/api/kb/bulk", Bulk({}));
  std::thread refresh([&] { (void)views.Refresh(test::ClientOf(srv).get(), {"m"}, false, kNow); });
  // The save starts only once the refresh is inside the stamp function, which is the moment the
  // test is about.
  ASSERT_TRUE(testkit::Soon([&] { return loading.load(); }));
  // Run in its own thread so that the wait can be limited; a save that blocks then fails the test
  // instead of hanging it.
  auto saved = std::async(std::launch::async, [&] { views.Save(); });
  const bool returned = saved.wait_for(5s) == std::future_status::ready;
  // Released before the join and the check, so both threads can end even when the save did wait.
  release.set_value();
  refresh.join();
  EXPECT_TRUE(returned) << "the save waited for the refresh";
}

TEST(Views, PicturesOfAView) {
  protocol::VistrelView v;
  // The second monster has no image address and adds nothing to the result.
  v.monsters = {{.id = "1", .name = "a", .imageUrl = "/images/mob/1.png", .imageVer = "m1"},
                {.id = "2", .name = "b", .imageUrl = "", .imageVer = ""}};
  v.monsters[0].drops = {{.id = "9", .name = "d", .iconUrl = "/images/item/9.png", .iconVer = "i1"}};
  // The same icon address as the monster's drop, with another version. The result has one entry
  // per address, and the item's "i2" is the one expected.
  v.items = {{.id = "9", .name = "d", .iconUrl = "/images/item/9.png", .iconVer = "i2"}};
  // The joined monster's picture doesn't appear in the expected result, although its address has
  // the same form as the first one's.
  v.joined = {{.id = "3", .name = "c", .imageUrl = "/images/mob/3.png", .imageVer = "j"}};
  v.picture = "/maps/m.png";
  v.pictureVer = "p";
  v.npcs = {{.name = "n", .x = 0, .y = 0, .picture = "/images/npc/4.png", .pictureVer = "n1"},
            // Neither outside the picture store nor under an unsafe name.
            {.name = "o", .x = 0, .y = 0, .picture = "/api/secret.png", .pictureVer = "x"},
            {.name = "p", .x = 0, .y = 0, .picture = "/images/../etc/x.png", .pictureVer = "x"},
            {.name = "q", .x = 0, .y = 0, .picture = "/images/npc/a b.png", .pictureVer = "x"}};
  EXPECT_EQ(ViewPictures(v), (std::map<std::string, std::string>{{"/images/mob/1.png", "m1"},
                                                                   {"/images/item/9.png", "i2"},
                                                                   {"/maps/m.png", "p"},
                                                                   {"/images/npc/4.png", "n1"}}));
}

}  // namespace
}  // namespace bd::worldmap
