/*
 * Drives TipHelp against fake HTTP servers and scripted engines, and judges it by the answers it
 * gives and the number of requests or engines it took to get them. The request counts show when an
 * entry was shared, kept or asked again. Slow answers are made with real delays on the server's
 * side, while the 300 s rule is stepped through on a fake clock.
 */
#include "tooltips/tiphelp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tooltips/test_support.h"
#include "testkit/server.h"
#include "testkit/soon.h"

namespace bd::tooltips {
namespace {

using testkit::Answer;
using testkit::FakeServer;
using namespace std::chrono_literals;

constexpr const char* kRedHat =
    R"({"id":"1002","name":"Red Hat","stats":[{"label":"Req Level","value":"10"},{"label":"STR","value":"+3"},{"label":"Weapon Def.","value":"12"}]})";
// What BasesFrom leaves of the answer above: "Req Level" is skipped as a requirement, "+3" loses
// its sign and "Weapon Def." becomes "Weapon Defense".
const Bases kRedHatBases{{"STR", 3}, {"Weapon Defense", 12}};

TEST(TipHelp, ExtraEnginesByProcessors) {
  struct Case {
    unsigned cpus;
    int engines;
  };
  // Both sides of each step are tried: 3 and 4 processors, 7 and 8.
  for (const Case c :
       {Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{4, 1}, Case{6, 1}, Case{7, 1}, Case{8, 2}, Case{64, 2}}) {
    int made = 0;
    TipHelp help([&]() -> Result<std::unique_ptr<ocr::Engine>> {
      ++made;
      return std::make_unique<testing::ScriptEngine>();
    }, c.cpus);
    EXPECT_EQ(help.Opts().extra.size(), static_cast<std::size_t>(c.engines)) << c.cpus;
    EXPECT_EQ(help.Opts().extra.size(), static_cast<std::size_t>(c.engines)) << c.cpus;
    EXPECT_EQ(made, c.engines) << c.cpus;  // made once
    help.CloseTips();
    // The engines were made under a once flag that is now spent, so closing them leaves none for
    // later calls.
    EXPECT_TRUE(help.Opts().extra.empty());
  }
  // The first failure ends the making.
  int tries = 0;
  TipHelp failing([&]() -> Result<std::unique_ptr<ocr::Engine>> {
    ++tries;
    return Failf("no tessdata");
  }, 16);
  // 16 processors would get two engines; the failed first try ends the loop before the second.
  EXPECT_TRUE(failing.Opts().extra.empty());
  EXPECT_EQ(tries, 1);
}

TEST(TipHelp, NamesShareOneEntry) {
  EXPECT_EQ(NormalItemName("  Red \t HAT "), "red hat");
  FakeServer server;
  server.Handle("GET", "/api/kb/item", Answer::JSON(kRedHat));
  // With one processor no extra engine is wanted, so the empty maker is never called.
  TipHelp help(nullptr, 1);
  // Had this call left an entry without a table, the same name would get none for the next 300 s
  // and the read after SetClient would fail.
  EXPECT_EQ(help.ItemBases("Red Hat"), std::nullopt);  // not connected: nothing asked, nothing kept
  help.SetClient(ctl::Client::New(server.URL(), "tok", "i"));
  EXPECT_EQ(help.ItemBases("Red  HAT"), kRedHatBases);
  EXPECT_EQ(help.ItemBases("red hat"), kRedHatBases);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_NE(server.Last().query.find("Red"), std::string::npos);  // asked as first written
  EXPECT_NE(server.Last().query.find("HAT"), std::string::npos);
  // The options hand the same lookup to the reader.
  EXPECT_EQ(help.Opts().bases("RED HAT"), kRedHatBases);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(TipHelp, SlowServerOneRequestForTwoCallers) {
  FakeServer server;
  // The delay is far longer than the 400 ms a read waits, yet within the lookup's own 5 s, so the
  // answer comes after both callers have left.
  server.Handle("GET", "/api/kb/item", Answer{.status = 200, .body = kRedHat, .delay = 1500ms});
  TipHelp help(nullptr, 1);
  help.SetClient(ctl::Client::New(server.URL(), "tok", "i"));
  std::atomic<int> answered{0};
  std::vector<std::chrono::steady_clock::duration> waited(2);
  {
    // The inner scope joins both callers before their times are read.
    std::vector<std::jthread> callers;
    for (int i = 0; i < 2; ++i) {
      callers.emplace_back([&, i] {
        const auto t0 = std::chrono::steady_clock::now();
        answered += help.ItemBases("Red Hat").has_value();
        waited[static_cast<std::size_t>(i)] = std::chrono::steady_clock::now() - t0;
      });
    }
  }
  EXPECT_EQ(answered, 0);
  for (auto w : waited) {
    // The lower bound leaves 10 ms of slack under the 400 ms wait; the upper one lies below the
    // server's 1500 ms, so neither caller sat out the answer.
    EXPECT_GE(w, 390ms);
    EXPECT_LT(w, 1400ms);
  }
  // Each poll finds the entry of the first request, still running or filled, so the count stays at
  // one.
  EXPECT_TRUE(testkit::Soon([&] { return help.ItemBases("Red Hat") == kRedHatBases; }));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(TipHelp, AskAgainOnlyAfterNothing) {
  FakeClock clock;
  ScopedClock scoped(clock);
  FakeServer server;
  server.Handle("GET", "/api/kb/item", Answer::Text("no such item", 404));
  TipHelp help(nullptr, 1);
  help.SetClient(ctl::Client::New(server.URL(), "tok", "i"));
  struct Case {
    const char* name;
    std::chrono::seconds step;
    std::size_t requests;
  };
  EXPECT_EQ(help.ItemBases("Blue Hat"), std::nullopt);
  EXPECT_EQ(server.Requests().size(), 1u);
  // The steps add up: 299 s after the first lookup its empty entry still serves, at 301 s a second
  // request goes out, and 100 s after that the new entry serves.
  for (const Case& c : {Case{"unknown, soon", 299s, 1}, Case{"unknown, after 300 s", 2s, 2},
                        Case{"and again only later", 100s, 2}}) {
    clock.Advance(c.step);
    EXPECT_EQ(help.ItemBases("Blue Hat"), std::nullopt) << c.name;
    EXPECT_EQ(server.Requests().size(), c.requests) << c.name;
  }
  // A failed lookup counts as no answer: asked again after 300 s.
  server.Handle("GET", "/api/kb/item", Answer::Text("down", 500));
  EXPECT_EQ(help.ItemBases("Green Hat"), std::nullopt);
  clock.Advance(301s);
  server.Handle("GET", "/api/kb/item", Answer::JSON(R"({"id":"7","name":"Green Hat"})"));
  EXPECT_EQ(help.ItemBases("Green Hat"), Bases{});  // known without stats: an empty table
  const std::size_t asked = server.Requests().size();
  // Twelve times the 300 s limit: the limit binds only entries without a table, and an empty table
  // counts as one.
  clock.Advance(3600s);
  EXPECT_EQ(help.ItemBases("Green Hat"), Bases{});  // a table stays
  EXPECT_EQ(server.Requests().size(), asked);
}

TEST(TipHelp, ServerSwitchDropsOldAnswers) {
  FakeServer old, fresh;
  old.Handle("GET", "/api/kb/item",
             Answer{.status = 200, .body = R"({"id":"1","name":"Red Hat","stats":[{"label":"STR","value":"1"}]})",
                    .delay = 700ms});
  fresh.Handle("GET", "/api/kb/item",
               Answer::JSON(R"({"id":"1","name":"Red Hat","stats":[{"label":"STR","value":"2"}]})"));
  // Declared after the servers, so it is destroyed first and joins the old lookup while that
  // server still exists.
  TipHelp help(nullptr, 1);
  help.SetClient(ctl::Client::New(old.URL(), "tok", "i"));
  // The old server answers after 700 ms, the read gives up after 400 ms, so the switch below comes
  // with a lookup still under way.
  EXPECT_EQ(help.ItemBases("Red Hat"), std::nullopt);  // still waiting on the old server
  const std::shared_ptr<const ctl::Client> current = ctl::Client::New(fresh.URL(), "tok", "i");
  help.SetClient(current);
  EXPECT_EQ(help.ItemBases("Red Hat"), (Bases{{"STR", 2}}));
  // Each reader hands over the server in force before it reads: the same
  // server again keeps the table.
  const size_t asked = fresh.Requests().size();
  help.SetClient(current);
  EXPECT_EQ(help.ItemBases("Red Hat"), (Bases{{"STR", 2}}));
  EXPECT_EQ(fresh.Requests().size(), asked);
  help.SetClient(nullptr);
  EXPECT_EQ(help.ItemBases("Red Hat"), std::nullopt);  // the table went with the server
}

}  // namespace
}  // namespace bd::tooltips
