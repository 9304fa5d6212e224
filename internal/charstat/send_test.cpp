/*
 * Runs StatSender through the program's server client against a fake HTTP server and judges it by
 * the number of POSTs that arrive. The time is a parameter, so the thirty-second wait is tested by
 * passing later values, and only Settle waits in real time. An ended send still leaves its outcome
 * in the sender until the next Step, or an Offer that reaches Step, takes it.
 */
#include "charstat/send.h"

#include <gtest/gtest.h>

#include "applog/log.h"
#include "ctl/ctl.h"
#include "testkit/server.h"
#include "testkit/soon.h"

namespace bd::charstat {
namespace {

using namespace std::chrono_literals;

// A reading that must pass Plausible, or Offer would drop it and nothing would be posted. In each
// primary but the second, the first number is the sum of the others: 45 = 40 + 5 and 35 = 40 − 5.
Stats Reading() {
  Stats s;
  s.name = "Tamsin";
  s.level = 38;
  s.hpCur = 900, s.hpMax = 1386, s.mpCur = 1064, s.mpMax = 1064;
  s.primary = {Primary{45, 40, 5}, Primary{120, 0, 0}, Primary{4, 4, 0}, Primary{35, 40, -5}};
  return s;
}

// Waits for the send in flight to end.
void Settle(const StatSender& s) { ASSERT_TRUE(testkit::Soon([&] { return !s.Busy(); })) << "the send did not end"; }

TEST(StatSender, PostsOnceAndAgainOnlyForANewDocument) {
  testkit::FakeServer fakeServer;
  fakeServer.Handle("POST", "/api/character/stats", testkit::Answer::JSON("{}"));
  auto server = ctl::Client::New(fakeServer.URL(), "tok", "inst");
  Deliver deliver = [server](const protocol::CharacterStatsReport& r) { return server->SendCharacterStats(r); };
  // A plain int is enough although the send task increments it: Settle sees the atomic busy_ go
  // false after the increment, which orders that write before the reads here.
  int sentCount = 0;
  StatSender s([&] { ++sentCount; });
  const MonoTime t0 = MonoTime{} + 1h;
  s.Offer("Tamsin", "Hermit", Reading(), t0, deliver);
  Settle(s);
  ASSERT_EQ(fakeServer.Count("POST", "/api/character/stats"), 1u);
  auto report = protocol::UnmarshalCharacterStatsReport(fakeServer.Last().body);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->character, "Tamsin");
  // The primary {45, 40, 5} arrives as 45 and 5 with the red flag off.
  EXPECT_EQ(report->stats.strength, (protocol::StatValue{45, 5, false}));
  EXPECT_EQ(report->stats.job, "Hermit");

  // Moves the key from pending_ to sent_, so the Offer below is held against the last sent
  // document and not the waiting one.
  s.Step("Tamsin", t0 + 2s, deliver);  // takes the outcome
  s.Offer("Tamsin", "Hermit", Reading(), t0 + 4s, deliver);
  Settle(s);
  EXPECT_EQ(fakeServer.Count("POST", "/api/character/stats"), 1u);  // the same stats: once
  EXPECT_EQ(sentCount, 1);

  Stats red = Reading();
  red.primary[3].red = true;  // a red flag alone is a new document
  s.Offer("Tamsin", "Hermit", red, t0 + 6s, deliver);
  Settle(s);
  EXPECT_EQ(fakeServer.Count("POST", "/api/character/stats"), 2u);
}

TEST(StatSender, DropsOtherCharactersAndImplausibleReadings) {
  testkit::FakeServer fakeServer;
  fakeServer.Handle("POST", "/api/character/stats", testkit::Answer::JSON("{}"));
  auto server = ctl::Client::New(fakeServer.URL(), "tok", "inst");
  Deliver deliver = [server](const protocol::CharacterStatsReport& r) { return server->SendCharacterStats(r); };
  StatSender s;
  const MonoTime t0 = MonoTime{} + 1h;
  // The reading names Tamsin, so the name test drops it.
  s.Offer("Orla", "Hermit", Reading(), t0, deliver);
  Stats bad = Reading();
  bad.uncertain = true;  // a speed read that never settled, say
  // The name fits this time, which leaves Plausible to turn the reading down.
  s.Offer("Tamsin", "Hermit", bad, t0, deliver);
  Settle(s);
  EXPECT_EQ(fakeServer.Count("POST", "/api/character/stats"), 0u);
}

TEST(StatSender, AFailedSendWaitsThirtySeconds) {
  applog::ScopedLogCapture logs;
  testkit::FakeServer fakeServer;
  fakeServer.Handle("POST", "/api/character/stats", testkit::Answer::JSON("{}", 500));
  auto server = ctl::Client::New(fakeServer.URL(), "tok", "inst");
  Deliver deliver = [server](const protocol::CharacterStatsReport& r) { return server->SendCharacterStats(r); };
  StatSender s;
  const MonoTime t0 = MonoTime{} + 1h;
  s.Offer("Tamsin", "Hermit", Reading(), t0, deliver);
  Settle(s);
  s.Step("Tamsin", t0 + 1s, deliver);  // logs, waits until t0 + 31 s
  EXPECT_NE(logs.Text().find("client: stat window: "), std::string::npos);
  // One second short: the wait runs from the Step that took the failure, at t0 + 1 s, not from the
  // send.
  s.Step("Tamsin", t0 + 30s, deliver);
  Settle(s);
  EXPECT_EQ(fakeServer.Count("POST", "/api/character/stats"), 1u);
  fakeServer.Handle("POST", "/api/character/stats", testkit::Answer::JSON("{}"));
  // The wait is over at exactly 31 s. No new Offer is needed, because the failed document stayed
  // in pending_.
  s.Step("Tamsin", t0 + 31s, deliver);
  Settle(s);
  EXPECT_EQ(fakeServer.Count("POST", "/api/character/stats"), 2u);
  s.Step("Tamsin", t0 + 32s, deliver);
  s.Step("Tamsin", t0 + 33s, deliver);
  Settle(s);
  EXPECT_EQ(fakeServer.Count("POST", "/api/character/stats"), 2u);  // taken: nothing waits
}

}  // namespace
}  // namespace bd::charstat
