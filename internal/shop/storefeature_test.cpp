#include "shop/storefeature.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "platform/sim/sim_platform.h"
#include "shop/watcher_test_support.h"
#include "testkit/server.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "testkit/tempdir.h"
#include "widget/drain_test_support.h"
#include "widget/iface.h"

namespace bd::shop {
namespace {

using namespace std::chrono_literals;

struct Fixture {
  testkit::TempDir dir;
  testkit::FakeServer server;
  feature::TestHost host;
  StoreFeature store;
  std::atomic<int> heartbeats{0};

  Fixture() {
    host.dataDir = dir.path;
    host.SetServer(ctl::Client::New(server.URL(), "tok", "i"));
    server.Handle("POST", "/api/client/store", testkit::Answer::JSON("{}"));
    server.Handle("POST", "/api/market/heartbeat", [this](const testkit::Request&) {
      heartbeats++;
      return testkit::Answer::JSON("{}");
    });
    host.SaveSetting("liveStore", true);
    store.Start(host);
  }
  ~Fixture() { host.Wait(); }

  protocol::ClientStatus Status(std::vector<protocol::LiveStoreCommand> cmds, bool wanted = true) {
    protocol::ClientStatus st;
    st.user = "ana@example.com";
    st.mapId = "910000001";
    st.mapName = "Free Market <1>";
    st.storeWanted = wanted;
    st.storeCommands = std::move(cmds);
    return st;
  }
  std::vector<nlohmann::json> Views() const {
    std::vector<nlohmann::json> out;
    for (const testkit::Request& r : server.Requests()) {
      if (r.path == "/api/client/store") out.push_back(nlohmann::json::parse(r.body));
    }
    return out;
  }
};

feature::TickFacts Facts(WallTime now, bool windowFound) {
  feature::TickFacts f;
  f.now = now;
  f.gameFound = true;
  f.windowFound = windowFound;
  return f;
}

TEST(StoreFeature, WebCommandsActAsTheStoreControlsAndTheViewCarriesTheMark) {
  Fixture fx;
  // The first status of this server only marks what the page queued before.
  fx.store.StatusPolled(fx.Status({{.id = 3, .action = "off"}}));
  ASSERT_NE(fx.store.Watch(), nullptr);
  EXPECT_TRUE(fx.store.Watch()->On());
  fx.store.StatusPolled(fx.Status({{.id = 3, .action = "off"},
                                   {.id = 4, .action = "anon", .value = 1},
                                   {.id = 5, .action = "remove", .slot = 1000},
                                   {.id = 6, .action = "off"}}));
  EXPECT_FALSE(fx.store.Watch()->On());
  EXPECT_TRUE(fx.store.Watch()->Anonymous());
  EXPECT_EQ(fx.host.Setting("liveStore"), false);
  EXPECT_EQ(fx.host.Setting("anonymousSeller"), true);

  const WallTime t0 = FromUnixMillis(1'700'000'000'000);
  fx.store.TickEnd(Facts(t0, true));
  fx.host.Wait();
  auto views = fx.Views();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0]["capturer"], "client");
  EXPECT_EQ(views[0]["acked"], 6);
  EXPECT_EQ(views[0]["on"], false);

  // A restart keeps the mark: the commands listed again do nothing.
  StoreFeature again;
  fx.host.SaveSetting("liveStore", true);
  again.Start(fx.host);
  again.StatusPolled(fx.Status({{.id = 6, .action = "off"}}));
  EXPECT_TRUE(again.Watch()->On());
}

// TickPicture is the tick's picture: any picture, since the scripted sight
// answers the reads.
class TickPicture final : public feature::Look {
 public:
  std::vector<img::Rect> covers;
  bool none = false;  // the capture failed
  img::Image Picture() override { return none ? img::Image() : img::Image(img::Rect::XYWH(0, 0, 64, 48)); }
  std::vector<img::Rect> Covers() const override { return covers; }
  int Others() const override { return static_cast<int>(covers.size()); }
  double Scale() const override { return 1; }
  ocr::Engine* Ocr() override { return nullptr; }
};

// Replay runs the feature as the tick does, twice a second.
struct Replay : Fixture {
  testing::FakeSight sight;
  TickPicture picture;
  WallTime now = testing::kT0;

  Replay() {
    store.SetSight([this](const img::Image&, double, ocr::Engine*) {
      return std::shared_ptr<StoreSight>(&sight, [](StoreSight*) {});
    });
  }
  // Paced runs after every tick (empty: nothing to wait for).
  std::function<void()> paced;
  // What the ticks tell of the screen: no status bar; the login or
  // character-select screen.
  bool barGone = false, titleScreen = false;
  // Run ticks for the given time; readable: the game's window was read.
  void Run(std::chrono::milliseconds d, bool readable = true) {
    for (auto end = now + d; now < end;) {
      now += 500ms;
      feature::TickFacts f = Facts(now, readable);
      f.status = std::make_shared<const protocol::ClientStatus>(Status({}, false));
      f.name = "Brannock";
      f.scanned = readable;
      f.barGone = barGone;
      f.titleScreen = titleScreen;
      if (readable) {
        f.look = &picture;
        store.Read(f);
        f.look = nullptr;
      }
      store.TickEnd(f);
      host.Wait();
      if (paced) paced();
    }
  }
  void Show(tooltips::State s, std::vector<tooltips::Item> rows) {
    sight.shown = true;
    sight.read = testing::Read(s, std::move(rows));
    ++sight.areaHash;
  }
  std::string Status() const { return store.Shown().status; }
  int Beats() const { return heartbeats.load(); }
  nlohmann::json LastBeat() const {
    for (auto rs = server.Requests(); !rs.empty(); rs.pop_back()) {
      if (rs.back().path == "/api/market/heartbeat") return nlohmann::json::parse(rs.back().body);
    }
    return {};
  }
  using Fixture::Status;
};

TEST(StoreFeature, ReplayOfAStoreFromItsSetUpToItsClosing) {
  using testing::R;
  Replay r;
  EXPECT_EQ(r.store.HoldsExp(Facts(r.now, true)), "") << "no store: the meter counts";
  r.Show(tooltips::State::kOwnSetup, testing::kPots);
  r.Run(3s);
  EXPECT_EQ(r.Status(), "Setting up the store · listed once it opens");
  EXPECT_EQ(r.store.HoldsExp(Facts(r.now, true)), "Store open · EXP paused");

  r.Show(tooltips::State::kOwnOpen, testing::kPots);
  r.Run(5s);
  EXPECT_EQ(r.Status(), "Store open · listed on the market");
  EXPECT_EQ(r.store.Shown().rows.size(), 3u);
  ASSERT_GT(r.Beats(), 0);
  EXPECT_EQ(r.LastBeat()["state"], "open");
  EXPECT_EQ(r.store.PlaceMap(), "910000001");
  // Two places confirmed before the next look: the first stays queued.
  r.store.Watch()->SetPlace({"910000002", 0.25, 0.5});
  r.store.Watch()->SetPlace({"910000003", 0.75, 0.5});
  r.Run(1s);
  EXPECT_EQ(r.store.Watch()->Snapshot(r.now, false).placeMap, "910000002");

  r.Show(tooltips::State::kOwnOpen, {R(0, "Red Potion", 1, 50, "s"), R(1, "Blue Potion", 1, 120, "s"),
                           R(2, "Elixir", 1, 900)});
  r.Run(5s);
  EXPECT_EQ(r.store.Shown().items, "3 items · 2 sold · 0 of 3 scanned");

  // The screen cannot be read for 30 s: the store stays listed.
  const int before = r.Beats();
  r.Run(30s, false);
  EXPECT_EQ(r.Status(), "Store open · listed on the market");
  EXPECT_GT(r.Beats(), before) << "heartbeats go on";
  EXPECT_EQ(r.LastBeat()["state"], "open");

  // Another window over the store: listed while hidden, then out of sight
  // and kept on the market.
  r.Run(2s);
  r.sight.shown = false;
  r.picture.covers = {r.sight.window->WholeArea()};
  r.Run(5s);
  EXPECT_EQ(r.Status(), "Store open · listed on the market");
  r.Run(60s);
  EXPECT_EQ(r.Status(), "Store out of sight · kept on the market");
  EXPECT_EQ(r.LastBeat()["state"], "open");

  // The window is gone with nothing over its place: shown gone at once,
  // reported closed after the grace.
  EXPECT_EQ(r.store.HoldsExp(Facts(r.now, true)), "Store open · EXP paused");
  r.picture.covers.clear();
  r.Run(2s);
  EXPECT_EQ(r.Status(), "Store window gone · reported closed");
  r.Run(75s);
  EXPECT_EQ(r.LastBeat()["state"], "closed");
  EXPECT_EQ(r.store.HoldsExp(Facts(r.now, true)), "") << "the store closed: the meter counts again";
}

// At the login or character-select screen the character has left the game:
// the store's window is gone, reported closed once the grace is over. A
// loading screen without the status bar only keeps the store listed.
TEST(StoreFeature, TheTitleScreenClosesTheStoreALoadingScreenKeepsIt) {
  Replay r;
  r.Show(tooltips::State::kOwnOpen, testing::kPots);
  r.Run(5s);
  ASSERT_EQ(r.Status(), "Store open · listed on the market");

  r.sight.shown = false;
  r.barGone = true;
  r.Run(30s);
  EXPECT_EQ(r.Status(), "Store open · listed on the market") << "a loading screen";
  EXPECT_EQ(r.LastBeat()["state"], "open");

  r.titleScreen = true;
  r.Run(2s);
  EXPECT_EQ(r.Status(), "Store window gone · reported closed");
  EXPECT_EQ(r.LastBeat()["state"], "open") << "within the grace";
  r.Run(75s);
  EXPECT_EQ(r.LastBeat()["state"], "closed");
}

// WidgetReplay runs the same ticks with the store plugged into the control
// widget, running on its own thread on the sim desktop as in the program.
struct WidgetReplay : Replay {
  static constexpr uint32_t kAppProbe = 93;
  FakeClock clock;
  ScopedClock clockScope{clock};
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope{sim};
  std::unique_ptr<widget::Widget> widget;
  std::unique_ptr<widget::Iface> face;
  widget::testing::UiDrain drain;

  // What the UI thread shows, read on it by the probe.
  struct Seen {
    bool window = false;  // the store window is shown
    int listed = 0;       // rows in the store window's list
    int sold = 0;         // of them sold
  };
  std::mutex seenMu;
  Seen seen;
  std::atomic<int> probes{0};

  testkit::Thread runner;
  // However the test ends, the widget closes before its thread is joined.
  struct Closing {
    WidgetReplay& r;
    ~Closing() {
      if (r.widget) r.widget->Close();
    }
  } closing{*this};

  WidgetReplay() {
    sim.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    // The store window shows at once: the fake clock stands still for the
    // opening fade.
    sim.SimShell().SetClientAnimations(false);
    widget = widget::Widget::New(dir.path / "widget.json", {}, sim);
    face = std::make_unique<widget::Iface>(*widget);
    store.Plug(*face);
    drain.PlugInto(*widget);
    widget->Plug([this](ui::Dispatcher& t, widget::Widget&) {
      t.OnApp(kAppProbe, "test: what the store shows", [this] {
        Seen now;
        StoreUi* ui = store.Ui();
        if (StoreWindow* w = ui != nullptr ? ui->Window() : nullptr) {
          auto info = sim.SimDesktop().Window(sim.SimWindows().Find("BrannockdaleStore", ""));
          now.window = info && info->visible;
          for (const ScanRow& row : w->List().rows) {
            ++now.listed;
            now.sold += row.sold ? 1 : 0;
          }
        }
        std::lock_guard l(seenMu);
        seen = now;
        ++probes;
      });
    });
    runner = testkit::Thread([this] { (void)face->Run(); });
    EXPECT_TRUE(testkit::Soon([this] { return widget->Window() != platform::Handle::kNone; }));
    // Each tick posts to the UI thread, which redraws: waiting for it after
    // every tick keeps a loaded machine from piling up more than a drain's
    // wait can clear.
    paced = [this] { EXPECT_TRUE(drain.Drain(*widget)); };
  }
  ~WidgetReplay() {
    if (widget) widget->Close();
    runner.Join();
  }
  // Look asks the UI thread, once what the ticks posted is handled.
  Seen Look() {
    EXPECT_TRUE(drain.Drain(*widget));
    const int before = probes.load();
    widget->Post(kAppProbe);
    EXPECT_TRUE(testkit::Soon([&] { return probes.load() > before; }));
    std::lock_guard l(seenMu);
    return seen;
  }
  // Rows is how many rows the widget's store list shows.
  int Rows() { return store.Ui()->Rows().Read().rows; }
};

// A store from its set-up to its closing, against the fake server, through
// the real widget: its rows and the store window follow the watcher.
TEST(StoreFeature, ReplayThroughTheWidgetsRowsAndTheStoreWindow) {
  using testing::R;
  WidgetReplay r;
  ASSERT_NE(r.store.Ui(), nullptr);
  EXPECT_FALSE(r.Look().window) << "no store yet";

  r.Show(tooltips::State::kOwnSetup, testing::kPots);
  r.Run(3s);
  EXPECT_EQ(r.Status(), "Setting up the store · listed once it opens");
  WidgetReplay::Seen seen = r.Look();
  EXPECT_TRUE(seen.window) << "set up";
  EXPECT_EQ(r.Rows(), 3);

  r.Show(tooltips::State::kOwnOpen, testing::kPots);
  r.Run(5s);
  EXPECT_EQ(r.Status(), "Store open · listed on the market");
  seen = r.Look();
  EXPECT_TRUE(seen.window) << "open";
  EXPECT_EQ(seen.listed, 3);
  EXPECT_EQ(seen.sold, 0);

  // Two sales.
  r.Show(tooltips::State::kOwnOpen, {R(0, "Red Potion", 1, 50, "s"), R(1, "Blue Potion", 1, 120, "s"),
                           R(2, "Elixir", 1, 900)});
  r.Run(5s);
  EXPECT_EQ(r.store.Shown().items, "3 items · 2 sold · 0 of 3 scanned");
  seen = r.Look();
  EXPECT_EQ(seen.listed, 3);
  EXPECT_EQ(seen.sold, 2);
  EXPECT_EQ(r.Rows(), 3);

  // Nothing on the screen can be read for 30 s: listed, its window kept.
  const int before = r.Beats();
  r.Run(30s, false);
  EXPECT_EQ(r.Status(), "Store open · listed on the market");
  EXPECT_GT(r.Beats(), before);
  EXPECT_TRUE(r.Look().window) << "unreadable";

  // Hidden by another window: kept on the market, its window still up.
  r.Run(2s);
  r.sight.shown = false;
  r.picture.covers = {r.sight.window->WholeArea()};
  r.Run(65s);
  EXPECT_EQ(r.Status(), "Store out of sight · kept on the market");
  EXPECT_TRUE(r.Look().window) << "hidden";

  // Gone: shown gone at once, reported closed after the grace, and then the
  // store's window goes; the widget still lists what the store held.
  r.picture.covers.clear();
  r.Run(2s);
  EXPECT_EQ(r.Status(), "Store window gone · reported closed");
  EXPECT_TRUE(r.Look().window) << "gone, within the grace";
  r.Run(75s);
  EXPECT_EQ(r.LastBeat()["state"], "closed");
  EXPECT_FALSE(r.Look().window) << "closed";
  EXPECT_EQ(r.Rows(), static_cast<int>(r.store.Shown().rows.size()));
}

}  // namespace
}  // namespace bd::shop
