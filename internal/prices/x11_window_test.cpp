// The Prices window on a real X desktop: Xvfb with a compositing manager,
// started and stopped by the test, the control widget running on the x11
// backend. A record handed to the window's box from another thread shows
// the window at its size, a wider layout grows it, and an empty record
// hides it again.
#include <cmath>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "base/proc.h"
#include "feature/testhost.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "platform/x11/x11_test_support.h"
#include "prices/feature.h"
#include "prices/keys.h"
#include "prices/layout.h"
#include "ui/scale.h"
#include "widget/iface.h"
#include "testkit/thread.h"

namespace bd::prices {
namespace {

namespace fs = std::filesystem;
namespace x11 = platform::x11;
using x11::testing::Server;
using x11::testing::WaitFor;

PriceInfo Shown() {
  PriceInfo p;
  p.show = true;
  p.item = "Red Cape";
  p.found = true;
  p.velmadex = {.known = true, .day = 120'000, .fortnight = 110'000, .week = 115'000, .low = 90'000,
                .high = 140'000, .forSale = 3, .sold = 9};
  return p;
}

TEST(PricesX11, ShowsGrowsAndHidesOnTheX11Desktop) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("prices-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  const fs::path& dir = desk.Dir();

  feature::TestHost host;
  PricesFeature prices;
  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  auto iface = std::make_unique<widget::Iface>(*widget);
  prices.Plug(*iface);
  prices.Start(host);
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

  const PriceInfo info = Shown();
  prices.Box()->SetPrices(info);  // from this thread, as the price road does
  platform::Handle h = platform::Handle::kNone;
  auto shownWidth = [&]() -> int {
    h = p.Windows().Find("BrannockdalePrices", "Brannockdale prices");
    if (h == platform::Handle::kNone) return 0;
    auto w = p.Desktop().Window(h);
    return w && w->visible ? w->window.Dx() : 0;
  };
  const double s = ui::KindScale(widget->Settings(), kWindowKind, widget->Scale());
  // The window's pixels are its logical size at its scale, rounded either way.
  auto near = [&](int logical) { return std::abs(shownWidth() - logical * s) <= 1.0; };
  // The window measures its texts in its fonts at its scale, on its own
  // thread: measured here on a fresh thread too, as a thread keeps the
  // fonts it first met (earlier tests of this program may have added some).
  Size tall, wide;
  std::thread([&] {
    auto painter = gfx::Painter::New(s);
    const gfx::Canvas probe(1, 1);
    const gfx::Dc measure(probe, *painter, gfx::ThemeOf(false));
    tall = PricesSize(Look{}, info, &measure);
    wide = PricesSize(Look{.wide = true}, info, &measure);
  }).join();
  ASSERT_TRUE(WaitFor([&] { return near(tall.w); }))
      << "the Prices window did not show at " << tall.w << " wide (width " << shownWidth() << ")";
  EXPECT_FALSE(p.Desktop().Foreground() == h) << "the Prices window took the focus";

  widget->Update([](settingsfile::Settings& st) { st.Set(kPricesWide, true); });
  widget->Post(kAppPricesSync);
  ASSERT_GT(wide.w, tall.w);
  EXPECT_TRUE(WaitFor([&] { return near(wide.w); }))
      << "the wide layout did not widen the window to " << wide.w << " (width " << shownWidth() << ")";

  prices.Box()->SetPrices(PriceInfo{});
  EXPECT_TRUE(WaitFor([&] {
    auto w = p.Desktop().Window(h);
    return w && !w->visible;
  })) << "the Prices window did not hide";

  widget->Close();
  runner.Join();
  iface.reset();
  widget.reset();
  host.Wait();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bd::prices
