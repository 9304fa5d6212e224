/*
 * Exercises the trends data from outside, against a fake server and a fake clock. Each test builds
 * a DataRig, calls Ask or AskItems, then waits with Soon or the host's Wait until the started
 * tasks have done their work. Only then does it compare what reached the sink with the requests
 * the server counted. The cases cover entity tags and failures, a change of realm during a
 * request, and the limits on item requests and held items.
 */
#include "trends/data.h"

#include <gtest/gtest.h>

#include <atomic>

#include <fmt/format.h>

#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "testkit/server.h"
#include "testkit/soon.h"

namespace bd::trends {
namespace {

using namespace std::chrono_literals;
using testkit::Answer;
using testkit::Soon;

// Keeps every pushed state in order, so a test can check the loading state as well as the result.
// The lock lets the test thread read while a task pushes.
struct TrendsRecorder : TrendsSink {
  std::mutex mu;
  std::vector<MarketTrends> got;
  void SetMarketTrends(const MarketTrends& t) override {
    std::lock_guard l(mu);
    got.push_back(t);
  }
  size_t Size() {
    std::lock_guard l(mu);
    return got.size();
  }
  // Needs at least one pushed state, since back() on an empty vector is undefined. The copy is
  // made under the lock.
  MarketTrends Last() {
    std::lock_guard l(mu);
    return got.back();
  }
};

// DataRig is the trends data on a fake clock against a fake server whose
// trends answer carries the entity tag "<server>-<n>" of its n-th build.
struct DataRig {
  // Members are destroyed in reverse order, so data goes before the sink, host, server and clock
  // that it was set up with.
  FakeClock clock;
  ScopedClock scope{clock};
  testkit::FakeServer server;
  feature::TestHost host;
  TrendsRecorder sink;
  // These are atomic because the test changes them while the server's handler reads them.
  std::atomic<int> build{1};
  std::atomic<int> status{200};
  std::atomic<bool> hold{false};  // answers of "Luna" wait while set
  std::atomic<int> boardDue{0};
  std::unique_ptr<TrendsData> data;

  DataRig() {
    // The client needs the server's URL, and the data gets its client through the host, so this is
    // set before any ask.
    host.SetServer(ctl::Client::New(server.URL(), "tok", "inst"));
    data = std::make_unique<TrendsData>(TrendsData::Setup{
        .sink = &sink,
        .server = [this] { return host.Server(); },
        .startTask = [this](std::string name, std::function<void()> fn) { host.StartTask(name, std::move(fn)); },
        .boardDue = [this](const auto&) { ++boardDue; },
    });
    server.Handle("GET", "/api/market/trends", [this](const testkit::Request& r) {
      const bool luna = r.query.find("server=Luna") != std::string::npos;
      // Only Luna waits here, which lets a later Bera request overtake one that is still open.
      if (luna) Soon([&] { return !hold.load(); });
      // Checked before the tag, so a failure status wins even when the caller's tag is current.
      if (status != 200) return Answer::JSON(R"({"error":"down"})", status);
      const std::string name = luna ? "Luna" : "Bera";
      const std::string tag = fmt::format("\"{}-{}\"", name, build.load());
      // The tag is compared with the present build: at build 1 a sent "Luna-1" gets a bodiless
      // 304, at build 2 the same tag gets full figures.
      if (r.Header("If-None-Match") == tag) return Answer{.status = 304, .contentType = ""};
      Answer a = Answer::JSON(fmt::format(R"({{"region":"EU","server":"{}","builtAt":{}}})", name, build.load()));
      a.headers.emplace_back("ETag", tag);
      return a;
    });
    server.Handle("GET", "/api/market/items/", Answer::JSON(R"({"name":"x"})"), testkit::Match::kPrefix);
  }
  // Runs before any member is destroyed, so tasks still at work finish while data and sink exist.
  ~DataRig() { host.Wait(); }
  size_t Asks() const { return server.Count("GET", "/api/market/trends"); }
};

TEST(TrendsData, EntityTagsKeepFiguresAndErrorsClear) {
  DataRig r;
  r.data->Ask("EU", "Luna");
  // A first ask pushes twice: the loading state, then the figures.
  ASSERT_TRUE(Soon([&] { return r.sink.Size() == 2; }));
  EXPECT_TRUE(r.sink.got[0].loading) << "a new realm first shows its loading state";
  EXPECT_FALSE(r.sink.got[0].have);
  MarketTrends t = r.sink.Last();
  EXPECT_TRUE(t.have && !t.err && !t.loading);
  EXPECT_EQ(t.view.builtAt, 1);
  EXPECT_EQ(r.data->Tag(), "\"Luna-1\"");
  EXPECT_EQ(r.boardDue, 1) << "every ask gives the account's board its turn";

  struct Step {
    const char* name;
    int status;
    bool have, err;
    int64_t builtAt;
    std::string tag;  // the If-None-Match sent
  };
  // The order matters: the second step needs the error left by the first. Both expect "Luna-1" to
  // be sent, so a failure must not lose the tag.
  const Step steps[] = {
      {"a failure keeps the figures", 503, true, true, 1, "\"Luna-1\""},
      {"304 after the failure clears it", 200, true, false, 1, "\"Luna-1\""},
  };
  for (const Step& s : steps) {
    r.status = s.status;
    // With figures already held, an ask must push exactly once, without a loading state in
    // between.
    const size_t before = r.sink.Size();
    r.data->Ask("EU", "Luna");
    ASSERT_TRUE(Soon([&] { return r.sink.Size() == before + 1; })) << s.name;
    t = r.sink.Last();
    EXPECT_EQ(t.have, s.have) << s.name;
    EXPECT_EQ(t.err, s.err) << s.name;
    EXPECT_EQ(t.view.builtAt, s.builtAt) << s.name;
    EXPECT_EQ(r.server.Last().Header("If-None-Match"), s.tag) << s.name;
  }
  // The held tag no longer matches, so the server sends a body again and both builtAt and the tag
  // move to 2.
  r.build = 2;
  r.data->Ask("EU", "Luna");
  ASSERT_TRUE(Soon([&] { return r.sink.Last().view.builtAt == 2; }));
  EXPECT_EQ(r.data->Tag(), "\"Luna-2\"");
}

TEST(TrendsData, AnotherRealmWhileOneIsInFlight) {
  DataRig r;
  r.hold = true;
  r.data->Ask("EU", "Luna");
  // Makes sure Luna's request has reached the server before the repeated ask; otherwise the repeat
  // would not meet a request in flight.
  ASSERT_TRUE(r.server.WaitForRequests(1, 30s));
  r.data->Ask("EU", "Luna");  // the same realm in flight: nothing new
  r.data->Ask("EU", "Bera");
  ASSERT_TRUE(r.server.WaitForRequests(2, 30s));
  ASSERT_TRUE(Soon([&] { return r.sink.Last().have; }));
  EXPECT_EQ(r.sink.Last().server, "Bera");
  // Must come before the Wait below, because Luna's task cannot end while its answer is held back.
  r.hold = false;
  r.host.Wait();  // Luna's answer came and was dropped
  EXPECT_EQ(r.Asks(), 2u);
  EXPECT_EQ(r.sink.Last().server, "Bera");
  EXPECT_EQ(r.data->Held().server, "Bera");
  EXPECT_FALSE(r.data->Busy());
  EXPECT_EQ(r.server.Last().Header("If-None-Match"), "") << "a new realm asks without a tag";
}

TEST(TrendsData, ChartItemsThreeAtATime) {
  DataRig r;
  r.data->Ask("EU", "Bera");
  ASSERT_TRUE(Soon([&] { return r.sink.Last().have; }));
  const std::vector<std::string> five = {"1", "2", "3", "4", "5"};
  // Five ids are passed but one call takes three: 1, 2 and 3 go out now, 4 and 5 on the next call.
  r.data->AskItems(five, "EU", "Bera");
  r.host.Wait();
  EXPECT_EQ(r.server.Count("GET", "/api/market/items/1") + r.server.Count("GET", "/api/market/items/3"), 2u);
  EXPECT_EQ(r.server.Count("GET", "/api/market/items/4"), 0u);
  EXPECT_EQ(r.sink.Last().items.size(), 3u);
  r.data->AskItems(five, "EU", "Bera");  // the first three are fresh
  r.host.Wait();
  EXPECT_EQ(r.data->ItemsHeld(), 5u);
  EXPECT_EQ(r.server.Count("GET", "/api/market/items/1"), 1u);
  // Advances by exactly the fresh time, so this pins the boundary: an item of that age already
  // counts as stale.
  r.clock.Advance(kItemFresh);
  r.data->AskItems({"1"}, "EU", "Bera");
  r.host.Wait();
  EXPECT_EQ(r.server.Count("GET", "/api/market/items/1"), 2u) << "60 s old: asked again";
}

TEST(TrendsData, ItemIdsAreEscapedAndHeldItemsBounded) {
  DataRig r;
  r.data->AskItems({"../x y"}, "EU", "Bera");
  r.host.Wait();
  // The slash becomes %2F, which keeps the whole id in one path segment instead of letting it
  // climb out of items/.
  EXPECT_EQ(r.server.Last().path, "/api/market/items/..%2Fx%20y");
  // Asks in full batches, so the limit per call drops no id, and goes on until at least two more
  // ids than the cap were asked for.
  for (size_t i = 0; i < kItemsHeld + 2; i += kItemsPerCall) {
    std::vector<std::string> ids;
    for (size_t j = i; j < i + kItemsPerCall; ++j) ids.push_back(std::to_string(j));
    r.data->AskItems(ids, "EU", "Bera");
  }
  r.host.Wait();
  EXPECT_EQ(r.data->ItemsHeld(), kItemsHeld);
}

}  // namespace
}  // namespace bd::trends
