// The Quests window on a real X desktop: Xvfb with a compositing manager,
// started and stopped by the test, the control widget running on the x11
// backend and the Quests window opened beside it over an invented quest
// list from a fake server. Its pixels are checked where the layout puts
// the header band and the selected order button; with BD_X11_SHOTS the
// screen as it shows the window is written there as quests.png.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/files.h"
#include "base/wire.h"
#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "gfx/palette.h"
#include "img/codec.h"
#include "platform/x11/x11_test_support.h"
#include "quests/feature.h"
#include "questtypes/fixture.h"
#include "testkit/server.h"
#include "testkit/thread.h"
#include "widget/iface.h"

namespace bd::quests {
namespace {

namespace fs = std::filesystem;
namespace x11 = platform::x11;
using x11::testing::Server;
using x11::testing::WaitFor;

constexpr uint32_t kAppTestOpen = 242;

TEST(QuestsX11, OpensBesideTheWidgetWithTheQuests) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  Server server(true);
  ASSERT_TRUE(server.Up()) << "Xvfb did not start";
  auto opened = x11::X11Platform::Open(server.display());
  ASSERT_TRUE(opened.has_value()) << opened.error().Message();
  x11::X11Platform& p = **opened;
  platform::ScopedPlatform scope(p);
  const fs::path dir = fs::temp_directory_path() / fmt::format("quests-x11-{}", ::getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);

  testkit::FakeServer api;
  questtypes::Answer answer = questtypes::InventedQuests();
  api.Handle("GET", "/api/kb/quests", testkit::Answer::JSON(wire::Marshal(answer)));
  feature::TestHost host;
  host.dataDir = dir;
  host.SetServer(ctl::Client::New(api.URL(), "token", "inst"));
  QuestsFeature quests;
  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  auto iface = std::make_unique<widget::Iface>(*widget);
  quests.Plug(*iface);
  quests.Start(host);
  widget->Plug([&](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppTestOpen, "test: open the Quests window", [&] { quests.OpenQuests(""); });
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
  ASSERT_TRUE(WaitFor([&] {
    h = p.Windows().Find("BrannockdaleQuests", "Brannockdale Quests");
    auto info = h == platform::Handle::kNone ? std::nullopt : std::optional(p.Desktop().Window(h));
    return info && *info && (*info)->visible && (*info)->window.Dx() > 100;
  })) << "the Quests window did not show: open " << (quests.Window() && quests.Window()->IsOpen()) << ", shown "
         << (quests.Window() && quests.Window()->Shown()) << ", handle " << static_cast<int64_t>(h);
  ASSERT_TRUE(WaitFor([&] { return api.Count("GET", "/api/kb/quests") >= 1; }));
  ASSERT_TRUE(WaitFor([&] { return quests.Window() != nullptr && quests.Window()->Rows().size() == 12; }))
      << "the quests did not arrive";
  auto at = p.Desktop().Window(h);
  ASSERT_TRUE(at.has_value());
  EXPECT_TRUE(at->style.noActivate);
  EXPECT_TRUE(at->style.layered);

  // The header band in the panel colour, the selected order button ("Name")
  // in the accent, as the screen shows them.
  const double s = widget->Scale();
  const QuestsWinLayout l = quests.Window()->Layout();
  const gfx::Theme& t = gfx::ThemeOf(widget->Settings().light);
  auto pixel = [&](int x, int y) -> std::optional<img::RGBA> {
    const int sx = at->window.x0 + static_cast<int>(x * s), sy = at->window.y0 + static_cast<int>(y * s);
    auto shot = p.ScreenImage(img::Rect::XYWH(sx, sy, 1, 1));
    if (!shot) return std::nullopt;
    return shot->At(shot->Bounds().x0, shot->Bounds().y0);
  };
  auto near = [](std::optional<img::RGBA> got, gfx::Colour want) {
    return got && std::abs(got->r - want.r) <= 8 && std::abs(got->g - want.g) <= 8 && std::abs(got->b - want.b) <= 8;
  };
  EXPECT_TRUE(WaitFor([&] { return near(pixel(l.w / 2 + 100, 30), t[gfx::kPanel]); })) << "the header band";
  EXPECT_TRUE(WaitFor([&] { return near(pixel(l.orders[0].x + 4, l.orders[0].y + l.orders[0].h / 2), t[gfx::kAccent]); }))
      << "the selected order button";

  if (const char* shots = std::getenv("BD_X11_SHOTS"); shots != nullptr && *shots != '\0') {
    auto shot = p.ScreenImage(at->window);
    ASSERT_TRUE(shot.has_value());
    auto png = img::EncodePNG(*shot);
    ASSERT_TRUE(png.has_value());
    using std::filesystem::perms;
    ASSERT_TRUE(WriteFileAtomic(fs::path(shots) / "quests.png", *png,
                                perms::owner_read | perms::owner_write | perms::group_read | perms::others_read));
  }

  widget->Close();
  runner.Join();
  iface.reset();
  widget.reset();
  quests.Stop();
  host.Wait();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bd::quests
