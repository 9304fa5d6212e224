/*
 * Drives a QuestList against a fake HTTP server and a temporary directory, with the time handed in
 * by the test, so the waiting rules are checked without sleeping. A test sets the server's answer,
 * calls List or DetailOf, then waits on the host so that the task and its callback are over before
 * it counts requests or reads the file and the cache. Where a request has to be still running, a
 * gate holds the server's handler until the test opens it. Counters touched by callbacks are
 * atomic because those run on tasks.
 */
#include "quests/list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "base/files.h"
#include "base/timefmt.h"
#include "quests/test_support.h"
#include "testkit/soon.h"

namespace bd::quests {
namespace {

using namespace std::chrono_literals;
using testkit::Answer;

// The hooks of the list capture this, so a fixture must stay where it was built. The list is
// declared last and its reference therefore goes first, while the server, host and directory it
// uses still exist.
struct ListFixture {
  testkit::FakeServer server;
  feature::TestHost host;
  testkit::TempDir dir;
  std::shared_ptr<QuestList> list;

  ListFixture() {
    // The hook reads the host's server at the time of the call, so a test can take the server away
    // later with SetServer(nullptr).
    host.SetServer(ctl::Client::New(server.URL(), "token", "inst"));
    list = std::make_shared<QuestList>(
        dir.path / kQuestsFile,
        QuestList::Hooks{[this] { return host.Server(); },
                         [this](std::string n, std::function<void()> fn) { host.StartTask(std::move(n), std::move(fn)); }});
  }
  // Counts list requests; a detail request, whose path goes on with "/" and an id, leaves this
  // number as it is.
  size_t Asked() const { return server.Count("GET", "/api/kb/quests"); }
  // A missing file reads as "", which is how a test sees that nothing was written.
  std::string File() const { return ReadFile(dir.path / kQuestsFile).value_or(""); }
  void Answers(std::string body, int status = 200) {
    server.Handle("GET", "/api/kb/quests", Answer::JSON(std::move(body), status));
  }
};

// A whole number of seconds, so a time written without a fraction still compares equal when read
// back.
const WallTime kT0 = FromUnixMillis(1772716029000);

// The answer has a version but no quests. It is written all the same, with null for both lists,
// and the list stays on the 60 s interval.
TEST(QuestList, AFirstEmptyAnswerWritesNullsAndAsksAgainInAMinute) {
  ListFixture f;
  f.Answers(R"({"ver":"v0"})");
  EXPECT_EQ(f.list->Note(), "");
  EXPECT_TRUE(f.list->List(kT0, false, {}).quests.empty());
  f.host.Wait();
  EXPECT_EQ(f.Asked(), 1u);
  // "have" carries the version held so far, which is empty before the first answer.
  EXPECT_EQ(f.server.Last().query, "have=");
  EXPECT_EQ(f.list->Note(), "The server has no quests yet: they come with its next game data update.");
  const std::string file = f.File();
  EXPECT_NE(file.find(R"("quests":null)"), std::string::npos) << file;
  EXPECT_NE(file.find(R"("areas":null)"), std::string::npos) << file;
  EXPECT_EQ(file.find("dataRev"), std::string::npos) << file;
  // Due 60 s after the request started, not before.
  f.list->List(kT0 + 59s, false, {});
  f.host.Wait();
  EXPECT_EQ(f.Asked(), 1u);
  f.list->List(kT0 + 60s, false, {});
  f.host.Wait();
  EXPECT_EQ(f.Asked(), 2u);
}

TEST(QuestList, KeepsTheListUntilANewVersionComes) {
  ListFixture f;
  f.Answers(R"({"ver":"v1","quests":[)" + testing::QuestJSON(1) + "," + testing::QuestJSON(2) +
            R"(],"areas":[{"id":3,"title":"Victoria"}]})");
  std::atomic<int> told{0};
  // The callback counts in told, so an unchanged answer later shows up as a number that did not
  // move.
  f.list->List(kT0, false, [&](const std::vector<Entry>& q, const std::vector<Area>&) {
    EXPECT_EQ(q.size(), 2u);
    ++told;
  });
  f.host.Wait();
  EXPECT_EQ(told, 1);
  // Puts one detail into the cache; the later checks use it to tell a kept cache from an emptied
  // one.
  f.server.Handle("GET", "/api/kb/quests/1", Answer::JSON(R"({"id":"1","name":"Quest 1"})"));
  f.list->DetailOf("1", {});
  f.host.Wait();
  ASSERT_EQ(f.list->DetailsCached(), 1u);

  // The background users ask after 24 h only; an opening window after 10 min.
  struct Step {
    std::chrono::seconds at;
    bool opening;
    // The total so far, not the requests of this step: after 9:59 the opening window is a second
    // too early, at 10:00 the background call is still on 24 h, and at 10:00 the window asks.
    size_t asked;
  } steps[] = {{9min + 59s, true, 1}, {10min, false, 1}, {10min, true, 2}};
  f.Answers(R"({"ver":"v1","quests":[]})");  // nothing new
  for (const Step& s : steps) {
    f.list->List(kT0 + s.at, s.opening, [&](const auto&, const auto&) { ++told; });
    f.host.Wait();
    EXPECT_EQ(f.Asked(), s.asked) << s.at.count();
  }
  EXPECT_EQ(f.server.Last().query, "have=v1");
  EXPECT_EQ(told, 1);  // an unchanged list is not told
  EXPECT_EQ(f.list->Current().quests.size(), 2u);
  EXPECT_EQ(f.list->DetailsCached(), 1u);
  const KeptQuests kept = ReadKeptQuests(f.dir.path / kQuestsFile);
  EXPECT_EQ(ParseRFC3339(kept.checked).value(), kT0 + 10min);  // written with the new check
  EXPECT_EQ(kept.quests.size(), 2u);
  // The 24 h run from the last check at kT0 + 10 min, not from the first request, although that
  // check brought nothing new.
  f.list->List(kT0 + 10min + 24h - 1s, false, {});
  f.host.Wait();
  EXPECT_EQ(f.Asked(), 2u);
  f.list->List(kT0 + 10min + 24h, false, {});
  f.host.Wait();
  EXPECT_EQ(f.Asked(), 3u);

  // A new version replaces the list and empties the detail cache.
  f.Answers(R"({"ver":"v2","quests":[)" + testing::QuestJSON(7) + "]}");
  f.list->List(kT0 + 10min + 48h, false, [&](const auto&, const auto&) { ++told; });
  f.host.Wait();
  EXPECT_EQ(told, 2);
  ASSERT_EQ(f.list->Current().quests.size(), 1u);
  EXPECT_EQ(f.list->Current().quests[0].id, "7");
  EXPECT_EQ(f.list->DetailsCached(), 0u);

  // What was written is read back by a list of the next run.
  auto next = std::make_shared<QuestList>(f.dir.path / kQuestsFile, QuestList::Hooks{});
  // Empty hooks are enough here, since Current reads the kept file and asks nothing.
  EXPECT_EQ(next->Current().quests, f.list->Current().quests);
}

// One second after a good, non-empty answer nothing is due by time, so a second request can come
// from the new revision alone. It runs with a good and a failing answer because both must use the
// revision up; otherwise a failing server would be asked again on each call.
TEST(QuestList, ANewRevisionMakesTheListDueOnce) {
  for (int status : {200, 500}) {
    ListFixture f;
    f.Answers(R"({"ver":"v1","quests":[)" + testing::QuestJSON(1) + "]}");
    f.list->List(kT0, false, {});
    f.host.Wait();
    f.list->FollowDataRev("r2");
    f.Answers(R"({"ver":"v1"})", status);
    f.list->List(kT0 + 1s, false, {});
    f.host.Wait();
    EXPECT_EQ(f.Asked(), 2u) << status;
    // After the request, good or bad, the revision alone asks nothing.
    f.list->List(kT0 + 2s, false, {});
    f.host.Wait();
    EXPECT_EQ(f.Asked(), 2u) << status;
    // A failed answer writes nothing, so the revision is looked for in the file after the good
    // one.
    if (status == 200) {
      EXPECT_NE(f.File().find(R"("dataRev":"r2")"), std::string::npos);
    }
  }
}

// The window opens here (opening is true), yet an empty list stays on its 60 s: 59 s is too early,
// 60 s is due.
TEST(QuestList, AFailureIsDueAgainAMinuteAfterItStarted) {
  ListFixture f;
  f.Answers("oops", 500);
  f.list->List(kT0, false, {});
  f.host.Wait();
  EXPECT_EQ(f.list->Note(), "The quests could not be loaded right now. Brannockdale asks again in a minute.");
  EXPECT_EQ(f.File(), "");  // nothing written
  f.list->List(kT0 + 59s, true, {});
  f.host.Wait();
  EXPECT_EQ(f.Asked(), 1u);
  f.list->List(kT0 + 60s, true, {});
  f.host.Wait();
  EXPECT_EQ(f.Asked(), 2u);
}

TEST(QuestList, OneListRequestAtATimeAndNoneWithoutAServer) {
  ListFixture f;
  testing::Gate gate;
  f.server.Handle("GET", "/api/kb/quests", [&](const testkit::Request&) {
    gate.Pass();
    return Answer::JSON(R"({"ver":"v1"})");
  });
  f.list->List(kT0, false, {});
  // Waits until the request has reached the handler; the next List then surely meets a running
  // one. An hour later it would be due by time, so the running request is what holds it back.
  ASSERT_TRUE(testkit::Soon([&] { return gate.Waiting(1); }));
  f.list->List(kT0 + 1h, true, {});
  EXPECT_TRUE(f.list->Asking());
  gate.Open();
  f.host.Wait();
  EXPECT_EQ(f.Asked(), 1u);
  EXPECT_FALSE(f.list->Asking());

  // Two hours on, the empty list is due again, but without a server neither List nor DetailOf
  // starts anything.
  f.host.SetServer(nullptr);
  f.list->List(kT0 + 2h, false, {});
  EXPECT_FALSE(f.list->Asking());
  EXPECT_FALSE(f.list->DetailOf("1", {}).has_value());
  f.host.Wait();
  EXPECT_EQ(f.Asked(), 1u);
}

// The window opening while the start's request is on its way hears of the
// list that request brings (it used to hear of nothing and showed an empty
// list until the next request, minutes later), and of its failure.
TEST(QuestList, OneAskingWhileARequestIsOnItsWayHearsOfItsAnswer) {
  for (const int status : {200, 500}) {
    SCOPED_TRACE(status);
    ListFixture f;
    testing::Gate gate;
    f.server.Handle("GET", "/api/kb/quests", [&](const testkit::Request&) {
      gate.Pass();
      return Answer::JSON(R"({"ver":"v1","quests":[{"id":"1","name":"Harbour Lights"}]})", status);
    });
    std::atomic<int> first{0}, opening{0};
    std::atomic<size_t> seen{0};
    f.list->List(kT0, false, [&](const std::vector<Entry>&, const std::vector<Area>&) { ++first; });
    ASSERT_TRUE(testkit::Soon([&] { return gate.Waiting(1); }));
    // This call comes while the first request is held at the gate, so its callback has to be
    // called by that request's answer. On a failure it is called too, with the empty list.
    f.list->List(kT0 + 1s, true, [&](const std::vector<Entry>& list, const std::vector<Area>&) {
      seen = list.size();
      ++opening;
    });
    gate.Open();
    f.host.Wait();
    EXPECT_EQ(f.Asked(), 1u);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(opening, 1) << "the one that asked meanwhile heard nothing";
    EXPECT_EQ(seen, status == 200 ? 1u : 0u);
  }
}

TEST(QuestList, BrokenFilesReadAsEmpty) {
  testkit::TempDir dir;
  const auto path = dir.path / kQuestsFile;
  // A cut-off object, a record whose quest id is a number instead of a string, and an array where
  // an object belongs. In the second the version alone would be readable, but it must not survive
  // on its own.
  for (std::string body : {std::string("{"), std::string(R"({"ver":"v","quests":[{"id":5}]})"), std::string("[]")}) {
    ASSERT_TRUE(WriteFileAtomic(path, body, std::filesystem::perms::owner_all).has_value());
    EXPECT_EQ(ReadKeptQuests(path), KeptQuests{}) << body;
  }
  EXPECT_EQ(ReadKeptQuests(dir.path / "none.json"), KeptQuests{});
}

TEST(QuestDetail, CachesSixtyFourAndAsksOncePerQuest) {
  ListFixture f;
  std::atomic<int> asked{0};
  testing::Gate gate;
  f.server.Handle(
      "GET", "/api/kb/quests/",
      [&](const testkit::Request& r) {
        ++asked;
        // Just "slow" waits at the gate, so the other details are answered at once.
        if (r.path == "/api/kb/quests/slow") gate.Pass();
        const std::string id = r.path.substr(std::string("/api/kb/quests/").size());
        return Answer::JSON(R"({"id":")" + id + R"(","name":"Q"})");
      },
      testkit::Match::kPrefix);
  for (int i = 1; i <= 64; ++i) f.list->DetailOf(std::to_string(i), {});
  f.host.Wait();
  EXPECT_EQ(f.list->DetailsCached(), 64u);
  // Served from the cache: the count of requests stays at 64.
  ASSERT_TRUE(f.list->DetailOf("64", {}).has_value());
  EXPECT_EQ(asked, 64);
  f.list->DetailOf("65", {});
  f.host.Wait();
  EXPECT_EQ(f.list->DetailsCached(), 1u);  // emptied before the 65th was stored

  // Two calls while the request runs: one request, the first's callback.
  std::atomic<int> first{0}, second{0};
  f.list->DetailOf("slow", [&](const Error* err, const Detail& d) {
    EXPECT_EQ(err, nullptr);
    EXPECT_EQ(d.id, "slow");
    ++first;
  });
  ASSERT_TRUE(testkit::Soon([&] { return gate.Waiting(1); }));
  EXPECT_FALSE(f.list->DetailOf("slow", [&](const Error*, const Detail&) { ++second; }).has_value());
  gate.Open();
  f.host.Wait();
  // 64 for the first round, one for "65" and one for "slow"; the second call for "slow" added
  // none.
  EXPECT_EQ(asked, 66);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(f.list->DetailOf("slow", {}).has_value());
}

// The second call must reach the server again. That shows both that the error was not stored and
// that the quest is no longer marked as being asked.
TEST(QuestDetail, AFailureIsNotCached) {
  ListFixture f;
  f.server.Handle("GET", "/api/kb/quests/9", Answer::JSON("nope", 500));
  std::atomic<int> failed{0};
  f.list->DetailOf("9", [&](const Error* err, const Detail&) { failed += err != nullptr; });
  f.host.Wait();
  EXPECT_EQ(failed, 1);
  f.list->DetailOf("9", {});
  f.host.Wait();
  EXPECT_EQ(f.server.Count("GET", "/api/kb/quests/9"), 2u);
}

}  // namespace
}  // namespace bd::quests
