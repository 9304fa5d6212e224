// The Insights tab on a real X desktop: Xvfb with a compositing manager,
// started and stopped by the test, the control widget on the x11 backend
// and the Market opened from it. A real pointer click on the Insights tab
// button chooses the tab, the trends are asked, and the board's first
// frame shows where the listings' filters were.
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "gfx/palette.h"
#include "market/feature.h"
#include "market/keys.h"
#include "market/layout.h"
#include "platform/x11/x11_test_support.h"
#include "testkit/server.h"
#include "trends/feature.h"
#include "ui/scale.h"
#include "widget/iface.h"

namespace bd::trends {
namespace {

namespace fs = std::filesystem;
namespace x11 = platform::x11;
using x11::testing::Server;
using x11::testing::WaitFor;

constexpr uint32_t kAppTestOpen = 241;

TEST(TrendsX11, TheInsightsTabDrawsTheBoard) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  Server server(true);
  ASSERT_TRUE(server.Up()) << "Xvfb did not start";
  auto opened = x11::X11Platform::Open(server.display());
  ASSERT_TRUE(opened.has_value()) << opened.error().Message();
  x11::X11Platform& p = **opened;
  platform::ScopedPlatform scope(p);
  const fs::path dir = fs::temp_directory_path() / fmt::format("trends-x11-{}", ::getpid());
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
  std::jthread runner([&] { (void)iface->Run(); });
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != platform::Handle::kNone; }));
  widget->Post(kAppTestOpen);

  platform::Handle h = platform::Handle::kNone;
  ASSERT_TRUE(WaitFor([&] {
    h = p.Windows().Find("BrannockdaleMarket", "Brannockdale Market");
    auto info = h == platform::Handle::kNone ? std::nullopt : std::optional(p.Desktop().Window(h));
    return info && *info && (*info)->visible && (*info)->window.Dx() > 100;
  })) << "the Market did not show";
  ASSERT_TRUE(WaitFor([&] { return api.Count("GET", "/api/market/listings") >= 1; }));

  const double s = ui::KindScale(widget->Settings(), market::kWindowKind, widget->Scale());
  const market::Layout l = market::LayoutMarket(false, market::kMinW, market::kMinH, false);
  // The left edge of the board's first frame, in the window: the board
  // starts 74 down, its frames at its left edge; on the listings tab the
  // same point is the window's background beside the filters.
  const gfx::Colour line = gfx::ThemeOf(widget->Settings().light)[gfx::kLine];
  auto framePixel = [&] {
    auto info = p.Desktop().Window(h);
    if (!info) return false;
    const int x = info->window.x0 + static_cast<int>(10 * s), y = info->window.y0 + static_cast<int>(100 * s);
    auto shot = p.ScreenImage(platform::Rect::XYWH(x, y, 1, 1));
    if (!shot) return false;
    const img::RGBA c = shot->At(shot->Bounds().x0, shot->Bounds().y0);
    return c.r == line.r && c.g == line.g && c.b == line.b;
  };
  EXPECT_FALSE(framePixel()) << "the listings tab has no frame there";

  auto info = p.Desktop().Window(h);
  ASSERT_TRUE(info.has_value());
  const gfx::Rect r = l.ctl.at(market::kInsightsTab);
  const int x = info->window.x0 + static_cast<int>((r.x + r.w / 2) * s);
  const int y = info->window.y0 + static_cast<int>((r.y + r.h / 2) * s);
  ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"},
                              server.display()),
            0);
  EXPECT_TRUE(WaitFor([&] { return widget->Settings().Get(market::kMarketTab) == market::kTabInsights; }))
      << "the click did not reach the tab button";
  EXPECT_TRUE(WaitFor([&] { return api.Count("GET", "/api/market/trends") >= 1; }));
  EXPECT_TRUE(WaitFor(framePixel)) << "the board was not drawn";

  widget->Close();
  runner.join();
  features.Stop();
  iface.reset();
  widget.reset();
  host.Wait();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bd::trends
