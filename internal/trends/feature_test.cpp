// The board's whole road in the running control widget, on the sim desktop
// and against a fake server: the Insights tab asks the realm's trends, the
// ask gives the account's board its turn, the account's board is merged
// into this PC's unsent one and sent back, and the account's acceptance
// clears the unsent flag.
#include "trends/feature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>

#include "base/proc.h"
#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "img/codec.h"
#include "market/feature.h"
#include "market/keys.h"
#include "market/layout.h"
#include "market/sides.h"
#include "platform/sim/sim_platform.h"
#include "testkit/server.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "trends/keys.h"
#include "trends/tab.h"
#include "trends/watch.h"
#include "widget/iface.h"

namespace bd::trends {
namespace {

namespace fs = std::filesystem;
using testkit::Soon;
using namespace std::chrono_literals;

// The tab and the Market window belong to the UI thread, so the tests post these numbers to the
// widget and the handlers do the work there. The numbers share one space with the features' own
// app messages and must stay apart from them.
constexpr uint32_t kAppTestOpen = 240;     // open the Market
constexpr uint32_t kAppTestInsights = 241;  // choose the Insights tab

// The default board with one more widget that watches the given item. Boards made for different
// ids differ in that item alone, while the watch widget keeps the same id, so a merge has to join
// the items of the two watchlists.
Board WatchBoard(const std::string& id) {
  Board b = Fresh();
  b.widgets.push_back(Widget{.id = "wwatch0", .kind = "watch", .w = 1, .h = 2});
  b.widgets.back().opts.items = {{id, "Item " + id, 1'700'000'000}};
  return b;
}

TEST(TrendsFeature, TheInsightsTabSyncsTheBoardWithTheAccount) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors(
      {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
  // The process id keeps test processes that run at the same time apart, and the removal below
  // clears what an earlier run with the same id left behind.
  const fs::path dir = fs::temp_directory_path() / fmt::format("trends-plug-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);

  testkit::FakeServer server;
  server.Handle("GET", "/api/market/servers", testkit::Answer::JSON(R"({"EU":["Alpha"],"refreshSec":60})"));
  server.Handle("GET", "/api/market/listings", testkit::Answer::JSON(R"({"items":[],"stamp":"s1"})"));
  server.Handle("GET", "/api/market/trends",
                testkit::Answer::JSON(R"({"region":"EU","server":"Alpha","builtAt":1,"items":[{"id":"5","n":"Cap","s":2}]})"));
  // The account keeps what it is sent.
  std::mutex accountMu;
  // The account watches item 2, while this PC's unsent board, set below, watches item 1. A board
  // holding both can come from a merge but not from either side winning.
  std::string accountBoard = R"({"board":)" + BoardJSON(WatchBoard("2")) + "}";
  server.Handle("GET", "/api/account/market-board", [&](const testkit::Request&) {
    std::lock_guard l(accountMu);
    return testkit::Answer::JSON(accountBoard);
  });
  // The sent body becomes the next answer to GET as it is, since both wrap the board in a "board"
  // field. The lock covers the two handlers, which share accountBoard.
  server.Handle("PUT", "/api/account/market-board", [&](const testkit::Request& r) {
    std::lock_guard l(accountMu);
    accountBoard = r.body;
    return testkit::Answer::JSON("{}");
  });

  feature::TestHost host;
  auto client = ctl::Client::New(server.URL(), "token", "inst");
  host.SetServer(client);
  feature::Features features;
  // Both features get a pointer to the whole set, through which the trends feature finds the
  // Market's site while plugging. The Market must therefore be in the set before Plug is called.
  features.Add(std::make_unique<market::MarketFeature>(&features));
  features.Add(std::make_unique<TrendsFeature>(&features));
  auto* marketF = features.Find<market::MarketFeature>();
  auto* trendsF = features.Find<TrendsFeature>();

  auto w = widget::Widget::New(dir / "widget.json", {}, sim);
  // The same server and user that StatusPolled reports below, so the unsent board is marked as
  // belonging to the account that signs in.
  const std::string account = AccountOf(server.URL(), "ann");
  w->Update([&](settingsfile::Settings& s) {
    SetBoardText(s, BoardJSON(WatchBoard("1")));
    s.Set(kMarketBoardUnsent, true);
    s.Set(kMarketBoardAccount, account);
  });
  auto iface = std::make_unique<widget::Iface>(*w);
  // Plug comes before Start, because Start takes the plugged box as the sink of its parts. In the
  // other order their answers would have no sink and the tab would not hear of them.
  features.Plug(*iface);
  features.Start(host);
  protocol::ClientStatus status;
  status.user = "ann";
  // Sent after Start, since the feature drops a status while it has no sync. Without a user the
  // board could not be matched to the account set above.
  features.StatusPolled(status);
  w->Plug([&](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppTestOpen, "test: open the Market", [&] { marketF->Toggle(); });
    t.OnApp(kAppTestInsights, "test: the Insights tab", [&] { trendsF->Tab()->ShowTab(true); });
  });
  // Run holds this thread until the widget closes. The thread is declared before the closing
  // guard, and locals are destroyed in reverse, so the guard's Close comes ahead of the join;
  // swapping the two would bring the hang back.
  testkit::Thread runner([&] { (void)iface->Run(); });
  // However the test ends, the widget closes before its thread is joined:
  // a failed assertion must fail the test, not hang it.
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{w};
  ASSERT_TRUE(Soon([&] { return w->Window() != platform::Handle::kNone; }));
  // The form takes its realm from the servers' answer and asks listings.
  w->Post(kAppTestOpen);
  ASSERT_TRUE(Soon([&] { return server.Count("GET", "/api/market/listings") == 1; }));
  w->Post(kAppTestInsights);
  ASSERT_TRUE(Soon([&] { return server.Count("GET", "/api/market/trends") >= 1; }));
  // Each paint of the tab calls Due again, so the exact count shows that the repeated calls within
  // the pause do not become requests.
  EXPECT_EQ(server.Count("GET", "/api/market/trends"), 1u);
  // No step of the test asks for the sync: the trends ask calls boardDue, the sync reads the
  // account's board, merges it and sends the result.
  ASSERT_TRUE(Soon([&] { return server.Count("PUT", "/api/account/market-board") == 1; }));
  // Last must still be the PUT here. The inner board is written out as text again because
  // BoardFrom reads a board's own JSON and not the wrapper around it.
  const Board sent = BoardFrom((*wire::ParseJSON(server.Last().body))["board"].dump()).board;
  EXPECT_TRUE(Watching(sent, "1") && Watching(sent, "2")) << "both watchlists reach the account";
  // The PUT is counted when the server gets it, while the flag falls after its answer has come
  // back to the UI thread, so this needs a wait of its own. The settings are read after it, when
  // the merged board is in place.
  ASSERT_TRUE(Soon([&] { return !w->Settings().Get(kMarketBoardUnsent); }));
  const Board kept = BoardFrom(trends::BoardText(w->Settings())).board;
  EXPECT_EQ(kept, sent);
  EXPECT_TRUE(Soon([&] { return trendsF->Data()->Held().have; }));

  // The order of the ending matters: the UI thread is joined before the features are stopped, and
  // the host's tasks are waited for while the server and the features they use still exist. The
  // folder goes last, as the widget's settings file lives in it.
  w->Close();
  runner.Join();
  features.Stop();
  host.Wait();
  fs::remove_all(dir);
}

// No status is polled here, so no user is known and the board shown is the default one. The test
// goes through the Market window's own mouse input and checks the saved tab setting and what the
// last paint recorded.
TEST(TrendsFeature, TheInsightsTabIsChosenAndDrawnInTheMarket) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors(
      {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
  const fs::path dir = fs::temp_directory_path() / fmt::format("trends-tab-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);

  testkit::FakeServer server;
  server.Handle("GET", "/api/market/servers", testkit::Answer::JSON(R"({"EU":["Alpha"],"refreshSec":60})"));
  server.Handle("GET", "/api/market/listings", testkit::Answer::JSON(R"({"items":[],"stamp":"s1"})"));
  server.Handle("GET", "/api/market/trends",
                testkit::Answer::JSON(R"({"region":"EU","server":"Alpha","builtAt":1,"items":[{"id":"5","n":"Cap","s":2}]})"));
  server.Handle("GET", "/api/account/market-board", testkit::Answer::JSON(R"({})"));

  feature::TestHost host;
  host.SetServer(ctl::Client::New(server.URL(), "token", "inst"));
  feature::Features features;
  features.Add(std::make_unique<market::MarketFeature>(&features));
  features.Add(std::make_unique<TrendsFeature>(&features));
  auto* marketF = features.Find<market::MarketFeature>();
  auto* trendsF = features.Find<TrendsFeature>();
  auto w = widget::Widget::New(dir / "widget.json", {}, sim);
  auto iface = std::make_unique<widget::Iface>(*w);
  features.Plug(*iface);
  features.Start(host);

  // What the last paint drew, copied on the UI thread.
  std::atomic<size_t> frames{0}, hits{0};
  // Numbers local to this test; another test uses the same two for other handlers, which is fine
  // as each test has a widget of its own.
  constexpr uint32_t kAppTestClick = 242, kAppTestLook = 243;
  std::atomic<int> clickX{0}, clickY{0};
  w->Plug([&](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppTestOpen, "test: open the Market", [&] { marketF->Toggle(); });
    t.OnApp(kAppTestClick, "test: a click in the Market", [&] {
      marketF->Win()->Press(clickX, clickY);
      marketF->Win()->Release();
    });
    // The drawn lists are rewritten by painting on the UI thread, so their sizes are taken there
    // and handed over through atomics.
    t.OnApp(kAppTestLook, "test: what the tab drew", [&] {
      frames = trendsF->Tab()->ui().drawn.frames.size();
      hits = trendsF->Tab()->ui().drawn.hits.size();
    });
  });
  auto click = [&](int x, int y) {
    clickX = x;
    clickY = y;
    w->Post(kAppTestClick);
  };
  testkit::Thread runner([&] { (void)iface->Run(); });
  // However the test ends, the widget closes before its thread is joined:
  // a failed assertion must fail the test, not hang it.
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{w};
  ASSERT_TRUE(Soon([&] { return w->Window() != platform::Handle::kNone; }));
  w->Post(kAppTestOpen);
  ASSERT_TRUE(Soon([&] { return server.Count("GET", "/api/market/listings") == 1; }));
  // The Insights tab button: the tab is chosen, the trends are asked and
  // the board is drawn with its bodies.
  click(258 + 42, 18);
  // The chosen tab is kept in the settings, which makes the click visible to the test thread
  // without a look into the window.
  ASSERT_TRUE(Soon([&] { return w->Settings().Get(market::kMarketTab) == market::kTabInsights; }));
  ASSERT_TRUE(Soon([&] { return server.Count("GET", "/api/market/trends") >= 1; }));
  const Board fresh = Fresh();
  // Frames are expected just for kinds that OnBoard accepts. Counting them from Fresh keeps the
  // test right when the default board changes.
  const size_t onBoard = static_cast<size_t>(
      std::count_if(fresh.widgets.begin(), fresh.widgets.end(), [](const Widget& x) { return OnBoard(x.kind); }));
  // A look copies what the latest paint left, which may be older than the trends answer, so a new
  // look is posted at each try until the counts match.
  ASSERT_TRUE(Soon([&] {
    w->Post(kAppTestLook);
    return frames.load() == onBoard && hits.load() > 0;
  }));
  // The listings' controls are not drawn on the Insights tab and take no
  // click; the Listings tab button goes back.
  click(market::kMinW - 68 + 20, 110);
  click(170 + 42, 18);
  ASSERT_TRUE(Soon([&] { return w->Settings().Get(market::kMarketTab) == market::kTabListings; }));
  EXPECT_FALSE(w->Settings().Get(market::kMarketCards));

  w->Close();
  runner.Join();
  features.Stop();
  host.Wait();
  fs::remove_all(dir);
}

// A watched item's picture in the watchlist panel: the item sits past the
// first items of the trends answer, whose pictures the board asks itself,
// so the panel's row asks it; the row shows it once it came, a little
// after the panel was first drawn.
TEST(TrendsFeature, TheWatchlistShowsAWatchedItemsPicture) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors(
      {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
  const fs::path dir = fs::temp_directory_path() / fmt::format("trends-watchpic-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);

  const std::string watchedIcon = "/images/item/5.png";
  std::string items;
  // Fills the first kIconItems places, so the watched item lands at index kIconItems, one past the
  // last item whose picture the board asks for itself. Each filler ends in a comma because the
  // watched item always follows; the doubled braces are fmt's way to print one.
  for (size_t k = 0; k < kIconItems; ++k) items += fmt::format(R"({{"id":"x{}","n":"Other {}","s":1}},)", k, k);
  items += R"({"id":"5","n":"Cap","s":2,"i":")" + watchedIcon + R"("})";
  testkit::FakeServer server;
  server.Handle("GET", "/api/market/servers", testkit::Answer::JSON(R"({"EU":["Alpha"],"refreshSec":60})"));
  server.Handle("GET", "/api/market/listings", testkit::Answer::JSON(R"({"items":[],"stamp":"s1"})"));
  server.Handle("GET", "/api/market/trends",
                testkit::Answer::JSON(R"({"region":"EU","server":"Alpha","builtAt":1,"items":[)" + items + "]}"));
  server.Handle("GET", "/api/account/market-board", testkit::Answer::JSON(R"({})"));
  server.Handle("POST", "/api/kb/bulk", testkit::Answer::Text("no such endpoint", 404));
  // A plain red square is easy to find among the panel's pixels. The 300 ms delay lets the panel
  // be drawn without the picture first, so the test also needs the later repaint that shows it.
  img::Image red(img::Rect::XYWH(0, 0, 8, 8));
  red.Fill(red.Bounds(), {230, 20, 20, 255});
  server.Handle("GET", watchedIcon,
                testkit::Answer{.body = *img::EncodePNG(red), .contentType = "image/png", .delay = 300ms});

  feature::TestHost host;
  host.SetServer(ctl::Client::New(server.URL(), "token", "inst"));
  feature::Features features;
  features.Add(std::make_unique<market::MarketFeature>(&features));
  features.Add(std::make_unique<TrendsFeature>(&features));
  auto* marketF = features.Find<market::MarketFeature>();
  auto w = widget::Widget::New(dir / "widget.json", {}, sim);
  // Set before the widget runs: the board watches item 5, the one with the picture, and the pin
  // has the watchlist panel come out with the Market, so no click is needed.
  w->Update([&](settingsfile::Settings& s) {
    SetBoardText(s, BoardJSON(WatchBoard("5")));
    s.Set(market::kMarketWatchPin, true);
  });
  auto iface = std::make_unique<widget::Iface>(*w);
  features.Plug(*iface);
  features.Start(host);
  w->Plug([&](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppTestOpen, "test: open the Market", [&] { marketF->Toggle(); });
  });
  testkit::Thread runner([&] { (void)iface->Run(); });
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{w};
  ASSERT_TRUE(Soon([&] { return w->Window() != platform::Handle::kNone; }));
  w->Post(kAppTestOpen);
  // Looked up at each use, as the panel does not exist until the Market has opened; until then the
  // result is kNone.
  auto panel = [&] { return sim.Windows().Find(market::kSideClass, "Brannockdale Market watchlist"); };
  ASSERT_TRUE(Soon([&] {
    const platform::Handle h = panel();
    if (h == platform::Handle::kNone) return false;
    auto info = sim.Desktop().Window(h);
    return info && info->visible;
  }));
  ASSERT_TRUE(Soon([&] { return server.Count("GET", "/api/market/trends") >= 1; }));
  // Counts the red pixels the panel last presented. Pixels are four bytes in the order blue,
  // green, red, alpha, so the fill of 230, 20, 20 reads as 20, 20, 230 and passes all three
  // limits, which leave some room for blending. A panel with no bitmap yet counts as 0.
  auto reddish = [&] {
    auto b = sim.Windows().LastBitmap(panel());
    if (!b) return 0;
    int n = 0;
    for (size_t i = 0; i + 3 < b->bgra.size(); i += 4) {
      if (b->bgra[i + 2] > 200 && b->bgra[i + 1] < 60 && b->bgra[i] < 60) ++n;
    }
    return n;
  };
  // Two waits tell two failures apart: the first ends when the Market holds the picture, the
  // second when the panel has been drawn again with it. The source has 8 by 8, that is 64 pixels,
  // so at its own size it would stay under the 100 asked for; the row shows it larger.
  ASSERT_TRUE(Soon([&] { return marketF->Pictures().Get(watchedIcon) != nullptr; })) << "the row asked its picture";
  ASSERT_TRUE(Soon([&] { return reddish() > 100; })) << "the row's picture shows";
  // Paints that came while the delayed answer was on its way must not have asked again.
  EXPECT_EQ(server.Count("GET", watchedIcon), 1u);
  w->Close();
  runner.Join();
  features.Stop();
  host.Wait();
  fs::remove_all(dir);
}

// The drag, the catalogue's button and the press beside it go in at the Market window and must
// come out at the board, so this covers the press, move and release path from the window through
// the tab's hooks to the input.
TEST(TrendsFeature, TheMarketWindowsMouseReachesTheBoard) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors(
      {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
  const fs::path dir = fs::temp_directory_path() / fmt::format("trends-mouse-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);

  testkit::FakeServer server;
  server.Handle("GET", "/api/market/servers", testkit::Answer::JSON(R"({"EU":["Alpha"],"refreshSec":60})"));
  server.Handle("GET", "/api/market/listings", testkit::Answer::JSON(R"({"items":[],"stamp":"s1"})"));
  server.Handle("GET", "/api/market/trends",
                testkit::Answer::JSON(R"({"region":"EU","server":"Alpha","builtAt":1,"items":[{"id":"5","n":"Cap","s":2}]})"));
  server.Handle("GET", "/api/account/market-board", testkit::Answer::JSON(R"({})"));
  feature::TestHost host;
  host.SetServer(ctl::Client::New(server.URL(), "token", "inst"));
  feature::Features features;
  features.Add(std::make_unique<market::MarketFeature>(&features));
  features.Add(std::make_unique<TrendsFeature>(&features));
  auto* marketF = features.Find<market::MarketFeature>();
  auto* trendsF = features.Find<TrendsFeature>();
  auto w = widget::Widget::New(dir / "widget.json", {}, sim);
  auto iface = std::make_unique<widget::Iface>(*w);
  features.Plug(*iface);
  features.Start(host);

  // Three widgets of one kind and the smallest size, with fixed ids, so a change of order can be
  // read from the ids alone.
  Board board;
  for (const char* id : {"waaaaaa", "wbbbbbb", "wcccccc"}) {
    board.widgets.push_back({.id = id, .kind = "moves", .w = 1, .h = 1, .opts = Defaults("moves")});
  }
  // A script of mouse events on the Market window, in its logical pixels,
  // run on the UI thread; what the tab holds after it, copied there.
  enum class Ev { kPress, kMove, kRelease };
  struct Step {
    Ev ev;
    int x, y;
  };
  constexpr uint32_t kAppTestScript = 242, kAppTestLook = 243;
  // Guards script, frames and cat, which pass between the test thread and the handlers on the UI
  // thread.
  std::mutex mu;
  std::vector<Step> script;
  std::vector<Frame> frames;
  bool cat = false;
  w->Plug([&](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppTestOpen, "test: open the Market on the board", [&] {
      // The board is stored before the Market opens and the tab is chosen, so the first paint
      // already shows these three widgets and not the default ones.
      w->Update([&](settingsfile::Settings& s) { SetBoardText(s, BoardJSON(board)); });
      marketF->Toggle();
      trendsF->Tab()->ShowTab(true);
    });
    t.OnApp(kAppTestScript, "test: mouse events", [&] {
      std::vector<Step> steps;
      {
        std::lock_guard l(mu);
        // The swap takes the script and leaves an empty one, so the steps run without holding the
        // lock and a further message would not repeat them.
        steps.swap(script);
      }
      market::Window* m = marketF->Win();
      for (const Step& st : steps) {
        if (st.ev == Ev::kPress) m->Press(st.x, st.y);
        if (st.ev == Ev::kMove) m->Move(st.x, st.y);
        // Release takes no point, so the 0, 0 in the scripts' release steps is not read; the drop
        // happens where the last move went.
        if (st.ev == Ev::kRelease) m->Release();
      }
    });
    t.OnApp(kAppTestLook, "test: what the tab drew", [&] {
      std::lock_guard l(mu);
      frames = trendsF->Tab()->ui().drawn.frames;
      cat = trendsF->Tab()->ui().cat;
    });
  });
  // Replaces the pending script, so a new one may be handed over when the effect of the last has
  // been seen; each run below is followed by such a wait.
  auto run = [&](std::vector<Step> steps) {
    {
      std::lock_guard l(mu);
      script = std::move(steps);
    }
    w->Post(kAppTestScript);
  };
  testkit::Thread runner([&] { (void)iface->Run(); });
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{w};
  ASSERT_TRUE(Soon([&] { return w->Window() != platform::Handle::kNone; }));
  w->Post(kAppTestOpen);
  ASSERT_TRUE(Soon([&] {
    w->Post(kAppTestLook);
    std::lock_guard l(mu);
    return frames.size() == 3;
  }));
  const double z = BoardZoom(w->Settings());
  // Frames are in the board's own units and the mouse is in window pixels, which differ by the
  // zoom. Rounding up keeps a point from falling short of an edge: at a zoom of 1.25, 101 becomes
  // 126.25 and then 127, which is 101.6 units, where 126 would be 100.8.
  auto win = [z](int v) { return static_cast<int>(std::ceil(v * z)); };
  Frame a, b;
  {
    std::lock_guard l(mu);
    a = frames[0];
    b = frames[1];
  }
  // Reads the order from the saved settings and not from the drawn frames, so it changes when the
  // drop has been stored.
  auto order = [&] {
    std::vector<std::string> out;
    for (const Widget& x : BoardFrom(trends::BoardText(w->Settings())).board.widgets) out.push_back(x.id);
    return out;
  };
  // The second widget's handle dragged onto the left half of the first.
  run({{Ev::kPress, win(b.handle.x + 2), win(b.handle.y + 2)},
       {Ev::kMove, win(b.r.x - 30), win(a.body.y + 10)},
       {Ev::kMove, win(a.r.x + 6), win(a.body.y + 10)},
       {Ev::kRelease, 0, 0}});
  // The drop point lies 6 units inside the first widget's left edge, so b goes ahead of a: from a,
  // b, c to b, a, c. The third widget keeps its place.
  EXPECT_TRUE(Soon([&] { return order() == std::vector<std::string>{"wbbbbbb", "waaaaaa", "wcccccc"}; }));
  // The header's add button opens the catalogue; a press outside its panel
  // closes it.
  const TabLayout tl = TabFrom(marketF->Win()->LayoutNow(w->Settings()));
  const Rect add = tl.controls.at(kAddWidget);
  // Pressed at the button's middle without win(), as the header's controls are laid out in window
  // pixels and the zoom applies to the board below them.
  run({{Ev::kPress, add.x + add.w / 2, add.y + add.h / 2}, {Ev::kRelease, 0, 0}});
  EXPECT_TRUE(Soon([&] {
    w->Post(kAppTestLook);
    std::lock_guard l(mu);
    return cat;
  }));
  run({{Ev::kPress, 12, tl.h - 60}, {Ev::kRelease, 0, 0}});
  EXPECT_TRUE(Soon([&] {
    w->Post(kAppTestLook);
    std::lock_guard l(mu);
    return !cat;
  }));

  // Same ending as in the tests above: the UI thread first, then the features and their tasks, and
  // the folder when nothing uses it any more.
  w->Close();
  runner.Join();
  features.Stop();
  host.Wait();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bd::trends
