// Shades on real X desktops: Xvfb under openbox with picom and under xfwm4
// with its own compositor, each started and stopped by the test, the
// control widget and Shades running on the x11 backend beside a game of
// another program. With Shades on, the veil lies right above the game and
// below every window of ours, as the window manager stacks them, and the
// screen shows the game darkened with black at the chosen strength; a click
// on the game raises it, and the veil and our windows come back over it in
// the same order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <X11/Xutil.h>

#include "follow/plug.h"
#include "platform/x11/x11_test_support.h"
#include "shades/darkness.h"
#include "shades/plug.h"
#include "shades/veil.h"
#include "shades/windows.h"
#include "testkit/thread.h"
#include "widget/iface.h"

namespace bd::shades {
namespace {

namespace fs = std::filesystem;
namespace x11 = platform::x11;
using platform::Handle;
using platform::Rect;
using x11::testing::Cm;
using x11::testing::Foreign;
using x11::testing::Server;
using x11::testing::WaitFor;
using x11::testing::Wm;

struct Desktop {
  Wm wm;
  Cm cm;
  const char* name;
};

class ShadesX11 : public ::testing::TestWithParam<Desktop> {};

// ScreenPixel is the pixel at x, y as the screen shows it (the compositing
// manager's picture of every window).
std::optional<img::RGBA> ScreenPixel(::Display* d, int x, int y) {
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  const unsigned long px = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return img::RGBA{static_cast<uint8_t>(px >> 16 & 0xFF), static_cast<uint8_t>(px >> 8 & 0xFF),
                   static_cast<uint8_t>(px & 0xFF), 255};
}

// ServerOrder is where the X server stacks the windows of those, top first:
// each, or the window manager's frame around it, among the root's children.
std::vector<Handle> ServerOrder(::Display* d, const std::vector<Handle>& those) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned n = 0;
  std::vector<Handle> out;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return out;
  // Holds tells whether w is h or has h among its descendants (a frame).
  std::function<bool(::Window, ::Window, int)> holds = [&](::Window w, ::Window h, int depth) {
    if (w == h) return true;
    if (depth == 0) return false;
    ::Window r = 0, pa = 0;
    ::Window* kids = nullptr;
    unsigned k = 0;
    if (!XQueryTree(d, w, &r, &pa, &kids, &k)) return false;
    bool found = false;
    for (unsigned i = 0; i < k && !found; ++i) found = holds(kids[i], h, depth - 1);
    if (kids) XFree(kids);
    return found;
  };
  for (unsigned i = n; i-- > 0;) {  // XQueryTree lists the bottom first
    for (Handle h : those) {
      if (h != Handle::kNone && holds(children[i], static_cast<::Window>(h), 3)) out.push_back(h);
    }
  }
  if (children) XFree(children);
  return out;
}

TEST_P(ShadesX11, TheVeilLiesBelowOurWindowsAndAboveTheGame) {
  const Desktop& desktop = GetParam();
  if (!Server::Available() || !Server::Available(desktop.wm, desktop.cm)) {
    GTEST_SKIP() << "Xvfb, the window manager or the compositing manager is missing";
  }
  Server server(desktop.wm, desktop.cm);
  ASSERT_TRUE(server.Up()) << "the X server or its window manager did not start";
  auto opened = x11::X11Platform::Open(server.display());
  ASSERT_TRUE(opened.has_value()) << opened.error().Message();
  x11::X11Platform& p = **opened;
  platform::ScopedPlatform scope(p);
  ASSERT_TRUE(WaitFor([&] { return p.Windows().Blends(); })) << "the compositing manager never took the screen";

  // The game, of another program, on the screen's left (1024 x 768): the
  // widget and its buttons find room on its right.
  Foreign other(server.display());
  const Rect gameAt = Rect::XYWH(20, 150, 500, 380);
  const img::RGBA colour{200, 160, 120, 255};
  const ::Window gw =
      other.Show(gameAt, x11::testing::Solid(gameAt.Dx(), gameAt.Dy(), colour), "MapleStory", "maplestory.exe", 4242);
  const auto game = static_cast<Handle>(gw);
  ASSERT_TRUE(WaitFor([&] { return other.Managed(game); })) << "the window manager never took the game";

  const fs::path dir = fs::temp_directory_path() / fmt::format("shades-x11-{}-{}", desktop.name, ::getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "widget.json") << R"({"shadesOn": true})";
  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  auto iface = std::make_unique<widget::Iface>(*widget);
  follow::FollowFeature follow;
  follow.Plug(*iface);
  ShadesFeature shades;
  shades.Plug(*iface);
  iface->SetGameWindow(game);
  iface->SetGameFront(true);
  testkit::Thread runner([&] { (void)iface->Run(); });
  // The widget closes and its thread ends before the folder goes, also
  // when an assertion ends the test early.
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    testkit::Thread& runner;
    const fs::path& dir;
    ~Closing() {
      if (w) w->Close();
      runner.Join();
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } closing{widget, runner, dir};
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != Handle::kNone; }));

  auto viewable = [&](Handle h) {
    XWindowAttributes a{};
    return h != Handle::kNone && XGetWindowAttributes(other.display(), static_cast<::Window>(h), &a) != 0 &&
           a.map_state == IsViewable;
  };
  const auto veil = [&] { return p.Windows().Find(kVeilClass, kVeilTitle); };
  const auto button = [&] { return p.Windows().Find(kButtonClass, "Brannockdale Shades button"); };
  ASSERT_TRUE(WaitFor([&] { return viewable(veil()) && viewable(widget->Window()) && viewable(button()); },
                      std::chrono::seconds(20)))
      << "the veil " << viewable(veil()) << ", the widget " << viewable(widget->Window()) << ", the Shades button "
      << viewable(button());

  // Where each lies, top first; -1 when not listed.
  auto depth = [&](const std::vector<Handle>& all, Handle h) {
    auto it = std::find(all.begin(), all.end(), h);
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
  };
  std::string seen;
  auto inOrder = [&] {
    const std::vector<Handle> all = ServerOrder(other.display(), {veil(), game, widget->Window(), button()});
    const int v = depth(all, veil()), g = depth(all, game), w = depth(all, widget->Window()),
              b = depth(all, button());
    seen = fmt::format("widget {}, Shades button {}, veil {}, game {} (0 is the top)", w, b, v, g);
    return v >= 0 && g >= 0 && w >= 0 && b >= 0 && w < v && b < v && v < g;
  };
  // Where none of ours lies: the game's picture, darkened by the veil.
  const uint8_t alpha = VeilAlpha(0);
  const img::RGBA dark{static_cast<uint8_t>(colour.r * (255 - alpha) / 255),
                       static_cast<uint8_t>(colour.g * (255 - alpha) / 255),
                       static_cast<uint8_t>(colour.b * (255 - alpha) / 255), 255};
  const platform::Point probe{gameAt.x0 + 60, gameAt.y0 + 300};
  std::optional<img::RGBA> shown;
  auto darkened = [&] {
    shown = ScreenPixel(other.display(), probe.x, probe.y);
    return shown && std::abs(shown->r - dark.r) <= 4 && std::abs(shown->g - dark.g) <= 4 &&
           std::abs(shown->b - dark.b) <= 4;
  };
  auto described = [&] {
    return shown ? fmt::format("rgb({},{},{}), black at {} gives rgb({},{},{})", shown->r, shown->g, shown->b, alpha,
                               dark.r, dark.g, dark.b)
                 : std::string("unread");
  };
  for (const char* step : {"Shades on at the start", "the game clicked and raised"}) {
    SCOPED_TRACE(step);
    EXPECT_TRUE(WaitFor(inOrder, std::chrono::seconds(10))) << seen;
    for (Handle h : {widget->Window(), button()}) {
      auto info = p.Desktop().Window(h);
      ASSERT_TRUE(info.has_value());
      ASSERT_FALSE(info->window.Contains(probe)) << "the probe lies under a window of ours";
    }
    EXPECT_TRUE(WaitFor(darkened, std::chrono::seconds(10))) << described();
    const Rect client = p.Desktop().Window(game)->client;
    ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", std::to_string(client.x0 + 40),
                                 std::to_string(client.y0 + 40), "click", "1"},
                                server.display()),
              0);
  }
  // The veil stays in its place after the click, as the window manager
  // raised the game's group.
  EXPECT_TRUE(WaitFor(inOrder, std::chrono::seconds(10))) << seen;
  EXPECT_TRUE(WaitFor(darkened, std::chrono::seconds(10))) << described();
}

INSTANTIATE_TEST_SUITE_P(Desktops, ShadesX11,
                         ::testing::Values(Desktop{Wm::kOpenbox, Cm::kPicom, "openbox_picom"},
                                           Desktop{Wm::kXfwm4, Cm::kWmOwn, "xfwm4"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bd::shades
