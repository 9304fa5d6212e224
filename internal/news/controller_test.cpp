/*
 * Tests the pop rules as plain tables, then the controller on a fake host and a fake HTTP server.
 * Rig wires the hooks so that tasks pile up in a queue, the clock stands still and saved settings
 * can be read back; Served adds the server. A typical test makes a request, perhaps switches the
 * client, runs the queue and then looks at the box, the log and the requests the server got.
 * Holding the tasks back is what lets a test place a switch between a request and its answer.
 */
#include "news/controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "applog/log.h"
#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "img/codec.h"
#include "news/readstate.h"
#include "testkit/server.h"
#include "testkit/tempdir.h"

namespace bd::news {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testkit::Answer;
using testkit::FakeServer;
using Saved = std::vector<std::pair<std::string, wire::Json>>;

// --- the pop rules ---

TEST(NewsStartPop, TheVersionPopsOnceAndAFirstStartRecordsIt) {
  struct Case {
    const char* name;
    std::string lastShown, current;
    bool firstStart;
    Pop want;
  };
  // A want of {} is the default Pop: the window stays closed and nothing is recorded. The same
  // empty lastShown gives a record on a first start and a pop on a later one.
  const Case cases[] = {
      {"first start, nothing recorded", "", "0.1.123", true, {.pop = false, .record = "0.1.123"}},
      {"first start, an older version recorded", "0.1.122", "0.1.123", true, {.pop = true, .record = ""}},
      {"later start, nothing recorded", "", "0.1.123", false, {.pop = true, .record = ""}},
      {"the version already shown", "0.1.123", "0.1.123", false, {}},
      {"the version already shown, first start", "0.1.123", "0.1.123", true, {}},
      {"an older client than the one shown", "0.2.0", "0.1.123", false, {.pop = true, .record = ""}},
      {"a version that does not parse", "0.1.122", "0.1", false, {}},
      {"a version that does not parse, first start", "", "dev", true, {}},
      {"a negative part", "", "0.-1.2", true, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(newsStartPop(c.lastShown, c.current, c.firstStart), c.want) << c.name;
}

TEST(NexonPop, TheFirstIdIsRecordedAndEachLaterOnePopsOnce) {
  struct Case {
    const char* name;
    std::string latest, seen, popped;
    Pop want;
  };
  // The last two rows differ only in the latest id: p2 was popped in this run and is held back,
  // while p3 is new to both seen and popped and opens the window.
  const Case cases[] = {
      {"no id from the server", "", "p1", "", {}},
      {"no id and none seen", "", "", "", {}},
      {"the first id ever seen", "p1", "", "", {.pop = false, .record = "p1"}},
      {"the seen id", "p1", "p1", "", {}},
      {"a new id", "p2", "p1", "", {.pop = true, .record = ""}},
      {"the id popped in this run", "p2", "p1", "p2", {}},
      {"another id while one is popped", "p3", "p1", "p2", {.pop = true, .record = ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(nexonPop(c.latest, c.seen, c.popped), c.want) << c.name;
}

// --- a controller over a test host ---

// Queued holds the controller's tasks until the test runs them, so a test
// can switch the server between a request and its task.
struct Queued {
  // Guards tasks, which the controller's startTask hook fills through Add.
  std::mutex mu;
  std::deque<std::pair<std::string, std::function<void()>>> tasks;
  void Add(std::string name, std::function<void()> fn) {
    std::lock_guard lock(mu);
    tasks.emplace_back(std::move(name), std::move(fn));
  }
  // The names come in the order the tasks were queued, so tests can check that order as well as
  // what was asked.
  std::vector<std::string> Names() {
    std::lock_guard lock(mu);
    std::vector<std::string> out;
    for (const auto& t : tasks) out.push_back(t.first);
    return out;
  }
  // RunAll runs every task queued, and those they queue, in order.
  void RunAll() {
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard lock(mu);
        if (tasks.empty()) return;
        // Taken out of the queue under the lock but run after it is released: a task that queues
        // another calls Add, which locks the same mutex.
        fn = std::move(tasks.front().second);
        tasks.pop_front();
      }
      fn();
    }
  }
};

// A controller with its surroundings. The hooks capture this, so a Rig must stay where it was made
// and outlive any use of its controller.
struct Rig {
  feature::TestHost host;
  Queued queued;
  std::shared_ptr<NewsBox> box = std::make_shared<NewsBox>();
  // A fixed moment, 56 × 365 days after the clock's zero. It moves only when a test sets it, which
  // makes the interval checks exact.
  WallTime now = WallTime{} + std::chrono::hours(24 * 365 * 56);
  std::vector<std::string> picAsks;
  std::shared_ptr<NewsController> ctl;

  explicit Rig(bool windowed = true, std::string nexonSeen = "") {
    NewsController::Hooks h;
    h.server = [this] { return host.Server(); };
    h.startTask = [this](std::string name, std::function<void()> fn) { queued.Add(std::move(name), std::move(fn)); };
    h.save = [this](std::string key, wire::Json v) { host.SaveSetting(std::move(key), std::move(v)); };
    // Stands in for the folder and the server: it notes each path asked for in picAsks and answers
    // each with a 2 × 2 picture.
    h.pictures = [this](const std::vector<std::string>& paths, const std::shared_ptr<const ctl::Client>&) {
      Pictures out;
      for (const std::string& p : paths) {
        picAsks.push_back(p);
        out[p] = std::make_shared<const img::Image>(img::Rect::XYWH(0, 0, 2, 2));
      }
      return out;
    };
    h.now = [this] { return now; };
    ctl = std::make_shared<NewsController>(box, std::move(h), windowed, std::move(nexonSeen));
  }
  // Close is the player closing the window that popped: its callback runs.
  bool Close(int wantTab) {
    // TakePop removes the request from the box, so a second Close without a new pop returns false.
    auto pop = box->TakePop();
    if (!pop) return false;
    EXPECT_EQ(pop->tab, wantTab);
    if (pop->onClose) pop->onClose();
    return true;
  }
};

// Builds the JSON string a setting is saved as, so expected and saved lists compare directly.
wire::Json Text(const char* s) { return wire::Json(s); }

TEST(NewsAtStart, PopsOnTabZeroAndRecordsTheVersionWhenSaid) {
  struct Case {
    const char* name;
    std::string lastShown;
    bool firstStart;
    bool pops;
    Saved atOnce;  // written before the window is closed
  };
  const Case cases[] = {
      {"first start, nothing recorded", "", true, false, {{"newsSeenVersion", Text("0.1.123")}}},
      {"first start, older recorded", "0.1.100", true, true, {}},
      {"later start, nothing recorded", "", false, true, {}},
      {"the same version", "0.1.123", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.ctl->newsAtStart(c.lastShown, "0.1.123", c.firstStart);
    // Checked before Close, which separates what is written at once from what is written on
    // closing.
    EXPECT_EQ(r.host.Saved(), c.atOnce);
    if (!c.pops) {
      EXPECT_FALSE(r.box->TakePop().has_value());
      continue;
    }
    // Recorded only once the player closes What's New.
    ASSERT_TRUE(r.Close(kReleasesTab));
    // Every case that pops has an empty atOnce, so this single entry can only come from the close
    // callback.
    EXPECT_EQ(r.host.Saved(), (Saved{{"newsSeenVersion", Text("0.1.123")}}));
    EXPECT_EQ(r.host.Setting("newsSeenVersion"), Text("0.1.123"));
  }
  // A version that does not parse writes nothing and opens nothing.
  Rig r;
  // firstStart is true and nothing was shown before, which would record a valid version; "0.1" is
  // refused before that rule is reached.
  r.ctl->newsAtStart("", "0.1", true);
  EXPECT_TRUE(r.host.Saved().empty());
  EXPECT_FALSE(r.box->TakePop().has_value());
}

TEST(FollowNexon, TheFirstIdIsRecordedSilentlyALaterOnePopsTabOneUntilClosed) {
  Rig r;
  // Nothing has been seen yet, so p1 goes straight into the saved settings and the box gets no
  // pop.
  r.ctl->followNexon("p1");
  EXPECT_FALSE(r.box->TakePop().has_value());
  EXPECT_EQ(r.host.Saved(), (Saved{{"newsSeenNexon", Text("p1")}}));
  EXPECT_EQ(r.ctl->NexonSeen(), "p1");

  r.ctl->followNexon("p1");
  // An empty id means the server named no patch notes; it must not replace p1 as the seen id.
  r.ctl->followNexon("");
  EXPECT_FALSE(r.box->TakePop().has_value());

  // A new id pops; it is recorded only when the window closes, and while
  // it is open the same id does not pop again.
  r.ctl->followNexon("p2");
  auto pop = r.box->TakePop();
  ASSERT_TRUE(pop.has_value());
  EXPECT_EQ(pop->tab, kNexonTab);
  // The pop was taken but its callback has not run, as with a window still open. The seen id is
  // p1, so only the id popped in this run holds p2 back.
  r.ctl->followNexon("p2");
  EXPECT_FALSE(r.box->TakePop().has_value());
  EXPECT_EQ(r.host.Saved().size(), 1u);
  EXPECT_EQ(r.ctl->NexonSeen(), "p1");
  // Closing moves the seen id in memory and in the settings together.
  pop->onClose();
  EXPECT_EQ(r.host.Saved().back(), (std::pair<std::string, wire::Json>{"newsSeenNexon", Text("p2")}));
  EXPECT_EQ(r.ctl->NexonSeen(), "p2");
  r.ctl->followNexon("p2");
  EXPECT_FALSE(r.box->TakePop().has_value());

  // A recorded id from "client.json" does not pop again after a restart.
  Rig again(true, "p2");
  // A new controller has popped nothing yet, so here the recorded id alone has to stop p2.
  again.ctl->followNexon("p2");
  EXPECT_FALSE(again.box->TakePop().has_value());
  EXPECT_TRUE(again.host.Saved().empty());
}

TEST(FollowNexon, WithoutTheWindowOnlyTheFirstIdIsRecorded) {
  Rig r(false);
  r.ctl->followNexon("p1");
  // The decision for p2 is to pop, but a run without the window stops there and records nothing,
  // so p1 stays the saved id.
  r.ctl->followNexon("p2");
  // A change of version would pop too. Without the window it leaves no record either, so the notes
  // are still due in a later run that has one.
  r.ctl->newsAtStart("0.1.100", "0.1.123", false);
  EXPECT_FALSE(r.box->TakePop().has_value());
  EXPECT_EQ(r.host.Saved(), (Saved{{"newsSeenNexon", Text("p1")}}));
}

// --- against a fake server ---

struct Served : Rig {
  // A derived struct's members are destroyed before its base, so without the destructor below the
  // server would go while host and ctl still held clients.
  FakeServer server;
  Served() { host.SetServer(ctl::Client::New(server.URL(), "tok", "inst")); }
  // The clients go before the server: one holding a kept connection would
  // make the server wait it out.
  ~Served() {
    host.SetServer(nullptr);
    ctl.reset();
  }
  // NewClient is a new client from the host, as a switch, a sign-in or a
  // sign-out makes.
  void NewClient(std::string token) { host.SetServer(ctl::Client::New(server.URL(), std::move(token), "inst")); }
};

// The counts 2 and 1 differ from the 3 in SomeMarks, so a test can tell the server's answer from
// the marks it put in the box itself.
const char* kMarks = R"({"nexon":{"readUpto":"2026-01-01T00:00:00Z","readIds":[],"unread":2},
                         "brannockdale":{"readUpto":"2026-01-01T00:00:00Z","unread":1}})";

// Marks with three unread topics in one tab, for tests that need the box to hold something before
// the server answers.
ReadMarks SomeMarks() {
  auto m = std::make_shared<protocol::NewsRead>();
  (*m)["nexon"].unread = 3;
  return m;
}

TEST(NewsOpened, TheNewsListsStatusDecidesWhatTheWindowShows) {
  struct Case {
    int status;
    bool has;
    bool logged;
  };
  // 404 and 405 mean a server without this list: it counts as loaded, is empty and shows no error.
  // 500 is a real failure, with its text in the box and a line in the log.
  const Case cases[] = {{404, true, false}, {405, true, false}, {500, false, true}, {200, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Served s;
    s.server.Handle("GET", "/api/news/nexon",
                    c.status == 200 ? Answer::JSON(R"({"items":[{"id":"7","title":"Patch"}]})")
                                    : Answer::JSON(R"({"error":"no"})", c.status));
    applog::ScopedLogCapture log;
    s.ctl->newsOpened(true);
    // Read before the queue runs. The read marks are queued ahead of the list because newsOpened
    // calls readNow first.
    EXPECT_EQ(s.queued.Names(), (std::vector<std::string>{"news read", "news"}));
    s.queued.RunAll();
    const NewsBox::Nexon got = s.box->NexonNow();
    EXPECT_EQ(got.has, c.has);
    EXPECT_EQ(got.news.items.size(), c.status == 200 ? 1u : 0u);
    if (c.logged) {
      EXPECT_THAT(got.error, HasSubstr("500"));
      EXPECT_THAT(log.Text(), HasSubstr("client: nexon news:"));
    } else {
      EXPECT_EQ(got.error, "");
      // Looks for the list's own message only, since the read marks are asked for in the same run
      // and have no route here.
      EXPECT_THAT(log.Text(), Not(HasSubstr("nexon news")));
    }
  }
}

TEST(NewsOpened, ClosingOrNoServerAsksNothing) {
  Served s;
  s.ctl->newsOpened(false);
  EXPECT_TRUE(s.queued.Names().empty());
  // From here on there is no client. newsOpened and newsTopic must write their message into the
  // box at once and queue no task.
  s.host.SetServer(nullptr);
  s.ctl->newsOpened(true);
  s.ctl->newsTopic("v1");
  EXPECT_TRUE(s.queued.Names().empty());
  EXPECT_EQ(s.box->NexonNow().error, "Not connected to the server.");
  EXPECT_FALSE(s.box->NexonNow().has);
  EXPECT_TRUE(s.server.Requests().empty());
}

TEST(NewsRead, AServerWithoutReadMarksLeavesNothingUnread) {
  Served s;
  // Starts with something unread, so the null state checked later must come from the 404 answer
  // and not from an empty box.
  s.box->SetNewsRead(SomeMarks());
  ASSERT_TRUE(newsAnyUnread(s.box->Read()));
  s.server.Handle("GET", "/api/news/read", Answer::JSON("{}", 404));
  s.ctl->newsReadNow();
  s.queued.RunAll();
  // No read state at all: the button never glows red, no tab has a dot.
  EXPECT_EQ(s.box->Read(), nullptr);
  EXPECT_FALSE(newsAnyUnread(s.box->Read()));
  EXPECT_FALSE(newsIsUnread(s.box->Read(), kNexonTab, "n:1", s.now));
}

TEST(NewsRead, AnotherFailureKeepsTheStateAndAnAnswerReplacesIt) {
  Served s;
  const ReadMarks before = SomeMarks();
  s.box->SetNewsRead(before);
  s.server.Handle("GET", "/api/news/read", Answer::JSON("{}", 502));
  s.ctl->newsReadNow();
  s.queued.RunAll();
  // Compares the pointers: the box must still hold the very same marks object, which shows that no
  // setter ran after the 502.
  EXPECT_EQ(s.box->Read(), before);

  s.server.Handle("GET", "/api/news/read", Answer::JSON(kMarks));
  s.ctl->newsReadNow();
  s.queued.RunAll();
  ASSERT_NE(s.box->Read(), nullptr);
  EXPECT_EQ(s.box->Read()->at("nexon").unread, 2);
}

TEST(NewsMark, AFailedMarkIsLoggedAndTheLocalMarkStays) {
  Served s;
  s.box->SetNewsRead(SomeMarks());
  const protocol::NewsTopic topic{.id = "n:1", .at = s.now};
  // Marks the topic read in the box alone, ahead of any answer from the server.
  s.box->Mark([&](const ReadMarks& r) { return newsMarkLocal(r, kNexonTab, topic.id, topic.at).first; });
  const ReadMarks local = s.box->Read();
  ASSERT_FALSE(newsIsUnread(local, kNexonTab, "n:1", s.now));

  s.server.Handle("POST", "/api/news/read", Answer::JSON(R"({"error":"boom"})", 500));
  applog::ScopedLogCapture log;
  s.ctl->newsMark({.tab = "nexon", .id = "n:1"});
  s.queued.RunAll();
  EXPECT_THAT(log.Text(), HasSubstr("client: news read nexon:"));
  // Again a pointer comparison: the 500 must neither undo the local mark nor replace it with an
  // equal copy.
  EXPECT_EQ(s.box->Read(), local);
  EXPECT_FALSE(newsIsUnread(s.box->Read(), kNexonTab, "n:1", s.now));
  // Sent with its fields unchanged.
  ASSERT_EQ(s.server.Count("POST", "/api/news/read"), 1u);
  // The fields left at their defaults, ids and all, do not appear in the body.
  EXPECT_EQ(nlohmann::json::parse(s.server.Last().body), nlohmann::json::parse(R"({"tab":"nexon","id":"n:1"})"));

  // The server's answer to a mark replaces the state.
  s.server.Handle("POST", "/api/news/read", Answer::JSON(kMarks));
  // Several ids in one mark. The answer covers both tabs, which is why the check below can look at
  // the other tab's count.
  s.ctl->newsMark({.tab = "nexon", .ids = {"n:2", "n:3"}});
  s.queued.RunAll();
  ASSERT_NE(s.box->Read(), nullptr);
  EXPECT_EQ(s.box->Read()->at("brannockdale").unread, 1);
}

TEST(NewsMark, AMarkMadeBeforeASignOutGoesNowhere) {
  Served s;
  s.server.Handle("POST", "/api/news/read", Answer::JSON(kMarks));
  // Only queued at this point: the ticket holds the signed-in client, and the sign-out on the next
  // line comes before the task runs.
  s.ctl->newsMark({.tab = "nexon", .all = true});
  s.NewClient("");  // signed out
  applog::ScopedLogCapture log;
  // No other call has noticed the new client yet. The task's own call to ticket finds it, raises
  // the generation and drops the mark.
  s.queued.RunAll();
  EXPECT_EQ(s.server.Count("POST", "/api/news/read"), 0u);
  EXPECT_THAT(log.Text(), HasSubstr("client: news read nexon: dropped"));

  // A mark made for the client in force is sent.
  s.ctl->newsMark({.tab = "nexon", .all = true});
  s.queued.RunAll();
  EXPECT_EQ(s.server.Count("POST", "/api/news/read"), 1u);
  // The empty token shows that the mark went out through the signed-out client, not through the
  // one from before.
  EXPECT_EQ(s.server.Last().Header("X-Vistrel-Token"), "");
}

TEST(Switch, ANewServerClearsTopicsPicturesAndMarksAndDropsAnswersInFlight) {
  Served s;
  const std::string build = "v1.2";
  s.server.Handle("GET", "/api/news/game/" + build, Answer::JSON(R"({"build":"v1.2"})"));
  s.server.Handle("GET", "/api/news/read", Answer::JSON(kMarks));
  // 64 lowercase hex digits, so the name passes the filter in newsPics and the picture hook is
  // asked.
  const std::string pic = "/gamepics/" + std::string(64, 'a') + ".png";
  s.ctl->newsTopic(build);
  s.ctl->newsPics({pic});
  s.ctl->newsReadNow();
  s.queued.RunAll();
  // The box must hold one of each kind first, or the empty state after the switch would prove
  // nothing.
  ASSERT_TRUE(s.box->HasTopic(build));
  ASSERT_NE(s.box->Pics(), nullptr);
  ASSERT_NE(s.box->Read(), nullptr);

  // Asked of the old server, answered after the switch: dropped.
  s.ctl->newsTopic("v9");
  // The route exists before the task runs, so the request itself succeeds. The topic can then be
  // missing from the box only because its generation has passed.
  s.server.Handle("GET", "/api/news/game/v9", Answer::JSON(R"({"build":"v9"})"));
  s.NewClient("other");
  // Notices the switch. The box is cleared inside this call, so the three checks that follow hold
  // before any queued task has run.
  s.ctl->StatusPolled("");
  EXPECT_FALSE(s.box->HasTopic(build));
  EXPECT_EQ(s.box->Pics(), nullptr);
  EXPECT_EQ(s.box->Read(), nullptr);
  s.queued.RunAll();
  EXPECT_FALSE(s.box->HasTopic("v9"));
  // The new account's read marks came at once, not five minutes on.
  EXPECT_NE(s.box->Read(), nullptr);
  // The old topic request was queued first and the new read-mark fetch after it, so the last
  // request is the fetch and carries the new token.
  EXPECT_EQ(s.server.Last().Header("X-Vistrel-Token"), "other");

  // Asked of the new one: kept.
  s.ctl->newsTopic("v9");
  s.queued.RunAll();
  EXPECT_TRUE(s.box->HasTopic("v9"));
}

TEST(Switch, TheRecordedVersionAndPatchIdStay) {
  Served s;
  s.ctl->followNexon("p1");
  s.NewClient("other");
  // The same id after a switch: the seen id does not belong to one server, so there is neither a
  // pop nor a second save.
  s.ctl->StatusPolled("p1");
  EXPECT_EQ(s.ctl->NexonSeen(), "p1");
  EXPECT_FALSE(s.box->TakePop().has_value());
  EXPECT_EQ(s.host.Saved().size(), 1u);
}

TEST(NewsTopic, AFailedTopicIsLoggedAndShownAsAnError) {
  Served s;  // no route: the server answers 404, an error like any other here
  applog::ScopedLogCapture log;
  // A 404 is treated as unsupported for the list and the read marks, but for a topic it takes the
  // plain error path with a log line.
  s.ctl->newsTopic("v1");
  s.queued.RunAll();
  EXPECT_FALSE(s.box->HasTopic("v1"));
  EXPECT_THAT(log.Text(), HasSubstr("client: game update v1:"));
  EXPECT_EQ(s.server.Last().path, "/api/news/game/v1");
}

TEST(StatusPolled, ReadMarksAtTheFirstStatusThenEveryFiveMinutes) {
  Served s;
  s.server.Handle("GET", "/api/news/read", Answer::JSON(kMarks));
  struct Step {
    int atSeconds;
    size_t asked;  // read-mark fetches so far
  };
  const WallTime start = s.now;
  // The fetch at 0 s holds back those at 1 s and 299 s. At 300 s the next one goes out and starts
  // a new interval, so 599 s is skipped and 600 s fetches.
  for (const Step& step : {Step{0, 1}, Step{1, 1}, Step{299, 1}, Step{300, 2}, Step{599, 2}, Step{600, 3}}) {
    s.now = start + std::chrono::seconds(step.atSeconds);
    s.ctl->StatusPolled("");
    // Run in each step, since StatusPolled only queues the fetch and the server counts it when the
    // task runs.
    s.queued.RunAll();
    EXPECT_EQ(s.server.Count("GET", "/api/news/read"), step.asked) << step.atSeconds;
  }
}

TEST(NewsPics, OnlyGamePicturesNamedByTheRuleAreAsked) {
  Served s;
  const std::string good = "/gamepics/" + std::string(64, 'b') + ".png";
  // The refused paths are, in order: capital hex digits, a way out of the folder and a picture
  // from another folder; the next line adds a name one digit short.
  s.ctl->newsPics({"/gamepics/" + std::string(64, 'B') + ".png", "/gamepics/../client.json", "/images/mob/1.png",
                   "/gamepics/" + std::string(63, 'b') + ".png", good});
  EXPECT_EQ(s.queued.Names(), std::vector<std::string>{"news pictures"});
  s.queued.RunAll();
  // The hook sees only the path that passed; the filter works before the task is made, not inside
  // the hook.
  EXPECT_EQ(s.picAsks, std::vector<std::string>{good});
  ASSERT_NE(s.box->Pics(), nullptr);
  EXPECT_EQ(s.box->Pics()->size(), 1u);

  // With every path refused the call returns early, so not even an empty task is queued.
  s.ctl->newsPics({"/gamepics/x.png"});
  EXPECT_TRUE(s.queued.Names().empty());
}

TEST(GamePictures, ReadFromTheFolderOrFetchedIntoIt) {
  testkit::TempDir dir;
  FakeServer server;
  const auto client = ctl::Client::New(server.URL(), "tok", "inst");
  // The width of 3 is checked on the result below, which shows that the picture was decoded from
  // the server's bytes.
  img::Image im(img::Rect::XYWH(0, 0, 3, 2));
  im.Fill(im.Bounds(), {200, 10, 10, 255});
  const std::string png = *img::EncodePNG(im);
  const std::string fetched = "/gamepics/" + std::string(64, 'c') + ".png";
  const std::string missing = "/gamepics/" + std::string(64, 'd') + ".png";
  // Only this path gets a route. The other one finds no picture on the server and must be absent
  // from the result instead of being an empty entry.
  server.Handle("GET", fetched, Answer{.body = png, .contentType = "image/png"});
  piclib::Cache cache;
  const piclib::Store store(dir.path / "vistrel-pictures", nullptr);
  const WallTime now = Now();

  Pictures got = GamePictures(cache, store, {fetched, missing}, client, now);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got.at(fetched)->Bounds().Dx(), 3);
  // The fetch has to leave a file behind, named like the last part of the path, for the second
  // half of the test to read.
  EXPECT_TRUE(std::filesystem::exists(dir.path / "vistrel-pictures" / (std::string(64, 'c') + ".png")));

  // Kept in the folder: a new run reads it without asking.
  piclib::Cache fresh;
  const size_t asked = server.Requests().size();
  // The cache is new and the server is null, so the file in the folder is the only place the
  // picture can come from.
  got = GamePictures(fresh, store, {fetched}, nullptr, now);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(server.Requests().size(), asked);
}

}  // namespace
}  // namespace bd::news
