// What's New on a real X desktop: Xvfb with a compositing manager, started
// and stopped by the test, the control widget running on the x11 backend
// with the default shortcut. Real key presses (xdotool) open the window
// with Ctrl+N, a real drag of its header moves it and keeps its place; real
// clicks choose tab 1 and open the stand-in's game update, whose topic and
// pictures the controller fetches from a fake server.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/files.h"
#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "news.h"
#include "testkit/server.h"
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
  x11::testing::Desk desk("news-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  const fs::path& dir = desk.Dir();

  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  auto iface = std::make_unique<widget::Iface>(*widget);
  follow::FollowFeature follow;
  follow.Plug(*iface);
  NewsFeature news;
  news.Plug(*iface);
  // Run gets a thread of its own, so the test's thread stays free to press keys and poll what the
  // window does.
  testkit::Thread runner([&] { (void)iface->Run(); });
  // Declared after runner, so it is destroyed first: an ASSERT that leaves the test early still
  // closes the widget while the Run thread exists. It refers to the unique_ptr rather than the
  // widget, so after the normal teardown has reset widget it finds null and does nothing.
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{widget};
  // The window comes up on the runner thread, so its handle is polled before the game is declared
  // in front.
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != platform::Handle::kNone; }));
  iface->SetGameFront(true);
  // Key() can still be null at this point, so the pointer is checked before Registered(). A key
  // press sent before the registration would open nothing.
  ASSERT_TRUE(WaitFor([&] { return news.Key() != nullptr && news.Key()->Registered(); }))
      << "Ctrl+N was not registered";

  auto window = [&] { return p.Windows().Find(std::string(kNewsClass), std::string(kNewsTitle)); };
  // Counts as shown when the window is found, its info can be read, it is visible and it is over
  // 100 pixels wide. The handle is looked up afresh on each poll, so a window that appears or goes
  // away between polls is noticed.
  auto shown = [&] {
    const platform::Handle h = window();
    if (h == platform::Handle::kNone) return false;
    auto info = p.Desktop().Window(h);
    return info && info->visible && info->window.Dx() > 100;
  };
  EXPECT_FALSE(shown()) << "closed at the start";
  auto run = [&](std::vector<std::string> args) { return x11::testing::Run(std::move(args), desk.server().display()); };
  ASSERT_EQ(run({"xdotool", "key", "ctrl+n"}), 0);
  ASSERT_TRUE(WaitFor([&] { return shown(); })) << "Ctrl+N did not open What's New";

  auto at = p.Desktop().Window(window());
  ASSERT_TRUE(at.has_value());
  // The grab point lies 120 pixels right of and 20 below the window's corner, inside the header. A
  // window at (300, 200) is pressed at (420, 220).
  const int x = at->window.x0 + 120, y = at->window.y0 + 20;
  // --sync makes xdotool wait for the pointer to arrive before the button goes down; otherwise the
  // press could land at the old position.
  ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "mousedown", "1"}), 0);
  // Both moves are measured from the press point, not from each other, so the whole drag is 80
  // right and 40 down, made in two steps with the button held.
  ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(x + 40), std::to_string(y + 20)}), 0);
  ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(x + 80), std::to_string(y + 40)}), 0);
  ASSERT_EQ(run({"xdotool", "mouseup", "1"}), 0);
  // The release is handled on the other thread, so the settings are polled until the place is
  // marked as kept; the coordinates are read after that.
  EXPECT_TRUE(WaitFor([&] { return widget->Settings().Get(kNewsWinPlaced); })) << "the drag's end kept no place";
  const settingsfile::Settings s = widget->Settings();
  // at still holds the rectangle from before the drag. The window keeps its offset to the pointer,
  // so a corner at (300, 200) must be stored as (380, 240).
  EXPECT_EQ(s.Get(kNewsWinX), at->window.x0 + 80);
  EXPECT_EQ(s.Get(kNewsWinY), at->window.y0 + 40);

  // BD_X11_SHOTS names a folder for the screen as it shows the window.
  {
    // Asked again because the window has moved since at was taken.
    auto now = p.Desktop().Window(window());
    ASSERT_TRUE(now.has_value());
    ASSERT_TRUE(x11::testing::SaveShot(p, now->window, "whatsnew.png"));
  }
  ASSERT_EQ(run({"xdotool", "key", "ctrl+n"}), 0);
  EXPECT_TRUE(WaitFor([&] { return !shown(); })) << "Ctrl+N did not close What's New";

  // The order matters: Close lets Run return, Join waits for it, then iface goes before the widget
  // it was built on, and the folder with widget.json goes last.
  widget->Close();
  runner.Join();
  iface.reset();
  widget.reset();
  fs::remove_all(dir);
}


TEST(NewsX11, Tab1OpensTheStandInsGameUpdateWithItsPictures) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  testkit::FakeServer srv;
  srv.Handle("GET", "/api/news/nexon", testkit::Answer::JSON(wire::Encode(standin::NexonNewsAnswer()).dump()));
  const std::string build(standin::kGameBuild);
  srv.Handle("GET", "/api/news/game/" + build,
             testkit::Answer::JSON(wire::Encode(standin::GameTopicAnswer(build)).dump()));
  // GET and POST give the same marks, so marking something as read leaves the nexon count at 4 for
  // the whole test.
  const std::string marks = R"({"nexon":{"readUpto":"2026-12-11T00:00:00Z","readIds":[],"unread":4},)"
                            R"("brannockdale":{"readUpto":"2027-01-01T00:00:00Z","readIds":[],"unread":0}})";
  srv.Handle("GET", "/api/news/read", testkit::Answer::JSON(marks));
  srv.Handle("POST", "/api/news/read", testkit::Answer::JSON(marks));
  const fs::path pics = fs::path(BD_SOURCE_ROOT) / "testdata/standin/pictures";
  srv.Handle(
      "GET", "/gamepics/",
      [pics](const testkit::Request& r) {
        // substr(1) drops the leading slash: joining an absolute path would discard pics
        // altogether. "/gamepics/a.png" is read from pics/gamepics/a.png.
        auto bytes = ReadFile(pics / r.path.substr(1), 1 << 20);
        if (!bytes) return testkit::Answer::Text("no such picture", 404);
        testkit::Answer a;
        a.body = std::move(*bytes);
        a.contentType = "image/png";
        return a;
      },
      testkit::Match::kPrefix);

  x11::testing::Desk desk("news-x11-topic");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  const fs::path& dir = desk.Dir();

  feature::TestHost host;
  host.dataDir = dir;
  // The host needs its client before news.Start, and the routes above are in place before anything
  // can ask for them.
  host.SetServer(ctl::Client::New(srv.URL(), "tok", "inst"));
  auto widget = widget::Widget::New(dir / "widget.json", {}, p);
  auto iface = std::make_unique<widget::Iface>(*widget);
  follow::FollowFeature follow;
  follow.Plug(*iface);
  NewsFeature news;
  news.Plug(*iface);
  news.Start(host);
  testkit::Thread runner([&] { (void)iface->Run(); });
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{widget};
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != platform::Handle::kNone; }));
  iface->SetGameFront(true);
  ASSERT_TRUE(WaitFor([&] { return news.Key() != nullptr && news.Key()->Registered(); }));

  auto window = [&] { return p.Windows().Find(std::string(kNewsClass), std::string(kNewsTitle)); };
  auto shown = [&] {
    const platform::Handle h = window();
    if (h == platform::Handle::kNone) return false;
    auto info = p.Desktop().Window(h);
    return info && info->visible && info->window.Dx() > 100;
  };
  auto run = [&](std::vector<std::string> args) { return x11::testing::Run(std::move(args), desk.server().display()); };
  // What's New may have popped for this version's notes already.
  if (!WaitFor([&] { return shown(); }, std::chrono::milliseconds(1500))) {
    // Ctrl+N toggles the window, so it is pressed only when nothing showed up within 1.5 seconds;
    // pressing it on an open window would close it.
    ASSERT_EQ(run({"xdotool", "key", "ctrl+n"}), 0);
    ASSERT_TRUE(WaitFor([&] { return shown(); })) << "Ctrl+N did not open What's New";
  }
  const double s = widget->Scale();
  // Clicks the middle of a layout rectangle. Layout units are multiplied by the widget's scale and
  // added to the window's current corner: at scale 1.5, x 100 and width 40 give (100 + 20) * 1.5 =
  // 180 pixels from the left edge.
  auto click = [&](const Rect& r) {
    auto at = p.Desktop().Window(window());
    if (!at) return false;
    const int x = at->window.x0 + static_cast<int>((r.x + r.w / 2) * s);
    const int y = at->window.y0 + static_cast<int>((r.y + r.h / 2) * s);
    return run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"}) == 0;
  };
  const Rect tab1 = news.Window()->Layout().tabs[1];
  ASSERT_TRUE(click(tab1));
  // Searches one snapshot of what the window shows and gives nothing while another tab is in
  // front. The hit is returned as a copy, so it outlives the snapshot.
  auto hit = [&](std::string_view kind, std::string_view key) -> std::optional<NewsContentHit> {
    const NewsWindow::Showing now = news.Window()->ShowingNow();
    if (now.tab != 1) return std::nullopt;
    for (const NewsContentHit& h : now.hits) {
      if (h.kind == kind && h.key == key) return h;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(WaitFor([&] { return hit("expand", "game:" + build).has_value(); }))
      << "tab 1 did not list the stand-in's game update";
  ASSERT_TRUE(click(hit("expand", "game:" + build)->r));
  // The topic comes, then its pictures; the cards show them.
  ASSERT_TRUE(WaitFor([&] {
    // Both halves are needed: cards without their pictures are not finished, and nothing being
    // wanted proves little before there are cards.
    const NewsWindow::Showing now = news.Window()->ShowingNow();
    return now.cards > 0 && now.wanted == 0;
  }, std::chrono::seconds(20))) << "the topic or its pictures did not arrive";
  // The topic must be fetched exactly once, while the picture need only have been requested at
  // least once.
  EXPECT_EQ(srv.Count("GET", "/api/news/game/" + build), 1u);
  EXPECT_GT(srv.Count("GET", "/gamepics/" + standin::GamePicName("map:forest") + ".png"), 0u);

  {
    auto now = p.Desktop().Window(window());
    ASSERT_TRUE(now.has_value());
    ASSERT_TRUE(x11::testing::SaveShot(p, now->window, "whatsnew-topic.png"));
  }

  widget->Close();
  runner.Join();
  // With the Run thread joined, the feature is stopped and the host's tasks are waited for before
  // the interface, the widget and the server client are taken away.
  news.Stop();
  host.Wait();
  iface.reset();
  widget.reset();
  host.SetServer(nullptr);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bd::news
