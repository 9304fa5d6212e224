// What's New on a real X desktop: Xvfb with a compositing manager, started
// and stopped by the test, the control widget running on the x11 backend
// with the default shortcut. Real key presses (xdotool) open the window
// with Ctrl+N, a real drag of its header moves it and keeps its place.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/files.h"
#include "follow/plug.h"
#include "hotkeys/keeper.h"
#include "img/codec.h"
#include "news/feature.h"
#include "news/keys.h"
#include "platform/x11/x11_test_support.h"
#include "testkit/thread.h"
#include "widget/iface.h"

namespace bd::news {
namespace {

namespace fs = std::filesystem;
namespace x11 = platform::x11;
using x11::testing::Server;
using x11::testing::WaitFor;

TEST(NewsX11, CtrlNOpensTheWindowAndADragMovesIt) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  Server server(true);
  ASSERT_TRUE(server.Up()) << "Xvfb did not start";
  auto opened = x11::X11Platform::Open(server.display());
  ASSERT_TRUE(opened.has_value()) << opened.error().Message();
  x11::X11Platform& p = **opened;
  platform::ScopedPlatform scope(p);
  const fs::path dir = fs::temp_directory_path() / fmt::format("news-x11-{}", ::getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);

  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  auto iface = std::make_unique<widget::Iface>(*widget);
  follow::FollowFeature follow;
  follow.Plug(*iface);
  NewsFeature news;
  news.Plug(*iface);
  testkit::Thread runner([&] { (void)iface->Run(); });
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{widget};
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != platform::Handle::kNone; }));
  iface->SetGameFront(true);
  ASSERT_TRUE(WaitFor([&] { return news.Key() != nullptr && news.Key()->Registered(); }))
      << "Ctrl+N was not registered";

  auto window = [&] { return p.Windows().Find(std::string(kNewsClass), std::string(kNewsTitle)); };
  auto shown = [&] {
    const platform::Handle h = window();
    if (h == platform::Handle::kNone) return false;
    auto info = p.Desktop().Window(h);
    return info && info->visible && info->window.Dx() > 100;
  };
  EXPECT_FALSE(shown()) << "closed at the start";
  auto run = [&](std::vector<std::string> args) { return x11::testing::Run(std::move(args), server.display()); };
  ASSERT_EQ(run({"xdotool", "key", "ctrl+n"}), 0);
  ASSERT_TRUE(WaitFor([&] { return shown(); })) << "Ctrl+N did not open What's New";

  auto at = p.Desktop().Window(window());
  ASSERT_TRUE(at.has_value());
  const int x = at->window.x0 + 120, y = at->window.y0 + 20;
  ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "mousedown", "1"}), 0);
  ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(x + 40), std::to_string(y + 20)}), 0);
  ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(x + 80), std::to_string(y + 40)}), 0);
  ASSERT_EQ(run({"xdotool", "mouseup", "1"}), 0);
  EXPECT_TRUE(WaitFor([&] { return widget->Settings().Get(kNewsWinPlaced); })) << "the drag's end kept no place";
  const settingsfile::Settings s = widget->Settings();
  EXPECT_EQ(s.Get(kNewsWinX), at->window.x0 + 80);
  EXPECT_EQ(s.Get(kNewsWinY), at->window.y0 + 40);

  // BD_X11_SHOTS names a folder for the screen as it shows the window.
  if (const char* shots = std::getenv("BD_X11_SHOTS"); shots != nullptr && *shots != '\0') {
    auto now = p.Desktop().Window(window());
    ASSERT_TRUE(now.has_value());
    auto shot = p.ScreenImage(now->window);
    ASSERT_TRUE(shot.has_value());
    auto png = img::EncodePNG(*shot);
    ASSERT_TRUE(png.has_value());
    using std::filesystem::perms;
    ASSERT_TRUE(WriteFileAtomic(fs::path(shots) / "whatsnew.png", *png,
                                perms::owner_read | perms::owner_write | perms::group_read | perms::others_read));
  }
  ASSERT_EQ(run({"xdotool", "key", "ctrl+n"}), 0);
  EXPECT_TRUE(WaitFor([&] { return !shown(); })) << "Ctrl+N did not close What's New";

  widget->Close();
  runner.Join();
  iface.reset();
  widget.reset();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bd::news
