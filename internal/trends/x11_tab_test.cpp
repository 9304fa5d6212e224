// The Insights tab on a real X desktop: Xvfb with a compositing manager,
// started and stopped by the test, the control widget on the x11 backend
// and the Market opened from it. A real pointer click on the Insights tab
// button chooses the tab, the trends are asked, and the board's first
// frame shows where the listings' filters were.
#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "base/proc.h"
#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "gfx/palette.h"
#include "market/feature.h"
#include "market/keys.h"
#include "market/layout.h"
#include "platform/x11/x11_test_support.h"
#include "testkit/server.h"
#include "trends/feature.h"
#include "trends/keys.h"
#include "trends/tab.h"
#include "ui/scale.h"
#include "widget/iface.h"
#include "testkit/thread.h"

namespace bd::trends {
namespace {

namespace fs = std::filesystem;
namespace x11 = platform::x11;
using x11::testing::Server;
using x11::testing::WaitFor;

// Posted by the test thread so that the Market is toggled from the widget's own dispatcher.
constexpr uint32_t kAppTestOpen = 241;

// Looks at one screen pixel before and after a click on the tab button, and in between waits for
// the saved tab choice and the trends request.
TEST(TrendsX11, TheInsightsTabDrawsTheBoard) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  Server server(true);
  ASSERT_TRUE(server.Up()) << "Xvfb did not start";
  // Opened after the server, so it is destroyed before it, while the display is still there.
  auto opened = x11::X11Platform::Open(server.display());
  ASSERT_TRUE(opened.has_value()) << opened.error().Message();
  x11::X11Platform& p = **opened;
  platform::ScopedPlatform scope(p);
  // The process id keeps runs at the same time apart; the removal below clears what an earlier run
  // with the same id left.
  const fs::path dir = fs::temp_directory_path() / fmt::format("trends-x11-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);

  testkit::FakeServer api;
  api.Handle("GET", "/api/market/servers", testkit::Answer::JSON(R"({"EU":["Alpha"]})"));
  api.Handle("GET", "/api/market/listings", testkit::Answer::JSON(R"({"items":[],"stamp":"s1"})"));
  api.Handle("GET", "/api/market/trends",
             testkit::Answer::JSON(R"({"region":"EU","server":"Alpha","builtAt":1,"items":[{"id":"5","n":"Cap","s":2}]})"));
  api.Handle("GET", "/api/account/market-board", testkit::Answer::JSON("{}"));
  feature::TestHost host;
  host.SetServer(ctl::Client::New(api.URL(), "token", "inst"));
  feature::Features features;
  features.Add(std::make_unique<market::MarketFeature>(&features));
  features.Add(std::make_unique<TrendsFeature>(&features));
  auto* marketF = features.Find<market::MarketFeature>();
  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  auto iface = std::make_unique<widget::Iface>(*widget);
  features.Plug(*iface);
  features.Start(host);
  widget->Plug([&](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppTestOpen, "test: open the Market", [&] { marketF->Toggle(); });
  });
  // Run holds its thread until the widget closes, so it gets a thread of its own and the test goes
  // on here.
  testkit::Thread runner([&] { (void)iface->Run(); });
  // However the test ends, the widget closes before its thread is joined:
  // a failed assertion must fail the test, not hang it.
  struct Closing {
    // A reference to the pointer rather than to the widget: when a test passes, the pointer has
    // been reset by then and the check below skips Close. Declared after runner, this guard is
    // destroyed before it.
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{widget};
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != platform::Handle::kNone; }));
  widget->Post(kAppTestOpen);

  platform::Handle h = platform::Handle::kNone;
  ASSERT_TRUE(WaitFor([&] {
    h = p.Windows().Find("BrannockdaleMarket", "Brannockdale Market");
    auto info = h == platform::Handle::kNone ? std::nullopt : std::optional(p.Desktop().Window(h));
    // Two checks come before the fields are read: info is empty when no window was found, and the
    // desktop's own answer inside it can be empty too.
    return info && *info && (*info)->visible && (*info)->window.Dx() > 100;
  })) << "the Market did not show";
  ASSERT_TRUE(WaitFor([&] { return api.Count("GET", "/api/market/listings") >= 1; }));

  const double s = ui::KindScale(widget->Settings(), market::kWindowKind, widget->Scale());
  // Gives the tab button's place in unscaled units; multiplying by s turns it into screen pixels.
  const market::Layout l = market::LayoutMarket(false, market::kMinW, market::kMinH, false);
  // The left edge of the board's first frame, in the window: the board
  // starts 74 down, its frames at its left edge; on the listings tab the
  // same point is the window's background beside the filters.
  const gfx::Colour line = gfx::ThemeOf(widget->Settings().light)[gfx::kLine];
  auto framePixel = [&] {
    auto info = p.Desktop().Window(h);
    if (!info) return false;
    // The point (10, 100) lies below the board's top at 74. At a scale of 1.5 it is 15 right of
    // and 150 below the window's corner.
    const int x = info->window.x0 + static_cast<int>(10 * s), y = info->window.y0 + static_cast<int>(100 * s);
    auto shot = p.ScreenImage(platform::Rect::XYWH(x, y, 1, 1));
    if (!shot) return false;
    // Read through the image's bounds, since a shot of one screen pixel need not start at 0, 0.
    const img::RGBA c = shot->At(shot->Bounds().x0, shot->Bounds().y0);
    return c.r == line.r && c.g == line.g && c.b == line.b;
  };
  // Taken before the click; without it, a pixel that had the line colour all along would pass the
  // check at the end.
  EXPECT_FALSE(framePixel()) << "the listings tab has no frame there";

  auto info = p.Desktop().Window(h);
  ASSERT_TRUE(info.has_value());
  const gfx::Rect r = l.ctl.at(market::kInsightsTab);
  // Aims at the button's centre: one at x 200 and 100 wide, at a scale of 1.5, is clicked 375
  // pixels from the window's left.
  const int x = info->window.x0 + static_cast<int>((r.x + r.w / 2) * s);
  const int y = info->window.y0 + static_cast<int>((r.y + r.h / 2) * s);
  // With --sync xdotool waits for the pointer to arrive before it clicks, so the press lands on
  // the button.
  ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"},
                              server.display()),
            0);
  // The setting, the request and the pixel are checked apart, so a failure shows how far the click
  // got.
  EXPECT_TRUE(WaitFor([&] { return widget->Settings().Get(market::kMarketTab) == market::kTabInsights; }))
      << "the click did not reach the tab button";
  EXPECT_TRUE(WaitFor([&] { return api.Count("GET", "/api/market/trends") >= 1; }));
  EXPECT_TRUE(WaitFor(framePixel)) << "the board was not drawn";

  // The order matters: Close lets Run return and Join waits for that, so nothing is torn down
  // under a running loop. The iface was built on the widget and goes before it, and the directory
  // with the widget's settings file goes last.
  widget->Close();
  runner.Join();
  features.Stop();
  iface.reset();
  widget.reset();
  host.Wait();
  fs::remove_all(dir);
}

// Drags the second of three widgets onto the left edge of the first with real pointer events, then
// reads the new order from the saved board.
TEST(TrendsX11, DraggingAWidgetsHandleMovesIt) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  Server server(true);
  ASSERT_TRUE(server.Up()) << "Xvfb did not start";
  auto opened = x11::X11Platform::Open(server.display());
  ASSERT_TRUE(opened.has_value()) << opened.error().Message();
  x11::X11Platform& p = **opened;
  platform::ScopedPlatform scope(p);
  const fs::path dir = fs::temp_directory_path() / fmt::format("trends-x11-drag-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);

  testkit::FakeServer api;
  api.Handle("GET", "/api/market/servers", testkit::Answer::JSON(R"({"EU":["Alpha"]})"));
  api.Handle("GET", "/api/market/listings", testkit::Answer::JSON(R"({"items":[],"stamp":"s1"})"));
  api.Handle("GET", "/api/market/trends",
             testkit::Answer::JSON(R"({"region":"EU","server":"Alpha","builtAt":1,"items":[{"id":"5","n":"Cap","s":2}]})"));
  api.Handle("GET", "/api/account/market-board", testkit::Answer::JSON("{}"));
  feature::TestHost host;
  host.SetServer(ctl::Client::New(api.URL(), "token", "inst"));
  feature::Features features;
  features.Add(std::make_unique<market::MarketFeature>(&features));
  features.Add(std::make_unique<TrendsFeature>(&features));
  auto* marketF = features.Find<market::MarketFeature>();
  auto* trendsF = features.Find<TrendsFeature>();
  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  // Three widgets side by side, on the Insights tab.
  Board board;
  // Fixed ids let the order after the drag be compared by name.
  for (const char* id : {"waaaaaa", "wbbbbbb", "wcccccc"}) {
    board.widgets.push_back({.id = id, .kind = "moves", .w = 1, .h = 1, .opts = Defaults("moves")});
  }
  auto iface = std::make_unique<widget::Iface>(*widget);
  features.Plug(*iface);
  features.Start(host);
  constexpr uint32_t kAppTestLook = 243;
  // Guards frames and ids, which are filled by a handler on the widget's side and read by the test
  // thread.
  std::mutex mu;
  std::vector<Frame> frames;
  std::vector<std::string> ids;
  widget->Plug([&](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppTestOpen, "test: open the Market on the board", [&] {
      // The board is stored before the Market opens, so the tab has these three widgets to draw
      // from the start.
      widget->Update([&](settingsfile::Settings& s) { SetBoardText(s, BoardJSON(board)); });
      marketF->Toggle();
      trendsF->Tab()->ShowTab(true);
    });
    t.OnApp(kAppTestLook, "test: what the tab drew", [&] {
      std::lock_guard l(mu);
      // Copies, so that the test can use the positions without touching the tab's state from its
      // own thread.
      frames = trendsF->Tab()->ui().drawn.frames;
      ids = trendsF->Tab()->ui().drawn.ids;
    });
  });
  testkit::Thread runner([&] { (void)iface->Run(); });
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{widget};
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != platform::Handle::kNone; }));
  widget->Post(kAppTestOpen);
  platform::Handle h = platform::Handle::kNone;
  ASSERT_TRUE(WaitFor([&] {
    h = p.Windows().Find("BrannockdaleMarket", "Brannockdale Market");
    auto info = h == platform::Handle::kNone ? std::nullopt : std::optional(p.Desktop().Window(h));
    return info && *info && (*info)->visible && (*info)->window.Dx() > 100;
  })) << "the Market did not show";
  ASSERT_TRUE(WaitFor([&] {
    // Posted before the lock is taken, as the handler needs the same lock. A round may still see
    // what an earlier look left; a later one then picks up the new values.
    widget->Post(kAppTestLook);
    std::lock_guard l(mu);
    return ids.size() == 3;
  })) << "the board was not drawn: " << ids.size() << " widgets";

  const double s = ui::KindScale(widget->Settings(), market::kWindowKind, widget->Scale());
  const double z = BoardZoom(widget->Settings());
  auto info = p.Desktop().Window(h);
  ASSERT_TRUE(info.has_value());
  // Screen pixels of a board point.
  auto screen = [&](int bx, int by) {
    // Rounds up twice, first to zoomed units and then to pixels. With z 1.25 and s 1.5, a board x
    // of 101 becomes 127 and then 191 (190.5 rounded up).
    return std::pair{info->window.x0 + static_cast<int>(std::ceil(std::ceil(bx * z) * s)),
                     info->window.y0 + static_cast<int>(std::ceil(std::ceil(by * z) * s))};
  };
  Frame first, second;
  {
    std::lock_guard l(mu);
    first = frames[0];
    second = frames[1];
  }
  const auto [hx, hy] = screen(second.handle.x + second.handle.w / 2, second.handle.y + second.handle.h / 2);
  // Six board units inside the first widget's left edge, at half the height of its body.
  const auto [tx, ty] = screen(first.r.x + 6, first.body.y + first.body.h / 2);
  auto xdo = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return x11::testing::Run(args, server.display());
  };
  ASSERT_EQ(xdo({"mousemove", "--sync", std::to_string(hx), std::to_string(hy)}), 0);
  // Press and release are separate commands, so the moves between them happen with the button held
  // down.
  ASSERT_EQ(xdo({"mousedown", "1"}), 0);
  // Across the first widget's right half to its left edge, as a hand would.
  for (int x : {hx - 40, (hx + tx) / 2, tx + 20, tx}) {
    ASSERT_EQ(xdo({"mousemove", "--sync", std::to_string(x), std::to_string(ty)}), 0);
  }
  ASSERT_EQ(xdo({"mouseup", "1"}), 0);
  auto order = [&] {
    std::vector<std::string> out;
    // Read from the settings rather than from the drawn frames, so the test sees that the move was
    // stored.
    for (const Widget& w : BoardFrom(trends::BoardText(widget->Settings())).board.widgets) out.push_back(w.id);
    return out;
  };
  // The dragged widget comes to stand before the first, and the third keeps its place.
  EXPECT_TRUE(WaitFor([&] { return order() == std::vector<std::string>{"wbbbbbb", "waaaaaa", "wcccccc"}; }))
      << "the drag did not move the widget: " << fmt::format("{}", fmt::join(order(), ","));

  // The same order as in the test above: the loop ends and its thread is joined before the
  // features, iface and widget go.
  widget->Close();
  runner.Join();
  features.Stop();
  iface.reset();
  widget.reset();
  host.Wait();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bd::trends
