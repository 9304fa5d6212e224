#include "clientapp/poll.h"

#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "clientapp/callbacks.h"
#include "clientapp/controller_test_support.h"
#include "testkit/soon.h"

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;
using testing::Rig;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using nlohmann::json;

// Journal keeps the calls the poll makes, from any thread, in order.
struct Journal {
  mutable std::mutex mu;
  std::vector<std::string> calls;
  void Add(std::string s) {
    std::lock_guard g(mu);
    calls.push_back(std::move(s));
  }
  std::vector<std::string> All() const {
    std::lock_guard g(mu);
    return calls;
  }
};

class JournalWidget : public testing::RecordingWidget {
 public:
  JournalWidget(Journal& j, Controller& app) : j_(j), app_(app) {}
  void SetServer(const ServerInfo& info) override {
    servers.push_back(info);
    j_.Add("server captureMs=" + std::to_string(app_.settings.Get()->captureMs));
  }
  void SetAccountLanguage(std::string_view code) override { j_.Add("language " + std::string(code)); }

  std::vector<ServerInfo> servers;

 private:
  Journal& j_;
  Controller& app_;
};

// JournalFeature is a feature that writes what it hears of the poll.
class JournalFeature : public feature::Feature {
 public:
  JournalFeature(Journal& j, Controller& app) : j_(j), app_(app) {}
  std::string_view Name() const override { return "journal"; }
  void StatusPolled(const protocol::ClientStatus& st) override {
    // The status is published and the meter's commands are done first.
    j_.Add("feature status=" + std::string(app_.link.status.load() ? st.mapId : "none") +
           " acked=" + std::to_string(app_.link.meter.acked.load()));
  }

 private:
  Journal& j_;
  Controller& app_;
};

// PollRig is a started controller whose widget and one feature write into
// one journal.
struct PollRig : Rig {
  Journal journal;
  JournalWidget* w = nullptr;

  explicit PollRig(bool fixedServer = false) {
    Config c = config();
    c.fixedServer = fixedServer;
    start(c);
    app->settings.Change([](Switches& sw) { sw.captureMs = 500; });
    Controller& self = *app;
    auto jw = std::make_unique<JournalWidget>(journal, self);
    w = jw.get();
    widget = jw.get();
    self.widget = std::move(jw);
    self.features.Add(std::make_unique<JournalFeature>(journal, self));
  }

  // shown counts the server information given to the widget so far.
  size_t shown() const {
    size_t n = 0;
    for (const std::string& call : journal.All()) n += call.starts_with("server ");
    return n;
  }

  void answer(const json& status, int code = 200) {
    server.Handle("GET", "/api/client/status", testkit::Answer::JSON(status.dump(), code));
  }
};

const json kFullStatus = {
    {"mapId", "104040000"},
    {"mapName", "Henesys Hunting Ground I"},
    {"paused", true},
    {"uptimeSec", 77},
    {"mapStats", {{"measurements", 4}, {"perHour", 1500.5}}},
    {"settings",
     {{"captureMs", 750}, {"uiRefreshMs", 1000}, {"language", "de"}, {"priceSource", 2}, {"joinPhases", true}}},
    {"meterWanted", true},
    {"meterCommands", {{{"id", 3}, {"action", "pause"}}}},
    {"bell", {{"unread", 2}, {"rev", 9}}},
    {"nexonPatch", "patch-41"},
    {"dataRev", "r7"},
};

TEST(Poll, GoodPollRunsItsStepsInOrderAndTellsTheWidget) {
  PollRig rig;
  Controller& app = *rig.app;
  rig.answer(kFullStatus);
  rig.server.Handle("POST", "/api/usage", [&rig](const testkit::Request&) {
    rig.journal.Add("usage report");
    return testkit::Answer::JSON("", 204);
  });
  app.link.usage.Add("client:market");
  applog::ScopedLogCapture quiet;

  PollTask t;
  EXPECT_EQ(PollOnce(app, t), Polled::kGood);
  app.tasks.Wait();

  EXPECT_THAT(rig.journal.All(),
              ElementsAre("feature status=104040000 acked=3", "usage report", "language de",
                          "server captureMs=750"));
  EXPECT_TRUE(t.seen);
  ASSERT_TRUE(app.link.status.load());
  EXPECT_EQ(app.link.status.load()->mapName, "Henesys Hunting Ground I");
  EXPECT_TRUE(app.link.meter.wanted.load());
  EXPECT_TRUE(app.settings.Get()->meterPaused) << "the page's pause went through the callbacks";

  ASSERT_EQ(rig.w->servers.size(), 1u);
  ServerInfo want;
  want.local = true;
  want.seen = true;
  want.reachable = true;
  want.paused = true;
  want.mapId = "104040000";
  want.map = "Henesys Hunting Ground I";
  want.uptimeSec = 77;
  want.mapRuns = 4;
  want.mapPerHour = 1500.5;
  want.captureMs = 750;
  want.uiRefreshMs = 1000;
  EXPECT_EQ(rig.w->servers.back(), want);
}

TEST(Poll, ABareStatusLeavesTheBellAlone) {
  PollRig rig;
  Controller& app = *rig.app;
  rig.answer(json{{"mapId", "1"}});
  PollTask t;
  ASSERT_EQ(PollOnce(app, t), Polled::kGood);
  app.tasks.Wait();
  for (const std::string& call : rig.journal.All()) {
    EXPECT_FALSE(call.starts_with("bell")) << call;
  }
}

// A failed poll withdraws the status. A server out of reach stays silent
// (the widget shows it), but an answer the server gave and the client
// refused (an error status, a body that is no status) was dropped without a
// word: it is logged once, and again only when the refusal changes.
TEST(Poll, FailedPollWithdrawsTheStatusAndLogsARefusedAnswerOnce) {
  struct Case {
    std::string name;
    std::function<void(PollRig&)> breakIt;
    std::string logged;  // the line's start; empty: silent
  };
  const std::vector<Case> cases = {
      {"server error", [](PollRig& r) { r.answer(json{{"error", "down"}}, 500); },
       "WARN client: status: the server's answer is refused: GET /api/client/status: 500 "},
      {"not a status",
       [](PollRig& r) { r.server.Handle("GET", "/api/client/status", testkit::Answer::JSON(R"({"mapId": 5})")); },
       "WARN client: status: the server's answer is refused: json: cannot read number 5 into ClientStatus.mapId"},
      {"not JSON", [](PollRig& r) { r.server.Handle("GET", "/api/client/status", testkit::Answer::Text("<html>")); },
       "WARN client: status: the server's answer is refused: json: "},
      {"gateway", [](PollRig& r) { r.answer(json{{"error", "busy"}}, 502); }, ""},
      {"no server client", [](PollRig& r) { r.app->link.client.store(nullptr); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PollRig rig;
    Controller& app = *rig.app;
    rig.answer(kFullStatus);
    PollTask t;
    ASSERT_EQ(PollOnce(app, t), Polled::kGood);
    app.tasks.Wait();

    c.breakIt(rig);
    applog::ScopedLogCapture logs;
    EXPECT_EQ(PollOnce(app, t), Polled::kFailed);
    EXPECT_FALSE(app.link.status.load());
    if (c.logged.empty()) {
      EXPECT_THAT(logs.Lines(), IsEmpty());
    } else {
      ASSERT_EQ(logs.Lines().size(), 1u) << logs.Text();
      EXPECT_TRUE(logs.Lines()[0].starts_with(c.logged)) << logs.Lines()[0];
    }
    EXPECT_EQ(PollOnce(app, t), Polled::kFailed);
    EXPECT_EQ(logs.Lines().size(), c.logged.empty() ? 0u : 1u) << "the same refusal is logged once";
    ServerInfo want;
    want.local = c.name != "no server client";
    want.seen = true;  // reached earlier in this task
    EXPECT_EQ(rig.w->servers.back(), want);
    EXPECT_EQ(app.settings.Get()->captureMs, 750) << "a failed poll keeps the interval";

    PollTask fresh;
    PollOnce(app, fresh);
    EXPECT_FALSE(rig.w->servers.back().seen) << "never reached in this task";
  }
}

TEST(Poll, CaptureIntervalIsTakenOnlyFromASaneSettingsBlock) {
  struct Case {
    int64_t captureMs;
    int64_t uiRefreshMs;
    std::string language;
    int64_t want;
  };
  const std::vector<Case> cases = {
      {100, 1000, "", 500},   {199, 1000, "", 500},  {200, 1000, "", 200},  {5000, 1000, "", 5000},
      {5001, 1000, "", 500},  {1000, 249, "", 500},  {1000, 250, "", 1000}, {1000, 10000, "", 1000},
      {1000, 10001, "", 500}, {1000, 1000, "pt", 500}, {1000, 1000, "he", 1000}, {1000, 1000, "EN", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.captureMs << " " << c.uiRefreshMs << " " << c.language);
    PollRig rig;
    Controller& app = *rig.app;
    app.settings.Change([&](Switches& sw) { sw.captureMs = 500; });
    rig.answer(
        json{{"settings", {{"captureMs", c.captureMs}, {"uiRefreshMs", c.uiRefreshMs}, {"language", c.language}}}});
    PollTask t;
    ASSERT_EQ(PollOnce(app, t), Polled::kGood);
    EXPECT_EQ(app.settings.Get()->captureMs, c.want);
    app.tasks.Wait();
  }
}

TEST(Poll, OneAutomaticUpdateCheckPerStartOfTheTask) {
  PollRig rig(/*fixedServer=*/true);
  Controller& app = *rig.app;
  rig.answer(json{{"mapId", "1"}});
  rig.server.Handle("GET", "/api/version", testkit::Answer::JSON("{}"));

  PollTask t;
  PollOnce(app, t);
  PollOnce(app, t);
  app.tasks.Wait();
  EXPECT_EQ(rig.server.Count("GET", "/api/version"), 1u);

  rig.answer(json{}, 503);
  PollOnce(app, t);
  rig.answer(json{{"mapId", "1"}});
  PollOnce(app, t);
  app.tasks.Wait();
  EXPECT_EQ(rig.server.Count("GET", "/api/version"), 1u) << "a failed poll in between does not start another";

  PollTask restarted;
  PollOnce(app, restarted);
  app.tasks.Wait();
  EXPECT_EQ(rig.server.Count("GET", "/api/version"), 2u);
}

// The answer that arrives after a switch of server is the old server's: it
// is not stored, its meter commands are not carried out, and the new server
// is asked at once.
TEST(Poll, AnswerArrivingAfterAServerSwitchIsDropped) {
  PollRig rig;
  Controller& app = *rig.app;
  testkit::FakeServer other;
  other.Handle("GET", "/api/client/status", testkit::Answer::JSON(R"({"mapId": "new"})"));
  json old = kFullStatus;
  old["settings"]["captureMs"] = 300;
  rig.server.Handle("GET", "/api/client/status", [&](const testkit::Request&) {
    app.link.status.store(nullptr);
    app.link.client.store(ctl::Client::New(other.URL(), "t2", "instance"));
    return testkit::Answer::JSON(old.dump());
  });

  PollTask t;
  EXPECT_EQ(PollOnce(app, t), Polled::kStale);
  app.tasks.Wait();
  EXPECT_FALSE(app.link.status.load());
  EXPECT_EQ(app.link.meter.acked.load(), 0);
  EXPECT_FALSE(app.settings.Get()->meterPaused);
  EXPECT_EQ(app.settings.Get()->captureMs, 500);
  EXPECT_THAT(rig.journal.All(), IsEmpty());
  EXPECT_FALSE(t.seen);

  EXPECT_EQ(PollOnce(app, t), Polled::kGood);
  ASSERT_TRUE(app.link.status.load());
  EXPECT_EQ(app.link.status.load()->mapId, "new");
  app.tasks.Wait();
  app.link.client.store(nullptr);  // its open connection would hold the other server's stop
}

// The task itself: the 2 s beat on the fake clock, and a poke that starts a
// poll without waiting for it.
TEST(Poll, TaskPollsEveryTwoSecondsAndAtOnceWhenPoked) {
  PollRig rig;
  Controller& app = *rig.app;
  rig.answer(json{{"mapId", "1"}});
  auto polls = [&] { return rig.server.Count("GET", "/api/client/status"); };
  // The poll task is the one thread that waits on the clock.
  auto asleep = [&] { return testkit::AsleepAgain(rig.clock, 1); };
  {
    std::jthread task([&app](std::stop_token st) { PollServer(app, st); });
    // The first poll and its follow-ups are done before the clock moves.
    ASSERT_TRUE(testkit::Soon([&] { return rig.shown() == 1; }));

    rig.clock.Advance(1900ms);
    ASSERT_TRUE(asleep());
    EXPECT_EQ(polls(), 1u) << "not before the beat";
    rig.clock.Advance(100ms);
    ASSERT_TRUE(testkit::Soon([&] { return polls() == 2; }));

    ASSERT_TRUE(testkit::Soon([&] { return rig.shown() == 2; }));
    PokePoll(app);
    ASSERT_TRUE(testkit::Soon([&] { return polls() == 3; })) << "a poke does not wait for the beat";
    ASSERT_TRUE(testkit::Soon([&] { return rig.shown() == 3; }));
    // A step of no time wakes the task once more: it looks, finds no poke
    // left and waits for the beat.
    rig.clock.Advance(0ms);
    ASSERT_TRUE(asleep());
    EXPECT_EQ(polls(), 3u) << "one poke, one poll";
  }
  app.tasks.Wait();
}

}  // namespace
}  // namespace bd::clientapp
