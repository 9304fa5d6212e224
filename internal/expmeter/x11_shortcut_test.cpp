// The EXP Meter's shortcut on a real X desktop: Xvfb with a compositing
// manager, started and stopped by the test, the control widget running on
// the x11 backend with the meter's window closed and Ctrl+E saved. Real key
// presses (xdotool) open the window and close it again.
#include <filesystem>

#include <gtest/gtest.h>

#include "expmeter/feature.h"
#include "expmeter/keys.h"
#include "follow/plug.h"
#include "hotkeys/keeper.h"
#include "platform/x11/x11_test_support.h"
#include "testkit/thread.h"
#include "widget/iface.h"

namespace bd::expmeter {
namespace {

namespace fs = std::filesystem;
namespace x11 = platform::x11;
using x11::testing::Server;
using x11::testing::WaitFor;

TEST(ExpMeterX11, TheShortcutOpensAndClosesTheWindow) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("expmeter-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  const fs::path& dir = desk.Dir();

  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  widget->Update([](settingsfile::Settings& s) {
    s.expWinOff = true;
    s.Set(kExpKey, {settingsfile::kModCtrl, 'E'});
  });
  auto iface = std::make_unique<widget::Iface>(*widget);
  follow::FollowFeature follow;
  follow.Plug(*iface);
  ExpMeterFeature meter;
  meter.Plug(*iface);
  testkit::Thread runner([&] { (void)iface->Run(); });
  // However the test ends, the widget closes before its thread is joined.
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{widget};
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != platform::Handle::kNone; }));
  // The game in front: the shortcut is put in force.
  iface->SetGameFront(true);
  ASSERT_TRUE(WaitFor([&] { return meter.Key() != nullptr && meter.Key()->Registered(); }))
      << "Ctrl+E was not registered";

  auto shown = [&] {
    const platform::Handle h = p.Windows().Find("BrannockdaleExp", "Brannockdale EXP Meter");
    if (h == platform::Handle::kNone) return false;
    auto info = p.Desktop().Window(h);
    return info && info->visible;
  };
  EXPECT_FALSE(shown()) << "closed at the start";
  ASSERT_EQ(x11::testing::Run({"xdotool", "key", "ctrl+e"}, desk.server().display()), 0);
  EXPECT_TRUE(WaitFor([&] { return shown(); })) << "the shortcut did not open the window";
  EXPECT_TRUE(WaitFor([&] { return !widget->Settings().expWinOff; }));
  ASSERT_EQ(x11::testing::Run({"xdotool", "key", "ctrl+e"}, desk.server().display()), 0);
  EXPECT_TRUE(WaitFor([&] { return !shown(); })) << "the shortcut did not close the window";

  widget->Close();
  runner.Join();
  iface.reset();
  widget.reset();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bd::expmeter
