/*
 * Drives the controller against a fake server, a fake clock and real kept views and picture cache,
 * and checks which panels reach the window and how often the server is asked. Recording stores
 * what the window is handed, and Tasks runs the controller's tasks on threads or holds them back
 * so a test can fix the order. Polling tests move the clock by hand, and only after the task has
 * gone to sleep. The offline tests use a second controller without a client, on the same shared
 * parts.
 */
#include "mappanel/controller.h"

#include <gtest/gtest.h>

#include <deque>
#include <future>
#include <thread>

#include "base/wire.h"
#include "ctl/ctl.h"
#include "testkit/server.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "worldmap/views.h"
#include "worldmap/world.h"

namespace bd::mappanel {
namespace {

using namespace std::chrono_literals;

// Recording is the panel window of the tests: it keeps what it was handed.
struct Recording final : PanelWindow {
  // Panels arrive from task threads as well as from the test's thread, so both lists are guarded
  // and the readers return copies.
  mutable std::mutex mu;
  std::vector<WorldPanel> panels;
  std::vector<PanelCombat> combats;
  void SetWorldPanel(const WorldPanel& p) override {
    std::lock_guard lock(mu);
    panels.push_back(p.Clone());
  }
  void SetWorldPanelCombat(const PanelCombat& c) override {
    std::lock_guard lock(mu);
    combats.push_back(c);
  }
  std::vector<WorldPanel> Panels() const {
    std::lock_guard lock(mu);
    return panels;
  }
  std::vector<PanelCombat> Combats() const {
    std::lock_guard lock(mu);
    return combats;
  }
  // A panel without a note still counts, as its id followed by a colon and a space.
  std::vector<std::string> Notes() const {
    std::vector<std::string> out;
    for (const WorldPanel& p : Panels()) out.push_back(p.mapId + ": " + p.note);
    return out;
  }
};

// Tasks runs each started task on a thread of its own; held, it keeps them
// until Release, as a busy machine would start them late.
struct Tasks {
  std::mutex mu;
  bool held = false;
  std::deque<std::pair<std::string, std::function<void()>>> waiting;
  std::vector<std::jthread> threads;
  // Names are noted at the start, held tasks included, so a test can tell which tasks the
  // controller asked for.
  std::vector<std::string> names;

  void Start(std::string name, std::function<void()> fn) {
    std::lock_guard lock(mu);
    names.push_back(name);
    if (held) {
      waiting.emplace_back(std::move(name), std::move(fn));
      return;
    }
    threads.emplace_back(std::move(fn));
  }
  void Release() {
    std::lock_guard lock(mu);
    // Cleared under the same lock that Start takes, so a task started during the release is either
    // in the queue that is emptied here or runs at once.
    held = false;
    for (auto& [name, fn] : waiting) threads.emplace_back(std::move(fn));
    waiting.clear();
  }
  // Join waits for every task started so far.
  void Join() {
    std::vector<std::jthread> now;
    {
      std::lock_guard lock(mu);
      // The threads are taken out under the lock and joined outside it, since a running task that
      // called Start would otherwise wait for this very lock.
      now.swap(threads);
    }
    // Destroying a jthread joins it, so this line is where the waiting happens.
    now.clear();
  }
};

// One monster with one drop, so a full panel of this view needs three pictures: the monster's, the
// drop's and the map's.
protocol::VistrelView KnownView(const std::string& id) {
  protocol::VistrelView v;
  v.mapId = id;
  v.mapName = "Map " + id;
  v.known = true;
  protocol::VistrelMonster m{.id = "mob", .name = "Mob", .imageUrl = "/images/mob.png", .level = 4};
  m.drops = {{.id = "x", .name = "Shell", .iconUrl = "/images/x.png", .rate = "1%"}};
  v.monsters = {m};
  v.picture = "/maps/" + id + ".png";
  return v;
}

img::Image Dot() {
  img::Image im(img::Rect::XYWH(0, 0, 2, 2));
  im.Fill(im.Bounds(), {1, 2, 3, 255});
  return im;
}

class PanelControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Results reach the window only while the world map is open; without this the tests would
    // record no panel from a task.
    world.SetOpen(true);
    srv.Handle("GET", "/api/combat", testkit::Answer::JSON(R"({"character":"Ann","monsters":{"mob":{"hit":0.5}}})"));
  }
  // The order matters. Stop ends waits on a clock that nobody will move any more, Release lets
  // held tasks run, and Join sees them finish while the members they point to still exist.
  void TearDown() override {
    ctl_.Stop();
    tasks.Release();
    tasks.Join();
  }
  // Chose chooses a map as the world map window does, on this thread.
  void Chose(const std::string& id) { ctl_.WorldMapChose(id); }
  std::shared_ptr<const ctl::Client> Client() { return ctl::Client::New(srv.URL(), "token", "instance"); }
  // The two lookups stay empty so that the controller fills in those of the views and the cache.
  Controller::Setup SetupFor(bool online) {
    std::shared_ptr<const ctl::Client> client = online ? Client() : nullptr;
    return Controller::Setup{
        .world = &world,
        .views = &views,
        .cache = cache,
        .store = &store,
        .window = &window,
        .server = [client] { return client; },
        .startTask = [this](std::string name, std::function<void()> fn) { tasks.Start(std::move(name), std::move(fn)); },
        .redrawMonsters = [this] { ++redraws; },
        .tryView = {},
        .tryCached = {},
    };
  }
  size_t Asked() const { return srv.Count("GET", "/api/vistrel"); }

  FakeClock clock;
  // Stands before the parts below so that the fake clock is in place when they are built and until
  // they are gone.
  ScopedClock scoped{clock};
  testkit::FakeServer srv;
  worldmap::World world{{}, nullptr, {}};
  worldmap::MapViews views{{}, nullptr, {}};
  std::shared_ptr<piclib::Cache> cache = std::make_shared<piclib::Cache>();
  piclib::Store store{{}, nullptr};
  Recording window;
  Tasks tasks;
  std::atomic<int> redraws{0};
  // Last, because SetupFor copies the cache pointer and takes the addresses of the members above.
  Controller ctl_{SetupFor(true)};
};

TEST_F(PanelControllerTest, PollsTwentyOneTimesThreeSecondsApart) {
  std::mutex mu;
  std::vector<MonoTime> at;
  // The handler notes the fake time of each request, under a lock because the test's own thread
  // does not run it.
  srv.Handle("GET", "/api/vistrel", [&](const testkit::Request&) {
    std::lock_guard lock(mu);
    at.push_back(Mono());
    return testkit::Answer::JSON(R"({"mapId":"far","mapName":"Far Shore","known":false,"refreshing":true})");
  });
  Chose("far");
  for (size_t i = 1; i <= 21; ++i) {
    ASSERT_TRUE(testkit::Soon([&] { return Asked() >= i; })) << i;
    if (i == 21) break;
    ASSERT_TRUE(testkit::Soon([&] { return window.Panels().back().note == kNoteReading; }));
    // The clock may move only once the task sleeps. Moved earlier, it would be read by Wait as the
    // starting point, and the deadline would lie another 3 s ahead.
    ASSERT_TRUE(testkit::AsleepAgain(clock, 1));
    EXPECT_EQ(Asked(), i);
    clock.Advance(kPollEvery);
  }
  tasks.Join();
  EXPECT_EQ(Asked(), 21u);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 3s) << i;
  const auto panels = window.Panels();
  EXPECT_EQ(panels.front().note, kNoteLoading);
  EXPECT_EQ(panels[1].mapName, "Far Shore");
  // After the last answer the map's rows as far as it has them, twice:
  // without and with pictures.
  EXPECT_EQ(panels.back().note, kNoteUnknown);
  EXPECT_EQ(panels.back().mapName, "Far Shore");
  // Of the 21 answers, the last leads to the rows instead of another reading note.
  EXPECT_EQ(std::ranges::count(window.Notes(), "far: " + std::string(kNoteReading)), 21 - 1);
}

TEST_F(PanelControllerTest, AnUnknownMapNotBeingReadIsShownWithoutPolling) {
  srv.Handle("GET", "/api/vistrel", testkit::Answer::JSON(R"({"mapId":"x","known":false,"refreshing":false})"));
  Chose("x");
  tasks.Join();
  EXPECT_EQ(Asked(), 1u);
  // Loading comes from the missing kept view, then the rows are shown without and with pictures.
  // No name and no refreshing means there is no reading note.
  EXPECT_EQ(window.Notes(), (std::vector<std::string>{"x: " + std::string(kNoteLoading), "x: " + std::string(kNoteUnknown),
                                                      "x: " + std::string(kNoteUnknown)}));
}

TEST_F(PanelControllerTest, ClosingTheWorldMapStopsThePoll) {
  srv.Handle("GET", "/api/vistrel", testkit::Answer::JSON(R"({"mapId":"far","mapName":"Far","known":false})"));
  Chose("far");
  ASSERT_TRUE(testkit::Soon([&] { return Asked() >= 1; }));
  ASSERT_TRUE(testkit::AsleepAgain(clock, 1));
  // Counted while the poll sleeps, so no panel of its first answer is still on the way.
  const size_t shown = window.Panels().size();
  world.SetOpen(false);
  // Closing the map does not wake the poll. It wakes at its deadline and finds the choice no
  // longer current, so it ends without a panel.
  clock.Advance(kPollEvery);
  tasks.Join();
  EXPECT_LE(Asked(), 2u);
  EXPECT_EQ(window.Panels().size(), shown);
}

TEST_F(PanelControllerTest, ANewChoiceEndsTheWaitAtOnce) {
  srv.Handle("GET", "/api/vistrel", testkit::Answer::JSON(R"({"mapId":"far","mapName":"Far","known":false})"));
  Chose("far");
  ASSERT_TRUE(testkit::Soon([&] { return Asked() >= 1; }));
  ASSERT_TRUE(testkit::AsleepAgain(clock, 1));
  // The empty choice starts no task; its notification alone has to end the wait.
  Chose("");
  // The poll's task ends without the clock moving.
  tasks.Join();
  EXPECT_EQ(Asked(), 1u);
}

TEST_F(PanelControllerTest, OnlyTheSecondOfTwoQuickChoicesReachesTheWindow) {
  srv.Handle("GET", "/api/vistrel", [](const testkit::Request& r) {
    // Echoes the map asked for, so an answer for the wrong choice would show up by its id.
    const std::string id = r.query.substr(r.query.find('=') + 1);
    return testkit::Answer::JSON(wire::Marshal(KnownView(id)));
  });
  // Holding the tasks puts both choices before any task runs, so those of the first start out
  // already superseded.
  tasks.held = true;
  Chose("one");
  Chose("two");
  tasks.Release();
  tasks.Join();
  ASSERT_FALSE(window.Panels().empty());
  for (const WorldPanel& p : window.Panels()) EXPECT_EQ(p.mapId, "two");
  ASSERT_EQ(window.Combats().size(), 1u);
  EXPECT_EQ(window.Combats()[0].mapId, "two");
  // The second choice ends with the map's rows and their pictures asked.
  EXPECT_EQ(window.Panels().back().monsters.size(), 1u);
  // The pictures may be fetched one by one or in bulk; either counts.
  EXPECT_EQ(srv.Count("GET", "/images/mob.png") + srv.Count("POST", "/api/kb/bulk") > 0, true);
}

TEST_F(PanelControllerTest, CombatFiguresAreKeptForAMinute) {
  srv.Handle("GET", "/api/vistrel", testkit::Answer::JSON(wire::Marshal(KnownView("m"))));
  struct Step {
    std::chrono::seconds after;
    size_t asked;
  };
  // Ages at each choice are none, 59 s, 60 s and 30 s. The third reaches the limit and asks again,
  // which restarts the age for the fourth. Figures are delivered at each step, whether asked for
  // or kept.
  const Step steps[] = {{0s, 1}, {59s, 1}, {1s, 2}, {30s, 2}};
  size_t delivered = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.after.count());
    clock.Advance(s.after);
    Chose("m");
    tasks.Join();
    EXPECT_EQ(srv.Count("GET", "/api/combat"), s.asked);
    ASSERT_EQ(window.Combats().size(), ++delivered);
    EXPECT_EQ(window.Combats().back().monsters.at("mob").hit, 0.5);
  }
  // A second fetch for the same map replaces its entry.
  EXPECT_EQ(ctl_.Combat().Size(), 1u);
}

TEST_F(PanelControllerTest, AFailedCombatRequestStoresNothing) {
  srv.Handle("GET", "/api/combat", testkit::Answer::Text("no", 500));
  srv.Handle("GET", "/api/vistrel", testkit::Answer::JSON(wire::Marshal(KnownView("m"))));
  Chose("m");
  tasks.Join();
  // With nothing stored, the next choice of the map asks again instead of showing an empty result
  // for a minute.
  EXPECT_EQ(ctl_.Combat().Size(), 0u);
  EXPECT_TRUE(window.Combats().empty());
  EXPECT_FALSE(ctl_.Combat().Fresh("m", Mono()));
}

TEST_F(PanelControllerTest, AFailedMapRequestSaysSo) {
  srv.Handle("GET", "/api/vistrel", testkit::Answer::Text("down", 500));
  Chose("m");
  tasks.Join();
  EXPECT_EQ(window.Notes().back(), "m: " + std::string(kNoteFailed));
  // An error ends the load at once; only an answer that says the map is still being read is
  // polled.
  EXPECT_EQ(Asked(), 1u);
}

TEST_F(PanelControllerTest, ArrivalRefreshesAndRedrawsTheMonstersWindow) {
  ctl_.MapArrived("m");
  tasks.Join();
  EXPECT_EQ(tasks.names, (std::vector<std::string>{"maps"}));
  // The redraw is asked for once the refresh has returned, whatever its result.
  EXPECT_EQ(redraws.load(), 1);
}

// Offline: the controller without a server.
class OfflinePanelTest : public PanelControllerTest {
 protected:
  // Shares world, views, cache, window and tasks with ctl_, which stays idle. TearDown stops only
  // ctl_, which is enough because a task without a client never enters Wait.
  Controller offline{SetupFor(false)};
  void Keep(const std::string& id, bool pictures) {
    protocol::VistrelView v = KnownView(id);
    views.Put(id, worldmap::KeptView{.view = v, .ver = "v1", .checked = Now(), .used = Now(), .unknown = false});
    if (!pictures) return;
    // Fills in each picture the panel asks for, so that the lookup on the choosing thread can
    // answer for the whole set.
    for (const std::string& path : PanelPictureURLs(v)) {
      piclib::Picture pic;
      pic.img = Dot();
      pic.at = Now();
      cache->Put(path, std::move(pic));
    }
  }
};

TEST_F(OfflinePanelTest, AKeptMapInMemoryShowsBeforeTheChoiceReturns) {
  Keep("m", true);
  offline.WorldMapChose("m");
  // Read before Join, so the panel must come from the call itself. The task cannot add one here,
  // since it has neither a client nor a reason to show the kept view again.
  const auto panels = window.Panels();
  ASSERT_EQ(panels.size(), 1u);
  ASSERT_EQ(panels[0].monsters.size(), 1u);
  ASSERT_TRUE(panels[0].monsters[0].picture);
  EXPECT_TRUE(panels[0].monsters[0].drops[0].picture);
  EXPECT_TRUE(panels[0].picture);
  // The task skips the kept view and, without a server, has nothing more.
  tasks.Join();
  EXPECT_EQ(window.Panels().size(), 1u);
  EXPECT_EQ(tasks.names, (std::vector<std::string>{"worldpanel"}));
}

TEST_F(OfflinePanelTest, PicturesNotInMemoryWaitForTheTask) {
  Keep("m", false);
  // Held so that the check for no panels cannot race with the task.
  tasks.held = true;
  offline.WorldMapChose("m");
  EXPECT_TRUE(window.Panels().empty());
  tasks.Release();
  tasks.Join();
  ASSERT_EQ(window.Panels().size(), 1u);
  EXPECT_EQ(window.Panels()[0].mapName, "Map m");
}

TEST_F(OfflinePanelTest, TheChoiceNeverWaitsForTheLocksOfViewsOrPictures) {
  Keep("m", true);
  // These stand for the locks of the views and the pictures. They are declared before the
  // controller whose lookups refer to them, so they outlive it.
  std::mutex viewsBusy, picturesBusy;
  Controller::Setup s = SetupFor(false);
  s.tryView = [&](std::string_view id, WallTime now) -> std::optional<protocol::VistrelView> {
    std::unique_lock lock(viewsBusy, std::try_to_lock);
    if (!lock.owns_lock()) return std::nullopt;
    return views.TryView(id, now);
  };
  s.tryCached = [&](const std::vector<std::string>& paths) -> std::optional<piclib::Pictures> {
    std::unique_lock lock(picturesBusy, std::try_to_lock);
    if (!lock.owns_lock()) return std::nullopt;
    return cache->TryCached(paths);
  };
  Controller c(std::move(s));
  struct Case {
    bool views, pictures;
  };
  for (const Case k : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    // Promises rather than std::latch: MinGW's C++ library (GCC 12) wakes a
    // latch's waiter without its lock, and a waiter between its check and
    // its sleep misses the wake-up for good.
    std::promise<void> holding, done;
    std::future<void> held = holding.get_future();
    // Another thread has to own the locks: calling try_lock on a std::mutex the same thread
    // already holds is undefined.
    testkit::Thread holder(
        [&, release = done.get_future()] {
          std::unique_lock a(viewsBusy, std::defer_lock), b(picturesBusy, std::defer_lock);
          if (k.views) a.lock();
          if (k.pictures) b.lock();
          // Signalled after the locks are taken, so the choice below is sure to meet them held.
          holding.set_value();
          release.wait();
        },
        "the holder of the locks");
    held.wait();
    const size_t before = window.Panels().size();
    // Set again in each round because Release clears it.
    tasks.held = true;
    c.WorldMapChose("m");
    EXPECT_EQ(window.Panels().size(), before);
    done.set_value();
    holder.Join();
    tasks.Release();
    tasks.Join();
    // The task shows the panel that the choice had to give up on, pictures included.
    ASSERT_EQ(window.Panels().size(), before + 1);
    EXPECT_TRUE(window.Panels().back().monsters[0].picture);
  }
}

TEST_F(OfflinePanelTest, WithoutAServerOrAKeptView) {
  offline.WorldMapChose("m");
  tasks.Join();
  // Loading is shown first because the task looks for a kept view before it turns to the missing
  // client.
  EXPECT_EQ(window.Notes(), (std::vector<std::string>{"m: " + std::string(kNoteLoading), "m: " + std::string(kNoteOffline)}));
  offline.MapArrived("m");
  // The arrival returns before starting a task, so no new name is added.
  EXPECT_EQ(tasks.names, (std::vector<std::string>{"worldpanel"}));
}

TEST(PanelFromView, Pictures) {
  protocol::VistrelView v = KnownView("m");
  // Shares the first monster's picture, which must be listed once; its own drops have paths that
  // must be left out.
  v.monsters.push_back({.id = "b", .name = "B", .imageUrl = "/images/mob.png"});
  v.monsters.back().drops = {{.id = "y", .iconUrl = "/images/../x.png"}, {.id = "z", .iconUrl = "/images/bad name.png"}};
  v.npcs = {{.name = "Nell", .picture = "/images/nell.png"}, {.name = "Odd", .picture = "file:///etc/passwd.png"}};
  // Paths outside the server's picture store or without a safe file name
  // are never looked up nor fetched.
  EXPECT_EQ(WorldPanelPictures(v), (std::vector<std::string>{"/images/mob.png", "/images/x.png"}));
  EXPECT_EQ(PanelPictureURLs(v),
            (std::vector<std::string>{"/images/mob.png", "/images/x.png", "/maps/m.png", "/images/nell.png"}));
  // The id differs from the view's own m: the panel goes by the map as chosen.
  const WorldPanel p = WorldPanelFrom("asked", "asked", v);
  EXPECT_EQ(p.mapId, "asked");
  EXPECT_TRUE(p.here);
  EXPECT_EQ(p.note, "");
  EXPECT_EQ(p.npcs.size(), 2u);
  EXPECT_FALSE(p.items);
}

TEST(PanelFromView, Waits) {
  struct Case {
    bool known, refreshing;
    std::string name;
    bool waits;
  };
  // In order: being read, only named, neither of the two, and known. The last shows that known
  // outweighs both other signs.
  const Case cases[] = {{false, true, "", true}, {false, false, "Far", true}, {false, false, "", false},
                        {true, true, "Far", false}};
  for (const Case& c : cases) {
    protocol::VistrelView v;
    v.known = c.known;
    v.refreshing = c.refreshing;
    v.mapName = c.name;
    EXPECT_EQ(WorldPanelWaits(v), c.waits) << c.known << c.refreshing << c.name;
  }
}

}  // namespace
}  // namespace bd::mappanel
