/*
 * Drives PriceBook end to end against a fake HTTP server, with the pure key and record helpers
 * checked separately in tables. A lookup starts as a task on the test host, its answer lands in
 * the cache, and a recording sink keeps what the windows would be handed. Waiting on the host is
 * what makes the asynchronous part checkable: assertions about an answer come after that wait.
 * Time is passed to the book as an argument, so expiry is tested by arithmetic on the arrival time
 * rather than by sleeping.
 */
#include "prices/lookup.h"

#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "applog/log.h"
#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "prices/lock_order.h"
#include "testkit/server.h"
#include "testkit/soon.h"

namespace bd::prices {
namespace {

using namespace std::chrono_literals;
using testkit::Answer;

// RecSink keeps what the windows were handed, taking its own lock as the
// widget does.
class RecSink : public PriceSink {
 public:
  // WidgetLock marks this thread as being under the widget's lock, so the debug order check that
  // the death test below trips also covers what runs inside a setter. The mutex is needed because
  // answers are delivered from tasks while the test thread reads.
  void SetPrices(const PriceInfo& info) override {
    std::lock_guard l(mu_);
    lockorder::WidgetLock held;
    prices_.push_back(info);
  }
  void SetDropPrice(const std::string& key, const PriceInfo& info) override {
    std::lock_guard l(mu_);
    lockorder::WidgetLock held;
    drops_.emplace_back(key, info);
  }
  // Returns a copy made under the lock, so a test can walk the records while a late answer may
  // still append.
  std::vector<PriceInfo> Prices() const {
    std::lock_guard l(mu_);
    return prices_;
  }
  std::vector<std::pair<std::string, PriceInfo>> Drops() const {
    std::lock_guard l(mu_);
    return drops_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<PriceInfo> prices_;
  std::vector<std::pair<std::string, PriceInfo>> drops_;
};

// Member order matters: book is built last because its Setup refers to host and sink, and
// destroyed first.
struct Rig {
  FakeClock clock;
  ScopedClock installed{clock};
  testkit::FakeServer server;
  feature::TestHost host;
  RecSink sink;
  PriceBook book{PriceBook::Setup{
      .sink = &sink,
      .server = [this] { return host.Server(); },
      .startTask = [this](std::string name, std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
      .character = [] { return std::string("Ann"); },
  }};
  Rig() { host.SetServer(ctl::Client::New(server.URL(), "token", "inst")); }
  // Lets running lookups end while book and sink still exist; the members are destroyed only after
  // this body.
  ~Rig() { host.Wait(); }
  size_t Asked() const { return server.Count("GET", "/api/prices/lookup"); }
};

// The first "|" ends the name, and \x1f starts the realm, where a second "|" parts region from
// server. The literals are broken after \x1f because E is a hex digit and would otherwise be taken
// into the escape.
TEST(PriceKey, SplitsNameBonusAndRealm) {
  struct Case {
    std::string key, name, bonus, region, server;
  } cases[] = {
      {"Red Potion", "Red Potion", "", "", ""},
      {"Sword|STR:+3,DEX:-1", "Sword", "STR:+3,DEX:-1", "", ""},
      {"Sword|STR:+3\x1f" "EU|Aster", "Sword", "STR:+3", "EU", "Aster"},
      {"Sword\x1f" "EU", "Sword", "", "EU", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitPriceKey(c.key), (std::pair{c.name, c.bonus})) << c.key;
    EXPECT_EQ(PriceKeyRealm(c.key), (std::pair{c.region, c.server})) << c.key;
  }
  // Empty parts leave no separator behind, so a plain name is its own key and shares one cache
  // entry.
  EXPECT_EQ(PriceKey("Sword", "STR:+3", "EU", "Aster"), "Sword|STR:+3\x1f" "EU|Aster");
  EXPECT_EQ(PriceKey("Sword", ""), "Sword");
}

// Covers the order of the decisions: an empty key stays blank even with a found answer, and a
// failure shows the fixed note instead of the raw "down". In the found case sellPrice 0 with
// pending set means the vendor price is still awaited, and the "(+3)" of the key is carried over
// to the answer's name and asks for an estimate.
TEST(PriceInfoOf, Cases) {
  protocol::PriceLookup found{.name = "Ilbi Throwing-Stars", .found = true, .sellPrice = 0, .sellSource = "players",
                              .velmadex = protocol::PriceSummary{.usual = 900, .median24h = 800, .savedAt = 5},
                              .realm = "EU Aster", .pending = true};
  found.market = protocol::MarketQuote{.listings = 2, .lowest = 700, .median = 750};
  found.best = protocol::BestPrice{.price = {.value = 10, .title = "Aster market", .status = "degraded"}};
  struct Case {
    const char* name;
    std::string key;
    std::optional<PriceEntry> entry;
    PriceInfo want;
  } cases[] = {
      {"empty name", "", PriceEntry{.answered = true, .res = found}, {.show = true}},
      {"not asked", "Ilbi", std::nullopt, {.show = true, .pending = true}},
      {"in flight", "Ilbi", PriceEntry{.pending = true}, {.show = true, .pending = true}},
      {"failed", "Ilbi", PriceEntry{.answered = true, .err = "down"}, {.show = true, .err = kNoPrices}},
      {"unknown", "Ilbi", PriceEntry{.answered = true, .res = {.name = "Ilbi"}}, {.show = true, .notFound = true}},
      {"found, upgrade kept, estimate wanted", "ilbi (+3)", PriceEntry{.answered = true, .res = found},
       {.show = true, .item = "Ilbi Throwing-Stars (+3)", .found = true, .vendorOwn = true, .vendorPending = true,
        .velmadex = {.saved = true, .known = true, .day = 800, .fortnight = 900},
        .market = {.realm = "EU Aster", .listings = 2, .lowest = 700, .median = 750},
        .best = {.price = {.value = 10, .source = "Aster market", .degraded = true}},
        .estimate = {.wanted = true}}},
  };
  for (const Case& c : cases) EXPECT_EQ(PriceInfoOf(c.key, c.entry), c.want) << c.name;

  // A bonus part asks for an estimate even when the answer has no bonuses;
  // a plain name never gets one.
  found.bonuses = {{.stat = "STR", .bonus = 3, .added = 500}};
  PriceInfo withBonus = PriceInfoOf("Ilbi|STR:+3", PriceEntry{.answered = true, .res = found});
  EXPECT_TRUE(withBonus.estimate.wanted);
  ASSERT_EQ(withBonus.estimate.bonuses.size(), 1u);
  EXPECT_EQ(withBonus.estimate.bonuses[0].added, 500);
  EXPECT_FALSE(PriceInfoOf("Ilbi", PriceEntry{.answered = true, .res = found}).estimate.wanted);
}

// The second Show finds the first one's lookup in flight and starts none. Hence one request but
// three records: one pending per Show, then the answer.
TEST(PriceBook, OneLookupPerKeyAndTheAnswerRefreshesTheWindow) {
  Rig r;
  r.server.Handle("GET", "/api/prices/lookup", Answer::JSON(R"({"name":"Red Potion","found":true,"sellPrice":25})"));
  r.book.Show(true, "Red Potion", Mono());
  r.book.Show(true, "Red Potion", Mono());
  r.host.Wait();
  EXPECT_EQ(r.Asked(), 1u);
  EXPECT_EQ(r.server.Last().query, "character=Ann&name=Red+Potion");
  std::vector<PriceInfo> got = r.sink.Prices();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(got[0].pending);
  EXPECT_TRUE(got[1].pending);
  EXPECT_EQ(got[2].vendor, 25);
  EXPECT_EQ(got[2].item, "Red Potion");
}

// Each limit is probed one millisecond before it and exactly on it, so the boundary itself counts
// as due: a good answer stands at 599,999 ms and is asked again at 600,000 ms.
TEST(PriceBook, DueRulesOnTheClock) {
  struct Case {
    const char* name;
    Answer answer;
    std::chrono::milliseconds notYet, due;
  } cases[] = {
      {"good answer", Answer::JSON(R"({"found":true})"), 10min - 1ms, 10min},
      {"failed", Answer::Text("down", 500), 30s - 1ms, 30s},
      {"still gathering", Answer::JSON(R"({"found":true,"pending":true})"), 2s - 1ms, 2s},
  };
  for (const Case& c : cases) {
    // A new rig per case starts with an empty cache and a request count of zero.
    Rig r;
    r.server.Handle("GET", "/api/prices/lookup", c.answer);
    MonoTime start = Mono();
    r.book.Lookup("Sword", start);
    r.host.Wait();
    std::optional<PriceEntry> e = r.book.Cached("Sword");
    ASSERT_TRUE(e && e->answered) << c.name;
    // Age counts from the answer's arrival, not from the time the lookup was started.
    r.book.Lookup("Sword", e->at + c.notYet);
    r.host.Wait();
    EXPECT_EQ(r.Asked(), 1u) << c.name;
    r.book.Lookup("Sword", e->at + c.due);
    r.host.Wait();
    EXPECT_EQ(r.Asked(), 2u) << c.name;
  }
}

TEST(PriceBook, FailureShowsTheNoteAndLogsNoCharacter) {
  Rig r;
  applog::ScopedLogCapture log;
  r.server.Handle("GET", "/api/prices/lookup", Answer::Text("down", 500));
  r.book.Show(true, "Sword\x1f" "EU|Aster", Mono());
  r.host.Wait();
  ASSERT_FALSE(r.sink.Prices().empty());
  EXPECT_EQ(r.sink.Prices().back().err, kNoPrices);
  // The doubled backslash looks for the four printed characters \x1f: the log shows the separator
  // escaped, not as a raw byte.
  EXPECT_NE(log.Text().find("client: price lookup \"Sword\\x1fEU|Aster\""), std::string::npos) << log.Text();
  EXPECT_EQ(log.Text().find("Ann"), std::string::npos) << log.Text();
}

// The plus of the bonus must travel as %2B, since a bare plus in a query reads as a space. A realm
// with a region but no server sends neither.
TEST(PriceBook, RealmKeysAskWithRegionAndServer) {
  Rig r;
  r.server.Handle("GET", "/api/prices/lookup", Answer::JSON(R"({"found":true})"));
  r.book.Lookup(PriceKey("Sword", "STR:+3", "EU", "Aster"), Mono());
  r.host.Wait();
  EXPECT_EQ(r.server.Last().query, "bonus=STR%3A%2B3&character=Ann&name=Sword&region=EU&server=Aster");
  r.book.Lookup("Shield\x1f" "EU", Mono());
  r.host.Wait();
  EXPECT_EQ(r.server.Last().query, "character=Ann&name=Shield");
}

TEST(PriceBook, LateAnswerRefreshesOnlyWhatStillShowsItsKey) {
  Rig r;
  Answer slow = Answer::JSON(R"({"found":true,"sellPrice":7})");
  // The delay keeps the answer away until Hide has run.
  slow.delay = 200ms;
  r.server.Handle("GET", "/api/prices/lookup", slow);
  r.book.Show(true, "Sword", Mono());
  r.book.Hide();
  r.host.Wait();
  std::vector<PriceInfo> got = r.sink.Prices();
  ASSERT_EQ(got.size(), 2u);  // the pending record, then the hide
  EXPECT_FALSE(got[1].show);
  ASSERT_TRUE(r.book.Cached("Sword"));
  EXPECT_EQ(r.book.Cached("Sword")->res.sellPrice, 7);  // the cache still learnt it
}

// Only the last record is checked, since how many pending ones come before it depends on timing.
TEST(PriceBook, DropHoverGetsItsAnswer) {
  Rig r;
  r.server.Handle("GET", "/api/prices/lookup", Answer::JSON(R"({"found":true,"sellPrice":9})"));
  r.book.DropHover("Shell", Mono());
  r.host.Wait();
  auto drops = r.sink.Drops();
  ASSERT_FALSE(drops.empty());
  EXPECT_EQ(drops.back().first, "Shell");
  EXPECT_EQ(drops.back().second.vendor, 9);
  EXPECT_TRUE(r.sink.Prices().empty());

  // Without a server the hover reports the missing connection at once, even though a good answer
  // for the same key was just cached; no wait is needed.
  r.host.SetServer(nullptr);
  r.book.DropHover("Shell", Mono());
  EXPECT_EQ(r.sink.Drops().back().second.err, "Not connected to the server");
}

// However quickly the answer comes (before, while or after the window is
// handed the entry), the last thing a window is handed is the answer: a
// "pending" seen before the answer never follows it.
TEST(PriceBook, AQuickAnswerIsNeverFollowedByPending) {
  Rig r;
  r.server.Handle("GET", "/api/prices/lookup", Answer::JSON(R"({"found":true,"sellPrice":9})"));
  // Fresh keys in each round force new lookups, and forty rounds give the race between answer and
  // hand-over many chances to fall either way.
  for (int i = 0; i < 40; ++i) {
    const std::string drop = "Shell " + std::to_string(i), shown = "Sword " + std::to_string(i);
    r.book.DropHover(drop, Mono());
    r.book.Show(true, shown, Mono());
    r.host.Wait();
    std::vector<std::pair<std::string, PriceInfo>> drops;
    for (auto& d : r.sink.Drops()) {
      if (d.first == drop) drops.push_back(d);
    }
    ASSERT_FALSE(drops.empty()) << drop;
    EXPECT_FALSE(drops.back().second.pending) << drop;
    EXPECT_EQ(drops.back().second.vendor, 9) << drop;
    const std::vector<PriceInfo> prices = r.sink.Prices();
    ASSERT_FALSE(prices.empty()) << shown;
    EXPECT_FALSE(prices.back().pending) << shown;
    EXPECT_EQ(prices.back().vendor, 9) << shown;
  }
}

TEST(PriceBook, ASwitchOfServerEmptiesTheCacheAndDropsOldAnswers) {
  Rig r;
  Answer slow = Answer::JSON(R"({"found":true,"sellPrice":1})");
  slow.delay = 300ms;
  r.server.Handle("GET", "/api/prices/lookup", slow);
  r.book.Show(true, "Sword", Mono());
  // The old server's request must be under way before the switch, or there would be no late answer
  // to drop.
  ASSERT_TRUE(r.server.WaitForRequests(1, 5s));
  // Same address, but a new Client object: that alone counts as another server.
  r.host.SetServer(ctl::Client::New(r.server.URL(), "other", "inst"));
  r.book.Lookup("Shield", Mono());  // the new server is seen here
  r.host.Wait();
  EXPECT_FALSE(r.book.Cached("Sword"));
  // Shield's answer carries the same price, but no window shows Shield, so a 1 here could come
  // only from the dropped Sword answer.
  for (const PriceInfo& p : r.sink.Prices()) EXPECT_NE(p.vendor, 1);
}

// 256 keys fit; the 257th empties the whole cache instead of pushing out a single old entry.
TEST(PriceBook, CacheStartsAfreshAt256Keys) {
  Rig r;
  r.server.Handle("GET", "/api/prices/lookup", Answer::JSON(R"({"found":true})"));
  for (int i = 0; i < 256; ++i) r.book.Lookup("item " + std::to_string(i), Mono());
  r.host.Wait();
  EXPECT_TRUE(r.book.Cached("item 0"));
  r.book.Lookup("one more", Mono());
  EXPECT_FALSE(r.book.Cached("item 0"));
  // Found without waiting, because the entry is stored as soon as its lookup starts.
  EXPECT_TRUE(r.book.Cached("one more"));
}

#ifndef NDEBUG
// The order is price lock first, widget's lock second, as when the book calls its sink. Taking
// them the other way round could deadlock, so debug builds abort on it, and the test is compiled
// only there.
TEST(PriceBookDeathTest, ThePriceLockIsNeverTakenUnderTheWidgetsLock) {
  // The threadsafe style runs the test binary afresh for the dying child instead of carrying on
  // from a bare fork, which matters in a program with threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PriceBook book(PriceBook::Setup{});
  EXPECT_DEATH(
      {
        lockorder::WidgetLock held;
        (void)book.Showing();
      },
      "price lock taken under the widget's lock");
}
#endif

}  // namespace
}  // namespace bd::prices
