// The server connection's hot paths: a market page of about 1 MiB written and
// read as JSON, and snapshot posts and a status call over loopback.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "base/wire.h"
#include "ctl/ctl.h"
#include "protocol/market.h"
#include "protocol/snapshot.h"
#include "protocol/status.h"
#include "sender/sender.h"
#include "testkit/server.h"

namespace bd {
namespace {

// A floor for the page, not its exact size: Page stops at the first listing that brings its count
// to 1,048,576 bytes or more.
constexpr std::size_t kPageBytes = 1 << 20;

// Builds a listing from its index alone, so pages are the same on every run while ids, prices and
// sellers still vary. For i = 7 the id is 1000007, the item 1302007, the price 12,507,000, the
// channel 8 and the store 5007. Item ids repeat after 500 listings and stores after 300.
protocol::MarketListing Listing(int64_t i) {
  protocol::MarketListing listing;
  listing.id = 1'000'000 + i;
  listing.itemId = std::to_string(1'302'000 + i % 500);
  // Every seventh listing, starting with the first, has a name with accented letters, so the JSON
  // code also meets text outside ASCII.
  listing.name = i % 7 == 0 ? "Épée de Maple (+7)" : "Blue Anelis";
  listing.type = "weapon";
  listing.stats = wire::Json::parse(R"({"STR":5,"DEX":3,"WATK":62,"slots":7})");
  listing.extra = {wire::Json::parse(R"(["scrolled",3])")};
  listing.rarity = i % 4;
  listing.price = 12'500'000 + i * 1000;
  listing.qty = 1;
  listing.bundle = 1;
  listing.listedAt = 1'767'225'600'000 + i * 60'000;
  listing.mapId = "910000001";
  listing.channel = 1 + i % 20;
  listing.title = "cheap scrolls and more";
  listing.seller = "Merchant" + std::to_string(i % 97);
  listing.posX = 120.5;
  listing.posY = -36.0;
  listing.storeId = 5000 + i % 300;
  listing.storeOpen = true;
  listing.storeState = "open";
  // One hour before the listing, in milliseconds; listedAt must be set first.
  listing.storeSince = listing.listedAt - 3'600'000;
  listing.reqLevel = 64;
  listing.job = "warrior";
  listing.mapName = "Free Market <1>";
  listing.minimap = "/maps/910000001.png";
  listing.icon = "/images/items/" + listing.itemId + ".png";
  listing.bonusTotal = 8;
  listing.upgradesLeft = 2;
  listing.cleanSlots = 7;
  listing.plus = 7;
  // Each row's value is clean plus bonus, and agrees with the stats above: 3 + 2 = 5 for STR and
  // 60 + 2 = 62 for WATK.
  listing.rows = {{.stat = "STR", .clean = 3, .value = 5, .bonus = 2},
                  {.stat = "WATK", .clean = 60, .value = 62, .bonus = 2}};
  return listing;
}

// Page makes a listings page whose JSON is just over 1 MiB.
protocol::MarketPage Page() {
  protocol::MarketPage p;
  p.next = "cursor-2";
  p.stamp = "2026-03-05T13:07:09Z";
  std::size_t bytes = 0;
  for (int64_t i = 0; bytes < kPageBytes; ++i) {
    p.items.push_back(Listing(i));
    // Measures only the newest listing, since writing out the whole page at each step would make
    // the work grow with the square of the count. The 1 is for the comma between items.
    bytes += wire::Marshal(p.items.back()).size() + 1;
  }
  return p;
}

// The page is built before the loop, so only Marshal and the string it allocates are timed. The
// size is the same in each pass, which lets the last one stand for all in the byte rate.
void BM_MarketPageEncode(benchmark::State& state) {
  const protocol::MarketPage page = Page();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = wire::Marshal(page);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["listings"] = static_cast<double>(page.items.size());
  state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MarketPageEncode)->Unit(benchmark::kMillisecond);

void BM_MarketPageDecode(benchmark::State& state) {
  const std::string text = wire::Marshal(Page());
  for (auto _ : state) {
    auto page = wire::Unmarshal<protocol::MarketPage>(text);
    // A failed decode is reported as an error, so a quick refusal can't pass for a fast read.
    if (!page) state.SkipWithError(page.error().Message().c_str());
    benchmark::DoNotOptimize(page);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MarketPageDecode)->Unit(benchmark::kMillisecond);

// Only the timestamp differs between snapshots, so their encoded sizes stay nearly equal.
protocol::Snapshot Snap(int64_t ts) {
  protocol::Snapshot s;
  s.ts = ts;
  s.windowFound = true;
  s.foreground = true;
  s.backend = "dxgi";
  s.mapExpanded = "Henesys Hunting Ground I";
  s.level = 57;
  s.job = "Fighter";
  s.name = "Hero";
  s.channel = 3;
  s.world = "Scania";
  return s;
}

// One capture tick's push: a batch of one snapshot posted and answered 204,
// on a kept-alive loopback connection.
void BM_SnapshotPush(benchmark::State& state) {
  testkit::FakeServer srv;
  srv.Handle("POST", "/api/ingest", testkit::Answer{.status = 204, .contentType = ""});
  sender::Sender s(srv.URL(), "bench-token");
  int64_t ts = 0;
  for (auto _ : state) s.Push(Snap(++ts));
  // The loop doesn't look at single pushes; the link state left by the last one is checked once,
  // outside the timing.
  if (s.Link() != sender::Link::kConnected) state.SkipWithError("ingest did not succeed");
}
BENCHMARK(BM_SnapshotPush)->Unit(benchmark::kMicrosecond);

// A full batch of 120 snapshots (the drain after an outage): encoding and the
// loopback round trip.
void BM_SnapshotBatchPost(benchmark::State& state) {
  testkit::FakeServer srv;
  srv.Handle("POST", "/api/ingest", testkit::Answer{.status = 204, .contentType = ""});
  auto auth = std::make_shared<ctl::Auth>(ctl::Auth{*ctl::OriginOf(srv.URL()), "bench-token", "bench"});
  ctl::HTTP http(sender::kTimeout, auth);
  protocol::Batch batch;
  // The batch is filled once, with timestamps counting up from 0. It is encoded anew inside the
  // loop, so the time covers Marshal as well as the post.
  for (int64_t i = 0; i < static_cast<int64_t>(sender::kBatch); ++i) batch.snapshots.push_back(Snap(i));
  for (auto _ : state) {
    auto r = http.Do({.method = "POST",
                      .url = srv.URL() + "/api/ingest",
                      .headers = {{"Content-Type", "application/json"}},
                      .body = wire::Marshal(batch),
                      .keep = false});
    // The missing answer is tested first because there is no status to read without one. Any
    // status but 204 counts as a failure too.
    if (!r || r->status != 204) state.SkipWithError("post failed");
  }
}
BENCHMARK(BM_SnapshotBatchPost)->Unit(benchmark::kMicrosecond);

// The status poll's call: GET and decode a status answer.
void BM_StatusCall(benchmark::State& state) {
  testkit::FakeServer srv;
  srv.Handle("GET", "/api/client/status",
             testkit::Answer::JSON(R"({"mapId":"100000000","mapName":"Henesys","known":true,"paused":false,)"
                                   R"("closed":false,"uptimeSec":3600,"settings":{"captureMs":500,)"
                                   R"("uiRefreshMs":1000,"language":"en"},"meterWanted":true,)"
                                   R"("meterCommands":[{"id":4,"action":"minutes","value":30}]})"));
  // The client is made once and reused, so its setup stays out of the time per call.
  auto c = ctl::Client::New(srv.URL(), "bench-token", "bench");
  for (auto _ : state) {
    auto st = c->Status();
    if (!st) state.SkipWithError("call failed");
    benchmark::DoNotOptimize(st);
  }
}
BENCHMARK(BM_StatusCall)->Unit(benchmark::kMicrosecond);

// An object of 200,000 keys: refused once the 10,000th is passed (a status
// answer), and read whole where that many are let in. Keys looked up one by one
// as they were added took minutes here.
std::string ManyKeys() {
  std::string text = "{";
  for (int i = 0; i < 200'000; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // The loop leaves a trailing comma, so one more member is needed to make valid JSON. It repeats
  // k7, first written as 7, which makes 200,001 members but 200,000 different keys.
  return text + "\"k7\":-7}";
}

void BM_ParseManyKeys(benchmark::State& state) {
  const std::string text = ManyKeys();
  const bool whole = state.range(0) != 0;
  for (auto _ : state) {
    // Argument 1 raises the limit to the number of different keys, so the repeated k7 must not
    // count as a new one for the text to be accepted. Argument 0 keeps the default limit and times
    // how soon the text is refused.
    auto got = whole ? wire::ParseJSON(text, 200'000) : wire::ParseJSON(text);
    // The check works both ways: with argument 0 a successful parse is the error, with argument 1
    // a refusal is.
    if (got.has_value() != whole) state.SkipWithError("unexpected answer");
    benchmark::DoNotOptimize(got);
  }
}
BENCHMARK(BM_ParseManyKeys)->ArgName("whole")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bd
