// The world backdrop with the world map and the Market in the running
// control widget, on the sim desktop beside a stand-in game: a press on the
// game outside the windows closes both and never reaches the game, and the
// backdrop stays while either window is open.
#include "worldmap/backdrop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "base/proc.h"
#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "market/feature.h"
#include "platform/sim/sim_platform.h"
#include "testkit/server.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "widget/iface.h"
#include "worldmap/feature.h"

namespace bd::worldmap {
namespace {

namespace fs = std::filesystem;
using testkit::Soon;

// Numbers of the messages the test thread posts to the widget. The constructor plugs in a handler
// for each, so the windows open and close in the widget's own loop and not on the test's thread.
constexpr uint32_t kAppTestMap = 240;
constexpr uint32_t kAppTestMarket = 241;
constexpr uint32_t kAppTestCloseMarket = 242;
constexpr uint32_t kAppTestCloseMap = 243;
// The game covers just the top left of the 2560 by 1440 monitor, which leaves room for
// FollowsTheGameWhenItMoves to shift it without leaving the screen.
const platform::Rect kGameRect = platform::Rect::XYWH(0, 0, 1600, 900);

class BackdropDesk : public ::testing::Test {
 protected:
  // The desktop, the game window and the server's answers are set up before the widget and the
  // features that look at them. The widget's thread starts last, when no more plugging is left to
  // do.
  BackdropDesk() : scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    platform::sim::NewWindow game;
    game.title = "Game";
    game.className = "GameWindow";
    game.window = kGameRect;
    game.picture = img::Image(img::Rect::XYWH(0, 0, kGameRect.Dx(), kGameRect.Dy()));
    game.picture.Fill(game.picture.Bounds(), {90, 140, 200, 255});
    game_ = sim_.SimDesktop().AddWindow(game);
    server_.Handle("GET", "/api/market/servers", testkit::Answer::JSON(R"({"EU":["Alpha"],"refreshSec":5})"));
    server_.Handle("GET", "/api/market/listings", testkit::Answer::JSON(R"({"items":[],"stamp":"s1"})"));
    host_.SetServer(ctl::Client::New(server_.URL(), "token", "inst"));
    dir_ = fs::temp_directory_path() / fmt::format("worldmap-backdrop-{}", bd::ProcessId());
    // The folder name holds just the process id, so two tests run in one process share it.
    // Clearing it first keeps the widget settings of one from reaching the next.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    widget_ = widget::Widget::New(dir_ / "widget.json", {}, sim_);
    face_ = std::make_unique<widget::Iface>(*widget_);
    face_->SetGameWindow(game_);
    features_.Add(std::make_unique<market::MarketFeature>(&features_));
    features_.Add(std::make_unique<WorldMapFeature>(std::make_shared<piclib::Cache>(), &features_));
    // Plain pointers into features_, which owns both features. They stay good for the test's
    // handlers because the destructor joins the widget's thread before it stops the features.
    market_ = features_.Find<market::MarketFeature>();
    world_ = features_.Find<WorldMapFeature>();
    features_.Plug(*face_);
    features_.Start(host_);
    widget_->Plug([this](ui::Dispatcher& t, widget::Widget&) {
      t.OnApp(kAppTestMap, "test: open the world map", [this] { world_->Window()->Open(); });
      t.OnApp(kAppTestCloseMap, "test: close the world map", [this] { world_->Window()->Close(); });
      t.OnApp(kAppTestMarket, "test: open the Market", [this] { market_->Toggle(); });
      t.OnApp(kAppTestCloseMarket, "test: close the Market", [this] {
        // Toggle would open a closed Market, so the close message acts on an open one and is
        // harmless when sent twice.
        if (market_->IsOpen()) market_->Toggle();
      });
    });
    runner_ = testkit::Thread([this] { (void)face_->Run(); });
  }
  ~BackdropDesk() override {
    // The order matters: closing the widget lets Run return, so that Join can end. The features
    // are stopped once no loop is left to call them, and the folder goes after the host's work has
    // been waited for.
    widget_->Close();
    runner_.Join();
    features_.Stop();
    host_.Wait();
    fs::remove_all(dir_);
  }
  platform::Handle Backdrop() { return sim_.Windows().Find(kBackdropClass, kBackdropTitle); }
  // False both while the backdrop window does not exist and while it exists but is hidden, so a
  // test can wait for either without telling them apart.
  bool BackdropShown() {
    const platform::Handle h = Backdrop();
    if (h == platform::Handle::kNone) return false;
    auto info = sim_.SimDesktop().Window(h);
    return info && info->visible;
  }
  void OpenBoth() {
    // A message needs a window to be posted to, and the widget's thread may not have made it yet.
    ASSERT_TRUE(Soon([this] { return widget_->Window() != platform::Handle::kNone; }));
    widget_->Post(kAppTestMap);
    widget_->Post(kAppTestMarket);
    ASSERT_TRUE(Soon([this] { return world_->Window()->IsOpen() && market_->IsOpen() && BackdropShown(); }));
    // The Market counting as open is not enough for the stacking checks, which look its window up
    // by class and title, so this waits until that window exists and is visible.
    ASSERT_TRUE(Soon([this] {
      auto info = sim_.SimDesktop().Window(sim_.Windows().Find("BrannockdaleMarket", "Brannockdale Market"));
      return info && info->visible;
    }));
  }

  // The order of the members is a rule: they are destroyed from the bottom up, so the thread goes
  // first, face_ before the widget it was made from, and the simulated platform last.
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle game_ = platform::Handle::kNone;
  fs::path dir_;
  testkit::FakeServer server_;
  feature::TestHost host_;
  feature::Features features_;
  market::MarketFeature* market_ = nullptr;
  WorldMapFeature* world_ = nullptr;
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> face_;
  testkit::Thread runner_;
};

TEST_F(BackdropDesk, APressOnTheGameClosesBothAndNeverReachesIt) {
  struct Case {
    std::string name;
    platform::KeyCode button;
  };
  // Both buttons run on the same desk, so the second round also shows that the windows and the
  // backdrop come back after a press has closed them.
  for (const Case& k : std::vector<Case>{{"left", platform::key::kLeftButton}, {"right", platform::key::kRightButton}}) {
    OpenBoth();
    const platform::Handle b = Backdrop();
    auto info = sim_.SimDesktop().Window(b);
    ASSERT_TRUE(info.has_value()) << k.name;
    EXPECT_EQ(info->window, kGameRect) << k.name;
    EXPECT_EQ(info->owner, platform::Handle::kNone) << k.name << ": so it may stand below the widget";
    EXPECT_TRUE(info->style.inputOnly && info->style.noActivate && info->style.toolWindow) << k.name;
    // Right above the game, below the widget, the world map and the Market.
    const std::vector<platform::Handle> z = sim_.Desktop().Windows();
    // The place in the window list, front first, so a smaller number is nearer the player. A
    // handle not in the list gives the list's size, which fails the EXPECT_LT checks below.
    const auto at = [&](platform::Handle h) { return std::ranges::find(z, h) - z.begin(); };
    const platform::Handle market = sim_.Windows().Find("BrannockdaleMarket", "Brannockdale Market");
    EXPECT_EQ(sim_.Desktop().Above(game_), b) << k.name;
    EXPECT_LT(at(widget_->Window()), at(b)) << k.name;
    EXPECT_LT(at(world_->Window()->Handle()), at(b)) << k.name;
    EXPECT_LT(at(market), at(b)) << k.name;
    // A point of the game that none of the open windows covers. The next check proves it by
    // finding the backdrop there.
    const platform::Point corner{3, 3};
    EXPECT_EQ(sim_.Desktop().WindowAt(corner).root, b) << k.name;
    // Taken before the press, to show afterwards that the press moved the foreground neither to
    // the game nor to another window.
    const platform::Handle front = sim_.Desktop().Foreground();
    sim_.SimWindows().MovePointer(corner);
    sim_.SimWindows().Press(k.button);
    sim_.SimWindows().Release(k.button);
    // The press is handled on the widget's thread, so the result is polled for and not read at
    // once.
    EXPECT_TRUE(Soon([this] { return !world_->Window()->IsOpen() && !market_->IsOpen(); })) << k.name;
    EXPECT_TRUE(Soon([this] { return !BackdropShown(); })) << k.name;
    EXPECT_NE(sim_.Desktop().Foreground(), game_) << k.name << ": the game took no press";
    EXPECT_EQ(sim_.Desktop().Foreground(), front) << k.name;
  }
}

TEST_F(BackdropDesk, StaysWhileEitherWindowIsOpen) {
  OpenBoth();
  widget_->Post(kAppTestCloseMarket);
  ASSERT_TRUE(Soon([this] { return !market_->IsOpen(); }));
  // Read once and not through Soon, since a wait would also pass if the backdrop went away and
  // came back.
  EXPECT_TRUE(BackdropShown()) << "the world map is still open";
  widget_->Post(kAppTestCloseMap);
  EXPECT_TRUE(Soon([this] { return !world_->Window()->IsOpen() && !BackdropShown(); }));

  // The other way round: the Market alone keeps it too.
  OpenBoth();
  widget_->Post(kAppTestCloseMap);
  ASSERT_TRUE(Soon([this] { return !world_->Window()->IsOpen(); }));
  EXPECT_TRUE(BackdropShown()) << "the Market is still open";
  widget_->Post(kAppTestCloseMarket);
  EXPECT_TRUE(Soon([this] { return !BackdropShown(); }));
}

// With the Market alone open the backdrop follows the game as the player
// moves it: the tick after the move finds it elsewhere.
TEST_F(BackdropDesk, FollowsTheGameWhenItMoves) {
  OpenBoth();
  widget_->Post(kAppTestCloseMap);
  ASSERT_TRUE(Soon([this] { return !world_->Window()->IsOpen() && BackdropShown(); }));
  // One call before the move and one after it, so that the second meets the game at its new place.
  face_->SetClient({});
  // From (0, 0) to (120, 70) at the same size: the game then ends at (1720, 970), still on the
  // monitor.
  const platform::Rect moved = kGameRect.Translate(120, 70);
  ASSERT_TRUE(sim_.SimDesktop().Move(game_, moved));
  face_->SetClient({});
  // The handle is looked up afresh on each try. Comparing the whole rectangle catches a backdrop
  // that moved but changed its size.
  EXPECT_TRUE(Soon([this, moved] {
    auto info = sim_.SimDesktop().Window(Backdrop());
    return info && info->visible && info->window == moved;
  }));
  // Following the game must not cost the backdrop its place directly above it.
  EXPECT_EQ(sim_.Desktop().Above(game_), Backdrop());
}

}  // namespace
}  // namespace bd::worldmap
