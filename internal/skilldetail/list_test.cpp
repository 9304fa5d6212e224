/*
 * Runs the kept skill list against a fake HTTP server and checks when it asks again, what it
 * leaves on disk and which skill a name finds. The fixture's handler counts requests and its flags
 * choose the answer, so a test sets a flag, runs a check at a made-up time and compares the count,
 * the list in memory and the file. Time enters only as the argument of KeepFresh, so an hour or a
 * day passes without waiting. The reader and the matcher also have table tests that need no
 * server.
 */
#include "skilldetail/list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <thread>

#include "base/files.h"
#include "base/timefmt.h"
#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "skills/list.h"
#include "testkit/server.h"
#include "testkit/soon.h"
#include "testkit/tempdir.h"

namespace bd::skilldetail {
namespace {

using namespace std::chrono_literals;
using skills::Skill;

// The parse result is dereferenced unchecked, so the text must be a valid time.
WallTime At(std::string_view rfc3339) { return *ParseRFC3339(rfc3339); }

// A file that cannot be read gives an empty string, so callers parse the text before they rely on
// it.
std::string Slurp(const std::filesystem::path& p) { return ReadFile(p).value_or(""); }

skills::Data TwoSeeds() {
  return {.skills = {{.id = "1", .name = "Seed One", .job = "Thief", .maxLevel = 1},
                     {.id = "2", .name = "Seed Two", .job = "Bandit", .maxLevel = 1}}};
}

// ServedList is a fake server answering the skill list; each answer may
// fail or leave the list out.
class ServedList : public ::testing::Test {
 protected:
  ServedList() {
    server_.Handle("GET", "/api/kb/skills", [this](const testkit::Request&) {
      // Counted before the flags are looked at, so an answer of 503 is an ask too.
      ++asked_;
      if (fail_) return testkit::Answer::JSON(R"({"error":"down"})", 503);
      // A version without a "skills" key says that the list already kept is current.
      if (current_) return testkit::Answer::JSON(R"({"ver":"v2"})");
      return testkit::Answer::JSON(R"({"ver":"v2","skills":[{"id":"9","name":"Served Skill","class":"Hermit","maxLevel":1}]})");
    });
    host_.SetServer(ctl::Client::New(server_.URL(), "token", "inst"));
  }
  // A test may bring its own seed or write hook, but server and startTask are replaced here: tasks
  // must run on host_, or host_.Wait() would not wait for them.
  std::shared_ptr<SkillList> List(SkillList::Hooks extra = {}) {
    SkillList::Hooks h = std::move(extra);
    h.server = [this] { return host_.Server(); };
    h.startTask = [this](std::string name, std::function<void()> fn) { host_.StartTask(std::move(name), std::move(fn)); };
    if (!h.seed) h.seed = [] { return Result<skills::Data>(TwoSeeds()); };
    return std::make_shared<SkillList>(SkillsPath(dir_.path), std::move(h));
  }
  // Check runs one check at now and waits for its ask.
  void Check(SkillList& l, WallTime now) {
    l.KeepFresh(now);
    host_.Wait();
  }

  testkit::TempDir dir_;
  testkit::FakeServer server_;
  feature::TestHost host_;
  // Atomic, because the handler and the test may use these from different threads.
  std::atomic<int> asked_{0};
  std::atomic<bool> fail_{false};
  std::atomic<bool> current_{false};
};

// Each pair of checks stands on both sides of a limit. The failure at 12:00:00 is not retried at
// 12:59:59 but is at 13:00:00; the answer then holds until 13:00:00 the next day.
TEST_F(ServedList, AsksAgainAnHourAfterAFailureADayAfterAnAnswerAndAtOnceOnANewRevision) {
  auto l = List();
  fail_ = true;
  Check(*l, At("2026-03-05T12:00:00Z"));  // never asked: due at once
  ASSERT_EQ(asked_, 1);
  EXPECT_FALSE(std::filesystem::exists(SkillsPath(dir_.path))) << "a failure writes nothing";
  EXPECT_EQ(l->Kept().skills.size(), 2u) << "the seed still serves";
  Check(*l, At("2026-03-05T12:59:59Z"));
  EXPECT_EQ(asked_, 1);
  fail_ = false;
  Check(*l, At("2026-03-05T13:00:00Z"));
  ASSERT_EQ(asked_, 2);
  EXPECT_EQ(l->Kept().ver, "v2");
  Check(*l, At("2026-03-06T12:59:59Z"));
  EXPECT_EQ(asked_, 2);
  Check(*l, At("2026-03-06T13:00:00Z"));
  EXPECT_EQ(asked_, 3);
  // A new revision of the game data: at once, however recent the last ask.
  l->FollowDataRev("rev-7");
  // One second after the last ask, so only the new revision can have made this check due.
  Check(*l, At("2026-03-06T13:00:01Z"));
  EXPECT_EQ(asked_, 4);
  EXPECT_EQ(l->Kept().dataRev, "rev-7");
  Check(*l, At("2026-03-06T13:00:02Z"));
  EXPECT_EQ(asked_, 4) << "the revision is the one kept now";
  l->FollowDataRev("");
  Check(*l, At("2026-03-06T13:00:03Z"));
  EXPECT_EQ(asked_, 4) << "an empty revision changes nothing";
}

// The file's check time is just an hour old, which would put off the next ask if it counted. The
// request shows that the time is dropped together with the empty list.
TEST_F(ServedList, AFileWithAnEmptyListIsTheSeedAndTheServerIsAsked) {
  ASSERT_TRUE(WriteFileAtomic(SkillsPath(dir_.path),
                              R"({"ver":"old","checked":"2026-03-05T11:00:00Z","skills":[]})",
                              std::filesystem::perms::owner_all));
  auto l = List();
  Check(*l, At("2026-03-05T12:00:00Z"));
  EXPECT_EQ(asked_, 1) << "the seed was never asked for";
  const KeptSkills kept = l->Kept();
  EXPECT_EQ(kept.ver, "v2");
  ASSERT_EQ(kept.skills.size(), 1u);
  EXPECT_EQ(kept.skills[0].name, "Served Skill");
  // The file must hold the same record as memory, or a restart would begin from something else.
  auto file = wire::Unmarshal<KeptSkills>(Slurp(SkillsPath(dir_.path)));
  ASSERT_TRUE(file) << file.error().Message();
  EXPECT_EQ(*file, kept);
}

TEST_F(ServedList, ACurrentVersionWritesANewCheckTimeAndKeepsTheList) {
  // Checked exactly 24 hours before the check below, so it is just due.
  const KeptSkills before{.ver = "v2", .checked = "2026-03-04T12:00:00Z", .skills = {{.id = "5", .name = "Kept One"}}};
  ASSERT_TRUE(WriteFileAtomic(SkillsPath(dir_.path), wire::Marshal(before), std::filesystem::perms::owner_all));
  current_ = true;
  auto l = List();
  Check(*l, At("2026-03-05T12:00:00Z"));
  ASSERT_EQ(asked_, 1);
  auto file = wire::Unmarshal<KeptSkills>(Slurp(SkillsPath(dir_.path)));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->ver, "v2");
  EXPECT_EQ(file->skills, before.skills);
  // Compared as times, not as text, so the way the time is written does not matter.
  EXPECT_EQ(ParseRFC3339(file->checked).value(), At("2026-03-05T12:00:00Z"));
  // The file is compact JSON.
  EXPECT_EQ(Slurp(SkillsPath(dir_.path)).find('\n'), std::string::npos);
}

TEST_F(ServedList, NamingAnswersWhileTheAnswerIsBeingWritten) {
  std::mutex mu;
  std::condition_variable cv;
  bool writing = false, go = false;
  // Stops the task in the middle of its write until go is set. Waiting on cv releases mu, which
  // lets the test take the lock and set the flag.
  auto l = List({.write = [&](const std::filesystem::path&, const std::string&) -> Result<void> {
    std::unique_lock lock(mu);
    writing = true;
    cv.notify_all();
    cv.wait(lock, [&] { return go; });
    return {};
  }});
  l->KeepFresh(At("2026-03-05T12:00:00Z"));
  {
    std::unique_lock lock(mu);
    // The predicate reads the flag, so a write that began before this wait is not missed.
    ASSERT_TRUE(cv.wait_for(lock, 30s, [&] { return writing; }));
  }
  // The write holds; the new list names already, and a check asks nothing more.
  std::optional<Skill> named;
  // If Named waited for the write, join would never return, since go is still false. The doubled
  // space in the name must not prevent the match.
  std::thread asker([&] { named = l->Named("Served  Skill", "Hermit"); });
  asker.join();
  ASSERT_TRUE(named);
  EXPECT_EQ(named->id, "9");
  EXPECT_TRUE(l->Asking());
  // Three days on, a check would be due by time, but the running ask keeps it from starting
  // another.
  l->KeepFresh(At("2026-03-08T12:00:00Z"));
  {
    std::lock_guard lock(mu);
    go = true;
  }
  cv.notify_all();
  host_.Wait();
  EXPECT_EQ(asked_, 1) << "one request at a time";
  EXPECT_FALSE(l->Asking());
}

TEST_F(ServedList, WithoutAServerNothingIsAskedAndTheSeedNames) {
  // Replaces the client set by the fixture; the server hook reads host_ at each call.
  host_.SetServer(nullptr);
  auto l = List();
  Check(*l, At("2026-03-05T12:00:00Z"));
  EXPECT_EQ(asked_, 0);
  EXPECT_FALSE(l->Asking());
  ASSERT_TRUE(l->Named("Seed One", ""));
  // A seed that cannot be unpacked names nothing until the server answers.
  auto none = List({.seed = [] { return Result<skills::Data>(Failf("broken")); }});
  Check(*none, At("2026-03-05T12:00:00Z"));
  EXPECT_FALSE(none->Named("Seed One", ""));
}

TEST(ReadKeptSkills, AFileWithoutAListIsTheSeedNeverAsked) {
  testkit::TempDir dir;
  const std::filesystem::path path = SkillsPath(dir.path);
  const KeptSkills good{.ver = "v1", .checked = "2026-03-05T12:00:00Z", .dataRev = "r", .skills = {{.id = "7", .name = "Kept"}}};
  const struct {
    const char* what;
    // nullopt leaves no file at all, while an empty string writes a file of no bytes.
    std::optional<std::string> file;
    bool seed;  // else the file's record
  } cases[] = {
      {"no file", std::nullopt, true},
      {"empty list", R"({"ver":"v1","checked":"2026-03-05T12:00:00Z","skills":[]})", true},
      {"no list", R"({"ver":"v1"})", true},
      {"not JSON", "{", true},
      {"empty file", "", true},
      {"wrong shape", R"({"skills":{"a":1}})", true},
      {"a list", wire::Marshal(good), false},
  };
  int unpacked = 0;
  const Seeding seed = [&] {
    ++unpacked;
    return Result<skills::Data>(TwoSeeds());
  };
  for (const auto& c : cases) {
    // Clears the file of the case before, so that "no file" holds wherever it stands in the table.
    std::filesystem::remove(path);
    if (c.file) {
      ASSERT_TRUE(WriteFileAtomic(path, *c.file, std::filesystem::perms::owner_all));
    }
    const int before = unpacked;
    const KeptSkills got = ReadKeptSkills(path, seed);
    if (c.seed) {
      // Only the skills are set: the version and check time stay empty, which marks a list never
      // asked for.
      EXPECT_EQ(got, KeptSkills{.skills = TwoSeeds().skills}) << c.what;
    } else {
      EXPECT_EQ(got, good) << c.what;
      EXPECT_EQ(unpacked, before) << "the seed is not unpacked for a file that has a list";
    }
  }
  std::filesystem::remove(path);
  EXPECT_EQ(ReadKeptSkills(path, [] { return Result<skills::Data>(Failf("broken")); }), KeptSkills{});
}

TEST(MatchSkill, ANameReadIsMatchedExactlyThenByLikeness) {
  const std::vector<Skill> list{
      {.id = "1", .name = "Haste", .job = "Bandit"},
      {.id = "2", .name = "Haste", .job = "Assassin"},
      {.id = "3", .name = "Avengers", .job = "Bandit"},
      {.id = "4", .name = "Avengers", .job = "Hermit"},
      {.id = "5", .name = "Blizzard", .job = "Sniper"},
      {.id = "6", .name = "Blizzarf", .job = "Sniper"},
  };
  const struct {
    const char* name;
    const char* job;
    // An index into list, or -1 for no match. "Haste" for a Hermit gives 1, the Assassin's, while
    // a Crusader has no such skill in his line and gets 0, the first of that name.
    int want;
  } cases[] = {
      {"Haste", "Hermit", 1},
      {"Haste", "Crusader", 0},
      // Seven of eight letters (0.875): the name, then the job line's skill of it.
      {"Avenger", "Hermit", 3},
      {"Avengrs", "Chief Bandit", 2},
      {"Avengrs", "Wanderer", 2},
      // Too unlike: none.
      {"Avng", "Hermit", -1},
      {"Ha", "Bandit", -1},
      // Equally like two skills: the first in list order.
      {"Blizzarx", "Sniper", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchSkill(list, c.name, skills::JobLine(c.job)), c.want) << c.name;
}

TEST_F(ServedList, NamesUnderThreeBytesNameNothingAndMatchesAreKeptPerJobLine) {
  auto l = List({.seed = [] {
    return Result<skills::Data>(skills::Data{.skills = {{.id = "1", .name = "Haste", .job = "Bandit"},
                                                        {.id = "2", .name = "Haste", .job = "Assassin"},
                                                        {.id = "3", .name = "Ax", .job = "Thief"}}});
  }});
  // With no server the seed stays the list, so the ids below are its own.
  host_.SetServer(nullptr);
  Check(*l, At("2026-03-05T12:00:00Z"));
  // The seed does hold "Ax", so only the length of the name can refuse it.
  EXPECT_FALSE(l->Named("Ax", "Thief"));
  EXPECT_FALSE(l->Named(" A x ", "Thief")) << "\"A x\" is three bytes but names no skill";
  EXPECT_EQ(l->Named("Haste", "Hermit")->id, "2");
  EXPECT_EQ(l->Named("Haste", "Chief Bandit")->id, "1") << "another job line matches afresh";
  // Asked again after the other job line, to show that its match did not replace this one.
  EXPECT_EQ(l->Named("Haste", "Hermit")->id, "2");
}

}  // namespace
}  // namespace bd::skilldetail
