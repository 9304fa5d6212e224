/*
 * Checks when usage counts are posted and what becomes of them afterwards. The tests add counts to
 * the controller's shared counter, send them to a fake server with a chosen status, and then look
 * at the request or at what Take still finds. Take empties the counter, so it comes last in a
 * test.
 */
#include "clientapp/usagereport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "clientapp/controller_test_support.h"
#include "usage/usage.h"

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;
using testing::Rig;
using nlohmann::json;

struct UsageRig : Rig {
  UsageRig() {
    start(config());
    answer(204);
  }
  void answer(int status) { server.Handle("POST", "/api/usage", testkit::Answer::JSON("", status)); }
  size_t reports() const { return server.Count("POST", "/api/usage"); }
  json lastCounts() const { return json::parse(server.Last().body)["counts"]; }
  void use(std::string_view key, int times) {
    for (int i = 0; i < times; i++) app->link.usage.Add(key);
  }
};

TEST(UsageReport, AtMostOnceAMinuteAndNothingWhenNothingWasUsed) {
  UsageRig rig;
  Controller& app = *rig.app;
  auto srv = Server(app);
  WallTime last{};
  const WallTime t0 = Now();

  UsageDue(app, *srv, t0, last);
  EXPECT_EQ(rig.reports(), 0u) << "nothing counted, nothing asked";
  EXPECT_EQ(last, t0) << "the report time moves on all the same";

  rig.use(usage::Client("market"), 2);
  // At 59 s the call returns early and leaves last at t0, so the next call measures a full 60 s,
  // which is no longer below the limit, and reports.
  UsageDue(app, *srv, t0 + 59s, last);
  EXPECT_EQ(rig.reports(), 0u);
  UsageDue(app, *srv, t0 + 60s, last);
  ASSERT_EQ(rig.reports(), 1u);
  EXPECT_EQ(rig.lastCounts(), (json{{"client:market", 2}}));
  EXPECT_TRUE(app.link.usage.Take().empty()) << "sent counts are gone";
}

// The failed post puts 600 back, 500 more make 1100, and the counter's cap cuts that to the 1000
// sent in the second report.
TEST(UsageReport, AFailedReportKeepsTheCountsCapped) {
  UsageRig rig;
  Controller& app = *rig.app;
  rig.answer(500);
  rig.use(usage::Client("bell"), 600);
  SendUsage(app, Server(app).get());
  rig.use(usage::Client("bell"), 500);
  rig.answer(204);
  SendUsage(app, Server(app).get());
  ASSERT_EQ(rig.reports(), 2u);
  EXPECT_EQ(rig.lastCounts(), (json{{"client:bell", 1000}}));
}

TEST(UsageReport, AServerWithoutTheReportDropsTheCounts) {
  // Both statuses count as a server without the report, so the counts are dropped and nothing is
  // logged; a new rig keeps the two rounds apart.
  for (int status : {404, 405}) {
    UsageRig rig;
    Controller& app = *rig.app;
    rig.answer(status);
    rig.use(usage::Tab("news"), 3);
    applog::ScopedLogCapture logs;
    SendUsage(app, Server(app).get());
    EXPECT_EQ(rig.reports(), 1u);
    EXPECT_TRUE(app.link.usage.Take().empty()) << status;
    EXPECT_TRUE(logs.Lines().empty());
  }
}

TEST(UsageReport, NoServerNoReport) {
  UsageRig rig;
  Controller& app = *rig.app;
  rig.use(usage::Client("quests"), 1);
  SendUsage(app, nullptr);
  EXPECT_EQ(rig.reports(), 0u);
  EXPECT_EQ(app.link.usage.Take().size(), 1u) << "the counts wait for a server";
}

}  // namespace
}  // namespace bd::clientapp
