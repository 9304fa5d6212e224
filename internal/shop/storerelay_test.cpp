/*
 * Drives the relay from both ends: Follow gets hand-made statuses and must turn their commands
 * into calls, while SendView gets chosen times and must start posts on threads the test owns. Done
 * stands in for the store and the log, so the checks compare plain strings. The id of the last
 * applied command is kept in the data folder, so a second relay on the same folder plays a
 * restart.
 */
#include "shop/storerelay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files.h"
#include "ctl/ctl.h"
#include "testkit/server.h"
#include "testkit/soon.h"
#include "testkit/tempdir.h"

namespace bd::shop {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// The callbacks and the log sink capture this, so a Done has to stay where it is and outlive the
// relay; the tests declare it first.
struct Done {
  std::vector<std::string> calls, log;
  StoreCommands Commands() {
    return {
        .liveStore = [this](bool on) { calls.push_back(on ? "on" : "off"); },
        .anonymous = [this](bool on) { calls.push_back(on ? "anon 1" : "anon 0"); },
        .push = [this] { calls.push_back("push"); },
        .remove = [this](int64_t s) { calls.push_back("remove " + std::to_string(s)); },
        .rescan = [this](int64_t s) { calls.push_back("rescan " + std::to_string(s)); },
        .restore = [this](int64_t s) { calls.push_back("restore " + std::to_string(s)); },
    };
  }
  StoreRelay::Log Log() {
    return [this](std::string_view l) { log.emplace_back(l); };
  }
};

protocol::ClientStatus Status(std::vector<protocol::LiveStoreCommand> cmds, bool wanted = true) {
  protocol::ClientStatus st;
  st.user = "ana@example.com";
  st.storeWanted = wanted;
  st.storeCommands = std::move(cmds);
  return st;
}

// Primed is a relay that has seen this server before (an empty first list).
void Prime(StoreRelay& r, const StoreCommands& c) { r.Follow(Status({}), "http://s", c); }

TEST(StoreRelay, EachValidCommandActsOnceAndARefusedOneNeverMovesTheMark) {
  testkit::TempDir dir;
  Done d;
  StoreRelay r(dir.path, d.Log());
  // Without a kept id the first list would only be marked as seen. The 0 makes this server a known
  // one; writing it after the relay is made still works because the file is read at Follow.
  ASSERT_TRUE(WriteFileAtomic(dir.path / kStoreCommandsFile, R"({"http://s ana@example.com":0})",
                              std::filesystem::perms(0600)));
  Prime(r, d.Commands());
  // Refused entries sit just past accepted ones: slot 999 passes and 1000 does not, 0 passes and
  // -1 does not, and anon takes 0 but not 2. The commands behind an unknown action still act.
  const std::vector<protocol::LiveStoreCommand> cmds{
      {.id = 1, .action = "anon", .value = 0},    {.id = 2, .action = "remove", .slot = 1000},
      {.id = 3, .action = "anon", .value = 2},    {.id = 4, .action = "remove", .slot = -1},
      {.id = 5, .action = "rescan", .slot = 999}, {.id = 6, .action = "restore", .slot = 0},
      {.id = 7, .action = "dance"},               {.id = 8, .action = "push"},
      {.id = 9, .action = "off"},
  };
  r.Follow(Status(cmds), "http://s", d.Commands());
  r.Follow(Status(cmds), "http://s", d.Commands());  // listed again: nothing twice
  EXPECT_THAT(d.calls, ElementsAre("anon 0", "rescan 999", "restore 0", "push", "off"));
  EXPECT_EQ(r.Acked(), 9);
  EXPECT_THAT(d.log, ::testing::Contains("store: web command 1: anon 0"));
  EXPECT_THAT(d.log, ::testing::Contains("store: web command 5: rescan 999"));
  EXPECT_THAT(d.log, ::testing::Contains(R"(store: web command 2: "remove" refused (slot 1000, value 0))"));

  // A refused command alone leaves the mark where it was.
  StoreRelay alone(dir.path, d.Log());
  Prime(alone, d.Commands());
  // This relay has applied no command itself, so the 9 comes from the folder the first relay saved
  // to.
  EXPECT_EQ(alone.Acked(), 9);
  alone.Follow(Status({{.id = 10, .action = "anon", .value = 2}}), "http://s", d.Commands());
  EXPECT_EQ(alone.Acked(), 9);
}

TEST(StoreRelay, AppliedCommandsStayAppliedAcrossARestart) {
  testkit::TempDir dir;
  const std::vector<protocol::LiveStoreCommand> listed{{.id = 41, .action = "remove", .slot = 3},
                                                       {.id = 42, .action = "restore", .slot = 3}};
  {
    // The first run with this server: what was queued before is only seen.
    Done d;
    StoreRelay r(dir.path, d.Log());
    r.Follow(Status(listed), "http://s", d.Commands());
    EXPECT_TRUE(d.calls.empty());
    EXPECT_THAT(d.log, ElementsAre("web store: 2 earlier commands marked as seen, not applied"));
    r.Follow(Status({listed[0], listed[1], {.id = 43, .action = "remove", .slot = 3}}), "http://s", d.Commands());
    EXPECT_THAT(d.calls, ElementsAre("remove 3"));
  }
  {
    // A restart: the kept id holds, so nothing listed again acts twice.
    Done d;
    StoreRelay r(dir.path, d.Log());
    r.Follow(Status({listed[0], listed[1], {.id = 43, .action = "remove", .slot = 3},
                     {.id = 44, .action = "push"}}),
             "http://s", d.Commands());
    EXPECT_THAT(d.calls, ElementsAre("push"));
    EXPECT_EQ(r.Acked(), 44);
    // Another server numbers its own commands: its history is only seen.
    r.Follow(Status({{.id = 2, .action = "on"}}), "http://other", d.Commands());
    EXPECT_THAT(d.calls, ElementsAre("push"));
    // The mark goes down from 44 to 2 because it belongs to the new key; measured against 44, this
    // server's next commands would count as old.
    EXPECT_EQ(r.Acked(), 2);
  }
}

TEST(StoreRelay, ViewsGoWhileWantedTwoSecondsApartOneAtATime) {
  testkit::FakeServer server;
  std::atomic<int> posts{0};
  std::mutex gate;
  gate.lock();
  server.Handle("POST", "/api/client/store", [&](const testkit::Request&) {
    posts++;
    std::lock_guard l(gate);  // held by the test: a slow server
    return testkit::Answer::JSON("{}");
  });
  const auto client = std::shared_ptr<const ctl::Client>(ctl::Client::New(server.URL(), "tok", "i"));
  Done d;
  StoreRelay r({}, d.Log());
  // Declared after the server, the client and the relay, so the threads are joined before what
  // they use is destroyed.
  std::vector<std::jthread> tasks;
  const auto run = [&](std::function<void()> f) { tasks.emplace_back(std::move(f)); };
  int64_t lastAcked = -1;
  const auto view = [&](int64_t acked) {
    lastAcked = acked;
    return protocol::LiveStore{.capturer = "client"};
  };
  const WallTime t0 = FromUnixMillis(1'700'000'000'000);

  r.SendView(t0, client, view, run);
  EXPECT_EQ(tasks.size(), 0u) << "no page wants the store";
  Prime(r, d.Commands());
  r.SendView(t0, client, view, run);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(lastAcked, 0);
  ASSERT_TRUE(testkit::Soon([&] { return posts.load() == 1; }));
  // 3 s is past the interval, so what holds this post back is the one still waiting at the gate.
  r.SendView(t0 + 3s, client, view, run);
  EXPECT_EQ(tasks.size(), 1u) << "one post in flight";
  gate.unlock();
  // The gate has to be open by now, or this join would wait for a handler that waits for the test.
  tasks.clear();  // joins the post
  r.SendView(t0 + 4s, client, view, run);
  EXPECT_EQ(tasks.size(), 1u) << "the next post on the first tick after the first ended";
  tasks.clear();
  // The post started at 4 s has been joined, so the interval alone, 1 s of 2 s, holds this one
  // back.
  r.SendView(t0 + 5s, client, view, run);
  EXPECT_EQ(tasks.size(), 0u) << "under 2 s since the last start";
  r.Follow(Status({}, false), "http://s", d.Commands());
  r.SendView(t0 + 10s, client, view, run);
  EXPECT_EQ(tasks.size(), 0u) << "the page left";
  EXPECT_EQ(server.Last().path, "/api/client/store");
}

}  // namespace
}  // namespace bd::shop
