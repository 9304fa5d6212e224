/*
 * Drives a real Controller against a fake HTTP server and a host that runs its tasks, and judges
 * it by the views it hands over and the requests it sends. Each test builds a fixture, sets the
 * server's answers, sends requests through Op and normally waits for the host before reading the
 * result, because Op returns before its tasks are done. Where the order of two answers matters, a
 * gate holds one of them inside the server's handler until the test lets it go. An answer set
 * later replaces the fixture's own for the same method and path.
 */
#include "quests/controller.h"

#include <gtest/gtest.h>

#include <atomic>

#include "quests/test_support.h"
#include "testkit/soon.h"

namespace bd::quests {
namespace {

using testkit::Answer;

// RecordingWindow records every view the controller hands it.
struct RecordingWindow {
  // Guards views, which can grow from a task's thread while the test reads them.
  std::mutex mu;
  std::vector<QuestsData> views;
  void Set(QuestsData d) {
    std::lock_guard lock(mu);
    views.push_back(std::move(d));
  }
  QuestsData Last() {
    std::lock_guard lock(mu);
    // Before the first view this gives a default one, since back() on an empty vector is
    // undefined.
    return views.empty() ? QuestsData{} : views.back();
  }
  size_t Count() {
    std::lock_guard lock(mu);
    return views.size();
  }
};

// BeganNav is one call of the begin hook; of the route it keeps only whether there was one.
struct BeganNav {
  std::string target, name, from;
  bool withRoute = false;
};

// CtlFixture wires a controller to the fake server. Its hooks capture this, so it must stay where
// it was built, and ctl is declared last so that the fixture lets go of it before the members its
// hooks use.
struct CtlFixture {
  testkit::FakeServer server;
  feature::TestHost host;
  testkit::TempDir dir;
  RecordingWindow win;
  std::atomic<bool> gone{false};
  std::mutex beganMu;
  std::vector<BeganNav> began;
  // The sink writes this without a lock, so it is read only after host.Wait().
  std::map<std::string, int> givers;
  std::shared_ptr<Controller> ctl;

  CtlFixture() {
    host.SetServer(ctl::Client::New(server.URL(), "token", "inst"));
    server.Handle("GET", "/api/kb/quests", Answer::JSON(R"({"ver":"v1","quests":[)" + testing::QuestJSON(1) + "," +
                                                        testing::QuestJSON(2) + "]}"));
    // The limit of 5 differs from kDefaultPinMax, so a test can tell the server's limit from the
    // default.
    server.Handle("GET", "/api/quest-pins", Answer::JSON(R"({"character":"Tamsin","pins":[],"max":5})"));
    auto task = [this](std::string n, std::function<void()> fn) { host.StartTask(std::move(n), std::move(fn)); };
    auto srv = [this] { return host.Server(); };
    auto list = std::make_shared<QuestList>(dir.path / kQuestsFile, QuestList::Hooks{srv, task});
    Controller::Hooks hooks{
        .server = srv,
        .startTask = task,
        .now = [] { return FromUnixMillis(1772716029000); },
        .level = [] { return 42; },
        .gameGone = [this] { return gone.load(); },
        .hereNow = [] { return std::string("100000000"); },
        .navRule = {},
        .begin =
            [this](std::string target, std::string name, std::optional<protocol::Route> route, std::string from) {
              std::lock_guard lock(beganMu);
              // The values follow BeganNav's member order, with from ahead of the route flag,
              // unlike the hook's parameters.
              began.push_back({target, name, from, route.has_value()});
            },
        .pictures = {},
    };
    Controller::Sink sink{.setQuests = [this](QuestsData d) { win.Set(std::move(d)); },
                          .setQuestGivers = [this](std::map<std::string, int> g) { givers = std::move(g); }};
    ctl = std::make_shared<Controller>(list, std::move(hooks), std::move(sink));
  }
  void Open() {
    ctl->Op({.op = "open"});
    // The list and the pins are fetched by tasks, so the view is complete only once these have
    // ended.
    host.Wait();
  }
};

TEST(Controller, OpenShowsTheListPinsAndGivers) {
  CtlFixture f;
  f.ctl->Op({.op = "detail", .id = "1"});  // closed: nothing is handed over
  f.host.Wait();
  EXPECT_EQ(f.win.Count(), 0u);
  f.Open();
  const QuestsData d = f.win.Last();
  EXPECT_EQ(d.list.size(), 2u);
  EXPECT_EQ(d.level, 42);
  EXPECT_EQ(d.pinsCharacter, "Tamsin");
  EXPECT_EQ(d.pinsMax, 5);
  // This asks only that the last request carried some query, whatever it holds.
  EXPECT_EQ(f.server.Last().query.empty() ? "" : "x", "x");
  EXPECT_EQ(f.givers, (std::map<std::string, int>{{"maya", 2}}));  // trimmed, lower case
  f.ctl->Op({.op = "close"});
  // From here the count must stand still: a detail asked for after close may be fetched but is not
  // handed over.
  const size_t n = f.win.Count();
  f.ctl->Op({.op = "detail", .id = "2"});
  f.host.Wait();
  EXPECT_EQ(f.win.Count(), n);
}

TEST(Controller, ADetailOfAQuestLeftBehindIsDropped) {
  CtlFixture f;
  // The gate holds the answer for quest 1 until quest 2 is on show, which makes the late arrival
  // certain instead of a matter of timing.
  testing::Gate gate;
  f.server.Handle("GET", "/api/kb/quests/1", [&](const testkit::Request&) {
    gate.Pass();
    return Answer::JSON(R"({"id":"1","name":"Quest 1"})");
  });
  f.server.Handle("GET", "/api/kb/quests/2", Answer::JSON(R"({"id":"2","name":"Quest 2"})"));
  f.Open();
  f.ctl->Op({.op = "detail", .id = "1"});
  EXPECT_TRUE(f.win.Last().loading);
  EXPECT_EQ(f.win.Last().detailID, "1");
  // Quest 1's request must have reached the server before quest 2 is chosen, or there would be no
  // late answer to drop.
  ASSERT_TRUE(testkit::Soon([&] { return gate.Waiting(1); }));
  f.ctl->Op({.op = "detail", .id = "2"});
  // Polling is needed here: host.Wait() would hang on the task that is still held at the gate.
  ASSERT_TRUE(testkit::Soon([&] { return f.win.Last().detail != nullptr; }));
  const size_t shown = f.win.Count();
  gate.Open();
  f.host.Wait();
  EXPECT_EQ(f.win.Count(), shown);  // A's answer pushed nothing
  const QuestsData d = f.win.Last();
  EXPECT_EQ(d.detailID, "2");
  ASSERT_NE(d.detail, nullptr);
  EXPECT_EQ(d.detail->name, "Quest 2");
  EXPECT_FALSE(d.loading);

  // A cached detail comes at once, without loading.
  const size_t before = f.win.Count();
  f.ctl->Op({.op = "detail", .id = "1"});
  // There is no wait before this check, so the one new view must come from within Op. Quest 1's
  // answer was dropped from the view earlier but still kept, which is why it needs no loading now.
  EXPECT_EQ(f.win.Count(), before + 1);
  EXPECT_FALSE(f.win.Last().loading);
  ASSERT_NE(f.win.Last().detail, nullptr);
  EXPECT_EQ(f.win.Last().detail->id, "1");
}

TEST(Controller, PinFailuresAreToldByStatus) {
  // 409 and 500 leave the one known pin in place and explain themselves in the footer note. 400
  // and 403 mean that there are no pins to show, so the list empties and the panel's note says
  // why. The 5 in the first sentence is the server's max, not the number of pins listed.
  struct Case {
    int status;
    std::string note, pinsNote;
    size_t pins;
  } cases[] = {
      {409, "5 quests are pinned: unpin one first.", "", 1},
      {400, "", "Play a character with Brannockdale to pin its quests.", 0},
      {403, "", "Sign in to pin quests.", 0},
      {500, "Pinned quests are not available right now.", "", 1},
  };
  for (const Case& c : cases) {
    // A new fixture for each status keeps one case's notes and pins out of the next.
    CtlFixture f;
    f.server.Handle("GET", "/api/quest-pins",
                    Answer::JSON(R"({"character":"Tamsin","pins":[{"id":"1","pinnedAt":5}],"max":5})"));
    f.Open();
    // Set after Open, so that the pin is already loaded when the PUT fails.
    f.server.Handle("PUT", "/api/quest-pins/2", Answer::JSON(R"({"error":"no"})", c.status));
    f.ctl->Op({.op = "pin", .id = "2", .on = true});
    f.host.Wait();
    const QuestsData d = f.win.Last();
    EXPECT_EQ(d.note, c.note) << c.status;
    EXPECT_EQ(d.pinsNote, c.pinsNote) << c.status;
    EXPECT_EQ(d.pins.size(), c.pins) << c.status;
    // The character's name came with the pins' GET answer and goes back with the change.
    EXPECT_EQ(f.server.Last().query, "character=Tamsin") << c.status;
  }
}

TEST(Controller, PinsThatCannotBeReadAreSaidOnceInTheirPanel) {
  CtlFixture f;
  f.server.Handle("GET", "/api/quest-pins", Answer::JSON(R"({"error":"no"})", 500));
  f.Open();
  const QuestsData d = f.win.Last();
  // One state, one sentence: the panel's, and no footer note beside it.
  EXPECT_EQ(d.pinsNote, "Pinned quests are not available right now.");
  EXPECT_EQ(d.note, "");
  EXPECT_TRUE(d.pins.empty());
}

TEST(Controller, AQuickPinThenUnpinEndsUnpinned) {
  CtlFixture f;
  f.Open();
  testing::Gate gate;
  f.server.Handle("PUT", "/api/quest-pins/1", [&](const testkit::Request&) {
    gate.Pass();
    return Answer::JSON(R"({"character":"Tamsin","pins":[{"id":"1","pinnedAt":5}],"max":5})");
  });
  f.server.Handle("DELETE", "/api/quest-pins/1", Answer::JSON(R"({"character":"Tamsin","pins":[],"max":5})"));
  const size_t before = f.win.Count();
  f.ctl->Op({.op = "pin", .id = "1", .on = true});
  // With the PUT held at the server, the unpin has to queue behind it.
  ASSERT_TRUE(testkit::Soon([&] { return gate.Waiting(1); }));
  f.ctl->Op({.op = "pin", .id = "1", .on = false});
  gate.Open();
  f.host.Wait();
  // The unpin ran after the pin, and only its answer was shown.
  const auto reqs = f.server.Requests();
  // Without this check, size() - 2 would wrap around on a shorter list, as the size is unsigned.
  ASSERT_GE(reqs.size(), 2u);
  EXPECT_EQ(reqs[reqs.size() - 2].method, "PUT");
  EXPECT_EQ(reqs.back().method, "DELETE");
  // Two requests give one new view, because the pin's answer was already out of date when it came.
  EXPECT_EQ(f.win.Count(), before + 1);
  EXPECT_TRUE(f.win.Last().pins.empty());
}

TEST(Controller, AFailedOrderReloadsTheServersOrder) {
  CtlFixture f;
  f.Open();
  f.server.Handle("PUT", "/api/quest-pins-order", Answer::JSON("{}", 500));
  // The server's order is 2, 1 while the window asks for 1, 2, so the result shows whose order
  // won. This answer also leaves out max, which must bring the limit back from 5 to the default of
  // 20.
  f.server.Handle("GET", "/api/quest-pins",
                  Answer::JSON(R"({"character":"Tamsin","pins":[{"id":"2","pinnedAt":1},{"id":"1","pinnedAt":2}]})"));
  f.ctl->Op({.op = "order", .order = {"1", "2"}});
  f.host.Wait();
  EXPECT_EQ(f.server.Requests().back().method, "GET");
  const QuestsData d = f.win.Last();
  ASSERT_EQ(d.pins.size(), 2u);
  EXPECT_EQ(d.pins[0].id, "2");
  EXPECT_EQ(d.pinsMax, kDefaultPinMax);  // the server named none
  // The reload succeeds but must not wipe the note about the failed order.
  EXPECT_EQ(d.note, "Pinned quests are not available right now.");
}

// The table covers navigation: whether a route is asked for, what reaches the begin hook and which
// note is left. Sharing follows with a fixture of its own.
TEST(Controller, NavigateAndShareNotes) {
  struct Case {
    std::string name;
    bool gone;
    std::string path;  // the route answer's path; empty: none registered
    Answer answer;
    std::string note;
    int began;
    bool withRoute;
  } cases[] = {
      {"game gone", true, "", {}, "Navigate works while the game runs and the client is connected.", 0, false},
      {"found", false, "/api/route/near", Answer::JSON(R"({"to":"200","toName":"Henesys","found":true})"), "", 1, true},
      {"a map but no way", false, "/api/route/near", Answer::JSON(R"({"to":"200","found":false})"), "", 1, false},
      {"no map", false, "/api/route/near", Answer::JSON(R"({"found":false})"), "No known map holds it.", 0, false},
      {"failed", false, "/api/route/near", Answer::JSON("{}", 500), "The way could not be found right now.", 0, false},
  };
  for (const Case& c : cases) {
    CtlFixture f;
    f.Open();
    f.gone = c.gone;
    if (!c.path.empty()) f.server.Handle("GET", c.path, c.answer);
    const size_t before = f.server.Requests().size();
    f.ctl->Op({.op = "navigate", .id = "9300018", .kind = "monster", .name = "Stump"});
    f.host.Wait();
    EXPECT_EQ(f.win.Last().note, c.note) << c.name;
    std::lock_guard lock(f.beganMu);
    // It has to stop the test on a mismatch, since began[0] is read below.
    ASSERT_EQ(static_cast<int>(f.began.size()), c.began) << c.name;
    if (c.gone) {
      EXPECT_EQ(f.server.Requests().size(), before) << c.name;  // nothing asked
      continue;
    }
    // The target's kind becomes the name of the query parameter, and from is the map given by
    // hereNow.
    EXPECT_EQ(f.server.Last().query, "from=100000000&monster=9300018") << c.name;
    if (c.began == 1) {
      EXPECT_EQ(f.began[0].target, "200");
      // A found route brings the map's own name. Without one, the name typed into the request is
      // passed on and from stays empty, though the target map is still 200.
      EXPECT_EQ(f.began[0].name, c.withRoute ? "Henesys" : "Stump") << c.name;
      EXPECT_EQ(f.began[0].withRoute, c.withRoute) << c.name;
      EXPECT_EQ(f.began[0].from, c.withRoute ? "100000000" : "") << c.name;
    }
  }

  CtlFixture f;
  f.Open();
  f.server.Handle("POST", "/api/shares", Answer::JSON("{}", 404));
  f.ctl->Op({.op = "share", .id = "77", .names = "Ayla, Bo"});
  f.host.Wait();
  // A 404 gets the controller's own sentence, while a success shows the note the server sent.
  EXPECT_EQ(f.win.Last().note, "This quest is not known to the server.");
  f.server.Handle("POST", "/api/shares", Answer::JSON(R"({"shared":["Ayla"],"note":"Sent to Ayla."})"));
  f.ctl->Op({.op = "share", .id = "77", .names = "Ayla"});
  f.host.Wait();
  EXPECT_EQ(f.win.Last().note, "Sent to Ayla.");
  EXPECT_NE(f.server.Last().body.find(R"("questId":"77")"), std::string::npos);
}

TEST(Controller, PicturesResetPastTwoThousand) {
  CtlFixture f;
  std::atomic<int> round{0};
  // This list has no file and no hooks, as only the picture path is tried; f lends just its host.
  auto list = std::make_shared<QuestList>(std::filesystem::path{}, QuestList::Hooks{});
  RecordingWindow win;
  Controller::Hooks hooks{.startTask = [&f](std::string n, std::function<void()> fn) {
                            f.host.StartTask(std::move(n), std::move(fn));
                          },
                          .pictures =
                              [&](const std::vector<std::string>& paths) {
                                std::map<std::string, piclib::Picture> out;
                                // The round is part of the key, so "/pics/0.png" comes back as
                                // "/pics/0.png#0" and a later "/pics/x.png" as "/pics/x.png#1".
                                for (const auto& p : paths) out[p + "#" + std::to_string(round.load())] = {};
                                return out;
                              }};
  auto ctl = std::make_shared<Controller>(list, hooks, Controller::Sink{.setQuests = [&](QuestsData d) {
                                                                          win.Set(std::move(d));
                                                                        }});
  ctl->Op({.op = "open"});
  std::vector<std::string> many;
  // 2001 is the smallest number above kMaxPictures. The batch itself stays whole; the next one
  // finds 2001 > 2000, empties the map and adds its own picture, giving 1, and the one after that
  // finds 1 and makes it 2.
  for (int i = 0; i < 2001; ++i) many.push_back("/pics/" + std::to_string(i) + ".png");
  ctl->Op({.op = "pics", .paths = many});
  f.host.Wait();
  EXPECT_EQ(win.Last().pics.size(), 2001u);
  round = 1;
  ctl->Op({.op = "pics", .paths = {"/pics/x.png"}});
  f.host.Wait();
  EXPECT_EQ(win.Last().pics.size(), 1u);  // emptied first
  ctl->Op({.op = "pics", .paths = {"/pics/y.png"}});
  f.host.Wait();
  EXPECT_EQ(win.Last().pics.size(), 2u);
}

TEST(Controller, NothingStartsAfterStop) {
  CtlFixture f;
  f.Open();
  const size_t before = f.server.Requests().size();
  f.ctl->Stop();
  // The kind matters to navigate alone; the other requests ignore it.
  for (const char* op : {"pin", "share", "navigate", "detail"}) f.ctl->Op({.op = op, .id = "5", .kind = "npc"});
  f.host.Wait();
  EXPECT_EQ(f.server.Requests().size(), before);
}

}  // namespace
}  // namespace bd::quests
