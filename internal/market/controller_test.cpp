/*
 * Drives a Controller against a fake HTTP server and checks both what it holds and what it tells
 * its Sink. Rig joins the controller to the server, to a host that runs its tasks, and to a
 * RecSink that records the answers in order. A test installs handlers, calls a request method,
 * lets host.Wait() finish the tasks, then compares Held() or HeldItem() with the record. Where
 * answers must cross, a handler delays one of them, and WaitForRequests holds the test until the
 * slow request has reached the server, so the overtaking does not depend on thread timing.
 */
#include "market/controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "market/lock_order.h"
#include "testkit/server.h"

namespace bd::market {
namespace {

using namespace std::chrono_literals;
using testkit::Answer;
using testkit::Match;

// Sink keeps every answer in order, taking its own lock as the window does.
class RecSink : public Sink {
 public:
  void SetMarket(const Info& info) override {
    std::lock_guard l(mu_);
    // Marks this thread as holding the window's lock while the info is stored. The market lock
    // comes first in the lock order, so taking it from in here would be the wrong way round; the
    // death test at the end shows that this is caught.
    lockorder::WindowLock held;
    infos_.push_back(info);
  }
  void SetMarketFind(const std::string& words, const std::vector<Found>& found) override {
    std::lock_guard l(mu_);
    finds_.emplace_back(words, found);
  }
  void SetMarketItem(const ItemInfo& item) override {
    std::lock_guard l(mu_);
    items_.push_back(item);
  }
  // The getters return copies made under the lock, so a test can loop over the answers while a
  // task may still be adding one.
  std::vector<Info> Infos() const {
    std::lock_guard l(mu_);
    return infos_;
  }
  std::vector<ItemInfo> Items() const {
    std::lock_guard l(mu_);
    return items_;
  }
  std::vector<std::pair<std::string, std::vector<Found>>> Finds() const {
    std::lock_guard l(mu_);
    return finds_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<Info> infos_;
  std::vector<ItemInfo> items_;
  std::vector<std::pair<std::string, std::vector<Found>>> finds_;
};

// Builds a listings page with one item, named L plus its id. The stats put "z" before "a", so a
// parser that sorted its keys would fail the dump comparison. The doubled braces are fmt's escapes
// for single ones. next and stamp go in unescaped, so they must not contain quotes.
std::string PageJSON(int64_t id, std::string_view stamp, std::string_view next = "") {
  return fmt::format(R"({{"items":[{{"id":{},"name":"L{}","stats":{{"z":1,"a":[2,1]}},"extra":[["LUK",3]]}}],)"
                     R"("next":"{}","stamp":"{}"}})",
                     id, id, next, stamp);
}

// Member order matters: the controller comes last because its setup points at the sink and the
// host, and members are destroyed in reverse. The server callback asks the host on each call, so a
// later SetServer is seen without building a new controller.
struct Rig {
  testkit::FakeServer server;
  feature::TestHost host;
  RecSink sink;
  Controller c{Controller::Setup{
      .sink = &sink,
      .server = [this] { return host.Server(); },
      .startTask = [this](std::string name,
                          std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
  }};
  Rig() { host.SetServer(ctl::Client::New(server.URL(), "token", "inst")); }
  // Runs before any member is destroyed, so no task is left that could still use the controller,
  // the sink or the server.
  ~Rig() { host.Wait(); }
};

// The defaults give page 1 of EU/Alpha with no search words, the one form of query that a live
// check accepts (see LiveChecks).
protocol::MarketQuery Query(std::string q = "", std::string cursor = "") {
  protocol::MarketQuery query;
  query.region = "EU";
  query.server = "Alpha";
  query.order = "price";
  query.q = std::move(q);
  query.cursor = std::move(cursor);
  return query;
}

TEST(MarketController, OnlyTheNewestListingsAnswerApplies) {
  Rig r;
  // The first request is answered last, with a failure; the second at once.
  r.server.Handle("GET", "/api/market/listings", [](const testkit::Request& req) {
    if (req.query.find("q=first") != std::string::npos) {
      Answer a = Answer::Text("down", 500);
      // The delay makes this failure arrive after the second request's page, when its generation
      // is already old.
      a.delay = 300ms;
      return a;
    }
    return Answer::JSON(PageJSON(2, "s2"));
  });
  r.c.Ask(Query("first"));
  // The first request must have reached the server before the second is made, or there would be no
  // late answer to drop.
  ASSERT_TRUE(r.server.WaitForRequests(1, 5s));
  r.c.Ask(Query("second"));
  r.host.Wait();
  const Info held = r.c.Held();
  ASSERT_EQ(held.page.items.size(), 1u);
  EXPECT_EQ(held.page.items[0].id, 2);
  EXPECT_EQ(held.query.q, "second");
  EXPECT_FALSE(held.err);
  EXPECT_TRUE(held.note.empty());
  // The window saw: loading, loading, the second page; never the failure.
  const auto infos = r.sink.Infos();
  // One loading info for each of the two Ask calls and one for the second page. The dropped
  // failure adds none; a fourth info would mean that it had reached the window.
  ASSERT_EQ(infos.size(), 3u);
  EXPECT_TRUE(infos[0].loading && infos[1].loading);
  EXPECT_FALSE(infos[2].loading);
  for (const Info& i : infos) EXPECT_FALSE(i.err);
  // The raw stats and extra come back as the server wrote them.
  EXPECT_EQ(held.page.items[0].stats.dump(), R"({"z":1,"a":[2,1]})");
  EXPECT_EQ(held.page.items[0].extra[0].dump(), R"(["LUK",3])");
}

TEST(MarketController, FailedPageKeepsTheLastOne) {
  Rig r;
  std::atomic<bool> down{false};
  // The flag is read at each request, so the same handler gives the good page first and the
  // failure after down is set.
  r.server.Handle("GET", "/api/market/listings", [&down](const testkit::Request&) {
    return down ? Answer::Text("busy", 503) : Answer::JSON(PageJSON(5, "s1", "c2"));
  });
  r.c.Ask(Query());
  r.host.Wait();
  down = true;
  r.c.Ask(Query("cape"));
  r.host.Wait();
  const Info held = r.c.Held();
  ASSERT_EQ(held.page.items.size(), 1u);
  EXPECT_EQ(held.page.items[0].id, 5);
  // The cursor belongs to the page that was kept, not to the failed "cape" query.
  EXPECT_EQ(held.page.next, "c2");
  EXPECT_EQ(held.query.q, "cape");  // the query shown is the one asked
  EXPECT_TRUE(held.err);
  EXPECT_FALSE(held.loading);
  EXPECT_EQ(held.note, kNotePageFailed);
}

// A live check needs page 1 without search words, and it fetches listings again only when the
// server's stamp is non-empty and differs from the held page's "s1".
TEST(MarketController, LiveChecks) {
  struct Case {
    const char* name;
    protocol::MarketQuery asked;
    std::string stampNow;  // the server's stamp; the page was made at "s1"
    bool newPage;
  };
  const Case cases[] = {
      {"a changed stamp brings page 1 live", Query(), "s2", true},
      {"an unchanged stamp changes nothing", Query(), "s1", false},
      {"an empty stamp changes nothing", Query(), "", false},
      {"page 2 is never checked", Query("", "c2"), "s2", false},
      {"search words are never checked", Query("cape"), "s2", false},
  };
  for (const Case& c : cases) {
    Rig r;
    std::atomic<int> served{0};
    // The item id counts the listings answers: id 1 is the page from Ask and id 2 can only come
    // from a live fetch. The stamp stays "s1", so the comparison rests on stampNow alone.
    r.server.Handle("GET", "/api/market/listings",
                    [&served](const testkit::Request&) { return Answer::JSON(PageJSON(++served, "s1")); });
    r.server.Handle("GET", "/api/market/stamp", Answer::JSON(fmt::format(R"({{"stamp":"{}"}})", c.stampNow)));
    r.c.Ask(c.asked);
    r.host.Wait();
    r.c.Live();
    r.host.Wait();
    const Info held = r.c.Held();
    EXPECT_EQ(held.live, c.newPage) << c.name;
    EXPECT_EQ(held.page.items.at(0).id, c.newPage ? 2 : 1) << c.name;
    // An empty or unchanged stamp still costs one stamp request. For page 2 or a search the check
    // stops before it asks the server anything.
    const bool checked = c.asked.cursor.empty() && c.asked.q.empty();
    EXPECT_EQ(r.server.Count("GET", "/api/market/stamp"), checked ? 1u : 0u) << c.name;
  }
}

// The first page has stamp s1 and the server says "new", so Live fetches listings number 2, which
// is held back. The Ask made meanwhile gets number 3 at once. When number 2 arrives at last it
// must be dropped, although it was a valid live page.
TEST(MarketController, LiveCheckDroppedAfterANewerRequest) {
  Rig r;
  std::atomic<int> served{0};
  r.server.Handle("GET", "/api/market/listings", [&served](const testkit::Request& req) {
    const int n = ++served;
    Answer a = Answer::JSON(PageJSON(n, "s" + std::to_string(n)));
    if (n == 2) a.delay = 300ms;  // the live page, overtaken
    (void)req;
    return a;
  });
  r.server.Handle("GET", "/api/market/stamp", Answer::JSON(R"({"stamp":"new"})"));
  r.c.Ask(Query());
  r.host.Wait();
  r.c.Live();
  // Three requests at the server mean that the live listings request is under way. Asking any
  // sooner could drop the check at its stamp stage and leave the late page untested.
  ASSERT_TRUE(r.server.WaitForRequests(3, 5s));  // listings, stamp, live listings
  r.c.Ask(Query());
  r.host.Wait();
  const Info held = r.c.Held();
  EXPECT_EQ(held.page.items.at(0).id, 3);
  EXPECT_FALSE(held.live);
  for (const Info& i : r.sink.Infos()) EXPECT_FALSE(i.live);
  // The flag was cleared: a later check runs again.
  r.c.Live();
  r.host.Wait();
  // One stamp request from each of the two checks. Had the dropped one left its running flag set,
  // the second would not have asked and the count would be 1.
  EXPECT_EQ(r.server.Count("GET", "/api/market/stamp"), 2u);
}

TEST(MarketController, OpeningLoadsAndAFailedReopenKeepsWhatWasGood) {
  Rig r;
  std::atomic<bool> down{false};
  // Makes a handler that owns its own copy of body, since it outlives this call, and that shares
  // the down flag, so one switch fails the three endpoints together.
  auto json = [&down](std::string body) {
    return [&down, body](const testkit::Request&) { return down ? Answer::Text("x", 500) : Answer::JSON(body); };
  };
  r.server.Handle("GET", "/api/market/servers", json(R"({"EU":["Alpha"],"NA":["Bera"],"refreshSec":90})"));
  r.server.Handle("GET", "/api/kb/maps",
                  json(R"({"maps":[{"id":"910000001","street":"Henesys","name":"Free Market 1"},)"
                       R"({"id":"100000000","name":"Henesys"},{"id":"910000002","name":"FREE MARKET 2"}]})"));
  r.server.Handle("GET", "/api/profile", json(R"({"profile":{"region":"NA","server":"Bera"}})"));
  r.c.Opened(true);
  r.host.Wait();
  Info held = r.c.Held();
  EXPECT_EQ(held.servers.refreshSec, 90);
  // Of the three maps two are kept. Plain "Henesys" is no Free Market room, "FREE MARKET 2" shows
  // that case does not matter, and a room with a street gets it in front as "Henesys : ".
  EXPECT_EQ(held.rooms, (std::vector<Room>{{"910000001", "Henesys : Free Market 1"}, {"910000002", "FREE MARKET 2"}}));
  EXPECT_EQ(held.region, "NA");
  EXPECT_EQ(held.server, "Bera");
  EXPECT_FALSE(held.err);

  down = true;
  r.c.Opened(true);
  r.host.Wait();
  held = r.c.Held();
  EXPECT_EQ(held.servers.eu, std::vector<std::string>{"Alpha"});
  EXPECT_EQ(held.rooms.size(), 2u);
  EXPECT_EQ(held.region, "NA");
  EXPECT_EQ(held.server, "Bera");
  // Without listings held, the failed servers call shows its note.
  EXPECT_TRUE(held.err);
  EXPECT_EQ(held.note, kNoteServersFailed);
  // One info for each opening, although an opening makes three server calls.
  EXPECT_EQ(r.sink.Infos().size(), 2u);
  // Closing asks nothing.
  r.c.Opened(false);
  r.host.Wait();
  EXPECT_EQ(r.server.Count("GET", "/api/market/servers"), 2u);
}

// SEA is neither EU nor NA, so the profile's realm is not taken over. That is no error: the
// servers still load and no note is set.
TEST(MarketController, ProfileOutsideTheRegionsLeavesTheRealmEmpty) {
  Rig r;
  r.server.Handle("GET", "/api/market/servers", Answer::JSON(R"({"EU":["Alpha"]})"));
  r.server.Handle("GET", "/api/profile", Answer::JSON(R"({"profile":{"region":"SEA","server":"Zed"}})"));
  r.c.Opened(true);
  r.host.Wait();
  const Info held = r.c.Held();
  EXPECT_EQ(held.region, "");
  EXPECT_EQ(held.server, "");
  EXPECT_EQ(held.servers.eu, std::vector<std::string>{"Alpha"});
  EXPECT_TRUE(held.rooms.empty());  // the room search got a 404
  EXPECT_FALSE(held.err);
}

// The rig starts with a client, which is replaced by null before the first call. The three calls
// together bring the window a single info, carrying the note, and no request goes out.
TEST(MarketController, NotConnected) {
  Rig r;
  r.host.SetServer(nullptr);
  r.c.Opened(true);
  r.c.Ask(Query());
  r.c.Live();
  r.host.Wait();
  const auto infos = r.sink.Infos();
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_TRUE(infos[0].err);
  EXPECT_EQ(infos[0].note, kNoteNotConnected);
  EXPECT_TRUE(r.server.Requests().empty());
  EXPECT_FALSE(r.c.Held().err);  // the held information is not touched
}

TEST(MarketController, ASwitchOfServerDropsTheOldOne) {
  Rig r;
  r.server.Handle("GET", "/api/market/listings", [](const testkit::Request& req) {
    Answer a = Answer::JSON(PageJSON(req.query.find("q=old") != std::string::npos ? 1 : 2, "s"));
    // Keeps the old client's answer on its way until after the switch.
    if (req.query.find("q=old") != std::string::npos) a.delay = 300ms;
    return a;
  });
  r.c.Ask(Query("old"));
  ASSERT_TRUE(r.server.WaitForRequests(1, 5s));
  // The same address with another token is still a switch, because the controller compares client
  // objects.
  r.host.SetServer(ctl::Client::New(r.server.URL(), "other account", "inst"));
  r.c.Live();  // any call sees the switch
  // Checked before Wait: the old query is dropped inside the Live call itself, not later by a
  // task.
  EXPECT_TRUE(r.c.Held().query.q.empty());
  r.host.Wait();
  const Info held = r.c.Held();
  EXPECT_TRUE(held.page.items.empty());
  EXPECT_TRUE(held.servers.eu.empty());
  // The window was told at once, and never saw the old server's page.
  for (const Info& i : r.sink.Infos()) EXPECT_TRUE(i.page.items.empty());
  // The old request had left the window on loading, and its answer will never be applied, so the
  // switch itself has to end that state.
  EXPECT_FALSE(r.sink.Infos().back().loading);
}

TEST(MarketController, SalesPaging) {
  Rig r;
  std::atomic<int> asked{0};
  r.server.Handle(
      "GET", "/api/market/items/",
      [&asked](const testkit::Request& req) {
        ++asked;
        // Three kinds of answer: p2 gives one more sale and points to p3, p3 fails, and anything
        // else gets the first page with two sales.
        if (req.query.find("cursor=p2") != std::string::npos) {
          Answer a = Answer::JSON(R"({"itemId":"1302000","sales":[{"price":30}],"next":"p3"})");
          // Keeps the p2 request running long enough for the repeated call below to meet it.
          a.delay = 200ms;
          return a;
        }
        if (req.query.find("cursor=p3") != std::string::npos) return Answer::Text("gone", 500);
        return Answer::JSON(R"({"itemId":"1302000","sales":[{"price":10},{"price":20}],"next":"p2","typical":15})");
      },
      Match::kPrefix);
  r.c.Item("1302000", "Sword", "EU", "Alpha", "");
  r.host.Wait();
  ASSERT_EQ(r.c.HeldItem().view.sales.size(), 2u);
  // Refused: a cursor that is not the held next page, and another item's.
  r.c.Item("1302000", "Sword", "EU", "Alpha", "p9");
  r.c.Item("1302001", "Axe", "EU", "Alpha", "p2");
  r.c.Item("1302000", "Sword", "EU", "Alpha", "p2");
  ASSERT_TRUE(r.server.WaitForRequests(2, 5s));
  r.c.Item("1302000", "Sword", "EU", "Alpha", "p2");  // one next page at a time
  EXPECT_TRUE(r.c.HeldItem().more);
  r.host.Wait();
  // The first page and one p2. The p9 cursor, the other item's cursor and the repeated p2 never
  // reached the server.
  EXPECT_EQ(asked.load(), 2);
  ItemInfo held = r.c.HeldItem();
  // The two sales of the first page plus the one from p2: a next page is appended, it does not
  // replace.
  EXPECT_EQ(held.view.sales.size(), 3u);
  EXPECT_EQ(held.view.next, "p3");
  EXPECT_EQ(held.view.typical, 15);  // nothing else of the view changes
  EXPECT_FALSE(held.more);
  // A failed next page keeps the sales and shows no error.
  r.c.Item("1302000", "Sword", "EU", "Alpha", "p3");
  r.host.Wait();
  held = r.c.HeldItem();
  EXPECT_EQ(held.view.sales.size(), 3u);
  EXPECT_FALSE(held.err);
  // A failed first load of another item shows one.
  r.server.Handle("GET", "/api/market/items/", Answer::Text("no", 500), Match::kPrefix);
  r.c.Item("1302001", "Axe", "EU", "Alpha", "");
  r.host.Wait();
  held = r.c.HeldItem();
  EXPECT_EQ(held.id, "1302001");
  EXPECT_TRUE(held.err);
  // The sword's three sales are gone: a first load of another item starts empty even when it
  // fails, so one item's sales never show under another's name.
  EXPECT_TRUE(held.view.sales.empty());
}

// An id is sent as a single path segment. A lone "." or ".." is encoded because a raw dot segment
// can be resolved away, "/" would start a new segment and "?" would start the query. In the last
// case encoding the slashes is enough, since "..%2F.." is no longer a dot segment.
TEST(MarketController, HostileItemIdsStayInTheirSegment) {
  struct Case {
    std::string id, path;
  };
  const Case cases[] = {
      {".", "/api/market/items/%2E"}, {"..", "/api/market/items/%2E%2E"},
      {"/", "/api/market/items/%2F"}, {"?", "/api/market/items/%3F"},
      {"%", "/api/market/items/%25"}, {"../../api/profile", "/api/market/items/..%2F..%2Fapi%2Fprofile"},
  };
  for (const Case& c : cases) {
    Rig r;
    r.server.Handle("GET", "/api/market/items/", Answer::JSON(R"({"itemId":"x"})"), Match::kPrefix);
    r.c.Item(c.id, "x", "EU", "Alpha", "");
    r.host.Wait();
    const testkit::Request req = r.server.Last();
    EXPECT_EQ(req.path, c.path) << c.id;
    // The whole query is compared, so nothing of an id such as "?" has leaked into it; an empty
    // cursor is left out.
    EXPECT_EQ(req.query, "region=EU&server=Alpha") << c.id;
    EXPECT_FALSE(r.c.HeldItem().err) << c.id;
  }
}

TEST(MarketController, Suggestions) {
  Rig r;
  r.server.Handle("GET", "/api/kb/find",
                  Answer::JSON(R"({"found":[{"id":"1","name":"Red Cape","type":"equip","picture":"c.png"}]})"));
  r.c.Find("");
  r.c.Find("red");
  r.host.Wait();
  const auto finds = r.sink.Finds();
  // Two calls but one answer: empty words bring the sink nothing.
  ASSERT_EQ(finds.size(), 1u);
  EXPECT_EQ(finds[0].first, "red");
  EXPECT_EQ(finds[0].second, (std::vector<Found>{{"1", "Red Cape", "equip", "c.png"}}));
  EXPECT_NE(r.server.Last().query.find("kind=item"), std::string::npos);
  r.server.Handle("GET", "/api/kb/find", Answer::JSON(R"({"found":[]})"));
  r.c.Find("zzz");
  r.host.Wait();
  ASSERT_EQ(r.sink.Finds().size(), 2u);
  // No matches is an answer too. The sink gets the words with an empty list, which lets a window
  // clear its older suggestions.
  EXPECT_TRUE(r.sink.Finds()[1].second.empty());
}

#ifndef NDEBUG
// Built only without NDEBUG, like the check it relies on. The threadsafe style runs the statement
// in a freshly started process instead of going on from a fork of this one.
TEST(MarketControllerDeathTest, TheMarketLockIsNeverTakenUnderTheWindowsLock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Controller c(Controller::Setup{});
  EXPECT_DEATH(
      {
        lockorder::WindowLock held;
        (void)c.Held();
      },
      "market lock taken under the window's lock");
}
#endif

}  // namespace
}  // namespace bd::market
