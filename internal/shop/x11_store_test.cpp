// The store's window on a real X desktop: Xvfb with a compositing manager,
// started and stopped by the test, the control widget running on the x11
// backend with the store plugged in. The capture thread's part (played by
// the test) feeds the watcher an open store; the store window shows on the
// screen what it drew, without taking the focus, and goes once the live
// store is switched off.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "base/proc.h"
#include "feature/testhost.h"
#include "shop/storefeature.h"
#include "shop/watcher_test_support.h"
#include "widget/iface.h"
// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include "platform/x11/x11_test_support.h"
#include "testkit/thread.h"

namespace bd::shop {
namespace x11_store_test {

namespace fs = std::filesystem;
namespace x11 = platform::x11;
using namespace std::chrono_literals;
using x11::testing::Server;
using x11::testing::WaitFor;

// StillPicture is the tick's picture of the game: any picture, since the
// scripted sight answers the reads.
class StillPicture final : public feature::Look {
 public:
  img::Image Picture() override { return img::Image(img::Rect::XYWH(0, 0, 64, 48)); }
  std::vector<img::Rect> Covers() const override { return {}; }
  double Scale() const override { return 1; }
  ocr::Engine* Ocr() override { return nullptr; }
};

// OffScreen counts the opaque pixels of a window's last picture that the
// screen does not show where it stands; −1 while either is missing.
int OffScreen(x11::X11Platform& p, platform::Handle h) {
  auto info = p.Desktop().Window(h);
  auto bitmap = p.Windows().LastBitmap(h);
  if (!info || !info->visible || !bitmap || bitmap->width != info->window.Dx() ||
      bitmap->height != info->window.Dy()) {
    return -1;
  }
  auto screen = p.ScreenImage(info->window);
  if (!screen) return -1;
  int wrong = 0;
  for (int y = 0; y < bitmap->height; ++y) {
    for (int x = 0; x < bitmap->width; ++x) {
      const uint8_t* b = &bitmap->bgra[(static_cast<size_t>(y) * static_cast<size_t>(bitmap->width) + x) * 4];
      if (b[3] != 255) continue;
      const img::RGBA s = screen->At(screen->Bounds().x0 + x, screen->Bounds().y0 + y);
      if (s.r != b[2] || s.g != b[1] || s.b != b[0]) ++wrong;
    }
  }
  return wrong;
}

TEST(StoreX11, TheFedStoreWindowShowsOnTheX11Desktop) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("store-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  const fs::path& dir = desk.Dir();

  feature::TestHost host;
  host.dataDir = dir;
  host.SaveSetting(std::string(kLiveStoreKey), true);
  testing::FakeSight sight;
  sight.read = testing::Read(tooltips::State::kOwnOpen, testing::kPots);
  StoreFeature store;
  store.SetSight(
      [&sight](const img::Image&, double, ocr::Engine*) { return std::shared_ptr<StoreSight>(&sight, [](StoreSight*) {}); });
  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  auto iface = std::make_unique<widget::Iface>(*widget);
  store.Plug(*iface);
  store.Start(host);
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

  // The capture thread's ticks, twice a second of the store's own time.
  StillPicture picture;
  auto status = std::make_shared<protocol::ClientStatus>();
  status->user = "ana@example.com";
  status->mapId = "910000001";
  status->mapName = "Free Market <1>";
  WallTime now = testing::kT0;
  const auto ticks = [&](std::chrono::milliseconds d) {
    for (const WallTime end = now + d; now < end;) {
      now += 500ms;
      feature::TickFacts f;
      f.now = now;
      f.gameFound = f.windowFound = f.scanned = true;
      f.name = "Brannock";
      f.status = status;
      f.look = &picture;
      store.Read(f);
      f.look = nullptr;
      store.TickEnd(f);
      // The heartbeat runs as a task; its answer (here: no server) is on
      // the status line once the task has ended.
      host.Wait();
    }
  };
  ticks(5s);
  // Open; without a server its heartbeat says so on the status line.
  ASSERT_TRUE(store.Shown().storeMode);
  ASSERT_EQ(store.Shown().status, "Store open · market: no server");
  ASSERT_EQ(store.Shown().rows.size(), 3u);

  platform::Handle h = platform::Handle::kNone;
  EXPECT_TRUE(WaitFor([&] {
    h = p.Windows().Find("BrannockdaleStore", "");
    return h != platform::Handle::kNone && OffScreen(p, h) == 0;
  })) << "the store window did not show what it drew (" << (h == platform::Handle::kNone ? -1 : OffScreen(p, h))
      << " pixels differ)";
  auto info = p.Desktop().Window(h);
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->style.noActivate);
  EXPECT_EQ(info->owner, widget->Window());
  EXPECT_NE(p.Desktop().Foreground(), h) << "the store window took the focus";

  // The live store switched off (its switch keeps the setting): its window
  // goes.
  host.SaveSetting(std::string(kLiveStoreKey), false);
  ticks(1s);
  EXPECT_EQ(store.Shown().status, "Live Store is off");
  EXPECT_TRUE(WaitFor([&] {
    auto w = p.Desktop().Window(h);
    return !w || !w->visible;
  })) << "the store window did not hide";

  widget->Close();
  runner.Join();
  iface.reset();
  widget.reset();
  host.Wait();
  fs::remove_all(dir);
}

}  // namespace x11_store_test
}  // namespace bd::shop
