// The widget's window on the sim desktop: it is drawn at the height of its
// mode and clicks at pointer positions reach the right actions, mirrored in
// a right-to-left language.
#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"
#include "ui/pump.h"
#include "widget/iface.h"

namespace bd::widget {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

template <class F>
bool Soon(F done) {
  for (int i = 0; i < 5000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return done();
}

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    dir_ = fs::temp_directory_path() / fmt::format("widget-window-{}-{}", ::getpid(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~WindowTest() override {
    if (widget_) widget_->Close();
    if (runner_.joinable()) runner_.join();
    fs::remove_all(dir_);
  }
  void Start(const std::function<void(settingsfile::Settings&)>& change = {}) {
    feature::Callbacks cb;
    cb.onServerAction = [this](const std::string& a) {
      std::lock_guard lock(mu_);
      actions_.push_back(a);
    };
    widget_ = Widget::New(dir_ / "widget.json", cb, sim_);
    if (change) widget_->Update(change);
    iface_ = std::make_unique<Iface>(*widget_);
    runner_ = std::jthread([this] {
      (void)iface_->Run();
      // The thread that ran the widget is no UI thread any more.
      stillUi_ = ui::OnUiThread();
    });
    ASSERT_TRUE(Soon([this] {
      auto info = sim_.SimDesktop().Window(widget_->Window());
      return info && info->visible;
    }));
  }
  // ClickLogical clicks at a logical point of the widget as drawn.
  void ClickLogical(int x, int y) {
    const auto info = sim_.SimDesktop().Window(widget_->Window());
    ASSERT_TRUE(info);
    const double s = widget_->Scale();
    const platform::Point pt{info->client.x0 + static_cast<int>((x + 0.5) * s),
                             info->client.y0 + static_cast<int>((y + 0.5) * s)};
    // The picture lands just after the window is sized: wait until the
    // point is the widget's.
    ASSERT_TRUE(Soon([&] { return sim_.SimDesktop().WindowAt(pt).window == widget_->Window(); }));
    sim_.SimWindows().Click(pt);
  }
  std::vector<std::string> Actions() {
    std::lock_guard lock(mu_);
    return actions_;
  }
  int HeightShown() {
    const auto info = sim_.SimDesktop().Window(widget_->Window());
    return info ? info->window.Dy() : 0;
  }

  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  std::unique_ptr<Widget> widget_;
  std::unique_ptr<Iface> iface_;
  std::jthread runner_;
  std::mutex mu_;
  std::vector<std::string> actions_;
  std::atomic<bool> stillUi_{true};
  static inline int counter_ = 0;
};

const feature::ServerInfo kLocal{.local = true, .seen = true, .reachable = true};

TEST_F(WindowTest, ClicksReachTheServerTabAndItsButtons) {
  Start();
  iface_->SetServer(kLocal);
  ASSERT_TRUE(Soon([&] { return HeightShown() == static_cast<int>(552 * widget_->Scale()); }));
  ClickLogical(200, 50);  // the Server half of the switch
  ASSERT_TRUE(Soon([&] { return widget_->Settings().tab == kTabServer; }));
  ClickLogical(100, 350);  // Restart
  ASSERT_TRUE(Soon([&] { return !Actions().empty(); }));
  EXPECT_EQ(Actions(), std::vector<std::string>{"restart"});
}

TEST_F(WindowTest, MirroredClicksAreTurnedBackBeforeTheHitTest) {
  Start([](settingsfile::Settings& s) {
    s.language = "ar";
    s.tab = kTabServer;
  });
  iface_->SetServer(kLocal);
  ASSERT_TRUE(Soon([&] { return HeightShown() > 0; }));
  // Restart is laid out at x 14..196; drawn mirrored it is at 204..386.
  ClickLogical(300, 350);
  ASSERT_TRUE(Soon([&] { return !Actions().empty(); }));
  EXPECT_EQ(Actions(), std::vector<std::string>{"restart"});
}

TEST_F(WindowTest, TheHeightFollowsTheModeAndRunEndsAsNoUiThread) {
  Start([](settingsfile::Settings& s) { s.minimal = true; });
  ASSERT_TRUE(Soon([&] {
    iface_->SetServer({});
    return HeightShown() == static_cast<int>(240 * widget_->Scale());
  }));
  widget_->Close();
  runner_.join();
  EXPECT_FALSE(stillUi_.load());
}

TEST_F(WindowTest, TheOneTooltipIsMadeWithTheWindowAndGoesWithIt) {
  auto tips = [this] {
    int n = 0;
    for (platform::Handle h : sim_.SimDesktop().Windows()) {
      auto info = sim_.SimDesktop().Window(h);
      if (info && info->className == "BdTooltip") ++n;
    }
    return n;
  };
  EXPECT_EQ(tips(), 0);
  Start();
  // Made as the window is, not on the first paint; one for the program.
  EXPECT_EQ(tips(), 1);
  iface_->SetServer(kLocal);
  ASSERT_TRUE(Soon([&] { return HeightShown() > 0; }));
  EXPECT_EQ(tips(), 1);
  widget_->Close();
  runner_.join();
  EXPECT_EQ(tips(), 0);
}

}  // namespace
}  // namespace bd::widget
