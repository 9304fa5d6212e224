/*
 * Drives the notifications controller against a fake HTTP server and checks both ends: the request
 * that goes out and the list that reaches the widget. Each test starts operations through a
 * harness that runs every task on a real thread, joins them, and then reads the recorded lists.
 * Together they cover the conversion of items, the request for each operation, the kept list after
 * a failure, the dropping of late answers and the cases that show nothing.
 */
#include "notices/bell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "applog/log.h"
#include "testkit/server.h"

#include <nlohmann/json.hpp>

namespace bd::notices {
namespace {

using namespace std::chrono_literals;
using testkit::Answer;
using testkit::FakeServer;

// Notice 7 has no readAt and so is the one unread; its questId 0 stands for no quest. Notice 9 is
// read and carries quest 3141.
constexpr const char* kTwo =
    R"({"items":[{"id":7,"kind":"map-share","title":"Ann shared a map","mapId":"100","from":"Ann","at":1000,"questId":0},)"
    R"({"id":9,"kind":"quest-share","title":"Bo shared a quest","at":2000,"questId":3141,"readAt":2500}],"unread":1,"rev":4})";
// The list as it stands once notice 7 is gone: one item, none unread.
constexpr const char* kOne =
    R"({"items":[{"id":9,"kind":"quest-share","title":"Bo shared a quest","at":2000,"readAt":2500}],"unread":0,"rev":5})";

// Harness runs the controller's tasks on threads it joins, and records what
// reaches the widget.
struct Harness {
  FakeServer server;
  std::shared_ptr<const ctl::Client> client = ctl::Client::New(server.URL(), "tok", "inst");
  std::mutex mu;
  std::vector<BellInfo> shown;
  std::vector<std::string> names;
  std::vector<std::jthread> threads;
  // The client is looked up when a task runs, so a test can swap the member between requests. The
  // sink is called on task threads, hence the lock around shown.
  BellController bell{[this] { return client; },
                      [this](const BellInfo& b) {
                        std::lock_guard g(mu);
                        shown.push_back(b);
                      },
                      [this](std::string name, std::function<void()> fn) {
                        {
                          std::lock_guard g(mu);
                          names.push_back(std::move(name));
                        }
                        // No lock is needed here: Bell calls this start function directly, so
                        // threads is touched just by the test's own thread.
                        threads.emplace_back(std::move(fn));
                      }};

  // Once the tasks are joined, shown can be read without the lock. Clearing the vector lets Finish
  // run again, since joining a thread twice throws.
  void Finish() {
    for (auto& t : threads) t.join();
    threads.clear();
  }
  // Joins before the members are destroyed; bell would go first, while a running task still uses
  // it.
  ~Harness() { Finish(); }
};

TEST(BellNotices, ConvertsInServerOrderWithQuestNumbersAsText) {
  auto v = wire::Unmarshal<protocol::NotificationsView>(kTwo);
  ASSERT_TRUE(v);
  const BellInfo b = BellNotices(v->items, v->unread);
  ASSERT_EQ(b.items.size(), 2u);
  EXPECT_EQ(b.items[0].id, 7);
  EXPECT_EQ(b.items[0].mapId, "100");
  EXPECT_EQ(b.items[0].from, "Ann");
  EXPECT_EQ(b.items[0].questId, "");  // 0 is no quest
  EXPECT_TRUE(b.items[0].Unread());
  EXPECT_EQ(b.items[1].questId, "3141");
  EXPECT_EQ(b.items[1].readAt, 2500);
  EXPECT_EQ(b.unread, 1);
  EXPECT_TRUE(b.loaded);
  EXPECT_EQ(b.note, "");
}

// Each operation is one request: method, path and body as the server wants them.
TEST(BellController, EachOperationSendsItsRequest) {
  struct Case {
    BellOp op;
    std::string method, path, body;
  };
  // Without ids the field is left out of the body, so "mark" sends just the flag and "clear" sends
  // {}. "open" has no endpoint of its own: it marks its single id as read.
  const std::vector<Case> cases = {
      {{.op = "list"}, "GET", "/api/notifications", ""},
      {{.op = "mark", .read = true}, "POST", "/api/notifications", R"({"read":true})"},
      {{.op = "mark", .read = false}, "POST", "/api/notifications", R"({"read":false})"},
      {{.op = "mark", .ids = std::vector<int64_t>{7, 9}, .read = false},
       "POST",
       "/api/notifications",
       R"({"ids":[7,9],"read":false})"},
      {{.op = "open", .id = 7}, "POST", "/api/notifications", R"({"ids":[7],"read":true})"},
      {{.op = "clear"}, "POST", "/api/notifications/clear", R"({})"},
      {{.op = "clear", .ids = std::vector<int64_t>{9}}, "POST", "/api/notifications/clear", R"({"ids":[9]})"},
      {{.op = "delete", .id = 42}, "DELETE", "/api/notifications/42", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path + " " + c.body);
    // A new harness for each case, so exactly one request and one shown list can be expected.
    Harness h;
    h.server.Handle("GET", "/api/notifications", Answer::JSON(kTwo));
    h.server.Handle("POST", "/api/notifications", Answer::JSON(kTwo));
    h.server.Handle("POST", "/api/notifications/clear", Answer::JSON(kOne));
    h.server.Handle("DELETE", "/api/notifications/", Answer::JSON(kOne), testkit::Match::kPrefix);
    h.bell.Bell(c.op);
    h.Finish();
    ASSERT_EQ(h.server.Requests().size(), 1u);
    const auto req = h.server.Last();
    EXPECT_EQ(req.method, c.method);
    EXPECT_EQ(req.path, c.path);
    if (c.body.empty()) {
      EXPECT_EQ(req.body, "");
    } else {
      // Compared as parsed JSON, so key order and spacing do not matter. An empty body is handled
      // apart because parsing it would throw.
      EXPECT_EQ(nlohmann::json::parse(req.body), nlohmann::json::parse(c.body));
    }
    ASSERT_EQ(h.shown.size(), 1u);
    EXPECT_TRUE(h.shown[0].loaded);
    EXPECT_EQ(h.shown[0].note, "");
    EXPECT_EQ(h.names, std::vector<std::string>{"bell"});
    EXPECT_EQ(h.bell.Last(), h.shown[0]);
  }
}

// A failed request shows the last good list with the note; the kept list has
// no note, and the next good answer replaces both.
TEST(BellController, FailureKeepsLastListWithNoteUntilNextGoodAnswer) {
  for (int status : {404, 500}) {
    SCOPED_TRACE(status);
    Harness h;
    applog::ScopedLogCapture log;
    h.server.Handle("GET", "/api/notifications", Answer::JSON(kTwo));
    h.bell.Bell({.op = "list"});
    // The list must be finished before the delete is asked: otherwise its answer would be older
    // than the newest request and be dropped, leaving no list to fall back on.
    h.Finish();
    h.server.Handle("DELETE", "/api/notifications/7", Answer::Text("boom", status));
    h.bell.Bell({.op = "delete", .id = 7});
    h.Finish();
    ASSERT_EQ(h.shown.size(), 2u);
    // A reference into shown, used up before the next request adds an element and may move the
    // storage.
    const BellInfo& failed = h.shown[1];
    ASSERT_EQ(failed.items.size(), 2u);  // the deleted notice is still listed
    EXPECT_EQ(failed.items[0].id, 7);
    EXPECT_EQ(failed.unread, 1);
    EXPECT_TRUE(failed.loaded);
    EXPECT_EQ(failed.note, "Notifications could not be reached: try again in a moment.");
    // The note goes to the widget alone; a failed outcome is not kept, so Last still gives the
    // list without it.
    EXPECT_EQ(h.bell.Last().note, "");
    EXPECT_EQ(h.bell.Last().items.size(), 2u);
    // Network failures belong in the debug log, never the main one.
    EXPECT_EQ(log.Text().find("notifications"), std::string::npos) << log.Text();

    h.server.Handle("DELETE", "/api/notifications/7", Answer::JSON(kOne));
    h.bell.Bell({.op = "delete", .id = 7});
    h.Finish();
    ASSERT_EQ(h.shown.size(), 3u);
    EXPECT_EQ(h.shown[2].items.size(), 1u);
    EXPECT_EQ(h.shown[2].note, "");
  }
}

TEST(BellController, FailureBeforeAnyListShowsLoadedEmptyListWithNote) {
  Harness h;
  h.bell.Bell({.op = "list"});  // no route: 404
  h.Finish();
  ASSERT_EQ(h.shown.size(), 1u);
  EXPECT_TRUE(h.shown[0].items.empty());
  // No list has come yet, but a failure still counts as loaded, so the note appears with an empty
  // list.
  EXPECT_TRUE(h.shown[0].loaded);
  EXPECT_EQ(h.shown[0].note, kUnreachableNote);
}

// A slow list asked before a delete must not overwrite the delete's answer.
TEST(BellController, SlowOlderAnswerIsDropped) {
  Harness h;
  Answer slow = Answer::JSON(kTwo);
  slow.delay = 400ms;
  h.server.Handle("GET", "/api/notifications", slow);
  h.server.Handle("DELETE", "/api/notifications/7", Answer::JSON(kOne));
  h.bell.Bell({.op = "list"});
  // Makes sure the list request has reached the server before the delete is issued, which fixes
  // the order of the two.
  ASSERT_TRUE(h.server.WaitForRequests(1, 2s));
  // This takes generation 2. The list's answer comes after about 400 ms with generation 1, and 1 <
  // 2 drops it.
  h.bell.Bell({.op = "delete", .id = 7});
  h.Finish();
  // Both requests were really sent; it is the answer that is discarded, so one list is shown.
  ASSERT_EQ(h.server.Requests().size(), 2u);
  ASSERT_EQ(h.shown.size(), 1u);
  EXPECT_EQ(h.shown[0].items.size(), 1u);
  EXPECT_EQ(h.shown[0].items[0].id, 9);
  EXPECT_EQ(h.bell.Last().items.size(), 1u);
}

TEST(BellController, UnknownOperationOrNoClientShowsNothing) {
  Harness h;
  // An unknown name is turned away before any call is made, so the server sees nothing.
  h.bell.Bell({.op = "explode"});
  h.Finish();
  EXPECT_TRUE(h.shown.empty());
  EXPECT_TRUE(h.server.Requests().empty());

  // Changed after Finish, when no task can be reading it. The next task finds no client and
  // returns before sending anything.
  h.client = nullptr;
  h.bell.Bell({.op = "list"});
  h.Finish();
  EXPECT_TRUE(h.shown.empty());
  EXPECT_TRUE(h.server.Requests().empty());
}

}  // namespace
}  // namespace bd::notices
