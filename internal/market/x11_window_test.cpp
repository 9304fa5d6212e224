// The Market on a real X desktop: Xvfb with a compositing manager, started
// and stopped by the test, the control widget running on the x11 backend
// and the Market opened from it. A real pointer click (xdotool) on the
// cards button switches the view, a click on the search field and real
// typed letters search after the pause.
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "base/proc.h"
#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "follow/plug.h"
#include "market/button.h"
#include "market/feature.h"
#include "market/keys.h"
#include "market/sides.h"
#include "platform/x11/x11_test_support.h"
#include "testkit/server.h"
#include "ui/scale.h"
#include "widget/iface.h"
#include "testkit/thread.h"

namespace bd::market {
namespace {

namespace fs = std::filesystem;
namespace x11 = platform::x11;
using x11::testing::Server;
using x11::testing::WaitFor;
using x11::testing::Wm;
using x11::testing::Cm;

constexpr uint32_t kAppTestOpen = 241;

// MarketShown waits until the Market's window shows, wider than its
// shadow, and keeps its handle in h.
bool MarketShown(x11::X11Platform& p, platform::Handle& h) {
  return WaitFor([&] {
    h = p.Windows().Find("BrannockdaleMarket", "Brannockdale Market");
    auto info = h == platform::Handle::kNone ? std::nullopt : std::optional(p.Desktop().Window(h));
    return info && *info && (*info)->visible && (*info)->window.Dx() > 100;
  });
}

// ClickControl clicks the middle of one of the Market's controls with a
// real pointer, the window where it is now at scale s; xdotool's status.
int ClickControl(x11::X11Platform& p, platform::Handle h, double s, int id, const std::string& display) {
  auto info = p.Desktop().Window(h);
  if (!info.has_value()) return -1;
  const Rect r = LayoutMarket(false, kMinW, kMinH, false).ctl.at(id);
  const int x = info->window.x0 + static_cast<int>((r.x + r.w / 2) * s);
  const int y = info->window.y0 + static_cast<int>((r.y + r.h / 2) * s);
  return x11::testing::Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"},
                           display);
}

// Searched waits until the listings were asked for with the search q.
bool Searched(const testkit::FakeServer& api, std::string_view q) {
  const std::string part = "q=" + std::string(q) + "&";
  return WaitFor([&] {
    for (const testkit::Request& r : api.Requests()) {
      if (r.path == "/api/market/listings" && r.query.find(part) != std::string::npos) return true;
    }
    return false;
  });
}

TEST(MarketX11, OpensAndTakesARealClickAndTypedLetters) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("market-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  const fs::path& dir = desk.Dir();

  testkit::FakeServer api;
  api.Handle("GET", "/api/market/servers", testkit::Answer::JSON(R"({"EU":["Alpha","Beta"]})"));
  api.Handle("GET", "/api/market/listings",
             testkit::Answer::JSON(R"({"items":[{"id":1,"name":"Red Cape","price":100}],"stamp":"s1"})"));
  feature::TestHost host;
  host.SetServer(ctl::Client::New(api.URL(), "token", "inst"));
  MarketFeature market;
  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  auto iface = std::make_unique<widget::Iface>(*widget);
  market.Plug(*iface);
  market.Start(host);
  widget->Plug([&](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppTestOpen, "test: open the Market", [&] { market.Toggle(); });
  });
  testkit::Thread runner([&] { (void)iface->Run(); });
  // However the test ends, the widget closes before its thread is joined:
  // a failed assertion must fail the test, not hang it.
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{widget};
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != platform::Handle::kNone; }));
  widget->Post(kAppTestOpen);

  platform::Handle h = platform::Handle::kNone;
  ASSERT_TRUE(MarketShown(p, h)) << "the Market did not show";
  ASSERT_TRUE(WaitFor([&] { return api.Count("GET", "/api/market/listings") >= 1; }));

  const double s = ui::KindScale(widget->Settings(), kWindowKind, widget->Scale());
  auto click = [&](int id) { ASSERT_EQ(ClickControl(p, h, s, id, desk.server().display()), 0); };
  click(kCardsView);
  EXPECT_TRUE(WaitFor([&] { return widget->Settings().Get(kMarketCards); })) << "the click did not reach the button";

  click(kSearch);
  ASSERT_TRUE(WaitFor([&] { return p.Desktop().Foreground() == h; })) << "the search field did not take the keys";
  ASSERT_EQ(x11::testing::Run({"xdotool", "type", "--delay", "30", "re"}, desk.server().display()), 0);
  EXPECT_TRUE(Searched(api, "re")) << "the typed letters were not searched";

  widget->Close();
  runner.Join();
  iface.reset();
  widget.reset();
  host.Wait();
  fs::remove_all(dir);
}

// Beside a game that has the keyboard, a real click on the search field
// takes the keyboard for typing, and after typing the game gets it back,
// the active window with the keyboard, not a desktop where no window has it
// nor a window of ours: under xfwm4 with its compositor a real click on the
// game beside the Market (the Market's typing watch hands it back, as the
// world search's does); under openbox with picom a click on the game that
// closes the Market (through the world map's backdrop, which tells the
// Market the game was clicked: openbox left the keyboard with ours).
struct Leaving {
  const char* name;
  Wm wm;
  Cm cm;
  bool closes;  // the click on the game closes the Market
};

class TypingX11 : public ::testing::TestWithParam<Leaving> {};

TEST_P(TypingX11, AClickOnTheGameAfterTypingLeavesTheGameFocused) {
  const Leaving& c = GetParam();
  if (!Server::Available() || !Server::Available(c.wm, c.cm)) {
    GTEST_SKIP() << "Xvfb or the window manager is missing (scripts/setup installs them)";
  }
  Server server(c.wm, c.cm);
  ASSERT_TRUE(server.Up()) << "the window manager did not start";
  auto opened = x11::X11Platform::Open(server.display());
  ASSERT_TRUE(opened.has_value()) << opened.error().Message();
  x11::X11Platform& p = **opened;
  platform::ScopedPlatform scope(p);
  const fs::path dir = fs::temp_directory_path() / fmt::format("market-typing-{}-{}", c.name, bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);
  x11::testing::Foreign other(server.display());
  const ::Window game = other.Show(platform::Rect::XYWH(0, 0, 900, 700), x11::testing::Solid(900, 700, {30, 60, 40, 255}),
                                   "MapleStory", "maplestory.exe", static_cast<unsigned long>(bd::ProcessId()) + 1);
  ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", "300", "600", "click", "1"}, server.display()), 0);
  ASSERT_TRUE(WaitFor([&] { return other.Active() == game && other.Focused() == game; }))
      << "the game never took the keyboard";

  testkit::FakeServer api;
  api.Handle("GET", "/api/market/servers", testkit::Answer::JSON(R"({"EU":["Alpha","Beta"]})"));
  api.Handle("GET", "/api/market/listings", testkit::Answer::JSON(R"({"items":[],"stamp":"s1"})"));
  feature::TestHost host;
  host.SetServer(ctl::Client::New(api.URL(), "token", "inst"));
  feature::Features all;
  all.Add(std::make_unique<follow::FollowFeature>());
  auto market = std::make_unique<MarketFeature>(&all);
  MarketFeature& m = *market;
  all.Add(std::move(market));
  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  auto iface = std::make_unique<widget::Iface>(*widget);
  all.Find<follow::FollowFeature>()->Plug(*iface);
  m.Plug(*iface);
  m.Start(host);
  widget->Plug([&](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppTestOpen, "test: open the Market", [&] { m.Toggle(); });
  });
  testkit::Thread runner([&] { (void)iface->Run(); });
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{widget};
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != platform::Handle::kNone; }));
  iface->SetGameWindow(static_cast<platform::Handle>(game));
  iface->SetGameFront(true);
  widget->Post(kAppTestOpen);
  platform::Handle h = platform::Handle::kNone;
  ASSERT_TRUE(MarketShown(p, h)) << "the Market did not show";
  ASSERT_TRUE(WaitFor([&] { return other.Active() == game && other.Focused() == game; }))
      << "the Market took the keyboard as it opened";

  const double s = ui::KindScale(widget->Settings(), kWindowKind, widget->Scale());
  ASSERT_EQ(ClickControl(p, h, s, kSearch, server.display()), 0);
  ASSERT_TRUE(WaitFor([&] { return other.Focused() == static_cast<::Window>(h); }))
      << "the search field did not take the keys";
  ASSERT_EQ(x11::testing::Run({"xdotool", "type", "--delay", "30", "re"}, server.display()), 0);
  EXPECT_TRUE(Searched(api, "re")) << "the typed letters were not searched";
  if (c.closes) {
    // The backdrop takes the click (the game never sees it) and tells it.
    m.Hear({.news = feature::News::kGameClicked});
    EXPECT_TRUE(WaitFor([&] { return !m.IsOpen(); })) << "the click on the game left the Market open";
  } else {
    // The player clicks the game beside the Market.
    std::optional<platform::Point> free;
    for (int gy = 60; gy < 700 && !free; gy += 40) {
      for (int gx = 20; gx < 900 && !free; gx += 40) {
        if (p.Desktop().WindowAt({gx, gy}).root == static_cast<platform::Handle>(game)) free = platform::Point{gx, gy};
      }
    }
    ASSERT_TRUE(free.has_value()) << "our windows cover the whole game";
    ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", std::to_string(free->x), std::to_string(free->y),
                                 "click", "1"},
                                server.display()),
              0);
  }
  EXPECT_TRUE(WaitFor([&] { return other.Active() == game && other.Focused() == game; }))
      << "after the click on the game the active window is " << other.Active() << " and the keyboard "
      << other.Focused() << ", not the game " << game;
  widget->Close();
  runner.Join();
  iface.reset();
  widget.reset();
  host.Wait();
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Desktops, TypingX11,
                         ::testing::Values(Leaving{"xfwm4", Wm::kXfwm4, Cm::kWmOwn, false},
                                           Leaving{"xfwm4_closing", Wm::kXfwm4, Cm::kWmOwn, true},
                                           Leaving{"openbox_picom_closing", Wm::kOpenbox, Cm::kPicom, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The floating button on the X desktop: it shows beside the widget, and a
// real click on it opens the Market.
TEST(MarketX11, TheButtonShowsAndARealClickOpensTheMarket) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("market-button-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  const fs::path& dir = desk.Dir();

  testkit::FakeServer api;
  api.Handle("GET", "/api/market/servers", testkit::Answer::JSON(R"({"EU":["Alpha","Beta"]})"));
  api.Handle("GET", "/api/market/listings", testkit::Answer::JSON(R"({"items":[],"stamp":"s1"})"));
  feature::TestHost host;
  host.SetServer(ctl::Client::New(api.URL(), "token", "inst"));
  MarketFeature market;
  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  widget->Update([](settingsfile::Settings& s) { s.Set(kMarketButton, true); });
  auto iface = std::make_unique<widget::Iface>(*widget);
  market.Plug(*iface);
  market.Start(host);
  testkit::Thread runner([&] { (void)iface->Run(); });
  // However the test ends, the widget closes before its thread is joined:
  // a failed assertion must fail the test, not hang it.
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{widget};
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != platform::Handle::kNone; }));

  platform::Handle b = platform::Handle::kNone;
  platform::Rect at;
  ASSERT_TRUE(WaitFor([&] {
    b = p.Windows().Find(kButtonClass, "Brannockdale Market");
    if (b == platform::Handle::kNone) return false;
    auto info = p.Desktop().Window(b);
    if (!info || !info->visible || info->window.Dx() <= 10) return false;
    at = info->window;
    return true;
  })) << "the button did not show";
  EXPECT_FALSE(market.IsOpen());
  const int x = (at.x0 + at.x1) / 2, y = (at.y0 + at.y1) / 2;
  ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"},
                              desk.server().display()),
            0);
  EXPECT_TRUE(WaitFor([&] { return market.IsOpen(); })) << "the click did not open the Market";

  widget->Close();
  runner.Join();
  iface.reset();
  widget.reset();
  host.Wait();
  fs::remove_all(dir);
}

// The side panels on the X desktop: the item panel slides out beside the
// Market when an item is picked, and the watchlist when its eye is clicked
// for real; both stand below the Market's header band at its edges.
TEST(MarketX11, ThePanelsSlideOutBesideTheMarket) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("market-sides-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  const fs::path& dir = desk.Dir();

  testkit::FakeServer api;
  api.Handle("GET", "/api/market/servers", testkit::Answer::JSON(R"({"EU":["Alpha","Beta"]})"));
  api.Handle("GET", "/api/profile", testkit::Answer::JSON(R"({"profile":{"region":"EU","server":"Alpha"}})"));
  api.Handle("GET", "/api/market/listings",
             testkit::Answer::JSON(R"({"items":[{"id":1,"itemId":"1302000","name":"Red Cape","price":100}],"stamp":"s1"})"));
  api.Handle("GET", "/api/market/items/1302000",
             testkit::Answer::JSON(R"({"itemId":"1302000","typical":120,"sales14":1,"sales":[{"soldAt":1,"price":120,"bundle":1,"units":1,"total":120}]})"));
  feature::TestHost host;
  host.SetServer(ctl::Client::New(api.URL(), "token", "inst"));
  MarketFeature market;
  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  auto iface = std::make_unique<widget::Iface>(*widget);
  market.Plug(*iface);
  market.Start(host);
  widget->Plug([&](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppTestOpen, "test: open the Market", [&] { market.Toggle(); });
    t.OnApp(kAppTestOpen + 1, "test: pick an item", [&] { market.Win()->PickItem("1302000", "Red Cape"); });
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
  ASSERT_TRUE(MarketShown(p, h)) << "the Market did not show";
  ASSERT_TRUE(WaitFor([&] { return api.Count("GET", "/api/market/listings") >= 1; }));

  const double s = ui::KindScale(widget->Settings(), kWindowKind, widget->Scale());
  const double k = ui::KindScale(widget->Settings(), kInsightsKind, widget->Scale());
  // Shown is a panel's window when it is visible and fully out.
  auto shown = [&](const char* title, int width) -> std::optional<platform::Rect> {
    const platform::Handle side = p.Windows().Find(std::string(kSideClass), title);
    if (side == platform::Handle::kNone) return std::nullopt;
    auto info = p.Desktop().Window(side);
    if (!info || !info->visible || info->window.Dx() != static_cast<int>(width * k)) return std::nullopt;
    return info->window;
  };
  widget->Post(kAppTestOpen + 1);
  std::optional<platform::Rect> item;
  ASSERT_TRUE(WaitFor([&] { return (item = shown("Brannockdale Market item", kItemWidth.usual)).has_value(); }))
      << "the item panel did not slide out";
  EXPECT_TRUE(WaitFor([&] { return api.Count("GET", "/api/market/items/1302000") >= 1; })) << "its data was not asked";
  auto market_ = p.Desktop().Window(h);
  ASSERT_TRUE(market_.has_value());
  EXPECT_EQ(item->x0, market_->window.x1) << "beside the Market's right edge";
  EXPECT_EQ(item->y0, market_->window.y0 + static_cast<int>(kSideBand * s))
      << "below its header band; market " << market_->window.y0 << " scale " << s;
  EXPECT_EQ(item->y1, market_->window.y1);

  // A real click on the eye brings the watchlist out at the left edge.
  const Layout l = LayoutMarket(false, kMinW, kMinH, false);
  const Rect eye = l.ctl.at(kWatchToggle);
  ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync",
                               std::to_string(market_->window.x0 + static_cast<int>((eye.x + eye.w / 2) * s)),
                               std::to_string(market_->window.y0 + static_cast<int>((eye.y + eye.h / 2) * s)), "click",
                               "1"},
                              desk.server().display()),
            0);
  std::optional<platform::Rect> watch;
  ASSERT_TRUE(WaitFor([&] { return (watch = shown("Brannockdale Market watchlist", kWatchWidth.usual)).has_value(); }))
      << "the watchlist did not slide out";
  EXPECT_EQ(watch->x1, market_->window.x0) << "beside the Market's left edge";
  EXPECT_EQ(widget->Settings().Get(kMarketWatch), "open");

  widget->Close();
  runner.Join();
  iface.reset();
  widget.reset();
  host.Wait();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bd::market
