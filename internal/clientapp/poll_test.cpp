#include "clientapp/poll.h"

#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "clientapp/callbacks.h"
#include "clientapp/loop_test_support.h"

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
  JournalWidget(Journal& j, Loop& l) : j_(j), l_(l) {}
  void SetServer(const ServerInfo& info) override {
    servers.push_back(info);
    j_.Add("server captureMs=" + std::to_string(l_.captureMs.load()));
  }
  void SetBellCount(int64_t unread, int64_t rev) override {
    j_.Add("bell " + std::to_string(unread) + "/" + std::to_string(rev));
  }
  void SetAccountLanguage(std::string_view code) override { j_.Add("language " + std::string(code)); }
  void SetAccountPriceSource(std::optional<int64_t> s) override {
    j_.Add("price source " + (s ? std::to_string(*s) : std::string("none")));
  }
  void SetAccountJoinPhases(std::optional<bool> on) override { j_.Add(on ? "join phases set" : "join phases none"); }
  void SetAccountMapGroups(std::optional<bool> on) override { j_.Add(on ? "map groups set" : "map groups none"); }

  std::vector<ServerInfo> servers;

 private:
  Journal& j_;
  Loop& l_;
};

class JournalStore : public Store {
 public:
  JournalStore(Journal& j, Loop& l) : j_(j), l_(l) {}
  void FollowStatus(const protocol::ClientStatus& st, const Callbacks& cb) override {
    // The status is published and the meter's commands are done first.
    j_.Add("store status=" + std::string(l_.status.load() ? st.mapId : "none") +
           " acked=" + std::to_string(l_.meter.acked.load()) + (cb.OnLiveStore ? "" : " no slots"));
  }

 private:
  Journal& j_;
  Loop& l_;
};

class JournalNews : public News {
 public:
  explicit JournalNews(Journal& j) : j_(j) {}
  void FollowNexon(std::string_view mark) override { j_.Add("nexon " + std::string(mark)); }
  void ReadNow(const ctl::Client&) override { reads++; }
  std::atomic<int> reads{0};

 private:
  Journal& j_;
};

class JournalQuests : public Quests {
 public:
  explicit JournalQuests(Journal& j) : j_(j) {}
  void FollowDataRev(std::string_view rev) override { j_.Add("quests rev " + std::string(rev)); }

 private:
  Journal& j_;
};

class JournalWorld : public World {
 public:
  explicit JournalWorld(Journal& j) : j_(j) {}
  bool FollowDataRev(std::string_view rev) override {
    j_.Add("maps rev " + std::string(rev));
    return changed;
  }
  bool changed = true;

 private:
  Journal& j_;
};

// PollRig is a started controller whose seams write into one journal.
struct PollRig : Rig {
  Journal journal;
  JournalWidget* w = nullptr;
  JournalNews* news = nullptr;
  JournalWorld* world = nullptr;

  explicit PollRig(bool fixedServer = false) {
    Config c = config();
    c.fixedServer = fixedServer;
    start(c);
    loop->captureMs.store(500);
    Loop& l = *loop;
    auto jw = std::make_unique<JournalWidget>(journal, l);
    w = jw.get();
    widget = jw.get();
    l.seams.widget = std::move(jw);
    l.seams.store = std::make_unique<JournalStore>(journal, l);
    auto n = std::make_unique<JournalNews>(journal);
    news = n.get();
    l.seams.news = std::move(n);
    l.seams.quests = std::make_unique<JournalQuests>(journal);
    auto wo = std::make_unique<JournalWorld>(journal);
    world = wo.get();
    l.seams.world = std::move(wo);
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
  Loop& l = *rig.loop;
  rig.answer(kFullStatus);
  rig.server.Handle("POST", "/api/usage", [&rig](const testkit::Request&) {
    rig.journal.Add("usage report");
    return testkit::Answer::JSON("", 204);
  });
  l.usage.Add("client:market");
  applog::ScopedLogCapture logs;

  PollTask t;
  EXPECT_EQ(pollOnce(l, t), Polled::kGood);
  l.tasks.Wait();

  EXPECT_THAT(rig.journal.All(),
              ElementsAre("store status=104040000 acked=3", "bell 2/9", "nexon patch-41", "usage report",
                          "language de", "price source 2", "join phases set", "map groups none", "quests rev r7",
                          "maps rev r7", "server captureMs=750"));
  EXPECT_TRUE(t.seen);
  ASSERT_TRUE(l.status.load());
  EXPECT_EQ(l.status.load()->mapName, "Henesys Hunting Ground I");
  EXPECT_TRUE(l.meter.wanted.load());
  EXPECT_TRUE(l.meterPaused.load()) << "the page's pause went through the callbacks";
  EXPECT_EQ(rig.news->reads.load(), 1);
  EXPECT_THAT(logs.Text(), ::testing::HasSubstr("client: the server's game data changed (revision r7): maps are "
                                                "checked again as they are used"));

  ASSERT_EQ(rig.w->servers.size(), 1u);
  ServerInfo want;
  want.Local = true;
  want.Seen = true;
  want.Reachable = true;
  want.Paused = true;
  want.MapID = "104040000";
  want.Map = "Henesys Hunting Ground I";
  want.UptimeSec = 77;
  want.MapRuns = 4;
  want.MapPerHour = 1500.5;
  want.CaptureMs = 750;
  want.UIRefreshMs = 1000;
  EXPECT_EQ(rig.w->servers.back(), want);
}

TEST(Poll, ABareStatusLeavesBellAndRevisionAlone) {
  PollRig rig;
  Loop& l = *rig.loop;
  rig.world->changed = false;
  rig.answer(json{{"mapId", "1"}});
  PollTask t;
  ASSERT_EQ(pollOnce(l, t), Polled::kGood);
  l.tasks.Wait();
  for (const std::string& call : rig.journal.All()) {
    EXPECT_FALSE(call.starts_with("bell")) << call;
    EXPECT_FALSE(call.find(" rev ") != std::string::npos) << call;
  }
}

TEST(Poll, NewsReadMarksAreAskedOnFirstPollThenEveryFiveMinutes) {
  PollRig rig;
  Loop& l = *rig.loop;
  rig.answer(json{{"mapId", "1"}});
  PollTask t;
  pollOnce(l, t);
  rig.clock.Advance(299s);
  pollOnce(l, t);
  PollTask restarted;  // a restarted task does not ask early either
  pollOnce(l, restarted);
  l.tasks.Wait();
  EXPECT_EQ(rig.news->reads.load(), 1);
  rig.clock.Advance(1s);
  pollOnce(l, t);
  l.tasks.Wait();
  EXPECT_EQ(rig.news->reads.load(), 2);
}

TEST(Poll, FailedPollWithdrawsTheStatusSilently) {
  struct Case {
    std::string name;
    std::function<void(PollRig&)> breakIt;
  };
  const std::vector<Case> cases = {
      {"server error", [](PollRig& r) { r.answer(json{{"error", "down"}}, 500); }},
      {"not a status", [](PollRig& r) {
         r.server.Handle("GET", "/api/client/status", testkit::Answer::JSON(R"({"mapId": 5})"));
       }},
      {"not JSON", [](PollRig& r) { r.server.Handle("GET", "/api/client/status", testkit::Answer::Text("<html>")); }},
      {"no server client", [](PollRig& r) { r.loop->srv.store(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PollRig rig;
    Loop& l = *rig.loop;
    rig.answer(kFullStatus);
    PollTask t;
    ASSERT_EQ(pollOnce(l, t), Polled::kGood);
    l.tasks.Wait();

    c.breakIt(rig);
    applog::ScopedLogCapture logs;
    EXPECT_EQ(pollOnce(l, t), Polled::kFailed);
    EXPECT_FALSE(l.status.load());
    EXPECT_THAT(logs.Lines(), IsEmpty());
    ServerInfo want;
    want.Local = c.name != "no server client";
    want.Seen = true;  // reached earlier in this task
    EXPECT_EQ(rig.w->servers.back(), want);
    EXPECT_EQ(l.captureMs.load(), 750) << "a failed poll keeps the interval";

    PollTask fresh;
    pollOnce(l, fresh);
    EXPECT_FALSE(rig.w->servers.back().Seen) << "never reached in this task";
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
    Loop& l = *rig.loop;
    l.captureMs.store(500);
    rig.answer(json{{"settings", {{"captureMs", c.captureMs}, {"uiRefreshMs", c.uiRefreshMs}, {"language", c.language}}}});
    PollTask t;
    ASSERT_EQ(pollOnce(l, t), Polled::kGood);
    EXPECT_EQ(l.captureMs.load(), c.want);
    l.tasks.Wait();
  }
}

TEST(Poll, OneAutomaticUpdateCheckPerStartOfTheTask) {
  PollRig rig(/*fixedServer=*/true);
  Loop& l = *rig.loop;
  rig.answer(json{{"mapId", "1"}});
  rig.server.Handle("GET", "/api/version", testkit::Answer::JSON("{}"));

  PollTask t;
  pollOnce(l, t);
  pollOnce(l, t);
  l.tasks.Wait();
  EXPECT_EQ(rig.server.Count("GET", "/api/version"), 1u);

  rig.answer(json{}, 503);
  pollOnce(l, t);
  rig.answer(json{{"mapId", "1"}});
  pollOnce(l, t);
  l.tasks.Wait();
  EXPECT_EQ(rig.server.Count("GET", "/api/version"), 1u) << "a failed poll in between does not start another";

  PollTask restarted;
  pollOnce(l, restarted);
  l.tasks.Wait();
  EXPECT_EQ(rig.server.Count("GET", "/api/version"), 2u);
}

// The answer that arrives after a switch of server is the old server's: it
// is not stored, its meter commands are not carried out, and the new server
// is asked at once.
TEST(Poll, AnswerArrivingAfterAServerSwitchIsDropped) {
  PollRig rig;
  Loop& l = *rig.loop;
  testkit::FakeServer other;
  other.Handle("GET", "/api/client/status", testkit::Answer::JSON(R"({"mapId": "new"})"));
  json old = kFullStatus;
  old["settings"]["captureMs"] = 300;
  rig.server.Handle("GET", "/api/client/status", [&](const testkit::Request&) {
    l.status.store(nullptr);
    l.srv.store(ctl::Client::New(other.URL(), "t2", "instance"));
    return testkit::Answer::JSON(old.dump());
  });

  PollTask t;
  EXPECT_EQ(pollOnce(l, t), Polled::kStale);
  l.tasks.Wait();
  EXPECT_FALSE(l.status.load());
  EXPECT_EQ(l.meter.acked.load(), 0);
  EXPECT_FALSE(l.meterPaused.load());
  EXPECT_EQ(l.captureMs.load(), 500);
  EXPECT_THAT(rig.journal.All(), IsEmpty());
  EXPECT_FALSE(t.seen);

  EXPECT_EQ(pollOnce(l, t), Polled::kGood);
  ASSERT_TRUE(l.status.load());
  EXPECT_EQ(l.status.load()->mapId, "new");
  l.tasks.Wait();
  l.srv.store(nullptr);  // its open connection would hold the other server's stop
}

// The task itself: the 2 s beat on the fake clock, and a poke that starts a
// poll without waiting for it.
TEST(Poll, TaskPollsEveryTwoSecondsAndAtOnceWhenPoked) {
  PollRig rig;
  Loop& l = *rig.loop;
  rig.answer(json{{"mapId", "1"}});
  auto polls = [&] { return rig.server.Count("GET", "/api/client/status"); };
  {
    std::jthread task([&l](std::stop_token st) { pollServer(l, st); });
    ASSERT_TRUE(rig.server.WaitForRequests(1, 5s));
    // Let the first poll finish its follow-ups before the clock moves.
    for (int i = 0; i < 500 && rig.shown() < 1; i++) std::this_thread::sleep_for(2ms);

    rig.clock.Advance(1900ms);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(polls(), 1u) << "not before the beat";
    rig.clock.Advance(100ms);
    for (int i = 0; i < 500 && polls() < 2; i++) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(polls(), 2u);

    for (int i = 0; i < 500 && rig.shown() < 2; i++) std::this_thread::sleep_for(2ms);
    pokePoll(l);
    for (int i = 0; i < 500 && polls() < 3; i++) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(polls(), 3u) << "a poke does not wait for the beat";
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(polls(), 3u);
  }
  l.tasks.Wait();
}

}  // namespace
}  // namespace bd::clientapp
