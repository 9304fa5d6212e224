// The world map on a real X desktop: Xvfb with a compositing manager,
// started and stopped by the test, a stand-in game window of another
// program, and the map opened over it on the x11 backend. The screen shows
// what the map drew, above the game's status bar and inside the screen, also
// after the game moved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "worldmap/fixture.h"
#include "worldmap/window.h"
// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include "platform/x11/x11_test_support.h"

namespace bd::worldmap {
namespace {

namespace x11 = platform::x11;
using x11::testing::Foreign;
using x11::testing::Server;
using x11::testing::WaitFor;

// A game's frame: sky over ground, its status bar along the bottom.
img::Image GameFrame(int w, int h, int bar) {
  img::Image g = x11::testing::Solid(w, h, {110, 170, 230, 255});
  g.Fill(img::Rect::XYWH(0, h * 2 / 3, w, h - h * 2 / 3), {96, 150, 70, 255});
  g.Fill(img::Rect::XYWH(0, h - bar, w, bar), {34, 36, 48, 255});
  return g;
}

// Mismatch counts the opaque pixels of the map's last picture that the
// screen does not show where the window stands, but for those under the
// pulses' arrows, which lie over the map on purpose; −1 when either is
// missing.
int Mismatch(x11::X11Platform& p, const WorldMapWindow& win) {
  const platform::Handle h = win.Handle();
  std::vector<img::Rect> pulses;
  for (const PulseUI& slot : win.Pulses().Slots()) {
    if (slot.shown) pulses.push_back(img::Rect::XYWH(slot.at.x, slot.at.y, slot.pw, slot.ph));
  }
  auto info = p.Desktop().Window(h);
  auto bitmap = p.Windows().LastBitmap(h);
  if (!info || !info->visible || !bitmap || bitmap->width != info->window.Dx() || bitmap->height != info->window.Dy()) {
    return -1;
  }
  auto screen = p.ScreenImage(info->window);
  if (!screen) return -1;
  int wrong = 0;
  for (int y = 0; y < bitmap->height; ++y) {
    for (int x = 0; x < bitmap->width; ++x) {
      const uint8_t* b = &bitmap->bgra[(static_cast<size_t>(y) * static_cast<size_t>(bitmap->width) + x) * 4];
      if (b[3] != 255) continue;
      const img::Point at{info->window.x0 + x, info->window.y0 + y};
      if (std::ranges::any_of(pulses, [&](const img::Rect& r) { return r.Contains(at); })) continue;
      const img::RGBA s = screen->At(screen->Bounds().x0 + x, screen->Bounds().y0 + y);
      if (s.r != b[2] || s.g != b[1] || s.b != b[0]) ++wrong;
    }
  }
  return wrong;
}

TEST(WorldMapX11, OpensOverTheGameAndStaysAboveItsBar) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  Server server(true);
  ASSERT_TRUE(server.Up()) << "Xvfb did not start";
  auto opened = x11::X11Platform::Open(server.display());
  ASSERT_TRUE(opened.has_value()) << opened.error().Message();
  x11::X11Platform& p = **opened;
  ASSERT_TRUE(p.Composited());
  platform::ScopedPlatform scope(p);
  auto world = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  ASSERT_TRUE(world.has_value());
  world->here = world->lastHere = "2020";

  Foreign other(server.display());
  const img::Rect game = img::Rect::XYWH(40, 60, 940, 660);
  constexpr int kBar = 60;
  const ::Window gw = other.Show(game, GameFrame(game.Dx(), game.Dy(), kBar), "MapleStory", "maplestory.exe", 4242);
  ASSERT_TRUE(WaitFor([&] {
    auto info = p.Desktop().Window(static_cast<platform::Handle>(gw));
    return info && info->visible;
  }));

  WorldMapWindow::Options o;
  o.game = [gw] { return static_cast<platform::Handle>(gw); };
  WorldMapWindow win(p, o);
  win.SetTravelHome(game, game.y1 - kBar);
  win.SetWorldMap(*world);
  win.Open();
  // The window's messages are this thread's: pumped while waiting.
  auto pumpUntil = [&](const std::function<bool()>& done) {
    return WaitFor([&] {
      while (auto m = p.Windows().Peek()) p.Windows().Dispatch(*m);
      return done();
    });
  };
  ASSERT_TRUE(pumpUntil([&] { return Mismatch(p, win) == 0; }))
      << Mismatch(p, win) << " pixels of the map differ on the screen";
  const img::Rect screen = p.Desktop().Monitors().front().work;
  auto placed = [&](img::Rect g) {
    auto info = p.Desktop().Window(win.Handle());
    if (!info || !info->visible) return false;
    const img::Rect r = info->window;
    return r.y1 <= g.y1 - kBar && r.x0 >= screen.x0 && r.y0 >= screen.y0 && r.x1 <= screen.x1 && r.y1 <= screen.y1 &&
           std::abs((r.x0 + r.x1) / 2 - (g.x0 + g.x1) / 2) <= 1;
  };
  EXPECT_TRUE(placed(game)) << "not centred on the game above its bar";
  EXPECT_EQ(win.Region(), 1);
  auto info = p.Desktop().Window(win.Handle());
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->style.noActivate);

  // The game moves up: the map keeps above its bar.
  const img::Rect moved = game.Translate(0, -50);
  XMoveWindow(other.display(), gw, moved.x0, moved.y0);
  XSync(other.display(), False);
  win.SetTravelHome(moved, moved.y1 - kBar);
  win.Sync();
  EXPECT_TRUE(pumpUntil([&] { return placed(moved) && Mismatch(p, win) == 0; }))
      << "the map did not follow the game's bar";

  win.Close();
  EXPECT_TRUE(pumpUntil([&] {
    auto now = p.Desktop().Window(win.Handle());
    return now && !now->visible;
  }));
}

}  // namespace
}  // namespace bd::worldmap
