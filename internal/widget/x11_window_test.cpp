// The control widget on a real X desktop: Xvfb with a compositing manager,
// started and stopped by the test. The widget's window shows on the screen
// exactly what the widget drew, a real pointer click (xdotool) on a tab
// switches the tab shown, a pointer resting on a control shows its hint, and
// questions are dialogs that real keys answer.
#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "base/proc.h"
#include "platform/x11/x11_test_support.h"
#include "ui/dialog.h"
#include "widget/drain_test_support.h"
#include "widget/iface.h"
#include "testkit/thread.h"

namespace bd::widget {
namespace {

namespace fs = std::filesystem;
namespace x11 = platform::x11;
using x11::testing::Server;
using x11::testing::WaitFor;
using namespace std::chrono_literals;

const feature::ServerInfo kServerHere{.local = true, .seen = true, .reachable = true};

class X11WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    server_ = std::make_unique<Server>(true);
    ASSERT_TRUE(server_->Up()) << "Xvfb did not start";
    auto opened = x11::X11Platform::Open(server_->display());
    ASSERT_TRUE(opened.has_value()) << opened.error().Message();
    x11_ = std::move(*opened);
    ASSERT_TRUE(x11_->Composited());
    scope_.emplace(*x11_);
    dir_ = fs::temp_directory_path() / fmt::format("widget-x11-{}-{}", bd::ProcessId(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    feature::Callbacks cb;
    cb.onServerAction = [this](const std::string& a) {
      std::lock_guard lock(mu_);
      actions_.push_back(a);
    };
    widget_ = Widget::New(dir_ / "widget.json", cb, *x11_);
    iface_ = std::make_unique<Iface>(*widget_);
    drain_.PlugInto(*widget_);
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    ASSERT_TRUE(WaitFor([this] { return widget_->Window() != platform::Handle::kNone; }));
    // A local server brings the Client/Server switch (and draws the widget).
    iface_->SetServer(kServerHere);
    // The widget stands as tall before the switch comes as after: the test
    // waits until the UI thread has taken the server, so that what the
    // tests see as the widget at rest has the switch.
    ASSERT_TRUE(drain_.Drain(*widget_)) << "the UI thread did not take the server";
    ASSERT_TRUE(WaitFor([this] {
      auto info = x11_->Desktop().Window(widget_->Window());
      // The EXP page under its one row of tabs.
      View exp;
      exp.tabStrip = true;
      exp.tabs = {kExpButton};
      return info && info->visible && info->window.Dy() == static_cast<int>(ShownHeight(exp, {}) * widget_->Scale());
    })) << "the widget's window did not show at its height: " << Shown().Dy() << " at scale " << widget_->Scale();
  }
  void TearDown() override {
    if (widget_) widget_->Close();
    runner_.Join();
    iface_.reset();
    widget_.reset();
    scope_.reset();
    x11_.reset();
    server_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  platform::Rect Shown(platform::Handle h = platform::Handle::kNone) {
    auto info = x11_->Desktop().Window(h == platform::Handle::kNone ? widget_->Window() : h);
    return info && info->visible ? info->window : platform::Rect{};
  }

  // Mismatch counts the pixels of window h's last picture (the widget's by
  // default) that the screen (the root window, as the compositing manager
  // draws it) does not show at `at`. Only opaque pixels count: the corners
  // cut by the rounded shape show what lies below.
  int Mismatch(const platform::Rect& at, platform::Handle h = platform::Handle::kNone) {
    auto bitmap = x11_->Windows().LastBitmap(h == platform::Handle::kNone ? widget_->Window() : h);
    if (!bitmap || bitmap->width != at.Dx() || bitmap->height != at.Dy()) return -1;
    auto screen = x11_->ScreenImage(at);
    if (!screen) return -1;
    int wrong = 0;
    for (int y = 0; y < bitmap->height; ++y) {
      for (int x = 0; x < bitmap->width; ++x) {
        const uint8_t* b = &bitmap->bgra[(static_cast<size_t>(y) * static_cast<size_t>(bitmap->width) + x) * 4];
        if (b[3] != 255) continue;
        const img::RGBA s = screen->At(x, y);
        if (s.r != b[2] || s.g != b[1] || s.b != b[0]) ++wrong;
      }
    }
    return wrong;
  }

  // Pointer moves the X server's own pointer to a logical point of the
  // widget, as a player's mouse does, and clicks there when asked.
  void Pointer(int x, int y, bool click) {
    const platform::Rect at = Shown();
    const double s = widget_->Scale();
    const int px = at.x0 + static_cast<int>((x + 0.5) * s), py = at.y0 + static_cast<int>((y + 0.5) * s);
    std::vector<std::string> args{"xdotool", "mousemove", "--sync", std::to_string(px), std::to_string(py)};
    if (click) args.insert(args.end(), {"click", "1"});
    ASSERT_EQ(x11::testing::Run(args, server_->display()), 0);
  }
  void Click(int x, int y) { Pointer(x, y, true); }

  std::unique_ptr<Server> server_;
  std::unique_ptr<x11::X11Platform> x11_;
  std::optional<platform::ScopedPlatform> scope_;
  fs::path dir_;
  std::unique_ptr<Widget> widget_;
  std::unique_ptr<Iface> iface_;
  testing::UiDrain drain_;
  testkit::Thread runner_;
  std::mutex mu_;
  std::vector<std::string> actions_;
  static inline int counter_ = 0;
};

TEST_F(X11WindowTest, TheScreenShowsTheWidgetAndARealClickSwitchesItsTab) {
  if (!platform::posix::FindProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  const platform::Rect at = Shown();
  ASSERT_TRUE(WaitFor([&] { return Mismatch(at) == 0; })) << Mismatch(at) << " pixels differ";
  ASSERT_NE(widget_->Settings().tab, kTabServer);
  const platform::Bitmap before = x11_->Windows().LastBitmap(widget_->Window()).value();

  Click(200, 50);  // the Server half of the Client/Server switch
  ASSERT_TRUE(WaitFor([&] { return widget_->Settings().tab == kTabServer; })) << "the click did not reach the switch";
  ASSERT_TRUE(WaitFor([&] {
    auto now = x11_->Windows().LastBitmap(widget_->Window());
    return now && now->bgra != before.bgra && Mismatch(Shown()) == 0;
  })) << "the screen does not show the server tab";

  // The server tab's own buttons take real clicks too.
  // Restart, laid out at y 338, shown lifted under the Client/Server switch.
  View server;
  server.serverTab = true;
  server.tab = kTabServer;
  Click(100, 350 - PageLift(server));
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(mu_);
    return !actions_.empty();
  }));
  std::lock_guard lock(mu_);
  EXPECT_EQ(actions_, std::vector<std::string>{"restart"});
}

// Resting the real pointer on a control shows its hint in the tooltip's own
// window, on the screen as drawn; leaving the widget hides the hint and the
// control's hover mark.
TEST_F(X11WindowTest, ThePointerRestingOnATabShowsItsHintOnTheScreen) {
  if (!platform::posix::FindProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  // The widget makes the tooltip's window as it first draws.
  platform::Handle tip = platform::Handle::kNone;
  ASSERT_TRUE(WaitFor([&] { return (tip = x11_->Windows().Find("BdTooltip", "")) != platform::Handle::kNone; }))
      << "the widget made no tooltip window";
  EXPECT_TRUE(Shown(tip).Empty());

  ASSERT_TRUE(WaitFor([&] { return Mismatch(Shown()) == 0; }));
  const platform::Bitmap calm = x11_->Windows().LastBitmap(widget_->Window()).value();
  Pointer(200, 50, false);  // on the Server half of the switch
  ASSERT_TRUE(WaitFor([&] { return !Shown(tip).Empty(); }, 5s)) << "no hint showed";
  const platform::Rect at = Shown(tip);
  EXPECT_FALSE(at.Intersect(Shown()).Empty()) << "the hint is not by the widget";
  ASSERT_TRUE(WaitFor([&] { return Mismatch(Shown(tip), tip) == 0; }))
      << Mismatch(Shown(tip), tip) << " pixels of the hint differ on the screen";

  ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", "1000", "700"}, server_->display()), 0);
  EXPECT_TRUE(WaitFor([&] { return Shown(tip).Empty(); })) << "the hint stayed after the pointer left";
  // The hover mark on the switch goes with the pointer too.
  EXPECT_TRUE(WaitFor([&] {
    auto now = x11_->Windows().LastBitmap(widget_->Window());
    return now && now->bgra == calm.bgra;
  })) << "the widget still shows the switch under the pointer";
}

// The widget's questions are real windows of their own: the close button's
// question shows on the screen with the keyboard's focus, and keys typed on
// the X server answer it; Escape cancels, Return takes the default answer.
TEST_F(X11WindowTest, QuestionsShowAsDialogsThatRealKeysAnswer) {
  if (!platform::posix::FindProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  auto dialog = [&] {
    const platform::Handle d = x11_->Windows().Find(ui::kDialogClass, "");
    return d != platform::Handle::kNone && !Shown(d).Empty() ? d : platform::Handle::kNone;
  };
  const gfx::Rect close = Layout(iface_->WidgetView(iface_->ViewNow())).at(2);
  Click(close.x + close.w / 2, close.y + close.h / 2);
  platform::Handle d = platform::Handle::kNone;
  ASSERT_TRUE(WaitFor([&] { return (d = dialog()) != platform::Handle::kNone; })) << "the close button asked nothing";
  ASSERT_TRUE(WaitFor([&] { return x11_->Desktop().Foreground() == d; })) << "the question has no keyboard focus";
  ASSERT_TRUE(WaitFor([&] { return Mismatch(Shown(d), d) == 0; })) << "the screen does not show the question";
  ASSERT_EQ(x11::testing::Run({"xdotool", "key", "Escape"}, server_->display()), 0);
  ASSERT_TRUE(WaitFor([&] { return dialog() == platform::Handle::kNone; })) << "Escape left the question open";
  ASSERT_TRUE(drain_.Drain(*widget_)) << "the UI thread did not come back from the question";
  EXPECT_FALSE(widget_->Done()) << "a cancelled close closed the widget";

  std::atomic<int> answer{-2};
  testkit::Thread asking([&] { answer = iface_->Ask("Keep going?", {"Yes", "No"}); }, "the asker");
  ASSERT_TRUE(WaitFor([&] { return (d = dialog()) != platform::Handle::kNone; }));
  ASSERT_TRUE(WaitFor([&] { return x11_->Desktop().Foreground() == d; }));
  ASSERT_EQ(x11::testing::Run({"xdotool", "key", "Return"}, server_->display()), 0);
  asking.Join();
  EXPECT_EQ(answer, 0);
}

}  // namespace
}  // namespace bd::widget
